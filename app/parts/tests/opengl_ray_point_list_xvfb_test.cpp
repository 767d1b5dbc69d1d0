// The shading potential's ray nodes in the OpenGL view on a real context
// (Xvfb): Calculate > Shading Potential on the sample house's south window
// with the grid hidden fills the ray store's point list; the view's "Show
// Rays/Particles" draws every node one pixel larger than the view's points
// (two with fat particles) in its legend colour, with the point list's value
// bands at the right edge. With the analysis grid's legend shown as well,
// the rays' legend moves to the bottom right so that both can be read.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/insolation/shading_potential.h"
#include "analysis/insolation/ui/shading_potential_dialog.h"
#include "analysis/solar/climate.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/sun_position.h"
#include "opengl/gl_legends.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

struct GLRayPointListTest : test_support::MainWindowTest {
  SunPositionClass keptSun = SunPosition;

  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    ShowWindow(1000, 760);
  }
  void TearDown() override {
    TheRayStore().Clear();
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
  // The view's boxes as a user ticks them on the Analysis page.
  static void Tick(OpenGLWindow& w, const char* name, bool on) {
    auto* box = w.findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    w.Settings().ShowAnalysisAvailability();
    ASSERT_TRUE(box->isEnabled()) << name;
    if (box->isChecked() != on) box->click();
    ASSERT_EQ(box->isChecked(), on) << name;
  }
  static QImage Frame(OpenGLWindow& w) {
    w.Renderer().Redraw(1);
    QTest::qWait(50);
    return w.Panel()->grabFramebuffer();
  }
  static void Keep(const QImage& image, const char* name) {
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString::fromLocal8Bit(dir) + "/" + name);
  }
  // The legend's margins: the width of "X" in the window's own font.
  static float Pad(OpenGLWindow& w) {
    const QList<QLabel*> labels = w.statusBar()->findChildren<QLabel*>();
    return float(QFontMetricsF(labels.isEmpty() ? QApplication::font() : labels.back()->font()).horizontalAdvance('X'));
  }
  static bool Near(QRgb pixel, int32_t colour) {
    return std::abs(qRed(pixel) - (colour & 0xFF)) <= 3 && std::abs(qGreen(pixel) - ((colour >> 8) & 0xFF)) <= 3 &&
           std::abs(qBlue(pixel) - ((colour >> 16) & 0xFF)) <= 3;
  }
  // Pixels of exactly this 0x00BBGGRR colour left of the legends' strip.
  static int Count(const QImage& image, int32_t colour) {
    int n = 0;
    const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width() * 3 / 4; ++x) n += (image.pixel(x, y) & 0xFFFFFFu) == (want & 0xFFFFFFu);
    return n;
  }
  // The colour of the swatch in row `row` (the first swatch is row 0) of a
  // legend whose top is y0: sampled two pixels inside its right edge, clear
  // of its centred label.
  static QRgb SwatchAt(const QImage& image, float pad, float rowHeight, float y0, int row) {
    const int x = int(float(image.width()) - pad) - 2;
    const int y = int(y0 + (float(row) + 1.5f) * rowHeight);
    return image.pixel(x, y);
  }
};

