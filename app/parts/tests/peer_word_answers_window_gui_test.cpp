// What another program hears back over the real socket, and what the real
// main window then holds: a menu word that would need a file dialog writes
// and opens nothing and answers failed; a calculation with nothing to work
// on answers not processed with its reason in the error log; failing file
// words and indices of nothing say why; an extrusion given a new vector
// takes its sides and top along; every word the menus go by works typed as
// it is named.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/dde_frame.h"
#include "common/sun_position.h"
#include "exchange/import_export.h"
#include "exchange/radiance_settings.h"
#include "exchange/widgets/dxf_options_dialog.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "scripting/script_host.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::peer_word_answers {

namespace fs = std::filesystem;

constexpr int32_t kDone = olx::dde::kAcknowledged;
constexpr int32_t kFailed = olx::dde::kBusy;
constexpr int32_t kNothing = olx::dde::kNotProcessed;

int32_t Send(const std::string& text) {
  const std::vector<int32_t> answers = SocketExecute({text});
  return answers.empty() ? -1 : answers.front();
}

std::optional<std::string> Ask(const std::string& item) { return SocketRequest(item); }

struct PeerWordAnswersTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    keptSun = SunPosition;
    ShowWindow(1000, 700);
    out = olx::testing::TestFolder() + "/out";
    fs::create_directories(out);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
  std::string Log() { return window->ErrorLogView()->Text().toStdString(); }
  void ClearLog() { window->ErrorLogView()->Reset(); }
  bool Logged(const std::string& part) { return Log().find(part) != std::string::npos; }
  void ForgetClimate() {
    TheCurrentClimate() = CurrentClimate();
    window->Part<ThermalParts>()->Engine().weatherFile.clear();  // nor one the model names
  }
  void LoadClimate() {
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, M()), 1);
  }
  // The first surface of the model, made the only selected object.
  int SelectFirstSurface() {
    for (int i = 0; i < M().GetObjectCount(); ++i)
      if (M().objects[i].flags & kObjSurface) {
        EXPECT_EQ(Send("select.none"), kDone);
        EXPECT_EQ(Send("set.object.select " + std::to_string(i) + " true"), kDone);
        return i;
      }
    return -1;
  }

  std::string out;
  SunPositionClass keptSun;
};

// A word, the answer it must get and what the error log must then hold.
struct Answered {
  std::string word;
  int32_t answer;
  std::vector<std::string> logged;
};

void Expect(PeerWordAnswersTest& t, const std::vector<Answered>& rows) {
  for (const Answered& r : rows) {
    SCOPED_TRACE(r.word);
    t.ClearLog();
    EXPECT_EQ(Send(r.word), r.answer) << t.Log();
    for (const std::string& part : r.logged) EXPECT_TRUE(t.Logged(part)) << part << "\n" << t.Log();
    EXPECT_EQ(t.M().remoteCommand, 0);
  }
}

