/*
 * Builds two dialogs that set the dates and times for shading work. The shading device dialog
 * keeps its two date sliders mirrored, lets one edit serve as an angle or a length depending on
 * the kind, and turns its input into a design request in accept(). Its outcome is filled just
 * before it closes with OK, so the result is meaningful after acceptance. The profile dialog has
 * four independent sliders, with labels that follow them, and its Result() reads the sliders
 * directly.
 */
#include "analysis/solar/ui/shading_design_dialogs.h"
#include "common/angles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "analysis/solar/ui/dialog_parts.h"
#include "common/calendar.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {

using namespace solar_dialogs;

// \xB0 is the degree sign as a single Latin-1 byte.
constexpr const char* kDegreeFormat = "%0.1f\xB0";

// Takes a day number that starts at 1, so callers add 1 to a slider position that starts at 0. The
// text is copied into a QString before the local buffer goes.
QString DateText(int day) {
  char buffer[64];
  return QString::fromLatin1(FormatDateText(buffer, sizeof buffer, day, 0, 0, 0));
}

QString TimeText(double hour) {
  char buffer[32];
  return QString::fromLatin1(FormatTimeText(buffer, sizeof buffer, hour, 0));
}

// A page step of 7 moves a date slider by a week. The hour sliders made with this helper set their
// own page step afterwards.
QSlider* DaySlider(QWidget* parent, const char* name, int maximum, int tick) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(0, maximum);
  s->setPageStep(7);
  s->setTickInterval(tick);
  s->setTickPosition(QSlider::TicksBelow);
  return s;
}

QLabel* Label(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

// A stepped time of day wraps as a clock does: 23:45 a quarter on is 00:00.
double WrapSteppedHour(double h) {
  // One day is added or taken off at most, which is enough for hours from -24 up to, but not
  // including, 48. For example -0.25 becomes 23.75 and 24.0 becomes 0.0.
  if (h < 0.0) h += 24.0;
  if (h >= 24.0) h -= 24.0;
  return h;
}

// A parse result that isn't finite counts as 0, so stepping such a text starts from midnight.
float ReadTime(const QLineEdit* edit) {
  const double h = ParseTimeText(edit->text().toLatin1().constData());
  return std::isfinite(h) ? float(h) : 0.0f;
}

}  // namespace

// --- Shading device design.

