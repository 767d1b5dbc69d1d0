// set. subjects of the site's clock, the transform origin, the single ray
// and the model script in the project notes: their effects, test mode, and
// the words of views that do not exist yet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/solar/climate.h"
#include "common/sun_position.h"
#include "support/script_fixture.h"

namespace olx::scripting::testing {
namespace {

struct SetViewTest : ScriptFixture {};

TEST_F(SetViewTest, TheSitesClock) {
  EXPECT_EQ(Run("set.date 21 6 12"), 1);
  EXPECT_EQ(SunPosition.dayOfYear, 172);
  EXPECT_EQ(SunPosition.dayOfMonth, 21);
  EXPECT_EQ(SunPosition.month, 5);
  EXPECT_FLOAT_EQ(SunPosition.hour, 12.0f);
  EXPECT_EQ(TheCurrentClimate().GetGraphDay(), 171);
  EXPECT_EQ(Run("set.tim 9.5"), 1);
  EXPECT_FLOAT_EQ(SunPosition.hour, 9.5f);
  EXPECT_EQ(Run("set.julian 100 10"), 1);
  EXPECT_EQ(SunPosition.dayOfYear, 100);
  // Without a day the command is refused and the day stays.
  EXPECT_EQ(Run("set.julian"), 0);
  EXPECT_EQ(Run("set.day  "), 0);
  EXPECT_EQ(SunPosition.dayOfYear, 100);
  EXPECT_EQ(Run("set.north 90"), 1);
  EXPECT_NEAR(SunPosition.northAngle, 1.5707963f, 1e-5f);
  EXPECT_EQ(Run("set.daylight"), 1);
  EXPECT_EQ(SunPosition.daylightSaving, 1);
  // Test mode answers and changes nothing.
  language.testMode = 1;
  EXPECT_EQ(Run("set.date 1 1"), 1);
  EXPECT_EQ(Run("set.north 0"), 1);
  EXPECT_EQ(SunPosition.dayOfYear, 100);
  EXPECT_NEAR(SunPosition.northAngle, 1.5707963f, 1e-5f);
}

TEST_F(SetViewTest, OriginAndSingleRay) {
  EXPECT_EQ(Run("set.origin 1 2 3"), 1);
  EXPECT_FLOAT_EQ(language.transforms.transform.origin.z, 3.0f);
  EXPECT_EQ(Run("set.ray.maxd 5"), 1);
  EXPECT_EQ(p.analysis.GetMaxReflections(), 5);
  EXPECT_EQ(Run("set.ray.pos 2 10 20 30 4"), 1);
  EXPECT_EQ(p.analysis.GetHitObject(2), 4);
  EXPECT_EQ(Run("set.ray.pos 999999 1 1 1"), 1);  // out of the buffer: nothing written
  EXPECT_EQ(Run("set.ray.obj -1 2"), 0);
  EXPECT_EQ(Run("set.ray.nothing"), 0);
}

TEST_F(SetViewTest, TheModelScriptReplacesEveryBlockInThePlaceOfTheFirst) {
  std::string loaded;
  bool peer = true;
  window.modelScriptChanged = [&](const std::string& notes, bool fromPeer) {
    loaded = notes;
    peer = fromPeer;
  };
  language.SetWindow(window);
  p.project.notes = "intro\r\n!#SCRIPT-Start\r\nold()\r\n!#SCRIPT-Stop\r\nmiddle\r\n!#SCRIPT-Start\r\nolder()\r\n"
                    "!#SCRIPT-Stop\r\nend";
  EXPECT_EQ(Run("set.internal.script print('new')"), 1);
  EXPECT_EQ(p.project.notes,
            "intro\r\n!#SCRIPT-Start\r\nprint('new')\r\n!#SCRIPT-Stop\r\nmiddle\r\nend\r\n");
  EXPECT_EQ(loaded, p.project.notes);
  EXPECT_FALSE(peer);
  EXPECT_EQ(model.modified, 1);
  // A peer's: loaded as a peer's (kept until allowed).
  p.project.notes = "plain";
  EXPECT_EQ(Remote("set.internal.script x = 1"), 1);
  EXPECT_EQ(p.project.notes, "plain\r\n!#SCRIPT-Start\r\nx = 1\r\n!#SCRIPT-Stop\r\n");
  EXPECT_TRUE(peer);
}

TEST_F(SetViewTest, ViewsThatDoNotExistYetAnswerZeroAndSaySo) {
  for (const char* t : {"set.opengl.eye 1 2 3", "set.view.pen FF0000 2", "set.rays.refl 2000", "set.shadow.sun 1"}) {
    p.log.lines.clear();
    EXPECT_EQ(Run(t), 0) << t;
    ASSERT_EQ(p.log.lines.size(), 1u) << t;
    EXPECT_NE(p.log.lines[0].find("is not available yet"), std::string::npos) << p.log.lines[0];
  }
}

}  // namespace
}  // namespace olx::scripting::testing
