/*
 * Builds two dialogs that edit a private copy of a settings record. Each constructor puts the
 * record into its widgets, and Values() starts from the copy and overlays what the widgets hold,
 * so fields without a widget pass through unchanged. In the ray dialog, paging events on the
 * number edits go through eventFilter, which steps the value. In the cost dialog a chosen schedule
 * is written into the copy at once, while prices are read from the edits when Values() is called.
 */
#include "analysis/solar/ui/ray_cost_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "analysis/solar/ui/dialog_parts.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {

using namespace solar_dialogs;

// A stored index outside the list selects the nearest end: with three items, 7 selects index 2 and
// -1 selects index 0. The list needs at least one item, or the clamp's upper bound would fall
// below its lower one.
QComboBox* List(QWidget* parent, const char* name, std::initializer_list<const char*> items, int current) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const char* item : items) box->addItem(QString::fromLatin1(item));
  box->setCurrentIndex(std::clamp(current, 0, box->count() - 1));
  return box;
}

}  // namespace

// --- Linked acoustic rays.

SprayRaysDialog::SprayRaysDialog(const SprayRaySettings& values, QWidget* parent) : QDialog(parent), values_(values) {
  setObjectName("DlgSprayRays");
  QFormLayout* form = FormWithButtons(this, "ORIELUX: Linked Acoustic Rays", "Define spray parameters for linked rays");
  // The button box is found by its type among the children, so this must come after
  // FormWithButtons, which puts it there.
  help_.Attach(findChild<QDialogButtonBox*>(), kHelpTopic);
  increment_ = NamedEdit(this, "EditIncrement");
  start_ = NamedEdit(this, "EditStartAngle");
  stop_ = NamedEdit(this, "EditStopAngle");
  rotation_ = NamedEdit(this, "EditRotation");
  reflections_ = NamedEdit(this, "EditReflections");
  form->addRow("Angular Increment:", increment_);
  form->addRow("Start Angle:", start_);
  form->addRow("Stop Angle:", stop_);
  form->addRow("Rotation:", rotation_);
  form->addRow("Reflections:", reflections_);
  band_ = List(this, "ComboBoxFreq", {"500Hz", "1000Hz", "2000Hz", "4000Hz", "8000Hz", "16000Hz"},
               values.frequencyBand);
  display_ = List(this, "ComboBoxDisplay", {"[None]", "Delay (ms)", "Level (dB)"}, values.display);
  form->addRow("Frequency Band:", band_);
  form->addRow("Display:", display_);
  tagged_ = new QCheckBox("Only Test Object Tagged as Acoustic Reflectors.", this);
  tagged_->setObjectName("CheckBoxTagged");
  tagged_->setChecked(values.taggedOnly > 0);
  form->addRow(tagged_);
  SetControlNumberText(reflections_, "%0.0f", float(values.reflections));
  // The angles as they are kept: an increment of 0.5 read back as "0"
  // would become 0.001 degrees, some 360,000 rays a fan.
  SetControlNumberText(increment_, "%g", values.increment);
  SetControlNumberText(start_, "%g", values.startAngle);
  SetControlNumberText(stop_, "%g", values.stopAngle);
  SetControlNumberText(rotation_, "%g", values.rotation);
  // The filter goes in after the edits exist and covers the five number edits; the two lists and
  // the check box keep their usual keys.
  for (QLineEdit* e : {increment_, start_, stop_, rotation_, reflections_}) e->installEventFilter(this);
}

