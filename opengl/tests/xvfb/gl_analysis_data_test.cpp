// The analysis grid over the sample house in the OpenGL view: a shaded grid
// result with its legend (matched by the render checker), and a value
// volume of cubes drawn back to front, flat or shaded corner to corner.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "opengl/gl_grid_data.h"
#include "opengl/gl_legends.h"
#include "opengl/gl_matrix.h"

namespace {

class GLAnalysisDataTest : public gltest::GLRenderFixture {
 protected:
  void SetUp() override {
    GLRenderFixture::SetUp();
    LoadSample("small_house");
    const Vector3D lo = gl.view.extentsMin, hi = gl.view.extentsMax;
    grid.SetExtents(lo.x - 2000.0f, lo.y - 2000.0f, 0.0f, hi.x + 2000.0f, hi.y + 2000.0f, 3000.0f);
    ASSERT_EQ(grid.Resize(24, 20, 6), 1);
    grid.SetPlanePosition(10.0f);
    // A value that rises towards one corner.
    for (int r = 0; r < grid.header.rows; ++r)
      for (int c = 0; c < grid.header.cols; ++c)
        grid.SetValue(c, r, 100.0f * float(c + r) / float(grid.header.cols + grid.header.rows - 2), 0);
    grid.header.shownChannel = 0;
    grid.header.vectorChannel = -1;
    grid.header.displayFlags |= kGridShowShading;
    legend.SetRange(0.0f, 100.0f, 20.0f, 5);
    legend.SetTitleLine(0, "Sky Component", 14);
    gl.SetOption(kGLOptShowGrid, true);
    scene->layers.analysisData = [this](DrawGLClass& g, int) { return DrawGridDataGL(g, grid, legend, feedback); };
    scene->layers.legends = [this](DrawGLClass& g) {
      DrawLabelsGL(g, legend, false, GLLegendText{});
      DrawLegendGL(g, legend, false, GLLegendText{});
    };
  }
  BaseGridClass grid;
  LegendClass legend;
};

TEST_F(GLAnalysisDataTest, AGridResultWithItsLegendMatchesItsPicture) {
  const QImage image = Render();
  Keep(image, "small_house_gl_grid_result");
  // The legend's top band (yellow for the maximum) at the right edge.
  int legendPixels = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = kWidth - 80; x < kWidth; ++x) legendPixels += image.pixel(x, y) != image.pixel(0, kHeight - 1);
  EXPECT_GT(legendPixels, 200);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "opengl/tests/data/small_house_gl_grid_result.png",
                                                    "small_house_gl_grid_result"));
}

TEST_F(GLAnalysisDataTest, AValueVolumeDrawsAsCubesAndAnEmptyRangeDrawsNone) {
  scene->layers.legends = nullptr;
  ASSERT_GT(grid.Init3DData(grid.nx, grid.ny, grid.nz), 0);
  for (int ix = 0; ix < grid.nx; ++ix)
    for (int iy = 0; iy < grid.ny; ++iy)
      for (int iz = 0; iz < grid.nz; ++iz) grid.cells[std::size_t(grid.Cell3DIndex(ix, iy, iz))].value[0] = float(iz * 20);
  grid.volumeMode = kVolumeSlice;
  gl.SetOption(kGLOptGridCubes, true);
  const QImage cubes = Render();
  Keep(cubes, "small_house_gl_volume");
  gl.SetOption(kGLOptShowGrid, false);
  const QImage none = Render();
  int differs = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) differs += cubes.pixel(x, y) != none.pixel(x, y);
  EXPECT_GT(differs, 2000);
  // An empty range draws no cube.
  gl.SetOption(kGLOptShowGrid, true);
  legend.minimum = legend.maximum = 5.0f;
  EXPECT_EQ(Render(), none);
}

using GLAnalysisDataCones = gltest::GLRenderFixture;

