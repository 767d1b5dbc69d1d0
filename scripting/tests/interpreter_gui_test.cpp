// The command interpreter on a small model (two zones of three walls each),
// family by family: each word's result and its effect on the model, the
// library, the site and the files; test mode, bad arguments and texts that
// are not commands changing nothing.
#include <gtest/gtest.h>

#include "common/angles.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/solar/shape_verbs.h"
#include "commands/command_ids.h"
#include "commands/pending_commands.h"
#include "common/sun_position.h"
#include "support/script_fixture.h"
#include "testing/test_folder.h"

namespace olx::scripting::testing {
namespace {

namespace cmd = olx::app::cmd;
namespace fs = std::filesystem;


struct InterpreterTest : ScriptFixture {
  // Records the commands the dispatcher ran.
  void RecordCommands(std::initializer_list<int> numbers) {
    for (int n : numbers)
      p.dispatcher.Bind(n, [this, n](int argument) {
        dispatched.push_back({n, argument});
        return olx::app::Recorded(1);
      });
  }
  std::vector<std::pair<int, int>> dispatched;
  std::string Panel(int i) { return p.display.PanelText(i); }
};

TEST_F(InterpreterTest, TextsThatAreNotCommandsGiveZeroAndChangeNothing) {
  const std::string blank600(600, ' ');
  const char* texts[] = {"", "   ", "hello", " end", "x", "\x01\x02\xff", "set.", "set.zone.", "object.", "menu.",
                         "app.", "calc.", "calc.nothing", "set.unknown 1 2", "model.frobnicate", "grid.nothing 1",
                         "view.nosuchword", "opengl.redraw"};
  for (const char* t : texts) EXPECT_EQ(Run(t), 0) << t;
  EXPECT_EQ(Run(blank600), 0);
  // Too long to be a command at all: refused (see below), nothing changed.
  EXPECT_EQ(Run(std::string(10000, ';')), -1);
  EXPECT_EQ(model.modified, 0);
  EXPECT_EQ(model.GetObjectCount(), 6);
}

// A command of more than 511 characters is refused whole with a message
// (cut, a path in it would name another file); blanks at its end do not
// count, and a NUL ends it.
TEST_F(InterpreterTest, ACommandLongerThan511CharactersIsRefusedWhole) {
  const std::string before = SunPosition.GetPlaceName();
  std::string name(600, 'a');
  name.replace(500, 3, "XYZ");
  p.log.lines.clear();
  p.presenter.shown.clear();
  EXPECT_EQ(Run("set.locn " + name), -1);
  EXPECT_EQ(std::string(SunPosition.GetPlaceName()), before);
  ASSERT_EQ(p.presenter.shown.size(), 1u);
  EXPECT_NE(p.presenter.shown[0].find("609 characters long"), std::string::npos) << p.presenter.shown[0];
  // From another program or a script the message goes to the error log.
  EXPECT_EQ(language.ExecuteRemote("set.locn " + name), -1);
  ASSERT_EQ(p.log.lines.size(), 1u);
  EXPECT_NE(p.log.lines[0].find("at most 511"), std::string::npos) << p.log.lines[0];
  EXPECT_EQ(std::string(SunPosition.GetPlaceName()), before);
  // 511 characters run; blanks after them are no part of the command.
  const std::string exact = "set.locn " + std::string(502, 'b');
  ASSERT_EQ(exact.size(), 511u);
  EXPECT_EQ(Run(exact + std::string(300, ' ')), 1);
  EXPECT_EQ(std::string(SunPosition.GetPlaceName()), std::string(31, 'b'));
  EXPECT_EQ(Run(exact + "c"), -1);
  EXPECT_EQ(Run(std::string("set.zone.name 1 Before") + '\0' + "After"), 1);
  EXPECT_STREQ(model.zones[zoneA].name, "Before");
  EXPECT_EQ(Run(std::string(509, ' ') + "end"), -1);
}

TEST_F(InterpreterTest, ControlWordsFrameARunAndTestModeIsADryRun) {
  p.log.lines = {"old"};
  EXPECT_EQ(Run("script"), 1);
  EXPECT_EQ(p.log.resets, 1);
  EXPECT_EQ(Run("tes"), 1);
  EXPECT_EQ(language.testMode, 1);
  // In test mode nothing that would change the model, the library or a file
  // changes; the answers are those of a real run.
  const Vector3D before = NodeOf(2, 0);
  const std::string dry[] = {"model.new", "model.rev", "set.zone.name 1 X", "set.zone.hidden 1", "set.node.pos 0 5 5 5",
                       "set.object.flag 0 1024", "set.object.tag 0 2048", "set.material.name 0 Renamed",
                       "object.move 2 1000 0 0", "selection.morph 3", "selection.flatt 0", "menu.edit.undo",
                       "set.project.title Dry", "weather.name Nowhere", "set.locn Elsewhere",
                       "set.loca 10 10 0 1", "calc.vol", "model.dump " + olx::testing::TestFolder() + "/dry.olx"};
  const std::string libraryName = p.library.GetName(0);
  RecordCommands({cmd::kUndo});
  for (const std::string& t : dry) EXPECT_GT(Run(t), 0) << t;
  EXPECT_STREQ(model.zones[zoneA].name, "Office");
  EXPECT_EQ(model.IsZoneFlagSet(zoneA, kZoneHidden), 0);
  EXPECT_EQ(model.GetObjectCount(), 6);
  EXPECT_EQ(NodeOf(2, 0).x, before.x);
  EXPECT_EQ(model.objects[0].flags & 1024, 0);
  EXPECT_EQ(p.library.GetName(0), libraryName);
  EXPECT_TRUE(dispatched.empty());
  EXPECT_EQ(p.project.jobName, "");
  EXPECT_STREQ(SunPosition.GetPlaceName(), "Perth");
  EXPECT_FALSE(fs::exists(olx::testing::TestFolder() + "/dry.olx"));
  EXPECT_EQ(model.modified, 0);
  // Selection still works, so that a dry run can be checked.
  EXPECT_EQ(Run("set.zone.sel 1"), 2);
  EXPECT_EQ(model.selectedCount, 3);

  EXPECT_EQ(Run("ENDLESS"), 1);
  EXPECT_EQ(language.testMode, 0);
  EXPECT_EQ(Panel(3), "Automation complete.");
  EXPECT_EQ(infoUpdates, 1);
  EXPECT_EQ(Run("set.zone.name 1 Lounge"), 1);
  EXPECT_STREQ(model.zones[zoneA].name, "Lounge");

  language.testMode = language.sketchPenMode = 1;
  EXPECT_EQ(Run("abort"), 1);
  EXPECT_EQ(Panel(3), "Automation aborted.");
  EXPECT_EQ(language.testMode + language.sketchPenMode, 0);
  p.currentFile = "/models/house.olx";
  language.testMode = 1;
  Run("status.detail");  // not a word: the detail stays
  EXPECT_EQ(Run("done"), 1);
  EXPECT_EQ(Panel(2), "house.olx");
  EXPECT_EQ(Panel(3), "Automation aborted.") << "done leaves the detail as it was";
  EXPECT_EQ(language.testMode, 0);
  EXPECT_EQ(Run("paused 5000"), 1) << "paused only shows the message";
  EXPECT_EQ(Panel(2), "Script paused...");
  EXPECT_EQ(Run("pause nan"), 1);
  EXPECT_EQ(Run("pause -5"), 1);
}

TEST_F(InterpreterTest, TheAddObjectToolEndsBeforeAnyCommand) {
  ASSERT_EQ(cursor.StartTool(kToolAddObject, 0, 0), 1);
  ASSERT_EQ(cursor.GetToolMode(), kToolAddObject);
  EXPECT_EQ(Run("not a command"), 0);
  EXPECT_EQ(cursor.GetToolMode(), kToolSelect);
}

TEST_F(InterpreterTest, TheSiteTakesTheNameAndPositionThePlaceSearchSends) {
  EXPECT_EQ(Remote("setlocname TURIN, PIEDMONT, IT"), 1);
  EXPECT_EQ(Remote("setlocation 45.07 7.68 15.0 1"), 1);
  EXPECT_STREQ(SunPosition.GetPlaceName(), "TURIN, PIEDMONT, IT");
  EXPECT_NEAR(SunPosition.latitude / kRadiansPerDegreeF, 45.07, 1e-4);
  EXPECT_NEAR(SunPosition.longitude / kRadiansPerDegreeF, 7.68, 1e-4);
  EXPECT_NEAR(SunPosition.meridian / kRadiansPerDegreeF, 15.0, 1e-4);
  // Numbers left out keep the site's own.
  EXPECT_EQ(Run("set.location -31.9 115.8"), 1);
  EXPECT_NEAR(SunPosition.latitude / kRadiansPerDegreeF, -31.9, 1e-4);
  EXPECT_NEAR(SunPosition.meridian / kRadiansPerDegreeF, 15.0, 1e-4);
  EXPECT_EQ(Run("set.pos"), 1);
  EXPECT_NEAR(SunPosition.longitude / kRadiansPerDegreeF, 115.8, 1e-4);
  // Off the globe: refused. Numbers that are no numbers are not read, so
  // the site keeps its own (and the numbers after them are not read either).
  for (const char* bad : {"set.loca 91 0 0", "set.loca 0 181 0", "set.loca 0 0 -200"}) EXPECT_EQ(Run(bad), 0) << bad;
  for (const char* unread : {"setloca nan 5 5", "setloca 1e39 0 0", "setloca inf 1 1"}) EXPECT_EQ(Run(unread), 1) << unread;
  EXPECT_NEAR(SunPosition.latitude / kRadiansPerDegreeF, -31.9, 1e-4);
  EXPECT_NEAR(SunPosition.longitude / kRadiansPerDegreeF, 115.8, 1e-4);
  // A name longer than the site's field is cut to it.
  EXPECT_EQ(Run("set.locn " + std::string(40, 'N')), 1);
  EXPECT_EQ(std::strlen(SunPosition.GetPlaceName()), 31u);
  // Blanks at the end (a shortcut's text keeps one) are no part of the name.
  EXPECT_EQ(Run("set.locn Hobart \t "), 1);
  EXPECT_STREQ(SunPosition.GetPlaceName(), "Hobart");
  // While the model settings dialog is shown, it takes the position.
  std::vector<float> shown;
  language.Window().showSiteInDialog = [&](float a, float b, float c) {
    shown = {a, b, c};
    return true;
  };
  EXPECT_EQ(Run("set.location 51.5 0 0 1"), 1);
  EXPECT_EQ(shown, (std::vector<float>{51.5f, 0.0f, 0.0f}));
  EXPECT_NEAR(SunPosition.latitude / kRadiansPerDegreeF, -31.9, 1e-4) << "the site itself is unchanged";
  EXPECT_TRUE(ScriptInterpreter::RunsWhileModal("setlocname X"));
  EXPECT_TRUE(ScriptInterpreter::RunsWhileModal("set.position 1 2"));
  EXPECT_FALSE(ScriptInterpreter::RunsWhileModal("end"));
  EXPECT_FALSE(ScriptInterpreter::RunsWhileModal("set.zone.name 1 X"));
}

TEST_F(InterpreterTest, ZoneWordsCheckTheIndexAndCutTheName) {
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"set.zone.hidden 2", 2},          {"set.zone.lock 1 true", 2},       {"set.zone.therm 1", 1},
      {"set.zone.off 2 false", 2},       {"set.zone.volume 2 125.5", 1},    {"set.zone.rev 2 0.8", 1},
      {"set.zone.colour 2 FF0000 00FF00 0000FF", 2}, {"set.zone.activity 1 exercise", 1},
      {"set.zone.system 1 cooling", 1},  {"set.zone.occu 1 12 80 2", 1},     {"set.zone.oper 1 7 8 9 6", 1},
      {"set.zone.name 99 X", 0},         {"set.zone.name -1 X", 0},          {"set.zone.name 99999999999 X", 0},
      {"set.zone.volume 2", 0},          {"set.zone.volume 2 1e39", 0},      {"set.zone.frobnicate 2 1", 0},
      {"set.zone.activity 1 sleeping", 0}, {"set.zone.sche 1 5 0 0", 0},    {"set.zone.sche 1 -1 -1 -1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.text), c.result) << c.text;
  const ZoneData& z = model.zones[zoneB];
  EXPECT_TRUE(z.flags & kZoneHidden);
  EXPECT_TRUE(model.zones[zoneA].flags & kZoneLocked);
  EXPECT_FALSE(z.flags & kZoneOff);
  EXPECT_FLOAT_EQ(z.values[0], 125.5f);
  EXPECT_FLOAT_EQ(z.designValues[7], 0.8f);
  EXPECT_EQ(z.color, 0xFF0000);
  EXPECT_EQ(z.shadowColor, 0x00FF00);
  EXPECT_EQ(z.reflectColor, 0x0000FF);
  EXPECT_EQ(model.zones[zoneA].occupantActivity, 2);
  EXPECT_EQ(model.zones[zoneA].systemType, 5);
  EXPECT_EQ(model.zones[zoneA].occupants, 12);
  EXPECT_EQ(model.zones[zoneA].systemWeekdayStart, 7);
  EXPECT_EQ(model.zones[zoneA].systemWeekendStop, 6);
  EXPECT_EQ(Run("set.zone.hidden 2 false"), 2);
  EXPECT_FALSE(model.zones[zoneB].flags & kZoneHidden);
  EXPECT_EQ(Run("set.zone.name 1 " + std::string(60, 'Z')), 1);
  EXPECT_EQ(std::strlen(model.zones[zoneA].name), 39u);
  EXPECT_EQ(Run("set.zone.name 0 Garden"), 1);
  EXPECT_STREQ(model.zones[0].name, "Outside");
  EXPECT_EQ(Run("set.zone.cur 2"), 1);
  EXPECT_EQ(model.currentZone, zoneB);
}

TEST_F(InterpreterTest, ObjectAndNodeWordsCheckTheirIndicesAndNodeNumbers) {
  const int brick = p.library.FindElement(p.library.GetName(3));
  const struct {
    std::string text;
    int result;
  } cases[] = {
      {"set.object.node.p 1 2 50 60 70", 2},
      {"set.object.node.p 1 4 0 0 0", 0},  // the object has nodes 0..3
      {"set.object.node.p 1 -1 0 0 0", 0},
      {"set.object.node.p 1 999999 0 0 0", 0},
      {"set.object.node.p 99 0 0 0 0", 0},
      {"set.object.mat 2 " + std::string(p.library.GetName(3)), 1},
      {"set.object.mat 3 4 true", 1},
      {"set.object.mat 3 9999", 0},
      {"set.object.mat 3 NoSuchMaterial", 0},
      {"set.object.flag 0 1024", 1},
      {"set.object.flag 0 -5", 0},
      {"set.object.tag 0 2048 false", 1},
      {"set.object.curr 5", 1},
      {"set.object.type 4 window", 1},
      {"set.object.type 4 16", 0},
      {"set.object.attr2 4 3.5", 1},
      {"set.node.pos 7 100", 2},
      {"set.node.pos 8 nan 5", 2},
      {"set.node.pos 99999 1 1 1", 0},
      {"set.node.type 9 linked 3", 1},
      {"set.node.type 9 linked 99999", 0},
      {"set.node.type 9 constrained 99", 0},
      {"set.node.select 9", 2},
  };
  const Vector3D node7 = model.nodes[7].position, node8 = model.nodes[8].position;
  for (const auto& c : cases) EXPECT_EQ(Run(c.text), c.result) << c.text;
  EXPECT_EQ(NodeOf(1, 2).x, 50.0f);
  EXPECT_EQ(NodeOf(1, 2).z, 70.0f);
  EXPECT_EQ(model.objects[2].material, brick);
  EXPECT_EQ(model.objects[3].material, 4);
  EXPECT_EQ(model.objects[3].alternate, 4);
  EXPECT_TRUE(model.objects[0].flags & 1024);
  EXPECT_EQ(model.currentObject, 5);
  EXPECT_EQ(model.objects[4].type, int(kWindow));
  EXPECT_FLOAT_EQ(model.objects[4].attributes[1], 3.5f);
  // set.node.pos 7 100 changes only x; "nan" is not a number.
  EXPECT_EQ(model.nodes[7].position.x, 100.0f);
  EXPECT_EQ(model.nodes[7].position.y, node7.y);
  EXPECT_EQ(model.nodes[7].position.z, node7.z);
  EXPECT_EQ(model.nodes[8].position.x, node8.x);
  EXPECT_EQ(model.nodes[9].type, int(kNodeLinked));
  EXPECT_EQ(model.nodes[9].link, 3);
  EXPECT_EQ(model.nodes[9].state, kSelected);
}

TEST_F(InterpreterTest, MaterialWordsCutTextsAndKeepDataIndicesInRange) {
  ElementRecord& e = *p.library.GetElement(3);
  const float profile37 = e.profile[37];
  EXPECT_EQ(Run("set.material.data 3 40 0.5"), 1);
  EXPECT_EQ(e.profile[37], profile37);
  EXPECT_EQ(Run("set.material.data 3 5 0.25"), 1);
  EXPECT_FLOAT_EQ(e.profile[5], 0.25f);
  EXPECT_EQ(Run("set.material.name 3 " + std::string(100, 'M')), 1);
  EXPECT_EQ(std::strlen(e.name), 63u);
  EXPECT_EQ(Run("set.material.colour 3 0000FF 00FF00"), 1);
  EXPECT_EQ(e.internalColour, 0x0000FF);
  EXPECT_EQ(e.externalColour, 0x00FF00);
  EXPECT_EQ(Run("set.material.costt 3 perm"), 1);
  EXPECT_EQ(e.costMeasure, 1);
  EXPECT_EQ(Run("set.material.uvalue 3 2.5"), 1);
  EXPECT_FLOAT_EQ(p.library.GetElementProperty(3, 0), 2.5f);
  EXPECT_EQ(Run("set.material.name 99999 X"), 0);
  EXPECT_EQ(Run("set.material.type 3 wall"), 1);
  EXPECT_EQ(e.type, 4);
}

TEST_F(InterpreterTest, ObjectVerbsTransformOneObjectAndSelectionVerbsTheSelection) {
  const Vector3D start = NodeOf(3, 0);
  EXPECT_EQ(Run("object.move 3 1000 0 0"), 2);
  EXPECT_FLOAT_EQ(NodeOf(3, 0).x, start.x + 1000.0f);
  EXPECT_EQ(Run("object.move 99 1 0 0"), 0);
  EXPECT_EQ(Run("object.move 3"), 2) << "no values: nothing moves";
  EXPECT_FLOAT_EQ(NodeOf(3, 0).x, start.x + 1000.0f);
  EXPECT_EQ(Run("object.normal 3 3"), 2);  // laid flat, facing up
  EXPECT_NEAR(model.objects[3].normal.z, 1.0f, 1e-4);

  EXPECT_EQ(Run("select.all"), 1);
  EXPECT_EQ(model.selectedCount, 6);
  EXPECT_EQ(Run("select.foo"), 1);
  EXPECT_EQ(model.selectedCount, 0);
  const int redrawsBefore = viewRedraws;
  EXPECT_EQ(Run("set.object.select 0"), 1);
  EXPECT_EQ(Run("set.object.select 1"), 1);
  EXPECT_EQ(model.selectedCount, 2);
  EXPECT_EQ(viewRedraws, redrawsBefore + 2) << "each selection is drawn";
  const Vector3D a = NodeOf(0, 0), b = NodeOf(1, 0), other = NodeOf(2, 0);
  EXPECT_EQ(Run("selection.move 0 0 100"), 2);
  EXPECT_FLOAT_EQ(NodeOf(0, 0).z, a.z + 100.0f);
  EXPECT_FLOAT_EQ(NodeOf(1, 0).z, b.z + 100.0f);
  EXPECT_FLOAT_EQ(NodeOf(2, 0).z, other.z);
  EXPECT_EQ(Run("selection.rotate 0 0 45"), 1);
  EXPECT_EQ(Run("selection.delete"), 2);
  EXPECT_EQ(model.GetObjectCount(), 4);

  RecordCommands({cmd::kDisplayMode});
  EXPECT_EQ(Run("display.shadows"), 1);
  EXPECT_EQ(Run("display.nonsense"), 0);
  EXPECT_EQ(dispatched, (std::vector<std::pair<int, int>>{{cmd::kDisplayMode, 1}}));
  const int redrawsThen = viewRedraws;
  EXPECT_EQ(Run("redraw"), 1);
  EXPECT_EQ(viewRedraws, redrawsThen + 1);
}

// Extruding one object of a selection: its new sides carry the base's
// selected state, and the model's count follows them.
TEST_F(InterpreterTest, ExtrudingASelectedObjectKeepsTheSelectionCount) {
  for (const char* text : {"object.extrude 1 0 0 3000", "object.extrude 2 99999999999", "object.extrude 3 1e39"}) {
    ASSERT_EQ(Run("select.all"), 1);
    EXPECT_EQ(Run(text), 2) << text;
    int selected = 0;
    for (int i = 0; i < model.GetObjectCount(); ++i) selected += model.objects[i].state == kSelected ? 1 : 0;
    EXPECT_EQ(model.selectedCount, selected) << text;
  }
}

// Inflating turns each selected object's node line into a tube of facets,
// one undo step for the lot; the dry run leaves the model alone.
TEST_F(InterpreterTest, InflateMakesTubesOfTheSelectionInOneUndoStep) {
  ASSERT_EQ(Run("set.object.select 4"), 1);
  ASSERT_EQ(Run("set.object.select 5"), 1);
  const int objects = model.GetObjectCount();
  EXPECT_EQ(Run("test"), 1);
  EXPECT_EQ(Run("selection.inflate"), 2);
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_EQ(Run("abort"), 1);
  EXPECT_EQ(language.testMode, 0);
  EXPECT_EQ(Run("selection.inflate"), 2);
  // Three segments of 48 facets for each square's four nodes.
  EXPECT_EQ(model.GetObjectCount(), objects + 2 * 3 * 48);
  p.undo.Undo();
  EXPECT_EQ(model.GetObjectCount(), objects);
}

// Flattening takes its mode: the plane through an object's end nodes that
// also holds the vertical (0) or the x direction (otherwise); an object
// whose end nodes run along that direction is named once and left alone.
TEST_F(InterpreterTest, FlattenTakesItsModeAndNamesWhatItCannotFlatten) {
  const int node = model.GetObjectNode(0, 1);
  model.nodes[node].position.y = 300.0f;  // the square's second corner off its plane
  ASSERT_EQ(Run("set.object.select 0"), 1);
  // The end nodes of a square stand one above the other: no plane with the vertical.
  EXPECT_EQ(Run("selection.flatt 0"), 2);
  EXPECT_FLOAT_EQ(NodeOf(0, 1).y, 300.0f);
  ASSERT_EQ(p.presenter.shown.size(), 1u);
  EXPECT_EQ(p.presenter.shown[0], kFlattenRefusedMessage);
  // With x, the plane is the square's own: the corner goes back onto it.
  EXPECT_EQ(Run("selection.flatt 1"), 2);
  EXPECT_NEAR(NodeOf(0, 1).y, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(NodeOf(0, 1).x, 1000.0f);
  EXPECT_EQ(p.presenter.shown.size(), 1u);
  p.undo.Undo();
  EXPECT_FLOAT_EQ(NodeOf(0, 1).y, 300.0f);
}

TEST_F(InterpreterTest, MenuWordsRunOnlyTheCommandsOfTheMenus) {
  RecordCommands({cmd::kSnapFlags, cmd::kOpen, cmd::kQuickDxf, cmd::kViewKind, cmd::kTransformMirror,
                  cmd::kSelectionProperties});
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"menu.snap.grid 7", 1},   {"menu.file.open 7", 1},  {"menu.1230", 1},      {"MENU.3010", 1},
      {"menu.view.set 2", 1},    {"app.menu view.set 4", 1}, {"menu.modify.xform.mirror", 1},
      {"menu.modify.properties", 1}, {"menu.99999", 0},  {"menu.-5", 0},        {"menu.12345 1", 0},
      {"menu.", 0},              {"menu.rm -rf /", 0},     {"menu.nonsense", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.text), c.result) << c.text;
  EXPECT_EQ(dispatched, (std::vector<std::pair<int, int>>{{cmd::kSnapFlags, 1},
                                                           {cmd::kOpen, 7},
                                                           {cmd::kQuickDxf, 0},
                                                           {cmd::kViewKind, 0},
                                                           {cmd::kViewKind, 2},
                                                           {cmd::kViewKind, 4},
                                                           {cmd::kTransformMirror, 0},
                                                           {cmd::kSelectionProperties, 0}}));
}

TEST_F(InterpreterTest, ModelFilesKeepUnsavedWorkAndAnswerFailures) {
  RecordCommands({cmd::kNew});
  const std::string folder = olx::testing::TestFolder();
  // Unsaved work goes to a recovery file named in the error log first.
  model.modified = 1;
  EXPECT_EQ(Remote("model.new"), 1);
  ASSERT_EQ(p.files.written.size(), 1u);
  const std::string recovery = p.files.written[0];
  EXPECT_NE(recovery.find("/recovery/Untitled-"), std::string::npos) << recovery;
  ASSERT_FALSE(p.log.lines.empty());
  EXPECT_NE(p.log.lines.back().find(recovery), std::string::npos);
  EXPECT_EQ(dispatched.size(), 1u);

  // A copy keeps the model's file and its unsaved mark; a relative path
  // resolves against set.model.dir, not the working folder.
  const fs::path working = fs::current_path();
  fs::create_directories(folder + "/models");
  EXPECT_EQ(Run("set.model.dir " + folder + "/models"), 1);
  EXPECT_EQ(fs::current_path(), working);
  model.modified = 1;
  EXPECT_EQ(Run("model.dump copy"), 1);
  EXPECT_TRUE(fs::exists(folder + "/models/copy.olx"));
  EXPECT_EQ(model.modified, 1);
  EXPECT_EQ(p.currentFile, "");
  EXPECT_EQ(Run("set.model.dir " + folder + "/no such folder"), 0);

  EXPECT_EQ(Run("model.save"), 0) << "no file name yet";
  EXPECT_EQ(Run("model.savea /fail/house"), -1);
  EXPECT_EQ(Run("model.save.as house"), 1);
  EXPECT_EQ(p.currentFile, folder + "/models/house.olx");
  EXPECT_EQ(Run("model.save"), 1);
  EXPECT_EQ(Run("model.dump /fail/copy.olx"), -1);
  EXPECT_EQ(Run("model.load /fail/x.olx"), -1);
  EXPECT_EQ(Run("model.load"), 0);
  EXPECT_EQ(Run("model.export.xyz out"), 0);
  EXPECT_EQ(Run("model.export.dxf out.dxf"), -1) << "no writer of the type";
  olx::app::ForeignFileHandlers writer;
  writer.handles = [](int code, bool import) { return !import && code == olx::app::kFileDxf; };
  std::vector<std::string> exported;
  writer.write = [&](int, const std::string& path) {
    exported.push_back(path);
    return path.find("bad") == std::string::npos ? 1 : 0;
  };
  p.foreign.Add(writer);
  EXPECT_EQ(Run("model.export.dxf plan.dxf"), 1);
  EXPECT_EQ(Run("model.export.dxf bad.dxf"), -1);
  EXPECT_EQ(exported.front(), folder + "/models/plan.dxf");
  model.modified = 0;
  EXPECT_EQ(Run("model.rev"), 1);
  EXPECT_EQ(model.GetObjectCount(), 6) << "house.olx was written with six objects";
}

TEST_F(InterpreterTest, WeatherWordsNameTheClimateAndFindFilesInTheWeatherFolder) {
  EXPECT_EQ(Run("weather.name " + std::string(50, 'W')), 1);
  EXPECT_EQ(Run("weather.load"), 0) << "no climate loaded";
  EXPECT_EQ(Run("weather.load nosuchfile.wea"), 0);
  p.settings.weatherDir = olx::testing::SourceDir() + "/data/nowhere";
  EXPECT_EQ(Run("weather.load /etc/passwd"), 0) << "not a weather file";
}

// Without the results window's pages (a program without its window) their
// words say they are not available.
TEST_F(InterpreterTest, CalculationsRunOrSayTheyAreNotAvailable) {
  EXPECT_EQ(Run("calc.thermal.loads 3"), 0);
  ASSERT_FALSE(p.log.lines.empty());
  EXPECT_EQ(p.log.lines.back(), olx::app::NotAvailableYetText(cmd::kThermalAnalysis, 0));
  EXPECT_EQ(Run("calc.resources.energy"), 0);
  EXPECT_EQ(Run("calc.solar.tot 1 0 1"), 0);
  EXPECT_EQ(Run("calc.acoustic 1 2"), 0);
  EXPECT_EQ(p.log.lines.back(), olx::app::NotAvailableYetText(cmd::kAcousticResponse, 0));
  // Without its page the reverberation time is not reported as done.
  EXPECT_EQ(Run("calc.reverb"), 0);
  EXPECT_EQ(p.log.lines.back(), olx::app::NotAvailableYetText(cmd::kReverberationTime, 0));
  EXPECT_EQ(Run("calc.shading.total"), 0) << "no single surface selected";
  EXPECT_EQ(Run("calc.insol 0 400"), 0);
  EXPECT_EQ(Run("calc.adj"), 0) << "no adjacency command in a program without its window";
  const int ended = p.calculationsEnded;
  EXPECT_EQ(Run("calc.vol"), 1);
  EXPECT_EQ(p.calculationsEnded, ended + 1);
}

TEST_F(InterpreterTest, ProjectAndAttributeWords) {
  EXPECT_EQ(Run("set.project.title " + std::string(80, 'T')), 1);
  EXPECT_EQ(p.project.jobName.size(), 63u);
  EXPECT_EQ(Run("set.project.client Vantrel"), 1);
  EXPECT_EQ(Run("set.project.note first"), 1);
  EXPECT_EQ(Run("set.project.note second"), 1);
  EXPECT_EQ(p.project.notes, "first\r\nsecond");
  EXPECT_EQ(Run("set.project.notes replaced"), 1);
  EXPECT_EQ(p.project.notes, "replaced");
  p.partL = 0x4000 | 1;
  EXPECT_EQ(Run("set.project.partl zon false"), 1);
  EXPECT_EQ(p.partL, 1);
  EXPECT_EQ(Run("set.project.partl ADL2"), 1);
  EXPECT_EQ(p.partL, 3);
  EXPECT_EQ(Run("set.project.type 7"), 0);
  EXPECT_EQ(Run("set.project.type 2"), 1);
  EXPECT_EQ(model.buildingType, 2);

  EXPECT_EQ(Run("set.attribute.type 3 1"), 0);
  EXPECT_EQ(Run("set.attribute.type 2 5"), 2);
  EXPECT_EQ(model.valueChannelCodes[2], 5);
  model.calcOptions = 0;
  EXPECT_EQ(Run("set.attribute.flag vectors"), 2);
  EXPECT_EQ(Run("set.attribute.flag col true"), 2);
  EXPECT_EQ(model.calcOptions, 6);
  EXPECT_EQ(Run("set.attribute.flag vec false"), 2);
  EXPECT_EQ(model.calcOptions, 4);
}

// A remote command runs under the automation state (message boxes go to the
// error log), kept through nested runs until the outermost ends.
TEST_F(InterpreterTest, RemoteCommandsRunUnderTheAutomationState) {
  std::vector<int> states;
  p.dispatcher.Bind(cmd::kSnapsOff, [&](int) {
    states.push_back(model.remoteCommand);
    language.ExecuteRemote("menu.snap.settings");
    states.push_back(model.remoteCommand);
    return olx::app::Recorded(1);
  });
  p.dispatcher.Bind(cmd::kSnapSettings, [&](int) {
    states.push_back(model.remoteCommand);
    return olx::app::Recorded(1);
  });
  EXPECT_EQ(Remote("menu.snap.none"), 1);
  EXPECT_EQ(states, (std::vector<int>{kRemoteCommand, kRemoteCommand, kRemoteCommand}));
  EXPECT_EQ(model.remoteCommand, 0);
  EXPECT_EQ(Run("menu.snap.settings"), 1);
  EXPECT_EQ(states.back(), 0) << "the entry box's commands are the user's own";
}


// The selection words that pick by a relation or a record field, each over
// the six walls with a parent and two linked children, two materials, an
// alternate, a schedule and a tag set by hand; a word without modifier
// replaces the selection, and objects of a locked zone are left alone.
TEST_F(InterpreterTest, SelectionWordsPickChildrenParentsMaterialsSchedulesAndTags) {
  model.objects[0].flags |= kObjHasChildren;
  for (int c : {1, 2}) {
    model.objects[c].flags |= kObjLinkedChild;
    model.objects[c].link = 0;
  }
  model.objects[3].material = 41;
  model.objects[4].material = 41;
  model.objects[3].alternate = 43;
  model.objects[4].alternate = 41;
  model.objects[5].schedule = 2;
  model.objects[1].tags |= 32;
  model.objects[4].tags |= 512;
  auto selected = [this] {
    std::vector<int> s;
    for (int i = 0; i < model.objects.Count(); ++i)
      if (model.objects[i].state == kSelected) s.push_back(i);
    return s;
  };
  using V = std::vector<int>;
  EXPECT_EQ(Run("set.object.select 0"), 1);
  EXPECT_EQ(Run("select.chi"), 1);
  EXPECT_EQ(selected(), (V{1, 2})) << "the parent's children, the parent not";
  EXPECT_EQ(Run("select.par"), 1);
  EXPECT_EQ(selected(), (V{0})) << "the children's parent, the children not";
  EXPECT_EQ(Run("select.mat 41"), 1);
  EXPECT_EQ(selected(), (V{3, 4}));
  EXPECT_EQ(Run("select.alt 43"), 1);
  EXPECT_EQ(selected(), (V{3})) << "the alternate, not the primary, material";
  EXPECT_EQ(Run("select.sch 2"), 1);
  EXPECT_EQ(selected(), (V{5}));
  EXPECT_EQ(Run("select.tag 32"), 1);
  EXPECT_EQ(selected(), (V{1}));
  EXPECT_EQ(Run("select.tag 544"), 1);
  EXPECT_EQ(selected(), (V{1, 4})) << "any bit of the value";
  EXPECT_EQ(Run("select.sch -1"), 1);
  EXPECT_EQ(selected(), (V{0, 1, 2, 3, 4, 5})) << "a negative schedule takes every object";
  // The Store zone locked: its selected walls stay, the rule works on the rest.
  model.zones[zoneB].flags |= kZoneLocked;
  EXPECT_EQ(Run("select.mat 41"), 1);
  EXPECT_EQ(selected(), (V{3, 4, 5}));
  EXPECT_EQ(Run("select.ele 0"), 1);
  EXPECT_EQ(selected(), (V{3, 4, 5})) << "no wall has element type 0";
  EXPECT_EQ(Run("select.ele " + std::to_string(kWall)), 1);
  EXPECT_EQ(selected(), (V{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace olx::scripting::testing
