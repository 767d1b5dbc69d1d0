// The grid., grid3d., ray., view., sunpath. and graph. words: grid files
// with their extensions and failed writes answered -1, the volume refusing
// slices outside it, one traced ray read back through the ray queries, view
// keys and zoom (zoomout zooms out), pictures with forced extensions (the
// vector kinds as SVG), the sketch words drawn on the model view's image,
// and the words whose window is not built yet.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/grid/base_grid.h"
#include "common/drawing.h"
#include "common/tests/graph_test_support.h"
#include "scripting/property_query.h"
#include "scripting/tests/support/script_fixture.h"
#include "testing/render_check.h"
#include "testing/test_folder.h"

namespace olx::scripting::testing {
namespace {

namespace fs = std::filesystem;

// Runs script words and get. queries, then checks both the answer and what was left behind in
// files, the global grid, the ray store, the canvas or the log. The constructor starts each test
// with an empty grid and an empty folder, and the destructor empties the grid again because
// TheGrid outlives the fixture. In these tests 0 means the word was refused, -1 that a file could
// not be read or written, and 1 or 2 that the word ran. A volume, a ray buffer or a picture has to
// be set up before the words that use it.
class GridViewWords : public ScriptFixture {
 protected:
  GridViewWords() {
    TheGrid = BaseGridClass();
    folder = fs::path(olx::testing::TestFolder()) / "grid_view_words";
    // Files left by an earlier run would let the checks for written files pass without a write.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~GridViewWords() override { TheGrid = BaseGridClass(); }
  std::string In(const std::string& name) { return (folder / name).string(); }
  std::string Ask(const std::string& query) {
    // The preset comes back unchanged when a query writes no answer, so "nil" stands for an
    // unanswered query.
    char buffer[kAnswerSize] = "nil";
    AnswerPropertyQuery(language, query, buffer);
    return buffer;
  }
  bool LogSays(const std::string& text) {
    // The text must lie within one line, and older lines count too, so a caller clears the log
    // first to test a single word.
    for (const std::string& line : p.log.lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  fs::path folder;
};

TEST_F(GridViewWords, GridFilesTakeTheirExtensionsAndAFailedWriteAnswersMinusOne) {
  TheGrid.Resize(6, 4, 2);
  TheGrid.SetTitle("Test grid");
  EXPECT_EQ(Run("grid.save " + In("plan")), 1);
  EXPECT_TRUE(fs::exists(In("plan.grd")));
  EXPECT_EQ(Run("grid.save " + In("plan.dat")), 1);
  EXPECT_TRUE(fs::exists(In("plan.dat")));
  EXPECT_EQ(Run("grid.expo " + In("values")), 1);
  EXPECT_TRUE(fs::exists(In("values.csv")));
  EXPECT_EQ(Run("grid.save"), 0);
  EXPECT_EQ(Run("grid.save " + In("missing/folder/plan")), -1);
  // A failed save must not create the missing folders on its way.
  EXPECT_FALSE(fs::exists(In("missing")));
  // The saved grid loads back.
  TheGrid = BaseGridClass();
  // The grid was emptied just before, so the title checked next can only have come from the file.
  EXPECT_EQ(Run("grid.load " + In("plan.grd")), 2);
  EXPECT_EQ(TheGrid.Title(), "Test grid");
  EXPECT_EQ(Run("grid.load " + In("nothing.grd")), -1);
}

TEST_F(GridViewWords, GridShowEndsShownOrHiddenWhateverItWas) {
  // Starting from both states tells setting from toggling: a toggle would turn 1 into 0 on
  // "grid.show".
  for (int before : {0, 1}) {
    TheGrid.header.shownInViews = before;
    EXPECT_EQ(Run("grid.show"), 1);
    EXPECT_EQ(TheGrid.header.shownInViews, 1) << before;
    EXPECT_EQ(Run("grid.show false"), 1);
    EXPECT_EQ(TheGrid.header.shownInViews, 0) << before;
  }
}

TEST_F(GridViewWords, TheVolumeRefusesSlicesOutsideIt) {
  TheGrid.Resize(4, 3, 5);
  EXPECT_EQ(Run("grid3d.setf 1"), 0);  // no volume yet
  EXPECT_EQ(Run("grid3d.init"), 1);
  ASSERT_FALSE(TheGrid.cells.empty());
  EXPECT_EQ(Run("grid3d.setf 1"), 2);
  EXPECT_EQ(Run("grid3d.getf 1"), 2);
  EXPECT_EQ(Run("grid3d.setf 99"), 0);
  EXPECT_EQ(Run("grid3d.setf -1"), 0);
  // A planted value shows that "grid3d.rese" zeroes the cells but keeps them, while "grid3d.dele"
  // removes them.
  TheGrid.cells[0].value[0] = 7.0f;
  EXPECT_EQ(Run("grid3d.rese"), 1);
  EXPECT_EQ(TheGrid.cells[0].value[0], 0.0f);
  EXPECT_EQ(Run("grid3d.dele"), 1);
  EXPECT_TRUE(TheGrid.cells.empty());
}

TEST_F(GridViewWords, ATracedRayIsReadBackByTheRayQueries) {
  AnalysisClass& engine = p.analysis;
  ASSERT_TRUE(engine.AllocRayBuffer(32));
  engine.SetRayDirection(0, 500.0f, -1000.0f, 500.0f);  // the source
  // The last three numbers are a point to aim at, not a direction. From (500, -1000, 500) towards
  // (500, 1000, 500) the ray meets the wall at y = 0 in (500, 0, 500); taken as a direction they
  // would give (1000, 0, 1000).
  EXPECT_EQ(Run("ray.trace 0 500 1000 500"), 1);
  EXPECT_EQ(Ask("get.ray.src"), "500, -1000, 500");
  EXPECT_EQ(Ask("get.ray.dep"), "1");
  EXPECT_EQ(Ask("get.ray.pos 0"), "500, 0, 500, 0");
  // With a depth of 1 only entry 0 holds a hit; entry 1 reads as zeros with object -1.
  EXPECT_EQ(Ask("get.ray.obj 1"), "0, 0, 0, -1");
  // Shooting east from the source along +y (azimuth 90) hits nothing here.
  EXPECT_EQ(Run("ray.shoot 0 0 0"), 1);
  // The depth falls from 1 to 0, so the hit of the earlier trace is no longer counted.
  EXPECT_EQ(Ask("get.ray.dep"), "0");
  EXPECT_EQ(Run("ray.trace light"), 1);
}

TEST_F(GridViewWords, ViewKeysAnglesAndZoom) {
  Canvas3DClass& view = canvas.canvas;
  view.SetCanvasSize(320, 240);
  canvas.FitToModel();
  EXPECT_EQ(Run("view.plan"), 2);
  EXPECT_EQ(view.view.kind, 0);
  EXPECT_EQ(Run("view.persp 45 30"), 2);
  EXPECT_EQ(view.view.kind, 3);
  // The word takes degrees, the view keeps radians with the sign turned: 45 becomes -0.785398 and
  // 30 becomes -0.523599.
  EXPECT_NEAR(view.view.azimuth, -0.785398f, 1e-5f);
  EXPECT_NEAR(view.view.tilt, -0.523599f, 1e-5f);
  EXPECT_EQ(Run("view.plan"), 2);
  // Taken after the return to plan, as the base for the zoom checks: a factor of 2 doubles it, and
  // zooming out by 2 brings it back.
  const float scale = view.view.scale.x;
  EXPECT_EQ(Run("view.zoomin 2"), 1);
  EXPECT_NEAR(view.view.scale.x, scale * 2.0f, scale * 1e-4f);
  EXPECT_EQ(Run("view.zoomout 2"), 1);
  EXPECT_NEAR(view.view.scale.x, scale, scale * 1e-4f);
  // Without a factor the words take one ordinary zoom step: 10% in, then out.
  EXPECT_EQ(Run("view.zoomin"), 2);
  EXPECT_NEAR(view.view.scale.x, scale * 1.1f, scale * 1e-4f);
  EXPECT_EQ(Run("view.zoomout"), 2);
  // Only a fall below the zoomed-in scale is required; the exact size of the step out is left
  // open.
  EXPECT_LT(view.view.scale.x, scale * 1.1f * (1.0f - 1e-4f));
  EXPECT_EQ(Run("view.zoom"), 0);
  EXPECT_EQ(Run("view.nosuchword"), 0);
}

TEST_F(GridViewWords, PicturesTakeTheirForcedExtensionsAndVectorKindsAreSvg) {
  canvas.canvas.SetCanvasSize(160, 120);
  graphtest::FakeImageControl control(160, 120);
  canvas.canvas.AttachImage(canvas.canvas.Canvas(), &control);
  canvas.FitToModel();
  canvas.canvas.Redraw(1);
  EXPECT_EQ(Run("view.save.jpg " + In("plan.bmp")), 1);
  EXPECT_TRUE(fs::exists(In("plan.jpg")));
  // The extension is replaced, not added: "plan.bmp" is written as "plan.jpg" only.
  EXPECT_FALSE(fs::exists(In("plan.bmp")));
  EXPECT_EQ(Run("view.save.met " + In("drawing")), 1);
  ASSERT_TRUE(fs::exists(In("drawing.svg")));
  QFile svg(QString::fromStdString(In("drawing.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  // The name alone would not prove the format, so the content is searched for the SVG root tag.
  EXPECT_TRUE(svg.readAll().contains("<svg"));
  EXPECT_EQ(Run("view.save " + In("picture")), 1);
  // An image that cannot be loaded has width 0, so this also proves that the file exists and can
  // be read.
  EXPECT_TRUE(QImage(QString::fromStdString(In("picture.bmp"))).width() == 160);
  EXPECT_EQ(Run("view.save"), 0);
  EXPECT_EQ(Run("view.save.jpg " + In("no/such/folder/x")), -1);
}

TEST_F(GridViewWords, SketchWordsDrawOnTheModelView) {
  Canvas3DClass& view = canvas.canvas;
  view.SetCanvasSize(320, 240);
  canvas.FitToModel();
  EXPECT_EQ(Run("view.plan"), 2);
  DrawCanvas* image = view.Canvas();
  ASSERT_NE(image, nullptr);
  image->Image()->fill(QColor(128, 128, 128));
  // QImage shares its pixels until one copy is changed, so this one keeps the plain grey while the
  // words draw on the other.
  const QImage blank = *image->Image();
  const char* words[] = {"view.draw.move 0 0 0",         "view.draw.line 10000 0 0",
                         "view.draw.arrow 10000 5000 0 2", "view.draw.cross 4000 3000 0",
                         "view.draw.sphere 2000 2000 0 600", "view.draw.point 6000 3000 0 12",
                         "view.draw.move2 10 10",           "view.draw.line2 100 10",
                         "view.draw.arrow2 100 60 6",       "view.draw.text2 20 200 Sketch note"};
  // The order matters, as each line or arrow starts where the pen was left: the move to the
  // origin, the line to (10000, 0, 0), then the arrow on to (10000, 5000, 0). The words ending in
  // 2 do the same in screen pixels.
  for (const char* w : words) EXPECT_EQ(Run(w), 1) << w;
  EXPECT_EQ(language.sketchPenMode, 2);
  const QImage drawn = *image->Image();
  // An L whose second leg ends in an arrow, a circle and two crosses, a
  // screen line with an arrow, and a line of text (text may render a little
  // differently from machine to machine).
  olx::testing::RenderTolerance tolerance;
  tolerance.drawnShare = 0.15;
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(drawn, "scripting/tests/data/sketch_words.png", "sketch_words",
                                                    tolerance));
  int changed = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) changed += drawn.pixel(x, y) != blank.pixel(x, y) ? 1 : 0;
  EXPECT_GT(changed, 200);
  // The screen line from (10, 10) to (100, 10) is drawn.
  EXPECT_NE(drawn.pixel(55, 10), blank.pixel(55, 10));
}

TEST_F(GridViewWords, WordsWhoseWindowIsNotThereAnswerZeroAndSaySo) {
  for (const char* w : {"graph.red", "graph.plan", "sunpath.red", "sunpath.copy"}) {
    // Cleared for each word, so that the message found below belongs to this word and not to the
    // one before.
    p.log.lines.clear();
    EXPECT_EQ(Run(w), 0) << w;
    EXPECT_TRUE(LogSays("is not available yet")) << w;
  }
  EXPECT_EQ(Run("sunpath.mou leftdown 10 10"), 0);
}

TEST_F(GridViewWords, AcousticRayWordsAndKeys) {
  RayManagementClass& store = TheRayStore();
  // The store is shared by the whole program, so it is cleared here and again at the end.
  store.Clear();
  store.animationStep = 343.7f;
  store.animationDistance = 0.0f;
  store.maxReflections = 12;
  // Two different values in slots 1 and 8 show which slot a query reads; with band 1 current, a
  // query without a number gives 0.25.
  store.results.meanAbsorption[1] = 0.25f;
  store.results.meanAbsorption[8] = 0.75f;
  store.results.band = 1;
  EXPECT_EQ(Run("rays.anim"), 0);  // no rays
  // An unknown kind still answers 1 but makes no rays, unlike a missing kind, which is refused
  // below.
  EXPECT_EQ(Run("rays.generate xyz"), 1);
  EXPECT_EQ(store.GetCount(), 0);
  // No kind at all: refused as a wrong word is, the mode kept.
  store.generationMode = 3;
  // Blanks alone do not count as a kind, and neither do letters joined to the word, as in
  // "rays.generator".
  for (const char* w : {"rays.generate", "rays.spray   ", "rays.generator"}) {
    EXPECT_EQ(Run(w), 0) << w;
    EXPECT_EQ(store.generationMode, 3) << w;
  }
  EXPECT_EQ(store.GetCount(), 0);
  EXPECT_EQ(Run("rays.step 0"), 1);
  EXPECT_EQ(Run("rays.free"), 1);
  EXPECT_EQ(Run("rays.save"), 0);
  const struct {
    const char* query;
    const char* answer;
  } cases[] = {{"get.rays.count", "0"},       {"get.rays.refl", "12"},      {"get.rays.incr", "343.7"},
               {"get.rays.avga", "0.25"},     {"get.rays.avga 1", "0.25"},  {"get.rays.avga 125", "0.75"},
               {"get.rays.avga 125Hz", "0.25"}, {"get.rays.avga -3", "0"},  {"get.rays.flag nosuch", "nil"}};
  // The plain number 125 gives the 0.75 of slot 8, while "125Hz" gives the 0.25 of slot 1. A
  // negative number answers 0, and an unknown flag leaves the "nil" that Ask put in.
  for (const auto& c : cases) EXPECT_EQ(Ask(c.query), c.answer) << c.query;
  store.Clear();
}

}  // namespace
}  // namespace olx::scripting::testing
