// The export settings a model file keeps ("POVv400", "RADv400", "WRLv400",
// "CFDv521"), through the real program: set, saved with the model, put back
// to the defaults, and read again when the model is opened.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/grid/cfd_settings.h"
#include "app/window/tests/main_window_fixture.h"
#include "exchange/povray_export.h"
#include "exchange/radiance_settings.h"
#include "exchange/vrml_settings.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

using olx::exchange::PovRayExportSettings;
using olx::exchange::ThePovRaySettings;
using olx::exchange::TheVrmlSettings;
using olx::exchange::VrmlExportSettings;

// Checks that four sets of program-wide settings travel with a saved model. The fixture copies all
// four before the sample is opened and writes them back in teardown, because the accessors return
// references to shared objects that later tests would otherwise find altered. In between, the test
// drives a table of change, reset and check functions through one save and one reopen.
struct ExchangeSettingsReopenTest : test_support::MainWindowTest {
  PovRayExportSettings pov;
  RadianceExportSettings rad;
  VrmlExportSettings vrml;
  CFDSettings cfd;
  void SetUp() override {
    MainWindowTest::SetUp();
    pov = ThePovRaySettings();
    rad = TheRadianceSettings();
    vrml = TheVrmlSettings();
    cfd = TheCfdSettings();
    OpenSample("small_house");
  }
  void TearDown() override {
    ThePovRaySettings() = pov;
    TheRadianceSettings() = rad;
    TheVrmlSettings() = vrml;
    TheCfdSettings() = cfd;
    MainWindowTest::TearDown();
  }
};

// Resetting between save and open is what gives the test its force: values still in memory could
// otherwise pass for values read from the file.
TEST_F(ExchangeSettingsReopenTest, EachExportsSettingsComeBackWithTheModel) {
  struct Case {
    // Only labels a failure message; the file is not searched for it.
    const char* chunk;
    std::function<void()> change;    // away from the defaults
    std::function<void()> reset;     // back to the defaults
    std::function<bool()> changed;   // the changed values are in force
  };
  // Within a row, change and changed must list the same fields with the same values, so a field
  // added to one belongs in the other.
  const Case cases[] = {
      {"POVv400",
       [] {
         PovRayExportSettings& s = ThePovRaySettings();
         s.imageWidth = 800, s.imageHeight = 600, s.action = 1, s.skyType = 3, s.flags = 63, s.gamma = 2.2f,
         s.scale = 0.001f;
       },
       [] { ThePovRaySettings() = PovRayExportSettings{}; },
       [] {
         const PovRayExportSettings& s = ThePovRaySettings();
         // The floats are compared exactly, so a scale or gamma that came back rounded would fail.
         return s.imageWidth == 800 && s.imageHeight == 600 && s.action == 1 && s.skyType == 3 && s.flags == 63 &&
                s.gamma == 2.2f && s.scale == 0.001f;
       }},
      {"RADv400",
       [] {
         RadianceExportSettings& s = TheRadianceSettings();
         // 16 is already part of 120 (64 + 32 + 16 + 8), so the flags come to 121.
         s.flags = 120 | 1 | 16, s.skyType = 5, s.lightMode = 2, s.viewType = 1, s.imageWidth = 1024,
         s.imageHeight = 768, s.indirect = 4, s.action = 0, s.scale = 0.01f;
       },
       [] { TheRadianceSettings() = RadianceExportSettings{}; },
       [] {
         const RadianceExportSettings& s = TheRadianceSettings();
         return s.flags == (120 | 1 | 16) && s.skyType == 5 && s.lightMode == 2 && s.viewType == 1 &&
                s.imageWidth == 1024 && s.imageHeight == 768 && s.indirect == 4 && s.action == 0 && s.scale == 0.01f;
       }},
      {"WRLv400",
       [] {
         VrmlExportSettings& s = TheVrmlSettings();
         s.scale = 0.01f, s.options = 512 | 16, s.sky = 4;
       },
       [] { TheVrmlSettings() = VrmlExportSettings{}; },
       [] {
         const VrmlExportSettings& s = TheVrmlSettings();
         return s.scale == 0.01f && s.options == (512 | 16) && s.sky == 4;
       }},
      {"CFDv521",
       [] {
         CFDSettings& s = TheCfdSettings();
         s.extTemp = 31.5f, s.windSpeed = 4.0f, s.windDir = 135.0f, s.iterations = 750, s.saveInterval = 50;
       },
       [] { TheCfdSettings() = CFDSettings{}; },
       [] {
         const CFDSettings& s = TheCfdSettings();
         return s.extTemp == 31.5f && s.windSpeed == 4.0f && s.windDir == 135.0f && s.iterations == 750 &&
                s.saveInterval == 50;
       }},
  };
  // Every set is changed before the single save, so one file has to carry all four.
  for (const Case& c : cases) c.change();
  const std::string path = olx::testing::TestFolder() + "/settings.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));
  for (const Case& c : cases) {
    c.reset();
    // Shows that the defaults differ from the chosen values. As changed() joins its fields with
    // &&, one differing field is enough here, while the check after reopening needs every field to
    // match.
    EXPECT_FALSE(c.changed()) << c.chunk;
  }
  ASSERT_TRUE(program.OpenModelFile(path));
  for (const Case& c : cases) EXPECT_TRUE(c.changed()) << c.chunk << " did not come back with the model";
}

}  // namespace
}  // namespace olx::app
