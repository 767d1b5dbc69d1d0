#pragma once
// The units menu of the import and export dialogs: the units of one family
// and "Custom...", which asks for a multiplier and evaluates it.
#include <QPoint>

class QWidget;

struct UnitsChoice {
  bool chosen = false;
  int units = 0;
  double multiplier = 1.0;
};

// Shows the menu at a global position; exportForm asks for the multiplier
// that converts from custom units, the import form for the one that converts
// to them. Either answer is what one custom unit is worth in the column's
// own units.
UnitsChoice ChooseUnits(QWidget* parent, const QPoint& at, int family, double currentMultiplier, bool exportForm);

// The multiplier of a typed text for the custom units: chosen when the text
// evaluates without error to a number other than 0.
UnitsChoice CustomUnits(const QString& text);
