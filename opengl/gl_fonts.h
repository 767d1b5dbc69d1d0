#pragma once
// The two display-list fonts of the OpenGL view, characters 32 to 127 as 96
// consecutive lists each: a bitmap font drawn from glyph images of a Qt
// font, and an outline font whose glyphs are the QPainterPath outlines of
// a bold Qt font, filled through the GLU tessellator and extruded by a tenth
// of their height, measured with QFontMetricsF (in units of the font's
// height, as the view scales them). Building needs a current context;
// the glyph geometry and the metrics are worked out without one.
#include <QFont>
#include <QPainterPath>

#include <array>
#include <string>

class GLSink;

// Outline glyph metrics in font units: black box width and height, origin
// x and y, cell increment x and y.
struct GlyphMetrics {
  float blackBoxX = 0.0f, blackBoxY = 0.0f, originX = 0.0f, originY = 0.0f, cellIncX = 0.0f, cellIncY = 0.0f;
};

// The text as the fonts draw it: at most 127 characters; superscript two
// and three become the digits, the degree sign an apostrophe.
std::string FontText(const char* text);

// The Qt fonts: the bitmap font at the view's height (negative: character
// height in pixels), the outline font bold at 12 pixels.
QFont BitmapQtFont(const std::string& face, int height);
QFont OutlineQtFont(const std::string& face);
// The outline of one character in font units (y up, baseline at 0).
QPainterPath OutlineGlyphPath(const QFont& font, int character);
// Its metrics.
GlyphMetrics OutlineGlyphMetrics(const QFont& font, int character);
// The filled front (z 0), back (z -depth) and sides of a glyph.
void EmitOutlineGlyph(GLSink& sink, const QPainterPath& glyph, float depth);

class GLFontSet {
 public:
  // 1 when built (a context must be current); 0 when the lists cannot be had.
  int BuildBitmap(const std::string& face, int height);
  int BuildOutline(const std::string& face);
  void FreeBitmap();
  void FreeOutline();
  // Draws converted text with the lists at the current raster position or
  // model-view matrix.
  void CallBitmap(const std::string& text) const;
  void CallOutline(const std::string& text) const;
  // The sum of the cell increments of the converted text (characters
  // without a glyph count nothing).
  float OutlineWidth(const std::string& text) const;
  // The bitmap font's advance of the text in pixels.
  float BitmapWidth(const std::string& text) const;

  unsigned bitmapBase = 0;
  unsigned outlineBase = 0;
  std::array<GlyphMetrics, 96> metrics{};
  std::array<float, 96> bitmapAdvance{};
};
