// The acoustics in the real main window: a hall of six surfaces with a
// speaker, rays generated from the Rays and Particles page, shown in the
// display modes with their legends, cleared, saved and loaded as a ray file,
// the speaker fans of "Linked Acoustic Rays" and the ray commands refused
// while a run is in progress.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <set>
#include <sstream>
#include <filesystem>

#include "common/escape.h"
#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_file.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/spatial_response.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/grid/base_grid.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_records.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/insolation/shading_potential.h"
#include "analysis/insolation/ui/shading_potential_dialog.h"
#include "analysis/solar/climate.h"
#include "common/sun_position.h"
#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "app/parts/tests/peer_commands.h"
#include "app/program.h"
#include "app/window/help_tools_parts.h"
#include "app/window/main_window.h"
#include "common/widgets/help_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/dde_frame.h"
#include "common/draw3d.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/private_folder.h"
#include "common/widgets/drawing_panel.h"
#include "common/work_feedback.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct AcousticsWindow : MainWindowTest {
  void SetUp() override {
    // The analysis grid outlives the windows of this process, as it
    // outlives a model in the program; each test starts as the program
    // does, with no grid yet, so that showing it spans this hall and not
    // the model of a test before.
    TheGrid = BaseGridClass();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = M().AddZone(name);
    const int last = AddBoxRoom(12000, 8000, 5000);
    // A bare hall: objects made in the program take their kind's default
    // element, but the figures of these tests are worked out by hand for
    // surfaces without material, each absorbing 0.5 in every band.
    for (int i = last - 5; i <= last; ++i) M().objects[i].material = M().objects[i].alternate = -1;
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
  // Page Up/Down step the bounces (a count) and the cut-off level.
  QTest::keyClick(page->BouncesEdit(), Qt::Key_PageUp);
  EXPECT_EQ(page->BouncesEdit()->text(), "7");
  EXPECT_EQ(rays.maxReflections, 7);
  QTest::keyClick(page->BouncesEdit(), Qt::Key_PageDown);
  EXPECT_EQ(rays.maxReflections, 6);
  QTest::keyClick(page->CutOffEdit(), Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(page->CutOffEdit()->text(), "-70.000");
  EXPECT_FLOAT_EQ(rays.results.cutOffLevel, -70.0f);
  QTest::keyClick(page->CutOffEdit(), Qt::Key_PageUp, Qt::ShiftModifier);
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

// "Linked Acoustic Rays" as typed: 2.9 reflections are kept as 2, the tag
// box as 512, the lists as their items; the view shows the fans.
TEST_F(AcousticsWindow, TheLinkedRaySettingsAsTyped) {
  WithDialog<SprayRaysDialog>(cmd::kSprayRays, 0, [](SprayRaysDialog& d) {
    d.findChild<QLineEdit*>("EditReflections")->setText("2.9");
    d.findChild<QCheckBox*>("CheckBoxTagged")->setChecked(true);
    d.findChild<QComboBox*>("ComboBoxFreq")->setCurrentText("4000Hz");
    d.findChild<QComboBox*>("ComboBoxDisplay")->setCurrentText("Delay (ms)");
    d.findChild<QLineEdit*>("EditStopAngle")->setText("180");
    d.accept();
  });
  EXPECT_EQ(A().Fans().reflections, 2);
  EXPECT_EQ(A().Fans().taggedOnly, 512);
  EXPECT_EQ(A().Fans().frequencyBand, 3);
  EXPECT_EQ(A().Fans().display, 1);
  EXPECT_FLOAT_EQ(A().Fans().stopAngle, 180.0f);
  EXPECT_EQ(M().displayMode, kDisplaySpeakerFans);
}

// A peer's "menu.calculate.sprayrays" traces the fans with the stored
// settings: the dialog is passed over, as the error log says, not left
// waiting for a person or closed as cancelled.
TEST_F(AcousticsWindow, APeersSprayRaysWordTracesTheFansWithTheStoredSettings) {
  ASSERT_TRUE(ConnectPeer(program));
  boxes.shown.clear();
  EXPECT_EQ(PeerExecute(program, "menu.calculate.sprayrays"), olx::dde::kAcknowledged);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(M().displayMode, kDisplaySpeakerFans);
  QApplication::processEvents();
  EXPECT_EQ(A().LastFans().speakers, 1);
  EXPECT_EQ(A().LastFans().paths.size(), 360u);
  EXPECT_TRUE(ErrorLogHolds(*window, "\"Linked Acoustic Rays\" was not shown"));
}

// An increment of half a degree typed in "Linked Acoustic Rays" is shown
// again when the dialog reopens and kept by its OK (it read "0", which OK
// made 0.001 degrees: 360,000 rays at every redraw); each fan's 720 rays
// are drawn as they are traced, the view brought up to date on the way.
TEST_F(AcousticsWindow, TheTypedIncrementStaysAndTheFansShowAsTheyAreTraced) {
  WithDialog<SprayRaysDialog>(cmd::kSprayRays, 0, [](SprayRaysDialog& d) {
    d.findChild<QLineEdit*>("EditIncrement")->setText("0.5");
    d.accept();
  });
  EXPECT_FLOAT_EQ(A().Fans().increment, 0.5f);
  QString shown;
  A().fanRepaints = 0;
  WithDialog<SprayRaysDialog>(cmd::kSprayRays, 0, [&shown](SprayRaysDialog& d) {
    shown = d.findChild<QLineEdit*>("EditIncrement")->text();
    d.accept();
  });
  EXPECT_EQ(shown, "0.5");
  EXPECT_FLOAT_EQ(A().Fans().increment, 0.5f);
  EXPECT_EQ(A().LastFans().raysPerFan, 720);
  EXPECT_EQ(A().LastFans().paths.size(), 720u);
  EXPECT_GT(A().fanRepaints, 0) << "the view shows the fans before the last ray is traced";
  EXPECT_GT(Count(Canvas("acoustics-fine-fans"), qRgb(255, 255, 0)), 300);
}

// Esc while a fine fan (increment 0, kept as 0.001 degrees: 360,000 rays)
// is traced: the fan is left unfinished with what was drawn, the display
// stays on the fans, the abort request is not left for the next run, and
// the next fans (an increment of 10) are traced whole.
TEST_F(AcousticsWindow, EscEndsAFineFanWithWhatWasDrawn) {
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  int sent = 0;
  const QMetaObject::Connection watch = QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int v) {
    if (v <= 0 || v >= bar->maximum() || sent++ > 0) return;
    QCoreApplication::postEvent(window->View(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  const int result = WithDialog<SprayRaysDialog>(cmd::kSprayRays, 0, [](SprayRaysDialog& d) {
    d.findChild<QLineEdit*>("EditIncrement")->setText("0");
    d.accept();
  });
  QObject::disconnect(watch);
  EXPECT_EQ(result, 1);
  ASSERT_GT(sent, 0) << "the progress bar did not move";
  EXPECT_FLOAT_EQ(A().Fans().increment, 0.001f);
  EXPECT_TRUE(A().LastFans().stopped);
  EXPECT_GT(A().LastFans().paths.size(), 0u);
  EXPECT_LT(A().LastFans().paths.size(), 300000u);
  EXPECT_EQ(M().displayMode, kDisplaySpeakerFans);
  EXPECT_EQ(AbortRequested.load(), 0);
  WithDialog<SprayRaysDialog>(cmd::kSprayRays, 0, [](SprayRaysDialog& d) {
    d.findChild<QLineEdit*>("EditIncrement")->setText("10");
    d.accept();
  });
  EXPECT_FALSE(A().LastFans().stopped);
  EXPECT_EQ(A().LastFans().paths.size(), 36u);
}

TEST_F(AcousticsWindow, NoSpeakerSaysSoAndLeavesTheRayDisplay) {
  M().DeleteObject(speaker);
  boxes.shown.clear();
  EXPECT_EQ(Do(cmd::kGenerateRays), 0);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().rfind("No sound sources found.", 0), 0u);
  EXPECT_EQ(M().displayMode, 0);
}

// Rays made in one model, then another model opened that holds no rays and
// its speaker at another place in its list: the rays come from that
// speaker, not from the object number the first model's speaker had.
TEST_F(AcousticsWindow, AnotherModelOpenedGeneratesFromItsOwnSpeaker) {
  const std::string first = olx::testing::TestFolder() + "/first.olx";
  const std::string second = olx::testing::TestFolder() + "/second.olx";
  ASSERT_TRUE(program.SaveModelFileAs(first));
  // The second hall lacks its first wall, so its speaker is one place
  // earlier in the list.
  ASSERT_EQ(M().DeleteObject(0), 1);
  ASSERT_TRUE(program.SaveModelFileAs(second));

  ASSERT_TRUE(program.OpenModelFile(first));
  A().RaysPanel()->AngleEdit()->setText("50");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(A().Rays().source, speaker);
  M().modified = 0;  // nothing to ask about on opening the next

  ASSERT_TRUE(program.OpenModelFile(second));
  ASSERT_EQ(M().GetObjectCount(), speaker);
  ASSERT_EQ(M().objects[speaker - 1].type, kSpeaker);
  boxes.shown.clear();
  A().RaysPanel()->AngleEdit()->setText("50");
  EXPECT_EQ(Do(cmd::kGenerateRays), 1) << (boxes.shown.empty() ? "" : boxes.shown.back());
  EXPECT_EQ(A().Rays().source, speaker - 1);
  EXPECT_GT(A().Rays().GetCount(), 0);  // those leaving through the missing wall are not kept
  const Vector3D from = A().Rays().results.sourcePoint;
  EXPECT_FLOAT_EQ(from.x, 2000.0f);  // the speaker's first point, as the fixture put it
  EXPECT_FLOAT_EQ(from.y, 4000.0f);
  EXPECT_FLOAT_EQ(from.z, 1500.0f);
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
  // The legend's units ("W/m²") head it in the model's base colour, as the
  // grid's legend does: drawn black they were lost on the black canvas.
  const QRgb base = qRgb(M().baseColour & 0xFF, (M().baseColour >> 8) & 0xFF, (M().baseColour >> 16) & 0xFF);
  const QRgb back = points.pixel(points.width() / 2, 2);
  ASSERT_NE(base & 0xFFFFFF, back & 0xFFFFFF) << "the test needs a base colour that shows on the canvas";
  // The caption row: the top right corner above the first band (the "900+"
  // band starts one and a half text heights down).
  const int firstBand = [&] {
    const QRgb top = legend.GetValueColour(400.0f);
    const QRgb band = qRgb(top & 0xFF, (top >> 8) & 0xFF, (top >> 16) & 0xFF);
    for (int y = 0; y < points.height() / 2; ++y)
      if (points.pixel(points.width() - 12, y) == band) return y;
    return -1;
  }();
  ASSERT_GT(firstBand, 6) << "the legend's top band is in the top right corner";
  // (The bands' outlines are drawn in the legend's background colour.)
  const QImage caption = points.copy(points.width() * 3 / 4, 0, points.width() / 4, firstBand - 3);
  EXPECT_GT(Count(caption, base), 3) << "the units above the point list's legend";
  // Legends hold their units in single bytes, as both views read them: the
  // canvas showed the two bytes of a UTF-8 "²" as "W/mÂ²", the OpenGL view
  // as "W/mÂ2".
  EXPECT_EQ(QString::fromLatin1(TheRayPointLegend().units), QString::fromUtf8("W/m\u00B2"));
}

// Rays generated after a point list replace it: they are drawn as rays
// again (the surface incidence of a new store), one of the panel's kinds
// checked, not as points coloured by their times on the W/m² scale.
TEST_F(AcousticsWindow, RaysGeneratedAfterAPointListShowAsRays) {
  std::vector<ShadingRayNode> nodes(50);
  for (int i = 0; i < 50; ++i) nodes[size_t(i)].point = Vector3D(1000.0f + 100.0f * float(i), 7900.0f, 600.0f);
  ASSERT_EQ(ShadingRayNodeDisplay()(nodes), 50);
  RayManagementClass& rays = A().Rays();
  ASSERT_EQ(rays.displayMode, -1);
  A().RaysPanel()->AngleEdit()->setText("120");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_GT(rays.GetCount(), 0);
  EXPECT_EQ(rays.displayMode, kRaysIncidence);
  EXPECT_EQ(M().displayMode, kDisplayGeneratedRays);
  EXPECT_TRUE(A().RaysPanel()->TypeButton(kRaysIncidence)->isChecked());
  // The class legend's colours on the canvas, not the point list's bands.
  const QImage drawn = Canvas("acoustics-rays-after-points");
  EXPECT_GT(Count(drawn, qRgb(0, 255, 255)) + Count(drawn, qRgb(255, 255, 0)), 20) << "reverb or useful hits";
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
  // The name is asked in the same dialog as every other series of frames,
  // starting from the last name chosen there, which is kept for next time.
  WriteSetting(orielux_settings::kLastFramesFile, olx::testing::TestFolder() + "/before.bmp");
  std::vector<FileDialogRequest> asked;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return FileDialogAnswer{1, folder + "/hall.bmp"};
  });
  EXPECT_EQ(Do(cmd::kAnimationFrames), 1);
  SetFileDialogFunction({});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Save BMP Frames As...");
  EXPECT_EQ(asked[0].fileName, "before.bmp");
  EXPECT_EQ(ReadSetting(orielux_settings::kLastFramesFile), folder + "/hall.bmp");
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

// Rays shown as traced (flag 4) are drawn one by one as they are stored; a
// generation in the particle display sets the particles off at once, but
// not while a script runs.
TEST_F(AcousticsWindow, ShownAsTracedAndTheAnimationAfterAGeneration) {
  RayManagementClass& rays = A().Rays();
  A().RaysPanel()->AngleEdit()->setText("120");
  rays.flags |= kRayShowTraced;
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  EXPECT_EQ(A().tracedDrawn, rays.GetCount());
  EXPECT_EQ(A().RaysPanel()->MemoryLabel()->text().toStdString().find("changing"), std::string::npos)
      << "the memory is shown again once the rays are stored";
  rays.flags &= ~kRayShowTraced;
  const struct {
    int remote;
    bool animated;
  } cases[] = {{0, true}, {kRemoteCommand, false}};
  for (const auto& c : cases) {
    rays.displayMode = kRaysParticles;
    rays.animationStep = 8000.0f;
    M().remoteCommand = c.remote;
    ASSERT_EQ(Do(cmd::kGenerateRays), 1);
    M().remoteCommand = 0;
    EXPECT_EQ(A().tracedDrawn, 0);
    EXPECT_EQ(rays.animationDistance, c.animated ? rays.results.longestPath : 0.0f) << c.remote;
    EXPECT_EQ(rays.running, 0);
  }
}

// A mouse button held in the model view holds the particles where they are
// until it is let go.
TEST_F(AcousticsWindow, TheAnimationWaitsWhileAMouseButtonIsHeld) {
  A().RaysPanel()->AngleEdit()->setText("100");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  RayManagementClass& rays = A().Rays();
  rays.displayMode = kRaysParticles;
  rays.animationStep = rays.results.longestPath / 4.0f;
  Draw3DClass& canvas = window->Canvas().canvas;
  canvas.mouseState = 2;
  float heldAt = -1.0f;
  QTimer::singleShot(200, [&] {
    heldAt = rays.animationDistance;
    canvas.mouseState = 0;
  });
  ASSERT_EQ(Do(cmd::kRayAnimation), 1);
  EXPECT_NEAR(heldAt, rays.animationStep, 1.0f) << "one frame, then held";
  EXPECT_FLOAT_EQ(rays.animationDistance, rays.results.longestPath);
}

// Reflector coverage with two selected surfaces: each outlined in its own
// pale colour, which its crosses share; animated rays as arrows draw only a
// short trail behind each particle.
TEST_F(AcousticsWindow, SelectedSurfacesInTheirColoursAndArrowTrails) {
  A().RaysPanel()->AngleEdit()->setText("400");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  RayManagementClass& rays = A().Rays();
  rays.displayMode = kRaysCoverage;
  M().SetObjectSelection(0, kSelected);  // the floor
  M().SetObjectSelection(1, kSelected);  // the roof
  M().selectedCount = 2;
  const std::vector<TColor> colours = SelectedSurfaceColours(rays, M());
  ASSERT_EQ(colours.size(), 2u);
  const QImage coverage = Canvas("acoustics-coverage-selected");
  for (TColor c : colours)
    EXPECT_GT(Count(coverage, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF))), 150);
  M().SetObjectSelection(0, kNotSelected);
  M().SetObjectSelection(1, kNotSelected);
  M().selectedCount = 0;
  // Animated rays half way: whole paths, then trails of eight marker sizes.
  rays.displayMode = kRaysAnimated;
  SetAnimationDistance(rays, rays.results.longestPath * 0.5f);
  auto rayPixels = [](const QImage& image) {
    int n = 0;
    for (int cls : {kClassDirect, kClassUseful, kClassBorder, kClassEcho, kClassReverb, kClassMasked}) {
      const TColor c = RayClassColour(cls);
      n += Count(image, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
    return n;
  };
  const int paths = rayPixels(Canvas("acoustics-animated-paths"));
  rays.flags |= kRayArrows;
  const int trails = rayPixels(Canvas("acoustics-animated-trails"));
  rays.flags &= ~kRayArrows;
  EXPECT_GT(trails, 100);
  EXPECT_LT(trails * 2, paths) << "a trail is a short piece of the path";
}

// --- The results window's acoustic pages.

struct AcousticPagesTest : AcousticsWindow {
  void SetUp() override {
    AcousticsWindow::SetUp();
    boxes.answer = kResultOk;  // "Recalculate now?" of the adjacency check
    hall = M().currentZone;
    M().zones[hall].values[0] = 12.0f * 8.0f * 5.0f;  // m3
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  TFormGraph& Form() { return Results().Window(); }
  AcousticPages& Pages() { return *window->Part<AcousticPages>(); }
  ThermalAnalysisClass& Engine() { return Results().Graph().engine; }
  std::string Memo(int page) { return Form().Memo(page)->toPlainText().toStdString(); }
  // The figures of a band's row of the memo's table: absorption and three times.
  std::vector<double> Row(int page, const std::string& band) {
    std::istringstream lines(Memo(page));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos || line.substr(0, colon).find(band) == std::string::npos) continue;
      double a = 0, t0 = 0, t1 = 0, t2 = 0;
      if (std::sscanf(line.c_str() + colon + 1, "%lf %lf %lf %lf", &a, &t0, &t1, &t2) == 4) return {a, t0, t1, t2};
    }
    return {};
  }
  int Do(int command, int argument = 0) {
    const int done = AcousticsWindow::Do(command, argument);
    if (Form().width() < 900) {
      Form().resize(1000, 860);  // room for the graph of the pictures
      QApplication::processEvents();
    }
    return done;
  }
  QImage Graph(const char* name) {
    QApplication::processEvents();
    Results().Graph().Redraw();
    const QImage image = Form().ImageGraph->Canvas().Image()->convertToFormat(QImage::Format_RGB32);
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/" + name + ".png");
    return image;
  }
  int hall = 1;
};

// Calculate > Statistical Reverberation opens the page on the hall: every
// surface of an unassigned element absorbs 0.5, so at 500 Hz Sabine gives
// 0.161 V / (S / 2) and Norris-Eyring 0.161 V / (S ln 2), with a little air.
// Each acoustic page's "?" opens its own help page (both opened the
// Calculate menu's page).
TEST_F(AcousticPagesTest, EachPagesHelpButtonOpensItsOwnPage) {
  struct Case {
    int command, page;
    const char* topic;
  } cases[] = {{cmd::kReverberationTime, kPageReverberation, "dialog-boxes/calc-reverb-tab.htm"},
               {cmd::kAcousticResponse, kPageAcoustic, "dialog-boxes/calc-acoustic-tab.htm"}};
  for (const Case& c : cases) {
    ASSERT_EQ(Do(c.command), 1);
    ASSERT_EQ(Form().ActivePage(), c.page);
    boxes.asked.clear();
    QPushButton* help = nullptr;
    for (QPushButton* b : Form().Memo(c.page)->parentWidget()->findChildren<QPushButton*>())
      if (b->text() == "?" && b->isVisibleTo(Form().Memo(c.page)->parentWidget())) help = b;
    ASSERT_NE(help, nullptr) << c.topic;
    help->click();
    const std::string shown = window->HelpTools()->Help()->CurrentPage();
    EXPECT_NE(shown.find(c.topic), std::string::npos) << shown;
    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
  }
}

TEST_F(AcousticPagesTest, ReverberationRowOpensThePageAndReportsTheHall) {
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  for (const std::string& text : boxes.shown) EXPECT_EQ(text.find("not available"), std::string::npos) << text;
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().ActivePage(), kPageReverberation);
  EXPECT_EQ(Engine().graphCode, 40);
  const std::string memo = Memo(kPageReverberation);
  EXPECT_EQ(memo.rfind("STATISTICAL ACOUSTICS - Hall", 0), 0u) << memo;
  EXPECT_NE(memo.find("Volume:  \t480.000 m\u00b3"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Surface Area:\t392.000 m\u00b2"), std::string::npos) << memo;
  const std::vector<double> row = Row(kPageReverberation, "500");
  ASSERT_EQ(row.size(), 4u) << memo;
  EXPECT_NEAR(row[0], 196.0, 0.01);
  // The graph's series (ms) carry the times unrounded.
  const float* series[3] = {Engine().graph->rows[0], Engine().graph->rows[1], Engine().graph->rows[2]};
  EXPECT_NEAR(series[0][3], 1000 * 0.161 * 480 / 196, 3.0);
  EXPECT_NEAR(series[1][3], 1000 * 0.161 * 480 / (392 * std::log(2.0)), 3.0);
  EXPECT_NEAR(series[2][3], series[1][3], 0.5);  // one coefficient: Millington-Sette = Eyring
  EXPECT_NEAR(row[1], series[0][3] * 0.001, 0.006);
  // A mean absorption of 0.5: Sabine runs long, Norris-Eyring is recommended.
  EXPECT_NE(memo.find("Most Suitable: Norris-Eyring (Highly absorbant)"), std::string::npos) << memo;
  // The curves in their colours, the recommended Norris-Eyring wide
  // (Millington-Sette runs thin along its middle here).
  const QImage graph = Graph("acoustics-reverberation-all");
  EXPECT_GT(Count(graph, qRgb(0, 0, 255)), 30);
  int red = 0;  // smoothed
  for (int y = 0; y < graph.height(); ++y)
    for (int x = 0; x < graph.width(); ++x) {
      const QRgb p = graph.pixel(x, y);
      red += qRed(p) > 100 && qGreen(p) < 40 && qBlue(p) < 40;
    }
  EXPECT_GT(red, 300);
  EXPECT_GT(Count(graph, qRgb(0, 128, 0)), 30);
}

// A hall ten times the volume: times of four digits ("4000 ms"), whose
// axis labels stand whole left of the plot, not cut at the graph's edge.
TEST_F(AcousticPagesTest, LongTimesKeepTheirAxisLabelsWhole) {
  M().zones[hall].values[0] = 12.0f * 8.0f * 5.0f * 10.0f;
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ASSERT_GT(Engine().graphMaximum, 1000.0f);
  const QImage graph = Graph("acoustics-reverberation-long");
  const QRgb background = graph.pixel(graph.width() / 2, 2);
  // The first columns of the graph carry no ink: a label cut at the edge
  // would start there.
  int cut = 0;
  for (int y = 0; y < graph.height(); ++y)
    for (int x = 0; x < 2; ++x) cut += graph.pixel(x, y) != background;
  EXPECT_EQ(cut, 0);
  // The labels' ink: some columns left of the plot hold text.
  int ink = 0;
  for (int y = graph.height() / 4; y < graph.height() * 3 / 4; ++y)
    for (int x = 2; x < 30; ++x) ink += graph.pixel(x, y) != background;
  EXPECT_GT(ink, 20);
}

// Page Up/Down step the seats, the percentage and the volume (Shift ten
// steps, never below 0) and Enter rewrites them; none of it recalculates.
TEST_F(AcousticPagesTest, PageKeysStepTheSeatingAndVolumeWithoutRecalculating) {
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ReverberationPage& page = Pages().Reverberation();
  const std::string memo = Memo(kPageReverberation);
  const struct {
    QLineEdit* edit;
    const char* before;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* after;
  } cases[] = {{page.EditSeating, "100", Qt::Key_PageUp, Qt::NoModifier, "101"},
               {page.EditSeating, "100", Qt::Key_PageDown, Qt::ShiftModifier, "90"},
               {page.EditFull, "3", Qt::Key_PageDown, Qt::ShiftModifier, "0"},
               {page.EditFull, "40+35", Qt::Key_Return, Qt::NoModifier, "75"},
               {page.EditVolume, "480", Qt::Key_PageUp, Qt::ShiftModifier, "490.00"},
               {page.EditVolume, "480.4", Qt::Key_PageDown, Qt::NoModifier, "479.00"}};
  for (const auto& c : cases) {
    c.edit->setText(c.before);
    QTest::keyClick(c.edit, c.key, c.modifiers);
    EXPECT_EQ(c.edit->text().toStdString(), c.after) << c.edit->objectName().toStdString() << " " << c.before;
  }
  EXPECT_EQ(Memo(kPageReverberation), memo) << "the edits do not recalculate";
}

// An audience shortens the time, a full room more than an empty one; the
// seating inputs are kept by the zone and shown again.
TEST_F(AcousticPagesTest, OccupancyRangeWritesTheSeatingIntoTheZoneAndOrdersTheTimes) {
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ReverberationPage& page = Pages().Reverberation();
  page.EditSeating->setText("100");
  page.ComboBoxRTSeating->setCurrentIndex(1);  // Upholstered
  page.EditFull->setText("0");
  page.ComboBoxRTCalc->setCurrentIndex(2);     // Occupancy Range
  page.ComboBoxMethod->setCurrentIndex(0);     // Sabine
  page.ButtonRTCalc->click();
  EXPECT_EQ(M().zones[hall].occupants, 100);
  EXPECT_EQ(M().zones[hall].seatingType, 0);
  const std::string memo = Memo(kPageReverberation);
  EXPECT_NE(memo.find("\tEMPTY\t50%\tFULL"), std::string::npos) << memo;  // 0 % shows the half-full column
  EXPECT_NE(memo.find("Optimum RT (500Hz - Speech):\t"), std::string::npos) << memo;
  const std::vector<double> row = Row(kPageReverberation, "500");
  ASSERT_EQ(row.size(), 4u) << memo;
  EXPECT_GT(row[1], row[2]);
  EXPECT_GT(row[2], row[3]);
  // 100 upholstered seats at 500 Hz add 28 m2 empty, 46 m2 full (a little air besides).
  const double empty = 0.161 * 480 / (Engine().graph->rows[0][3] * 0.001);
  const double full = 0.161 * 480 / (Engine().graph->rows[2][3] * 0.001);
  EXPECT_NEAR(empty, 196.0 + 28.0, 2.0);
  EXPECT_NEAR(full - empty, 46.0 - 28.0, 0.05);
  const QImage graph = Graph("acoustics-reverberation-occupancy");
  EXPECT_GT(Count(graph, qRgb(0, 0, 255)), 30);
  // "None" is kept as all bits set and shown again.
  page.ComboBoxRTSeating->setCurrentIndex(0);
  page.ButtonRTCalc->click();
  EXPECT_EQ(M().zones[hall].seatingType, 65535);
  page.ComboBoxRTSeating->setCurrentIndex(2);
  Form().ShowPage(kPageCosts);
  Form().ShowPage(kPageReverberation);
  EXPECT_EQ(page.ComboBoxRTSeating->currentIndex(), 0);
  EXPECT_EQ(page.EditSeating->text(), "100");
  // Seats beyond the 16 bits of the record are held at their largest, a
  // negative percentage at 0, rather than wrapping round.
  page.EditSeating->setText("70000");
  page.EditFull->setText("-5");
  page.ButtonRTCalc->click();
  EXPECT_EQ(M().zones[hall].occupants, 65535);
  EXPECT_EQ(M().zones[hall].percentageFull, 0);
}

// Switching zones keeps the seating typed for the old zone and shows the
// new one's; the page's zone is the results window's selected zone. A
// stored comparison is drawn over the curves.
TEST_F(AcousticPagesTest, ASwitchedZoneKeepsTheSeatingTypedForTheOldOne) {
  std::string name = "Foyer";
  const int foyer = M().AddZone(name);
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ReverberationPage& page = Pages().Reverberation();
  ASSERT_EQ(page.ComboBoxRTZone->count(), 2);
  EXPECT_EQ(Engine().selectedZone, hall);
  const QImage before = Graph("acoustics-reverberation-before-store");
  Form().StoreForComparison();
  EXPECT_EQ(Engine().storedGraphCode, 40);
  EXPECT_NE(Graph("acoustics-reverberation-stored"), before);
  page.EditSeating->setText("240");
  page.EditFull->setText("75");
  page.ComboBoxRTZone->setCurrentIndex(page.ComboBoxRTZone->findData(foyer));
  page.ZoneChanged();
  EXPECT_EQ(M().zones[hall].occupants, 240);
  EXPECT_EQ(M().zones[hall].percentageFull, 75);
  EXPECT_EQ(Engine().selectedZone, foyer);
  EXPECT_EQ(page.EditSeating->text(), "0");
  const std::string memo = Memo(kPageReverberation);
  EXPECT_EQ(memo.rfind("STATISTICAL ACOUSTICS - Foyer", 0), 0u) << memo;
  EXPECT_NE(memo.find("Volume: Undefined.\nRT not calculated."), std::string::npos) << memo;
  page.ComboBoxRTZone->setCurrentIndex(page.ComboBoxRTZone->findData(hall));
  page.ZoneChanged();
  EXPECT_EQ(page.EditSeating->text(), "240");
  EXPECT_EQ(page.EditFull->text(), "75");
  EXPECT_NE(Memo(kPageReverberation).find("Occupancy:\t180\t(240 x 75%)"), std::string::npos);
}

// Calculate > Acoustic Response without rays: the estimated reverberation.
// The decay estimate of the closed hall gives an effective volume near the
// real one (V = l S / 4); the derived curve goes to the reverberation graph
// and comes back on showing the page again without a new estimate.
// The tracer's trace depth is one value that each of its users sets before
// it traces and that then stays: the speaker fans leave their reflections
// (held within 0..1025), the rays of the Rays and Particles page their
// bounces + 1. A peer's "get.ray.maxd" and the Acoustic Response page's
// "Max Bounces:" read it (both read the starting 2 whatever was traced).
TEST_F(AcousticPagesTest, TheTracersDepthIsTheLastOneItsUsersSet) {
  const QByteArray opened = program.Service().DDEServerProc(olx::dde::Frame{'C', {"ORIELUX_v5", "request"}}, 73);
  int32_t accepted = 0;
  ASSERT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(opened).frame, &accepted, nullptr));
  ASSERT_EQ(accepted, 1);
  auto depth = [this] {
    QByteArray data;
    int32_t result = 0;
    const QByteArray frame = program.Service().DDEServerProc(olx::dde::Frame{'R', {"request", "get.ray.maxd"}}, 73);
    EXPECT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(frame).frame, &result, &data));
    return result == 1 ? std::string(data.constData()) : std::string();
  };
  const struct {
    const char* typed;
    const char* depth;
  } fans[] = {{"5000", "1025"}, {"-5", "0"}, {"7", "7"}};
  for (const auto& f : fans) {
    WithDialog<SprayRaysDialog>(cmd::kSprayRays, 0, [&f](SprayRaysDialog& d) {
      d.findChild<QLineEdit*>("EditReflections")->setText(f.typed);
      d.accept();
    });
    ASSERT_EQ(M().displayMode, kDisplaySpeakerFans) << f.typed;
    EXPECT_EQ(A().LastFans().speakers, 1) << f.typed;
    EXPECT_EQ(depth(), f.depth) << f.typed;
  }
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  EXPECT_EQ(Pages().Response().EditBounces->text(), "7");

  RaysPage* page = A().RaysPanel();
  page->Generation()->setCurrentIndex(kRaysRandom);
  page->AngleEdit()->setText("50");
  page->BouncesEdit()->setText("11");
  page->findChild<QPushButton*>("ButtonRaySpray")->click();
  ASSERT_EQ(A().Rays().GetCount(), 50) << (boxes.shown.empty() ? "" : boxes.shown.back());
  EXPECT_EQ(depth(), "12");
  Form().ShowPage(kPageReverberation);
  Form().ShowPage(kPageAcoustic);
  EXPECT_EQ(Pages().Response().EditBounces->text(), "12");
}

