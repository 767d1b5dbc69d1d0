/*
 * Collects the options of a shading-potential run and stores them on OK in two places: hours,
 * steps and ray options in the analysis settings, the date range in the program's settings.
 * FillFromSettings() loads the widgets from both, converting units where the display differs, and
 * accept() converts back. The caller then takes RunSettings(), which joins the stored options with
 * the dates still held by the sliders. Number fields accept expressions, and eventFilter() lets
 * them be stepped from the keyboard.
 */
#include "analysis/insolation/ui/shading_potential_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/insolation/shading_potential.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/evaluator.h"
#include "common/length_units.h"
#include "common/sun_position.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {
// Text longer than the buffer is cut, not overrun; the formats used here round to a whole number.
QString Number(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return QString::fromLatin1(text);
}
// The edit's number read through the evaluator like every typed number
// ("60/4", "2*7"); a text that holds no number at all keeps the value.
double NumberOf(const QLineEdit* e, double fallback) {
  const double v = ReadControlNumber(e);
  // Zero alone is ambiguous: a typed "0" is a real value, while text without a number also reads
  // as 0 but leaves an error. The error belongs to the shared evaluator, so it has to be asked
  // before anything else is evaluated.
  if (!std::isfinite(v) || (v == 0.0 && GlobalEvaluator.GetError() != ExpressionEvaluator::kNoError)) return fallback;
  return v;
}
}  // namespace

