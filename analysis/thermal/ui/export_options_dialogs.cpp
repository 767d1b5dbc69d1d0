/*
 * Two modal dialogs that edit the settings for exporting a model to HTB2 and to EnergyPlus. Check
 * boxes are built from tables and carry their flag bit as a property, so loading, applying and
 * saving walk over the boxes found in the dialog instead of naming them. Dates are held as days
 * from 0 and shown in the calendar of 2001. OK copies the controls into the caller's record, while
 * Save as Default writes a separate copy to the stored settings and leaves the dialog open.
 */
#include "analysis/thermal/ui/export_options_dialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common/calendar.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/thermal_export_settings_keys.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace olx::app {
namespace {

// One row ties a control's object name and caption to its flag bit. The name is empty for the
// report rows, which become list items and not check boxes.
struct BoxSpec {
  const char* name;
  const char* caption;
  int bit;
};

// A row added here gets a box that is loaded, applied and saved without further code, because
// those steps go by the bit. The order is the order on screen.
const BoxSpec kHtb2Files[] = {
    {"CheckBoxBLD", "BLD &Building File", kHtb2Building},
    {"CheckBoxLBY", "LBY &Material Library", kHtb2Materials},
    {"CheckBoxCON", "CON &Constructions File", kHtb2Constructions},
    {"CheckBoxLAY", "LAY &Layout File", kHtb2Layout},
    {"CheckBoxTOP", "TOP &Top File", kHtb2Top},
    {"CheckBoxSRV", "SRV &Services File", kHtb2Services},
    {"CheckBoxHTR", "HTR &Heating File", kHtb2Heating},
    {"CheckBoxLGT", "LGT L&ighting File", kHtb2Lighting},
    {"CheckBoxSPW", "SPW Small &Power File", kHtb2SmallPower},
    {"CheckBoxOCC", "OCC &Occupancy File", kHtb2Occupancy},
    {"CheckBoxVNT", "VNT &Ventilation File", kHtb2Ventilation},
    {"CheckBoxMET", "MET &Weather File", kHtb2Weather},
};
const BoxSpec kHtb2Diary[] = {
    {"CheckBoxDYL", "DYL Create Annual Diary", kHtb2AnnualDiary},
    {"CheckBoxDRY", "DRY Create Daily Files", kHtb2DailyFiles},
};
const BoxSpec kHtb2RunBox = {"CheckBoxHTBRun", "&Run HTB2-Manager...", kHtb2Run};

// These tables also make up the mask in ApplyControls. A box created outside them would have its
// bit set when ticked but not cleared when unticked.
const BoxSpec kIdfOutput[] = {
    {"CheckBoxFileData", "Check for Mat/Zone files", kIdfUserFiles},
    {"CheckBoxSchedules", "Include schedule definitions", kIdfSchedules},
    {"CheckBoxMaterials", "&Include material definitions", kIdfMaterials},
};
const BoxSpec kIdfIgnore = {"CheckBoxIgnore", "Ignore small object overlaps", kIdfIgnoreOverlaps};
const BoxSpec kIdfRun = {"CheckBoxAutoRun", "&Run EP-Launch program...", kIdfAutoRun};
const BoxSpec kIdfReports[] = {
    {"", "Standard Report", kIdfStandardReport},     {"", "Daylight Factor Analysis", kIdfDaylighting},
    {"", "Surface Details", kIdfSurfaceDetails},     {"", "DXF Geometry", kIdfDxfGeometry},
    {"", "Constructions", kIdfConstructions},
};

// The bit property is the sole link between a box and its flag. The box has no parent yet and gets
// one when its layout is attached to a widget.
QCheckBox* MakeBox(const BoxSpec& b) {
  auto* box = new QCheckBox(QString::fromLatin1(b.caption));
  box->setObjectName(b.name);
  box->setProperty("bit", b.bit);
  return box;
}

QLabel* Caption(const char* name, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text));
  label->setObjectName(name);
  return label;
}

QPushButton* Button(const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromLatin1(text));
  b->setObjectName(name);
  // Push buttons in a dialog otherwise take over Enter when they have the focus; this leaves Enter
  // to the OK button, which is made the default.
  b->setAutoDefault(false);
  return b;
}