TEST_F(AcousticPagesTest, EstimatedReverberationAndTheDerivedCurve) {
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  for (const std::string& text : boxes.shown) EXPECT_EQ(text.find("not available"), std::string::npos) << text;
  EXPECT_EQ(Form().ActivePage(), kPageAcoustic);
  AcousticResponsePage& page = Pages().Response();
  EXPECT_EQ(page.ComboBoxResponseMethod->currentIndex(), 0);
  EXPECT_EQ(Engine().graphCode, 46);
  EXPECT_EQ(Engine().resultState, 0);
  EXPECT_FALSE(page.ButtonRayCurve->isEnabled());
  page.seed = 1234;
  page.EditResponseTime->setText("1.00");
  page.EditBounces->setText("20");
  page.ButtonAcousticResponse->click();
  ASSERT_GT(page.estimate.rays, 0) << (boxes.shown.empty() ? "" : boxes.shown.back());
  EXPECT_EQ(Engine().graphCode, 46);
  EXPECT_EQ(Engine().resultState, 3);
  const std::string memo = Memo(kPageAcoustic);
  EXPECT_EQ(memo.rfind("ESTIMATED REVERBERATION", 0), 0u) << memo;
  EXPECT_NEAR(page.derivedTimes.volume, 480.0, 480.0 * 0.15) << memo;
  EXPECT_NE(memo.find("Most Suitable: "), std::string::npos) << memo;
  const QImage decay = Graph("acoustics-estimated-decay");
  int coloured = 0;
  for (int y = 0; y < decay.height(); y += 2)
    for (int x = 0; x < decay.width(); x += 2) {
      const QColor c(decay.pixel(x, y));
      coloured += c.saturation() > 100 && c.value() > 150;
    }
  EXPECT_GT(coloured, 100);  // the band curves
  ASSERT_TRUE(page.ButtonRayCurve->isEnabled());
  page.ButtonRayCurve->click();
  EXPECT_EQ(Engine().graphCode, 40);
  EXPECT_EQ(Engine().resultState, kDerivedCurveShown);
  EXPECT_NEAR(Engine().graph->rows[0][4], page.derivedTimes.series[0][4], 1e-3);
  const QImage derived = Graph("acoustics-derived-curve");
  EXPECT_GT(Count(derived, qRgb(0, 0, 255)) + Count(derived, qRgb(255, 0, 0)) + Count(derived, qRgb(0, 128, 0)), 100);
  // Away and back: the derived curve again, the estimate not run again.
  const int rays = page.estimate.rays;
  page.estimate.rays = -7;
  Form().ShowPage(kPageReverberation);
  EXPECT_EQ(Engine().graphCode, 40);
  Form().ShowPage(kPageAcoustic);
  EXPECT_EQ(Engine().graphCode, 40);
  EXPECT_EQ(Engine().resultState, kDerivedCurveShown);
  EXPECT_EQ(page.estimate.rays, -7);
  page.estimate.rays = rays;
}

