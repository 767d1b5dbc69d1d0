// The analysis grid's vectors, value volume and outline in the OpenGL view,
// made by another program over the real socket (Xvfb): a lighting
// calculation gives the grid its vector channel, the peer lifts the plane
// over the roof and writes the values and vectors it wants seen, or stores
// a volume slice by slice, and the view shows them.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"
#include "testing/serve_while.h"

namespace olx::app {
namespace {

std::vector<int32_t> SendGridDataTexts(const std::vector<std::string>& texts) {
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    for (const std::string& t : texts) answers.push_back(c.Execute(QByteArray::fromStdString(t), 20000));
    c.Disconnect(2000);
  });
  return answers;
}

// Pure blue (the legend's lowest band, and the plane's outline) and yellow
// (its top band) as the view draws them.
// Counted left of the legend, which holds both colours.
int GridDataPixels(const QImage& picture, bool (*match)(QRgb)) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width() * 4 / 5; ++x) n += match(picture.pixel(x, y));
  return n;
}
bool PureBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 40 && qGreen(p) < 40; }
bool TopYellow(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60; }

struct OpenGLGridDataTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  // The lighting calculation over the shown grid, then the plane above the
  // roof with every node at the top of a 0..1000 scale on the vector
  // channel and the given vector.
  void VectorGrid(const std::string& vector) {
    const std::vector<int32_t> calc = SendGridDataTexts({"grid.show 1", "menu.calculate.lighting"});
    ASSERT_EQ(calc.size(), 2u);
    ASSERT_EQ(TheGrid.header.vectorChannel, 4);
    std::vector<std::string> texts = {"set.grid.base 5000", "set.grid.data 4", "set.grid.scal 0 1000 100",
                                      "set.grid.flag col 1", "set.grid.flag lin 0", "set.grid.flag con 0"};
    for (int r = 0; r < TheGrid.header.rows; ++r)
      for (int c = 0; c < TheGrid.header.cols; ++c) {
        const std::string node = std::to_string(c) + " " + std::to_string(r);
        texts.push_back("set.grid.cell " + node + " 1000 4");
        texts.push_back("set.grid.vect " + node + " " + vector);
      }
    texts.push_back("set.opengl.opti gri 1");
    texts.push_back("opengl.plan");
    texts.push_back("opengl.red");
    const std::vector<int32_t> answers = SendGridDataTexts(texts);
    ASSERT_EQ(answers.size(), texts.size());
    for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], olx::dde::kAcknowledged) << texts[i];
  }
  // A value volume stored slice by slice from the plane's values, peaking
  // in its middle, shown as cubes from above at an angle.
  void PeerVolume() {
    std::vector<std::string> texts = {"grid.show 1", "set.grid.size 12 11 6", "grid3d.init", "set.grid.scal 0 100 10"};
    for (int iz = 0; iz < 6; ++iz) {
      for (int ix = 0; ix < 12; ++ix)
        for (int iy = 0; iy < 11; ++iy) {
          // A value that peaks in the middle of the volume.
          const double d =
              (ix - 5.5) * (ix - 5.5) / 12.0 + (iy - 5.0) * (iy - 5.0) / 10.0 + (iz - 2.5) * (iz - 2.5) / 4.0;
          texts.push_back("set.grid.cell " + std::to_string(ix) + " " + std::to_string(iy) + " " +
                          std::to_string(100.0 * std::exp(-d)) + " 0");
        }
      texts.push_back("grid3d.setf " + std::to_string(iz));
    }
    texts.insert(texts.end(), {"set.opengl.opti gri 1", "set.opengl.opti vol 1", "opengl.persp 35 30", "opengl.red"});
    const std::vector<int32_t> answers = SendGridDataTexts(texts);
    ASSERT_EQ(answers.size(), texts.size());
    for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], olx::dde::kAcknowledged) << texts[i];
  }
  QImage Frame(OpenGLWindow& w, const char* name) {
    QTest::qWait(200);
    w.Panel()->update();
    QTest::qWait(300);
    const QImage picture = w.Panel()->grabFramebuffer();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) picture.save(QString(dir) + "/" + name);
    return picture;
  }
};

// With shaded cells every node's vector is an arrow of one length (twice
// the view's text size) in the legend colour of its size: vectors of 0.1 on
// a 0..1000 scale are blue arrows over the yellow cells, although scaled to
// the range they would be too short to draw.
TEST_F(OpenGLGridDataTest, ShadedCellsShowEachVectorAsAnArrowOfOneLength) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  VectorGrid("0.1 0 0");
  ASSERT_TRUE(TheGrid.IsDisplayFlagSet(kGridShowShading));
  const QImage arrows = Frame(w, "opengl-grid-vectors-shaded.png");
  EXPECT_GT(GridDataPixels(arrows, TopYellow), 20000);  // the cells
  const int nodes = TheGrid.header.cols * TheGrid.header.rows;
  EXPECT_GT(GridDataPixels(arrows, PureBlue), nodes * 6);  // an arrow at every node
}

