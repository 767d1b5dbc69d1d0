// The speaker fans: rays per fan, the settings' corrections, the fan's plane
// and first ray, tagged reflectors, hidden speakers.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/acoustics/speaker_fans.h"
#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "common/work_feedback.h"
#include "model/model_records.h"

using acoustictest::BoxRoom;

namespace {

class SpeakerFans : public ::testing::Test {
 protected:
  SpeakerFans() : room({10000, 10000, 10000}, {5000, 5000, 5000}) {
    // A line speaker aimed along +x.
    line = raytest::AddObjectWithNodes(room.model, room.zone, kSpeaker, kObjLine, {{5000, 5000, 5000}, {6000, 5000, 5000}});
    room.model.DeleteObject(room.speaker);
    line -= 1;
  }
  BoxRoom room;
  int line = -1;
  std::atomic<int> flag{0};
  WorkFeedback quiet{flag};
};

TEST_F(SpeakerFans, SettingsCorrections) {
  struct Case {
    float increment, start, stop;
    int rays;
    float increment2, stop2;
  } cases[] = {
      {1.0f, 0.0f, 360.0f, 360, 1.0f, 360.0f},
      {0.0f, 0.0f, 360.0f, 360000, 0.001f, 360.0f},
      {5.0f, 30.0f, 30.0f, 1, 5.0f, 35.0f},
  };
  for (const Case& c : cases) {
    LinkedRaySettings s;
    s.increment = c.increment;
    s.startAngle = c.start;
    s.stopAngle = c.stop;
    EXPECT_EQ(FanRayCount(s), c.rays);
    EXPECT_EQ(s.increment, c.increment2);
    EXPECT_EQ(s.stopAngle, c.stop2);
  }
}

TEST_F(SpeakerFans, TheDefaultFanIsVerticalThroughTheAim) {
  LinkedRaySettings s;  // 0..360 by 1, rotation 90, 2 reflections
  FanResult r;
  ASSERT_EQ(TraceSpeakerFans(room.model, room.analysis, s, quiet, r), 1);
  EXPECT_EQ(r.speakers, 1);
  EXPECT_EQ(r.raysPerFan, 360);
  ASSERT_EQ(r.paths.size(), 360u);  // a closed room: every ray hits
  for (const FanPath& p : r.paths) {
    EXPECT_LE(p.points.size(), 4u);  // the start and at most the trace depth of hits
    for (const Vector3D& q : p.points) EXPECT_NEAR(q.y, 5000.0f, 1.0f);  // in the vertical plane through the aim
  }
  EXPECT_NEAR(r.paths[0].points[1].x, 10000.0f, 1.0f);  // ray 0 towards the aim
  EXPECT_NEAR(r.paths[90].points[1].z, 10000.0f, 1.0f);  // 90 degrees points up
}

TEST_F(SpeakerFans, OnlyTaggedReflectorsAndHiddenSpeakers) {
  LinkedRaySettings s;
  s.taggedOnly = kSprayTaggedOnly;
  FanResult r;
  ASSERT_EQ(TraceSpeakerFans(room.model, room.analysis, s, quiet, r), 1);
  EXPECT_TRUE(r.paths.empty());  // no tagged reflector: no first reflection
  room.model.SetZoneFlag(room.zone, kZoneOff);
  s.taggedOnly = 0;
  ASSERT_EQ(TraceSpeakerFans(room.model, room.analysis, s, quiet, r), 1);
  EXPECT_EQ(r.speakers, 0);
}

}  // namespace