TEST_F(GLRayPointListTest, ShadingPotentialNodesShowAsLargerPointsWithTheirValueBands) {
  StartWithSampleCopy("small_house");
  ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea", 1,
                            SunPosition, M()),
            1);
  ASSERT_GE(SelectSouthWindow(), 0);
  window->RedrawView();
  QApplication::processEvents();
  test_support::AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog&) {});
  ASSERT_EQ(Do(cmd::kShadingPotential), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  RayManagementClass& s = TheRayStore();
  ASSERT_EQ(s.displayMode, -1);
  ASSERT_GT(s.GetNodeCount(), 100);

  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  Tick(w, "CheckBoxGrid", false);
  Tick(w, "CheckBoxParticles", true);
  QTest::keyClick(w.Panel(), Qt::Key_F5);  // plan
  const QImage nodes = Frame(w);
  Keep(nodes, "gl-point-list.png");

  // The point list's value bands at the top right: "W/m2" over eleven
  // swatches from the top value down to 0.
  const SimpleLegendClass& legend = TheRayPointLegend();
  const float h = 1.6f * float(std::abs(gl.fontHeight) + 2), pad = Pad(w);
  const GLLegendBands bands = LegendBandsGL(legend);
  ASSERT_EQ(bands.bands.size(), 11u);
  for (size_t i = 0; i < bands.bands.size(); ++i)
    EXPECT_TRUE(Near(SwatchAt(nodes, pad, h, 0.0f, int(i)), bands.bands[i].colour))
        << "band " << i << " " << std::hex << SwatchAt(nodes, pad, h, 0.0f, int(i)) << " want " << bands.bands[i].colour;

  // Each node one pixel larger than the view's points (line width 1): a
  // 2 x 2 square; 3 x 3 with fat particles. Five nodes well apart above the
  // roof, handed over as the shading potential hands its nodes.
  ASSERT_FLOAT_EQ(gl.view.lineWidth, 1.0f);
  float mn[3] = {1e9f, 1e9f, 1e9f}, mx[3] = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < M().nodes.Count(); ++i) {
    const Vector3D& p = M().nodes[i].position;
    const float v[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) mn[a] = std::min(mn[a], v[a]), mx[a] = std::max(mx[a], v[a]);
  }
  std::vector<ShadingRayNode> list;
  for (int i = 0; i < 5; ++i) {
    ShadingRayNode n;
    n.point = Vector3D(mn[0] + (mx[0] - mn[0]) * (0.1f + 0.12f * float(i)), (mn[1] + mx[1]) / 2.0f, mx[2] + 1000.0f);
    n.level = 80.0f;  // one colour, the legend running 0..100 W/m2
    n.object = 0;
    list.push_back(n);
  }
  ASSERT_TRUE(bool(ShadingRayNodeDisplay()));
  ASSERT_EQ(ShadingRayNodeDisplay()(list), 5);
  const int32_t colour = int32_t(TheRayPointLegend().GetValueColour(80.0f));
  Tick(w, "CheckBoxParticles", false);
  const int before = Count(Frame(w), colour);
  Tick(w, "CheckBoxParticles", true);
  // "Show Fat Particles" on the main window's Rays and Particles page.
  auto* fat = window->Part<AcousticsParts>()->RaysPanel()->findChild<QCheckBox*>("CheckBoxRayFatPart");
  ASSERT_NE(fat, nullptr);
  ASSERT_TRUE(fat->isEnabled());
  if (fat->isChecked()) fat->click();
  ASSERT_EQ(s.flags & kRayFatParticles, 0);
  const QImage plain = Frame(w);
  Keep(plain, "gl-point-list-five.png");
  EXPECT_EQ(Count(plain, colour) - before, 5 * 4);
  fat->click();
  ASSERT_NE(s.flags & kRayFatParticles, 0);
  EXPECT_EQ(Count(Frame(w), colour) - before, 5 * 9);
  fat->click();
  // The view's point size is back afterwards.
  EXPECT_EQ(Count(Frame(w), colour) - before, 5 * 4);
}

