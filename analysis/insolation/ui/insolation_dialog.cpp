/*
 * Lets the user choose the period and shading options of an insolation run and writes them to the
 * analysis settings on OK. The constructor builds the widgets and FillFromSettings() loads them; a
 * choice in the period list moves the day sliders through PresetChanged(), and a slider moved by
 * the user sends the list back to custom through SliderMoved(). The flag presetting_ keeps these
 * two from answering each other. Test points and accuracy are plain members: the caller sets them,
 * calls FillFromSettings() again, and reads them back after accept().
 */
#include "analysis/insolation/ui/insolation_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/insolation/insolation.h"
#include "analysis/solar/object_shading.h"
#include "common/sun_position.h"

namespace {
// Item and period value differ by this constant alone, so the order of the list is fixed: with the
// offset of 7 given in the header, January at item 7 has the value 0.
constexpr int kFirstPeriod = kPeriodCustom;  // item 0
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
}  // namespace

InsolationDialog::InsolationDialog(AnalysisSettings& settings, float latitude, bool gridShown, QWidget* parent)
    : QDialog(parent), settings_(settings), latitude_(latitude), gridShown_(gridShown) {
  setObjectName("DlgInsolation");
  setWindowTitle(QStringLiteral("ORIELUX: Culmulative Insolation"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Calculate culmulative incident solar radiation.")));
  auto* form = new QFormLayout;
  period = new QComboBox;
  period->addItem(QStringLiteral("[Custom]"));
  period->addItem(gridShown ? QStringLiteral("[ANIMATION]") : QStringLiteral("[NOW]"));
  for (const char* t : {"Full Year", "Summer", "Autumn", "Winter", "Spring"}) period->addItem(QString::fromLatin1(t));
  for (const char* m : kMonthNames) period->addItem(QString::fromLatin1(m));
  form->addRow(QStringLiteral("&Period:"), period);
  layout->addLayout(form);

  auto* dates = new QGroupBox(QStringLiteral(" Calculation Period "));
  auto* dl = new QFormLayout(dates);
  auto slider = [this] {
    auto* s = new QSlider(Qt::Horizontal);
    s->setRange(0, 364);
    s->setTickInterval(30);
    s->setTickPosition(QSlider::TicksBelow);
    s->setPageStep(7);
    // Connected after the range is set and before any value is: a change signalled before the
    // labels exist would reach null pointers in UpdateLabels().
    connect(s, &QSlider::valueChanged, this, [this, s] { SliderMoved(s); });
    return s;
  };
  startDay = slider();
  stopDay = slider();
  startLabel = new QLabel;
  stopLabel = new QLabel;
  dl->addRow(QStringLiteral("&From:"), startDay);
  dl->addRow(QString(), startLabel);
  dl->addRow(QStringLiteral("To:"), stopDay);
  dl->addRow(QString(), stopLabel);
  layout->addWidget(dates);

  accuracyGroup = new QGroupBox(QStringLiteral(" Surface Shading "));
  auto* al = new QFormLayout(accuracyGroup);
  accuracyList = new QComboBox;
  for (const char* t : {"Full (25x25)", "High (10x10)", "Medium (5x5)", "Low (1pt)"})
    accuracyList->addItem(QString::fromLatin1(t));
  al->addRow(QStringLiteral("&Accuracy:"), accuracyList);
  showRays = new QCheckBox(QStringLiteral("&Display Test Points"));
  detailed = new QCheckBox(QStringLiteral("&Detailed Shading"));
  al->addRow(showRays);
  al->addRow(detailed);
  layout->addWidget(accuracyGroup);
  calc3D = new QCheckBox(QStringLiteral("&Full 3D Grid Calculation"));
  layout->addWidget(calc3D);
  autoSave = new QCheckBox(QStringLiteral("Auto-save model"));
  layout->addWidget(autoSave);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  help_.Attach(buttons, kHelpTopic);
  layout->addWidget(buttons);
  // Connected only once the list is filled: the first addItem() already moves the current index
  // from -1 to 0, and PresetChanged() would then use sliders not yet created.
  connect(period, &QComboBox::currentIndexChanged, this, &InsolationDialog::PresetChanged);
  FillFromSettings();
}

void InsolationDialog::FillFromSettings() {
  presetting_ = true;
  accuracyList->setCurrentIndex(AccuracyItem(accuracy));
  showRays->setChecked(showTestPoints);
  detailed->setChecked(settings_.flags & kInsolationDetailedShading);
  calc3D->setChecked(settings_.flags & kInsolationFull3D);
  accuracyGroup->setVisible(!gridShown_);
  calc3D->setEnabled(gridShown_);
  startDay->setValue(std::clamp(int(settings_.startDay), 0, 364));
  stopDay->setValue(std::clamp(int(settings_.stopDay), 0, 364));
  // The inverse of Period(); a stored value outside the list lands on its first or last item.
  const int item = std::clamp(int(settings_.insolationPeriod) - kFirstPeriod, 0, period->count() - 1);
  period->setCurrentIndex(item);
  presetting_ = false;
  // setCurrentIndex() signals nothing when the item is already current, so the preset is applied
  // here directly. Its days, if it has some, replace the stored ones set above.
  PresetChanged(item);
  UpdateLabels();
}

void InsolationDialog::PresetChanged(int item) {
  const int value = item + kFirstPeriod;
  startDay->setEnabled(value != kPeriodAnimation);
  stopDay->setEnabled(value != kPeriodAnimation);
  int a = 0, b = 0;
  // A period without preset days leaves the sliders where they are.
  if (!PeriodPresetDays(value, latitude_, &a, &b)) return;
  // setValue() calls SliderMoved() at once, and a slider holding the focus would otherwise throw
  // the chosen preset back to custom.
  presetting_ = true;
  startDay->setValue(a);
  stopDay->setValue(b);
  presetting_ = false;
  UpdateLabels();
}

void InsolationDialog::SliderMoved(QSlider* s) {
  UpdateLabels();
  // The user moving a slider makes the period a custom one.
  if (!presetting_ && (s->hasFocus() || s->isSliderDown())) period->setCurrentIndex(0);
}

void InsolationDialog::UpdateLabels() {
  SunPositionClass texts;
  // The sliders count days from 0 while the text is asked for from 1, so 0 to 364 become 1 to 365.
  startLabel->setText(QString::fromLatin1(texts.GetDateText(startDay->value() + 1, 0, 0, 0)));
  stopLabel->setText(QString::fromLatin1(texts.GetDateText(stopDay->value() + 1, 0, 0, 0)));
}

int InsolationDialog::Period() const { return period->currentIndex() + kFirstPeriod; }

bool InsolationDialog::AutoSave() const { return autoSave->isChecked(); }

void InsolationDialog::accept() {
  settings_.startDay = startDay->value();
  settings_.stopDay = stopDay->value();
  // The period chosen is kept with its days (the calculation keeps it too),
  // so that a run that cannot start does not give the user's own dates up
  // for the preset chosen before.
  settings_.insolationPeriod = Period();
  showTestPoints = showRays->isChecked();
  // Both bits are cleared first, so an unticked box removes its flag and the other flags stay. A
  // box hidden or disabled because of the grid still holds the state it was filled with, and its
  // flag passes through unchanged.
  settings_.flags = (settings_.flags & ~(kInsolationFull3D | kInsolationDetailedShading)) |
                    (calc3D->isChecked() ? kInsolationFull3D : 0) |
                    (detailed->isChecked() ? kInsolationDetailedShading : 0);
  accuracy = AccuracyOfItem(accuracyList->currentIndex());
  QDialog::accept();
}