// The plane's edge in blue where the grid is shown as a height field.
TEST_F(OpenGLGridDataTest, AHeightFieldHasABlueOutline) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  VectorGrid("0 0 0");
  ASSERT_EQ(SendGridDataTexts({"set.grid.data 0", "set.grid.scal 0 1000 100", "opengl.red"}).size(), 3u);
  // Channel 0 of every node at the top of the scale: yellow cells only.
  std::vector<std::string> texts;
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c)
      texts.push_back("set.grid.cell " + std::to_string(c) + " " + std::to_string(r) + " 1000 0");
  texts.push_back("opengl.persp 30 35");
  texts.push_back("opengl.red");
  ASSERT_EQ(SendGridDataTexts(texts).size(), texts.size());
  const int flat = GridDataPixels(Frame(w, "opengl-grid-flat.png"), PureBlue);
  ASSERT_EQ(SendGridDataTexts({"set.grid.flag 3d 1", "opengl.red"}).size(), 2u);
  const int heights = GridDataPixels(Frame(w, "opengl-grid-height-field.png"), PureBlue);
  EXPECT_GT(heights, flat + 400);
}

// A peer's value volume (the plane's values stored slice by slice) as
// translucent cubes, and cut open at the grid plane: the plane's edge in
// blue around what is left.
TEST_F(OpenGLGridDataTest, AVolumeCutAtThePlaneHasABlueOutline) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  PeerVolume();
  ASSERT_FALSE(TheGrid.cells.empty());
  ASSERT_NE(TheGrid.volumeMode, kVolumeNone);
  const QImage cubes = Frame(w, "opengl-grid-volume-cubes.png");
  ASSERT_EQ(SendGridDataTexts({"set.opengl.opti gri 0", "opengl.red"}).size(), 2u);
  const QImage none = Frame(w, "opengl-grid-volume-none.png");
  int differs = 0;
  for (int y = 0; y < cubes.height(); ++y)
    for (int x = 0; x < cubes.width(); ++x) differs += cubes.pixel(x, y) != none.pixel(x, y);
  EXPECT_GT(differs, 5000);  // the cubes over and around the house
  ASSERT_EQ(SendGridDataTexts({"set.opengl.opti gri 1", "opengl.red"}).size(), 2u);
  const int whole = GridDataPixels(Frame(w, "opengl-grid-volume-whole.png"), PureBlue);
  ASSERT_EQ(SendGridDataTexts({"set.opengl.opti cli 1", "opengl.red"}).size(), 2u);
  const int cut = GridDataPixels(Frame(w, "opengl-grid-volume-cut.png"), PureBlue);
  EXPECT_GT(cut, whole + 400);
}

// "As 2D Slices" from the view's "3D Analysis Data" menu keeps only the
// faces across the grid's axis (here z): seen from the side they are edges,
// where the cubes' walls fill the picture.
TEST_F(OpenGLGridDataTest, SlicesKeepOnlyTheFacesAcrossTheAxis) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  PeerVolume();
  ASSERT_EQ(TheGrid.NormalAxis(), 2);
  ASSERT_EQ(SendGridDataTexts({"opengl.persp 35 0", "opengl.red"}).size(), 2u);
  const QImage cubes = Frame(w, "opengl-grid-volume-side-cubes.png");
  ASSERT_EQ(SendGridDataTexts({"set.opengl.opti gri 0", "opengl.red"}).size(), 2u);
  const QImage none = Frame(w, "opengl-grid-volume-side-none.png");
  ASSERT_EQ(SendGridDataTexts({"set.opengl.opti gri 1"}).size(), 1u);
  QAction* slices = nullptr;
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == "As &2D Slices") slices = a;
  ASSERT_NE(slices, nullptr);
  slices->trigger();
  EXPECT_TRUE(w.Renderer().HasOption(kGLOptGridSlices));
  EXPECT_TRUE(w.Renderer().HasOption(kGLOptGridCubes));
  const QImage layers = Frame(w, "opengl-grid-volume-side-slices.png");
  // Pixels left of the legend that changed by more than a faint tint.
  auto changed = [&none](const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width() * 4 / 5; ++x) {
        const QRgb a = picture.pixel(x, y), b = none.pixel(x, y);
        n += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
      }
    return n;
  };
  EXPECT_GT(changed(cubes), 5000);
  EXPECT_LT(changed(layers), changed(cubes) / 4);
}

// Object values set by a peer stand as cones on the surfaces in the OpenGL
// view when the model shows values with "Display Vectors"; a value at the
// range's minimum stands no cone.
TEST_F(OpenGLGridDataTest, ObjectValuesStandAsConesAndTheMinimumNone) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  const int objects = M().GetObjectCount();
  auto values = [objects](bool rising) {
    std::vector<std::string> texts;
    for (int o = 0; o < objects; ++o)
      texts.push_back("set.object.attr1 " + std::to_string(o) + " " + std::to_string(rising ? 10 * o : 0));
    texts.insert(texts.end(), {"menu.display.attributes 0", "opengl.persp 35 30", "opengl.red"});
    return SendGridDataTexts(texts).size() == texts.size();
  };
  ASSERT_TRUE(values(false));
  ASSERT_EQ(M().displayMode, 8);
  ASSERT_EQ(M().calcOptions & 2, 0);
  const QImage plain = Frame(w, "opengl-cones-none.png");
  ASSERT_EQ(SendGridDataTexts({"menu.display.attributes -2", "opengl.red"}).size(), 2u);
  ASSERT_NE(M().calcOptions & 2, 0);
  EXPECT_EQ(Frame(w, "opengl-cones-minimum.png"), plain);  // every value at the minimum: no cone
  ASSERT_TRUE(values(true));
  EXPECT_EQ(M().valueRangeMin, 0.0f);
  const QImage cones = Frame(w, "opengl-cones.png");
  int differs = 0;
  for (int y = 0; y < cones.height(); ++y)
    for (int x = 0; x < cones.width(); ++x) differs += cones.pixel(x, y) != plain.pixel(x, y);
  EXPECT_GT(differs, 1000);
}

}  // namespace
}  // namespace olx::app
