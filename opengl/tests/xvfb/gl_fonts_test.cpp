// Both fonts drawn on a real context (Xvfb): the bitmap font at its pixel
// size, the outline font at the size asked for, and how each aligns.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <GL/gl.h>

namespace {

using GLFontsDrawnTest = gltest::GLRenderFixture;

// The columns the text's pixels cover (of the foreground colour).
std::pair<int, int> Columns(const QImage& image) {
  int lo = image.width(), hi = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qRed(image.pixel(x, y)) > 128) lo = std::min(lo, x), hi = std::max(hi, x);
  return {lo, hi};
}

TEST_F(GLFontsDrawnTest, BothFontsDrawTheirTextAtItsPlaceAndSize) {
  gl.fontFace = "DejaVu Sans";
  gl.fontHeight = -14;
  gl.view.background = 0x000000;
  gl.view.foreground = 0xFFFFFF;
  struct Case {
    bool outline;
    int alignment;
  };
  const char* text = "Tested";
  for (const Case& c : {Case{false, 0}, Case{false, 6}, Case{true, 0}, Case{true, 6}}) {
    ASSERT_TRUE(gl.BeginFrame());
    ASSERT_TRUE(gl.BeginOverlay());
    glColor3f(1.0f, 1.0f, 1.0f);
    gl.textAlignment = c.alignment;
    const float width = c.outline ? gl.GetOutlineTextWidth(text, 0.0f, 30.0f) : gl.Fonts().BitmapWidth(FontText(text));
    if (c.outline) gl.DrawOutlineText(200.0f, 150.0f, 0.0f, text, 0.0f, 30.0f);
    else gl.DrawText(200.0f, 150.0f, 0.0f, text, width);
    gl.EndOverlay();
    gl.FinishFrame(1);
    const QImage image = gl.GrabImage();
    const auto [lo, hi] = Columns(image);
    ASSERT_LE(lo, hi) << c.outline << " " << c.alignment;
    const int drawnWidth = hi - lo + 1;
    const float expectedWidth = c.outline ? width : gl.Fonts().BitmapWidth(FontText(text));
    EXPECT_NEAR(drawnWidth, expectedWidth, expectedWidth * 0.2f + 3.0f) << c.outline << " " << c.alignment;
    // Alignment 6: the bitmap font ends at the point, the outline font is
    // centred on it (its right flag centres too).
    if (c.alignment == 0) EXPECT_NEAR(lo, 200, 4) << c.outline;
    else if (c.outline) EXPECT_NEAR((lo + hi) / 2.0, 200.0, 4.0);
    else EXPECT_NEAR(hi, 200, 4);
  }
  EXPECT_NE(gl.Fonts().bitmapBase, 0u);
  EXPECT_NE(gl.Fonts().outlineBase, 0u);
}

}  // namespace
