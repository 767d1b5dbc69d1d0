#pragma once
// The small modal dialog in which the user picks one item from a list: a
// zone of the model, a library material of one element type (or of all), a
// schedule (with Clear for "no schedule" and Edit for the schedule editor),
// or a list the caller fills itself (the caller then sets the caption and
// the list's selection mode and reads the list's selection after OK).
#include <QDialog>

#include <functional>

class LibraryClass;
class Model3DClass;
class QComboBox;
class QListWidget;
class QPushButton;
class ScheduleClass;

class TFormSelect : public QDialog {
 public:
  enum ListModes { kZones = 0, kMaterials = 1, kSchedules = 2, kCallerList = 3 };
  // SelectedValue after "C&lear": no schedule.
  static constexpr int kClearedValue = -999;

  // The sources the lists come from; any may be null (its list is empty).
  TFormSelect(const Model3DClass* model, const LibraryClass* library, ScheduleClass* schedules,
              QWidget* parent = nullptr);

  // Set by the caller before showing, read after OK.
  int SelectedValue = -1;
  int MaterialCategory = -1;
  int ListMode = kZones;

  // Opens the schedule editor modally (the "&Edit..." button), starting on
  // the library's current schedule; without it the button stays hidden.
  std::function<void()> editSchedules;

  QListWidget* ListBoxSelect = nullptr;
  QComboBox* ComboBoxCategory = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonEdit = nullptr;
  QPushButton* ButtonClear = nullptr;

  // Fills the dialog for ListMode (also done when it is shown).
  void FormShow();
  void ButtonOKClick();
  void ButtonEditClick();
  void ButtonClearClick();
  void ComboBoxCategoryChange();

  // Shows the dialog modally in a mode: the chosen value after OK, -1 when
  // cancelled or nothing was chosen (-999 after Clear in schedule mode).
  // `accepted`, when given, tells OK (even with nothing chosen) from Cancel.
  int Pick(int mode, int start = -1, bool* accepted = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillMaterials();
  void FillSchedules();
  void AddItem(const char* name, int value);

  const Model3DClass* model_;
  const LibraryClass* library_;
  ScheduleClass* schedules_;
};
