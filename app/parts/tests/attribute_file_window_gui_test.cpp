// Display > Object Attribute Values > "&Export Values..." in the real main
// window after rays were sprayed in a closed box hall: the file lists, with
// its four header lines, every visible object holding values with the value
// of the displayed attribute (the reflection counts), its centre and, for
// the closed surfaces, its outward normal; an object of a hidden zone and
// the speaker (no values) are left out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <string>

#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "model/model_records.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct AttributeFileWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = M().AddZone(name);
    floor = AddBoxRoom(12000, 8000, 5000) - 5;
    speaker = AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
    std::string shed = "Shed";
    M().currentZone = M().AddZone(shed);
    hidden = AddObject(kWall, kObjSurface | kObjClosed, {{20000, 0, 0}, {21000, 0, 0}, {21000, 0, 1000}, {20000, 0, 1000}});
    M().SelectObject(-1, 0);
    QApplication::processEvents();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  int floor = -1, speaker = -1, hidden = -1;
};

}  // namespace

TEST_F(AttributeFileWindow, TheVisibleObjectsWithValuesAreListedWithTheShownAttribute) {
  RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
  page->Generation()->setCurrentIndex(kRaysRandom);
  page->AngleEdit()->setText("200");
  page->BouncesEdit()->setText("4");
  page->findChild<QPushButton*>("ButtonRaySpray")->click();
  ASSERT_GT(M().GetObjectValue(floor, 5), 0.0f);
  // The shed's wall holds a value too, but its zone is hidden.
  M().SetObjectValue(hidden, 4, 7.0f);
  M().objects[hidden].tags |= kTagValueSet;
  M().zones[M().objects[hidden].zone].flags |= kZoneHidden;
  ASSERT_EQ(Do(cmd::kObjectValues, 1), 1);  // the second attribute: the reflections counted

  const std::string path = olx::testing::TestFolder() + "/values.txt";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    EXPECT_EQ(r.title, "Save Object Attributes...");
    return FileDialogAnswer{1, path};
  });
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& p) {
    shown.push_back(p);
    return 1;
  };
  Do(cmd::kExportValues);
  const std::string text = olx::testing::ReadText(path);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(shown, std::vector<std::string>{path});

  std::string expected = "// Source:\t";
  EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
  EXPECT_NE(text.find("\n// Model:\t"), std::string::npos);
  EXPECT_NE(text.find("\n// Attrib:\t" + std::string(M().GetValueChannelName(1)) + "\n\n"), std::string::npos) << text;
  // The box's six surfaces, centres and outward normals by hand.
  struct Row {
    double x, y, z, nx, ny, nz;
  } rows[6] = {{6000, 4000, 0, 0, 0, -1},    {6000, 4000, 5000, 0, 0, 1}, {6000, 0, 2500, 0, -1, 0},
               {6000, 8000, 2500, 0, 1, 0}, {0, 4000, 2500, -1, 0, 0},   {12000, 4000, 2500, 1, 0, 0}};
  int lines = 0;
  for (int k = 0; k < 6; ++k) {
    const int o = floor + k;
    char line[200];
    std::snprintf(line, sizeof line, "\n%-5d\t%12.3f\tcentre(%7.0f, %7.0f, %7.0f)\tnormal(%8.5f, %8.5f, %8.5f)\n", o,
                  double(M().GetObjectValue(o, 5)), rows[k].x, rows[k].y, rows[k].z, rows[k].nx, rows[k].ny, rows[k].nz);
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    ++lines;
  }
  EXPECT_EQ(lines, 6);
  std::size_t count = 0;
  for (char c : text) count += c == '\n';
  EXPECT_EQ(count, 5u + 6u) << text;  // four headers, the empty line, six objects
  for (int left : {speaker, hidden}) {
    char start[16];
    std::snprintf(start, sizeof start, "\n%-5d\t", left);
    EXPECT_EQ(text.find(start), std::string::npos) << left;
  }
}
