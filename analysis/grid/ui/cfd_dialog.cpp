/*
 * Shows the CFD cell grid settings in a dialog and writes them back on OK. The constructor builds
 * the widgets and gives them object names, by which Fill, Edit and Box find them again;
 * LoadControls then fills them from settings_, and StoreControls copies them back before the
 * dialog is accepted, while Cancel leaves settings_ alone. The compass keeps no angle of its own:
 * its callbacks read and write the wind direction edit, and a change of that text repaints it.
 * Without `full` the number panel is hidden and StoreControls touches only the option bits for the
 * fill.
 */
#include "analysis/grid/ui/cfd_dialog.h"
#include "common/angles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "analysis/grid/ui/edit_key_steps.h"
#include "common/numeric_edit.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {


struct FillSpec {
  const char* name;
  const char* text;
  const char* hint;
};
// The index here is the fill number that LoadControls and StoreControls work with, so the order
// must stay: 0 boundaries, 1 inside, 2 outside, 3 covered.
const FillSpec kFills[4] = {
    {"ToolButtonNone", "Boundaries", "Block only cells with objects inside."},
    {"ToolButtonInside", "Inside", "Block all cells inside objects."},
    {"ToolButtonOutside", "Outside", "Block all cells outside obects."},
    {"ToolButtonCovered", "Covered in Z", "Block all cells beneath objects."},
};

// The edit starts without a parent; the layout it is added to hands it to the widget that owns the
// layout. The name must match the one later passed to Edit.
QLineEdit* Named(const char* name) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  return e;
}

QCheckBox* NamedBox(const char* name, const char* text, const char* hint) {
  auto* b = new QCheckBox(text);
  b->setObjectName(name);
  b->setToolTip(hint);
  return b;
}

}  // namespace

CfdCompass::CfdCompass(QWidget* parent) : QWidget(parent) {
  setObjectName("PaintBoxWind");
  setMinimumSize(90, 90);
  // Qt does not clear the background for this widget, so paintEvent has to fill the whole
  // rectangle first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Degrees run clockwise from straight up. Screen y grows downwards, so atan2 already turns
// clockwise, but from the right; adding 90 moves zero to the top. In a 90 x 90 widget the centre
// is 45, 45: a point at 90, 45 gives 0 + 90 = 90, and one at 45, 0 gives -90 + 90 = 0. The centre
// itself gives 90. `step` must not be zero.
float CfdCompass::DirectionAt(int x, int y, int width, int height, float step) {
  const int cx = width / 2, cy = height / 2;
  double d = std::atan2(double(y - cy), double(x - cx)) * 180.0 / kPi + 90.0;
  if (d < 0) d += 360.0;
  // Rounding follows the wrap, so 359.7 at step 1 comes out as 360, not 0. At step 5, 22.5 is 4.5
  // steps and becomes 25.
  d = std::round(d / step) * step;  // halves away from zero
  return float(d);
}

void CfdCompass::Set(QMouseEvent* e) {
  // Without a setDirection callback the mouse has no effect; without a step callback the direction
  // moves in whole degrees.
  if (!setDirection) return;
  const float s = step ? step() : 1.0f;
  setDirection(DirectionAt(int(e->position().x()), int(e->position().y()), width(), height(), s));
  update();
}

void CfdCompass::mousePressEvent(QMouseEvent* e) {
  // The press sets the direction itself, so a click works without a drag.
  dragging_ = true;
  Set(e);
}

void CfdCompass::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) Set(e);
}