QDateEdit* DateEdit(const char* name) {
  auto* edit = new QDateEdit;
  edit->setObjectName(name);
  edit->setDisplayFormat("d MMMM yyyy");
  // The year 2001 has 365 days, which fits day numbers 0 to 364. The range keeps the user from
  // leaving that year, and 29 February cannot be chosen.
  edit->setDateRange(QDate(2001, 1, 1), QDate(2001, 12, 31));
  edit->setCalendarPopup(true);
  return edit;
}

// Matches the whole number and returns null when no box carries it. A box without the property
// reads as 0.
QCheckBox* FindBox(const QWidget* w, int bit) {
  for (QCheckBox* b : w->findChildren<QCheckBox*>())
    if (b->property("bit").toInt() == bit) return b;
  return nullptr;
}

// The pre-run edit through the expression evaluator, cut towards zero.
int PreRunDays(const QLineEdit* edit) {
  // The result lies between 0 and 365: 7.9 gives 7, -3 gives 0 and 400 gives 365. A value that is
  // not finite gives 0, tested before the conversion to int.
  const float v = ReadControlNumber(edit);
  return std::isfinite(v) ? int(std::trunc(std::clamp(v, 0.0f, 365.0f))) : 0;
}

// OK, Cancel, Help and Save as Default under the dialog's controls.
QHBoxLayout* Buttons(QDialog* d, const std::function<void()>& ok, const std::function<void()>& save,
                     const std::function<void()>& help) {
  // The dialog is the context of these connections, so they end with it. Help and Save as Default
  // leave it open, and Cancel closes it without running a callback.
  auto* row = new QHBoxLayout;
  QPushButton* helpButton = Button("ButtonHelp", "&Help...");
  QPushButton* saveButton = Button("ButtonDefault", "Sa&ve as Default");
  saveButton->setToolTip("Save current settings as startup defaults");
  QPushButton* okButton = Button("ButtonOK", "&OK");
  okButton->setDefault(true);
  QPushButton* cancel = Button("ButtonCancel", "&Cancel");
  row->addWidget(helpButton);
  row->addWidget(saveButton);
  row->addStretch(1);
  row->addWidget(okButton);
  row->addWidget(cancel);
  QObject::connect(helpButton, &QPushButton::clicked, d, help);
  QObject::connect(saveButton, &QPushButton::clicked, d, save);
  // The controls are applied before the dialog is accepted, so the record is up to date by the
  // time exec returns.
  QObject::connect(okButton, &QPushButton::clicked, d, [d, ok] {
    ok();
    d->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  return row;
}

}  // namespace

// Days outside 0 to 364 are clamped first. The calendar counts days from 1 and months from 0,
// while QDate counts months from 1: day 31 becomes the 32nd day, which is 1 February.
QDate DayToDate2001(int day) {
  int dayOfMonth = 1, month = 0;
  DayOfYearToDate(std::clamp(day, 0, 364) + 1, &dayOfMonth, &month);
  return QDate(2001, month + 1, dayOfMonth);
}

// The inverse of DayToDate2001: 1 February goes in as day 1 of month 1, is the 32nd day of the
// year and comes back as 31.
int DateToDay(const QDate& date) {
  int dayOfMonth = date.day(), month = date.month() - 1;
  return DateToDayOfYear(&dayOfMonth, &month) - 1;
}

// --- HTB2

Htb2OptionsDialog::Htb2OptionsDialog(HTB2ExportSettings& settings, QWidget* parent) : QDialog(parent), s_(settings) {
  setObjectName("DlgExport_HTB");
  setWindowTitle("ORIELUX: HTB2 Export...");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Caption("LabelMain", "Export to HTB2 for advanced thermal analysis."));
  auto* columns = new QHBoxLayout;
  auto* files = new QGroupBox(" Files To Create ");
  files->setObjectName("GroupBoxFiles");
  auto* f = new QVBoxLayout(files);
  for (const BoxSpec& b : kHtb2Files) f->addWidget(MakeBox(b));
  columns->addWidget(files);

  auto* right = new QVBoxLayout;
  auto* diary = new QGroupBox(" Run Diary ");
  diary->setObjectName("GroupBoxDiary");
  auto* g = new QGridLayout(diary);
  start_ = DateEdit("DateTimeHTBStart");
  stop_ = DateEdit("DateTimeHTBStop");
  preRun_ = new QLineEdit("7");
  preRun_->setObjectName("EditHTBPreRun");
  g->addWidget(Caption("LabelStart", "Start:"), 0, 0);
  g->addWidget(start_, 0, 1);
  g->addWidget(Caption("LabelStop", "Stop:"), 1, 0);
  g->addWidget(stop_, 1, 1);
  g->addWidget(Caption("LabelPreRun", "No. of Days Pre-Run:"), 2, 0);
  g->addWidget(preRun_, 2, 1);
  g->addWidget(Caption("LabelSchedule", "Annual Day Schedule:"), 3, 0);
  QLabel* schedule = Caption("LabelHTBSchedule", "[No Schedule]");
  schedule->setToolTip("Hourly occupancy schedule");
  // The schedule cannot be chosen here yet: the button is shown, with its
  // hint, but offers nothing to press.
  auto* pick = new QToolButton;
  pick->setObjectName("ButtonSchedule");
  pick->setText("...");
  pick->setToolTip("Select Day schedule");
  pick->setEnabled(false);
  auto* scheduleRow = new QHBoxLayout;
  scheduleRow->addWidget(schedule, 1);
  scheduleRow->addWidget(pick);
  g->addLayout(scheduleRow, 3, 1);
  // Rows 0 to 3 are taken by the dates, the pre-run days and the schedule, so the diary boxes
  // start at row 4.
  int row = 4;
  for (const BoxSpec& b : kHtb2Diary) g->addWidget(MakeBox(b), row++, 0, 1, 2);
  right->addWidget(diary);
  // Made by hand and without a bit property, because its flag belongs to maskFlags. The loops over
  // the boxes have to leave it out, or it would be treated as part of fileFlags.
  groups_ = new QCheckBox("&Use Shading Mask Groups");
  groups_->setObjectName("CheckBoxGrpMasks");
  right->addWidget(groups_);
  right->addWidget(MakeBox(kHtb2RunBox));
  right->addStretch(1);
  columns->addLayout(right);
  layout->addLayout(columns);
  layout->addLayout(Buttons(
      this, [this] { ApplyControls(); }, [this] { SaveDefaults(); },
      [this] {
        // The callback is looked up at the click and not when the dialog is built, since
        // RunHtb2OptionsDialog sets it after construction.
        if (help) help("technical/dialog-boxes/export-htb2.htm");
      }));
  // The message box is the default; a caller may replace it before the dialog is shown.
  confirm = [this](const std::string& text) { QMessageBox::information(this, "ORIELUX", QString::fromLatin1(text)); };
  // Has to come last: findChildren sees a box only after the layouts have made it a descendant of
  // the dialog.
  LoadControls();
}

