/*
 * Draws the legend parts with immediate-mode OpenGL calls, so a current context is needed. The
 * value legend first turns its range into labelled, coloured bands, then lays them out as rows
 * under a units line; the named key uses the same row layout without that step. Shared helpers
 * draw the swatches and choose between the outline and the bitmap font. Text alignment and line
 * width are put back after use, but the current colour is left changed.
 */
#include "opengl/gl_legends.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "common/colour_blend.h"
#include "opengl/draw_gl.h"

namespace {

std::string Format(const char* format, double value) { return FormatValue(format, value).toStdString(); }

// The units as shown: a doubled per cent sign (kept for printf) is one.
std::string Units(const char* units) {
  std::string s = units;
  // The search resumes one past the sign that is kept, so "%%%%" becomes "%%" and not a single
  // sign.
  for (std::size_t i = s.find("%%"); i != std::string::npos; i = s.find("%%", i + 1)) s.erase(i, 1);
  return s;
}

float Width(DrawGLClass& gl, const std::string& s, const GLLegendText& t) {
  if (gl.HasOption(kGLOptAlways3DFont)) return gl.GetOutlineTextWidth(s.c_str(), 0.0f, t.fontSize);
  // Only the bitmap branch adds the margin: without a measuring function, "abc" gives 3 x 7 + 7 =
  // 28 pixels at the default pad.
  return (t.textWidth ? t.textWidth(s) : 7.0f * float(s.size())) + t.pad;
}

// Bitmap text is centred on the swatch by its measured width (the outline
// font centres itself).
void Text(DrawGLClass& gl, float x, float y, const std::string& s, const GLLegendText& t) {
  if (gl.HasOption(kGLOptAlways3DFont)) {
    gl.DrawOutlineText(x, y, 0.0f, s.c_str(), 0.0f, t.fontSize);
    return;
  }
  const int alignment = gl.textAlignment;
  gl.textAlignment = kGLAlignCentre;
  // The callers take one extra pad off x for bitmap text; adding it here brings the centre back to
  // the middle of the swatch.
  gl.DrawText(x + t.pad, y, 0.0f, s.c_str(), t.textWidth ? t.textWidth(s) : 7.0f * float(s.size()));
  gl.textAlignment = alignment;
}

// A filled swatch with its border.
void Swatch(DrawGLClass& gl, float x0, float y0, float x1, float y1, int32_t colour) {
  gl.SetGLColor(colour, 1.0f);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glBegin(GL_QUADS);
  glVertex3f(x0, y0, -0.5f);
  glVertex3f(x1, y0, -0.5f);
  glVertex3f(x1, y1, -0.5f);
  glVertex3f(x0, y1, -0.5f);
  glEnd();
  gl.SetGLColor(gl.HasOption(kGLOptLegendVariant) ? 0x000000 : gl.view.background, 1.0f);
  // The border lies at -0.4, off the fill's -0.5, so the two do not compete for the same depth.
  glBegin(GL_LINE_LOOP);
  glVertex3f(x0, y0, -0.4f);
  glVertex3f(x1, y0, -0.4f);
  glVertex3f(x1, y1, -0.4f);
  glVertex3f(x0, y1, -0.4f);
  glEnd();
}

}  // namespace

// Walks down from the maximum in count + 1 rows, each value being the lower bound of its band.
// With 0 to 100 and 10 bands the step is 10: the first label is "100+", the next covers 90 to 100
// and the last 0 to 10.
GLLegendBands LegendBandsGL(const SimpleLegendClass& legend) {
  GLLegendBands out;
  const int count = legend.bandCount > 0 ? legend.bandCount : 10;
  const float d = (legend.maximum - legend.minimum) / float(count);
  // Reversed or non-finite bounds also end up with a step of 1, so the format choice gets a
  // positive, finite number.
  out.step = d > 0.0f && std::isfinite(d) ? d : 1.0f;
  out.format = ChooseValueFormat(out.step);
  for (int i = 0; i <= count; ++i) {
    GLLegendBand b;
    b.value = legend.maximum - float(i) * out.step;
    // Half a step of tolerance tells the top row from the others, so small rounding in the
    // subtraction does not decide the label.
    if (b.value <= legend.maximum - out.step / 2.0f)
      b.label = " " + Format(out.format, b.value) + "-" + Format(out.format, b.value + out.step) + " ";
    else
      b.label = Format(out.format, b.value) + "+";
    b.colour = int32_t(legend.GetValueColour(b.value));
    out.bands.push_back(std::move(b));
  }
  return out;
}