TEST_F(GLAnalysisDataCones, ObjectValuesStandAsConesAndTheMinimumDrawsNone) {
  LoadSample("small_house");
  scene->layers.valueCones = [this](DrawGLClass& g, int) { return DrawObjectValueCones(g, model); };
  const QImage plain = Render();
  model.displayMode = 8;
  host.valueFlags = 2;  // cones in this view, no colours
  model.valueRangeMin = 0.0f;
  model.valueRangeMax = 100.0f;
  model.valueChannel = 0;
  int holders = 0;
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    ObjectData& d = model.objects[o];
    if ((d.flags & (kObjSurface | kObjClosed)) != (kObjSurface | kObjClosed)) continue;
    d.tags |= kTagValueSet;
    d.attributes[0] = 0.0f;
    ++holders;
  }
  ASSERT_GT(holders, 0);
  EXPECT_EQ(Render(), plain);  // every value at the range's minimum: no cone
  for (int o = 0; o < model.GetObjectCount(); ++o) model.objects[o].attributes[0] = 80.0f;
  const QImage cones = Render();
  Keep(cones, "small_house_gl_value_cones");
  int differs = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differs += cones.pixel(x, y) != plain.pixel(x, y);
  EXPECT_GT(differs, 200);
}

}  // namespace

namespace {

// CFD cells beside the house: surface cells with a heat gain as red cubes;
// a mask of another type, or of the blocked cells when none is blocked,
// shows none of them.
class GLAnalysisDataCfdCells : public GLAnalysisDataTest {};

bool CfdRed(QRgb p) { return qRed(p) > 220 && qGreen(p) < 30 && qBlue(p) < 30; }

TEST_F(GLAnalysisDataCfdCells, TheHighlightMaskChoosesTheCellsShown) {
  scene->layers.legends = nullptr;
  grid.header.displayFlags &= ~kGridShowShading;
  ASSERT_GT(grid.Init3DData(grid.nx, grid.ny, grid.nz), 0);
  for (auto& cell : grid.cells) cell.cellFlags = 0;
  // A wall of cells along the grid's edge, outside the house.
  for (int iy = 0; iy < grid.ny; ++iy)
    for (int iz = 0; iz < 3; ++iz) grid.cells[std::size_t(grid.Cell3DIndex(0, iy, iz))].cellFlags = 2 | 8;  // surface with a heat gain
  grid.volumeMode = kVolumeCells;
  GLCfdView cfd;
  scene->layers.analysisData = [this, &cfd](DrawGLClass& g, int) { return DrawGridDataGL(g, grid, legend, feedback, cfd); };
  auto red = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += CfdRed(image.pixel(x, y));
    return n;
  };
  const QImage all = Render();
  Keep(all, "small_house_gl_cfd_cells");
  EXPECT_GT(red(all), 300);
  cfd.highlightMask = 4;  // pressure boundaries only
  EXPECT_LT(red(Render()), red(all) / 10);
  cfd.highlightMask = 1;  // blocked cells only: none here
  EXPECT_LT(red(Render()), red(all) / 10);
  cfd.highlightMask = 8;
  const QImage heat = Render();
  EXPECT_EQ(red(heat), red(all));
  cfd.transparent = true;  // half see-through: no longer pure red
  EXPECT_LT(red(Render()), red(all));
}

}  // namespace