QCheckBox* Htb2OptionsDialog::Box(int bit) const { return FindBox(this, bit); }

// Sets the controls from the record. The text typed into the pre-run field at construction is
// replaced here.
void Htb2OptionsDialog::LoadControls() {
  for (QCheckBox* b : findChildren<QCheckBox*>())
    if (b != groups_) b->setChecked((s_.fileFlags & b->property("bit").toInt()) != 0);
  groups_->setChecked((s_.maskFlags & kHtb2MaskGroups) != 0);
  start_->setDate(DayToDate2001(s_.startDay));
  stop_->setDate(DayToDate2001(s_.stopDay));
  SetControlNumber(preRun_, "%0.0f", float(s_.preRunDays));
}

// Writes the controls into the record and runs on OK alone. Flag bits that no box stands for keep
// their value.
void Htb2OptionsDialog::ApplyControls() {
  s_.startDay = DateToDay(start_->date());
  s_.stopDay = DateToDay(stop_->date());
  s_.preRunDays = PreRunDays(preRun_);
  for (QCheckBox* b : findChildren<QCheckBox*>()) {
    if (b == groups_) continue;
    const int bit = b->property("bit").toInt();
    // Sets or clears one bit and leaves the rest: flags of 5 with the box for bit 4 unticked
    // become 1.
    s_.fileFlags = b->isChecked() ? (s_.fileFlags | bit) : (s_.fileFlags & ~bit);
  }
  s_.maskFlags = groups_->isChecked() ? (s_.maskFlags | kHtb2MaskGroups) : (s_.maskFlags & ~kHtb2MaskGroups);
}

