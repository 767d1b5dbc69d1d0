// The POV-Ray export: points with y up and scaled, polygons with their
// openings, camera paths on the clock, tubes, lights (spot angles in degrees
// as stored, a black light declared white in the file only), the four
// skies, the options record, and POV-Ray itself rendering what we write.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "common/file_helpers.h"
#include "common/draw3d.h"
#include "exchange/povray_export.h"
#include "exchange/povray_view.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "model/model_file.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

namespace fs = std::filesystem;

class PovRayExportTest : public ExchangeTest {
 protected:
  PovRayExportTest() {
    inputs.library = &library;
    inputs.viewEye = {-8000, -12000, 6000};
    inputs.viewTarget = {4000, 3000, 1500};
    inputs.viewAngle = 60.0f;
    settings.flags = kPovGround | kPovMaterials | kPovSky;
    settings.scale = 0.001f;
  }
  int Element(const std::string& name, int type, int32_t colour = 0x8090A0) {
    const int slot = AddElement(name, type, colour);
    ElementRecord& r = *library.GetElement(slot);
    r.properties[16] = 0.05f;
    return slot;
  }
  std::string Write(const std::string& name) {
    const std::string path = olx::testing::TestFolder() + "/" + name;
    std::string written;
    EXPECT_EQ(WritePovRayFile(io, model, settings, inputs, path, feedback, &written), 1) << LastMessage();
    scene = written;
    return olx::testing::ReadText(written);
  }
  // A room with a floor, a wall with a window, a lamp, a spot, a rail.
  void Room() {
    std::string zone = "Room";
    model.AddZone(zone);
    const int floor = Element("Floor Boards", kFloor, 0x305080);
    const int wall = Element("Brick Wall", kWall, 0xC0C0C0);
    const int glass = Element("Glass", kWindow, 0xF0F0F0);
    library.GetElement(glass)->properties[3] = 0.6f;
    const int lamp = Element("Lamp", kLight, 0);
    library.GetElement(lamp)->properties[2] = 30.0f;
    library.GetElement(lamp)->properties[3] = 45.0f;
    const int rail = Element("Rail", kLineType, 0x2020C0);
    library.GetElement(rail)->properties[8] = 40.0f;
    Object(kFloor, kObjSurface | kObjClosed, floor, {{0, 0, 0}, {6000, 0, 0}, {6000, 5000, 0}, {0, 5000, 0}});
    const int w = Wall(wall, 0, 6000);
    Opening(w, glass, 1000, 2500, 900, 2100);
    Object(kLight, kObjPoint, lamp, {{3000, 2500, 2800}});
    Object(kLight, kObjLine, lamp, {{1000, 4000, 2800}, {1000, 4000, 0}});
    Object(kLineType, kObjClosed, rail, {{500, 500, 1000}, {5500, 500, 1000}, {3000, 4500, 1000}});
  }

  PovRayExportSettings settings;
  PovRayExportInputs inputs;
  std::string scene;
};

TEST_F(PovRayExportTest, PointsAreScaledWithYUpAndOpeningsJoinTheirWall) {
  Room();
  const std::string text = Write("room.pov");
  // (1000, 0, 900) with scale 0.001: < 1, 0.9, 0 >.
  EXPECT_NE(text.find("\t< 1.00000, 0.90000, 0.00000 >,\n"), std::string::npos) << text;
  // The wall with one 4-node window: 5 + 5 + 1 = 11 points.
  EXPECT_NE(text.find("polygon { \n\t11, \n"), std::string::npos) << text;
  EXPECT_NE(text.find("#declare Brick_Wall = \ntexture"), std::string::npos);
  EXPECT_NE(text.find("texture { Brick_Wall }"), std::string::npos);
  EXPECT_NE(text.find("color rgbf < 0.94118, 0.94118, 0.94118, 0.60000 >"), std::string::npos);
  // The closed three-node rail: cylinder 0-1, sphere 1, cylinder 1-2,
  // sphere 2, cylinder 2-0, sphere 0.
  std::string kinds;
  for (size_t at = text.find("\n\n// room"); at != std::string::npos; at = text.find("\n\n// room", at + 1)) {
    const size_t line = text.find('\n', at + 3) + 1;
    kinds += text.substr(line, 2);
  }
  EXPECT_NE(kinds.find("cyspcyspcysp"), std::string::npos) << kinds;
  EXPECT_NE(text.find("sphere { \n\t  < 5.50000, 1.00000, 0.50000 >,\n\t0.04000 \n"), std::string::npos) << text;
}