void CfdCompass::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const double d = direction ? direction() : 0.0;
  // Turns the compass bearing into an angle anticlockwise from the right, as cos and sin take it:
  // bearing 0 becomes 90 degrees, bearing 90 becomes 0. The sines below are subtracted from cy
  // because screen y grows downwards.
  const double theta = (90.0 - d) * kPi / 180.0;
  const int cx = width() / 2, cy = height() / 2;
  const double r = 0.9 * std::min(cx, cy);
  p.setPen(QPen(palette().windowText().color(), 2));
  p.setBrush(palette().base());
  p.drawEllipse(QPointF(cx, cy), r, r);
  p.setPen(QPen(palette().mid().color(), 1));
  p.setBrush(Qt::NoBrush);
  // A fixed pointer towards the top; the first point is repeated to close the outline, as
  // drawPolyline does not.
  const QPointF arrow[5] = {{double(cx), cy - r}, {cx - 0.2 * r, cy + 0.95 * r}, {double(cx), cy + 0.6 * r},
                            {cx + 0.2 * r, cy + 0.95 * r}, {double(cx), cy - r}};
  p.drawPolyline(arrow, 5);
  const double rr = 0.92 * r;
  p.setPen(QPen(palette().windowText().color(), 2));
  // The needle runs through the centre to the tip at the bearing. Its two barbs start at 0.6 of
  // its length, 0.12 radians (about 7 degrees) to either side.
  const QPointF tip(cx + rr * std::cos(theta), cy - rr * std::sin(theta));
  p.drawLine(QPointF(cx - rr * std::cos(theta), cy + rr * std::sin(theta)), tip);
  p.drawLine(QPointF(cx + 0.6 * rr * std::cos(theta + 0.12), cy - 0.6 * rr * std::sin(theta + 0.12)), tip);
  p.drawLine(tip, QPointF(cx + 0.6 * rr * std::cos(theta - 0.12), cy - 0.6 * rr * std::sin(theta - 0.12)));
  p.setPen(QPen(palette().windowText().color(), 1));
  p.drawEllipse(QPointF(cx, cy), 3, 3);
}