// The spatial response (no item in the method list, as the command
// language leaves it): without a displayed grid a message; over the grid the
// time bins of the stored rays' arrivals, drawn as a falling curve.
TEST_F(AcousticPagesTest, DistributedResponseNeedsTheGridAndDrawsItsDecay) {
  A().RaysPanel()->AngleEdit()->setText("300");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = Pages().Response();
  TheGrid.header.shownInViews = 0;
  page.ComboBoxResponseMethod->setCurrentIndex(-1);
  boxes.shown.clear();
  page.Recalculate(false);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], kNoGridMessage);
  EXPECT_EQ(Engine().graphCode, 47);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  boxes.shown.clear();
  page.Recalculate(false);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(Memo(kPageAcoustic).rfind("SPATIAL RESPONSE", 0), 0u);
  ASSERT_EQ(page.spatialBins.size(), size_t(kSpatialBins));
  double heard = 0.0;
  for (double e : page.spatialBins) heard += e;
  EXPECT_GT(heard, 0.0);
  EXPECT_EQ(TheGrid.Title(), kSpatialTitle);
  Graph("acoustics-spatial-response");
  // The method's settings: shown for it alone, read at each calculation;
  // the averaging bar runs the other way (10 gives 110).
  page.MethodChanged();
  EXPECT_FALSE(page.TrackBarRayTolerance->isHidden());
  EXPECT_FALSE(page.EditBkgndNoise->isHidden());
  EXPECT_EQ(page.EditSourceLevel->text(), "80.0");
  EXPECT_EQ(page.TrackBarRayTolerance->value(), 70) << "the store's 50";
  page.TrackBarRayTolerance->setValue(10);
  page.EditBkgndNoise->setText("30+5");
  QTest::keyClick(page.EditSourceLevel, Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(page.EditSourceLevel->text(), "90.00");
  page.Recalculate(false);
  RayManagementClass& rays = A().Rays();
  EXPECT_FLOAT_EQ(rays.spatialTolerance, 110.0f);
  EXPECT_FLOAT_EQ(rays.noiseLevel, 35.0f);
  EXPECT_FLOAT_EQ(rays.sourceLevel, 90.0f);
  page.ComboBoxResponseMethod->setCurrentIndex(1);
  page.MethodChanged();
  EXPECT_TRUE(page.TrackBarRayTolerance->isHidden());
  EXPECT_TRUE(page.EditSourceLevel->isHidden());
}

