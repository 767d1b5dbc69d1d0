// The thermal exports through the real main window: File > Export as
// EnergyPlus asks its options and writes an input file that our reader
// finds sound; the quick HTB2 export asks for its file once, then its
// options, and writes the set; Cancel in an options dialog writes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/nathers_export.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/export_options_dialogs.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/idf_entries.h"
#include "app/project_options.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/project_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/settings_keys.h"
#include "common/thermal_export_settings_keys.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/element_record.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "model/zone_operation.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ThermalExportsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    kept = SunPosition;
    StartWithSampleCopy("small_house");  // its side files go beside the copy
    // The rooms of the house are thermal zones.
    for (int z = 1; z <= 3; ++z) M().zones[z].flags |= kZoneThermal;
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    boxes.answer = kResultOk;  // recalculate the adjacencies, go on after warnings
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  SunPositionClass kept;
  // File > Export as EnergyPlus with the options dialog's defaults (the
  // launcher off; the daylighting report when asked): the file's text.
  std::string ExportIdf(bool daylighting = false, const std::function<void(EnergyPlusOptionsDialog*)>& more = {}) {
    const std::string path = olx::testing::TestFolder() + "/export.idf";
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].second.find("idf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
      return FileDialogAnswer{};
    });
    WhenShown<EnergyPlusOptionsDialog>([&](EnergyPlusOptionsDialog* d) {
      d->Box(kIdfAutoRun)->setChecked(false);
      for (int i = 0; i < d->Reports()->count(); ++i)
        if (d->Reports()->item(i)->text() == "Daylight Factor Analysis")
          d->Reports()->item(i)->setCheckState(daylighting ? Qt::Checked : Qt::Unchecked);
      if (more) more(d);
      d->ApplyControls();
      d->accept();
    });
    std::filesystem::remove(path);
    Do(cmd::kExport);
    return olx::testing::ReadText(path);
  }
  // File > Export as NatHERS to `path` with the options dialog's stored
  // choices: the card file's text.
  std::string ExportNatHers(const std::string& path) {
    std::filesystem::remove(path);
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].first.find("CheNATH") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
      return FileDialogAnswer{};
    });
    WhenShown<NatHersDialog>([](NatHersDialog* d) {
      d->StoreControls();
      d->accept();
    });
    Do(cmd::kExport);
    return olx::testing::ReadText(path);
  }
  // The quick ESP-r export into a new folder of that name, as "House.cfg":
  // the folder.
  std::string QuickEspr(const std::string& name) {
    const std::string folder = olx::testing::TestFolder() + "/" + name;
    std::filesystem::create_directories(folder);
    SetFileDialogFunction([folder](const FileDialogRequest&) { return FileDialogAnswer{1, folder + "/House.cfg"}; });
    window->Part<ThermalExportParts>()->showDocument = [](const std::string&) { return 1; };
    program.Dispatcher().DoCommand(cmd::kQuickEspr + 1, 0);
    return folder;
  }
  const std::vector<std::string>& LogLines() { return window->ErrorLogView()->Log().Lines(); }
  // The first wall whose element has at least `layers` layers; -1 when none.
  int WallWithLayers(int layers) {
    for (int o = 0; o < M().GetObjectCount(); ++o) {
      const ElementRecord* e = program.Library().GetElement(M().objects[o].material);
      if (M().objects[o].type == kWall && e && e->layerCount >= layers) return o;
    }
    return -1;
  }
  int ZoneNamed(const char* name) {
    for (int z = 1; z < M().GetZoneCount(); ++z)
      if (std::string(M().zones[z].name) == name) return z;
    return -1;
  }
};

using idf_test::IdfEntry;

TEST_F(ThermalExportsWindowTest, FileExportAsEnergyPlusAsksItsOptionsAndWritesASoundFile) {
  const std::string path = olx::testing::TestFolder() + "/house.idf";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("idf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  bool asked = false;
  WhenShown<EnergyPlusOptionsDialog>([&](EnergyPlusOptionsDialog* d) {
    asked = true;
    d->Box(kIdfAutoRun)->setChecked(false);
    d->ApplyControls();
    d->accept();
  });
  Do(cmd::kExport);
  EXPECT_TRUE(asked);
  const std::string text = olx::testing::ReadText(path);
  ASSERT_FALSE(text.empty()) << path;
  EXPECT_NE(text.find(" VERSION,\n   1.1.1;"), std::string::npos);
  EXPECT_NE(text.find("\n ZONE,\n"), std::string::npos);
  EXPECT_NE(text.find("\n SURFACE:HeatTransfer,\n"), std::string::npos);
  EXPECT_NE(text.find(" End Simulation Data;\n"), std::string::npos);
}

TEST_F(ThermalExportsWindowTest, TheQuickHtb2ExportAsksOnceAndCancelWritesNothing) {
  const std::string base = olx::testing::TestFolder() + "/quick/house";
  std::filesystem::create_directories(olx::testing::TestFolder() + "/quick");
  int dialogs = 0;
  SetFileDialogFunction([&](const FileDialogRequest&) {
    ++dialogs;
    return FileDialogAnswer{1, base + ".bld"};
  });
  bool cancelled = false;
  CloseWhenShown<Htb2OptionsDialog>(cancelled, QDialog::Rejected);
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(std::filesystem::exists(base + ".bld"));

  WhenShown<Htb2OptionsDialog>([](Htb2OptionsDialog* d) {
    d->Box(kHtb2Run)->setChecked(false);
    d->ApplyControls();
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  EXPECT_EQ(dialogs, 1) << "the second export writes the chosen file without asking";
  for (const char* ending : {".bld", ".con", ".lay", ".top", ".met"})
    EXPECT_TRUE(std::filesystem::exists(base + ending)) << ending;
  EXPECT_NE(olx::testing::ReadText(base + ".lay").find("!ELEMENT = "), std::string::npos);
  EXPECT_NE(olx::testing::ReadText(base + ".bld").find("!DEFINE SPACE = "), std::string::npos);
}

// The quick ESP-r export asks for its file once and writes the set from the
// shipped template, then hands the configuration to the desktop's editor.
TEST_F(ThermalExportsWindowTest, TheQuickEsprExportWritesTheSetAndShowsTheConfiguration) {
  const std::string folder = olx::testing::TestFolder() + "/espr";
  std::filesystem::create_directories(folder);
  int dialogs = 0;
  SetFileDialogFunction([&](const FileDialogRequest&) {
    ++dialogs;
    return FileDialogAnswer{1, folder + "/House.cfg"};
  });
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& path) {
    shown.push_back(path);
    return 1;
  };
  program.Dispatcher().DoCommand(cmd::kQuickEspr + 1, 0);
  program.Dispatcher().DoCommand(cmd::kQuickEspr + 1, 0);
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], folder + "/house.cfg");
  const std::string cfg = olx::testing::ReadText(folder + "/house.cfg");
  EXPECT_NE(cfg.find("*zon   1  # reference for "), std::string::npos);
  EXPECT_NE(cfg.find("*cnn  house.cnn  # connections"), std::string::npos);
  EXPECT_EQ(cfg.find("[%"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder + "/house.cnn"));
}

// Calculate > "UK Part-L Compliance...": the Part L dialog over the
// project's texts; "&Generate" writes the report into the run's private
// folder and hands it to the browser; Cancel writes nothing.
TEST_F(ThermalExportsWindowTest, PartLComplianceGeneratesTheReportAndShowsIt) {
  for (int z = 1; z <= 3; ++z) M().zones[z].systemType = 3;
  program.ProjectInformation()->jobName = "Harbour <House>";
  // The adjacencies made current first, so that the command goes straight
  // to its dialog.
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& path) {
    shown.push_back(path);
    return 1;
  };
  EXPECT_EQ(WithDialog<PartLDialog>(cmd::kPartLReport, 0, [](PartLDialog& d) { d.reject(); }), 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(WithDialog<PartLDialog>(cmd::kPartLReport, 0,
                                    [](PartLDialog& d) {
                                      d.StoreControls();
                                      d.accept();
                                    }),
            1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], PartLReportPath(""));
  const std::string page = olx::testing::ReadText(shown[0]);
  EXPECT_NE(page.find("Harbour &lt;House&gt;"), std::string::npos);
  EXPECT_NE(page.find("Elemental Method: U-Values and Heat Losses"), std::string::npos);
  EXPECT_NE(page.find("Target U-Value"), std::string::npos);
  EXPECT_EQ(page.find("[%"), std::string::npos);
}

// Calculate > "UK Domestic &SAP Rating...": the figures in a new workbook
// of the run's private folder, handed to the desktop's spreadsheet program.
TEST_F(ThermalExportsWindowTest, SapRatingWritesTheFiguresWorkbook) {
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& p) {
    shown.push_back(p);
    return 1;
  };
  EXPECT_EQ(Do(cmd::kSapRating), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Orielux-SAP.xlsx"), std::string::npos);
  EXPECT_GT(std::filesystem::file_size(shown[0]), 1000u);
}

