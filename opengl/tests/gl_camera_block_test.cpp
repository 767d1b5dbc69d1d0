// Camera views' stored block inside the camera element's 1,072-byte record
// (the marker at byte 612, the colours at 1060 and 1064), read back whole,
// garbage held to its ranges; the tab names of cameras, counted without
// touching the library's elements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "opengl/gl_camera_views.h"

namespace {

float FloatAt(const ElementRecord& e, std::size_t offset) {
  float f;
  std::memcpy(&f, reinterpret_cast<const unsigned char*>(&e) + offset, 4);
  return f;
}
void PutFloat(ElementRecord& e, std::size_t offset, float f) {
  std::memcpy(reinterpret_cast<unsigned char*>(&e) + offset, &f, 4);
}

TEST(GLCameraViewsBlock, TheViewIsStoredAtItsOffsetsAndReadBackWhole) {
  ElementRecord e;
  InitElementRecord(e);
  GLViewRecord v;
  v.viewMode = kGLPlan;
  v.displayFlags = kGLShadows | kGLFog;
  v.strokeCount = 3;
  v.sketchSeed = 30001;
  v.lineWidth = 2.5f;
  v.gridStep = {500.0f, 600.0f, 700.0f};
  v.extentsMin = {-1.0f, -2.0f, -3.0f};
  v.extentsMax = {10.0f, 20.0f, 30.0f};
  v.fieldOfView = 42.0f;
  v.altitude = 0.3f;
  v.azimuth = -1.25f;
  v.sectionAxis = -2;
  v.sectionOffset = 0.25f;
  v.foreground = 0x112233;
  v.background = 0x445566;
  WriteStoredView(e, v);
  EXPECT_EQ(FloatAt(e, 612), 12488.0f);
  EXPECT_EQ(FloatAt(e, 616), float(kGLPlan));
  EXPECT_EQ(FloatAt(e, 652), 2.5f);
  EXPECT_EQ(FloatAt(e, 712), 600.0f);
  EXPECT_EQ(FloatAt(e, 752), 42.0f);
  EXPECT_EQ(FloatAt(e, 776), -1.25f);
  EXPECT_EQ(FloatAt(e, 784), -2.0f);
  EXPECT_EQ(e.internalColour, 0x112233);
  EXPECT_EQ(e.externalColour, 0x445566);
  EXPECT_EQ(e.layerCount, 0);
  GLViewRecord back;
  ASSERT_TRUE(ReadStoredView(e, back));
  EXPECT_EQ(back.viewMode, kGLPlan);
  EXPECT_EQ(back.displayFlags, kGLShadows | kGLFog);
  EXPECT_EQ(back.strokeCount, 3);
  EXPECT_EQ(back.sketchSeed, 30001);
  EXPECT_EQ(back.extentsMax.y, 20.0f);
  EXPECT_EQ(back.azimuth, -1.25f);
  EXPECT_EQ(back.sectionAxis, -2);
}

TEST(GLCameraViewsBlock, WithoutTheMarkerOrWithGarbageTheViewStaysSound) {
  ElementRecord e;
  InitElementRecord(e);
  GLViewRecord goal;
  goal.fieldOfView = 33.0f;
  EXPECT_FALSE(ReadStoredView(e, goal));  // no block: untouched
  EXPECT_EQ(goal.fieldOfView, 33.0f);
  WriteStoredView(e, GLViewRecord{});
  PutFloat(e, 784, 7.0f);                   // section axis beyond 3
  PutFloat(e, 652, 0.0f);                   // line width 0
  PutFloat(e, 752, std::nanf(""));          // field of view NaN
  PutFloat(e, 772, INFINITY);               // altitude infinite
  PutFloat(e, 632, 55.0f);                  // stroke count
  PutFloat(e, 616, -9.0f);                  // view mode
  ASSERT_TRUE(ReadStoredView(e, goal));
  EXPECT_EQ(goal.sectionAxis, 0);
  EXPECT_EQ(goal.lineWidth, 1.0f);
  EXPECT_EQ(goal.fieldOfView, 33.0f);
  EXPECT_TRUE(std::isfinite(goal.altitude));
  EXPECT_EQ(goal.strokeCount, 10);
  EXPECT_EQ(goal.viewMode, 0);
}

TEST(GLCameraViewsTabs, NamesCountSharedElementsWithoutTouchingTheLibrary) {
  ModelFixtureParts parts;
  Model3DClass& m = parts.model;
  std::string names[3] = {"Rooms", "Hidden", kGLViewsZone};
  const int rooms = m.AddZone(names[0]), hidden = m.AddZone(names[1]), views = m.AddZone(names[2]);
  m.zones[hidden].flags |= kZoneHidden;
  m.zones[views].flags |= kZoneHidden;  // the views' zone shows its cameras even when hidden
  auto camera = [&](int zone, int element) {
    const int o = m.AddObject(kCamera, 2);
    m.objects[o].zone = zone;
    m.objects[o].material = element;
    return o;
  };
  const int a = camera(rooms, 4), b = camera(views, 4), c = camera(rooms, 7);
  camera(hidden, 9);
  std::vector<int> asked;
  const auto tabs = BuildCameraTabs(m, [&](int element) {
    asked.push_back(element);
    return element == 4 ? std::string("Street") : std::string("Garden");
  });
  ASSERT_EQ(tabs.size(), 4u);
  EXPECT_EQ(tabs[0].text, " Model ");
  EXPECT_EQ(tabs[0].object, -1);
  EXPECT_EQ(tabs[1].text, "Street [1]");
  EXPECT_EQ(tabs[1].object, a);
  EXPECT_EQ(tabs[2].text, "Street [2]");
  EXPECT_EQ(tabs[2].object, b);
  EXPECT_EQ(tabs[3].text, "Garden");
  EXPECT_EQ(tabs[3].object, c);
  // Built again: the same names (the counts are the tabs' own, not kept in elements).
  const auto again = BuildCameraTabs(m, [](int element) { return element == 4 ? std::string("Street") : std::string("Garden"); });
  EXPECT_EQ(again[2].text, "Street [2]");
}

}  // namespace
