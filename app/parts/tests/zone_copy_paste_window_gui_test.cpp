// Edit > Copy of every object of a zone asks whether the zone travels too;
// Yes and Edit > Paste into the same model make a zone of its own named
// "<name>(1)"; No pastes the copies into their old zone. A window copied
// with its wall is pasted linked to the new wall.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ZoneCopyPaste : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Kitchen";
    zone = M().AddZone(name);
    M().currentZone = zone;
    floor = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
    wall = AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 0, 2400}, {0, 0, 2400}});
    opening = AddObject(kWindow, kObjSurface | kObjClosed,
                        {{1000, 0, 800}, {2000, 0, 800}, {2000, 0, 1800}, {1000, 0, 1800}});
    M().LinkObjects(wall, opening, kObjHeldInPlane | kObjHeldInside);
    M().UpdateLinks(1);
    ASSERT_EQ(M().objects[opening].link, wall);
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int o : {floor, wall, opening}) M().SelectObject(o, 16);
    window->Editing().CommitSelection(0);
  }
  int zone = -1, floor = -1, wall = -1, opening = -1;
};

TEST_F(ZoneCopyPaste, YesCopiesTheZoneAndPastingMakesKitchen1WithTheWindowInTheNewWall) {
  boxes.answers = {kResultYes};
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kCopy, 0), 1);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown[0], "You have selected all items on one or more zones.  Copy zone information as well ?");
  const int zones = M().GetZoneCount(), objects = M().objects.Count();
  ASSERT_EQ(Do(cmd::kPaste, 0), 1);
  ASSERT_EQ(M().GetZoneCount(), zones + 1);
  EXPECT_EQ(std::string(M().GetZoneName(zones, 0)), "Kitchen(1)");
  ASSERT_EQ(M().objects.Count(), objects + 3);
  int newWall = -1, newWindow = -1;
  for (int i = objects; i < M().objects.Count(); ++i) {
    EXPECT_EQ(M().objects[i].zone, zones) << i;
    if (M().objects[i].type == kWall) newWall = i;
    if (M().objects[i].type == kWindow) newWindow = i;
  }
  ASSERT_GE(newWall, 0);
  ASSERT_GE(newWindow, 0);
  EXPECT_EQ(M().objects[newWindow].link, newWall) << "the window follows its copied wall";
}

TEST_F(ZoneCopyPaste, NoPastesIntoTheOldZone) {
  boxes.answers = {kResultNo};
  ASSERT_EQ(Do(cmd::kCopy, 0), 1);
  const int zones = M().GetZoneCount(), objects = M().objects.Count();
  ASSERT_EQ(Do(cmd::kPaste, 0), 1);
  EXPECT_EQ(M().GetZoneCount(), zones);
  ASSERT_EQ(M().objects.Count(), objects + 3);
  for (int i = objects; i < M().objects.Count(); ++i) EXPECT_EQ(M().objects[i].zone, zone) << i;
}

}  // namespace