// A distributed response works on absolute levels: the Rays panel's level
// list, which showed levels relative to the direct sound, says so at once
// (not at the next animation).
TEST_F(AcousticPagesTest, ADistributedResponseShowsAbsoluteLevelsOnTheRaysPanel) {
  A().RaysPanel()->AngleEdit()->setText("300");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  auto* relative = window->findChild<QComboBox*>("ComboBoxResponseRelative");
  ASSERT_NE(relative, nullptr);
  A().Rays().results.levelReference = 1;
  window->UpdateInfoDisplay();
  ASSERT_EQ(relative->currentIndex(), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  AcousticResponsePage& page = Pages().Response();
  page.ComboBoxResponseMethod->setCurrentIndex(2);
  page.MethodChanged();
  boxes.shown.clear();
  page.Recalculate(false);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  ASSERT_EQ(Memo(kPageAcoustic).rfind("SPATIAL RESPONSE", 0), 0u);
  EXPECT_EQ(A().Rays().results.levelReference, 0);
  EXPECT_EQ(relative->currentIndex(), 0) << relative->currentText().toStdString();
}

// While the distributed response runs, the graph shows each listener
// point's decay as it is rated, drawn over the axes in a pale colour of its
// own, and starts afresh every 51st point; at the end the graph is drawn
// whole with the last point's decay, and the graph data hold that point's
// energy and the sums over all points.
TEST_F(AcousticPagesTest, DistributedResponseDrawsEachPointWhileItRuns) {
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.Resize(12, 8, 2);  // 96 listener points
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = Pages().Response();
  page.ComboBoxResponseMethod->setCurrentIndex(-1);
  // The graph as the user sees it at each step of the progress bar.
  struct Seen {
    int curves;
    QImage image;
  };
  std::vector<Seen> seen;
  WorkFeedback& feedback = program.Feedback();
  const auto progress = feedback.progress;
  feedback.progress = [&](float f) {
    if (progress) progress(f);
    if (f > 0.0f && f < 1.0f)
      seen.push_back({page.spatialCurvesShown, Form().ImageGraph->Canvas().Image()->copy()});
  };
  page.MethodChanged();
  EXPECT_EQ(page.GroupBoxResponse->title(), " Graph Data ");
  EXPECT_EQ(page.LabelResponse->text(), "Graph Data");
  page.Recalculate(false);
  feedback.progress = progress;
  ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(page.spatialCurvesShown, 96);
  // The pale colours on the graph (no channel below 55, not a grey).
  auto paleColours = [](const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y) & 0xFFFFFF;
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        if (std::min({r, g, b}) >= 55 && !(r == g && g == b)) colours.insert(p);
      }
    return colours;
  };
  const Seen* during = nullptr;
  for (const Seen& s : seen)
    if (s.curves % 51 >= 5 && (!during || s.curves % 51 > during->curves % 51)) during = &s;
  ASSERT_NE(during, nullptr) << "the graph was not drawn while the run went on";
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    during->image.save(QString(dir) + "/acoustics-spatial-running.png");
  const QImage after = Graph("acoustics-spatial-after");
  // The points drawn since the last whole drawing, each in a colour of its
  // own, which the whole drawing at the end has not.
  const std::set<QRgb> whole = paleColours(after);
  int own = 0;
  for (QRgb c : paleColours(during->image)) own += whole.count(c) == 0;
  EXPECT_GE(own, 5) << "one colour per point drawn since the last whole drawing";
  // The axes stay while the points are drawn over them: the labels and
  // titles around the plot of the whole drawing are there in the picture
  // taken during the run.
  Graph3DClass& d = Results().Graph().drawing;
  float a[2], b[2];
  d.ModelToScreen(a, d.view.modelMin.x, d.view.modelMin.y, 0.0f);
  d.ModelToScreen(b, d.view.modelMax.x, d.view.modelMax.y, 0.0f);
  const QRectF plot = QRectF(QPointF(a[0], a[1]), QPointF(b[0], b[1])).normalized().adjusted(-2, -2, 2, 2);
  int labels = 0, kept = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (!plot.contains(x, y) && (after.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        ++labels;
        kept += (during->image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      }
  EXPECT_GT(labels, 300);
  EXPECT_GT(kept, labels * 95 / 100);
  // The graph data: the last point's energy per time bin in column 0, over
  // all points the energy and the arrivals in column 1 from rows 100 and 200.
  const GraphData& data = *Engine().graph;
  double last = 0.0, all = 0.0, arrivals = 0.0;
  for (int b = 0; b < kSpatialBins; ++b) {
    EXPECT_FLOAT_EQ(data.rows[b][0], float(page.spatialBins[size_t(b)]));
    last += data.rows[b][0];
    all += data.rows[100 + b][1];
    arrivals += data.rows[200 + b][1];
  }
  EXPECT_GT(last, 0.0);
  EXPECT_GT(all, last);
  EXPECT_GE(arrivals, 96.0);
  page.ComboBoxResponseMethod->setCurrentIndex(1);
  page.MethodChanged();
  EXPECT_EQ(page.GroupBoxResponse->title(), " Selected Ray ");
  EXPECT_EQ(page.LabelResponse->text(), "Selected Ray");
  EXPECT_EQ(page.LabelRayIndex->text(), "Ray Index:");
}

// The spatial response is the method list's third item, "Distributed
// Response": chosen there and run with Recalculate it rates every node of
// the grid. Each node's intelligibility lies within 0..100 % (a node that
// heard only late arrivals read thousands below 0) and its echo score is a
// sum of halves.
TEST_F(AcousticPagesTest, TheDistributedResponseIsChosenInTheMethodList) {
  A().RaysPanel()->AngleEdit()->setText("400");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.Resize(12, 8, 2);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = Pages().Response();
  ASSERT_EQ(page.ComboBoxResponseMethod->count(), 3);
  EXPECT_EQ(page.ComboBoxResponseMethod->itemText(2), "Distributed Response");
  ASSERT_EQ(page.ComboBoxResponseMethod->currentIndex(), 1);  // rays exist
  page.ComboBoxResponseMethod->setFocus();
  QTest::keyClick(page.ComboBoxResponseMethod, Qt::Key_Down);
  ASSERT_EQ(page.ComboBoxResponseMethod->currentIndex(), 2);
  EXPECT_FALSE(page.TrackBarRayTolerance->isHidden()) << "its settings are shown";
  EXPECT_FALSE(page.EditSourceLevel->isHidden());
  boxes.shown.clear();
  page.ButtonAcousticResponse->click();
  ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(Engine().graphCode, 47);
  EXPECT_EQ(Memo(kPageAcoustic).rfind("SPATIAL RESPONSE", 0), 0u);
  ASSERT_EQ(TheGrid.Title(), kSpatialTitle);
  int heard = 0;
  for (int i = 0; i < TheGrid.header.cols; ++i)
    for (int j = 0; j < TheGrid.header.rows; ++j) {
      const float loudness = TheGrid.GetValue(i, j, 0), intelligibility = TheGrid.GetValue(i, j, 3);
      const float echo = TheGrid.GetValue(i, j, 4);
      heard += loudness > -180.0f;
      EXPECT_GE(intelligibility, 0.0f) << i << "," << j;
      EXPECT_LE(intelligibility, 100.0f) << i << "," << j;
      EXPECT_GE(echo, 0.0f);
      EXPECT_EQ(std::fmod(echo * 2.0f, 1.0f), 0.0f) << echo;
    }
  EXPECT_GT(heard, 10);
  // Away and back: the page shows the distributed response's graph again.
  Form().ShowPage(kPageReverberation);
  Form().ShowPage(kPageAcoustic);
  EXPECT_EQ(page.ComboBoxResponseMethod->currentIndex(), 2);
  EXPECT_EQ(Engine().graphCode, 47);
}

// One analysis after another on the grid, as a user works: the distributed
// response titles it "Spatial Acoustic Response"; shading potential run next
// on a wall of the hall titles it "Shading Potential" with its own channels
// (the acoustic title stayed over the sun's values); the acoustic run again
// brings back its title and channel names.
TEST_F(AcousticPagesTest, EachAnalysisOnTheGridTitlesIt) {
  A().RaysPanel()->AngleEdit()->setText("200");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.Resize(8, 6, 2);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = Pages().Response();
  page.ComboBoxResponseMethod->setCurrentIndex(2);
  boxes.shown.clear();
  page.ButtonAcousticResponse->click();
  ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  ASSERT_EQ(TheGrid.Title(), kSpatialTitle);
  ASSERT_EQ(TheGrid.ChannelName(0), "Relative Loudness");

  const CurrentClimate kept = TheCurrentClimate();
  const SunPositionClass keptSun = SunPosition;
  ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea", 1,
                            SunPosition, M()),
            1);
  int south = -1;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].normal.y < -0.9f) south = k;
  ASSERT_GE(south, 0);
  SelectOnly(south);
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog&) {});
  const int done = Do(cmd::kShadingPotential);
  TheCurrentClimate() = kept;
  SunPosition = keptSun;
  ASSERT_EQ(done, 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  EXPECT_EQ(TheGrid.Title(), "Shading Potential");
  EXPECT_EQ(TheGrid.ChannelName(0), "Total Incident");

  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  boxes.shown.clear();
  page.ButtonAcousticResponse->click();
  ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(TheGrid.Title(), kSpatialTitle);
  EXPECT_EQ(TheGrid.ChannelName(0), "Relative Loudness");
}