// Display > "&Export Values...": the attribute file of the visible objects
// holding values, shown in the desktop's editor; with none, a message and no
// file.
TEST_F(ThermalExportsWindowTest, ExportValuesWritesTheAttributeFile) {
  const std::string path = olx::testing::TestFolder() + "/values.txt";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& p) {
    shown.push_back(p);
    return 1;
  };
  for (int o = 0; o < M().GetObjectCount(); ++o) M().objects[o].tags &= ~kTagValueSet;
  Do(cmd::kExportValues);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(boxes.Saw("No objects with attributes are currently visible in the model."));
  M().objects[0].tags |= kTagValueSet;
  // The user reaches it from Display > "Ob&ject Attribute Values", enabled
  // once the model shows an attribute's values.
  Do(8001, 0);
  QMenu* display = window->MenuNamed("MenuDisplay");
  ASSERT_NE(display, nullptr);
  Q_EMIT display->aboutToShow();
  QMenu* values = nullptr;
  for (QAction* a : display->actions())
    if (a->menu() && a->text() == "Ob&ject Attribute Values") values = a->menu();
  ASSERT_NE(values, nullptr) << "the Display menu's attribute values submenu";
  Q_EMIT values->aboutToShow();
  QAction* exportValues = nullptr;
  for (QAction* a : values->actions())
    if (a->text() == "&Export Values...") exportValues = a;
  ASSERT_NE(exportValues, nullptr);
  EXPECT_TRUE(exportValues->isEnabled());
  exportValues->trigger();
  const std::string text = olx::testing::ReadText(path);
  EXPECT_EQ(text.rfind("// Source:\t", 0), 0u) << text;
  EXPECT_NE(text.find("\n0    \t"), std::string::npos) << text;
  EXPECT_EQ(shown, std::vector<std::string>{path});
}

}  // namespace

TEST_F(ThermalExportsWindowTest, FileExportAsNatHersAsksItsClimateZoneAndCancelWritesNothing) {
  const std::string path = olx::testing::TestFolder() + "/house";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].first.find("CheNATH") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  bool cancelled = false;
  CloseWhenShown<NatHersDialog>(cancelled, QDialog::Rejected);
  Do(cmd::kExport);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(std::filesystem::exists(path));

  WhenShown<NatHersDialog>([](NatHersDialog* d) {
    d->Climate()->setCurrentIndex(20);  // climate zone 21
    d->StoreControls();
    d->accept();
  });
  Do(cmd::kExport);
  const std::string text = olx::testing::ReadText(path);
  ASSERT_FALSE(text.empty()) << path;
  EXPECT_EQ(TheNatHERSSettings().climate, 21);
  EXPECT_NE(text.find("\n9\n", text.size() - 4), std::string::npos) << "the last card";
}

namespace {

// A six-node wall (a gable end with its two upper corners cut, its extra
// nodes not in line with the others) in the living room, in place of its
// west wall: the file takes surfaces of at most four corners, so the wall
// goes in as several, named after it, said in a comment line before them,
// that cover its whole area: by hand 5 x 2.7 m less two 1 x 0.7 m corner
// triangles, 13.5 - 0.7 = 12.8 m2. Nothing is cut off, so no truncation
// line and no 2020 warning.
TEST_F(ThermalExportsWindowTest, ASixNodeWallIsWrittenAsSurfacesOfItsWholeArea) {
  const int living = ZoneNamed("Living");
  ASSERT_GT(living, 0);
  int material = -1;
  for (int k = 0; k < M().GetObjectCount(); ++k) {
    const ObjectData& o = M().objects[k];
    if (o.zone != living || o.type != kElementWall) continue;
    bool west = true;
    for (int n = o.firstNode; n < o.lastNode; ++n) west = west && M().nodes[n].position.x == 0.0f;
    if (!west) continue;
    material = o.material;
    M().DeleteObject(k);
    break;
  }
  ASSERT_GE(material, 0);
  M().currentZone = living;
  const int wall = AddObject(kElementWall, kObjSurface | kObjClosed,
                             {{0, 5000, 0}, {0, 0, 0}, {0, 0, 2000}, {0, 1000, 2700}, {0, 4000, 2700}, {0, 5000, 2000}});
  M().objects[wall].material = M().objects[wall].alternate = material;
  const std::string text = ExportIdf();
  ASSERT_FALSE(text.empty());
  char name[16];
  std::snprintf(name, sizeof name, "Obj:%04d", wall);
  double area = 0.0;
  int surfaces = 0;
  for (const IdfEntry& e : idf_test::IdfObjects(text)) {
    if (e.keyword != "SURFACE:HeatTransfer" || e.fields[0].rfind(name, 0) != 0) continue;
    ++surfaces;
    EXPECT_EQ(e.fields[1], "WALL");
    EXPECT_EQ(e.fields[4], "ExteriorEnvironment");
    // The corners after the nine fields: their count, then x, y, z in m.
    const int n = std::atoi(e.fields[9].c_str());
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 4);
    ASSERT_EQ(e.fields.size(), std::size_t(10 + 3 * n));
    double sum = 0.0;  // twice the area in the y-z plane of the wall
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      EXPECT_NEAR(std::atof(e.fields[std::size_t(10 + 3 * i)].c_str()), 0.0, 1e-9);
      const double y0 = std::atof(e.fields[std::size_t(11 + 3 * i)].c_str());
      const double z0 = std::atof(e.fields[std::size_t(12 + 3 * i)].c_str());
      const double y1 = std::atof(e.fields[std::size_t(11 + 3 * j)].c_str());
      const double z1 = std::atof(e.fields[std::size_t(12 + 3 * j)].c_str());
      sum += y0 * z1 - y1 * z0;
    }
    area += std::fabs(sum) / 2.0;
  }
  EXPECT_GE(surfaces, 2);
  EXPECT_NEAR(area, 5.0 * 2.7 - 2 * (1.0 * 0.7 / 2), 1e-4);
  EXPECT_NE(text.find(std::string(" ! ") + name + " has 6 nodes: it is written as " + std::to_string(surfaces) +
                      " surfaces named after it, which cover its whole area."),
            std::string::npos);
  EXPECT_EQ(text.find("Object truncated"), std::string::npos);
  for (const std::string& line : LogLines()) EXPECT_NE(line.rfind("2020:", 0), 0u) << line;
}

// Three daylight reference points in the kitchen, the model's zone 2 (the
// second after the outside, zone 0): the file takes the first two, and the
// error log names the zone by its index + 1, as zone 3, the number a click
// on the line selects it by.
TEST_F(ThermalExportsWindowTest, ThreeDaylightPointsInTheSecondZoneAreNamedByItsIndexPlusOne) {
  const int kitchen = ZoneNamed("Kitchen");
  ASSERT_EQ(kitchen, 2);
  M().currentZone = kitchen;
  for (float x : {7000.0f, 8000.0f, 9000.0f}) AddObject(kElementPoint, kObjPoint, {{x, 2500, 850}});
  const std::string text = ExportIdf(true);
  const std::vector<std::string>& lines = LogLines();
  const std::string line = "2070: WARNING: Zone 3 has more than 2 daylight reference points, ignoring the rest.";
  EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << ::testing::PrintToString(lines);
  int daylighting = 0;
  for (const IdfEntry& e : idf_test::IdfObjects(text))
    if (e.keyword == "DAYLIGHTING:DETAILED") {
      ++daylighting;
      ASSERT_GE(e.fields.size(), 8u);
      EXPECT_EQ(e.fields[0], "Kitchen");
      EXPECT_EQ(e.fields[1], "2");
      EXPECT_EQ(e.fields[2] + ", " + e.fields[3] + ", " + e.fields[4], "7.00000, 2.50000, 0.85000");
      EXPECT_EQ(e.fields[5] + ", " + e.fields[6] + ", " + e.fields[7], "8.00000, 2.50000, 0.85000");
    }
  EXPECT_EQ(daylighting, 1);
  // The report asks for the sun and the two points written, not a third.
  for (const char* line : {" Report variable,*,Solar Altitude Angle,Hourly;\n",
                           " Report variable,*,Daylight Illum at Ref Point 1,Hourly;\n",
                           " Report variable,*,Glare Index at Ref Point 1,Hourly;\n",
                           " Report variable,*,Daylight Illum at Ref Point 2,Hourly;\n",
                           " Report variable,*,Glare Index at Ref Point 2,Hourly;\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("Ref Point 3"), std::string::npos);
}

// A daylight reference point outside, in zone 0, which is no thermal zone:
// the file still gets a DAYLIGHTING:DETAILED object named after zone 0
// with that one point in metres, and the report asks for Ref Point 1 only;
// with zone 0 switched off there is no daylighting object and no report
// of the points at all.
TEST_F(ThermalExportsWindowTest, APointOutsideGetsDaylightingUnlessTheOutsideIsSwitchedOff) {
  M().currentZone = 0;
  ASSERT_GE(AddObject(kElementPoint, kObjPoint, {{-2000, 1500, 1200}}), 0);
  const std::string outside = M().zones[0].name;
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off ? "zone 0 off" : "zone 0 on");
    if (off) M().zones[0].flags |= kZoneOff;
    const std::string text = ExportIdf(true);
    std::vector<std::vector<std::string>> daylighting;
    for (const IdfEntry& e : idf_test::IdfObjects(text))
      if (e.keyword == "DAYLIGHTING:DETAILED") daylighting.push_back(e.fields);
    if (off) {
      EXPECT_TRUE(daylighting.empty());
      EXPECT_EQ(text.find("Ref Point"), std::string::npos);
      continue;
    }
    ASSERT_EQ(daylighting.size(), 1u) << text;
    const std::vector<std::string>& f = daylighting.front();
    ASSERT_GE(f.size(), 6u);
    EXPECT_EQ(f[0], outside);
    EXPECT_EQ(f[1], "1");
    EXPECT_EQ(f[2] + ", " + f[3] + ", " + f[4], "-2.00000, 1.50000, 1.20000");
    EXPECT_DOUBLE_EQ(std::atof(f[5].c_str()), 1.0);  // the one point controls the zone
    EXPECT_NE(text.find(" Report variable,*,Daylight Illum at Ref Point 1,Hourly;\n"), std::string::npos);
    EXPECT_EQ(text.find("Ref Point 2"), std::string::npos);
  }
}

