// The acoustics in the real main window: a hall of six surfaces with a
// speaker, rays generated from the Rays and Particles page, shown in the
// display modes with their legends, cleared, saved and loaded as a ray file,
// the speaker fans of "Linked Acoustic Rays" and the ray commands refused
// while a run is in progress.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_file.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/insolation/shading_potential.h"
#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct AcousticsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = M().AddZone(name);
    const float L = 12000, W = 8000, H = 5000;
    AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {0, W, 0}, {L, W, 0}, {L, 0, 0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, H}, {L, 0, H}, {L, W, H}, {0, W, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {L, 0, 0}, {L, 0, H}, {0, 0, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{L, W, 0}, {0, W, 0}, {0, W, H}, {L, W, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{0, W, 0}, {0, 0, 0}, {0, 0, H}, {0, W, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{L, 0, 0}, {L, W, 0}, {L, W, H}, {L, 0, H}});
    speaker = AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
    M().SelectObject(-1, 0);
    ASSERT_EQ(Do(cmd::kViewKind, 4), 1);  // axonometric
    QApplication::processEvents();
  }
  AcousticsParts& A() { return *window->Part<AcousticsParts>(); }
  QImage Canvas(const char* name) {
    window->Canvas().canvas.Redraw(1);
    QApplication::processEvents();
    const QImage image = window->View()->grab().toImage();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/" + name + ".png");
    return image;
  }
  // Pixels of a colour (within a few levels).
  static int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += std::abs(qRed(p) - qRed(colour)) < 8 && std::abs(qGreen(p) - qGreen(colour)) < 8 &&
             std::abs(qBlue(p) - qBlue(colour)) < 8;
      }
    return n;
  }
  int speaker = -1;
};

TEST_F(AcousticsWindow, RaysGeneratedFromThePageAreCountedAndDrawnInEachMode) {
  RaysPage* page = A().RaysPanel();
  RayManagementClass& rays = A().Rays();
  page->Generation()->setCurrentIndex(kRaysRandom);
  page->AngleEdit()->setText("400");
  page->BouncesEdit()->setText("6");
  page->AzimuthBar()->setValue(180);
  page->AltitudeBar()->setValue(90);
  page->findChild<QPushButton*>("ButtonRaySpray")->click();
  EXPECT_EQ(rays.randomRays, 400);
  EXPECT_EQ(rays.maxReflections, 6);
  ASSERT_EQ(rays.GetCount(), 400) << (boxes.shown.empty() ? "" : boxes.shown.back());  // a closed hall keeps them all
  EXPECT_EQ(M().displayMode, kDisplayGeneratedRays);
  EXPECT_EQ(page->NumberLabel()->text(), "400");
  EXPECT_EQ(page->FileButton()->text(), "Export...");
  EXPECT_EQ(rays.RayCapacity(), 401);
  EXPECT_GT(M().GetObjectValue(0, 4), 0.0f);  // hits per surface in the attribute values

  // Surface incidence, relative levels: class colours and the "Level" key.
  rays.displayMode = kRaysIncidence;
  const QImage incidence = Canvas("acoustics-incidence");
  EXPECT_GT(Count(incidence, qRgb(0, 255, 255)) + Count(incidence, qRgb(255, 255, 0)), 200);
  // Static rays by reflection depth.
  rays.displayMode = kRaysStatic;
  rays.flags |= kRayReflectionDepth;
  const QImage statics = Canvas("acoustics-rays");
  EXPECT_GT(Count(statics, qRgb(255, 0, 255)), 200);  // depth 1 magenta
  rays.flags &= ~kRayReflectionDepth;
  // Particles half way along the longest ray.
  rays.displayMode = kRaysParticles;
  rays.flags |= kRayFatParticles;
  SetAnimationDistance(rays, rays.results.longestPath * 0.3f);
  const QImage particles = Canvas("acoustics-particles");
  int travelling = 0;
  for (const RayRecord& r : rays.Rays()) travelling += r.segment < r.lastNode;
  EXPECT_GT(travelling, 100);
  EXPECT_GT(Count(particles, qRgb(0, 255, 255)) + Count(particles, qRgb(0, 0, 255)) +
                Count(particles, qRgb(255, 255, 0)) + Count(particles, qRgb(255, 0, 0)),
            100);
  // The animation runs to the end of the longest ray.
  rays.animationStep = rays.results.longestPath / 5.0f;
  ASSERT_EQ(Do(cmd::kRayAnimation), 1);
  EXPECT_FLOAT_EQ(rays.animationDistance, rays.results.longestPath);
  EXPECT_EQ(rays.running, 0);
}

