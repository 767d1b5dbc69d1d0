// The program's runs with the real Radiance programs (built once per machine
// by scripts/build-radiance): the sky test's lux, false-colour daylight
// factors, every conversion format written and read back, a panorama, and a
// light marker made a light by ies2rad and replmarks. The scenes are written
// in the layout of the main program's Radiance export (support/
// sample_scenes.h); the runs go through the run control like the window's.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/radiance/light_markers.h"
#include "tools/radiance/lumora_commands.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/radiance_picture.h"
#include "tools/radiance/run_control.h"
#include "tools/radiance/tests/support/lumora_test_support.h"
#include "tools/radiance/tests/support/sample_scenes.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

#define REQUIRE_RADIANCE(folder)                                               \
  std::string why_;                                                            \
  const std::string folder = RealRadianceFolder(&why_);                        \
  if (folder.empty()) GTEST_SKIP() << "Radiance cannot be had here: " << why_;

// Runs a prepared plan through the run control to its end.
RunResult RunToEnd(const Prepared& prepared, RunHooks hooks = {}) {
  EXPECT_TRUE(prepared.ok) << prepared.error;
  RunControl control;
  control.hooks = std::move(hooks);
  const int id = control.Queue(prepared.plan);
  const std::optional<RunResult> result = control.WaitFor(id, 120000);
  EXPECT_TRUE(result.has_value()) << "the run did not end";
  if (result && (getenv("LUMORA_LOG") || result->outcome != RunOutcome::kDone)) std::printf("%s\n%s\n", result->message.c_str(), result->log.c_str());
  return result.value_or(RunResult{RunOutcome::kFailed, "timed out", ""});
}

RadiancePicture ReadPicture(const std::string& path) {
  RadiancePicture picture;
  std::string error;
  EXPECT_TRUE(ReadRadiancePictureFile(path, picture, &error)) << path << ": " << error;
  return picture;
}

double MeanValue(const RadiancePicture& p) {
  double sum = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) sum += PhotometricValue(p, x, y);
  return p.width * p.height > 0 ? sum / (p.width * p.height) : 0.0;
}

}  // namespace

TEST(LumoraRadiance, TheSkyTestTracesTheOvercastSkysTenThousandLux) {
  REQUIRE_RADIANCE(radiance);
  const std::string folder = NewFolder("skytest");
  WriteText(folder + "/sky.rad", "# Sky definition.\n!gensky 3 21 12 -c -B 55.866\n");
  WriteText(folder + "/LUM.rif", "scene= sky.rad\n");
  ToolState state;
  state.radianceFolder = radiance;
  state.workingFolder = folder;
  state.scenes = {"sky.rad"};
  double lux = -1;
  const RunResult result = RunToEnd(PrepareSkyTest(state), RunHooks{{}, {}, {}, [&](double value) { lux = value; }});
  ASSERT_EQ(result.outcome, RunOutcome::kDone) << result.message << "\n" << result.log;
  EXPECT_NEAR(lux, 10000.0, 200.0);
  // The test's files stand apart from the user's run.
  EXPECT_EQ(ReadText(folder + "/LUM.rif"), "scene= sky.rad\n");
  EXPECT_TRUE(Exists(folder + "/LUM_skytest.oct"));
  EXPECT_FALSE(Exists(folder + "/LUM.oct"));
}

TEST(LumoraRadiance, DaylightFactorContoursTakeTheSkysMultiplier) {
  REQUIRE_RADIANCE(radiance);
  const std::string folder = NewFolder("df");
  ToolState state = WriteSampleHouse(folder, radiance, 48, 36);
  WriteText(folder + "/sky.rad", SkyFileText("!gensky 3 21 12 -c -B 55.866"));
  state.imageType = kIlluminance;
  state.indirect = 1;  // rad's low quality leaves out the bounces
  state.quality = kMedium;
  state.postType = kDaylightFactor;
  state.scaleText = "100";
  state.pictureSuffix = PictureSuffix(radiance);
  ASSERT_TRUE(AcceptSkyIlluminance(state, "10000"));
  std::vector<std::string> shown;
  const Prepared prepared = PrepareRender(state, RenderMode::kFullRender, {});
  ASSERT_TRUE(prepared.ok) << prepared.error;
  bool multiplier = false;
  for (const Step& step : prepared.plan.steps)
    for (const Command& c : step.pipeline)
      if (c.program == "falsecolor")
        for (std::size_t i = 0; i + 1 < c.arguments.size(); ++i)
          multiplier |= c.arguments[i] == "-m" && c.arguments[i + 1] == "1.790000";
  EXPECT_TRUE(multiplier);
  const RunResult result =
      RunToEnd(prepared, RunHooks{[&](const std::string& picture) { shown.push_back(picture); }, {}, {}, {}});
  ASSERT_EQ(result.outcome, RunOutcome::kDone) << result.message << "\n" << result.log;
  // The illuminance picture: the open lawn in front of the house has the
  // sky's 10,000 lux, as far as the sky reaches it.
  const RadiancePicture lux = ReadPicture(folder + "/hse_c1" + state.pictureSuffix);
  ASSERT_GT(lux.width, 0);
  EXPECT_TRUE(lux.illuminance);
  const double lawn = PhotometricValue(lux, lux.width / 10, lux.height - 2);
  EXPECT_GT(lawn, 8000.0);
  EXPECT_LT(lawn, 10500.0);
  // The contours: a picture of its own, shown.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], folder + "/hse_c1df" + state.pictureSuffix);
  const RadiancePicture contours = ReadPicture(shown[0]);
  EXPECT_GT(contours.width, lux.width) << "falsecolor adds its legend";
}

