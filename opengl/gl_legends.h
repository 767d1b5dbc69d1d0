#pragma once
// The colour legends of the analysis grid drawn in the OpenGL view's
// overlay (panel pixels, y down), at the right edge of the view or at its
// bottom right: a key of named colour swatches, a column of value bands with
// their ranges, and the legend's text block (titles and the value range).
// Text is in the outline font at the legend's size (option "always use the
// 3-D font") or in the bitmap font, measured with the window's font.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/grid/legend.h"

class DrawGLClass;

// The value bands as drawn: the top one "max+", then the ranges down to the minimum.
struct GLLegendBand {
  float value = 0.0f;
  std::string label;
  int32_t colour = 0;
};
struct GLLegendBands {
  float step = 1.0f;
  const char* format = "%0.1f";
  std::vector<GLLegendBand> bands;
};
// A band count of 0 or less is drawn as 10 bands; equal bounds give a step of 1.
GLLegendBands LegendBandsGL(const SimpleLegendClass& legend);

struct GLLegendText {
  // |font height| + 2 of the renderer; the row height is 1.6 times it.
  float fontSize = 11.0f;
  // The width of "X" in the window's font: the margins.
  float pad = 7.0f;
  // Bitmap text width in pixels with the window's font (none: 7 pixels a character).
  std::function<float(const std::string&)> textWidth;
};

void DrawColourKeyGL(DrawGLClass& gl, int count, const std::string& title, const SimpleLegendClass::KeyEntry* entries,
                     bool atBottom, const GLLegendText& text);
void DrawLegendGL(DrawGLClass& gl, const SimpleLegendClass& legend, bool atBottom, const GLLegendText& text);
void DrawLabelsGL(DrawGLClass& gl, const LegendClass& legend, bool contours, const GLLegendText& text);
