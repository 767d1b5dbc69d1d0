// The legends in the overlay of the OpenGL view: six swatches for five
// bands down the right edge in the legend's colours, the text block at the
// top left, in the bitmap font and in the outline font; with the legend at
// the bottom the key's top edge sits (count + 1.25) rows above the bottom.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <GL/gl.h>

#include "opengl/gl_legends.h"

namespace {

class GLLegendsTest : public gltest::GLRenderFixture {
 protected:
  void SetUp() override {
    GLRenderFixture::SetUp();
    legend.minimum = 0.0f;
    legend.maximum = 100.0f;
    legend.bandCount = 5;
    legend.SetTitleLine(0, "Daylight Factor", 14);
    std::snprintf(legend.units, sizeof legend.units, "%%");
  }
  // Draws in an overlay outside a frame, as a legend drawn on request.
  QImage Overlay(const std::function<void()>& draw) {
    EXPECT_TRUE(gl.BeginFrame());
    EXPECT_TRUE(gl.BeginOverlay());
    draw();
    gl.EndOverlay();
    QImage image = gl.GrabImage();
    gl.FinishFrame(1);
    return image;
  }
  static bool Near(QRgb a, int32_t bgr) {
    return std::abs(qRed(a) - (bgr & 0xff)) < 8 && std::abs(qGreen(a) - ((bgr >> 8) & 0xff)) < 8 &&
           std::abs(qBlue(a) - ((bgr >> 16) & 0xff)) < 8;
  }
  LegendClass legend;
  GLLegendText text;
};

TEST_F(GLLegendsTest, ValueBandsDownTheRightEdgeInTheLegendsColours) {
  for (bool outline : {false, true}) {
    gl.SetOption(kGLOptAlways3DFont, outline);
    const QImage image = Overlay([&] {
      DrawLabelsGL(gl, legend, false, text);
      DrawLegendGL(gl, legend, false, text);
    });
    Keep(image, outline ? "gl_legend_outline" : "gl_legend_bitmap");
    const GLLegendBands bands = LegendBandsGL(legend);
    const float h = 1.6f * text.fontSize;
    // The left edge of each swatch, just inside: its band's colour.
    int matched = 0;
    for (std::size_t i = 0; i < bands.bands.size(); ++i) {
      const int y = int((float(i) + 1.15f) * h);
      bool found = false;
      for (int x = kWidth - 20; x > kWidth / 2 && !found; --x) found = Near(image.pixel(x, y), bands.bands[i].colour);
      matched += found;
    }
    EXPECT_EQ(matched, int(bands.bands.size())) << (outline ? "outline" : "bitmap");
    // The text block at the top left.
    int drawn = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x) drawn += image.pixel(x, y) != image.pixel(0, kHeight - 1);
    EXPECT_GT(drawn, 30) << (outline ? "outline" : "bitmap");
  }
}

TEST_F(GLLegendsTest, AColourKeyAtTheBottomSitsItsRowsAboveTheEdge) {
  SimpleLegendClass::KeyEntry entries[3] = {{"Blocked", 0x0000FF}, {"Inflow", 0x00FF00}, {"Outflow", 0xFF0000}};
  const QImage image = Overlay([&] { DrawColourKeyGL(gl, 3, "Cells", entries, true, text); });
  Keep(image, "gl_colour_key");
  const float h = 1.6f * text.fontSize;
  const int top = int(std::trunc(kHeight - 4.25f * h));
  // Rows 1..3 below the title hold the three colours, in order.
  for (int i = 0; i < 3; ++i) {
    const int y = top + int((float(i) + 1.2f) * h);
    bool found = false;
    for (int x = kWidth - 10; x > kWidth / 2 && !found; --x) found = Near(image.pixel(x, y), entries[i].colour);
    EXPECT_TRUE(found) << entries[i].name;
  }
  // Nothing above the key.
  int above = 0;
  for (int y = 0; y < top - 2; ++y)
    for (int x = kWidth / 2; x < kWidth; ++x) above += image.pixel(x, y) != image.pixel(0, 0);
  EXPECT_EQ(above, 0);
  // No entries and a null list draw nothing and do not crash.
  DrawColourKeyGL(gl, 2, "x", nullptr, false, text);
}

}  // namespace