// The roof space as a thermal zone: it has no floor, so its gains of 5 + 7
// W per m2 of floor come to 0 W and it gets no ELECTRIC EQUIPMENT; the
// living room's come to 12 W/m2 x 6 x 5 m = 360 W.
TEST_F(ThermalExportsWindowTest, AZoneWhoseGainsComeToNoWattsHasNoEquipment) {
  const int roof = ZoneNamed("Roof space"), living = ZoneNamed("Living");
  ASSERT_GT(roof, 0);
  M().zones[roof].flags |= kZoneThermal;
  ASSERT_NEAR(M().zones[roof].values[11] + M().zones[roof].values[12], 12.0f, 1e-6f);
  const std::string text = ExportIdf();
  std::vector<std::string> zones;
  double livingWatts = -1.0;
  for (const IdfEntry& e : idf_test::IdfObjects(text)) {
    if (e.keyword == "ZONE") zones.push_back(e.fields[0]);
    if (e.keyword != "ELECTRIC EQUIPMENT") continue;
    EXPECT_NE(e.fields[0], "Roof_space");
    EXPECT_GT(std::atof(e.fields[2].c_str()), 0.1) << e.fields[0];
    if (e.fields[0] == M().zones[living].name) livingWatts = std::atof(e.fields[2].c_str());
  }
  EXPECT_NE(std::find(zones.begin(), zones.end(), "Roof_space"), zones.end()) << ::testing::PrintToString(zones);
  EXPECT_NEAR(livingWatts, 12.0 * 6.0 * 5.0, 1e-3);
}

}  // namespace

namespace {

// The corners of each surface of an ESP-r geometry file, in metres, in the
// order the file lists them.
std::vector<std::vector<Vector3D>> EsprSurfaceCorners(const std::string& geo) {
  std::istringstream in(geo);
  std::vector<Vector3D> vertices;
  std::vector<std::vector<Vector3D>> surfaces;
  bool lists = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("# No of vertices followed by list") == 0) {
      lists = true;
      continue;
    }
    if (lists && line.rfind("#", 0) == 0) break;
    double x, y, z;
    if (!lists && line.find("# vert") != std::string::npos && std::sscanf(line.c_str(), "%lf %lf %lf", &x, &y, &z) == 3)
      vertices.push_back({float(x), float(y), float(z)});
    if (lists) {
      std::istringstream entries(line);
      std::string field;
      std::vector<int> numbers;
      while (std::getline(entries, field, ','))
        if (field.find_first_not_of(" ") != std::string::npos) numbers.push_back(std::atoi(field.c_str()));
      std::vector<Vector3D> corners;
      for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] >= 1 && numbers[i] <= int(vertices.size()))
          corners.push_back(vertices[std::size_t(numbers[i] - 1)]);
      surfaces.push_back(corners);
    }
  }
  return surfaces;
}

// Newell's area of a plane polygon, m2.
double PolygonArea(const std::vector<Vector3D>& p) {
  double x = 0, y = 0, z = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vector3D& a = p[i];
    const Vector3D& b = p[(i + 1) % p.size()];
    x += (double(a.y) - b.y) * (double(a.z) + b.z);
    y += (double(a.z) - b.z) * (double(a.x) + b.x);
    z += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// The lines of an ESP-r connections file: zone number, surface number,
// kind, other zone, other surface.
struct EsprLink {
  int zone, surface, kind, otherZone, otherSurface;
};
std::vector<EsprLink> EsprLinks(const std::string& cnn) {
  std::vector<EsprLink> links;
  std::istringstream lines(cnn);
  for (std::string line; std::getline(lines, line);) {
    EsprLink l{};
    if (line.find('#') != std::string::npos &&
        std::sscanf(line.c_str(), "%d %d %d %d %d", &l.zone, &l.surface, &l.kind, &l.otherZone, &l.otherSurface) == 5)
      links.push_back(l);
  }
  return links;
}

// Checks that every connection to another zone is answered by the surface
// it names, naming it back; the number of such connections.
int ExpectEsprLinksAnswered(const std::vector<EsprLink>& links, const std::string& cnn) {
  int answered = 0;
  for (const EsprLink& a : links) {
    if (a.kind != 3) continue;
    SCOPED_TRACE(::testing::Message() << "zone " << a.zone << " surface " << a.surface);
    const EsprLink* back = nullptr;
    for (const EsprLink& b : links)
      if (b.zone == a.otherZone && b.surface == a.otherSurface) back = &b;
    EXPECT_NE(back, nullptr) << cnn;
    if (!back) continue;
    EXPECT_EQ(back->kind, 3) << cnn;
    EXPECT_EQ(back->otherZone, a.zone) << cnn;
    EXPECT_EQ(back->otherSurface, a.surface) << cnn;
    ++answered;
  }
  return answered;
}

// The shipped house through the quick ESP-r export: every connection to
// another zone is answered by the surface it names, naming it back. The
// bedroom's wall that the living room (6 m of it) and the kitchen (4 m)
// both touch is written as two surfaces, one for each room, each with the
// corners and area (6 x 2.7 = 16.2 m2 and 4 x 2.7 = 10.8 m2) of the room's
// wall that it faces; nothing is left for the error log to ask to split.
TEST_F(ThermalExportsWindowTest, EsprConnectionsOfTheShippedHouseAnswerEachOther) {
  const std::string folder = QuickEspr("espr-house");
  const std::string cnn = olx::testing::ReadText(folder + "/house.cnn");
  ASSERT_FALSE(cnn.empty());
  const std::vector<EsprLink> links = EsprLinks(cnn);
  char count[48];
  std::snprintf(count, sizeof count, "\n %3d  # number of connections\n", int(links.size()));
  EXPECT_NE(cnn.find(count), std::string::npos) << cnn;
  const char* zones[3] = {"living", "kitchen", "bedroom"};
  std::vector<std::vector<std::vector<Vector3D>>> geometry;
  for (const char* z : zones) geometry.push_back(EsprSurfaceCorners(olx::testing::ReadText(folder + "/" + z + ".geo")));
  // living-kitchen, living-bedroom and kitchen-bedroom, from both sides
  EXPECT_EQ(ExpectEsprLinksAnswered(links, cnn), 6) << cnn;
  int bedroomShares = 0;
  for (const EsprLink& a : links) {
    if (a.kind != 3) continue;
    SCOPED_TRACE(::testing::Message() << "zone " << a.zone << " surface " << a.surface);
    ASSERT_LE(a.zone, 3);
    ASSERT_LE(a.otherZone, 3);
    const std::vector<Vector3D>& mine = geometry[std::size_t(a.zone - 1)].at(std::size_t(a.surface - 1));
    const std::vector<Vector3D>& theirs = geometry[std::size_t(a.otherZone - 1)].at(std::size_t(a.otherSurface - 1));
    EXPECT_NEAR(PolygonArea(mine), PolygonArea(theirs), 0.01);
    for (const Vector3D& p : mine) {
      bool same = false;
      for (const Vector3D& q : theirs)
        same = same || (std::fabs(p.x - q.x) < 1e-3f && std::fabs(p.y - q.y) < 1e-3f && std::fabs(p.z - q.z) < 1e-3f);
      EXPECT_TRUE(same) << p.x << ", " << p.y << ", " << p.z;
    }
    if (a.zone == 3) {
      ++bedroomShares;
      EXPECT_NEAR(PolygonArea(mine), a.otherZone == 1 ? 16.2 : 10.8, 0.01);
    }
  }
  EXPECT_EQ(bedroomShares, 2) << cnn;
  for (const std::string& l : LogLines()) EXPECT_EQ(l.rfind("2035:", 0), std::string::npos) << l;
}

// The shipped community hall: the hall's east wall (8 x 4.5 = 36 m2) rises
// above the foyer's (8 x 3 = 24 m2). It is written as two surfaces: the
// 24 m2 the foyer's wall names, naming it back with the same corners, and
// the 12 m2 above it facing the outside.
TEST_F(ThermalExportsWindowTest, EsprWallRisingAboveItsNeighbourIsConnectedOnlyWhereItTouches) {
  StartWithSampleCopy("community_hall", "hall.olx");
  ASSERT_EQ(M().GetZoneCount(), 3);
  for (int z = 1; z <= 2; ++z) M().zones[z].flags |= kZoneThermal;
  const std::string folder = QuickEspr("espr-hall");
  const std::string cnn = olx::testing::ReadText(folder + "/house.cnn");
  ASSERT_FALSE(cnn.empty());
  const std::vector<EsprLink> links = EsprLinks(cnn);
  EXPECT_EQ(ExpectEsprLinksAnswered(links, cnn), 2) << cnn;  // hall-foyer from both sides
  const std::vector<std::vector<std::vector<Vector3D>>> geometry = {
      EsprSurfaceCorners(olx::testing::ReadText(folder + "/hall.geo")),
      EsprSurfaceCorners(olx::testing::ReadText(folder + "/foyer.geo"))};
  int shared = 0, above = 0;
  for (const EsprLink& a : links) {
    ASSERT_GE(a.zone, 1);
    ASSERT_LE(a.zone, 2);
    const std::vector<Vector3D>& mine = geometry[std::size_t(a.zone - 1)].at(std::size_t(a.surface - 1));
    if (a.kind == 3) {
      EXPECT_NEAR(PolygonArea(mine), 24.0, 0.01) << cnn;
      ++shared;
    } else if (a.zone == 1 && a.kind == 0 && std::fabs(mine.empty() ? 0.0 : mine[0].x - 12.0) < 1e-3 &&
               std::fabs(PolygonArea(mine) - 12.0) < 0.01) {
      ++above;
    }
  }
  EXPECT_EQ(shared, 2) << cnn;
  EXPECT_EQ(above, 1) << cnn;
}

// The house with the kitchen left out of the thermal zones: the bedroom's
// wall that the living room (6 m) and the kitchen (4 m) both touch is
// written as two surfaces, the one the living room's wall names naming it
// back (6 x 2.7 = 16.2 m2) and the kitchen's share facing the outside
// (4 x 2.7 = 10.8 m2), as the living room's own wall to the kitchen does.
TEST_F(ThermalExportsWindowTest, EsprWallSharedWithARoomAndAZoneNotThermalAnswersTheRoom) {
  M().zones[ZoneNamed("Kitchen")].flags &= ~kZoneThermal;
  const std::string folder = QuickEspr("espr-two");
  const std::string cnn = olx::testing::ReadText(folder + "/house.cnn");
  ASSERT_FALSE(cnn.empty());
  const std::vector<EsprLink> links = EsprLinks(cnn);
  const auto bedroom = EsprSurfaceCorners(olx::testing::ReadText(folder + "/bedroom.geo"));
  EXPECT_EQ(ExpectEsprLinksAnswered(links, cnn), 2) << cnn;  // living-bedroom from both sides
  // The bedroom is the second zone listed: its wall to the kitchen faces
  // the outside.
  bool kitchenShare = false;
  for (const EsprLink& a : links)
    if (a.zone == 2 && a.kind == 0 && std::fabs(PolygonArea(bedroom.at(std::size_t(a.surface - 1))) - 10.8) < 0.01)
      kitchenShare = true;
  EXPECT_TRUE(kitchenShare) << cnn;
}

}  // namespace

