#pragma once
// The Part L report's solar zones on the model view: the report's drawing
// hooks over the model canvas.
#include <functional>

#include "analysis/thermal/part_l_report.h"

struct ModelCanvas;

// Windows drawn with a pen of their sector's colour, 2 pixels wide; the
// floor's sample points as single pixels; `repaint` shows the canvas's
// image (the canvas's own control update when unset).
PartLDrawing SolarZonePainter(ModelCanvas& canvas, std::function<void()> repaint = {});