TEST_F(PovRayExportTest, LightsKeepTheirDegreesAndABlackLightIsWhiteInTheFileOnly) {
  Room();
  const std::string text = Write("lights.pov");
  EXPECT_NE(text.find("\tradius 30.0\n\tfalloff 45.0\n\ttightness 10\n"), std::string::npos) << text;
  EXPECT_NE(text.find("#declare Lamp = rgb < 1.00000, 1.00000, 1.00000 > \n"), std::string::npos);
  EXPECT_EQ(library.GetElement(library.FindElement("Lamp"))->externalColour, 0) << "the library keeps its colour";
}

TEST_F(PovRayExportTest, CamerasStillAndOnAPathAndTheCurrentView) {
  Room();
  const int camera = Element("Camera", kCamera);
  library.GetElement(camera)->properties[3] = 50.0f;
  Object(kCamera, kObjLine, camera, {{3000, -6000, 1600}, {3000, 2500, 1200}});
  Object(kCamera, kObjLine, camera, {{-3000, -6000, 1600}, {3000, 2500, 1200}});
  settings.flags |= kPovCameraViews | kPovCurrentView;
  std::string text = Write("cameras.pov");
  EXPECT_NE(text.find("#declare View_2 = "), std::string::npos);
  EXPECT_NE(text.find("#declare View_3 = "), std::string::npos);
  EXPECT_NE(text.find("camera { View_3 }"), std::string::npos);
  // POV-Ray's angle is the whole field across: the view's 60 degrees (not
  // half of it, which showed a patch of wall), widened to keep the view's
  // field up (none given: the picture's shape) in a 4:3 picture.
  EXPECT_NE(text.find("\tright x*1.33333\n\tsky < 0.00000, 1.00000, 0.00000 > \n\tangle 60.00\n"),
            std::string::npos)
      << text;
  inputs.viewUpAngle = 60.0f;  // taller than the picture: the field across grows to keep it
  text = Write("cameras.pov");
  const double across = 2.0 * std::atan(std::tan(M_PI / 6.0) * 4.0 / 3.0) * 180.0 / M_PI;
  char angle[32];
  std::snprintf(angle, sizeof(angle), "\tangle %0.2f\n", across);
  EXPECT_NE(text.find(angle), std::string::npos) << angle << text;
  // A camera in group 3 and a four-node path in the same group.
  model.NewModel();
  Room();
  const int c = Object(kCamera, kObjLine, camera, {{0, -6000, 1600}, {3000, 2500, 1200}});
  const int path = Object(kLineType, 0, 0, {{0, -6000, 1600}, {2000, -6000, 1600}, {4000, -5000, 1600},
                                           {6000, -4000, 1600}});
  model.objects[c].group = model.objects[path].group = 3;
  settings.flags = kPovMaterials | kPovCameraViews;
  text = Write("path.pov");
  EXPECT_NE(text.find("#declare End = 4.0\n"), std::string::npos) << text;
  EXPECT_EQ(Occurrences(text, "\t#case ("), 4u);
  EXPECT_EQ(Occurrences(text, "#declare View_1 = camera"), 4u);
  EXPECT_NE(text.find("\ncamera { View_1 } \n"), std::string::npos);
}

// A view read from a damaged model file (numbers that are not) leaves the
// camera as it was: POV-Ray never gets "nan".
TEST_F(PovRayExportTest, ADamagedViewLeavesTheCameraAsItWas) {
  Room();
  std::vector<uint8_t> bytes(kViewChunkSize, 0xFF);
  Draw3DClass view;
  ASSERT_EQ(view.ReadViewChunk(bytes.data(), bytes.size(), 0, nullptr), 1);
  view.width = 400;
  view.height = 300;
  SetPovRayViewFromDrawing(view, inputs);
  EXPECT_EQ(inputs.viewEye, Vector3D(-8000, -12000, 6000));
  EXPECT_FALSE(inputs.viewParallel);
  settings.flags |= kPovCurrentView;
  EXPECT_EQ(Write("damaged.pov").find("nan"), std::string::npos);
}

