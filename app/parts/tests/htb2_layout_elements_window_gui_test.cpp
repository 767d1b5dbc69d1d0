// The quick HTB2 export of two box zones (A 6 x 5 x 3 m with two windows,
// B 4 x 5 x 3 m) through the real main window, with the HTB2 options
// dialog's "&Use Shading Mask Groups" on: a wall whose element is named
// VIRTUAL gets no first side, its screen position and the virtual marker; a
// MIRROR wall is written as "Mirror" with half its area; the second window,
// grouped with the first, shades by the first window's mask, written once.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "analysis/thermal/thermal_records.h"
#include "analysis/thermal/ui/export_options_dialogs.h"
#include "app/window/error_log_window.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "libraries/element_record.h"
#include "model/model3d.h"
#include "model/model_records.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct Htb2LayoutElementsTest : MainWindowTest {
  int fabric = -1, glass = -1, southA = -1, northA = -1, southB = -1, northB = -1, first = -1, second = -1;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;      // "Recalculate now?"
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    LibraryClass& library = program.Library();
    fabric = library.AddElementSlot();
    ASSERT_GE(fabric, 0);
    library.GetElement(fabric)->type = kElementWall;
    library.SetElementProperty(fabric, ElementProp::kUValue, 0.5f);
    glass = library.AddElementSlot();
    ASSERT_GE(glass, 0);
    library.GetElement(glass)->type = kElementWindow;
    library.SetElementProperty(glass, ElementProp::kUValue, 2.8f);
    Box("A", 0, 6000, &southA, &northA);
    Box("B", 6000, 10000, &southB, &northB);
    first = Window(southA, {{1500, 0, 900}, {4500, 0, 900}, {4500, 0, 2400}, {1500, 0, 2400}});
    second = Window(northA, {{4500, 5000, 900}, {1500, 5000, 900}, {1500, 5000, 2400}, {4500, 5000, 2400}});
    M().objects[first].group = first;
    M().objects[second].group = first;
    // B's north wall a virtual element, its south wall a mirror.
    const int screen = library.AddElementSlot(), mirror = library.AddElementSlot();
    for (const auto& [e, name] : {std::pair{screen, "VIRTUAL Screen"}, std::pair{mirror, "MIRROR Foil"}}) {
      *library.GetElement(e) = *library.GetElement(fabric);
      std::strcpy(library.GetElement(e)->name, name);
    }
    M().objects[northB].material = M().objects[northB].alternate = screen;
    M().objects[southB].material = M().objects[southB].alternate = mirror;
  }
  int Window(int wall, std::initializer_list<Vector3D> points) {
    const int w = AddObject(kWindow, kObjSurface | kObjClosed, points);
    ObjectData& c = M().objects[w];
    c.flags |= kObjLinkedChild | kObjHeldInPlane;
    c.link = wall;
    c.zone = M().objects[wall].zone;
    c.material = c.alternate = glass;
    M().objects[wall].flags |= kObjHasChildren;
    M().UpdateObjectGeometry(w);
    M().UpdateObjectGeometry(wall);
    return w;
  }
  void Box(const char* name, float x0, float x1, int* south, int* north) {
    std::string n = name;
    const int z = M().AddZone(n);
    M().currentZone = z;
    const float W = 5000, H = 3000;
    AddObject(kFloor, kObjSurface | kObjClosed, {{x0, 0, 0}, {x0, W, 0}, {x1, W, 0}, {x1, 0, 0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{x0, 0, H}, {x1, 0, H}, {x1, W, H}, {x0, W, H}});
    *south = AddObject(kWall, kObjSurface | kObjClosed, {{x0, 0, 0}, {x1, 0, 0}, {x1, 0, H}, {x0, 0, H}});
    *north = AddObject(kWall, kObjSurface | kObjClosed, {{x1, W, 0}, {x0, W, 0}, {x0, W, H}, {x1, W, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x0, W, 0}, {x0, 0, 0}, {x0, 0, H}, {x0, W, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x1, 0, 0}, {x1, W, 0}, {x1, W, H}, {x1, 0, H}});
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].zone == z) M().objects[k].material = M().objects[k].alternate = fabric;
    M().zones[z].flags |= kZoneThermal;
    M().zones[z].systemType = 3;
  }
  // The element block of that name ("" when there is none).
  static std::string Block(const std::string& lay, const std::string& name) {
    const std::size_t at = lay.find("!ELEMENT = '" + name + "'\n");
    if (at == std::string::npos) return "";
    return lay.substr(at, lay.find("!END\n", at) - at);
  }
};

}  // namespace