// Returns 1 when the settings were stored and 0 when writing failed, in which case no confirmation
// is shown.
int Htb2OptionsDialog::SaveDefaults() {
  // A copy takes the controls: the record itself changes only with OK.
  HTB2ExportSettings copy = s_;
  // Starting from zero means the stored defaults hold just the ticked boxes, unlike ApplyControls,
  // which keeps bits without a box.
  copy.fileFlags = 0;
  copy.maskFlags = 0;
  for (QCheckBox* b : findChildren<QCheckBox*>())
    if (b != groups_ && b->isChecked()) copy.fileFlags |= b->property("bit").toInt();
  if (groups_->isChecked()) copy.maskFlags |= kHtb2MaskGroups;
  copy.startDay = DateToDay(start_->date());
  copy.stopDay = DateToDay(stop_->date());
  copy.preRunDays = PreRunDays(preRun_);
  if (!WriteSetting(orielux_settings::kHtb2Data, copy.Format())) return 0;
  if (confirm) confirm("Current HTB2 setting successfully saved as default startup values.");
  return 1;
}

// --- EnergyPlus

EnergyPlusOptionsDialog::EnergyPlusOptionsDialog(EnergyPlusOptions& options, QWidget* parent)
    : QDialog(parent), o_(options) {
  setObjectName("DlgExport_DOE");
  setWindowTitle("ORIELUX: EnergyPlus Export...");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Caption("LabelMain", "Export to EnergyPlus for advanced thermal analysis."));
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* output = new QGroupBox(" Output Options ");
  output->setObjectName("GroupBoxOutput");
  auto* o = new QVBoxLayout(output);
  for (const BoxSpec& b : kIdfOutput) o->addWidget(MakeBox(b));
  left->addWidget(output);
  auto* settings = new QGroupBox(" Settings ");
  settings->setObjectName("GroupBoxSettings");
  auto* s = new QVBoxLayout(settings);
  s->addWidget(MakeBox(kIdfIgnore));
  left->addWidget(settings);
  auto* range = new QGroupBox(" Date/Time Range ");
  range->setObjectName("GroupBoxRange");
  auto* g = new QGridLayout(range);
  start_ = DateEdit("DateTimeStart");
  stop_ = DateEdit("DateTimeStop");
  preRun_ = new QLineEdit("7");
  preRun_->setObjectName("EditPreRun");
  g->addWidget(Caption("LabelStart", "Start:"), 0, 0);
  g->addWidget(start_, 0, 1);
  g->addWidget(Caption("LabelStop", "Stop:"), 1, 0);
  g->addWidget(stop_, 1, 1);
  g->addWidget(Caption("LabelPreRun", "Number of days pre-run:"), 2, 0);
  g->addWidget(preRun_, 2, 1);
  left->addWidget(range);
  columns->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* required = new QGroupBox(" Required Output ");
  required->setObjectName("GroupBoxRequired");
  auto* r = new QVBoxLayout(required);
  reports_ = new QListWidget;
  reports_->setObjectName("CheckListBoxZones");
  for (const BoxSpec& b : kIdfReports) {
    auto* item = new QListWidgetItem(QString::fromLatin1(b.caption), reports_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // List items cannot be found as check boxes, so they carry their bit in the user role, where
    // loading and ControlFlags read it.
    item->setData(Qt::UserRole, b.bit);
    // An item shows its tick box only after a check state has been set, so the checkable flag
    // alone would not be enough.
    item->setCheckState(Qt::Unchecked);
  }
  r->addWidget(reports_);
  right->addWidget(required);
  right->addWidget(MakeBox(kIdfRun));
  columns->addLayout(right);
  layout->addLayout(columns);
  layout->addLayout(Buttons(
      this, [this] { ApplyControls(); }, [this] { SaveDefaults(); },
      [this] {
        if (help) help("technical/dialog-boxes/export-energyplus.htm");
      }));
  confirm = [this](const std::string& text) { QMessageBox::information(this, "ORIELUX", QString::fromLatin1(text)); };
  // Needs the finished layouts and the filled report list, as it reads the bits from both.
  LoadControls();
}