void DrawColourKeyGL(DrawGLClass& gl, int count, const std::string& title, const SimpleLegendClass::KeyEntry* entries,
                     bool atBottom, const GLLegendText& t) {
  // A count of 0 is allowed without entries and draws the title alone.
  if (count < 0 || (count > 0 && !entries)) return;
  const bool outline = gl.HasOption(kGLOptAlways3DFont) != 0;
  const float h = 1.6f * t.fontSize, pad = t.pad;
  const float viewW = float(gl.GetViewWidth()), viewH = float(gl.GetViewHeight());
  gl.SetGLColor(gl.view.foreground, 1.0f);
  float w = 0.0f;
  // Only the names set the column width; the title is centred over the column and may be wider.
  for (int i = 0; i < count; ++i) w = std::max(w, Width(gl, entries[i].name, t));
  const int alignment = gl.textAlignment;
  gl.textAlignment = kGLAlignRight | kGLAlignCentre;
  const float x = viewW - w / 2.0f - pad - (outline ? 0.0f : pad);
  // Leaves room for the title row, the swatches and a quarter row. With 4 entries, a font size of
  // 10 and a view 400 high, h is 16 and y0 = 400 - 84 = 316.
  const float y0 = atBottom ? std::trunc(viewH - (float(count) + 1.25f) * h) : 0.0f;
  const float shift = outline ? 0.0f : (atBottom ? -0.1f * h : 0.1f * h);
  Text(gl, x, y0 + h / 2.0f + shift, title, t);
  for (int i = 0; i < count; ++i) {
    const float top = y0 + float(i + 1) * h, bottom = y0 + float(i + 2) * h;
    Swatch(gl, viewW - pad - w, top, viewW - pad, bottom, entries[i].colour);
    // Has to come after the swatch, which leaves its border colour current.
    gl.SetGLColor(int32_t(GetContrastColour(ColourValue(entries[i].colour), 0)), 1.0f);
    Text(gl, x, (top + bottom) / 2.0f + shift, entries[i].name, t);
  }
  gl.textAlignment = alignment;
}

void DrawLegendGL(DrawGLClass& gl, const SimpleLegendClass& legend, bool atBottom, const GLLegendText& t) {
  const bool outline = gl.HasOption(kGLOptAlways3DFont) != 0;
  const GLLegendBands bands = LegendBandsGL(legend);
  const float h = 1.6f * t.fontSize, pad = t.pad;
  const float viewW = float(gl.GetViewWidth()), viewH = float(gl.GetViewHeight());
  gl.SetGLColor(gl.view.foreground, 1.0f);
  glLineWidth(1.0f);
  // The column is sized from a range label with the maximum at both ends, not from the labels that
  // are drawn.
  const std::string widest =
      " " + Format(bands.format, legend.maximum) + "-" + Format(bands.format, legend.maximum) + " ";
  const float w = Width(gl, widest, t);
  const int alignment = gl.textAlignment;
  gl.textAlignment = kGLAlignRight | kGLAlignCentre;
  const float x = viewW - w / 2.0f - pad - (outline ? 0.0f : pad);
  const float y0 = atBottom ? std::trunc(viewH - 12.25f * h) : 0.0f;
  Text(gl, x, y0 + 0.7f * h, Units(legend.units), t);
  for (std::size_t i = 0; i < bands.bands.size(); ++i) {
    const GLLegendBand& b = bands.bands[i];
    const float top = y0 + float(i + 1) * h, bottom = y0 + float(i + 2) * h;
    Swatch(gl, viewW - pad - w, top, viewW - pad, bottom, b.colour);
    gl.SetGLColor(int32_t(GetContrastColour(ColourValue(b.colour), 0)), 1.0f);
    Text(gl, x, bottom - (outline ? 0.3f : 0.4f) * h, b.label, t);
  }
  gl.textAlignment = alignment;
  // Puts back the view's line width, which the 1-pixel swatch borders replaced.
  glLineWidth(gl.view.lineWidth);
}

// Stacks lines downward: a running y is advanced by each line's height before it is drawn, so an
// empty title takes no room. A first title of size 14 lands at y = -1 + 20 = 19.
void DrawLabelsGL(DrawGLClass& gl, const LegendClass& legend, bool contours, const GLLegendText& t) {
  gl.SetGLColor(gl.view.foreground, 1.0f);
  float y = -1.0f;
  for (int line = 0; line < 2; ++line) {
    if (!legend.titleLine[line][0]) continue;
    y += float(legend.titleFontSize[line] + 6);
    gl.DrawOutlineText(8.0f, y, 0.0f, legend.titleLine[line], 0.0f, float(legend.titleFontSize[line] + 5));
  }
  // The step also picks the number format of the range line, so it must be positive even when no
  // contours are shown.
  const float step = legend.step > 0.0f ? legend.step : 1.0f;
  const char* f = ChooseValueFormat(step);
  const std::string units = Units(legend.units);
  std::vector<std::string> lines;
  if (!contours) {
    lines.push_back("Value Range: " + Format(f, legend.minimum) + " - " + Format(f, legend.maximum) + " " + units);
  } else {
    lines.push_back("Contour Range: " + Format(f, legend.minimum) + " - " + Format(f, legend.maximum) + " " + units);
    lines.push_back("In Steps of: " + Format(f, step) + " " + units);
  }
  const bool outline = gl.HasOption(kGLOptAlways3DFont) != 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (outline) {
      y += i == 1 ? 13.0f : 14.0f;
      gl.DrawOutlineText(8.0f, y, 0.0f, lines[i].c_str(), 0.0f, 12.0f);
    } else {
      y += t.fontSize + 1.0f;
      gl.DrawText(8.0f, y, 0.0f, lines[i].c_str(), 0.0f);
    }
  }
}
