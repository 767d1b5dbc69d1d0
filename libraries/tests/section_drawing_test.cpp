// Layout of the section's layer bands, the hit test and the hatch menus'
// pattern arithmetic (no drawing).
#include "libraries/section_drawing.h"

#include <gtest/gtest.h>

namespace {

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

// A 0..5000 view on a 400 x 300 canvas with margins, without a canvas.
struct SectionLayoutTest : ::testing::Test {
  Draw2DClass view;
  void SetUp() override {
    view.SetRangeX(0, 5000);
    view.SetRangeY(0, 5000);
    view.width = 400;
    view.height = 300;
    // Scale and origin are set by hand, as no canvas is there to fit to: 5000 units become 350
    // pixels across and 250 up, which leaves a border in the 400 x 300 view.
    view.scale = {0.07f, 0.05f};
    view.origin = {25.0f, 20.0f};
  }
  // Adding 0.5 before truncating picks the nearest pixel, so a point does not slip to its
  // neighbour through a small float error.
  int Hit(const ElementRecord& e, float x, float y) {
    float p[2];
    view.ToScreen(p, x, y);
    return FindLayerAt(view, e, TruncPixel(p[0] + 0.5f), TruncPixel(p[1] + 0.5f));
  }
};

TEST_F(SectionLayoutTest, WallBandsAreProportionalToTheWidths) {
  ElementRecord wall = Element(kElementWall, {{110, 25}, {50, 45}, {10, 75}});
  SectionLayout l = LayoutSection(wall, view);
  EXPECT_FALSE(l.horizontal);
  EXPECT_NEAR(l.start[0], 0, 0.1);
  // The widths add up to 170, so layer 0 ends at 110 / 170 * 5000 = 3235.3 and layer 1 at 160 /
  // 170 * 5000 = 4705.9.
  EXPECT_NEAR(l.end[0], 3235.3, 0.1);
  EXPECT_NEAR(l.end[1], 4705.9, 0.1);
  EXPECT_NEAR(l.end[2], 5000, 0.1);
  EXPECT_EQ(Hit(wall, 4000, 2500), 1);
  EXPECT_EQ(Hit(wall, 100, 2500), 0);
  EXPECT_EQ(Hit(wall, 4900, 100), 2);
  EXPECT_EQ(Hit(wall, 4000, 5400), -1);  // above the extents
  EXPECT_EQ(Hit(wall, -300, 2500), -1);
}

TEST_F(SectionLayoutTest, RoofPutsLayerZeroOnTopAndFloorAtTheBottom) {
  ElementRecord roof = Element(kElementRoof, {{110, 25}, {50, 45}, {10, 75}});
  SectionLayout r = LayoutSection(roof, view);
  EXPECT_TRUE(r.horizontal);
  // A roof is stacked from the top down: layer 0 ends at 5000 and starts at 5000 - 3235.3 =
  // 1764.7.
  EXPECT_NEAR(r.start[0], 1764.7, 0.1);
  EXPECT_NEAR(r.end[0], 5000, 0.1);
  EXPECT_NEAR(r.start[2], 0, 0.1);
  EXPECT_EQ(Hit(roof, 2500, 4000), 0);
  EXPECT_EQ(Hit(roof, 2500, 100), 2);
  ElementRecord floor = roof;
  floor.type = kElementFloor;
  SectionLayout f = LayoutSection(floor, view);
  EXPECT_NEAR(f.start[0], 0, 0.1);
  EXPECT_NEAR(f.end[0], 3235.3, 0.1);
  // The height that hit layer 0 of the roof lies between 3235.3 and 4705.9 in the floor, which is
  // layer 1.
  EXPECT_EQ(Hit(floor, 2500, 4000), 1);
}

TEST_F(SectionLayoutTest, HatchMenusKeepKindOrDensity) {
  struct Case { int pattern, kind, density, expectKind, expectDensity; };
  // A pattern is kind * 10 + density, and each menu replaces one part: 25 becomes 35 with kind 3
  // and 27 with density 7. Choosing a kind for a pattern of density 0 also sets density 5, so 30
  // gives 35 and 0 gives 115.
  for (Case c : {Case{25, 3, 7, 35, 27}, Case{27, 3, 1, 37, 21}, Case{30, 3, 9, 35, 39}, Case{0, 11, 5, 115, 5}}) {
    EXPECT_EQ(HatchWithKind(c.pattern, c.kind), c.expectKind);
    EXPECT_EQ(HatchWithDensity(c.pattern, c.density), c.expectDensity);
  }
}

TEST_F(SectionLayoutTest, NoLayersHitNothing) {
  EXPECT_EQ(Hit(Element(kElementWall, {}), 2500, 2500), -1);
  // With a scale of zero a pixel has no position in the view, so even an existing layer is not
  // hit.
  view.scale = {0.0f, 0.0f};
  EXPECT_EQ(FindLayerAt(view, Element(kElementWall, {{100, 25}}), 100, 100), -1);
}

}  // namespace