// menu.file.saveas is Save As, which needs a file dialog: nothing is written
// over the open model's file and the answer is failed, as for Open; Save
// itself still writes the file the model has, and asks for none when the
// model has a name.
TEST_F(PeerWordAnswersTest, TheMenusFileDialogWordsWriteAndOpenNothingAndAnswerFailed) {
  const std::string path = StartWithSampleCopy("small_house");
  const std::string saved = olx::testing::ReadText(path);
  ASSERT_EQ(Send("set.zone.name 1 Renamed"), kDone);
  Expect(*this, {
      {"menu.file.saveas", kFailed, {"\"Save Model As...\" was not shown", "nothing was written"}},
      {"menu.file.open", kFailed, {"\"Open Model File...\" was not shown", "nothing was opened"}},
  });
  EXPECT_EQ(olx::testing::ReadText(path), saved) << "the open model's file was written over";
  EXPECT_EQ(program.CurrentFile(), path);
  EXPECT_STREQ(M().GetZoneName(1, 0), "Renamed");
  EXPECT_EQ(Send("menu.file.save"), kDone);
  EXPECT_NE(olx::testing::ReadText(path), saved);
  // A new model has no name: Save would have to ask.
  ASSERT_EQ(Send("model.new"), kDone);
  Expect(*this, {{"menu.file.save", kFailed, {"the model has no file name yet, so nothing was written"}}});
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

// The same words from a script, run as Tools > Run Script File... runs it:
// Save As writes nothing and the script goes on (a failed command does not
// stop it), and the cutting plane is assigned by its menu item's name.
TEST_F(PeerWordAnswersTest, AScriptsMenuWordsDoWhatTheSocketsDo) {
  const std::string path = StartWithSampleCopy("small_house");
  const std::string saved = olx::testing::ReadText(path);
  int surface = -1;
  for (int i = 0; i < M().GetObjectCount() && surface < 0; ++i)
    if (M().objects[i].flags & kObjSurface) surface = i;
  ASSERT_GE(surface, 0);
  ASSERT_TRUE(olx::scripting::DroppedScriptRunner());
  const std::string script = out + "/words.scr";
  std::ofstream(script) << "cmd(\"set.zone.name 1 Renamed\")\n"
                           "cmd(\"menu.file.saveas\")\n"
                           "cmd(\"select.obj " << surface << "\")\n"
                           "cmd(\"select.tag.cutting\")\n";
  ClearLog();
  olx::scripting::RunDroppedScript(script);
  QApplication::processEvents();
  EXPECT_EQ(olx::testing::ReadText(path), saved) << "the open model's file was written over";
  EXPECT_TRUE(Logged("\"Save Model As...\" was not shown")) << Log();
  EXPECT_STREQ(M().GetZoneName(1, 0), "Renamed");
  EXPECT_EQ(M().cuttingPlane, surface);
}

// The analyses with nothing to work on: no zones, nothing selected, no
// climate, no sound source. Each answers not processed and says why; with
// a climate the thermal page calculates again.
TEST_F(PeerWordAnswersTest, CalculationsWithNothingToWorkOnAnswerNotProcessedAndSayWhy) {
  ASSERT_EQ(Send("model.new"), kDone);
  ASSERT_EQ(M().GetZoneCount(), 1) << "a new model has only the outside";
  ForgetClimate();
  Expect(*this, {
      {"calc.adj", kNothing, {"The inter-zonal adjacencies were not calculated: the model has no zones."}},
      {"calc.vol", kNothing, {"The zone volumes were not calculated: the model has no zones."}},
      {"calc.thermal.loads", kNothing, {"The thermal analysis was not calculated: the model has no zones."}},
      {"calc.thermal.temp", kNothing, {"The thermal analysis was not calculated: the model has no zones."}},
      {"calc.resources.ene", kNothing, {"The resource consumption was not calculated: the model has no zones."}},
      {"calc.solar.tot", kNothing, {"The solar exposure was not calculated: no object is selected."}},
      {"calc.acous", kNothing, {"No sound sources found"}},
  });
  StartWithSampleCopy("small_house");
  ForgetClimate();
  ASSERT_GE(SelectFirstSurface(), 0);
  const std::string noClimate = " not calculated: no climate data is loaded (weather.load <file> loads one).";
  Expect(*this, {
      {"calc.thermal.loads", kNothing, {"The thermal analysis was" + noClimate}},
      {"calc.solar.tot", kNothing, {"The solar exposure was" + noClimate}},
  });
  LoadClimate();
  Expect(*this, {{"calc.thermal.temp", kDone, {}}});
  // The sample's zones are none of them thermal: there are no loads.
  for (int z = 1; z < M().GetZoneCount(); ++z) ASSERT_FALSE(M().zones[z].flags & kZoneThermal) << z;
  Expect(*this, {{"calc.thermal.loads", kNothing, {"The thermal loads were not calculated: no zone of the model is a thermal zone"}}});
  M().zones[1].flags |= kZoneThermal;
  Expect(*this, {{"calc.thermal.loads", kDone, {}}});
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

// Failures name their cause: a weather file not there, a save without a
// name, a folder not there, a VRML file of an empty model; an object index
// or a camera tab that is not there is refused and changes nothing.
TEST_F(PeerWordAnswersTest, FailuresSayWhyAndIndicesOfNothingAreRefused) {
  ASSERT_EQ(Send("model.new"), kDone);
  const std::string missing = out + "/missing";
  Expect(*this, {
      {"weather.loa " + missing + "/no.wea", kNothing,
       {"The weather file was not loaded: there is no file " + missing + "/no.wea, nor no.wea in the weather folder"}},
      {"model.save", kNothing, {"The model was not saved: it has no file name yet (model.savea <file>"}},
      {"model.savea " + missing + "/a.olx", kFailed,
       {"The model was not saved to " + missing + "/a.olx: could not create the file: the folder " + missing +
        " does not exist."}},
      {"model.dump " + missing + "/b.olx", kFailed,
       {"The model was not saved to " + missing + "/b.olx: could not create the file: the folder " + missing +
        " does not exist."}},
      {"model.export.wrl " + out + "/empty.wrl", kFailed,
       {"VRML ERROR: Nothing to display: the model has no objects.", "the wrl file " + out + "/empty.wrl was not written"}},
  });
  EXPECT_FALSE(fs::exists(out + "/empty.wrl"));
  EXPECT_FALSE(fs::exists(missing));

  StartWithSampleCopy("small_house");
  const int surface = SelectFirstSurface();
  ASSERT_GE(surface, 0);
  const std::string last = std::to_string(M().GetObjectCount() - 1);
  Expect(*this, {
      {"select.ind 9999", kNothing, {"The selection was left as it was: the model has no object 9999 (its objects are 0 to " + last + ")."}},
      {"select.index 1, 9999", kNothing, {"no object 9999"}},
      {"select.obj 9999", kNothing, {"no object 9999"}},
      {"opengl.camera.index 99", kNothing, {"No camera tab was chosen: the OpenGL view is not open"}},
  });
  for (int i = 0; i < M().GetObjectCount(); ++i)
    EXPECT_EQ(M().objects[i].state, i == surface ? kSelected : kNotSelected) << i;
  EXPECT_EQ(M().selectedCount, 1);
  // Indices that are there still select.
  EXPECT_EQ(Send("select.ind 1, 2"), kDone);
  EXPECT_EQ(M().selectedCount, 2);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

// A closed floor extruded by set.object.vect to 2400 and then to 3000: the
// sides stand 3 m high, as the Selection page's "Z Axis" cell leaves them;
// the top, a plain copy made by the first extrusion, stays at 2400 as it
// does there; nothing is left half selected.
TEST_F(PeerWordAnswersTest, ANewExtrusionVectorTakesTheSidesAndTheTopAlong) {
  ASSERT_EQ(Send("model.new"), kDone);
  M().SetOption(kOptCapExtrusions, 1);
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {0, 4000, 0}, {5000, 4000, 0}, {5000, 0, 0}});
  const std::string word = "set.object.vect " + std::to_string(floor);
  ASSERT_EQ(Send(word + " 0 0 2400"), kDone);
  const int objects = M().GetObjectCount();
  ASSERT_EQ(objects, floor + 6) << "four sides and a top";
  ASSERT_EQ(Send(word + " 0 0 3000"), kDone);
  ASSERT_EQ(M().GetObjectCount(), objects) << "no new sides";
  EXPECT_EQ(M().objects[floor].vector.z, 3000.0f);
  for (int i = floor + 1; i < objects; ++i) {
    SCOPED_TRACE(i);
    const ObjectData& o = M().objects[i];
    float low = 1e9f, high = -1e9f;
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      low = std::min(low, M().nodes[n].position.z);
      high = std::max(high, M().nodes[n].position.z);
    }
    if (o.type == kCeiling) {
      EXPECT_FLOAT_EQ(low, 2400.0f);
      EXPECT_FLOAT_EQ(high, 2400.0f);
    } else {
      EXPECT_EQ(o.link, floor);
      EXPECT_FLOAT_EQ(low, 0.0f);
      EXPECT_FLOAT_EQ(high, 3000.0f);
    }
  }
  for (int i = 0; i < M().GetObjectCount(); ++i) {
    EXPECT_TRUE(M().objects[i].state == kSelected || M().objects[i].state == kNotSelected)
        << "object " << i << " left with selection byte " << int(M().objects[i].state);
  }
}