TEST_F(Htb2LayoutElementsTest, VirtualAndMirrorElementsAndGroupedMasks) {
  M().options2 |= kOpt2Overshadowing;  // the windows get their shading tables
  const std::string base = olx::testing::TestFolder() + "/groups";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".bld"}; });
  WhenShown<Htb2OptionsDialog>([](Htb2OptionsDialog* d) {
    d->Box(kHtb2Run)->setChecked(false);
    d->findChild<QCheckBox*>("CheckBoxGrpMasks")->setChecked(true);
    d->ApplyControls();
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  SetFileDialogFunction({});
  const std::string lay = olx::testing::ReadText(base + ".lay");
  ASSERT_FALSE(lay.empty()) << (boxes.shown.empty() ? std::string("(no message)") : boxes.shown.back());
  char name[32];

  // The virtual wall: B's space (2) last, no first side (-1); X = 2 x 300 +
  // 10 - 99.9 cut to 510; the marker at 2 x 300 + 10 = 610, 380; no
  // external position.
  std::snprintf(name, sizeof name, "Wall%03d", northB);
  const std::string virt = Block(lay, name);
  ASSERT_FALSE(virt.empty()) << lay;
  EXPECT_NE(virt.find(" !SPACE TO FIRST = -1\n !SPACE TO LAST = 2\n"), std::string::npos) << virt;
  EXPECT_NE(virt.find("   $POSITION X = 510  Y = "), std::string::npos) << virt;
  EXPECT_NE(virt.find("   $VIRTFIRST:2 X = 610  Y = 380\n"), std::string::npos) << virt;
  EXPECT_EQ(virt.find("$EXTERNALPOS"), std::string::npos) << virt;
  EXPECT_NE(virt.find(" !CONSTRUCTION = "), std::string::npos);
  EXPECT_NE(virt.find("  * VIRTUAL_Screen\n"), std::string::npos) << virt;

  // The mirror: named by its word, half of its 12 m2.
  std::snprintf(name, sizeof name, "Mirror%03d", southB);
  const std::string mirror = Block(lay, name);
  ASSERT_FALSE(mirror.empty()) << lay;
  EXPECT_NE(mirror.find(" !AREA = 6.00\n"), std::string::npos) << mirror;
  std::snprintf(name, sizeof name, "Wall%03d", southB);
  EXPECT_TRUE(Block(lay, name).empty());

  // Both windows shade by the first one's mask; only that mask is written.
  char shading[64];
  std::snprintf(shading, sizeof shading, " !SHADING = 'Win%04d'\n", first);
  for (int w : {first, second}) {
    std::snprintf(name, sizeof name, "Win%03d", w);
    const std::string block = Block(lay, name);
    ASSERT_FALSE(block.empty()) << name;
    EXPECT_NE(block.find(shading), std::string::npos) << block;
  }
  char mask[32];
  std::snprintf(mask, sizeof mask, "\n!MASK 'Win%04d'\n", first);
  EXPECT_NE(lay.find(mask), std::string::npos);
  std::size_t masks = 0;
  for (std::size_t at = lay.find("!MASK '"); at != std::string::npos; at = lay.find("!MASK '", at + 1)) ++masks;
  EXPECT_EQ(masks, 1u) << lay.substr(lay.find("* Window definitions."));
}

namespace {

// Windows each with its own mask (mask groups off), 0.2 m square in A's
// south wall beside the two of the fixture: 25 masks, the settings'
// maximum, are written without a word; a 26th goes past it and is warned
// of (2050) in the log (warning only past the maximum: an earlier choice).
struct Htb2MaskCountTest : Htb2LayoutElementsTest {
  // The layout file and whether the log holds warning 2050 after an export
  // with `extra` more windows.
  std::pair<std::string, bool> ExportWith(int extra) {
    // A row along the foot of the wall, below the fixture's window.
    for (int i = 0; i < extra; ++i) {
      const float x = 100.0f + 240.0f * float(i), z = 100.0f;
      Window(southA, {{x, 0, z}, {x + 200, 0, z}, {x + 200, 0, z + 200}, {x, 0, z + 200}});
    }
    M().objects[first].group = M().objects[second].group = -1;
    M().options2 |= kOpt2Overshadowing;
    const std::string base = olx::testing::TestFolder() + "/masks";
    SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".bld"}; });
    WhenShown<Htb2OptionsDialog>([](Htb2OptionsDialog* d) {
      d->Box(kHtb2Run)->setChecked(false);
      d->findChild<QCheckBox*>("CheckBoxGrpMasks")->setChecked(false);
      d->ApplyControls();
      d->accept();
    });
    program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
    SetFileDialogFunction({});
    bool warned = false;
    for (const std::string& line : window->ErrorLogView()->Log().Lines())
      warned = warned || line == "2050: WARNING: HTB2's maximum of 25 window shading tables exceeded.";
    return {olx::testing::ReadText(base + ".lay"), warned};
  }
  static int Masks(const std::string& lay) {
    int masks = 0;
    for (std::size_t at = lay.find("!MASK '"); at != std::string::npos; at = lay.find("!MASK '", at + 1)) ++masks;
    return masks;
  }
};

TEST_F(Htb2MaskCountTest, TwentyFiveMasksAreWrittenWithoutAWarning) {
  const auto [lay, warned] = ExportWith(23);
  EXPECT_EQ(Masks(lay), 25);
  EXPECT_FALSE(warned);
}

TEST_F(Htb2MaskCountTest, ATwentySixthMaskIsWarnedOf) {
  const auto [lay, warned] = ExportWith(24);
  EXPECT_EQ(Masks(lay), 26);
  EXPECT_TRUE(warned);
}

}  // namespace
