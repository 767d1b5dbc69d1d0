// How the view shows CFD cells under the highlight mask: which cells are
// drawn, as cubes or as markers, and in which colour.
#include <gtest/gtest.h>

#include "opengl/gl_grid_data.h"

namespace {

TEST(GLAnalysisDataCfd, TheHighlightMaskPicksCellsShapesAndColours) {
  using K = GLCfdCellLook;
  const struct Row {
    int type, mask;
    K::Kind kind;
    int32_t colour;
  } rows[] = {
      // Every active type: blocked alone is not drawn, surface cells are cubes,
      // other typed cells markers, in the colour of their first type bit.
      {1, 0, K::kNone, 0},
      {0, 0, K::kNone, 0},
      {-3, 0, K::kNone, 0},
      {2, 0, K::kCube, 0x666666},
      {2 | 4, 0, K::kCube, 0xFF0000},
      {8, 0, K::kMarker, 0x0000FF},
      {16 | 32, 0, K::kMarker, 0x00FF00},  // inflow comes before outflow
      {16, 0, K::kMarker, 0x00FFFF},
      {2 | 64, 0, K::kCube, 0x00FF66},
      {2 | 128, 0, K::kCube, 0xFF8888},
      {256, 0, K::kMarker, 0x666666},
      // The blocked cells only: purple cubes, whatever else they are.
      {1, 1, K::kCube, 0x660066},
      {1 | 2 | 8, 1, K::kCube, 0x660066},
      {2, 1, K::kNone, 0},
      // One type: only cells that share a bit with the mask.
      {8, 8, K::kMarker, 0x0000FF},
      {2 | 8, 8, K::kCube, 0x0000FF},
      {4, 8, K::kNone, 0},
      {1 | 8, 9, K::kMarker, 0x0000FF},
      {0, 8, K::kNone, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "type " << r.type << " mask " << r.mask);
    const GLCfdCellLook look = CfdCellLook(r.type, r.mask);
    EXPECT_EQ(look.kind, r.kind);
    if (r.kind != K::kNone) {
      EXPECT_EQ(look.colour, r.colour);
    }
  }
}

}  // namespace
