/*
 * Gathers what a scaling run needs: one hourly data set, an expression for Z, and the days and
 * hours it applies to. The constructor fills the equation box from the stored history, Go puts the
 * current text into that list and accepts, and the destructor writes the list out, so a cancelled
 * dialog writes its list too. Run only reads the controls, which lets a caller fetch the result
 * after the dialog has closed but before it is destroyed.
 */
#include "tools/weather/ui/scale_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "common/calendar.h"
#include "common/time_text.h"

namespace {

// Slider positions count days from 0 and the calendar text from 1, so 0 is formatted as day 1 and
// 364 as day 365.
QString DateLabel(int day) {
  char text[40];
  FormatDateText(text, sizeof text, day + 1, 0, 0, 0);
  return QString::fromLatin1(text);
}

// The label gets its first text directly, because the value is set before the signal is connected.
// The label is also the connection's context object, so the link ends when the label is destroyed.
QSlider* RangeSlider(QWidget* parent, const char* name, int high, int value, QLabel* label, QString (*text)(int)) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(0, high);
  // The date sliders (high 364) page by 7 days, the time sliders (high 23) by one hour.
  s->setPageStep(high > 23 ? 7 : 1);
  s->setValue(value);
  label->setText(text(value));
  QObject::connect(s, &QSlider::valueChanged, label, [label, text](int v) { label->setText(text(v)); });
  return s;
}

}  // namespace

ScaleDialog::ScaleDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FormScale");
  setWindowTitle("Skyvane: Scale Data");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  data_ = new QComboBox(this);
  data_->setObjectName("ComboBoxData");
  for (int i = 0; i < kScaleDataSets; ++i) data_->addItem(QString::fromUtf8(ScaleDataSetName(i)));
  form->addRow("Hourly Data Set to Scale:", data_);
  equation_ = new QComboBox(this);
  equation_->setObjectName("ComboBoxEqn");
  equation_->setEditable(true);
  // Pressing Enter must not add the typed text to the list; only Go does that.
  equation_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& e : ReadEquationHistory()) equation_->addItem(QString::fromStdString(e));
  equation_->setCurrentIndex(0);
  form->addRow("Z = ", equation_);
  layout->addLayout(form);
  auto* legend = new QGroupBox(" Available Variables ", this);
  auto* ll = new QVBoxLayout(legend);
  for (const char* line : {"X = Day of the year (0 - 364)", "Y = Hour of the day (0 -23)", "Z = Current value at date/time.",
                           "R = Random number (0 - 1)"})
    ll->addWidget(new QLabel(line, legend));
  layout->addWidget(legend);

  // The first slider starts at 0 and the second at its top value, so an untouched dialog covers
  // the full range.
  auto range = [&](const char* title, const char* a, const char* la, const char* b, const char* lb, int high,
                   QString (*text)(int), QSlider*& first, QSlider*& second) {
    auto* box = new QGroupBox(title, this);
    auto* f = new QFormLayout(box);
    auto* labelA = new QLabel(box);
    labelA->setObjectName(la);
    auto* labelB = new QLabel(box);
    labelB->setObjectName(lb);
    first = RangeSlider(box, a, high, 0, labelA, text);
    second = RangeSlider(box, b, high, high, labelB, text);
    f->addRow(first, labelA);
    f->addRow(second, labelB);
    layout->addWidget(box);
  };
  range(" Apply to Dates ", "TrackBarStart", "LabelStart", "TrackBarStop", "LabelStop", 364, DateLabel, start_, stop_);
  range(" Apply to Times ", "TrackBarTimeStart", "LabelTimeStart", "TrackBarTimeStop", "LabelTimeStop", 23,
        [](int h) { return QString::asprintf("%02d:00", h); }, startHour_, stopHour_);

  auto* buttons = new QDialogButtonBox(this);
  auto* go = buttons->addButton("&Go", QDialogButtonBox::AcceptRole);
  go->setObjectName("ButtonGo");
  go->setDefault(true);
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("ButtonCancel");
  buttons->addButton("&Help", QDialogButtonBox::HelpRole)->setEnabled(false);
  connect(go, &QPushButton::clicked, this, &ScaleDialog::Go);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The combo box is still alive here: Qt deletes child widgets later, in the base class destructor.
ScaleDialog::~ScaleDialog() {
  std::vector<std::string> history;
  for (int i = 0; i < equation_->count(); ++i) history.push_back(equation_->itemText(i).toStdString());
  WriteEquationHistory(history);
}

ScaleRun ScaleDialog::Run() const {
  ScaleRun run;
  run.dataSet = data_->currentIndex();
  run.startDay = start_->value();
  run.stopDay = stop_->value();
  run.startHour = startHour_->value();
  run.stopHour = stopHour_->value();
  // The cut counts QString characters before the UTF-8 conversion, so the result can exceed 255
  // bytes.
  run.expression = equation_->currentText().left(255).toStdString();
  return run;
}

void ScaleDialog::Go() {
  std::vector<std::string> history;
  for (int i = 0; i < equation_->count(); ++i) history.push_back(equation_->itemText(i).toStdString());
  // Taken before clear(), which empties the edit line along with the list.
  const QString text = equation_->currentText();
  AddToEquationHistory(history, text.toStdString());
  equation_->clear();
  for (const std::string& e : history) equation_->addItem(QString::fromStdString(e));
  equation_->setCurrentText(text);
  accept();
}