// A nonzero page step changes the edit's number and returns true, so the line edit doesn't also
// handle the event. Other events go on to the base class. Reflections are a count and use a
// whole-number format, while the angles get one decimal and a degree sign (\xB0 in Latin-1). The
// limits of 1e30 either way leave the range practically open.
bool SprayRaysDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit) {
    const int step = PageStep(event);
    if (step != 0) {
      SpinEditValue(edit, float(step), edit == reflections_ ? "%0.0f" : "%0.1f\xB0", -1e30f, 1e30f);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

SprayRaySettings SprayRaysDialog::Values() const {
  SprayRaySettings v = values_;
  v.increment = ReadControlNumber(increment_);
  v.startAngle = ReadControlNumber(start_);
  v.stopAngle = ReadControlNumber(stop_);
  v.rotation = ReadControlNumber(rotation_);
  // The number is tested and limited before the cast, because converting a float that doesn't fit
  // an int32_t is undefined. So 2.7 gives 2, 5e9 gives 1000000, and a value that isn't finite
  // gives 0.
  const float reflections = ReadControlNumber(reflections_);
  v.reflections = std::isfinite(reflections) ? int32_t(std::clamp(reflections, -1e6f, 1e6f)) : 0;
  v.frequencyBand = band_->currentIndex();
  v.display = display_->currentIndex();
  v.taggedOnly = tagged_->isChecked() ? kSprayTaggedOnly : 0;
  return v;
}

// --- Costs.

CostsDialog::CostsDialog(const CostSettings& values, const std::string& currency,
                         std::function<std::string(int)> scheduleName, std::function<int(int)> chooseSchedule,
                         QWidget* parent)
    : QDialog(parent), values_(values), name_(std::move(scheduleName)) {
  setObjectName("DlgCosts");
  QFormLayout* form = FormWithButtons(this, "ORIELUX: Cost Settings");
  help_.Attach(findChild<QDialogButtonBox*>(), kHelpTopic);
  const QString cur = QString::fromLatin1(currency.c_str());
  const char* fuels[5] = {"Fuel Oil", "Kerosene", "Natural Gas", "LP Gas", "Coal"};
  // The unit each price multiplies in the resource results: litres of oil
  // and kerosene, watt-hours of gas (the appliances' use in W), kg of coal.
  const char* units[7] = {" per lt):", " per lt):", " per Wh):", " per Wh):", " per kg):", " per kWh):", " per kWh):"};
  // The names, units and shown values share one index order with prices_ and with the pointer
  // table in Values(). A change to one order must be made in all of them, or a price would land in
  // another field.
  const char* names[7] = {"EditFuelOil", "EditKerosene", "EditNaturalGas", "EditLPGas",
                          "EditCoal",    "EditBaseCost", "EditBuyBack"};
  const float shown[7] = {values.fuelOil, values.kerosene, values.naturalGas, values.lpGas,
                          values.coal,    values.baseRate, values.buyBack};
  for (int i = 0; i < 7; ++i) {
    prices_[i] = NamedEdit(this, names[i]);
    SetControlNumberText(prices_[i], "%0.4f", shown[i]);
    // The text is read back from the edit after formatting, so Values() compares like with like.
    shownText_[i] = prices_[i]->text();
    const QString name = i < 5 ? QString::fromLatin1(fuels[i]) : (i == 5 ? "Base Cost" : "Buy Back");
    // The unit text closes the bracket opened here: with a currency of "$" the first label reads
    // "Fuel Oil ($ per lt):".
    const QString label = name + " (" + cur + QString::fromLatin1(units[i]);
    auto* l = new QLabel(label, this);
    // Adding 4 skips the "Edit" prefix, so EditFuelOil gives LabelFuelOil.
    l->setObjectName(QString("Label") + QString::fromLatin1(names[i] + 4));
    form->addRow(l, prices_[i]);
  }
  baseName_ = new QLabel(this);
  baseName_->setObjectName("LabelBaseSchedule");
  buyBackName_ = new QLabel(this);
  buyBackName_->setObjectName("LabelBuyBackSchedule");
  // Reads the schedules from values_ each time, so one call after a change brings both labels up
  // to date. Without a name function the labels are empty. The string returned by name_ lives
  // until the end of the full expression, long enough for fromLatin1 to copy it.
  auto show = [this] {
    baseName_->setText(QString::fromLatin1(name_ ? name_(values_.baseSchedule).c_str() : ""));
    buyBackName_->setText(QString::fromLatin1(name_ ? name_(values_.buyBackSchedule).c_str() : ""));
  };
  for (bool base : {true, false}) {
    auto* b = new QPushButton("...", this);
    b->setObjectName(base ? "ButtonBaseSchedule" : "ButtonBuyBackSchedule");
    b->setToolTip(base ? "Utility cost schedule" : "Utility buy-back schedule");
    // The flag base is captured by value, so each button keeps its own schedule. The lambda show
    // is copied too, since the local one is gone once the constructor returns.
    connect(b, &QPushButton::clicked, this, [this, base, chooseSchedule, show] {
      if (!chooseSchedule) return;
      // The reference points into values_, so the choice is kept there at once and is what
      // BaseSchedule() or BuyBackSchedule() then returns.
      int& schedule = base ? values_.baseSchedule : values_.buyBackSchedule;
      schedule = chooseSchedule(schedule);
      show();
    });
    form->addRow(base ? baseName_ : buyBackName_, b);
  }
  show();
}

CostSettings CostsDialog::Values() const {
  CostSettings v = values_;
  float* out[7] = {&v.fuelOil, &v.kerosene, &v.naturalGas, &v.lpGas, &v.coal, &v.baseRate, &v.buyBack};
  // A price left as shown keeps all its digits, not the four shown.
  for (int i = 0; i < 7; ++i)
    if (prices_[i]->text() != shownText_[i]) *out[i] = ReadControlNumber(prices_[i]);
  return v;
}
