// The construction section: layout of the layer bands, the hit test, the
// hatches and the highlighted current layer, checked on rendered pixels.
#include "libraries/section_drawing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <limits>

#include "testing/test_folder.h"

namespace {

// Gives the view a control of the same 400 x 300 size as the canvas. Cursor changes and repaints
// do nothing, since the tests read the canvas image directly.
class NoControl : public ImageControl {
 public:
  int ClientWidth() const override { return 400; }
  int ClientHeight() const override { return 300; }
  int CursorShape() const override { return 0; }
  void SetCursorShape(int) override {}
  void Repaint() override {}
};

// Builds an element from pairs of layer width and hatch pattern. The count starts at 0 and doubles
// as the next free index, so the list order becomes the layer order; the list must not be longer
// than the element's layer array.
ElementRecord Element(int type, std::initializer_list<std::pair<float, int>> layers) {
  ElementRecord e{};
  InitElementRecord(e);
  e.type = type;
  e.layerCount = 0;
  for (auto [w, hatch] : layers) {
    e.layers[e.layerCount].width = w;
    e.layers[e.layerCount].hatch = hatch;
    ++e.layerCount;
  }
  return e;
}

// The view is given pointers to the canvas and the control. Both are declared before it and so are
// destroyed after it.
struct Section : ::testing::Test {
  DrawCanvas canvas{400, 300};
  NoControl control;
  Draw2DClass view;
  void SetUp() override {
    view.AttachImage(&canvas, &control);
    view.SetMargins(3, 3, 2, 2);
    view.SetRangeX(0, 5000);
    view.SetRangeY(0, 5000);
    view.FitView(0.95f, 400, 300);
    view.ClearBackground(clWhite);
  }
  // Flushes before reading and returns a deep copy, so a picture kept for comparison does not
  // change when the canvas is cleared and drawn on again.
  QImage Snap() {
    canvas.Flush();
    return canvas.Image()->copy();
  }
  void Clear() {
    // The flush comes before the fill, so that drawing still pending does not land on the white
    // image afterwards.
    canvas.Flush();
    canvas.Image()->fill(Qt::white);
  }
  QPoint Pixel(float x, float y) {
    float p[2];
    view.ToScreen(p, x, y);
    return QPoint(TruncPixel(p[0]), TruncPixel(p[1]));
  }
  // Takes a point in view coordinates and turns it into a pixel first, because FindLayerAt works
  // from pixels as a mouse click would.
  int Hit(const ElementRecord& e, float x, float y) {
    QPoint p = Pixel(x, y);
    return FindLayerAt(view, e, p.x(), p.y());
  }
  // Counts each pixel that is not pure white, so pale fills count as well as black lines. The mask
  // drops the alpha byte.
  static int Dark(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }
  // True when every drawn pixel of `part` is drawn in `whole` as well.
  static bool Covers(const QImage& whole, const QImage& part) {
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x)
        if ((part.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF && (whole.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) return false;
    return true;
  }
  // Draws a single hatch on a cleared canvas, in a fixed rectangle for each direction: 500..4500
  // by 1000..2000 for horizontal, 1000..2500 by 500..4500 for vertical. Pictures of the same
  // direction can therefore be compared pixel by pixel.
  QImage Hatched(int pattern, bool horizontal) {
    Clear();
    view.SetPen(clBlack, psSolid, 1);
    if (horizontal) HatchHorizontalLayer(view, 500, 1000, 4500, 2000, pattern);
    else HatchVerticalLayer(view, 1000, 500, 2500, 4500, pattern);
    return Snap();
  }
};

TEST_F(Section, NoLayersDrawsNothingAndHitsNothing) {
  ElementRecord none = Element(kElementWall, {});
  // With no layers there is no valid current layer, so a leftover index of 3 must not lead to any
  // drawing.
  int current = 3;
  DrawSection(view, none, current, {});
  EXPECT_EQ(Dark(Snap()), 0);
  EXPECT_EQ(Hit(none, 2500, 2500), -1);
  // Zero total width: the layout takes the sum as 1 and stays finite.
  ElementRecord zero = Element(kElementWall, {{0, 25}});
  SectionLayout l = LayoutSection(zero, view);
  EXPECT_FLOAT_EQ(l.end[0], 0.0f);
}

TEST_F(Section, AirGapPatternsDrawNoHatch) {
  int current = -1;
  DrawSection(view, Element(kElementWall, {{100, 0}}), current, {});
  QImage plain = Snap();
  Clear();
  // The tens of a pattern give the kind and the units the density. Patterns 0 and 5 are both kind
  // 0 and must look alike, while 45 is kind 4 and adds lines.
  DrawSection(view, Element(kElementWall, {{100, 5}}), current, {});
  EXPECT_EQ(Snap(), plain);
  Clear();
  DrawSection(view, Element(kElementWall, {{100, 45}}), current, {});
  EXPECT_NE(Snap(), plain);
}

TEST_F(Section, CombinedHatchesDrawBothFamilies) {
  for (bool horizontal : {false, true}) {
    // Kind 9 must contain the lines of kinds 5 and 6, and kind 10 those of kinds 7 and 8, all at
    // density 5.
    QImage both = Hatched(95, horizontal), back = Hatched(55, horizontal), fwd = Hatched(65, horizontal);
    EXPECT_GT(Dark(back), 100);
    // The two families must differ, or covering both would prove no more than covering one.
    EXPECT_NE(back, fwd);
    EXPECT_TRUE(Covers(both, back) && Covers(both, fwd));
    QImage grid = Hatched(105, horizontal), vert = Hatched(75, horizontal), hor = Hatched(85, horizontal);
    EXPECT_GT(Dark(vert), 100);
    EXPECT_GT(Dark(hor), 100);
    EXPECT_TRUE(Covers(grid, vert) && Covers(grid, hor));
  }
}

TEST_F(Section, EveryKindDrawsInsideItsRectangleAndRepeats) {
  for (int kind = 1; kind <= 11; ++kind) {
    for (bool horizontal : {false, true}) {
      const int pattern = kind * 10 + 5;
      QImage a = Hatched(pattern, horizontal);
      EXPECT_GT(Dark(a), 20) << pattern << horizontal;
      EXPECT_EQ(Hatched(pattern, horizontal), a) << pattern;  // seeded: identical redraws
      // Nothing outside the rectangle (one pixel of slack for truncation).
      QPoint tl = horizontal ? Pixel(500, 2000) : Pixel(1000, 4500);
      // Screen y runs downwards while view y runs upwards, so the bottom right corner takes the
      // smaller y and the top left the larger.
      QPoint br = horizontal ? Pixel(4500, 1000) : Pixel(2500, 500);
      QRect inside(tl - QPoint(2, 2), br + QPoint(2, 2));
      int outside = 0;
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
          outside += !inside.contains(x, y) && (a.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
      EXPECT_EQ(outside, 0) << pattern << horizontal;  // concrete triangles too
    }
  }
  EXPECT_EQ(Dark(Hatched(30, false)), Dark(Hatched(31, false)));  // density 0 counts as 1
}

TEST_F(Section, CurrentLayerIsFilledAndClamped) {
  // Pattern 0 draws no hatch, so the sampled pixels show the fill alone. With widths 110, 50 and
  // 10 of 170, layer 1 spans about 3235 to 4706: x = 4000 lies in it and x = 1500 in layer 0.
  ElementRecord wall = Element(kElementWall, {{110, 0}, {50, 0}, {10, 0}});
  int current = 7;
  DrawSection(view, wall, current, {});
  // The index is passed by reference, and 7 comes back as 2, the last of three layers.
  EXPECT_EQ(current, 2);
  current = 1;
  Clear();
  DrawSection(view, wall, current, {});
  QImage img = Snap();
  QPoint in1 = Pixel(4000, 2500), in0 = Pixel(1500, 2500);
  // A fifth of the way from white to red keeps red at 255 and lowers green and blue to 255 * 0.8 =
  // 204.
  EXPECT_EQ(img.pixel(in1) & 0xFFFFFF, qRgb(255, 204, 204) & 0xFFFFFF);  // white 20 % to red
  EXPECT_EQ(img.pixel(in0) & 0xFFFFFF, 0xFFFFFFu);
  // Printing fills nothing.
  view.printing = 1;
  Clear();
  DrawSection(view, wall, current, {});
  EXPECT_EQ(Snap().pixel(in1) & 0xFFFFFF, 0xFFFFFFu);
  view.printing = 0;
}

TEST_F(Section, PictureOfAWallAndARoof) {
  ElementRecord wall = Element(kElementWall, {{20, 115}, {110, 25}, {50, 45}, {100, 35}, {10, 15}});
  int current = 2;
  DrawSection(view, wall, current, {});
  const QString dir = QString::fromStdString(olx::testing::TestFolder());
  // Only the saving is checked, not the look. When OLX_KEEP_PICTURES names a folder, a second copy
  // goes there for viewing by eye.
  EXPECT_TRUE(Snap().save(dir + "/section_wall.png"));
  if (const char* keep = std::getenv("OLX_KEEP_PICTURES")) Snap().save(QString(keep) + "/section_wall.png");
  ElementRecord roof = Element(kElementRoof, {{20, 65}, {60, 95}, {100, 105}, {40, 45}, {10, 75}});
  Clear();
  DrawSection(view, roof, current, {});
  EXPECT_TRUE(Snap().save(dir + "/section_roof.png"));
  if (const char* keep = std::getenv("OLX_KEEP_PICTURES")) Snap().save(QString(keep) + "/section_roof.png");
}

TEST_F(Section, HatchesOfHugeOrDegenerateBandsEndPromptly) {
  // Bands a mutated or hand-made library can give: far beyond the view, a
  // start too large for a step to change it, no height, not finite. Each
  // hatch draws a bounded number of lines (it used to step for ever).
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Each box is x1, y1, x2, y2. Near 1e30 neighbouring floats lie about 7.6e22 apart, so adding an
  // ordinary step gives the same number again. In the last box the width of 6e38 exceeds the float
  // range and becomes infinite.
  const float boxes[][4] = {{0, 0, 3e38f, 5000},   {1e30f, 0, 3e38f, 5000}, {0, 1e30f, 5000, 3e38f},
                            {0, 0, 5000, 1e-30f},  {0, 0, 1e-30f, 5000},    {0, 0, inf, 5000},
                            {nan, 0, 5000, 5000},  {-3e38f, -3e38f, 3e38f, 3e38f}};
  const auto start = std::chrono::steady_clock::now();
  for (const auto& b : boxes)
    for (int kind = 1; kind < kHatchKindCount; ++kind)
      for (int density = 1; density <= 5; ++density) {
        HatchHorizontalLayer(view, b[0], b[1], b[2], b[3], kind * 10 + density);
        HatchVerticalLayer(view, b[0], b[1], b[2], b[3], kind * 10 + density);
      }
  // This line is reached only once all the calls have returned, so a hatch that never ends shows
  // as a hanging test, and the limit catches those that are merely far too slow.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
