#pragma once
// The example pictures of the Parametric Objects page: each kind built from
// fixed example numbers in a scratch model and drawn by the model sketch in
// a fixed perspective view, the way the canvas would show it.
#include <QImage>

// The picture of page kind 0..7 (roof type 0 Gable, 1 Hip for the pitched
// roof, kind 0) at the given size; a null image for a kind outside 0..7.
QImage DrawParametricExample(int kind, int roofType, int width, int height);