// A peer's "calc.acous 2 n" runs the distributed response at band n; a
// method or band not in the lists is refused with the reason in the error
// log, and nothing runs in its place.
TEST_F(AcousticPagesTest, APeersCalcAcousTwoRunsTheDistributedResponse) {
  A().RaysPanel()->AngleEdit()->setText("200");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = Pages().Response();
  ASSERT_EQ(Engine().graphCode, 45) << "the existing rays first";
  ASSERT_TRUE(ConnectPeer(program));
  EXPECT_EQ(PeerExecute(program, "calc.acous 2 3"), olx::dde::kAcknowledged);
  EXPECT_EQ(page.ComboBoxResponseMethod->currentIndex(), 2);
  EXPECT_EQ(page.ComboBoxFrequency->currentIndex(), 3);
  EXPECT_EQ(Engine().graphCode, 47);
  EXPECT_EQ(TheGrid.Title(), kSpatialTitle);
  EXPECT_EQ(Memo(kPageAcoustic).rfind("SPATIAL RESPONSE", 0), 0u);
  EXPECT_EQ(PeerExecute(program, "calc.acous 1"), olx::dde::kAcknowledged);
  EXPECT_EQ(Engine().graphCode, 45);
  const std::string before = Memo(kPageAcoustic);
  const struct {
    const char* text;
    const char* logged;
  } refused[] = {{"calc.acous 3 4", "no method 3 (0 Estimated Reverberation, 1 Existing Rays/Particles, 2 Distributed Response)"},
                 {"calc.acous 2 9", "no frequency band 9"},
                 {"calc.acous -4", "no method -4"}};
  for (const auto& r : refused) {
    EXPECT_NE(PeerExecute(program, r.text), olx::dde::kAcknowledged) << r.text;
    EXPECT_TRUE(ErrorLogHolds(*window, r.logged)) << r.text;
    EXPECT_EQ(page.ComboBoxResponseMethod->currentIndex(), 1) << r.text;
    EXPECT_EQ(Engine().graphCode, 45) << r.text;
    EXPECT_EQ(Memo(kPageAcoustic), before) << r.text;
  }
}