// Rays traced in the hall with the analysis grid shown: the grid's value
// bands keep the top right, the rays' "Level" key sits at the bottom right.
TEST_F(GLRayPointListTest, TheRayKeyGoesBelowTheGridLegend) {
  OpenSample("community_hall");
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kGenerateRays), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  RayManagementClass& s = TheRayStore();
  ASSERT_GT(s.GetCount(), 0);
  s.displayMode = kRaysParticles;
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  Tick(w, "CheckBoxGrid", true);
  Tick(w, "CheckBoxParticles", true);
  QTest::keyClick(w.Panel(), Qt::Key_F5);
  for (const QSize size : {QSize(1000, 760), QSize(1250, 900)}) {
    w.resize(size);
    QTest::qWait(100);
    const QImage both = Frame(w);
    Keep(both, size.width() == 1000 ? "gl-legends-both.png" : "gl-legends-both-large.png");
    const float h = 1.6f * float(std::abs(gl.fontHeight) + 2), pad = Pad(w);
    const GLLegendBands bands = LegendBandsGL(TheModelLegend);
    const RayLegend key = MakeRayLegend(s);
    ASSERT_FALSE(key.entries.empty());
    ASSERT_GT(float(both.height()), (12.0f + float(key.entries.size()) + 1.25f) * h) << "room for both";
    for (size_t i = 0; i < bands.bands.size(); ++i)
      EXPECT_TRUE(Near(SwatchAt(both, pad, h, 0.0f, int(i)), bands.bands[i].colour))
          << size.width() << " band " << i << " " << std::hex << SwatchAt(both, pad, h, 0.0f, int(i)) << " want "
          << bands.bands[i].colour;
    const float y0 = std::trunc(float(both.height()) - (float(key.entries.size()) + 1.25f) * h);
    for (size_t j = 0; j < key.entries.size(); ++j)
      EXPECT_TRUE(Near(SwatchAt(both, pad, h, y0, int(j)), int32_t(key.entries[j].colour)))
          << size.width() << " entry " << j << " " << std::hex << SwatchAt(both, pad, h, y0, int(j)) << " want "
          << key.entries[j].colour;
  }
}

// Reflector coverage of two selected walls of the hall: the view's key is
// the "Index" of the two walls in their own colours, the colours their
// coverage points take.
TEST_F(GLRayPointListTest, CoverageOfSeveralSurfacesHasTheirIndexKey) {
  OpenSample("community_hall");
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kGenerateRays), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  RayManagementClass& s = TheRayStore();
  ASSERT_GT(s.GetCount(), 0);
  // The first two surfaces that rays reflect off first.
  std::vector<int> walls;
  for (int r = 0; r < s.GetCount() && walls.size() < 2; ++r) {
    const RayRecord& ray = s.Ray(r);
    if (ray.lastNode <= 1) continue;
    const int o = s.Node(ray.firstNode).object;
    if (IsRayDisplaySurface(M(), o) && (walls.empty() || walls[0] != o)) walls.push_back(o);
  }
  ASSERT_EQ(walls.size(), 2u);
  M().SelectObject(walls[0], 0);
  M().SelectObject(walls[1], 16);
  window->RedrawView();  // the drawing settles the selection
  QApplication::processEvents();
  ASSERT_EQ(M().selectedCount, 2);
  auto* coverage = window->Part<AcousticsParts>()->RaysPanel()->findChild<QAbstractButton*>("RadioButtonRayType1");
  ASSERT_NE(coverage, nullptr);
  coverage->click();
  ASSERT_EQ(s.displayMode, kRaysCoverage);
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  if (w.findChild<QCheckBox*>("CheckBoxGrid")->isEnabled()) Tick(w, "CheckBoxGrid", false);
  Tick(w, "CheckBoxParticles", true);
  QTest::keyClick(w.Panel(), Qt::Key_F5);
  const QImage key = Frame(w);
  Keep(key, "gl-coverage-index.png");
  const std::vector<TColor> own = SelectedSurfaceColours(s, M());
  ASSERT_EQ(own.size(), 2u);
  const float h = 1.6f * float(std::abs(gl.fontHeight) + 2), pad = Pad(w);
  for (int j = 0; j < 2; ++j)
    EXPECT_TRUE(Near(SwatchAt(key, pad, h, 0.0f, j), int32_t(own[size_t(j)])))
        << "entry " << j << " " << std::hex << SwatchAt(key, pad, h, 0.0f, j) << " want " << own[size_t(j)];
  // Nothing below the two entries.
  EXPECT_TRUE(Near(SwatchAt(key, pad, h, 0.0f, 3), gl.view.background));
  // The walls' coverage points in those colours.
  EXPECT_GT(Count(key, int32_t(own[0])) + Count(key, int32_t(own[1])), 4);
}

}  // namespace
}  // namespace olx::app