TEST(LumoraRadiance, EveryConversionFormatIsWrittenAndReadsBack) {
  REQUIRE_RADIANCE(radiance);
  const std::string folder = NewFolder("cnv");
  // A picture of four colour fields.
  RadiancePicture source;
  source.width = 32;
  source.height = 16;
  source.rgb.resize(32 * 16 * 3);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      float* p = &source.rgb[std::size_t((y * 32 + x) * 3)];
      p[0] = x < 16 ? 0.8f : 0.1f;
      p[1] = y < 8 ? 0.6f : 0.2f;
      p[2] = 0.3f;
    }
  WriteText(folder + "/fields.hdr", RadiancePictureBytes(source));
  ToolState state;
  state.radianceFolder = radiance;
  state.workingFolder = folder;
  state.pictureSuffix = PictureSuffix(radiance);
  const struct {
    int format;
    const char* extension;
    const char* reverse;  // the Radiance converter that reads it back, or Qt's reader
  } formats[] = {{kBmpFile, "bmp", nullptr}, {kTgaFile, "tga", "ra_t16"}, {kTifFile, "tif", "ra_tiff"},
                 {kGifFile, "gif", nullptr}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.extension);
    if (!HasRadianceProgram(radiance, ConverterProgram(f.format))) {
      ADD_FAILURE() << ConverterProgram(f.format) << " is not in the Radiance folder";
      continue;
    }
    ConversionSettings settings;
    settings.format = f.format;
    int failures = 0;
    const Prepared prepared = PrepareConversion(state, settings, {folder + "/fields.hdr"}, {});
    failures = prepared.failures;
    EXPECT_EQ(failures, 0);
    const RunResult result = RunToEnd(prepared);
    ASSERT_EQ(result.outcome, RunOutcome::kDone) << result.message << "\n" << result.log;
    const std::string converted = folder + "/fields." + f.extension;
    ASSERT_TRUE(Exists(converted));
    QImage back;
    if (f.reverse) {
      RunPlan plan = NewPlan(state, "back.sh");
      plan.steps.push_back(lumora::Run(Command{f.reverse, {"-r", converted, folder + "/back.hdr"}}));
      Prepared p;
      p.ok = true;
      p.plan = plan;
      const RunResult r = RunToEnd(p);
      ASSERT_EQ(r.outcome, RunOutcome::kDone) << r.message << "\n" << r.log;
      back = ToneMapped(ReadPicture(folder + "/back.hdr"), 0.0);
    } else {
      back = QImage(QString::fromStdString(converted));
    }
    ASSERT_EQ(back.width(), 32);
    ASSERT_EQ(back.height(), 16);
    // The fields keep their order: red left, green top.
    const QRgb topLeft = back.pixel(4, 4), bottomRight = back.pixel(28, 12);
    EXPECT_GT(qRed(topLeft), qRed(bottomRight) + 40);
    EXPECT_GT(qGreen(topLeft), qGreen(bottomRight) + 30);
  }
}

TEST(LumoraRadiance, APanoramaJoinsItsSlicesIntoOneWidePicture) {
  REQUIRE_RADIANCE(radiance);
  const std::string folder = NewFolder("pan");
  ToolState state = WriteDarkRoom(folder, radiance, 32, 24);
  // Lit by a glowing ceiling so that the slices show something.
  WriteText(folder + "/mats.rad", ReadText(folder + "/mats.rad") + "\nvoid glow ceiling_glow\n0\n0\n4 2 2 2 0\n");
  WriteText(folder + "/zone01.rad",
            ReadText(folder + "/zone01.rad") +
                "\nceiling_glow polygon panel\n0\n0\n12\n1 1 2.69\n3 1 2.69\n3 2 2.69\n1 2 2.69\n");
  state.pictureSuffix = PictureSuffix(radiance);
  state.panorama.x = "2";
  state.panorama.y = "1.5";
  state.panorama.z = "1.2";
  std::vector<std::string> shown;
  const RunResult result = RunToEnd(PreparePanorama(state),
                                    RunHooks{[&](const std::string& picture) { shown.push_back(picture); }, {}, {}, {}});
  ASSERT_EQ(result.outcome, RunOutcome::kDone) << result.message << "\n" << result.log;
  ASSERT_EQ(shown.size(), 1u);
  const RadiancePicture panorama = ReadPicture(shown[0]);
  EXPECT_GT(panorama.width, 2 * panorama.height) << "the slices are joined side by side";
  EXPECT_GT(MeanValue(panorama), 0.0);
  // The slices are gone.
  EXPECT_FALSE(Exists(folder + "/panslice_000" + state.pictureSuffix));
}

