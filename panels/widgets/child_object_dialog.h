#pragma once
// The child-object dialog: inserts a window, void, panel or door into each
// selected surface (or adds one at the editing cursor) with its size and
// position typed into a small table. Each type remembers its own sizes; the
// chosen type stays chosen between openings, since the dialog is kept.
#include <QDialog>

#include <functional>
#include <string>

class EditCursorClass;
class Model3DClass;
class QTableWidget;
class QToolButton;

class ChildObjectDialog : public QDialog {
  Q_OBJECT
 public:
  // The dialog's help page, shown by its Help button through showHelp.
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/object-library.htm";
  std::function<void(const std::string& topic)> showHelp;
  ChildObjectDialog(Model3DClass& model, EditCursorClass& cursor, QWidget* parent = nullptr);

  // Fills the table for the model's selection (caption, centre) and the
  // remembered type; then the dialog is shown modally by the caller.
  void Prepare();
  // Chooses the type (0 Void, 6 Window, 7 Panel, 8 Door) and shows its
  // remembered sizes.
  void ChooseType(int type);
  int Type() const { return type_; }
  // Stores the sizes of the type and inserts; the builder's result.
  int Insert();

  QTableWidget* Table() const { return grid_; }
  QToolButton* TypeButton(int type) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Model3DClass& model_;
  EditCursorClass& cursor_;
  QTableWidget* grid_ = nullptr;
  QToolButton* buttons_[4] = {};
  int type_ = 6;
  int result_ = 0;
};