namespace {

// Smooth volume cells (the grid's contour flag): each corner takes the
// colour and alpha of its own cell and GL shades between them, so a cell of
// no value beside a full one fades in towards it; without the flag that
// cell is not drawn at all.
class GLAnalysisDataSmoothVolume : public GLAnalysisDataTest {
 protected:
  void SetUp() override {
    GLAnalysisDataTest::SetUp();
    if (HasFatalFailure()) return;
    scene->layers.legends = nullptr;
    gl.SetOption(kGLOptGridCubes, true);
    grid.volumeMode = kVolumeSlice;
  }
  // The window pixel of a model point (y from the top).
  QPoint Pixel(const Vector3D& p) {
    glmath::Point3 w;
    EXPECT_TRUE(glmath::Project(glmath::ToPoint3(p), gl.modelView, gl.projection, gl.viewport, w));
    return QPoint(int(std::lround(w.x)), kHeight - 1 - int(std::lround(w.y)));
  }
  static int Change(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
  }
};

TEST_F(GLAnalysisDataSmoothVolume, ACellFadesTowardsItsFullNeighbourAndFlatCellsDoNot) {
  // Four grid lines on x over the house, the volume's top above its roof:
  // cells 0 and 1 hold nothing, cells 2 and 3 the range's maximum.
  const Vector3D lo = gl.view.extentsMin, hi = gl.view.extentsMax;
  grid.SetExtents(lo.x, lo.y, 0.0f, hi.x, hi.y, hi.z + 1500.0f);
  ASSERT_GT(grid.Init3DData(4, 2, 2), 0);
  grid.volumeMode = kVolumeSlice;  // a new size starts without 3-D data
  for (int ix = 0; ix < 4; ++ix)
    for (int iy = 0; iy < 2; ++iy)
      for (int iz = 0; iz < 2; ++iz)
        grid.cells[std::size_t(grid.Cell3DIndex(ix, iy, iz))].value[0] = ix >= 2 ? 100.0f : 0.0f;
  gl.SetOption(kGLOptShowGrid, false);
  const QImage none = Render();
  gl.SetOption(kGLOptShowGrid, true);
  grid.header.displayFlags &= ~kGridShowContours;
  const QImage flat = Render();
  grid.header.displayFlags |= kGridShowContours;
  const QImage smooth = Render();
  Keep(smooth, "small_house_gl_volume_corners");
  // Probes across the top face of cell 1 (between the first and second
  // grid lines), from its empty side towards its full neighbour.
  Vector3D a, b;
  grid.Cell3DToModel(1.0f, 0.0f, 1.0f, &a);
  grid.Cell3DToModel(2.0f, 1.0f, 1.0f, &b);
  std::vector<int> smoothChange, flatChange;
  for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    const QPoint p = Pixel({a.x + t * (b.x - a.x), 0.5f * (a.y + b.y), a.z});
    ASSERT_TRUE(QRect(0, 0, kWidth, kHeight).contains(p)) << t;
    smoothChange.push_back(Change(smooth.pixel(p), none.pixel(p)));
    flatChange.push_back(Change(flat.pixel(p), none.pixel(p)));
  }
  for (int c : flatChange) EXPECT_EQ(c, 0);  // flat: an empty cell is not drawn
  EXPECT_LT(smoothChange.front(), 60);       // nearly clear at its empty side
  EXPECT_GT(smoothChange.back(), 150);       // nearly the full colour at its neighbour
  for (std::size_t i = 1; i < smoothChange.size(); ++i) EXPECT_GE(smoothChange[i] + 8, smoothChange[i - 1]) << i;
  // The full cell beside it is drawn in both modes.
  grid.Cell3DToModel(2.5f, 0.5f, 1.0f, &a);
  const QPoint full = Pixel(a);
  EXPECT_GT(Change(flat.pixel(full), none.pixel(full)), 150);
  EXPECT_GT(Change(smooth.pixel(full), none.pixel(full)), 150);
}

TEST_F(GLAnalysisDataSmoothVolume, ASmoothValueVolumeMatchesItsPicture) {
  // A value that rises towards the middle of the volume and its floor.
  ASSERT_GT(grid.Init3DData(grid.nx, grid.ny, grid.nz), 0);
  const float cx = 0.5f * float(grid.nx - 1), cy = 0.5f * float(grid.ny - 1);
  for (int ix = 0; ix < grid.nx; ++ix)
    for (int iy = 0; iy < grid.ny; ++iy)
      for (int iz = 0; iz < grid.nz; ++iz) {
        const float d = std::hypot((float(ix) - cx) / cx, (float(iy) - cy) / cy);
        grid.cells[std::size_t(grid.Cell3DIndex(ix, iy, iz))].value[0] =
            std::max(0.0f, 100.0f * (1.0f - d) - 12.0f * float(iz));
      }
  grid.header.displayFlags |= kGridShowContours;
  const QImage smooth = Render();
  Keep(smooth, "small_house_gl_volume_smooth");
  grid.header.displayFlags &= ~kGridShowContours;
  const QImage flat = Render();
  Keep(flat, "small_house_gl_volume_flat");
  int differs = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differs += smooth.pixel(x, y) != flat.pixel(x, y);
  EXPECT_GT(differs, 2000);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(smooth, "opengl/tests/data/small_house_gl_volume_smooth.png",
                                                    "small_house_gl_volume_smooth"));
}

}  // namespace
