#pragma once
// The modeless find dialog of the Zone Management and Material Assignments
// pages: on the zone page Find Next selects the next zone whose name holds
// the text (wrapping round to the first); on the material page it fills the
// primary and alternate lists with every matching material. The dialog
// reopens where it was closed (FindX holds its top, FindY its left).
#include <QDialog>

#include <memory>
#include <string>

class QLineEdit;
class QPushButton;
class QMainWindow;

namespace olx::app {

class OrieluxProgram;
class SidePanelParts;

class FindDialog : public QDialog {
 public:
  explicit FindDialog(QWidget* parent = nullptr);
  QLineEdit* Text() const { return text_; }
  QPushButton* FindNext() const { return next_; }
  std::function<void(const std::string& text)> find;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QLineEdit* text_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class FindParts {
 public:
  // Puts "Search for Zone..." into the zone page's menu and "Search for
  // Material..." into the material lists' pop-up menus.
  FindParts(OrieluxProgram& program, SidePanelParts& panel, QMainWindow* window);
  ~FindParts();

  // Opens the dialog where it was last closed; the current page's search
  // starts again at its first entry.
  void Open();
  // Find Next on the current page (nothing on other pages).
  void Find(const std::string& text);
  FindDialog* Dialog() const { return dialog_; }

 private:
  void FindZone(const std::string& text);
  void FindMaterial(const std::string& text);

  OrieluxProgram& program_;
  SidePanelParts& panel_;
  QMainWindow* window_;
  FindDialog* dialog_ = nullptr;
  int zonePosition_ = 0;
};

}  // namespace olx::app