namespace {

// File > Export as EnergyPlus of the shipped house with "Check for Mat/Zone
// files" and the materials asked for: a DefaultSchedule.idf the user keeps
// beside the model goes into the file between its two marker lines in place
// of the default schedule's own objects, and every layer of the house's
// walls is written with the library's own figures (width in metres).
TEST_F(ThermalExportsWindowTest, EnergyPlusTakesTheUsersScheduleFileAndTheLibrarysLayers) {
  const std::string mine = olx::testing::TestFolder() + "/DefaultSchedule.idf";
  {
    std::ofstream out(mine, std::ios::binary);
    out << "  SCHEDULE:COMPACT, DefaultSchedule, Fraction, Through: 12/31, For: AllDays, Until: 24:00, 0.5;\n";
  }
  const std::string text = ExportIdf(false, [](EnergyPlusOptionsDialog* d) {
    for (int box : {kIdfUserFiles, kIdfMaterials, kIdfSchedules}) d->Box(box)->setChecked(true);
  });
  ASSERT_FALSE(text.empty());
  const std::size_t open = text.find(" !- <== [" + mine + "]\n");
  ASSERT_NE(open, std::string::npos) << text;
  const std::size_t close = text.find("\n !- ==>\n", open);
  ASSERT_NE(close, std::string::npos) << text;
  EXPECT_NE(text.substr(open, close - open).find("Until: 24:00, 0.5;"), std::string::npos);
  EXPECT_EQ(text.find("DefaultProfile"), std::string::npos) << "the user's file stands for the default schedule";

  const std::vector<IdfEntry> objects = idf_test::IdfObjects(text);
  LibraryClass& lib = program.Library();
  int walls = 0, layers = 0;
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    if (M().objects[o].type != kWall) continue;
    const ElementRecord* e = lib.GetElement(M().objects[o].material);
    if (!e || e->layerCount == 0) continue;
    ++walls;
    for (int i = 0; i < e->layerCount; ++i) {
      const LayerMaterialRecord& l = e->layers[i];
      if (l.hatch < 20 || (l.hatch >= 70 && l.hatch <= 79)) continue;
      const std::string name = std::string(e->name) + "-" + std::to_string(i);
      SCOPED_TRACE(name);
      ++layers;
      const IdfEntry* m = nullptr;
      for (const IdfEntry& x : objects)
        if (x.keyword == "MATERIAL:Regular" && !x.fields.empty() && x.fields[0] == name) m = &x;
      ASSERT_NE(m, nullptr) << text;
      ASSERT_EQ(m->fields.size(), 9u);
      EXPECT_EQ(m->fields[1], "Rough");
      EXPECT_NEAR(std::stod(m->fields[2]), l.width / 1000.0, 5e-6);
      EXPECT_NEAR(std::stod(m->fields[3]), l.conductivity, 5e-5 + l.conductivity * 1e-5);
      EXPECT_NEAR(std::stod(m->fields[4]), l.density, 5e-3 + l.density * 1e-5);
      EXPECT_NEAR(std::stod(m->fields[5]), l.specificHeat, 5e-3 + l.specificHeat * 1e-5);
    }
  }
  EXPECT_GT(walls, 0);
  EXPECT_GE(layers, 2 * walls);
}

}  // namespace

namespace {

// File > Export as NatHERS of the shipped house on a site turned 30
// degrees: the four wall orientations are 0, 90, 180 and 270 less 30,
// brought into 0..359 (330, 60, 150, 240); the floor card gives the zones'
// floor area and the perimeter estimate, the sum of 2 sqrt(area) by hand
// (30 + 20 + 40 = 90 m2; 2 (5.48 + 4.47 + 6.32) = 32.5, printed 33);
// the zone names are cut to six letters; the file ends with card 9.
TEST_F(ThermalExportsWindowTest, NatHersBuildingCardsOfTheHouseOnATurnedSite) {
  SunPosition.SetNorthAngle(30.0f * 3.14159265f / 180.0f, SunPosition.daylightSaving);
  const std::string path = olx::testing::TestFolder() + "/turned";
  const std::string text = ExportNatHers(path);
  ASSERT_FALSE(text.empty()) << path;
  std::vector<int> azimuths;
  double area = 0, perimeter = 0;
  std::string names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    double abs = 0, hsr = 0;
    int azimuth = 0;
    if (line.rfind("161  ", 0) == 0 && std::sscanf(line.c_str() + 5, "%lf %lf %d", &abs, &hsr, &azimuth) == 3) {
      azimuths.push_back(azimuth);
      EXPECT_EQ(line.size(), 5u + 6 + 6 + 6) << line;
    }
    if (line.rfind("162  ", 0) == 0) {
      ASSERT_EQ(std::sscanf(line.c_str() + 5, "%lf %lf", &area, &perimeter), 2) << line;
    }
    if (line.rfind("301  ", 0) == 0) names = line.substr(5);
  }
  EXPECT_EQ(azimuths, (std::vector<int>{330, 60, 150, 240})) << text;
  double a = 0, p = 0;
  std::string expectedNames;
  for (int z = 1; z < M().GetZoneCount(); ++z) {
    if (!M().IsActiveThermalZone(z)) continue;
    const double flo = M().GetZoneValue(z, kZoneFloorArea);
    a += flo;
    p += 2.0 * std::sqrt(flo);
    char cut[8];
    std::snprintf(cut, sizeof cut, "%6.6s", M().zones[z].name);
    expectedNames += cut;
  }
  EXPECT_GT(a, 0.0);
  EXPECT_NEAR(area, a, 0.5) << text;
  EXPECT_NEAR(perimeter, p, 0.5) << text;
  EXPECT_EQ(names, expectedNames) << text;
  EXPECT_NE(text.find("\n9\n", text.size() - 4), std::string::npos);
}

}  // namespace