TEST_F(PovRayExportTest, TheOptionsRecordRoundTripsAndRefusesOutOfRangeValues) {
  PovRayExportSettings s;
  s.flags = 63;
  s.skyType = 3;
  s.imageWidth = 800;
  s.scale = 0.001f;
  PovRayExportSettings back;
  ASSERT_TRUE(ParsePovRayData(FormatPovRayData(s), back));
  EXPECT_EQ(back.flags, 63);
  EXPECT_EQ(back.skyType, 3);
  EXPECT_FLOAT_EQ(back.scale, 0.001f);
  for (const char* bad : {"", "1", "27 4 0 640 480 1.0 1.0", "27 0 0 0 480 1.0 1.0", "27 0 0 640 480 nan 1.0"})
    EXPECT_FALSE(ParsePovRayData(bad, back)) << bad;
  // A text written in part by hand sets its leading values and keeps the rest.
  ASSERT_TRUE(ParsePovRayData("12 2 1", back));
  EXPECT_EQ(back.flags, 12);
  EXPECT_EQ(back.skyType, 2);
  EXPECT_EQ(back.action, 1);
  EXPECT_EQ(back.imageWidth, 800);
  EXPECT_FLOAT_EQ(back.scale, 0.001f);
  std::vector<uint8_t> chunk = PovRaySettingsChunk(s);
  ASSERT_EQ(chunk.size(), 48u);
  PovRayExportSettings fromChunk;
  ReadPovRaySettingsChunk(chunk, fromChunk);
  EXPECT_EQ(fromChunk, (PovRayExportSettings{0, 800, 480, 0, 3, 63, 1.0f, 0.001f, {}}));
  const int32_t sky = 9;
  std::memcpy(chunk.data() + 12, &sky, 4);
  chunk.resize(100, 0xEE);
  std::string why;
  PovRayExportSettings r;
  ReadPovRaySettingsChunk(chunk, r, &why);
  EXPECT_EQ(r.skyType, 0);
  EXPECT_NE(why.find("sky type"), std::string::npos);
  EXPECT_EQ(PovRayRenderArguments(s, "/a/x.pov"), (std::vector<std::string>{"+W800", "+H480", "+I/a/x.pov"}));
  // povray would cut the path at the blank: it goes in quotes.
  EXPECT_EQ(PovRayRenderArguments(s, "/a b/x.pov"), (std::vector<std::string>{"+W800", "+H480", "+I\"/a b/x.pov\""}));
}

TEST_F(PovRayExportTest, AnUnwritableFolderSaysSo) {
  Room();
  EXPECT_EQ(WritePovRayFile(io, model, settings, inputs, "/proc/no/such/x.pov", feedback), 0);
  EXPECT_NE(LastMessage().find("Could not create POV file."), std::string::npos);
}

// ---- POV-Ray renders what we write.

std::string PovRay() {
  for (const char* p : {"/usr/bin/povray", "/usr/local/bin/povray"})
    if (FileExists(p)) return p;
  return "";
}

class PovRayExportRealReader : public PovRayExportTest {
 protected:
  void SetUp() override {
    if (PovRay().empty()) GTEST_SKIP() << "povray is not installed";
  }
  // Renders the scene at 64 x 48; the picture, or a null one with the output
  // in `log`.
  QImage Render(const std::string& pov, std::string& log, int width = 64, int height = 48) {
    const std::string png = pov + ".png";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QString::fromStdString(fs::path(pov).parent_path().string()));
    p.start(QString::fromStdString(PovRay()),
            {QString::fromStdString("+I" + pov), QString("+W%1").arg(width), QString("+H%1").arg(height), "-D",
             "-V", "+FN", QString::fromStdString("+O" + png)});
    p.waitForFinished(120000);
    log = p.readAll().toStdString();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QImage(QString::fromStdString(png));
  }
};

