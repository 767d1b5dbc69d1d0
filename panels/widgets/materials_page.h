#pragma once
// The Material Assignments page: the element-type filter, the primary and
// alternate lists of library elements, and applying the chosen type and
// materials to the selected objects (at once when "Automatically Apply
// Changes" is checked).
#include <QWidget>
#include <functional>

#include "panels/material_assignments.h"

class LibraryClass;
class Model3DClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

// What the page asks of the window; each may be empty.
struct MaterialsPageHost {
  // Runs a numbered command (the material library, 7010 with -1).
  std::function<void(int command, int argument)> command;
  // Selects the objects whose primary (rule -7) or alternate (-8) material
  // is the element.
  std::function<void(int rule, int element)> selectMatching;
  // Gives the command entry box the keyboard.
  std::function<void()> focusEntry;
};

class MaterialsPage : public QWidget {
  Q_OBJECT
 public:
  MaterialsPage(Model3DClass& model, LibraryClass& library, std::function<void()> applied,
                QWidget* parent = nullptr);
  void SetHost(MaterialsPageHost host) { host_ = std::move(host); }

  // Refills the lists for an element type (-1 every type).
  void FillLists(int type);
  // Shows the selection's common type and materials (-1 where they vary;
  // type -1 with nothing selected).
  void ShowSelection(int selected, int type, int primary, int alternate) {
    ShowSelection(selected, type, primary, alternate, primary < 0, alternate < 0);
  }
  // The same, told whether each material varies: a common material that is
  // no element of the library (none given) reads "[Undefined]", not
  // "<<Varies>>".
  void ShowSelection(int selected, int type, int primary, int alternate, bool primaryVaries,
                     bool alternateVaries);
  // Applies the page's choices; the number of objects written.
  int Apply();
  void ChoosePrimaryLine(int line);
  void ChooseAlternateLine(int line);
  // The menu's rows: select the objects of the primary (alternate) list's
  // chosen material; the properties of a chosen material.
  void SelectByPrimary();
  void SelectByAlternate();
  void MaterialProperties();
  // Enables the menu's rows by the chosen lines and the selection; the
  // search row, once the window has given the page one, goes in its place.
  void PrepareMenu();

  QComboBox* TypeList() const { return type_; }
  QListWidget* Primary() const { return primary_; }
  QListWidget* Alternate() const { return alternate_; }
  QLabel* PrimaryLabel() const { return primaryLabel_; }
  QCheckBox* AutoApply() const { return autoApply_; }
  QMenu* Menu() const { return menu_; }
  QToolButton* MenuButton() const { return menuButton_; }
  QPushButton* ShowAllButton() const { return showAll_; }
  const MaterialChoice& Choice() const { return choice_; }

 private:
  void AfterChoice();
  void OpenLibrary(QListWidget* list);
  void SelectBy(QListWidget* list, int rule);
  bool eventFilter(QObject* watched, QEvent* event) override;

  Model3DClass& model_;
  LibraryClass& library_;
  MaterialsPageHost host_;
  std::function<void()> applied_;
  MaterialChoice choice_;
  QComboBox* type_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  QLabel* alternateLabel_ = nullptr;
  QListWidget* primary_ = nullptr;
  QListWidget* alternate_ = nullptr;
  QCheckBox* autoApply_ = nullptr;
  QPushButton* apply_ = nullptr;
  QToolButton* menuButton_ = nullptr;
  QPushButton* showAll_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* menuApply_ = nullptr;
  QAction* menuPrimary_ = nullptr;
  QAction* menuAlternate_ = nullptr;
  QAction* menuProperties_ = nullptr;
  QAction* beforeProperties_ = nullptr;  // the separator the search row goes in front of
  int filter_ = -1;  // the element type the lists were last filled for (-1 every type)
  bool filling_ = false;
};
