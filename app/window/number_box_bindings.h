#pragma once
// The main window's small number boxes, each bound by its name to the keys
// of its family (lengths, angles, counts, plain values, the shadow range's
// times): Page Up and Page Down step it, Enter tidies its text.
#include <functional>

#include "common/length_units.h"

class QWidget;

namespace olx::app {

// Binds every such box found under the window; the number bound.
int BindWindowNumberBoxes(QWidget& window, std::function<LengthUnits()> units);

}  // namespace olx::app
