#pragma once
// The modal "Zone Management" dialog: the zone list, the fields shared by the
// selected zones (a differing one shown blank, "<<Varies>>" or grey), change
// marks per control and the write-back of only the marked ones.
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "thermal/zone_management.h"

class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;
class QSplitter;

namespace olx::thermal {

struct ZoneDialogHost {
  QWidget* parent = nullptr;
  Model3DClass* model = nullptr;          // required
  UndoClass* undo = nullptr;
  const ScheduleClass* schedules = nullptr;
  // Picks a schedule starting on an index: the index, -999 cleared, -1 cancelled.
  std::function<int(int start)> pickSchedule;
  // The zones selected in the main window's zone list.
  std::function<std::vector<int>()> listSelection;
  // After OK: the zone list and views refreshed.
  std::function<void()> changed;
  // The help topic of the dialog.
  std::function<void(const std::string& topic)> showHelp;
  // The colours the views give a meaning of their own, each with the words
  // that name it in the question "This colour is the same as your ..."
  // (the error indicator, the background, the selection when selected
  // objects are shown by colour); and the OK/Cancel question itself, true
  // for OK.
  std::function<std::vector<std::pair<int32_t, std::string>>()> reservedColours;
  std::function<bool(const std::string& question)> ask;
};

class TDlgZones : public QDialog {
 public:
  TDlgZones(const ZoneDialogHost& host, int& startSelection);

  QListWidget* ListBoxZones = nullptr;
  QLineEdit* EditName = nullptr;
  QCheckBox* CheckBoxShadow = nullptr;
  QPushButton* PanelShadowColor = nullptr;
  QPushButton* PanelReflectionColor = nullptr;
  QLabel* ImageState = nullptr;  // colour swatch and the hidden, off, thermal, locked states
  QComboBox* ComboBoxVolume = nullptr;
  QComboBox* ComboBoxAxis = nullptr;
  QComboBox* ComboBoxActivity = nullptr;
  QComboBox* ComboBoxHVAC = nullptr;
  QLineEdit* EditPeople = nullptr;
  QLineEdit* EditSensible = nullptr;
  QLineEdit* EditLatent = nullptr;
  QLineEdit* EditInfiltration = nullptr;
  QLineEdit* EditVentilation = nullptr;
  QLineEdit* EditEfficiency = nullptr;
  QLineEdit* EditUpperBand = nullptr;
  QLineEdit* EditLowerBand = nullptr;
  QLineEdit* EditWeekdayOn = nullptr;
  QLineEdit* EditWeekdayOff = nullptr;
  QLineEdit* EditWeekendOn = nullptr;
  QLineEdit* EditWeekendOff = nullptr;
  QLabel* LabelSchedule = nullptr;
  QLabel* LabelGainSchedule = nullptr;
  QLabel* LabelVentilationSchedule = nullptr;
  QGroupBox* GroupComfort = nullptr;
  QPlainTextEdit* MemoZone = nullptr;
  QPushButton* ButtonNew = nullptr;
  QPushButton* ButtonDelete = nullptr;
  QPushButton* ButtonUndo = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QSplitter* Splitter1 = nullptr;

  ZoneManagement& Logic() { return logic_; }
  const Model3DClass& Model() const { return *host_.model; }
  // A double click on a zone's row: it becomes the start selection and the
  // model's current zone.
  void DoubleClicked(int zone);
  // The colour dialog (the program's by default): a valid colour on OK.
  std::function<QColor(const QColor& start)> chooseColour;
  // A left-button release on the state image at x: 0 the swatch, 1 to 4 the states.
  void StateClicked(int x);
  // A drop of the one selected zone on the list's row (before that zone; 1
  // when at or above zone 0): the zone moves there.
  void DropOn(int row);
  // The selection change: pending edits written first, then refilled.
  void SelectionChanged();
  // Cancel, Esc and closing: every step this showing stored is undone.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* NumberEdit(int field);
  QComboBox* Combo(int field);
  void FillList();
  void FillControls();
  void Mark(int field);
  void WriteBack();
  void ShowPanel(QPushButton* panel, int32_t colour, bool varies, const char* caption);
  void PanelClicked(int field);
  void DrawState();
  int32_t AwayFromReservedColours(int32_t colour) const;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void PickSchedule(int field, QLabel* label);
  void Ok();

  ZoneDialogHost host_;
  int& start_;
  ZoneManagement logic_;
  ZoneForm form_;
  std::array<QWidget*, kFieldCount> controls_{};
  bool filling_ = false;
};

}  // namespace olx::thermal