ShadingPotentialDialog::ShadingPotentialDialog(AnalysisSettings& settings, bool gridShown, QWidget* parent)
    : QDialog(parent), settings_(settings), gridShown_(gridShown) {
  setObjectName("DlgShadeRays");
  setWindowTitle(QStringLiteral("ORIELUX: Project Shading Potential"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Project shading for selected objects.")));
  auto* form = new QFormLayout;
  sampleGrid = new QLineEdit;
  sampleGrid->setObjectName("EditSampleGrid");
  form->addRow(QStringLiteral("&Surface Point Sampling Grid Size:"), sampleGrid);
  // The edit is created even on the grid because FillFromSettings() and the event filter use it;
  // accept() then ignores it. Its label is a separate widget and must be hidden too.
  if (gridShown) {
    sampleGrid->setVisible(false);
    if (QWidget* label = form->labelForField(sampleGrid)) label->setVisible(false);
  }
  source = new QComboBox;
  // The item index itself is stored as intensityData, and that of the next list as followRays, so
  // reordering either list would change the meaning of stored settings.
  for (const char* t : {"Values From Weather Data", "30-Day Averaged Weather Data", "Synthesised Clear-Sky Data"})
    source->addItem(QString::fromLatin1(t));
  form->addRow(QStringLiteral("Base &Intensity on:"), source);
  points = new QComboBox;
  for (const char* t : {"Until First Obstructed", "Until Shaded Object Hit", "Through All Objects"})
    points->addItem(QString::fromLatin1(t));
  form->addRow(QStringLiteral("&Follow Each Ray:"), points);
  layout->addLayout(form);
  bothSides = new QCheckBox(QStringLiteral("Spray Rays From &Both Sides of Selected Object"));
  layout->addWidget(bothSides);
  auto slider = [this](int max, int tick) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setRange(0, max);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    // UpdateLabels() reads all four sliders and writes all four labels, so no slider may change
    // its value before the last of them is created. Setting the range from 0 before connecting
    // causes no signal.
    connect(s, &QSlider::valueChanged, this, &ShadingPotentialDialog::UpdateLabels);
    return s;
  };
  auto* dates = new QGroupBox(QStringLiteral(" Date Range "));
  auto* dl = new QFormLayout(dates);
  startDay = slider(364, 30);
  stopDay = slider(364, 30);
  startLabel = new QLabel;
  stopLabel = new QLabel;
  dateStep = new QLineEdit;
  dateStep->setObjectName("EditDateStep");
  dl->addRow(QStringLiteral("From:"), startDay);
  dl->addRow(QString(), startLabel);
  dl->addRow(QStringLiteral("To:"), stopDay);
  dl->addRow(QString(), stopLabel);
  dl->addRow(QStringLiteral("In Steps of (&days):"), dateStep);
  layout->addWidget(dates);
  auto* times = new QGroupBox(QStringLiteral(" Time Range "));
  auto* tl = new QFormLayout(times);
  startHour = slider(23, 2);
  stopHour = slider(23, 2);
  startHourLabel = new QLabel;
  stopHourLabel = new QLabel;
  timeStep = new QLineEdit;
  timeStep->setObjectName("EditTimeStep");
  // The hour labels serve as the row labels themselves, and UpdateLabels() gives them their text.
  tl->addRow(startHourLabel, startHour);
  tl->addRow(stopHourLabel, stopHour);
  tl->addRow(QStringLiteral("Steps (&mins):"), timeStep);
  layout->addWidget(times);
  autoSave = new QCheckBox(QStringLiteral("Auto-save "));
  autoSave->setToolTip(QStringLiteral("Automatically save mode when complete."));
  layout->addWidget(autoSave);
  // On the grid the rays' method is credited, with a link to its page.
  credits = new QLabel(QStringLiteral("<a href=\"credits\">About the method of this calculation...</a>"));
  credits->setObjectName("LabelCredits");
  credits->setVisible(gridShown);
  // The help function arrives through SetHelp() after construction, so it is looked up at the
  // click and may still be empty.
  connect(credits, &QLabel::linkActivated, this, [this] {
    if (show_) show_(kCreditsTopic);
  });
  layout->addWidget(credits);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  help_.Attach(buttons, kHelpTopic);
  layout->addWidget(buttons);
  for (QLineEdit* e : {sampleGrid, dateStep, timeStep}) e->installEventFilter(this);
  // Comes last because it touches nearly every widget made above.
  FillFromSettings();
}

void ShadingPotentialDialog::FillFromSettings() {
  SetControlLength(GlobalLengthUnits, sampleGrid, settings_.sampleGrid);
  source->setCurrentIndex(std::clamp(int(settings_.intensityData), 0, 2));
  points->setCurrentIndex(std::clamp(int(settings_.followRays), 0, 2));
  bothSides->setChecked(settings_.flags & kSprayBothSides);
  // The days come from where accept() keeps them, not from settings_, whose own dates belong to
  // the model.
  startDay->setValue(std::clamp(int(ReadSettingFloat(orielux_settings::kShadeStart)), 0, 364));
  stopDay->setValue(std::clamp(int(ReadSettingFloat(orielux_settings::kShadeStop)), 0, 364));
  dateStep->setText(Number("%0.0f", settings_.dateStep));
  startHour->setValue(std::clamp(int(settings_.startHour), 0, 23));
  stopHour->setValue(std::clamp(int(settings_.stopHour), 0, 23));
  // Stored in hours, shown in whole minutes: 0.25 becomes "15". A stored 0.33 gives 19.8 and shows
  // as "20", so OK then stores a third of an hour.
  timeStep->setText(Number("%0.0f", settings_.timeStep * 60.0));
  // A slider already at its stored value sends no signal, which would leave its label empty
  // without this call.
  UpdateLabels();
}

void ShadingPotentialDialog::UpdateLabels() {
  SunPositionClass texts;
  startLabel->setText(QString::fromLatin1(texts.GetDateText(startDay->value() + 1, 0, 0, 0)));
  stopLabel->setText(QString::fromLatin1(texts.GetDateText(stopDay->value() + 1, 0, 0, 0)));
  startHourLabel->setText(QString::fromLatin1(texts.GetTimeText(startHour->value(), 0)));
  stopHourLabel->setText(QString::fromLatin1(texts.GetTimeText(stopHour->value(), 0)));
}

// Only the days are taken from the widgets; the hours, steps and options are those in settings_,
// so the result matches the dialog only after accept() has stored them.
AnalysisSettings ShadingPotentialDialog::RunSettings() const {
  AnalysisSettings s = settings_;
  s.startDay = startDay->value();
  s.stopDay = stopDay->value();
  return s;
}

// Steps the number in one of the three watched edits when PageStep() finds a step in the event;
// all other events go on to the base class.
bool ShadingPotentialDialog::eventFilter(QObject* watched, QEvent* event) {
  const int step = solar_dialogs::PageStep(event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (step == 0 || edit == nullptr) return QDialog::eventFilter(watched, event);
  const SpinKeys keys = solar_dialogs::KeysOf(event);
  // The sample spacing is a length in the user's units and needs the length version; the day and
  // minute steps are plain whole numbers.
  if (edit == sampleGrid)
    SpinLengthEdit(GlobalLengthUnits, edit, float(step), 1.0f, keys);
  else
    SpinEditValue(edit, float(step), "%0.0f", 1.0f, 300.0f, keys);
  // Returning true keeps the event from also reaching the edit.
  return true;
}

bool ShadingPotentialDialog::AutoSave() const { return autoSave->isChecked(); }

void ShadingPotentialDialog::accept() {
  settings_.startHour = float(startHour->value());
  settings_.stopHour = float(stopHour->value());
  // Fractions are cut and negative numbers become 0: "2*7" gives 14, "7.9" gives 7. Text without a
  // number keeps the stored step.
  settings_.dateStep = std::max(0, int(NumberOf(dateStep, settings_.dateStep)));
  // Minutes go back to hours: "60/4" is 15 and is stored as 0.25. The fallback is turned into
  // minutes first so that the same division restores it.
  settings_.timeStep = float(std::max(0.0, NumberOf(timeStep, settings_.timeStep * 60.0)) / 60.0);
  settings_.followRays = points->currentIndex();
  settings_.intensityData = source->currentIndex();
  if (!gridShown_) {
    const float spacing = ReadControlLength(GlobalLengthUnits, sampleGrid);
    // An unreadable spacing keeps the stored one, and a readable one is held at 1 or more in the
    // setting's own unit.
    if (std::isfinite(spacing)) settings_.sampleGrid = std::max(1.0f, spacing);
  }
  settings_.flags = (settings_.flags & ~kSprayBothSides) | (bothSides->isChecked() ? kSprayBothSides : 0);
  // Written apart from settings_ so that choosing a range here leaves the model's dates alone.
  WriteSettingFloat(orielux_settings::kShadeStart, float(startDay->value()));
  WriteSettingFloat(orielux_settings::kShadeStop, float(stopDay->value()));
  QDialog::accept();
}