namespace {

// The HTB2 weather file of the quick export, for 21 June (day 171) at the
// shipped file's site (45 N, 8 E, clock of 15 E): every hour's line gives the
// hour, the day and the month (counted from 0 for January), the file's temperature
// (0.1 degC words), humidity, wind speed in m/s (km/h / 3.6), the wind
// sector x 22.5 degrees, the global horizontal radiation worked by hand as
// diffuse + direct x sin(altitude) with the sun at the hour by Spencer's
// series, the diffuse, the direct and the cloud cover as a fraction; all
// read from the weather file's hourly records on disk.
TEST_F(ThermalExportsWindowTest, Htb2WeatherLinesAreTheFilesHoursWithTheirGlobalRadiationByHand) {
  const std::string base = olx::testing::TestFolder() + "/met/house";
  std::filesystem::create_directories(olx::testing::TestFolder() + "/met");
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".bld"}; });
  WhenShown<Htb2OptionsDialog>([](Htb2OptionsDialog* d) {
    d->Box(kHtb2Run)->setChecked(false);
    d->Box(kHtb2Weather)->setChecked(true);
    d->ApplyControls();
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  const std::string met = olx::testing::ReadText(base + ".met");
  ASSERT_FALSE(met.empty());
  std::ifstream wea(olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(wea)), std::istreambuf_iterator<char>());
  auto word = [&](int day, int hour, int slot) {
    const std::size_t at = 80 + std::size_t(day * 24 + hour) * 16 + std::size_t(slot) * 2;
    return double(
        std::int16_t(std::uint16_t(std::uint8_t(bytes[at])) | std::uint16_t(std::uint8_t(bytes[at + 1]) << 8)));
  };
  const double pi = 3.14159265358979, g = 2 * pi * 171 / 365.0;  // 21 June, day 172
  const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                      0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
  const double eot = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) - 0.014615 * std::cos(2 * g) -
                               0.040849 * std::sin(2 * g));
  const double lat = 45.0 * pi / 180.0;
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    char key[16];
    std::snprintf(key, sizeof key, "\n%02d2105,", h);
    const std::size_t at = met.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    double t = 0, rh = 0, wind = 0, dir = 0, global = 0, diffuse = 0, direct = 0, cloud = 0;
    ASSERT_EQ(std::sscanf(met.c_str() + at + 8, "%lf, , ,%lf,%lf,%lf,%lf,%lf,%lf,%lf", &t, &rh, &wind, &dir, &global,
                          &diffuse, &direct, &cloud),
              8);
    EXPECT_NEAR(t, word(171, h, 0) / 10.0, 0.051);
    EXPECT_NEAR(rh, word(171, h, 1), 0.051);
    EXPECT_NEAR(wind, word(171, h, 2) / 10.0 / 3.6, 0.051);
    EXPECT_NEAR(dir, word(171, h, 3) * 22.5, 0.51);
    EXPECT_NEAR(diffuse, word(171, h, 4), 0.5);
    EXPECT_NEAR(direct, word(171, h, 5), 0.5);
    EXPECT_NEAR(cloud, word(171, h, 6) / 100.0, 0.0051);
    const double omega = (h + 4.0 * (8.0 - 15.0) / 60.0 + eot / 60.0 - 12.0) * 15.0 * pi / 180.0;
    const double sinAlt = std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(omega);
    const double expected = word(171, h, 4) + word(171, h, 5) * std::max(0.0, sinAlt);
    EXPECT_NEAR(global, expected, 1.0 + 0.005 * expected);
  }
}

}  // namespace

namespace {

// Display > "&Export Values..." with the third attribute shown, values on
// a living-room wall and on a kitchen wall, the kitchen hidden: only the
// living-room wall is listed, with its value, the centre of its corners
// and its unit normal worked from its corners by Newell's sum (turned over
// for a surface whose normal is reversed).
TEST_F(ThermalExportsWindowTest, TheAttributeFileListsTheShownWallWithItsCentreAndNormalByHand) {
  const int living = ZoneNamed("Living"), kitchen = ZoneNamed("Kitchen");
  ASSERT_GT(living, 0);
  ASSERT_GT(kitchen, 0);
  int mine = -1, hidden = -1;
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    M().objects[o].tags &= ~kTagValueSet;
    if (M().objects[o].type != kWall) continue;
    if (M().objects[o].zone == living && mine < 0) mine = o;
    if (M().objects[o].zone == kitchen && hidden < 0) hidden = o;
  }
  ASSERT_GE(mine, 0);
  ASSERT_GE(hidden, 0);
  M().valueChannel = 2;
  for (int o : {mine, hidden}) {
    M().SetObjectValue(o, 2 + 4, 12.345f);
    M().objects[o].tags |= kTagValueSet;
  }
  M().zones[kitchen].flags |= kZoneHidden;
  const std::string path = olx::testing::TestFolder() + "/walls.txt";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  window->Part<ThermalExportParts>()->showDocument = [](const std::string&) { return 1; };
  Do(cmd::kExportValues);
  const std::string text = olx::testing::ReadText(path);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("\n// Attrib:\t" + std::string(M().GetValueChannelName(2)) + "\n\n"), std::string::npos) << text;
  const std::size_t at = text.find("\n\n") + 2;
  EXPECT_EQ(text.find('\n', at), text.size() - 1) << "one object line:\n" << text;
  int index = -1;
  double value = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + at, "%d\t%lf\tcentre(%lf, %lf, %lf)\tnormal(%lf, %lf, %lf)", &index, &value, &cx,
                        &cy, &cz, &nx, &ny, &nz),
            8)
      << text;
  EXPECT_EQ(index, mine);
  EXPECT_NEAR(value, 12.345, 0.0005);
  const int first = M().GetObjectFirstNode(mine), count = M().GetObjectNodeCount(mine);
  ASSERT_GE(count, 3);
  double sx = 0, sy = 0, sz = 0, wx = 0, wy = 0, wz = 0;
  for (int i = 0; i < count; ++i) {
    const Vector3D p = M().GetNodePosition(first + i), q = M().GetNodePosition(first + (i + 1) % count);
    sx += p.x, sy += p.y, sz += p.z;
    wx += (double(p.y) - q.y) * (double(p.z) + q.z);
    wy += (double(p.z) - q.z) * (double(p.x) + q.x);
    wz += (double(p.x) - q.x) * (double(p.y) + q.y);
  }
  const double length = std::sqrt(wx * wx + wy * wy + wz * wz) * ((M().objects[mine].flags & kObjReversed) ? -1 : 1);
  EXPECT_NEAR(cx, sx / count, 1.0);
  EXPECT_NEAR(cy, sy / count, 1.0);
  EXPECT_NEAR(cz, sz / count, 1.0);
  EXPECT_NEAR(nx, wx / length, 1e-4);
  EXPECT_NEAR(ny, wy / length, 1e-4);
  EXPECT_NEAR(nz, wz / length, 1e-4);
}

}  // namespace