// With rays in the store the page opens on the existing rays: the report,
// the histogram, the typed ray limited to the store and its end values.
TEST_F(AcousticPagesTest, ExistingRaysHistogramAndTheSelectedRay) {
  A().RaysPanel()->AngleEdit()->setText("300");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  RayManagementClass& rays = A().Rays();
  ASSERT_EQ(rays.GetCount(), 300);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = Pages().Response();
  EXPECT_EQ(page.ComboBoxResponseMethod->currentIndex(), 1);
  EXPECT_EQ(Engine().graphCode, 45);
  const std::string memo = Memo(kPageAcoustic);
  EXPECT_EQ(memo.rfind("STATISTICAL RESPONSE - ", 0), 0u) << memo;
  EXPECT_NE(memo.find("Number of Rays: 300 ("), std::string::npos) << memo;
  EXPECT_GT(page.histogram.maximum, 0.0f);
  const struct {
    const char* typed;
    int selected;
    const char* shown;
  } cases[] = {{"5", 5, "5"}, {"100000", 299, "299"}, {"", -1, ""}};
  for (const auto& c : cases) {
    page.EditResponseRay->setText(c.typed);
    page.SelectTypedRay();
    EXPECT_EQ(rays.selectedRay, c.selected) << c.typed;
    EXPECT_EQ(page.EditResponseRay->text().toStdString(), c.shown) << c.typed;
    EXPECT_EQ(page.MemoResponseRay->toPlainText().startsWith("Reflections: "), c.selected >= 0) << c.typed;
  }
  // The down spin without a selection selects ray 0.
  page.Spin(-1);
  EXPECT_EQ(rays.selectedRay, 0);
  // Page Up/Down step the ray and select it at once, within the store.
  const struct {
    const char* before;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int selected;
  } keys[] = {{"0", Qt::Key_PageUp, Qt::NoModifier, 1},
              {"1", Qt::Key_PageUp, Qt::ShiftModifier, 10},  // ten steps, to a multiple of ten
              {"10", Qt::Key_PageDown, Qt::NoModifier, 9},
              {"0", Qt::Key_PageDown, Qt::NoModifier, 0},
              {"299", Qt::Key_PageUp, Qt::NoModifier, 299}};
  for (const auto& k : keys) {
    page.EditResponseRay->setText(k.before);
    QTest::keyClick(page.EditResponseRay, k.key, k.modifiers);
    EXPECT_EQ(rays.selectedRay, k.selected) << k.before;
    EXPECT_EQ(page.EditResponseRay->text().toInt(), k.selected) << k.before;
    EXPECT_TRUE(page.MemoResponseRay->toPlainText().startsWith("Reflections: ")) << k.before;
  }
  // Absolute levels, drawn in yellow.
  page.ComboBoxResponseAbsolute->setCurrentIndex(0);
  page.ButtonAcousticResponse->click();
  EXPECT_NE(Memo(kPageAcoustic).find("Absolute Sound Levels"), std::string::npos);
  const QImage graph = Graph("acoustics-existing-rays");
  int yellow = 0;
  for (int y = 0; y < graph.height(); ++y)
    for (int x = 0; x < graph.width(); ++x) {
      const QRgb p = graph.pixel(x, y);
      yellow += qRed(p) > 60 && std::abs(qRed(p) - qGreen(p)) < 8 && qBlue(p) < 8;
    }
  EXPECT_GT(yellow, 200);
  // A click in the graph at a node of ray 7 picks a ray there.
  page.EditResponseRay->clear();
  page.SelectTypedRay();
  ASSERT_EQ(rays.selectedRay, -1);
  const RayRecord& r7 = rays.Ray(7);
  const RayNode& n = rays.Node(r7.firstNode + 1);
  Graph3DClass& d = Results().Graph().drawing;
  float at[2];
  d.ModelToScreen(at, n.time, n.GetReflectedLevel(), 0.0f);
  QTest::mouseClick(Form().ImageGraph, Qt::LeftButton, {}, QPoint(int(at[0]), int(at[1])));
  EXPECT_GE(rays.selectedRay, 0);
  EXPECT_EQ(page.EditResponseRay->text().toInt(), rays.selectedRay);
  EXPECT_TRUE(page.MemoResponseRay->toPlainText().startsWith("Reflections: "));
  // Closing the window lets the ray go (the model no longer highlights it);
  // showing the page again selects the typed one.
  const int picked = rays.selectedRay;
  Form().close();
  QApplication::processEvents();
  EXPECT_EQ(rays.selectedRay, -1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  EXPECT_EQ(rays.selectedRay, picked);
}

// A model saved and opened again, whose zone's volume was never worked
// out: the reverberation page works it out itself and reports the times at
// once, after naming the surfaces that have no material (each absorbs 0.5).
// With a mean absorption of 0.5 Sabine runs long and Norris-Eyring is the
// formula recommended. Hand figures at 500 Hz for the 12 x 8 x 5 m hall:
// V = 480 m3, S = 392 m2, air 4 m V with m = 2.7281 dB/km / 4.343 dB.
TEST_F(AcousticsWindow, AReopenedModelsReverberationIsWorkedOutAtOnce) {
  const std::string path = olx::testing::TestFolder() + "/hall.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));
  ASSERT_TRUE(program.OpenModelFile(path));
  const int hall = 1;
  ASSERT_EQ(std::string(M().GetZoneName(hall, 0)), "Hall");
  ASSERT_FALSE(M().zones[hall].values[0] > 0.0f) << "the volume was never worked out";
  boxes.answer = kResultOk;  // the adjacency check and the surfaces without material
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  std::string warning;
  for (const std::string& text : boxes.shown)
    if (text.find("no material") != std::string::npos) warning = text;
  EXPECT_NE(warning.find("6 surfaces have no material"), std::string::npos) << warning;
  EXPECT_NE(warning.find("absorption coefficient of 0.5"), std::string::npos) << warning;
  EXPECT_NE(warning.find("Floor 0 in Hall"), std::string::npos) << warning;
  EXPECT_NE(warning.find("Wall 5 in Hall"), std::string::npos) << warning;
  TFormGraph& form = window->Part<ResultsParts>()->Window();
  const std::string memo = form.Memo(kPageReverberation)->toPlainText().toStdString();
  EXPECT_EQ(memo.find("Undefined"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Volume:  \t480.000 m\u00b3"), std::string::npos) << memo;
  EXPECT_EQ(window->Part<AcousticPages>()->Reverberation().EditVolume->text(), "480.00");
  EXPECT_NEAR(M().zones[hall].values[0], 480.0f, 0.01f);
  EXPECT_NE(memo.find("Without Material:\t6 surfaces, absorption 0.5 taken"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Mean Absorption (500Hz-1kHz):\t0.500"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Most Suitable: Norris-Eyring (Highly absorbant)"), std::string::npos) << memo;
  double absorption = 0, sabine = 0, eyring = 0, millington = 0;
  std::istringstream lines(memo);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("500Hz:", 0) == 0)
      std::sscanf(line.c_str() + 6, "%lf %lf %lf %lf", &absorption, &sabine, &eyring, &millington);
  const double air = 4.0 * (0.0027281 / 4.3429448) * 480.0;
  EXPECT_NEAR(absorption, 196.0, 0.01) << memo;
  EXPECT_NEAR(sabine, 0.161 * 480.0 / (0.5 * 392.0 + air), 0.006) << memo;  // 0.39 s
  EXPECT_NEAR(eyring, 0.161 * 480.0 / (-392.0 * std::log(0.5) + air), 0.006) << memo;  // 0.28 s
  // The zone keeps the recommended formula's times.
  EXPECT_NEAR(M().zones[hall].spare[3], 0.161 * 480.0 / (-392.0 * std::log(0.5) + air), 0.001);
  // Asked once: showing the page again does not ask again.
  boxes.shown.clear();
  form.ShowPage(kPageCosts);
  form.ShowPage(kPageReverberation);
  for (const std::string& text : boxes.shown) EXPECT_EQ(text.find("no material"), std::string::npos) << text;
}

// Animated rays: while the particles run the play button reads "||", and
// the track bar and the time label follow the particles frame by frame
// (looked at from a timer during the run); at the end the button reads ">".
TEST_F(AcousticsWindow, ThePlayButtonTrackBarAndTimeFollowTheAnimation) {
  A().RaysPanel()->AngleEdit()->setText("200");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  RayManagementClass& rays = A().Rays();
  rays.displayMode = kRaysParticles;
  rays.animationStep = rays.results.longestPath / 600.0f;  // frames enough for a few looks
  RaysPage* page = A().RaysPanel();
  struct Seen {
    QString play;
    int bar;
    QString time;
  };
  std::vector<Seen> seen;
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    seen.push_back({page->PlayButton()->text(), page->AnimationBar()->value(), page->DistanceLabel()->text()});
  });
  probe.start();
  ASSERT_EQ(Do(cmd::kRayAnimation), 1);
  probe.stop();
  std::set<int> bars;
  std::set<QString> times;
  int previous = -1;
  for (const Seen& s : seen) {
    if (s.play != "||") continue;
    EXPECT_GE(s.bar, previous) << "the bar only moves on";
    previous = s.bar;
    bars.insert(s.bar);
    times.insert(s.time);
  }
  EXPECT_GE(bars.size(), 3u) << seen.size() << " looks";
  EXPECT_GE(times.size(), 3u);
  EXPECT_EQ(page->PlayButton()->text(), ">");
  EXPECT_EQ(page->AnimationBar()->value(), page->AnimationBar()->maximum());
  // A click on "||" stops the particles where they are.
  bool clicked = false;
  QTimer stopper;
  stopper.setInterval(5);
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    if (clicked || page->PlayButton()->text() != "||" || page->AnimationBar()->value() < 1) return;
    clicked = true;
    QTest::mouseClick(page->PlayButton(), Qt::LeftButton);
  });
  stopper.start();
  ASSERT_EQ(Do(cmd::kRayAnimation), 1);
  stopper.stop();
  EXPECT_TRUE(clicked);
  EXPECT_LT(rays.animationDistance, rays.results.longestPath * 0.9f);
  EXPECT_EQ(page->PlayButton()->text(), ">");
}

}  // namespace