// Every word that names a menu item (the menu table's path) runs that item
// when typed as named, as it does with "menu." in front; the families' own
// words keep theirs. The acoustic ray settings are read and set under their
// names.
TEST_F(PeerWordAnswersTest, EveryWordNamedForAMenuItemRunsItTypedAsNamed) {
  StartWithSampleCopy("small_house");
  std::vector<std::pair<int, int>> ran;
  CommandDispatcher& d = program.Dispatcher();
  auto previous = d.Hooks().commandDone;
  d.Hooks().commandDone = [&](int command, int argument) {
    ran.emplace_back(command, argument);
    if (previous) previous(command, argument);
  };
  const struct {
    const char* word;
    int command, argument;
  } named[] = {
      {"calculate.adjacencies", 9001, 0}, {"calculate.colour.scale", 9070, 0}, {"calculate.custom.scale", 9071, 0},
      {"calculate.fit.area", 9060, 0}, {"calculate.reset.area", 9061, 0}, {"calculate.solar.view", 9023, 0},
      {"context.line.render", 2052, 0}, {"display.solar.view", 8053, 0}, {"display.zone.toggle", 8030, 0},
      {"draw.child.object", 6019, 0}, {"edit.delete", 2013, 0}, {"edit.duplicate", 2020, 0}, {"edit.facet", 5036, 0},
      {"edit.fix.links", 4042, 0}, {"edit.grid.spacing", 2044, 0}, {"edit.group", 4051, 0}, {"edit.link", 4040, 0},
      {"edit.morph", 5035, 0}, {"edit.offset", 2021, 0}, {"edit.ungroup", 4050, 0}, {"edit.unlink", 4041, 0},
      {"import.grid", 1110, 0}, {"model.zone.dlg", 7000, 0}, {"modify.add.at.centre", 5047, 0},
      {"modify.align.grid", 5020, 0}, {"modify.break", 5042, 0}, {"modify.extend", 5041, 0},
      {"modify.intersect", 5043, 0}, {"modify.join", 5044, 0}, {"modify.merge.triangles", 5022, 0},
      {"modify.move.to.current", 5050, 0}, {"modify.move.to.zone", 5049, 0}, {"modify.normal.now", 5060, 0},
      {"modify.orient.origin", 5046, 0}, {"modify.rev.normals", 5030, 0}, {"modify.schedule", 5004, 0},
      {"modify.simplify", 5023, 0}, {"modify.surface.grid", 5032, 0}, {"modify.surface.sub", 5033, 0},
      {"modify.trim", 5040, 0}, {"modify.xform.revolve", 5017, 0}, {"modify.zone.on", 5053, -16},
      {"save.grid", 1102, 0}, {"save.results", 1101, 0}, {"select.tag.acoustic", 4033, 0},
      {"select.tag.cutting", 4030, 0}, {"select.tag.reflector", 4032, 0}, {"select.tag.shaded", 4031, 0},
      {"view.clipbd.copy", 3033, 0},
  };
  for (const auto& n : named) {
    SCOPED_TRACE(n.word);
    ran.clear();
    const int32_t answer = Send(n.word);
    EXPECT_NE(answer, kNothing) << Log();
    ASSERT_FALSE(ran.empty()) << "nothing ran";
    EXPECT_EQ(ran.front(), std::make_pair(n.command, n.argument));
    EXPECT_EQ(M().remoteCommand, 0);
    // Whatever a dialog left open is closed before the next word.
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  }
  // The web-page item is a help lookup only: nothing to run, with menu. or
  // without.
  for (const char* word : {"help.hints.tips", "menu.help.hints.tips"}) {
    ClearLog();
    EXPECT_EQ(Send(word), kNothing) << word;
    EXPECT_TRUE(Logged("the program has no menu command 11002 to run")) << Log();
  }
  // The cutting plane: the one selected surface assigned, as the menu does.
  const int surface = SelectFirstSurface();
  ASSERT_GE(surface, 0);
  EXPECT_EQ(Send("select.tag.cutting"), kDone);
  EXPECT_EQ(M().cuttingPlane, surface);
  EXPECT_EQ(M().objects[surface].state, kSelected) << "the selection stays";
  // The families' own words keep their meaning: select.object is the
  // selection mode, not the menu's Select Related.
  ran.clear();
  EXPECT_EQ(Send("select.object 3"), kDone);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(M().selectedCount, 1);
  EXPECT_EQ(M().objects[3].state, kSelected);
  d.Hooks().commandDone = previous;
  // The acoustic ray settings by their names.
  for (const char* key : {"count", "nodes", "dist", "incr", "maxd", "refl", "rand", "prec", "angl", "azi", "alt",
                          "sour", "rt60", "edt", "avga", "mean", "flag num"}) {
    const std::optional<std::string> value = Ask(std::string("get.rays.") + key);
    ASSERT_TRUE(value.has_value()) << key;
    EXPECT_NE(*value, "nil") << key;
  }
  EXPECT_EQ(Send("set.rays.incr 250"), kDone);
  EXPECT_EQ(Ask("get.rays.incr"), std::optional<std::string>("250"));
}