namespace {

// The house's exterior walls and windows in the EnergyPlus file: read as
// EnergyPlus reads them (corners counter-clockwise seen from outside, from
// the upper left corner), each one's normal by Newell's sum of its written
// corners points away from its room (the centre of the room's written
// corners), and its first corner is a top corner followed by one below it.
TEST_F(ThermalExportsWindowTest, EnergyPlusWallsAndWindowsStartUpperLeftCounterClockwiseFromOutside) {
  const std::vector<IdfEntry> objects = idf_test::IdfObjects(ExportIdf());
  struct Face {
    std::string name, zone, kind;
    std::vector<Vector3D> corners;
  };
  std::vector<Face> faces;
  std::map<std::string, std::string> zoneOf;  // surface name -> zone
  for (const IdfEntry& e : objects) {
    std::size_t first = 0;
    Face f;
    if (e.keyword == "SURFACE:HeatTransfer" && e.fields.size() > 10) {
      f = {e.fields[0], e.fields[3], e.fields[1] + "/" + e.fields[4], {}};
      first = 9;
      zoneOf[e.fields[0]] = e.fields[3];
    } else if (e.keyword == "SURFACE:HeatTransfer:Sub" && e.fields.size() > 10) {
      f = {e.fields[0], "", e.fields[1], {}};
      first = 9;
      f.zone = e.fields[3];  // the parent, turned into its zone below
    } else {
      continue;
    }
    const int n = std::atoi(e.fields[first].c_str());
    ASSERT_EQ(e.fields.size(), first + 1 + 3 * std::size_t(n)) << f.name;
    for (int i = 0; i < n; ++i)
      f.corners.push_back({float(std::atof(e.fields[first + 1 + 3 * i].c_str())),
                           float(std::atof(e.fields[first + 2 + 3 * i].c_str())),
                           float(std::atof(e.fields[first + 3 + 3 * i].c_str()))});
    faces.push_back(f);
  }
  std::map<std::string, std::vector<Vector3D>> roomCorners;
  for (Face& f : faces) {
    if (zoneOf.count(f.zone) && f.kind.find('/') == std::string::npos) f.zone = zoneOf[f.zone];
    if (f.kind.find('/') != std::string::npos)
      for (const Vector3D& p : f.corners) roomCorners[f.zone].push_back(p);
  }
  int checked = 0;
  for (const Face& f : faces) {
    const bool exteriorWall = f.kind == "WALL/ExteriorEnvironment";
    if (!exteriorWall && f.kind != "WINDOW") continue;
    SCOPED_TRACE(f.name + " " + f.kind);
    ASSERT_TRUE(roomCorners.count(f.zone)) << f.zone;
    double cx = 0, cy = 0, cz = 0;
    for (const Vector3D& p : roomCorners[f.zone]) cx += p.x, cy += p.y, cz += p.z;
    const double m = double(roomCorners[f.zone].size());
    cx /= m, cy /= m, cz /= m;
    double nx = 0, ny = 0, nz = 0, fx = 0, fy = 0;
    const std::size_t n = f.corners.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Vector3D& p = f.corners[i];
      const Vector3D& q = f.corners[(i + 1) % n];
      nx += (double(p.y) - q.y) * (double(p.z) + q.z);
      ny += (double(p.z) - q.z) * (double(p.x) + q.x);
      nz += (double(p.x) - q.x) * (double(p.y) + q.y);
      fx += p.x / double(n), fy += p.y / double(n);
    }
    EXPECT_GT(nx * (fx - cx) + ny * (fy - cy), 0.0) << "the normal points into the room";
    EXPECT_NEAR(nz, 0.0, 1e-3);
    double top = -1e9;
    for (const Vector3D& p : f.corners) top = std::max(top, double(p.z));
    EXPECT_NEAR(f.corners[0].z, top, 1e-4) << "the first corner is a top one";
    EXPECT_LT(f.corners[1].z, top - 0.1) << "the second is below it";
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

}  // namespace

namespace {

// The house's shared walls in the EnergyPlus file: each surface facing
// another zone names a surface that names it back (the bedroom's wall, shared
// with the living room and the kitchen, is written as one surface for each),
// unless one of the two touches more than one surface and the error log
// says so (it asks for the surface to be split).
TEST_F(ThermalExportsWindowTest, EnergyPlusSharedWallsNameEachOtherOrAreLogged) {
  const std::vector<IdfEntry> objects = idf_test::IdfObjects(ExportIdf());
  std::map<std::string, std::string> target;
  for (const IdfEntry& e : objects)
    if (e.keyword == "SURFACE:HeatTransfer" && e.fields.size() > 5 && e.fields[4] == "OtherZoneSurface")
      target[e.fields[0]] = e.fields[5];
  ASSERT_GE(target.size(), 2u);
  auto logged = [&](const std::string& name) {
    const std::size_t digits = name.find_first_of("0123456789");
    if (digits == std::string::npos) return false;
    const std::string named = "2035: ERROR: Object " + std::to_string(std::atoi(name.c_str() + digits)) + " ";
    for (const std::string& l : LogLines())
      if (l.rfind(named, 0) == 0) return true;
    return false;
  };
  int answered = 0;
  for (const auto& [name, other] : target) {
    SCOPED_TRACE(name + " > " + other);
    if (target.count(other) && target[other] == name) {
      ++answered;
      continue;
    }
    EXPECT_TRUE(logged(other) || logged(name));
  }
  EXPECT_GE(answered, 2);
}

}  // namespace

namespace {

// File > Export as NatHERS of a zone the card format cannot hold: its
// message in full (the square metres readable) and the cards written up to
// the stop, closed by the abort trailer.
void ExpectNatHersAbort(ThermalExportsWindowTest& t, const std::string& message) {
  t.boxes.shown.clear();
  t.boxes.answer = kResultOk;
  const std::string text = t.ExportNatHers(olx::testing::TestFolder() + "/too-much");
  ASSERT_FALSE(t.boxes.shown.empty());
  EXPECT_NE(t.boxes.shown.back().find(message), std::string::npos) << t.boxes.shown.back();
  EXPECT_EQ(t.boxes.shown.back().rfind("ERROR: ", 0), 0u) << t.boxes.shown.back();
  ASSERT_GT(text.size(), 30u);
  EXPECT_EQ(text.rfind("0ORIELUX v4 -> NATHERS v2 Converter", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 25), "\n\nXXX - OUTPUT ABORTED!\n\n") << text;
}

// Six elements facing each of the four ways in one zone: 24 kinds of wall
// (the cards are told apart by element, not by its kind).
TEST_F(ThermalExportsWindowTest, NatHersAbortsAZoneOfMoreThanTwentyCards) {
  M().currentZone = 1;
  for (int k = 0; k < 24; ++k) {
    const float x = 30000.0f + 3000.0f * float(k), y = -20000.0f;
    int o = -1;
    switch (k % 4) {
      case 0: o = AddObject(kWall, kObjSurface | kObjClosed, {{x, y, 0}, {x + 1000, y, 0}, {x + 1000, y, 1000}, {x, y, 1000}}); break;
      case 1: o = AddObject(kWall, kObjSurface | kObjClosed, {{x + 1000, y, 0}, {x + 1000, y + 1000, 0}, {x + 1000, y + 1000, 1000}, {x + 1000, y, 1000}}); break;
      case 2: o = AddObject(kWall, kObjSurface | kObjClosed, {{x + 1000, y + 1000, 0}, {x, y + 1000, 0}, {x, y + 1000, 1000}, {x + 1000, y + 1000, 1000}}); break;
      default: o = AddObject(kWall, kObjSurface | kObjClosed, {{x, y + 1000, 0}, {x, y, 0}, {x, y, 1000}, {x, y + 1000, 1000}}); break;
    }
    M().objects[o].material = k / 4;
  }
  ExpectNatHersAbort(*this, "ERROR: Zone 1 exceeds NatHERS maximum of 20 output cards.\nYou must try to simplify this zone before trying again.");
}

// A wall of 1100 m by 1000 m facing south.
TEST_F(ThermalExportsWindowTest, NatHersAbortsASurfaceAboveAMillionSquareMetres) {
  M().currentZone = 1;
  const int o = AddObject(kWall, kObjSurface | kObjClosed,
                          {{-600000, -9000, 0}, {500000, -9000, 0}, {500000, -9000, 1000000}, {-600000, -9000, 1000000}});
  ExpectNatHersAbort(*this, "ERROR: Surface area of object " + std::to_string(o) +
                                " in zone 1 is greater that 1E6 m\u00b2.\nThis exceeds the NatHERS maximum.");
}

}  // namespace

namespace {

// File > Export as EnergyPlus with "Check for Mat/Zone files": an element's
// own text file found in the user's export-materials folder (not beside
// the model) stands for its materials; a roof construction whose outer
// layer is an air gap is written with the air's resistance and warned of
// (2080); the house's double glazing is glass, gas of its own width, glass.
TEST_F(ThermalExportsWindowTest, EnergyPlusTakesElementFilesFromTheMaterialsFolderAndWarnsOfAnOuterAirGap) {
  LibraryClass& lib = program.Library();
  int wall = -1, roof = -1, window = -1;
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    const int e = M().objects[o].material;
    const ElementRecord* r = lib.GetElement(e);
    if (!r || r->layerCount == 0) continue;
    if (M().objects[o].type == kWall && wall < 0) wall = e;
    if (M().objects[o].type == kRoof && roof < 0) roof = e;
    if (M().objects[o].type == kWindow && window < 0) window = e;
  }
  ASSERT_GE(wall, 0);
  ASSERT_GE(roof, 0);
  ASSERT_NE(roof, wall);
  const std::string wallName = lib.GetElement(wall)->name;
  const std::string folder = olx::testing::TestFolder() + "/materials";
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder + "/" + wallName + ".idf", std::ios::binary);
    out << "  ! the office's own wall\n";
  }
  const std::string keptFolder = program.Settings().exportMaterials;
  program.Settings().exportMaterials = folder;
  ElementRecord* r = lib.GetElement(roof);
  const LayerMaterialRecord keptLayer = r->layers[0];
  r->layers[0].hatch = 5;  // an air gap outside
  r->layers[0].density = 1.2f;
  const std::string text = ExportIdf(false, [](EnergyPlusOptionsDialog* d) {
    for (int box : {kIdfUserFiles, kIdfMaterials}) d->Box(box)->setChecked(true);
  });
  r->layers[0] = keptLayer;
  program.Settings().exportMaterials = keptFolder;
  ASSERT_FALSE(text.empty());

  const std::size_t open = text.find(" !- <== [" + folder + "/" + wallName + ".idf]\n");
  ASSERT_NE(open, std::string::npos) << text;
  EXPECT_NE(text.find("the office's own wall", open), std::string::npos);
  const std::vector<IdfEntry> objects = idf_test::IdfObjects(text);
  const std::string safeWall = lib.GetElement(wall)->name, safeRoof = lib.GetElement(roof)->name;
  for (const IdfEntry& x : objects)
    EXPECT_FALSE(!x.fields.empty() && x.fields[0] == safeWall + "-0") << "the wall's file stands for its layers";

  const IdfEntry* air = nullptr;
  for (const IdfEntry& x : objects)
    if (x.keyword == "MATERIAL:Air" && !x.fields.empty() && x.fields[0] == safeRoof + "-0") air = &x;
  ASSERT_NE(air, nullptr) << text;
  ASSERT_EQ(air->fields.size(), 2u);
  EXPECT_EQ(air->fields[1], "0.16037");
  char warning[200];
  std::snprintf(warning, sizeof warning,
                "2080: ERROR: Material %d (%s) has an external 'Air' layer which will cause EnergyPlus problems.", roof,
                safeRoof.c_str());
  bool warned = false;
  for (const std::string& line : LogLines()) warned = warned || line.find(warning) != std::string::npos;
  EXPECT_TRUE(warned) << warning;

  if (window >= 0) {
    const ElementRecord* w = lib.GetElement(window);
    SCOPED_TRACE(w->name);
    for (int i = 0; i < w->layerCount; ++i) {
      const std::string name = std::string(w->name) + "-" + std::to_string(i);
      const IdfEntry* m = nullptr;
      for (const IdfEntry& x : objects)
        if (!x.fields.empty() && x.fields[0] == name && x.keyword.rfind("MATERIAL:", 0) == 0) m = &x;
      ASSERT_NE(m, nullptr) << name << "\n" << text;
      if (w->layers[i].hatch < 20) {
        EXPECT_EQ(m->keyword, "MATERIAL:WindowGas");
        ASSERT_EQ(m->fields.size(), 3u);
        EXPECT_EQ(m->fields[1], "AIR");
        EXPECT_NEAR(std::stod(m->fields[2]), w->layers[i].width * 0.001, 5e-6);
      } else {
        EXPECT_EQ(m->keyword, "MATERIAL:WindowGlass");
      }
    }
    for (const std::string& line : LogLines()) EXPECT_EQ(line.find("2080: ERROR: Material " + std::to_string(window) + " "), std::string::npos) << line;
  }
}

}  // namespace