CfdDialog::CfdDialog(CFDSettings& settings, bool full, QWidget* parent)
    : QDialog(parent), settings_(settings), full_(full) {
  setObjectName("DlgCFDBlockage");
  setWindowTitle("ORIELUX: CFD Grid Analysis");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Computational Fluid Dynamics - Cell Grid"));
  auto* bar = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  // One button at most is down, so StoreControls can test them in turn and take none of 1 to 3 as
  // fill 0.
  group->setExclusive(true);
  for (const FillSpec& f : kFills) {
    auto* b = new QToolButton;
    b->setObjectName(f.name);
    b->setText(f.text);
    b->setToolTip(f.hint);
    b->setCheckable(true);
    group->addButton(b);
    bar->addWidget(b);
  }
  layout->addLayout(bar);
  auto* panel = new QWidget;
  panel->setObjectName("PanelCFD");
  auto* form = new QVBoxLayout(panel);
  auto* monitor = new QGroupBox(" Monitoring Cell ");
  auto* mrow = new QHBoxLayout(monitor);
  for (const char* n : {"EditMonitorX", "EditMonitorY", "EditMonitorZ"}) mrow->addWidget(Named(n));
  mrow->addWidget(new QLabel("Leave as zero for grid centre point."));
  form->addWidget(monitor);
  auto* calc = new QGroupBox(" Calculation Settings ");
  auto* cform = new QFormLayout(calc);
  cform->addRow("&Ext Temperature:", Named("EditExtTemp"));
  cform->addRow("&Int Temperature.:", Named("EditIntTemp"));
  cform->addRow("Air &Viscosity:", Named("EditAirViscosity"));
  cform->addRow("Air &Density:", Named("EditAirDensity"));
  cform->addRow("Ext Co&ntaminant:", Named("EditExtCont"));
  form->addWidget(calc);
  auto* wind = new QGroupBox(" Wind Data ");
  auto* wrow = new QHBoxLayout(wind);
  auto* wform = new QFormLayout;
  wform->addRow("Speed (m/s):", Named("EditWindSpeed"));
  QLineEdit* windDir = Named("EditWindDir");
  wform->addRow(QString::fromUtf8("Direction (\u00B0):"), windDir);
  wrow->addLayout(wform);
  compass_ = new CfdCompass;
  // Edit is looked up at each call, not here: the wind edit is not yet in the dialog's widget
  // tree, so findChild would return null now.
  compass_->direction = [this] { return ReadControlNumber(Edit("EditWindDir")); };
  compass_->setDirection = [this](float d) { SetControlNumber(Edit("EditWindDir"), "%0.1f", d); };
  // Ctrl wins when Shift is held as well. The keys are queried at the moment of the call, so
  // pressing one during a drag changes the step.
  compass_->step = [] {
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return (m & Qt::ControlModifier) ? 0.1f : (m & Qt::ShiftModifier) ? 5.0f : 1.0f;
  };
  wrow->addWidget(compass_);
  // Typed, loaded and key-stepped directions all change the text, so each turns the needle too.
  connect(windDir, &QLineEdit::textChanged, compass_, [this] { compass_->update(); });
  form->addWidget(wind);
  auto* options = new QGroupBox(" Options ");
  auto* orow = new QVBoxLayout(options);
  orow->addWidget(NamedBox("CheckBoxHorizontal", "&Horizontal Air Flow", "Make all vectors horizontal."));
  orow->addWidget(NamedBox("CheckBoxOffsetGains", "O&ffset Heat Gains", "Places heatgains in cell adjacent to surface."));
  orow->addWidget(NamedBox("CheckBoxEqualise", "&Equalise Air Flows", "Automatically match inflow and outflow."));
  form->addWidget(options);
  auto* solver = new QGroupBox(" Ventara Control File ");
  auto* sform = new QFormLayout(solver);
  sform->addRow("No. Iterations:", Named("EditIterations"));
  sform->addRow("Save Interval:", Named("EditSave"));
  sform->addRow(NamedBox("CheckBoxStart", "AutoStart Calculation", ""));
  sform->addRow(NamedBox("CheckBoxRun", "&Run Ventara Applcation...", "Invoke Ventara CFD engine."));
  form->addWidget(solver);
  layout->addWidget(panel);
  // The panel is hidden, not left out, so LoadControls still finds its edits and boxes by name.
  panel->setVisible(full);
  auto* buttons = new QHBoxLayout;
  auto* help = new QPushButton("&Help...");
  auto* cancel = new QPushButton("&Cancel");
  auto* ok = new QPushButton("&OK");
  ok->setObjectName("ButtonOK");
  ok->setDefault(true);
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The controls are stored before accept, so settings_ is up to date when the dialog reports its
  // result. Ctrl held at that moment sets the fill toggle bit.
  connect(ok, &QPushButton::clicked, this, [this] {
    StoreControls((QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0);
    accept();
  });
  // Page Up/Down step the edits as the main window's number edits do: the
  // cells and solver counts as counts, the wind direction as an angle, the
  // rest as values (written as the form shows them, so a small viscosity
  // keeps its digits).
  for (const char* n : {"EditMonitorX", "EditMonitorY", "EditMonitorZ", "EditIterations", "EditSave"})
    InstallEditKeySteps(Edit(n), CountEditRule());
  EditStepRule value = ValueEditRule();
  value.format = "%g";
  for (const char* n : {"EditExtTemp", "EditIntTemp", "EditAirViscosity", "EditAirDensity", "EditExtCont",
                        "EditWindSpeed"})
    InstallEditKeySteps(Edit(n), value);
  EditStepRule angle = AngleEditRule();
  angle.format = "%0.1f";  // the compass writes the direction without the sign
  InstallEditKeySteps(windDir, angle);
  // Must come after the panel and the button bar have joined the dialog's layout: the lookups by
  // name return null before that.
  LoadControls();
}

QToolButton* CfdDialog::Fill(int index) const { return findChild<QToolButton*>(kFills[index].name); }
// Searches nested widgets as well and returns null for an unknown name; the callers use the result
// unchecked, so a renamed edit must be renamed in each list of names.
QLineEdit* CfdDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }
QCheckBox* CfdDialog::Box(const char* name) const { return findChild<QCheckBox*>(name); }

