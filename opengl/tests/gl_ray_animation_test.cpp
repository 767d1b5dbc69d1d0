// The OpenGL view's own run of the acoustic particles: where forwards,
// backwards and back-and-forth runs end, one pass of saved frames, Esc, and
// a display mode without particles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "opengl/gl_ray_animation.h"

namespace {

// Two rays from the origin: 3,000 mm and 6,000 mm long (one reflection each).
struct GLAnimationRays : ::testing::Test {
  void SetUp() override {
    store.AllocateBuffers();
    std::vector<RayManagementClass::Hit> a{{-1, {0, 0, 0}}, {0, {2000, 0, 0}}, {0, {2000, 1000, 0}}};
    std::vector<RayManagementClass::Hit> b{{-1, {0, 0, 0}}, {0, {0, 3000, 0}}, {0, {0, 3000, 3000}}};
    ASSERT_GE(store.AddRay(a, 2, 16), 0);
    ASSERT_GE(store.AddRay(b, 2, 16), 0);
    store.results.longestPath = 6000.0f;
    store.animationStep = 500.0f;
    store.displayMode = 3;
    hooks.redraw = [this] { ++redraws; };
    hooks.slider = [this](float f) { fractions.push_back(f); };
    hooks.interaction = [this](int s) { states.push_back(s); };
    hooks.escape = [this] { return escapeAfter >= 0 && int(fractions.size()) >= escapeAfter; };
  }
  RayManagementClass store;
  GLRayAnimationHooks hooks;
  int redraws = 0;
  int escapeAfter = -1;
  std::vector<float> fractions;
  std::vector<int> states;
};

TEST_F(GLAnimationRays, ForwardsEndsBackAtTheSourceAndBackwardsAtTheFarEnd) {
  ASSERT_EQ(AnimateRaysInGLView(store, false, 0, hooks), 1);
  EXPECT_EQ(store.animationDistance, 0.0f);
  EXPECT_EQ(store.running, 0);
  ASSERT_FALSE(fractions.empty());
  EXPECT_NEAR(fractions.front(), 500.0f / 6000.0f, 1e-6f);
  EXPECT_EQ(states, (std::vector<int>{kGLRayAnimationState, 0}));

  fractions.clear();
  ASSERT_EQ(AnimateRaysInGLView(store, false, 1, hooks), 1);
  EXPECT_EQ(store.animationDistance, 6000.0f);
  EXPECT_EQ(store.lastDrawnDistance, 6000.0f);
  EXPECT_EQ(store.running, 0);
}

TEST_F(GLAnimationRays, BackAndForthTurnsWhereTheParticlesStoodUntilEsc) {
  SetAnimationDistance(store, 3000.0f);
  escapeAfter = 40;
  ASSERT_EQ(AnimateRaysInGLView(store, false, -1, hooks), 1);
  float highest = 0.0f, lowest = 1.0f;
  for (float f : fractions) highest = std::max(highest, f), lowest = std::min(lowest, f);
  EXPECT_LE(highest, 0.5f + 1e-6f);  // turned at 50 %, not at the end
  EXPECT_LT(lowest, 0.1f);           // and at the source
  EXPECT_EQ(store.running, 0);
  EXPECT_EQ(int(fractions.size()), 40);
}

TEST_F(GLAnimationRays, SavedFramesMakeOnePassAndACancelledNameNone) {
  std::vector<std::string> frames;
  hooks.chooseFramesName = [](std::string& base) {
    base = "/tmp/rays";
    return true;
  };
  hooks.saveFrame = [&frames](const std::string& f) {
    frames.push_back(f);
    return true;
  };
  ASSERT_EQ(AnimateRaysInGLView(store, true, 0, hooks), 1);
  ASSERT_EQ(frames.size(), 12u);  // 500 .. 6000 mm in steps of 500
  EXPECT_EQ(frames.front(), "/tmp/rays_000.bmp");
  EXPECT_EQ(frames.back(), "/tmp/rays_011.bmp");
  // The run ends as a forward run does: the particles back at the source.
  EXPECT_EQ(store.animationDistance, 0.0f);
  ASSERT_FALSE(fractions.empty());
  EXPECT_EQ(fractions.back(), 0.0f);
  EXPECT_EQ(store.Ray(1).segment, 0);
  EXPECT_EQ(store.Ray(1).Particle(), Vector3D(0, 0, 0));
  frames.clear();
  hooks.chooseFramesName = [](std::string&) { return false; };
  EXPECT_EQ(AnimateRaysInGLView(store, true, 0, hooks), 0);
  EXPECT_TRUE(frames.empty());
}

TEST_F(GLAnimationRays, NoParticlesToAnimateInAStaticDisplayAndAZeroStepIsRaised) {
  store.displayMode = 2;
  EXPECT_EQ(AnimateRaysInGLView(store, false, 0, hooks), 0);
  EXPECT_TRUE(states.empty());
  store.displayMode = 4;
  store.animationStep = 0.0f;  // would never move
  escapeAfter = 5;
  ASSERT_EQ(AnimateRaysInGLView(store, false, -1, hooks), 1);
  EXPECT_FLOAT_EQ(store.animationStep, 0.01f);
}

}  // namespace
