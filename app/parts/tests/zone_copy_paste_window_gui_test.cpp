// Edit > Copy of every object of a zone asks whether the zone travels too;
// Yes and Edit > Paste into the same model make a zone of its own named
// "<name>(1)"; No pastes the copies into their old zone. A window copied
// with its wall is pasted linked to the new wall.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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


// The shipped house names no alternate element for any object. Read from the
// file's own bytes (tag, length, then the table header and records), so the
// reference does not pass through the model reader.
std::vector<int32_t> AlternatesInFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> d{std::istreambuf_iterator<char>(in), {}};
  auto word = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
  };
  std::vector<int32_t> alternates;
  for (size_t at = 16; at + 12 <= d.size(); at += 12 + size_t(word(at + 8))) {
    if (std::strncmp(d.data() + at, "MODv401", 8) != 0) continue;
    const size_t table = at + 12;
    const size_t objects = table + 72 + size_t(word(table)) * 488;
    for (int i = 0; i < word(table + 12); ++i) alternates.push_back(word(objects + size_t(i) * 148 + 36));
    break;
  }
  return alternates;
}

struct SampleCopyPaste : MainWindowTest {};

TEST_F(SampleCopyPaste, ObjectsWithoutAnAlternateArePastedWithoutOne) {
  const std::vector<int32_t> inFile = AlternatesInFile(SamplePath("small_house"));
  ASSERT_EQ(inFile.size(), 29u);
  OpenSample("small_house");
  ShowWindow(1000, 700);
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  for (int o = 0; o < M().objects.Count(); ++o) M().SelectObject(o, 16);
  window->Editing().CommitSelection(0);
  boxes.answers = {kResultNo};
  ASSERT_EQ(Do(cmd::kCopy, 0), 1);
  const int objects = M().objects.Count();
  ASSERT_EQ(objects, 29);
  ASSERT_EQ(Do(cmd::kPaste, 0), 1);
  ASSERT_EQ(M().objects.Count(), 2 * objects);
  // The copies follow their originals, a window right after its wall: match
  // each copy to its original by its first node.
  int matched = 0;
  for (int c = objects; c < M().objects.Count(); ++c)
    for (int o = 0; o < objects; ++o) {
      if (M().objects[o].type != M().objects[c].type) continue;
      const Vector3D& a = M().nodes[M().objects[o].firstNode].position;
      const Vector3D& b = M().nodes[M().objects[c].firstNode].position;
      if (a.x != b.x || a.y != b.y || a.z != b.z) continue;
      EXPECT_EQ(M().objects[c].alternate, inFile[size_t(o)]) << "copy " << c << " of " << o;
      ++matched;
      break;
    }
  EXPECT_EQ(matched, objects);
}

}  // namespace