void CfdDialog::LoadControls() {
  const CFDSettings& s = settings_;
  const std::pair<const char*, float> values[] = {
      {"EditExtCont", s.extContaminant}, {"EditExtTemp", s.extTemp},   {"EditAirDensity", s.airDensity},
      {"EditAirViscosity", s.airViscosity}, {"EditIntTemp", s.intTemp}, {"EditWindSpeed", s.windSpeed},
      {"EditWindDir", s.windDir}};
  // %g keeps six significant digits whatever the size: 0.0000181 shows as 1.81e-05, where two
  // fixed decimals would show 0.00. OK reads this text back, so a longer value is stored as
  // rounded here.
  for (const auto& [name, v] : values) Edit(name)->setText(QString::fromStdString(FormatInCLocale("%g", double(v))));
  const std::pair<const char*, int> counts[] = {{"EditMonitorX", s.monitorX}, {"EditMonitorY", s.monitorY},
                                                {"EditMonitorZ", s.monitorZ}, {"EditIterations", s.iterations},
                                                {"EditSave", s.saveInterval}};
  for (const auto& [name, v] : counts) SetControlNumber(Edit(name), "%0.0f", float(v));
  Box("CheckBoxHorizontal")->setChecked(s.options & kCfdHorizontal);
  Box("CheckBoxOffsetGains")->setChecked(s.options & kCfdOffsetGains);
  Box("CheckBoxEqualise")->setChecked(s.options & kCfdEqualise);
  Box("CheckBoxRun")->setChecked(s.options & kCfdRunSolver);
  Box("CheckBoxStart")->setChecked(s.options & kCfdAutoStart);
  // Decodes the fill bits in the reverse of StoreControls. Covered is tested first and wins over
  // the others; the in/out bit alone means inside, together with the outside bit it means outside.
  // The outside bit alone falls through to 0.
  int fill = 0;
  if (s.options & kCfdFillCovered) fill = 3;
  else if ((s.options & kCfdFillInOut) && (s.options & kCfdFillOutside)) fill = 2;
  else if (s.options & kCfdFillInOut) fill = 1;
  Fill(fill)->setChecked(true);
}

void CfdDialog::StoreControls(bool ctrl) {
  CFDSettings& s = settings_;
  // In the short form the hidden edits are not read, so the numbers in settings_ keep their exact
  // values.
  if (full_) {
    auto number = [&](const char* name, float& field) {
      field = ReadControlNumber(Edit(name));
    };
    auto count = [&](const char* name, int32_t& field) {
      // The fraction is dropped and a negative count becomes 0: 7.9 is stored as 7, -3 as 0.
      field = std::max(0, int32_t(ReadControlNumber(Edit(name))));
    };
    number("EditExtCont", s.extContaminant);
    number("EditExtTemp", s.extTemp);
    number("EditAirDensity", s.airDensity);
    number("EditAirViscosity", s.airViscosity);
    number("EditIntTemp", s.intTemp);
    number("EditWindSpeed", s.windSpeed);
    number("EditWindDir", s.windDir);
    count("EditMonitorX", s.monitorX);
    count("EditMonitorY", s.monitorY);
    count("EditMonitorZ", s.monitorZ);
    count("EditIterations", s.iterations);
    count("EditSave", s.saveInterval);
  }
  // Cells already out of date (the grid was fitted since they were found)
  // stay so: only the calculation itself clears the mark.
  const bool stale = (s.options & kCfdFillChanged) != 0;
  s.options &= ~kCfdFillChanged;
  // Between this copy and the comparison only the three fill bits are rebuilt, so a difference
  // means another fill. Going from inside to outside adds the outside bit and marks the cells as
  // changed; choosing inside again leaves the options equal and adds no mark.
  const int32_t before = s.options;
  s.options &= ~(kCfdFillInOut | kCfdFillCovered | kCfdFillOutside);
  if (Fill(3)->isChecked()) s.options |= kCfdFillCovered;
  else if (Fill(2)->isChecked()) s.options |= kCfdFillInOut | kCfdFillOutside;
  else if (Fill(1)->isChecked()) s.options |= kCfdFillInOut;
  if (stale || s.options != before) s.options |= kCfdFillChanged;
  auto bit = [&](const char* name, int32_t b) {
    if (Box(name)->isChecked()) s.options |= b;
    else s.options &= ~b;
  };
  // These bits are set after the comparison, so ticking an option does not mark the cells as
  // changed.
  if (full_) {
    bit("CheckBoxHorizontal", kCfdHorizontal);
    bit("CheckBoxOffsetGains", kCfdOffsetGains);
    bit("CheckBoxEqualise", kCfdEqualise);
    bit("CheckBoxRun", kCfdRunSolver);
    bit("CheckBoxStart", kCfdAutoStart);
  }
  // Written either way, so a Ctrl held at an earlier OK does not linger in the options.
  if (ctrl) s.options |= kCfdFillToggle;
  else s.options &= ~kCfdFillToggle;
}
