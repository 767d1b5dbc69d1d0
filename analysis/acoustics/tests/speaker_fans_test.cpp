// The speaker fans: rays per fan, the settings' corrections, the fan's plane
// and first ray, tagged reflectors, hidden speakers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstring>
#include <limits>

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

// With two speakers the paths come to the window as their blocks are
// traced, in speaker and ray order, and the progress runs once over both
// fans (it passed 1 after the first fan).
TEST_F(SpeakerFans, PathsComeAsTracedAndTheProgressCoversEveryFan) {
  raytest::AddObjectWithNodes(room.model, room.zone, kSpeaker, kObjLine, {{3000, 5000, 5000}, {3000, 6000, 5000}});
  LinkedRaySettings s;
  s.increment = 0.25f;  // 1440 rays a fan, three blocks
  std::vector<float> progress;
  quiet.progress = [&progress](float f) { progress.push_back(f); };
  std::vector<FanPath> seen;
  FanResult r;
  ASSERT_EQ(TraceSpeakerFans(room.model, room.analysis, s, quiet, r, true,
                             [&seen](const FanPath& p) { seen.push_back(p); }),
            1);
  EXPECT_EQ(r.speakers, 2);
  ASSERT_EQ(r.paths.size(), 2u * 1440u);
  ASSERT_EQ(seen.size(), r.paths.size());
  for (size_t i = 0; i < seen.size(); i += 97) {
    EXPECT_EQ(seen[i].speaker, r.paths[i].speaker) << i;
    EXPECT_EQ(seen[i].points, r.paths[i].points) << i;
  }
  EXPECT_LT(r.paths.front().speaker, r.paths.back().speaker);
  float most = 0.0f;
  for (float f : progress) {
    EXPECT_LE(f, 1.0001f);
    if (f >= 0.0f) most = std::max(most, f);
  }
  EXPECT_GT(most, 0.99f);
  EXPECT_LT(progress.front(), 0.5f);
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

// A speaker aimed straight up turns the fan's frame by a plan angle of 0
// and an elevation of 90 degrees: ray 0 goes up, and in the vertical fan
// (rotation 90) the ray at 90 degrees along -x, the one at 270 along +x. A
// speaker whose two nodes coincide aims along +x: ray 0 to the wall at
// x = 10 m, 90 degrees up. Each first hit worked out on the 10 m cube from
// the speaker at its centre.
TEST_F(SpeakerFans, AnUpwardSpeakerAndOneWithoutAnAim) {
  struct Case {
    Vector3D aim;
    Vector3D at0, at90, at270;
  } cases[] = {
      {{5000, 5000, 6000}, {5000, 5000, 10000}, {0, 5000, 5000}, {10000, 5000, 5000}},
      {{5000, 5000, 5000}, {10000, 5000, 5000}, {5000, 5000, 10000}, {5000, 5000, 0}},
  };
  for (const Case& c : cases) {
    room.model.DeleteObject(line);
    line = raytest::AddObjectWithNodes(room.model, room.zone, kSpeaker, kObjLine, {{5000, 5000, 5000}, c.aim});
    LinkedRaySettings s;
    s.increment = 90.0f;
    FanResult r;
    ASSERT_EQ(TraceSpeakerFans(room.model, room.analysis, s, quiet, r), 1);
    ASSERT_EQ(r.paths.size(), 4u) << c.aim.z;
    const Vector3D expected[3] = {c.at0, c.at90, c.at270};
    const size_t ray[3] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
      const Vector3D q = r.paths[ray[i]].points[1];
      EXPECT_NEAR(q.x, expected[i].x, 1.0f) << "ray " << ray[i] << " aim z " << c.aim.z;
      EXPECT_NEAR(q.y, expected[i].y, 1.0f) << "ray " << ray[i] << " aim z " << c.aim.z;
      EXPECT_NEAR(q.z, expected[i].z, 1.0f) << "ray " << ray[i] << " aim z " << c.aim.z;
    }
  }
}

// The fans travel in the model file's general record: what is given back
// is taken again (all but the tag mask); a record of a file saved before the
// fans were kept (all zero) and values out of range or not numbers leave the
// settings as they are; reflections stored as a whole number are read too.
TEST(SpeakerFanSettings, TheGeneralRecordKeepsTheFans) {
  LinkedRaySettings mine;
  mine.increment = 5.0f;
  mine.startAngle = 30.0f;
  mine.stopAngle = 35.0f;
  mine.rotation = 0.0f;
  mine.frequencyBand = 3;
  mine.reflections = 4;
  mine.taggedOnly = kSprayTaggedOnly;
  mine.display = 2;
  GeneralPayload g{};
  GiveFanSettings(mine, g);
  EXPECT_FLOAT_EQ(g.sprayReflections, 4.0f);
  LinkedRaySettings read;
  ASSERT_TRUE(TakeFanSettings(g, read));
  EXPECT_FLOAT_EQ(read.increment, 5.0f);
  EXPECT_FLOAT_EQ(read.startAngle, 30.0f);
  EXPECT_FLOAT_EQ(read.stopAngle, 35.0f);
  EXPECT_FLOAT_EQ(read.rotation, 0.0f);
  EXPECT_EQ(read.frequencyBand, 3);
  EXPECT_EQ(read.reflections, 4);
  EXPECT_EQ(read.display, 2);
  EXPECT_EQ(read.taggedOnly, 0) << "the tag mask is not kept in the file";

  const LinkedRaySettings defaults;
  GeneralPayload none{};
  LinkedRaySettings untouched;
  EXPECT_FALSE(TakeFanSettings(none, untouched));
  EXPECT_FLOAT_EQ(untouched.stopAngle, defaults.stopAngle) << "an older file keeps the defaults";
  EXPECT_EQ(untouched.reflections, defaults.reflections);

  GeneralPayload bad{};
  bad.sprayAngleStep = std::nanf("");
  bad.sprayStartAngle = 1e9f;
  bad.sprayStopAngle = std::numeric_limits<float>::infinity();
  bad.sprayRotation = 45.0f;
  bad.sprayReflections = -3.0f;
  bad.sprayBand = 9;
  bad.sprayDisplay = -1;
  LinkedRaySettings kept;
  ASSERT_TRUE(TakeFanSettings(bad, kept));
  EXPECT_FLOAT_EQ(kept.increment, defaults.increment);
  EXPECT_FLOAT_EQ(kept.startAngle, defaults.startAngle);
  EXPECT_FLOAT_EQ(kept.stopAngle, defaults.stopAngle);
  EXPECT_FLOAT_EQ(kept.rotation, 45.0f);
  EXPECT_EQ(kept.reflections, defaults.reflections);
  EXPECT_EQ(kept.frequencyBand, defaults.frequencyBand);
  EXPECT_EQ(kept.display, defaults.display);

  GeneralPayload whole{};
  whole.sprayAngleStep = 2.0f;
  const int32_t three = 3;
  std::memcpy(&whole.sprayReflections, &three, sizeof three);
  LinkedRaySettings counted;
  ASSERT_TRUE(TakeFanSettings(whole, counted));
  EXPECT_EQ(counted.reflections, 3);
}

}  // namespace