ShadingDeviceDialog::ShadingDeviceDialog(const ShadeDialogData& stored, const AnalysisSettings& period,
                                         const SunPositionClass& site, const LengthUnits& units, QWidget* parent)
    : QDialog(parent), units_(units), site_(site) {
  // units_ is a reference, so the caller's units must outlive the dialog; site_ is the dialog's
  // own copy.
  setObjectName("DlgOptimisedShade");
  setWindowTitle("ORIELUX: Design Shading Device");
  // The default question is a modal message box, and just its OK button means continue.
  // SetQuestion can put another callable in its place.
  ask_ = [this](const std::string& text) {
    return QMessageBox::warning(this, windowTitle(), QString::fromLatin1(text.c_str()),
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel("Automatically generate optimum shading.", this));
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  kind_ = new QComboBox(this);
  kind_->setObjectName("ComboBoxShadeType");
  for (const char* name : kShadingDeviceKindNames) kind_->addItem(QString::fromLatin1(name));
  grid->addWidget(new QLabel("Type of Shading Device:", this), 0, 0);
  grid->addWidget(kind_, 0, 1);
  top_ = NamedEdit(this, "EditTopOffset");
  side_ = NamedEdit(this, "EditSideOffset");
  angle_ = NamedEdit(this, "EditAngle");
  angleLabel_ = Label(this, "LabelAngle");
  angleLabel_->setText("Shade Angle:");
  grid->addWidget(new QLabel("Top Offset:", this), 1, 0);
  grid->addWidget(top_, 1, 1);
  grid->addWidget(new QLabel("Side Offset:", this), 2, 0);
  grid->addWidget(side_, 2, 1);
  grid->addWidget(angleLabel_, 3, 0);
  grid->addWidget(angle_, 3, 1);

  auto* range = new QGroupBox(" Date/Time Range ", this);
  auto* rangeGrid = new QGridLayout(range);
  start_ = DaySlider(range, "TrackBarStart", 364, 26);
  stop_ = DaySlider(range, "TrackBarStop", 364, 26);
  startLabel_ = Label(range, "LabelStart");
  stopLabel_ = Label(range, "LabelStop");
  // These date texts and the times below stand in while the widgets are built. The calculation
  // period replaces them at the end of the constructor.
  startLabel_->setText("1st January");
  stopLabel_->setText("31st December");
  from_ = NamedEdit(range, "EditTimeFrom");
  to_ = NamedEdit(range, "EditTimeTo");
  for (QLineEdit* e : {from_, to_}) e->setToolTip("Time of day (24 hr clock)");
  from_->setText("9:00");
  to_->setText("16:30");
  int row = 0;
  // Each tuple describes one row of the range group, so the start and end rows share the same
  // layout and button wiring.
  for (auto [text, slider, label, edit, spinName] :
       {std::tuple{"From:", start_, startLabel_, from_, "FromSpinButton"},
        std::tuple{"To:", stop_, stopLabel_, to_, "ToSpinButton"}}) {
    rangeGrid->addWidget(new QLabel(text, range), row, 0);
    rangeGrid->addWidget(slider, row, 1);
    rangeGrid->addWidget(label, row, 2);
    rangeGrid->addWidget(edit, row, 3);
    auto* spin = new QWidget(range);
    spin->setObjectName(spinName);
    spin->setToolTip("Use Shift and Control keys to modify increment");
    auto* spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    // Up is added first so that it sits above Down in the vertical layout.
    for (int direction : {1, -1}) {
      auto* b = new QToolButton(spin);
      b->setObjectName(direction > 0 ? "Up" : "Down");
      b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
      b->setFixedSize(16, 10);
      // The capture edit = edit makes an ordinary copy of the pointer, because in C++17 a lambda
      // can't capture a structured binding directly.
      connect(b, &QToolButton::clicked, this, [this, edit = edit, direction] { StepTime(edit, direction); });
      spinLayout->addWidget(b);
    }
    rangeGrid->addWidget(spin, row, 4);
    ++row;
  }
  outer->addWidget(range);
  updateSun_ = new QCheckBox("&Update main date/time.", this);
  updateSun_->setObjectName("CheckBoxUpdateSun");
  updateSun_->setToolTip("Set current date/time to shading start.");
  outer->addWidget(updateSun_);
  QDialogButtonBox* buttons = OkCancelButtons(this);
  AddHelpButton(buttons, [this] {
    if (help_) help_(kHelpTopic);
  });
  outer->addWidget(buttons);

  for (QLineEdit* e : {top_, side_, angle_, from_, to_}) e->installEventFilter(this);
  // The signals are connected before the values go in, so setting a slider below already runs its
  // handler. The kind list needs a signal block for the same reason.
  connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, &ShadingDeviceDialog::KindChanged);
  connect(start_, &QSlider::valueChanged, this, &ShadingDeviceDialog::StartMoved);
  connect(stop_, &QSlider::valueChanged, this, &ShadingDeviceDialog::StopMoved);

  // The stored values, then the shared calculation period.
  SetControlLength(units_, top_, stored.topOffset);
  SetControlLength(units_, side_, stored.sideOffset);
  // The edit starts with the stored value in its meaning; the other meaning
  // starts from its default (a fin depth of 100, an angle of 0).
  if (stored.kind == kSolarPergola) {
    // The edit is used for a moment to format the angle text for the other meaning. That text is
    // saved, and then the stored fin depth takes its place.
    SetControlNumberText(angle_, kDegreeFormat, 0.0f);
    otherAngleText_ = angle_->text();
    SetControlLength(units_, angle_, stored.angle);
  } else {
    // The same in reverse: the default fin depth is formatted in the user's units and saved before
    // the angle is shown.
    SetControlLength(units_, angle_, 100.0f);
    otherAngleText_ = angle_->text();
    // Outside the pergola the stored angle is in radians and is shown in degrees, so 0.7854 reads
    // as 45.0. accept() converts it back.
    SetControlNumberText(angle_, kDegreeFormat, stored.angle * kDegreesPerRadianF);
  }
  {
    // Without the block, selecting the pergola would run KindChanged while the label still reads
    // "Shade Angle:". That would swap the stored fin depth out of the edit and show the saved
    // angle instead.
    const QSignalBlocker block(kind_);
    kind_->setCurrentIndex(std::clamp(stored.kind, 0, kShadingDeviceKinds - 1));
  }
  updateSun_->setChecked(stored.updateSun != 0);
  angleLabel_->setText(kind_->currentIndex() == kSolarPergola ? "Fin Depth:" : "Shade Angle:");
  // Each handler is also called directly, because a slider set to the value it already has sends
  // no signal. The stop day goes in last and moves the start slider to its mirror position, so it
  // decides the pair when the two stored days aren't mirrored.
  start_->setValue(std::clamp(period.startDay, 0, 364));
  StartMoved(start_->value());
  stop_->setValue(std::clamp(period.stopDay, 0, 364));
  StopMoved(stop_->value());
  from_->setText(TimeText(period.startHour));
  to_->setText(TimeText(period.stopHour));
}