// Deleting objects while rays exist asks whether to clear them: Cancel
// deletes nothing, No deletes and keeps the rays, Yes deletes and clears
// them (and leaves the ray display).
TEST_F(AcousticsWindow, DeletingObjectsAsksWhetherToClearTheParticles) {
  RayManagementClass& rays = A().Rays();
  A().RaysPanel()->AngleEdit()->setText("50");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_GT(rays.GetNodeCount(), 0);
  const char* question =
      "Deleting objects from the model will likely invalidate the location of calculated particle data.\n\n"
      "Clear particles ?";
  const int objects = M().GetObjectCount();
  const int nodes = rays.GetNodeCount();
  auto selectOnly = [&](int k) {
    for (int i = 0; i < M().GetObjectCount(); ++i) M().objects[i].state = i == k ? kSelected : kNotSelected;
    M().selectedCount = 1;
    M().currentObject = k;
  };
  selectOnly(objects - 2);  // the last wall (the speaker is last)
  boxes.shown.clear();
  boxes.answers = {kResultCancel};
  EXPECT_EQ(Do(cmd::kDelete), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], question);
  EXPECT_EQ(M().GetObjectCount(), objects);
  EXPECT_EQ(rays.GetNodeCount(), nodes);

  boxes.answers = {kResultNo};
  Do(cmd::kDelete);
  EXPECT_EQ(M().GetObjectCount(), objects - 1);
  EXPECT_EQ(rays.GetNodeCount(), nodes);

  M().displayMode = kDisplayGeneratedRays;
  selectOnly(0);  // the floor
  boxes.answers = {kResultYes};
  Do(cmd::kDelete);
  EXPECT_EQ(M().GetObjectCount(), objects - 2);
  EXPECT_EQ(rays.GetNodeCount(), 0);
  EXPECT_EQ(M().displayMode, 0);
  // Without rays nothing is asked.
  boxes.shown.clear();
  selectOnly(0);
  Do(cmd::kDelete);
  EXPECT_TRUE(boxes.shown.empty());
}