// A Radiance settings value that gives only its first numbers (flags and
// sky) sets those at start-up and keeps the others as they were.
TEST_F(PeerWordAnswersTest, APartialRadianceSettingsValueSetsItsLeadingNumbersAtStartUp) {
  const RadianceExportSettings kept = TheRadianceSettings();
  RadianceExportSettings before;
  before.lightMode = 2;
  before.imageWidth = 800;
  before.action = 3;
  TheRadianceSettings() = before;
  window->close();
  window.reset();
  WriteSetting(orielux_settings::kRadianceData, "8 3");
  StartupSettings startup = program.Start(false);
  window = std::make_unique<MainWindow>(program, startup);
  program.Messages().SetPresenter(&boxes);
  RadianceExportSettings expected = before;
  expected.flags = 8;
  expected.skyType = 3;
  EXPECT_EQ(TheRadianceSettings(), expected) << FormatRadianceData(TheRadianceSettings());
  TheRadianceSettings() = kept;
}

// A drawing imported by File > Import with zones by layer names and zones
// from closed polylines with height: the outline on layer GF_Zone makes
// the zone "GF_Zone" (no other, empty one), and a line on that layer joins
// it.
TEST_F(PeerWordAnswersTest, AZoneMadeFromAnOutlineIsNamedAfterItsLayer) {
  OpenSample("box_room");
  const int zones = M().GetZoneCount();
  const std::string path = out + "/plan.dxf";
  olx::testing::WriteText(path,
                          "  0\nSECTION\n  2\nENTITIES\n"
                          "  0\nPOLYLINE\n  8\nGF_Zone\n 66\n1\n 70\n1\n 39\n3000\n"
                          "  0\nVERTEX\n  8\nGF_Zone\n 10\n0\n 20\n0\n 30\n0\n"
                          "  0\nVERTEX\n  8\nGF_Zone\n 10\n5000\n 20\n0\n 30\n0\n"
                          "  0\nVERTEX\n  8\nGF_Zone\n 10\n5000\n 20\n4000\n 30\n0\n"
                          "  0\nVERTEX\n  8\nGF_Zone\n 10\n0\n 20\n4000\n 30\n0\n"
                          "  0\nSEQEND\n  8\nGF_Zone\n"
                          "  0\nLINE\n  8\nGF_Zone\n 10\n1000\n 20\n1000\n 30\n0\n 11\n2000\n 21\n1000\n 31\n0\n"
                          "  0\nLINE\n  8\nSite\n 10\n0\n 20\n-2000\n 30\n0\n 11\n5000\n 21\n-2000\n 31\n0\n"
                          "  0\nENDSEC\n  0\nEOF\n");
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("*.dxf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  bool asked = false;
  WhenShown<olx::exchange::DxfOptionsDialog>([&asked](olx::exchange::DxfOptionsDialog* d) {
    asked = true;
    d->Zones()->setCurrentIndex(d->Zones()->findText("Layer Names"));
    d->Box(kDxfZonesFromPolylines)->setChecked(true);
    d->findChild<QPushButton*>("ButtonOK")->click();
  });
  QAction* import = window->ActionFor(cmd::kImport, 0);
  ASSERT_NE(import, nullptr);
  import->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(asked);
  std::vector<std::string> added;
  for (int z = zones; z < M().GetZoneCount(); ++z) added.push_back(M().GetZoneName(z, 0));
  EXPECT_EQ(added, (std::vector<std::string>{"GF_Zone", "Site"}));
  int floors = 0, inZone = 0;
  for (int i = 0; i < M().GetObjectCount(); ++i) {
    if (M().objects[i].zone != zones) continue;
    ++inZone;
    if (M().objects[i].type == kFloor && (M().objects[i].flags & kObjOwnZone)) ++floors;
  }
  EXPECT_EQ(floors, 1);
  EXPECT_EQ(inZone, 1 + 4 + 1 + 1) << "the floor, four walls, the ceiling and the line";
}

}  // namespace olx::app::test_support::peer_word_answers