void ShadingDeviceDialog::KindChanged(int kind) {
  const bool pergola = kind == kSolarPergola;
  // The label text is the record of the edit's present meaning, since the list has already changed
  // by now. The string must stay the same as the one set here and in the constructor. Switching
  // between two kinds that both use an angle leaves the edit alone.
  const bool wasPergola = angleLabel_->text() == "Fin Depth:";
  angleLabel_->setText(pergola ? "Fin Depth:" : "Shade Angle:");
  if (pergola != wasPergola) {
    // The edit changes meaning (a length for the pergola, degrees
    // otherwise): it shows what was last there in the new meaning and keeps
    // what was typed for the old one.
    const QString typed = angle_->text();
    angle_->setText(otherAngleText_);
    otherAngleText_ = typed;
  }
}

// Setting the stop slider runs StopMoved before setValue returns. The coupling_ flag makes that
// nested call refresh the dates and nothing else; without it StopMoved would move the start slider
// again while the user is dragging it.
void ShadingDeviceDialog::StartMoved(int position) {
  if (!coupling_) {
    coupling_ = true;
    stop_->setValue(MirrorSliderPosition(position));
    coupling_ = false;
  }
  ShowDates();
}

// The mirror case of StartMoved, with the same flag guarding the way back.
void ShadingDeviceDialog::StopMoved(int position) {
  if (!coupling_) {
    coupling_ = true;
    start_->setValue(MirrorSliderPosition(position));
    coupling_ = false;
  }
  ShowDates();
}

void ShadingDeviceDialog::ShowDates() {
  startLabel_->setText(DateText(start_->value() + 1));
  stopLabel_->setText(DateText(stop_->value() + 1));
  // repaint() draws at once, where setText alone would leave the drawing to the event loop, so the
  // dates keep up with a dragged slider.
  startLabel_->repaint();
  stopLabel_->repaint();
}

// The clicked signal carries no modifier keys, so their present state is fetched here. The filter
// below takes them from its event instead.
void ShadingDeviceDialog::StepTime(QLineEdit* edit, int direction) {
  edit->setText(TimeText(WrapSteppedHour(SpinHourStep(ReadTime(edit), direction, CurrentSpinKeys()))));
}