TEST(LumoraRadiance, AMarkerMadeALightByIes2radAndReplmarksBrightensTheRender) {
  REQUIRE_RADIANCE(radiance);
  for (const char* program : {"ies2rad", "replmarks"})
    if (!HasRadianceProgram(radiance, program)) GTEST_SKIP() << program << " was not built here";
  const std::string folder = NewFolder("light");
  ToolState state = WriteDarkRoom(folder, radiance, 40, 30);
  state.pictureSuffix = PictureSuffix(radiance);
  // No ambient light of rad's guessing: without a light the room is black.
  state.advanced = true;
  state.renderOptions = "-av 1e-5 1e-5 1e-5";
  const std::string picture = folder + "/rm_c1" + state.pictureSuffix;
  ASSERT_EQ(RunToEnd(PrepareRender(state, RenderMode::kFullRender, {})).outcome, RunOutcome::kDone);
  const double dark = MeanValue(ReadPicture(picture));

  const std::string ies = NewFolder("photometry") + "/downlight.ies";
  WriteText(ies, DownlightIes());
  RunResult made = RunToEnd(PrepareIes2rad(state, ies));
  ASSERT_EQ(made.outcome, RunOutcome::kDone) << made.message << "\n" << made.log;
  ASSERT_TRUE(Exists(folder + "/downlight.rad"));
  ASSERT_TRUE(Exists(folder + "/downlight.dat"));
  std::vector<std::string> markers;
  ASSERT_TRUE(ListLightMarkers(folder + "/zone01.rad", markers));
  ASSERT_EQ(markers, std::vector<std::string>{"lamp_marker"});
  const RunResult replaced =
      RunToEnd(PrepareReplmarks(state, markers[0], folder + "/downlight.rad", {"zone01.rad"}));
  ASSERT_EQ(replaced.outcome, RunOutcome::kDone) << replaced.message << "\n" << replaced.log;
  EXPECT_NE(ReadText(folder + "/zone01.rad").find("downlight.rad"), std::string::npos);
  EXPECT_FALSE(Exists(folder + "/" + ReplmarksTemporary("zone01.rad")));

  ASSERT_EQ(RunToEnd(PrepareRender(state, RenderMode::kFullRender, {})).outcome, RunOutcome::kDone);
  const double lit = MeanValue(ReadPicture(picture));
  EXPECT_LT(dark, 0.01);
  EXPECT_GT(lit, 20.0 * dark) << "dark " << dark << " cd/m2, lit " << lit << " cd/m2";
}

// The two pcond types on a real picture: "Set Exposure" 2 doubles every
// value (pcond -e takes a plain multiplier), "Human Sensitivity" writes a
// picture of the same size whose brightest field stays the brightest.
TEST(LumoraRadiance, SetExposureAndHumanSensitivityRunPcond) {
  REQUIRE_RADIANCE(radiance);
  const std::string folder = NewFolder("pcond");
  RadiancePicture source;
  source.width = 64;
  source.height = 32;
  source.rgb.resize(64 * 32 * 3);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      float* p = &source.rgb[std::size_t((y * 64 + x) * 3)];
      p[0] = p[1] = p[2] = x < 32 ? 0.5f : 0.05f;
    }
  WriteText(folder + "/room.hdr", RadiancePictureBytes(source));
  ToolState state;
  state.radianceFolder = radiance;
  state.workingFolder = folder;
  state.pictureSuffix = PictureSuffix(radiance);
  ConversionSettings settings;
  settings.type = kConvertExposure;
  settings.scaleText = "2";
  ASSERT_EQ(RunToEnd(PrepareConversion(state, settings, {folder + "/room.hdr"}, {})).outcome, RunOutcome::kDone);
  const RadiancePicture exposed = ReadPicture(folder + "/room_exp.hdr");
  ASSERT_EQ(exposed.width, 64);
  ASSERT_EQ(exposed.height, 32);
  // By hand: shown 0.5 x 2 = 1.0 on the left, 0.05 x 2 = 0.1 on the right.
  // pcond keeps the values in their own units and says the multiplier in
  // the header's EXPOSURE (pvalue -b reads 1.004 and 0.0999 off the file as
  // shown, 0.502 and 0.0499 with -o).
  EXPECT_NEAR(exposed.exposure, 2.0, 1e-3);
  EXPECT_NEAR(PhotometricValue(exposed, 8, 16) * exposed.exposure / PhotometricValue(source, 8, 16), 2.0, 0.02);
  EXPECT_NEAR(PhotometricValue(exposed, 56, 16) * exposed.exposure / PhotometricValue(source, 56, 16), 2.0, 0.02);

  settings.type = kConvertHumanSensitivity;
  ASSERT_EQ(RunToEnd(PrepareConversion(state, settings, {folder + "/room.hdr"}, {})).outcome, RunOutcome::kDone);
  const RadiancePicture seen = ReadPicture(folder + "/room_hs.hdr");
  ASSERT_EQ(seen.width, 64);
  ASSERT_EQ(seen.height, 32);
  EXPECT_GT(PhotometricValue(seen, 8, 16), PhotometricValue(seen, 56, 16));
}