namespace {
// Models opened by another program over the socket while the Statistical
// Reverberation page is up: the page works its figures out for each, and a
// model only read is no unsaved work, so the next load keeps no recovery
// file of it.
TEST_F(AcousticPagesTest, AModelLoadedOverTheSocketWithThePageUpHasNoUnsavedChanges) {
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ASSERT_EQ(Form().ActivePage(), kPageReverberation);
  const std::string folder = olx::testing::TestFolder();
  for (const char* n : {"box_room.olx", "community_hall.olx"})
    std::filesystem::copy_file(std::string(ORIELUX_SOURCE_DATA_DIR) + "/samples/" + n, folder + "/" + n,
                               std::filesystem::copy_options::overwrite_existing);
  M().modified = 0;
  const std::filesystem::path recovery = std::filesystem::path(PrivateBaseFolder()) / "recovery";
  std::filesystem::remove_all(recovery);
  for (const char* n : {"box_room.olx", "community_hall.olx", "box_room.olx"}) {
    ASSERT_EQ(SocketExecute({"model.load " + folder + "/" + n}), std::vector<int32_t>{olx::dde::kAcknowledged}) << n;
    EXPECT_EQ(program.CurrentFile(), folder + "/" + n);
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(M().modified, 0) << n;
  }
  EXPECT_FALSE(std::filesystem::exists(recovery) && !std::filesystem::is_empty(recovery));
}
}  // namespace