// The arguments the export starts povray with, in folders whose names
// povray would cut (a blank, ";", "=", "#", "'"): povray renders the
// picture beside the scene and ends.
TEST_F(PovRayExportRealReader, TheExportsOwnArgumentsRenderInFoldersOfAnyName) {
  Room();
  settings.imageWidth = 40;
  settings.imageHeight = 30;
  for (const std::string folder : {"with blanks", "semi;colon=equals", "hash#mark'quote"}) {
    SCOPED_TRACE(folder);
    fs::create_directories(olx::testing::TestFolder() + "/" + folder);
    Write(folder + "/room scene.pov");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QString::fromStdString(fs::path(scene).parent_path().string()));
    QStringList arguments;
    for (const std::string& a : PovRayRenderArguments(settings, scene, PovRayDisplay::kWriteAndEnd))
      arguments << QString::fromStdString(a);
    p.start(QString::fromStdString(PovRay()), arguments);
    ASSERT_TRUE(p.waitForFinished(120000));
    const std::string log = p.readAll().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << log;
    const QImage picture(QString::fromStdString(fs::path(scene).replace_extension(".png").string()));
    ASSERT_FALSE(picture.isNull()) << log;
    EXPECT_EQ(picture.width(), 40);
  }
}

TEST_F(PovRayExportRealReader, EverySkyACameraPathOpeningsAndLightsRender) {
  Room();
  const int camera = Element("Camera", kCamera);
  library.GetElement(camera)->properties[3] = 50.0f;
  const int c = Object(kCamera, kObjLine, camera, {{0, -6000, 1600}, {3000, 2500, 1200}});
  const int path = Object(kLineType, 0, 0, {{0, -6000, 1600}, {2000, -6000, 1600}, {4000, -5000, 1600}});
  model.objects[c].group = model.objects[path].group = 2;
  inputs.sun.SetDayAndHour(172, 15.0f);
  for (int sky = 0; sky < 5; ++sky) {
    settings.skyType = sky;
    settings.flags = kPovGround | kPovMaterials | kPovSky | (sky == 2 ? kPovCameraViews : 0);
    Write("sky" + std::to_string(sky) + ".pov");
    std::string log;
    const QImage image = Render(scene, log);
    ASSERT_FALSE(image.isNull()) << "sky " << sky << "\n" << log;
    EXPECT_EQ(image.width(), 64);
  }
  settings.flags = kPovGround | kPovSky;  // no material declarations
  Write("plain.pov");
  std::string log;
  EXPECT_FALSE(Render(scene, log).isNull()) << log;
}

// A camera path rendered as an animation, one frame per node: POV-Ray's clock
// is single precision (1/3 comes back as 0.33333334), so a frame computed
// from it misses its whole-number case unless it is rounded. Every frame,
// the middle ones too, must find its camera and render.
TEST_F(PovRayExportRealReader, EveryFrameOfACameraPathFindsItsCamera) {
  Room();
  const int camera = Element("Camera", kCamera);
  library.GetElement(camera)->properties[3] = 50.0f;
  const int c = Object(kCamera, kObjLine, camera, {{0, -6000, 1600}, {3000, 2500, 1200}});
  const int path = Object(kLineType, 0, 0, {{0, -6000, 1600}, {2000, -6000, 1600}, {4000, -5000, 1600},
                                           {6000, -4000, 1600}});
  model.objects[c].group = model.objects[path].group = 3;
  settings.flags = kPovGround | kPovMaterials | kPovCameraViews;
  Write("walk.pov");
  const fs::path folder = fs::path(scene).parent_path();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setWorkingDirectory(QString::fromStdString(folder.string()));
  p.start(QString::fromStdString(PovRay()),
          {QString::fromStdString("+I" + scene), "+W32", "+H24", "-D", "-V", "+FN", "+KFI1", "+KFF4",
           QString::fromStdString("+O" + (folder / "walk.png").string())});
  ASSERT_TRUE(p.waitForFinished(240000));
  const std::string log = p.readAll().toStdString();
  EXPECT_EQ(p.exitCode(), 0) << log;
  EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
  for (int frame = 1; frame <= 4; ++frame) {
    const QImage picture(QString::fromStdString((folder / ("walk" + std::to_string(frame) + ".png")).string()));
    EXPECT_FALSE(picture.isNull()) << "frame " << frame << "\n" << log;
  }
}