// Searches the check boxes only, so the bit of a report in the list gives null.
QCheckBox* EnergyPlusOptionsDialog::Box(int bit) const { return FindBox(this, bit); }

void EnergyPlusOptionsDialog::LoadControls() {
  for (QCheckBox* b : findChildren<QCheckBox*>()) b->setChecked((o_.flags & b->property("bit").toInt()) != 0);
  for (int i = 0; i < reports_->count(); ++i) {
    QListWidgetItem* item = reports_->item(i);
    item->setCheckState((o_.flags & item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
  }
  start_->setDate(DayToDate2001(o_.startDay));
  stop_->setDate(DayToDate2001(o_.stopDay));
  SetControlNumber(preRun_, "%0.0f", float(o_.preRunDays));
}

// Joins the bits of the ticked boxes and the ticked reports into one value. ApplyControls merges
// it into the record and SaveDefaults stores it as it is.
int EnergyPlusOptionsDialog::ControlFlags() const {
  int flags = 0;
  for (QCheckBox* b : findChildren<QCheckBox*>())
    if (b->isChecked()) flags |= b->property("bit").toInt();
  // Only a fully ticked item counts; a greyed one is unticked.
  for (int i = 0; i < reports_->count(); ++i)
    if (reports_->item(i)->checkState() == Qt::Checked) flags |= reports_->item(i)->data(Qt::UserRole).toInt();
  return flags;
}

void EnergyPlusOptionsDialog::ApplyControls() {
  o_.startDay = DateToDay(start_->date());
  o_.stopDay = DateToDay(stop_->date());
  o_.preRunDays = PreRunDays(preRun_);
  // The mask gathers the bits this dialog has controls for. They are cleared in the record and set
  // again from the controls, and bits outside the mask pass through unchanged.
  int mask = 0;
  for (const BoxSpec& b : kIdfOutput) mask |= b.bit;
  for (const BoxSpec& b : kIdfReports) mask |= b.bit;
  mask |= kIdfIgnore.bit | kIdfRun.bit;
  o_.flags = (o_.flags & ~mask) | ControlFlags();
}

// Works on a copy, so pressing Save as Default and then Cancel stores the defaults but leaves the
// caller's options alone.
int EnergyPlusOptionsDialog::SaveDefaults() {
  EnergyPlusOptions copy = o_;
  copy.flags = ControlFlags();
  copy.startDay = DateToDay(start_->date());
  copy.stopDay = DateToDay(stop_->date());
  copy.preRunDays = PreRunDays(preRun_);
  if (!WriteSetting(orielux_settings::kEnergyPlusData, copy.Format())) return 0;
  if (confirm) confirm("Current EnergyPlus setting successfully saved as default startup values.");
  return 1;
}

// Blocks until the dialog closes. Returns 1 after OK, with the settings already updated, and 0
// otherwise.
int RunHtb2OptionsDialog(HTB2ExportSettings& settings, QWidget* parent,
                         const std::function<void(const std::string&)>& help, const std::function<void(const std::string&)>& confirm) {
  Htb2OptionsDialog dialog(settings, parent);
  dialog.help = help;
  // An empty callback must not overwrite the message box that the constructor installed.
  if (confirm) dialog.confirm = confirm;
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

// The same contract as RunHtb2OptionsDialog: the options have changed only if 1 is returned.
int RunEnergyPlusOptionsDialog(EnergyPlusOptions& options, QWidget* parent,
                               const std::function<void(const std::string&)>& help, const std::function<void(const std::string&)>& confirm) {
  EnergyPlusOptionsDialog dialog(options, parent);
  dialog.help = help;
  if (confirm) dialog.confirm = confirm;
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace olx::app
