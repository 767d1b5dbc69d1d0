/*
 * Builds the two option dialogs and moves their values between the widgets and the caller's
 * AnalysisSettings. Each constructor makes its controls and then fills them from the settings;
 * nothing is written back until OK reaches the dialog's own accept, so Cancel leaves the settings
 * as they were. Both dialogs filter the events of their lux edit to give it Page Up and Page Down
 * steps. The calculation is not started here: the caller reads the settings, or the request built
 * from them, once the dialog has closed.
 */
#include "analysis/lighting/ui/lighting_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "analysis/solar/sky_models.h"
#include "common/sun_position.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {

// QDialog::accept is virtual, so connecting to the base's member still runs the override that
// stores the settings.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QLabel* Note(const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text));
  label->setWordWrap(true);
  return label;
}

// Page Up and Page Down step a lux edit by 50 (Ctrl a tenth, Shift ten
// times), never below 0.
bool StepLux(QObject* watched, QEvent* event, QLineEdit* edit) {
  if (watched != edit || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_PageUp && key != Qt::Key_PageDown) return false;
  // The upper limit is close to the largest float, so in practice only the lower limit of 0 holds
  // the value back.
  SpinEditValue(edit, key == Qt::Key_PageUp ? 50.0f : -50.0f, "%0.0f", 0.0f, 3.4e38f);
  return true;
}

}  // namespace

