/*
 * Shows the snap grid length and snap angle as editable boxes and hands accepted values to the
 * host, which keeps the real settings. Typing and most spin steps take one path: the box's text is
 * read, made valid, passed to the host's setter and written back, so box and setting agree. Short
 * grid steps bypass the text and set the host directly. Host callbacks may be unset and are tested
 * before each call. ShowSnaps has to be called to fill the boxes, which start with fixed text.
 */
#include "app/window/snap_bar.h"
#include "common/angles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cfloat>
#include <cmath>
#include <utility>

#include "app/snap_spin.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/spin_box.h"

namespace olx::app {

namespace {


}  // namespace

float SnapGridFromBox(const LengthUnits& units, float millimetres) {
  if (std::isfinite(millimetres) && millimetres > 0.0f && IsUsableLength(millimetres)) return millimetres;
  return 0.1f * GetFineLengthStep(units, 100.0f);
}

float SnapAngleFromBox(float degrees) {
  // The box holds degrees but the host keeps radians: 45 becomes 45 / 57.2958 = 0.785. Infinity
  // would pass the test for above zero, so finiteness is checked as well.
  const double radians = double(degrees) / kDegreesPerRadian;
  if (std::isfinite(radians) && radians > 0.0 && radians < double(FLT_MAX)) return float(radians);
  return kRadiansPerDegreeF;
}

SnapBar::SnapBar(SnapBarHost host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
  setObjectName("PanelSnapBoxes");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(2);
  grid = new QLineEdit("100.0");
  grid->setObjectName("EditSnapGrid");
  grid->setMaximumWidth(64);
  grid->setToolTip("Snap grid spacing");
  gridSpin = MakeStepSpinBox("SpinBoxSnap", this, [this](int d) { StepGrid(d); });
  angle = new QLineEdit(QString::fromLatin1("1.0\xB0"));
  // The degree sign is a single Latin-1 byte, which is not valid UTF-8, so the text needs
  // fromLatin1.
  angle->setObjectName("EditSnapAngle");
  angle->setMaximumWidth(52);
  angle->setToolTip("Snap angle");
  angleSpin = MakeStepSpinBox("SpinBoxAngle", this, [this](int d) { StepAngle(d); });
  // The zone's name is an item of the tool bar of its own, after the boxes,
  // so that a narrow window folds it away before them.
  currentZone = new QLabel("Outside", this);
  // Parented to this widget but left out of its layout, and hidden until the tool bar places it.
  currentZone->setObjectName("LabelCurrentZone");
  currentZone->setToolTip("Current zone");
  currentZone->setContentsMargins(6, 0, 6, 0);
  currentZone->hide();
  layout->addWidget(new QLabel("Grid:"));
  layout->addWidget(grid);
  layout->addWidget(gridSpin);
  layout->addWidget(new QLabel("Angle:"));
  layout->addWidget(angle);
  layout->addWidget(angleSpin);
  connect(grid, &QLineEdit::editingFinished, this, [this] { GridBoxLeft(); });
  connect(angle, &QLineEdit::editingFinished, this, [this] { AngleBoxLeft(); });
  for (QLineEdit* box : {grid, angle})
    connect(box, &QLineEdit::returnPressed, this, [this] {
      // Qt also emits editingFinished on Enter, so the value is taken there and this only passes
      // the keyboard on.
      if (host_.entered) host_.entered();
    });
}

SpinKeys SnapBar::Keys() const { return host_.keys ? host_.keys() : CurrentSpinKeys(); }

void SnapBar::ShowSnaps() {
  if (host_.units && host_.gridSnap) SetControlLength(host_.units(), grid, host_.gridSnap());
  if (host_.angleSnap) SetControlNumber(angle, "%0.1f\xB0", float(host_.angleSnap() * kDegreesPerRadian));
}

void SnapBar::ShowCurrentZone(const QString& name) {
  currentZone->setText(name);
}

void SnapBar::GridBoxLeft() {
  if (!host_.units) return;
  const LengthUnits units = host_.units();
  const float snap = SnapGridFromBox(units, ReadControlLength(units, grid));
  if (host_.setGridSnap) host_.setGridSnap(snap);
  SetControlLength(units, grid, snap);
}

void SnapBar::AngleBoxLeft() {
  const float snap = SnapAngleFromBox(ReadControlNumber(angle));
  if (host_.setAngleSnap) host_.setAngleSnap(snap);
  SetControlNumber(angle, "%0.1f\xB0", float(snap * kDegreesPerRadian));
}

void SnapBar::StepGrid(int direction) {
  if (direction == 0 || !host_.units || !host_.gridSnap) return;
  const LengthUnits units = host_.units();
  const SpinKeys keys = Keys();
  const GridSnapStep step = SpinGridSnap(units, host_.gridSnap(), direction, keys);
  if (step.ladder) {
    // Set directly; the box only shows it.
    if (host_.setGridSnap) host_.setGridSnap(step.snap);
    SetControlLength(units, grid, step.snap);
    return;
  }
  // There is no lower limit here: a step to zero or below is caught by GridBoxLeft, which must be
  // called because changing the text from code does not emit editingFinished.
  SpinLengthEdit(units, grid, float(direction), -FLT_MAX, keys);
  GridBoxLeft();
}

void SnapBar::StepAngle(int direction) {
  if (direction == 0) return;
  SpinEditValue(angle, float(direction), "%0.1f\xB0", -FLT_MAX, FLT_MAX, Keys());
  AngleBoxLeft();
}

}  // namespace olx::app