// The site with its neighbours as shipped, exported for EnergyPlus through
// File > Export in the real main window: every closed surface of a zone
// that is not an active thermal zone becomes a detached shading surface,
// fixed for the outside (zone 0), of the building for any other zone.
namespace {

struct EnergyPlusSiteShading : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    kept = SunPosition;
    StartWithSampleCopy("site_with_neighbours", "site.olx");
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    boxes.answer = kResultOk;
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  SunPositionClass kept;
};

TEST_F(EnergyPlusSiteShading, SurfacesOfOtherZonesAreDetachedShadingWithTheirCornersInMetres) {
  const std::string path = olx::testing::TestFolder() + "/site.idf";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("idf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  WhenShown<EnergyPlusOptionsDialog>([&](EnergyPlusOptionsDialog* d) {
    d->Box(kIdfAutoRun)->setChecked(false);
    d->ApplyControls();
    d->accept();
  });
  Do(cmd::kExport);
  const std::string text = olx::testing::ReadText(path);
  ASSERT_FALSE(text.empty()) << (boxes.shown.empty() ? std::string("no box") : boxes.shown.back());
  // By the model: the closed surfaces of 3 nodes or more, roofs to
  // partitions, of the zones that are not active thermal zones.
  std::map<std::string, int> expected;
  int listed = 0;
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    const ObjectData& ob = M().objects[o];
    const int z = ob.zone;
    if (M().zones[z].flags & kZoneOff) continue;
    if (M().IsActiveThermalZone(z)) continue;
    if ((ob.flags & (kObjSurface | kObjClosed)) != (kObjSurface | kObjClosed)) continue;
    if (ob.NodeCount() <= 2 || ob.type < kRoof || ob.type > kPartition) continue;
    ++expected[z == 0 ? "SURFACE:Shading:Detached:Fixed" : "SURFACE:Shading:Detached:Building"];
    ++listed;
  }
  ASSERT_GT(listed, 0);
  std::map<std::string, int> found;
  int printed = 0;
  for (const idf_test::IdfEntry& e : idf_test::IdfObjects(text)) {
    if (e.keyword.rfind("SURFACE:Shading:Detached", 0) != 0) continue;
    ++found[e.keyword];
    // "Obj:NNNN", no transmittance, the corner count, then the corners in
    // metres: the object's own nodes, whichever it starts from.
    int o = -1;
    ASSERT_EQ(std::sscanf(e.fields.at(0).c_str(), "Obj:%d", &o), 1) << e.fields[0];
    ASSERT_TRUE(M().IsValidObject(o));
    const ObjectData& ob = M().objects[o];
    const int n = ob.NodeCount();
    EXPECT_EQ(e.fields.at(1), "");
    ASSERT_EQ(std::atoi(e.fields.at(2).c_str()), n) << e.fields[0];
    ASSERT_EQ(e.fields.size(), std::size_t(3 + 3 * n)) << e.fields[0];
    for (int i = 0; i < n; ++i) {
      const Vector3D p = M().GetNodePosition(ob.firstNode + i);
      bool seen = false;
      for (int k = 0; k < n && !seen; ++k)
        seen = std::fabs(std::atof(e.fields[std::size_t(3 + 3 * k)].c_str()) - p.x * 0.001) < 1e-4 &&
               std::fabs(std::atof(e.fields[std::size_t(4 + 3 * k)].c_str()) - p.y * 0.001) < 1e-4 &&
               std::fabs(std::atof(e.fields[std::size_t(5 + 3 * k)].c_str()) - p.z * 0.001) < 1e-4;
      EXPECT_TRUE(seen) << e.fields[0] << " node " << i;
    }
    ++printed;
  }
  EXPECT_EQ(printed, listed);
  EXPECT_EQ(found, expected) << text;
}

}  // namespace