LightingDialog::LightingDialog(AnalysisSettings& settings, const SunPositionClass* site, QWidget* parent)
    : QDialog(parent), settings_(settings), site_(site) {
  setObjectName("DlgLighting");
  setWindowTitle(QStringLiteral("ORIELUX: Lighting Analysis"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Calculate daylight factors and lighting levels.")));
  lightType = new QComboBox;
  lightType->addItems({QStringLiteral("Full Daylighting-Only Analysis"), QStringLiteral("Daylight and Electric Lighting")});
  layout->addWidget(lightType);
  auto* form = new QFormLayout;
  precision = new QComboBox;
  // The position in this list is the value stored as lightPrecision (0 = Full, 4 = Low), so a
  // change of order would change what saved settings mean. The window and sky lists below are
  // stored by position in the same way.
  precision->addItems({"Full", "Very High", "High", "Medium", "Low"});
  windows = new QComboBox;
  windows->addItems({"Clean", "Average", "Dirty"});
  form->addRow(QStringLiteral("Precision:"), precision);
  form->addRow(QStringLiteral("Windows:"), windows);
  layout->addLayout(form);
  calc3D = new QCheckBox(QStringLiteral("&Full 3D Grid Calculation"));
  showRays = new QCheckBox(QStringLiteral("&Display Test Points"));
  roomAveraged = new QCheckBox(QStringLiteral("&Use Room-Averaged Window Area"));
  layout->addWidget(calc3D);
  layout->addWidget(showRays);
  layout->addWidget(roomAveraged);
  layout->addWidget(Note("The internally reflected component is calculated from the ratio of window to surface area "
                         "in each room. Grid points that cannot see a window report a zero daylight factor unless "
                         "the room-averaged window area is used."));
  auto* skyForm = new QFormLayout;
  sky = new QComboBox;
  sky->addItems({"CIE Overcast", "CIE Uniform"});
  skyForm->addRow(QStringLiteral("&Sky Illumination Model:"), sky);
  designSky = new QLineEdit;
  // The dialog sees the edit's key presses before the edit does, which is what lets eventFilter
  // take Page Up and Page Down.
  designSky->installEventFilter(this);
  skyButton = new QPushButton(QStringLiteral("..."));
  skyButton->setToolTip(QStringLiteral("Calculate design sky illuminance value"));
  auto* skyRow = new QHBoxLayout;
  skyRow->addWidget(designSky);
  skyRow->addWidget(skyButton);
  skyForm->addRow(QStringLiteral("Design Sky Illuminance (lux):"), skyRow);
  layout->addLayout(skyForm);
  layout->addWidget(Note("The CIE Overcast sky gives worst-case daylight factors. The design sky illuminance is "
                         "optional and only affects illumination values derived from the daylight factor; it is the "
                         "light level exceeded more than 85% of the time from 9am to 5pm."));
  skyMenu = new QMenu(this);
  QAction* weather = skyMenu->addAction(QStringLiteral("Calculate From &Weather Data"));
  weather->setVisible(false);
  skyMenu->addAction(QStringLiteral("Calculate From &Tregenza Formula"), this, &LightingDialog::TregenzaSky);
  skyMenu->addAction(QStringLiteral("Calculate From Model &Latitude"), this, &LightingDialog::LatitudeSky);
  // The menu opens at the button's lower right corner; popup takes screen coordinates, hence
  // mapToGlobal.
  connect(skyButton, &QPushButton::clicked, this,
          [this] { skyMenu->popup(skyButton->mapToGlobal(QPoint(skyButton->width(), skyButton->height()))); });
  autoSave = new QCheckBox(QStringLiteral("Auto-save model"));
  layout->addWidget(autoSave);
  QDialogButtonBox* buttons = OkCancel(this);
  help_.Attach(buttons, kHelpTopic);
  layout->addWidget(buttons);
  // This comes last because it writes to controls made all the way through the constructor.
  FillFromSettings();
}

// The constructor's own call sees showTestPoints still false, so a caller that sets it afterwards
// must call this again to bring the check box into line. The auto-save box is not filled from
// anything and starts unchecked.
void LightingDialog::FillFromSettings() {
  lightType->setCurrentIndex(settings_.lightType == 0 ? 0 : 1);
  // A stored value outside the list is brought to its nearest end, for example 7 to 4 (Low), since
  // an index with no item would leave the box without a selection.
  precision->setCurrentIndex(std::clamp(int(settings_.lightPrecision), 0, 4));
  windows->setCurrentIndex(std::clamp(int(settings_.windowCleanliness), 0, 2));
  calc3D->setChecked(settings_.flags & kSettingsFull3D);
  roomAveraged->setChecked(settings_.flags & kSettingsRoomAveraged);
  showRays->setChecked(showTestPoints);
  sky->setCurrentIndex(settings_.skyModel == 1 ? 1 : 0);
  SetControlNumber(designSky, "%0.0f", float(settings_.designSky));
}

int LightingDialog::Full3D() const { return calc3D->isChecked() ? 1 : 0; }
int LightingDialog::LightType() const { return lightType->currentIndex() == 1 ? 1 : 0; }
bool LightingDialog::AutoSave() const { return autoSave->isChecked(); }

void LightingDialog::accept() {
  // Only the two bits this dialog owns are cleared and set again; the others, such as the weekend
  // bit of the autonomy dialog, pass through unchanged.
  settings_.flags = (settings_.flags & ~(kSettingsFull3D | kSettingsRoomAveraged)) |
                    (calc3D->isChecked() ? kSettingsFull3D : 0) | (roomAveraged->isChecked() ? kSettingsRoomAveraged : 0);
  showTestPoints = showRays->isChecked();
  // Text that is not a number (which reads as 0) keeps the design sky.
  const float lux = ReadControlNumber(designSky);
  // The limit of 2.0e9 lies below the largest int32_t (2147483647), so the cast cannot overflow.
  // The cast drops the fraction: 8500.7 is stored as 8500.
  if (ControlHasNumericText(designSky) && std::isfinite(lux) && lux >= 0.0f && lux < 2.0e9f)
    settings_.designSky = int32_t(lux);
  settings_.windowCleanliness = windows->currentIndex();
  settings_.lightPrecision = precision->currentIndex();
  settings_.lightType = LightType();
  settings_.skyModel = sky->currentIndex();
  QDialog::accept();
}

// Writes only to the edit, so the value can still be altered and reaches the settings on OK. An
// average of 20000 lux would show as 7000. Without a site the edit keeps its text.
void LightingDialog::TregenzaSky() {
  if (!site_) return;
  SetControlNumber(designSky, "%0.0f", 0.35f * CalcAverageDaylightIlluminance(*site_));
}

void LightingDialog::LatitudeSky() {
  if (!site_) return;
  SetControlNumber(designSky, "%0.0f", CalcDesignSkyIlluminance(site_->latitude));
}

// Returning true ends the event here, so the edit does not also act on the key.
bool LightingDialog::eventFilter(QObject* watched, QEvent* event) {
  if (StepLux(watched, event, designSky)) return true;
  return QDialog::eventFilter(watched, event);
}

AutonomyDialog::AutonomyDialog(AnalysisSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName("DlgAutonomy");
  setWindowTitle(QStringLiteral("ORIELUX: Daylight Autonomy"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Calculate percentage of time above level.")));
  auto* form = new QFormLayout;
  lux = new QLineEdit;
  lux->setToolTip(QStringLiteral("Required natural lux level"));
  lux->installEventFilter(this);
  form->addRow(QStringLiteral("Required Minimum Lighting Level (Lux):"), lux);
  layout->addLayout(form);
  // The range is set before the signal is connected, and the value stays at 0 while the dialog is
  // built. UpdateLabels therefore does not run until FillFromSettings moves a slider, by which
  // time all the sliders and labels it uses exist.
  auto slider = [this](int max, int tick, int page) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setRange(0, max);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    s->setPageStep(page);
    connect(s, &QSlider::valueChanged, this, &AutonomyDialog::UpdateLabels);
    return s;
  };
  auto* dates = new QGroupBox(QStringLiteral(" Date Range "));
  auto* dl = new QFormLayout(dates);
  // Days are counted from 0, so 364 is the last day of a 365-day year.
  startDay = slider(364, 26, 7);
  stopDay = slider(364, 26, 7);
  startLabel = new QLabel;
  stopLabel = new QLabel;
  dl->addRow(QStringLiteral("From:"), startDay);
  dl->addRow(QString(), startLabel);
  dl->addRow(QStringLiteral("To:"), stopDay);
  dl->addRow(QString(), stopLabel);
  layout->addWidget(dates);
  auto* times = new QGroupBox(QStringLiteral(" Time Range "));
  auto* tl = new QFormLayout(times);
  startHour = slider(23, 2, 1);
  stopHour = slider(23, 2, 1);
  startHourLabel = new QLabel;
  stopHourLabel = new QLabel;
  // The label that names the row is itself the time text, rewritten as the slider moves.
  tl->addRow(startHourLabel, startHour);
  tl->addRow(stopHourLabel, stopHour);
  layout->addWidget(times);
  weekends = new QCheckBox(QStringLiteral("Don't Include Weekends"));
  layout->addWidget(weekends);
  QDialogButtonBox* buttons = OkCancel(this);
  help_.Attach(buttons, kHelpTopic);
  layout->addWidget(buttons);
  FillFromSettings();
}

void AutonomyDialog::FillFromSettings() {
  SetControlNumber(lux, "%0.0f", settings_.autonomyLux);
  startDay->setValue(std::clamp(int(settings_.startDay), 0, 364));
  stopDay->setValue(std::clamp(int(settings_.stopDay), 0, 364));
  // The conversion to int comes before the clamp and drops part hours: a stored 9.5 puts the
  // slider at 9.
  startHour->setValue(std::clamp(int(settings_.startHour), 0, 23));
  stopHour->setValue(std::clamp(int(settings_.stopHour), 0, 23));
  weekends->setChecked(settings_.flags & kSettingsExcludeWeekends);
  // A slider signals only when its value changes, so one that stays at 0 would leave its label
  // empty without this call.
  UpdateLabels();
}

// Runs on a move of any of the four sliders and rewrites all four texts. The local
// SunPositionClass serves only to format them, so the program's own sun position is not touched.
void AutonomyDialog::UpdateLabels() {
  SunPositionClass texts;
  // The slider counts days from 0 and the text is asked for from 1, so position 0 passes day 1.
  startLabel->setText(QString::fromLatin1(texts.GetDateText(startDay->value() + 1, 0, 0, 0)));
  stopLabel->setText(QString::fromLatin1(texts.GetDateText(stopDay->value() + 1, 0, 0, 0)));
  startHourLabel->setText(QString::fromLatin1(texts.GetTimeText(startHour->value(), 0)));
  stopHourLabel->setText(QString::fromLatin1(texts.GetTimeText(stopHour->value(), 0)));
}

void AutonomyDialog::accept() {
  settings_.startDay = startDay->value();
  settings_.stopDay = stopDay->value();
  settings_.startHour = float(startHour->value());
  settings_.stopHour = float(stopHour->value());
  settings_.flags = (settings_.flags & ~kSettingsExcludeWeekends) | (weekends->isChecked() ? kSettingsExcludeWeekends : 0);
  const float value = ReadControlNumber(lux);
  // Text that is not a finite number of at least 0 keeps the previous threshold, while the rest of
  // the dialog is still stored.
  if (ControlHasNumericText(lux) && std::isfinite(value) && value >= 0.0f) settings_.autonomyLux = value;
  QDialog::accept();
}

// Reads the stored settings and not the widgets, so slider moves that have not been accepted do
// not show in it. This also serves a run where nobody was asked and the stored settings stand.
AutonomySettings AutonomyDialog::Request() const {
  AutonomySettings a;
  a.threshold = settings_.autonomyLux;
  // The clamp has to come before the cast to uint16_t, where a stored -1 would turn into 65535.
  a.startHour = uint16_t(std::clamp(int(settings_.startHour), 0, 23));
  a.stopHour = uint16_t(std::clamp(int(settings_.stopHour), 0, 23));
  a.startDay = uint16_t(std::clamp(int(settings_.startDay), 0, 364));
  a.stopDay = uint16_t(std::clamp(int(settings_.stopDay), 0, 364));
  a.weekdaysOnly = (settings_.flags & kSettingsExcludeWeekends) ? 1 : 0;
  return a;
}

bool AutonomyDialog::eventFilter(QObject* watched, QEvent* event) {
  if (StepLux(watched, event, lux)) return true;
  return QDialog::eventFilter(watched, event);
}
