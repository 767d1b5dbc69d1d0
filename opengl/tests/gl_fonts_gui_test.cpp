// The OpenGL view's fonts without a context: the text they draw, the
// outline glyphs from Qt's glyph outlines (filled, extruded) and their
// metrics from QFontMetricsF.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>

#include "opengl/draw_gl.h"
#include "opengl/gl_batch.h"
#include "opengl/gl_fonts.h"

namespace {

TEST(GLFontsTest, TextIsCutAndItsSpecialBytesConverted) {
  EXPECT_EQ(FontText("25\xB0" "C m\xB2 m\xB3"), "25'C m2 m3");
  EXPECT_EQ(FontText(std::string(300, 'x').c_str()).size(), 127u);
  EXPECT_EQ(FontText(nullptr), "");
}

TEST(GLFontsTest, OutlineMetricsComeFromTheQtFont) {
  const QFont font = OutlineQtFont("DejaVu Sans");
  const QFontMetricsF fm(font);
  for (char c : std::string("MiW0")) {
    const GlyphMetrics m = OutlineGlyphMetrics(font, c);
    EXPECT_NEAR(m.cellIncX * 12.0, fm.horizontalAdvance(QChar(c)), 1e-4) << c;
    EXPECT_GT(m.blackBoxY, 0.4f) << c;  // a capital or digit about half the height or more
    EXPECT_LT(m.blackBoxY, 1.2f) << c;
  }
  // The width of a text is the sum of its cells; a character without a glyph adds nothing.
  DrawGLClass gl;
  gl.fontFace = "DejaVu Sans";
  gl.fontHeight = -10;
  const float w = gl.GetOutlineTextWidth("Wi", 0.0f, 0.0f);  // outside a frame: 10 pixels high
  const float cells = (OutlineGlyphMetrics(font, 'W').cellIncX + OutlineGlyphMetrics(font, 'i').cellIncX) * 10.0f;
  EXPECT_NEAR(w, cells, 1e-3);
  EXPECT_NEAR(gl.GetOutlineTextWidth("W\x01i", 0.0f, 0.0f), cells, 1e-3);
  EXPECT_NEAR(gl.GetOutlineTextWidth("Wi", 60.0f, 0.0f), cells * 0.5f, 1e-3);  // turned: cos 60
}

// An O: its front and back faces are rings (the counter is a hole), its sides
// join them at the depth.
TEST(GLFontsTest, OutlineGlyphsAreFilledRingsExtruded) {
  const QPainterPath o = OutlineGlyphPath(OutlineQtFont("DejaVu Sans"), 'O');
  RecordingGLSink sink;
  EmitOutlineGlyph(sink, o, 0.1f);
  double front = 0.0, back = 0.0;
  bool centreCovered = false;
  const QRectF box = o.boundingRect();
  const double cx = box.center().x(), cy = box.center().y();
  for (const BatchGroup& g : sink.groups) {
    const std::vector<BatchVertex> t = g.Expand(g.triangles);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const BatchVertex &a = t[i], &b = t[i + 1], &c = t[i + 2];
      const double area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
      if (std::fabs(a.z) < 1e-6 && std::fabs(b.z) < 1e-6 && std::fabs(c.z) < 1e-6) {
        front += area;
        // Is the middle of the O inside this triangle?
        auto side = [&](const BatchVertex& p, const BatchVertex& q) {
          return (q.x - p.x) * (cy - p.y) - (q.y - p.y) * (cx - p.x);
        };
        const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) centreCovered = true;
      } else if (std::fabs(a.z + 0.1) < 1e-6 && std::fabs(b.z + 0.1) < 1e-6) {
        back += area;
      }
    }
  }
  EXPECT_GT(front, 0.1 * box.width() * box.height());
  EXPECT_LT(front, 0.8 * box.width() * box.height());  // the counter is open
  EXPECT_NEAR(back, front, 1e-6 * front + 1e-9);
  EXPECT_FALSE(centreCovered);
  EXPECT_GT(sink.TriangleCount(), 10u);
}

}  // namespace