namespace {

// The quick ESP-r export of the shipped house with the stored option for
// default windows: every window of a thermal room is left out of the
// surfaces and written as a default window of its wall, whose offsets and
// size are the window's corners measured in the wall's plane by hand
// (along the wall's horizontal run and up the height, in metres, from the
// wall's lowest corner).
TEST_F(ThermalExportsWindowTest, EsprDefaultWindowsOfTheShippedHouseSitInTheirWallsByHand) {
  WriteSetting(orielux_settings::kEsprOptions, "8");
  const std::string folder = olx::testing::TestFolder() + "/espr-windows";
  std::filesystem::create_directories(folder);
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, folder + "/House.cfg"}; });
  window->Part<ThermalExportParts>()->showDocument = [](const std::string&) { return 1; };
  program.Dispatcher().DoCommand(cmd::kQuickEspr + 1, 0);
  std::map<int, std::vector<double>> written;  // window index -> x offset, z offset, width, height
  for (const char* z : {"living", "kitchen", "bedroom"}) {
    const std::string geo = olx::testing::ReadText(folder + "/" + z + ".geo");
    ASSERT_FALSE(geo.empty()) << z;
    EXPECT_EQ(geo.find("wind_"), std::string::npos) << geo;  // no window as a surface of its own
    std::istringstream lines(geo);
    for (std::string line; std::getline(lines, line);) {
      double x, zo, w, h;
      char id[64];
      int index = -1;
      if (line.find("# window ") != std::string::npos &&
          std::sscanf(line.c_str(), "%lf %lf %lf %lf %63s # window %d", &x, &zo, &w, &h, id, &index) == 6)
        written[index] = {x, zo, w, h};
    }
  }
  int checked = 0;
  for (int k = 0; k < M().GetObjectCount(); ++k) {
    if (M().objects[k].type != kWindow) continue;
    const int zone = M().GetObjectZone(k);
    if (zone < 1 || zone > 3) continue;
    int parent = -1;
    for (int p = 0; p < M().GetObjectCount() && parent < 0; ++p)
      if (p != k && M().IsChildOpening(k, p)) parent = p;
    if (parent < 0 || M().objects[parent].type != kWall) continue;
    SCOPED_TRACE(k);
    ASSERT_EQ(written.count(k), 1u);
    // The wall's horizontal run: from its first corner to the farthest
    // corner at the same height.
    const auto corners = [&](int object) {
      std::vector<Vector3D> c;
      for (int n = M().GetObjectFirstNode(object); n < M().GetObjectNodeEnd(object); ++n) c.push_back(M().GetNodePosition(n));
      return c;
    };
    const std::vector<Vector3D> wall = corners(parent), win = corners(k);
    double ux = 0, uy = 0;
    for (const Vector3D& p : wall) {
      const double dx = p.x - wall[0].x, dy = p.y - wall[0].y;
      if (dx * dx + dy * dy > ux * ux + uy * uy) ux = dx, uy = dy;
    }
    const double len = std::hypot(ux, uy);
    ASSERT_GT(len, 100.0);
    ux /= len, uy /= len;
    double wallMinU = 1e30, wallMaxU = -1e30, wallMinZ = 1e30, minU = 1e30, maxU = -1e30, minZ = 1e30, maxZ = -1e30;
    for (const Vector3D& p : wall) {
      const double u = (p.x - wall[0].x) * ux + (p.y - wall[0].y) * uy;
      wallMinU = std::min(wallMinU, u), wallMaxU = std::max(wallMaxU, u), wallMinZ = std::min(wallMinZ, double(p.z));
    }
    for (const Vector3D& p : win) {
      const double u = (p.x - wall[0].x) * ux + (p.y - wall[0].y) * uy;
      minU = std::min(minU, u), maxU = std::max(maxU, u), minZ = std::min(minZ, double(p.z)), maxZ = std::max(maxZ, double(p.z));
    }
    const std::vector<double>& got = written[k];
    EXPECT_NEAR(got[2], (maxU - minU) * 0.001, 1e-3);
    EXPECT_NEAR(got[3], (maxZ - minZ) * 0.001, 1e-3);
    EXPECT_NEAR(got[1], (minZ - wallMinZ) * 0.001, 1e-3);
    // Measured from whichever end of the wall the plane's axis starts at.
    const double fromStart = (minU - wallMinU) * 0.001, fromEnd = (wallMaxU - maxU) * 0.001;
    EXPECT_TRUE(std::fabs(got[0] - fromStart) < 1e-3 || std::fabs(got[0] - fromEnd) < 1e-3)
        << got[0] << " vs " << fromStart << " or " << fromEnd;
    ++checked;
  }
  EXPECT_GE(checked, 3);
  EXPECT_EQ(int(written.size()), checked);
}

}  // namespace

namespace {

// The house's wall element left without layers (as deleting its last layer
// in the materials editor leaves it): File > Export as EnergyPlus with the
// materials says "2010: ERROR: Material <index> (<name>) has undefined layer
// information." and writes no file, leaving one already there as it was.
TEST_F(ThermalExportsWindowTest, EnergyPlusSaysWhichElementHasNoLayersAndWritesNoFile) {
  LibraryClass& lib = program.Library();
  const int object = WallWithLayers(1);
  ASSERT_GE(object, 0);
  const int wall = M().objects[object].material;
  ElementRecord* r = lib.GetElement(wall);
  const int keptCount = r->layerCount;
  r->layerCount = 0;
  const std::string path = olx::testing::TestFolder() + "/export.idf";
  const std::string text = ExportIdf(false, [&](EnergyPlusOptionsDialog* d) {
    d->Box(kIdfMaterials)->setChecked(true);
    olx::testing::WriteText(path, "kept\n");  // a file from before, after the dialog cleared the way
  });
  r->layerCount = keptCount;
  EXPECT_EQ(text, "kept\n") << "no file written over it";
  std::string said;
  for (const std::string& s : boxes.shown) said += s + "\n";
  for (const std::string& s : LogLines()) said += s + "\n";
  const std::string want = "2010: ERROR: Material " + std::to_string(wall) + " (";
  const std::size_t at = said.find(want);
  ASSERT_NE(at, std::string::npos) << said;
  EXPECT_NE(said.find(") has undefined layer information.", at), std::string::npos) << said;
}

}  // namespace

namespace {

// A layer of the house's wall element coded as glass (hatch 75) in that
// opaque wall: File > Export as EnergyPlus writes it as the fixed window
// glass (3 mm, solar 0.85/0.075/0.075, visible 0.898/0.081/0.081, IR 0,
// 0.84, 0.84, conductivity 0.9) whatever the layer's own figures.
TEST_F(ThermalExportsWindowTest, EnergyPlusWritesAGlassCodedLayerOfAWallAsTheFixedWindowGlass) {
  LibraryClass& lib = program.Library();
  const int object = WallWithLayers(2);
  ASSERT_GE(object, 0);
  const int wall = M().objects[object].material;
  ElementRecord* r = lib.GetElement(wall);
  ASSERT_LE(r->properties[3], 0.25f) << "an opaque element";
  const LayerMaterialRecord kept = r->layers[1];
  r->layers[1].hatch = 75;
  const std::string text = ExportIdf(false, [](EnergyPlusOptionsDialog* d) { d->Box(kIdfMaterials)->setChecked(true); });
  r->layers[1] = kept;
  ASSERT_FALSE(text.empty());
  const std::string layer = std::string(lib.GetElement(wall)->name) + "-1";
  const IdfEntry* glass = nullptr;
  const std::vector<IdfEntry> objects = idf_test::IdfObjects(text);
  for (const IdfEntry& x : objects)
    if (!x.fields.empty() && x.fields[0] == layer) glass = &x;
  ASSERT_NE(glass, nullptr) << layer << "\n" << text;
  EXPECT_EQ(glass->keyword, "MATERIAL:WindowGlass") << text;
  const std::vector<double> want = {0.003, 0.85, 0.075, 0.075, 0.898, 0.081, 0.081, 0.0, 0.84, 0.84, 0.9};
  ASSERT_EQ(glass->fields.size(), 3 + want.size()) << text;
  EXPECT_EQ(glass->fields[1], "SpectralAverage");
  EXPECT_EQ(glass->fields[2], "");
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(std::atof(glass->fields[3 + i].c_str()), want[i], 1e-9) << i;
}

}  // namespace

namespace {

// A light element (with a wall's layers) in the house. As the material of a
// light fitting in a room, File > Export as EnergyPlus writes nothing for it:
// neither its comment line nor a material or construction of its name. As
// the material of a wall, whose surface would name a construction the file
// never defines (which EnergyPlus refuses), the export says
// "2010: ERROR: Material <index> (DeskLamp) has undefined layer information."
// and writes no file, leaving one already there as it was.
TEST_F(ThermalExportsWindowTest, EnergyPlusWritesNothingForALightElementUsedAsAMaterial) {
  LibraryClass& lib = program.Library();
  const int wall = WallWithLayers(1);
  ASSERT_GE(wall, 0);
  const int lamp = lib.AddElementSlot();
  ElementRecord* e = lib.GetElement(lamp);
  *e = *lib.GetElement(M().objects[wall].material);  // a wall's layers, kept
  e->type = kLight;
  std::snprintf(e->name, sizeof e->name, "%s", "DeskLamp");
  const std::string path = olx::testing::TestFolder() + "/export.idf";
  const int kept = M().objects[wall].material;
  M().currentZone = M().objects[wall].zone;
  const int fitting = AddObject(kLight, kObjPoint, {{M().objects[wall].center.x, M().objects[wall].center.y, 2000}});
  ASSERT_GE(fitting, 0);
  for (const bool onWall : {false, true}) {
    SCOPED_TRACE(onWall ? "the wall's material" : "a light fitting's material");
    M().objects[fitting].material = lamp;
    if (onWall) M().objects[wall].material = lamp;
    const std::size_t logged = LogLines().size();
    boxes.shown.clear();
    const std::string text = ExportIdf(false, [&](EnergyPlusOptionsDialog* d) {
      d->Box(kIdfMaterials)->setChecked(true);
      if (onWall) olx::testing::WriteText(path, "kept\n");  // a file from before, after the dialog cleared the way
    });
    M().objects[wall].material = kept;
    std::string said;
    for (const std::string& s : boxes.shown) said += s + "\n";
    for (std::size_t i = logged; i < LogLines().size(); ++i) said += LogLines()[i] + "\n";
    const std::string error = "2010: ERROR: Material " + std::to_string(lamp) + " (DeskLamp) has undefined layer information.";
    if (onWall) {
      EXPECT_EQ(text, "kept\n") << "no file written over it";
      EXPECT_NE(said.find(error), std::string::npos) << said;
      continue;
    }
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(said.find(error), std::string::npos) << said;
    EXPECT_EQ(text.find(" !- DeskLamp."), std::string::npos) << text;
    EXPECT_EQ(text.find("DeskLamp"), std::string::npos) << text;
    for (const IdfEntry& x : idf_test::IdfObjects(text))
      EXPECT_FALSE(x.keyword == "CONSTRUCTION" && !x.fields.empty() && x.fields[0] == "DeskLamp") << text;
  }
}

}  // namespace