// The current view is framed in POV-Ray's picture as the model view frames
// it: three coloured balls land where the view draws their centres, in each
// kind of view (POV-Ray finds them, not our arithmetic).
TEST_F(PovRayExportRealReader, TheCurrentViewFramesThePictureAsTheModelViewDoes) {
  struct Ball {
    Vector3D at;
    int32_t colour;
  };
  const Ball balls[] = {{{1000, 1000, 500}, 0x0000FF}, {{9000, 2000, 2500}, 0x00FF00}, {{4000, 7000, 1000}, 0xFF0000}};
  std::string zone = "Balls";
  model.AddZone(zone);
  for (const Ball& b : balls) {
    const int e = Element("Ball" + std::to_string(b.colour), kPointType, b.colour);
    library.GetElement(e)->properties[8] = 250.0f;
    Object(kPointType, kObjPoint, e, {b.at});
  }
  settings.flags = kPovMaterials | kPovCurrentView;
  settings.imageWidth = 400;
  settings.imageHeight = 250;
  struct Kind {
    int kind;
    float azimuth, tilt;
  };
  for (const Kind k : {Kind{3, 2.5f, -0.45f}, Kind{4, 0.9f, 0.0f}, Kind{0, 0, 0}, Kind{1, 0, 0}}) {
    SCOPED_TRACE(k.kind);
    Draw3DClass view;
    view.width = 800;
    view.height = 500;
    view.view.modelMin = {0, 0, 0};
    view.view.modelMax = {10000, 8000, 3000};
    view.view.azimuth = k.azimuth;
    view.view.tilt = k.tilt;
    view.ViewKey(k.kind, 0, {});
    view.FitView(0.8f, 800, 500);
    SetPovRayViewFromDrawing(view, inputs);
    Write("framed" + std::to_string(k.kind) + ".pov");
    std::string log;
    const QImage image = Render(scene, log, 400, 250);
    ASSERT_FALSE(image.isNull()) << log;
    for (const Ball& b : balls) {
      // The ball's pixels: its colour's channel well above the others.
      const int channel = b.colour == 0x0000FF ? 0 : b.colour == 0x00FF00 ? 1 : 2;
      double sx = 0, sy = 0;
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb c = image.pixel(x, y);
          const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
          if (v[channel] > 30 && v[channel] > 3 * v[(channel + 1) % 3] && v[channel] > 3 * v[(channel + 2) % 3]) {
            sx += x + 0.5;
            sy += y + 0.5;
            ++n;
          }
        }
      ASSERT_GT(n, 0) << "ball " << channel << " is not in the picture";
      float p[2];
      view.ModelToScreen(p, b.at.x, b.at.y, b.at.z);
      EXPECT_NEAR(sx / n, (p[0] + 0.5) / 2.0, 3.0) << "ball " << channel;
      EXPECT_NEAR(sy / n, (p[1] + 0.5) / 2.0, 3.0) << "ball " << channel;
    }
    if (const char* keep = std::getenv("ORIELUX_KEEP_PICTURES"); keep && *keep)
      image.save(QString::fromStdString(std::string(keep) + "/povray_view_" + std::to_string(k.kind) + ".png"));
  }
}

TEST_F(PovRayExportRealReader, TheSampleHouseRendersAndIsNotEmpty) {
  // Looking at the house from the south-west, above.
  Vector3D lo, hi;
  ASSERT_TRUE(ReadSampleHouse(lo, hi));
  const Vector3D centre = (lo + hi) * 0.5f;
  const float size = std::max(hi.x - lo.x, hi.y - lo.y);
  inputs.viewTarget = centre;
  inputs.viewEye = centre + Vector3D{-0.9f * size, -1.3f * size, 0.7f * size};
  inputs.viewAngle = 45.0f;  // the whole field (the writer once halved a 90 given here)
  inputs.sun.SetDayAndHour(355, 14.0f);
  settings.flags = kPovGround | kPovMaterials | kPovSky | kPovCurrentView;
  settings.skyType = 1;
  Write("small_house.pov");
  std::string log;
  const QImage image = Render(scene, log, 320, 240);
  ASSERT_FALSE(image.isNull()) << log;
  // Not empty: besides the ground's colour, the house covers a good part of
  // the picture in several shades.
  std::map<QRgb, int> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++colours[image.pixel(x, y)];
  int most = 0;
  for (const auto& [c, n] : colours) most = std::max(most, n);
  EXPECT_LT(most, image.width() * image.height() * 7 / 10);
  EXPECT_GE(colours.size(), 5u);
  // The picture for a look (and for the documentation) when asked for.
  if (const char* keep = std::getenv("ORIELUX_KEEP_PICTURES"); keep && *keep) {
    image.save(QString::fromStdString(std::string(keep) + "/small_house_povray.png"));
    fs::copy_file(scene, std::string(keep) + "/small_house.pov", fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace olx::exchange::testing