// Steps an edit according to what it holds now. Times wrap around midnight, and the angle edit
// steps in degrees unless the pergola is selected. The rest, including the angle edit while it
// holds a fin depth, step as lengths in the user's units. A handled step returns true so the edit
// doesn't see the event as well.
bool ShadingDeviceDialog::eventFilter(QObject* watched, QEvent* event) {
  const int step = PageStep(event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (step == 0 || edit == nullptr) return QDialog::eventFilter(watched, event);
  const SpinKeys keys = KeysOf(event);
  if (edit == from_ || edit == to_) {
    edit->setText(TimeText(WrapSteppedHour(SpinHourStep(ReadTime(edit), step, keys))));
  } else if (edit == angle_ && kind_->currentIndex() != kSolarPergola) {
    SpinEditValue(edit, float(step), kDegreeFormat, kNoMinimum, -kNoMinimum, keys);
  } else {
    SpinLengthEdit(units_, edit, float(step), kNoMinimum, keys);
  }
  return true;
}

void ShadingDeviceDialog::accept() {
  const int kind = kind_->currentIndex();
  const float top = ReadControlLength(units_, top_);
  const float side = ReadControlLength(units_, side_);
  // The unit follows the selected kind: a length for the pergola, otherwise degrees turned into
  // radians, so 45 becomes about 0.785.
  const float angle = kind == kSolarPergola ? ReadControlLength(units_, angle_)
                                            : ReadControlNumber(angle_) * float(M_PI / 180.0);
  Outcome o;
  // The start slider alone gives the design its date; the stop position is just recorded in the
  // outcome.
  o.request = PrepareShadingDesign(site_, kind, start_->value(), top, side, angle, ReadTime(from_), ReadTime(to_));
  // The question is put when the request asks for it. Declining closes the dialog as rejected and
  // leaves outcome_ as it was. ask_ is called without a test for empty, so SetQuestion must be
  // given a real callable.
  if (o.request.askLargeShade && !ask_(kLargeShadeQuestion)) {
    reject();
    return;
  }
  o.startPosition = start_->value();
  o.stopPosition = stop_->value();
  o.updateSun = updateSun_->isChecked();
  o.stored.kind = kind;
  o.stored.startPosition = o.startPosition;
  o.stored.topOffset = top;
  o.stored.sideOffset = side;
  o.stored.angle = angle;
  // The hours stored are those of the prepared request, which can differ from the ones typed.
  o.stored.fromHour = o.request.fromHour;
  o.stored.toHour = o.request.toHour;
  o.stored.updateSun = o.updateSun ? 1 : 0;
  // The outcome is in place before QDialog::accept() ends the dialog, so a caller that sees
  // Accepted can read Result() straight away.
  outcome_ = o;
  QDialog::accept();
}

// --- Solar profile.

SolarProfileDialog::SolarProfileDialog(float shadeStart, float shadeStop, const AnalysisSettings& period,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName("DlgProfile");
  setWindowTitle("ORIELUX: Shading Profile");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel("Set cut-off dates and times for shading.", this));
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  start_ = DaySlider(this, "TrackBarStart", 364, 26);
  stop_ = DaySlider(this, "TrackBarStop", 364, 26);
  timeStart_ = DaySlider(this, "TrackBarTimeStart", 23, 1);
  timeStop_ = DaySlider(this, "TrackBarTimeStop", 23, 1);
  // Replaces the helper's step of 7, which would jump seven hours at a time here.
  timeStart_->setPageStep(1);
  timeStop_->setPageStep(1);
  startLabel_ = Label(this, "LabelStart");
  stopLabel_ = Label(this, "LabelStop");
  timeStartLabel_ = Label(this, "LabelTimeStart");
  timeStopLabel_ = Label(this, "LabelTimeStop");
  int row = 0;
  for (auto [text, slider, label] : {std::tuple{"From:", start_, startLabel_}, std::tuple{"To:", stop_, stopLabel_},
                                     std::tuple{"From Hour:", timeStart_, timeStartLabel_},
                                     std::tuple{"To Hour:", timeStop_, timeStopLabel_}}) {
    grid->addWidget(new QLabel(text, this), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(label, row, 2);
    // ShowLabels takes no argument; Qt lets a slot ignore the value that the signal carries.
    connect(slider, &QSlider::valueChanged, this, &SolarProfileDialog::ShowLabels);
    ++row;
  }
  QDialogButtonBox* buttons = OkCancelButtons(this);
  help_.Attach(buttons, kHelpTopic);
  outer->addWidget(buttons);
  // Drops the fraction and limits the result to the slider's range: a stop hour of 16.5 gives 16
  // and 24 gives 23. A value that isn't finite gives 0, and is tested first because it can't be
  // cast to int.
  auto whole = [](float v, int hi) { return std::isfinite(v) ? std::clamp(int(v), 0, hi) : 0; };
  start_->setValue(whole(shadeStart, 364));
  stop_->setValue(whole(shadeStop, 364));
  timeStart_->setValue(whole(period.startHour, 23));
  timeStop_->setValue(whole(period.stopHour, 23));
  // Needed for sliders whose starting value is 0: they are already there, send no signal and would
  // leave their labels empty.
  ShowLabels();
}

// Refreshes the four labels whichever slider moved. The dates add 1 to the position, while the
// hours are used as they are.
void SolarProfileDialog::ShowLabels() {
  startLabel_->setText(DateText(start_->value() + 1));
  stopLabel_->setText(DateText(stop_->value() + 1));
  timeStartLabel_->setText(TimeText(timeStart_->value()));
  timeStopLabel_->setText(TimeText(timeStop_->value()));
}

// The days returned are slider positions counted from 0, one less than the day number used for the
// labels. The hours are cast because braces don't allow an implicit int to float conversion of a
// value that isn't constant.
SolarProfileDialog::Outcome SolarProfileDialog::Result() const {
  return {start_->value(), stop_->value(), float(timeStart_->value()), float(timeStop_->value())};
}
