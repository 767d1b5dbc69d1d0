#pragma once
// The snap tool bar's boxes (in PanelSnap), with the name of the current
// zone (LabelCurrentZone, into which new objects go) for the bar to place:
// the snap-grid length
// (EditSnapGrid) and the snap angle (EditSnapAngle), each with a spin box.
// Leaving a box takes its value; a value that is not above zero falls back
// to the smallest step (a tenth of the fine step of 100 mm; one degree).
// The grid spin box climbs the 1-2-5-10-20-25-50-100 mm ladder below
// 100 mm and takes the units' length step elsewhere.
#include <QWidget>

#include <functional>

#include "common/length_units.h"
#include "common/spin_keys.h"

class QLabel;
class QLineEdit;
class SpinBox;

namespace olx::app {

struct SnapBarHost {
  // The display units.
  std::function<LengthUnits()> units;
  // The snap-grid spacing (millimetres) and the angle snap (radians).
  std::function<float()> gridSnap;
  std::function<void(float)> setGridSnap;
  std::function<float()> angleSnap;
  std::function<void(float)> setAngleSnap;
  // The modifier keys held at a step; the keyboard's when unset.
  std::function<SpinKeys()> keys;
  // Enter in a box: the keyboard goes back to the command entry box.
  std::function<void()> entered;
};

class SnapBar : public QWidget {
 public:
  explicit SnapBar(SnapBarHost host, QWidget* parent = nullptr);

  // The boxes from the current snaps.
  void ShowSnaps();
  // The current zone's name in its label.
  void ShowCurrentZone(const QString& name);
  // The exit handlers of the two boxes.
  void GridBoxLeft();
  void AngleBoxLeft();
  // One step of each spin box (+1 up, -1 down).
  void StepGrid(int direction);
  void StepAngle(int direction);

  QLabel* currentZone = nullptr;
  QLineEdit* grid = nullptr;
  QLineEdit* angle = nullptr;
  SpinBox* gridSpin = nullptr;
  SpinBox* angleSpin = nullptr;

 private:
  SpinKeys Keys() const;
  SnapBarHost host_;
};

// The snap a box's value becomes: non-positive, not a number or not a
// usable length gives the fallback.
float SnapGridFromBox(const LengthUnits& units, float millimetres);
float SnapAngleFromBox(float degrees);

}  // namespace olx::app