TEST_F(AcousticsWindow, RayFilesClearingAndTheModelFile) {
  RayManagementClass& rays = A().Rays();
  A().RaysPanel()->AngleEdit()->setText("50");  // the command reads the page's edits
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(rays.GetCount(), 50);
  const std::string path = olx::testing::TestFolder() + "/hall.ray";
  ASSERT_EQ(program.ForeignFiles().Write(kFileRays, path), 1);
  const std::vector<uint8_t> bytes = RayFileBytes(rays);
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kClearRays), 1);
  EXPECT_EQ(rays.GetCount(), 0);
  EXPECT_EQ(A().RaysPanel()->NumberLabel()->text(), "0");
  EXPECT_EQ(A().RaysPanel()->FileButton()->text(), "Import...");
  ASSERT_EQ(program.ForeignFiles().Read(kFileRays, path, 0), 1);
  EXPECT_EQ(RayFileBytes(rays), bytes);
  EXPECT_EQ(M().displayMode, kDisplayGeneratedRays);
}

TEST_F(AcousticsWindow, LinkedAcousticRaysDrawTheSpeakersFans) {
  const int result = WithDialog<SprayRaysDialog>(cmd::kSprayRays, 0, [](SprayRaysDialog& d) { d.accept(); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(M().displayMode, kDisplaySpeakerFans);
  const QImage fans = Canvas("acoustics-fans");
  EXPECT_EQ(A().LastFans().speakers, 1);
  EXPECT_EQ(A().LastFans().paths.size(), 360u);
  EXPECT_GT(Count(fans, qRgb(255, 255, 0)), 300);  // the highlight colour
}

TEST_F(AcousticsWindow, NoSpeakerSaysSoAndLeavesTheRayDisplay) {
  M().DeleteObject(speaker);
  boxes.shown.clear();
  EXPECT_EQ(Do(cmd::kGenerateRays), 0);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().rfind("No sound sources found.", 0), 0u);
  EXPECT_EQ(M().displayMode, 0);
}

}  // namespace

namespace {

// The shading potential's object form hands its ray nodes to the store,
// which shows them as a point list in their W/m2 colours.
TEST_F(AcousticsWindow, ShadingPotentialNodesShowAsAColouredPointList) {
  std::vector<ShadingRayNode> nodes;
  for (int i = 0; i < 400; ++i) {
    ShadingRayNode n;
    n.point = Vector3D(500.0f + 28.0f * float(i), 7900.0f, 600.0f + 9.0f * float(i));
    n.level = float(i);  // 0 .. 399 W/m2
    n.object = 3;
    nodes.push_back(n);
  }
  ASSERT_TRUE(bool(ShadingRayNodeDisplay()));
  EXPECT_EQ(ShadingRayNodeDisplay()(nodes), 400);
  RayManagementClass& rays = A().Rays();
  EXPECT_EQ(rays.displayMode, -1);
  EXPECT_EQ(rays.GetCount(), 0);
  EXPECT_EQ(rays.Node(0).time, 0.0f);  // sorted by value
  EXPECT_EQ(rays.Node(399).time, 399.0f);
  EXPECT_EQ(M().displayMode, kDisplayGeneratedRays);
  EXPECT_EQ(A().RaysPanel()->NumberLabel()->text(), "400");
  const QImage points = Canvas("acoustics-point-list");
  // The legend runs 0..400 W/m2 (the largest value + 50, rounded to hundreds).
  SimpleLegendClass legend;
  SetPointListLegend(rays, legend);
  const QColor high(legend.GetValueColour(390.0f) & 0xFF, (legend.GetValueColour(390.0f) >> 8) & 0xFF,
                    (legend.GetValueColour(390.0f) >> 16) & 0xFF);
  EXPECT_GT(Count(points, high.rgb()), 3);
}

}  // namespace

namespace {

// "Save Animation Frames..." writes every frame as "<name>_000.bmp",
// "<name>_001.bmp", ... and the display button toggles the ray display.
TEST_F(AcousticsWindow, AnimationFramesAreNumberedBitmapsAndTheDisplayToggles) {
  A().RaysPanel()->AngleEdit()->setText("200");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  RayManagementClass& rays = A().Rays();
  rays.displayMode = kRaysParticles;
  rays.animationStep = rays.results.longestPath / 3.5f;
  const std::string folder = olx::testing::TestFolder() + "/frames";
  std::filesystem::create_directories(folder);
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, folder + "/hall.bmp"}; });
  EXPECT_EQ(Do(cmd::kAnimationFrames), 1);
  SetFileDialogFunction({});
  int frames = 0;
  while (std::filesystem::exists(folder + "/hall_" + (frames < 10 ? "00" : "0") + std::to_string(frames) + ".bmp"))
    ++frames;
  EXPECT_GE(frames, 2);
  EXPECT_LE(frames, 4);
  EXPECT_FALSE(QImage(QString::fromStdString(folder + "/hall_000.bmp")).isNull());
  // The display button: off, then on again (the animation at its end is
  // not played again).
  EXPECT_EQ(M().displayMode, kDisplayGeneratedRays);
  EXPECT_EQ(Do(cmd::kRayDisplay), 1);
  EXPECT_EQ(M().displayMode, 0);
  EXPECT_EQ(Do(cmd::kRayDisplay), 1);
  EXPECT_EQ(M().displayMode, kDisplayGeneratedRays);
}

}  // namespace
