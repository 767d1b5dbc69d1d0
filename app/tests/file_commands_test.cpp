#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/acoustics/speaker_fans.h"
#include "commands/command_dispatcher.h"
#include "app/file_commands.h"
#include "app/tests/files_fixture.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"

using namespace olx::app;
using namespace olx::app::testing;
namespace fs = std::filesystem;

namespace {

// The bindings in commands refer to both dispatcher and cmds. It is declared after them, so it is
// built after the dispatcher and destroyed before either.
struct FileCommandsTest : ::testing::Test, FilesFixtureParts {
  ImportExportContext io;
  RecentFileList recent;
  ScriptedDialogs dialogs;
  CommandDispatcher dispatcher;
  std::string caption;
  // scaleAnswer is what the scale question returns: with 1 an import goes on, with 2 it stops
  // before reading.
  int redraws = 0, undoResets = 0, scaleAnswer = 1;
  std::vector<int> undoSteps;
  bool ctrl = false;
  std::unique_ptr<FileCommands> cmds;
  CommandSet commands{dispatcher};

  void SetUp() override {
    dialogs.Install();
    io.model = &model;
    io.messages = &messages;
    io.project = &files.Project();
    io.text.elements = &elements;
    // The host is a local of SetUp, so a test that changes a callback later goes through
    // cmds->Host(). Changes to io are seen directly, since the host holds its address.
    FileCommandHost h;
    h.model = &model;
    h.messages = &messages;
    h.files = &files;
    h.io = &io;
    h.recent = &recent;
    h.setCaption = [this](const std::string& c) { caption = c; };
    h.redraw = [this](int) { ++redraws; };
    h.resetUndo = [this] { ++undoResets; };
    h.storeUndo = [this](int step) { undoSteps.push_back(step); };
    h.ctrlHeld = [this] { return ctrl; };
    // Command 9600 is the scale question. Any other command sent through the host gets 0.
    h.dispatch = [this](int command, int) { return command == 9600 ? scaleAnswer : 0; };
    cmds = std::make_unique<FileCommands>(h);
    // Binding dereferences cmds, so it has to follow make_unique.
    BindModelFileCommands(commands, *cmds);
    BindFileCommands(commands, *cmds);
  }
  // A copy of a sample in the test folder (so that it can be spoiled).
  std::string CopyOfSample(const std::string& name) {
    const std::string to = TestPath(name + ".olx");
    fs::copy_file(SamplePath(name), to, fs::copy_options::overwrite_existing);
    return to;
  }
  // Queues the answer first, then runs Open (1010), which takes it. ASSERT_EQ needs a void
  // function and leaves only this helper when it fails; the calling test carries on.
  void OpenByDialog(const std::string& path) {
    dialogs.Answer(1, path);
    ASSERT_EQ(dispatcher.DoCommand(1010, 0), 1);
  }
};

TEST_F(FileCommandsTest, OpenThroughTheDialogReadsTheSampleAndKeepsItsPath) {
  const std::string path = SamplePath("small_house");
  OpenByDialog(path);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].title, "Load ORIELUX Model");
  // Nine filters, matching the indexes 1 to 9 that OpenRoute is tested with below.
  EXPECT_EQ(dialogs.requests[0].filters.size(), 9u);
  EXPECT_GT(model.GetObjectCount(), 0);
  EXPECT_EQ(cmds->CurrentPath(), path);
  EXPECT_EQ(caption, "ORIELUX - " + path);
  EXPECT_EQ(recent.entries[0], path);
  EXPECT_TRUE(ui.Saw(291));
  EXPECT_EQ(undoResets, 1);
  EXPECT_GT(redraws, 0);
}

TEST_F(FileCommandsTest, AFailedOpenKeepsTheModelItsPathAndItsModifiedFlag) {
  OpenByDialog(SamplePath("box_room"));
  const int objects = model.GetObjectCount();
  model.modified = 1;
  const std::string bad = TestPath("bad.olx");
  // The temporary stream closes at the end of the statement, so the text is on disk before Open
  // reads it.
  std::ofstream(bad) << "not a model file at all";
  // A marker no command would set, so any caption change during the failed open shows up, even one
  // that repeats the old path.
  caption = "unchanged";
  dialogs.Answer(1, bad);
  dispatcher.DoCommand(1010, 0);
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_EQ(model.modified, 1);
  EXPECT_EQ(cmds->CurrentPath(), SamplePath("box_room"));
  EXPECT_EQ(caption, "unchanged");
  EXPECT_EQ(recent.entries[0], SamplePath("box_room"));
  EXPECT_TRUE(boxes.SawText("bad.olx"));
}

TEST_F(FileCommandsTest, SaveAsWritesAModelThatReadsBackAndCopiesTheShadingSideFile) {
  // A copy is used because side files are found by the model's folder and base name, and the .shd
  // file must not be put beside the real sample.
  const std::string original = CopyOfSample("small_house");
  std::ofstream(TestPath("small_house.shd")) << "shading tables";
  OpenByDialog(original);
  const int objects = model.GetObjectCount(), nodes = model.GetNodeCount();
  const std::string target = TestPath("saved_house.olx");
  dialogs.Answer(1, target);
  EXPECT_EQ(dispatcher.DoCommand(1012, 0), 1);
  ASSERT_TRUE(fs::exists(target));
  EXPECT_EQ(cmds->CurrentPath(), target);
  EXPECT_EQ(caption, "ORIELUX - " + target);
  EXPECT_EQ(recent.entries[0], target);
  EXPECT_TRUE(fs::exists(TestPath("saved_house.shd")));
  EXPECT_FALSE(fs::exists(TestPath("saved_house.adj")));  // none to copy

  // Save onto the same name keeps the side file whole.
  EXPECT_EQ(dispatcher.DoCommand(1011, 0), 1);
  // Source and target are now the same file. A copy that emptied its target first would leave 0
  // bytes instead of the 14 written above.
  EXPECT_EQ(fs::file_size(TestPath("saved_house.shd")), std::string("shading tables").size());

  // Reads into a second model, so the counts can only come from the file and not from what is
  // still in memory.
  Model3DClass again;
  again.SetMessageSink(&messages);
  again.NewModel();
  ASSERT_TRUE(files.Read(target, again));
  EXPECT_EQ(again.GetObjectCount(), objects);
  EXPECT_EQ(again.GetNodeCount(), nodes);
}

TEST_F(FileCommandsTest, TheSpeakerFansTravelWithTheModelFile) {
  // Write and Read below are given only a path and a model, so the fans reach the file through the
  // shared settings this reference names. The old values are put back at the end because later
  // tests in the same process see the same object.
  LinkedRaySettings& fans = TheLinkedRaySettings();
  const LinkedRaySettings before = fans;
  fans.increment = 2.5f;
  fans.startAngle = 30.0f;
  fans.stopAngle = 150.0f;
  fans.reflections = 4;
  const std::string target = TestPath("fans_house.olx");
  ASSERT_TRUE(files.Write(target, model));
  // Back to the defaults, so the values checked below must have come from the file.
  fans = LinkedRaySettings{};
  Model3DClass again;
  again.SetMessageSink(&messages);
  again.NewModel();
  ASSERT_TRUE(files.Read(target, again));
  EXPECT_FLOAT_EQ(fans.increment, 2.5f);
  EXPECT_FLOAT_EQ(fans.startAngle, 30.0f);
  EXPECT_FLOAT_EQ(fans.stopAngle, 150.0f);
  EXPECT_EQ(fans.reflections, 4);
  // A model saved before the fans were kept leaves them as they are.
  fans.increment = 7.0f;
  ASSERT_TRUE(files.Read(SamplePath("small_house"), again));
  EXPECT_FLOAT_EQ(fans.increment, 7.0f);
  fans = before;
}

TEST_F(FileCommandsTest, RevertAsksThenRestoresTheSavedModel) {
  OpenByDialog(CopyOfSample("box_room"));
  const int objects = model.GetObjectCount();
  // Makes the edited model differ from the saved one by one object, which tells a real revert from
  // one that did nothing.
  model.DeleteObject(0);
  model.modified = 1;
  // Cancel has to be scripted, since an empty answer queue counts as OK. Assigning the whole queue
  // also drops leftover answers.
  boxes.answers = {kResultCancel};
  EXPECT_EQ(dispatcher.DoCommand(1013, 0), 0);
  EXPECT_EQ(model.GetObjectCount(), objects - 1);
  EXPECT_TRUE(boxes.SawText("Revert to previous?"));

  boxes.answers = {kResultOk};
  EXPECT_EQ(dispatcher.DoCommand(1013, 0), 1);
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_EQ(model.modified, 0);
  EXPECT_TRUE(ui.Saw(285));
}

TEST_F(FileCommandsTest, ARevertThatCannotReadKeepsTheEditsMarkedModified) {
  const std::string path = CopyOfSample("box_room");
  OpenByDialog(path);
  const int objects = model.GetObjectCount();
  model.DeleteObject(0);
  model.modified = 1;
  // Spoils the file after it was opened, so the failure comes while Revert reads it. The edited
  // model must survive that read, still one object short.
  std::ofstream(path, std::ios::trunc) << "spoiled";
  boxes.answers = {kResultOk};
  // A failure gives -1, which callers can tell from the 0 of a cancelled question.
  EXPECT_EQ(dispatcher.DoCommand(1013, 0), -1);  // failed: the reader said why
  EXPECT_EQ(model.GetObjectCount(), objects - 1);
  EXPECT_EQ(model.modified, 1);  // a later Save must not be skipped
}

TEST_F(FileCommandsTest, WhileARemoteCommandRunsRevertDiscardsNothingAndNoDialogOpens) {
  OpenByDialog(CopyOfSample("box_room"));
  const int objects = model.GetObjectCount();
  model.DeleteObject(0);
  model.modified = 1;
  // The message service holds the address of this field, so setting it here changes how messages
  // behave too. It is set after the open, which still needs its dialog.
  model.remoteCommand = kRemoteCommand;
  // No box answer is queued. Had the question reached the boxes, the default OK would have let the
  // revert go ahead and restored the object.
  EXPECT_EQ(dispatcher.DoCommand(1013, 0), -1);  // failed: nothing reverted
  EXPECT_EQ(model.GetObjectCount(), objects - 1);
  const size_t asked = dialogs.requests.size();
  EXPECT_EQ(dispatcher.DoCommand(1012, 0), -1);  // Save As cannot ask: failed, nothing written
  EXPECT_EQ(dialogs.requests.size(), asked);
  EXPECT_FALSE(log.lines.empty());  // the error log says why
}

TEST_F(FileCommandsTest, SaveWithoutANameAsksForOne) {
  OpenByDialog(SamplePath("box_room"));
  // New clears the current path, which leaves the following Save with no name to write to.
  dispatcher.DoCommand(1000, 0);
  dialogs.Answer(1, TestPath("fresh"));
  EXPECT_EQ(dispatcher.DoCommand(1011, 0), 1);
  EXPECT_EQ(dialogs.requests.back().title, "Save ORIELUX Model");
  // The name was typed without an extension; the save adds .olx, and the current path holds the
  // completed name.
  EXPECT_TRUE(fs::exists(TestPath("fresh.olx")));
  EXPECT_EQ(cmds->CurrentPath(), TestPath("fresh.olx"));
}

TEST_F(FileCommandsTest, RevertOfANeverSavedModelDoesNothing) {
  // With no path there is nothing to read back, so the command ends with 1 and asks nothing.
  EXPECT_EQ(dispatcher.DoCommand(1013, 0), 1);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(FileCommandsTest, NewRefusedAtTheSaveQuestionKeepsTheModel) {
  OpenByDialog(SamplePath("box_room"));
  const int objects = model.GetObjectCount();
  model.modified = 1;
  // The save question goes through the interface double, not the message boxes. An answer of 0
  // refuses, and New then returns 0 before touching the model or its path.
  ui.saveAnswer = 0;
  EXPECT_EQ(dispatcher.DoCommand(1000, 0), 0);
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_EQ(cmds->CurrentPath(), SamplePath("box_room"));
  ui.saveAnswer = 1;
  model.modified = 0;
  EXPECT_EQ(dispatcher.DoCommand(1000, 0), 1);
  EXPECT_EQ(model.GetObjectCount(), 0);
  EXPECT_EQ(cmds->CurrentPath(), "");
}

TEST_F(FileCommandsTest, ImportRecordsOneStepAndAScaleCancelReadsNothing) {
  OpenByDialog(SamplePath("box_room"));
  const int objects = model.GetObjectCount();
  io.model = &model;
  // Exports the open room to get a file with a known number of objects to import.
  ASSERT_EQ(ExportFileByType(io, kFileAsciiModel, TestPath("room.mod")), kFileAsciiModel);
  scaleAnswer = 2;
  dialogs.Answer(1, TestPath("room.mod"));
  dispatcher.DoCommand(1020, 0);
  EXPECT_EQ(model.GetObjectCount(), objects);
  scaleAnswer = 1;
  dialogs.Answer(1, TestPath("room.mod"));
  dispatcher.DoCommand(1020, 0);
  // Import adds to the model: the room's own objects plus the same number from room.mod.
  EXPECT_EQ(model.GetObjectCount(), 2 * objects);
  EXPECT_EQ(cmds->CurrentPath(), SamplePath("box_room"));  // added, not replaced
  // The text reader records its own step: none here. A DXF file gets one
  // from the dialog once its reader exists, none while it is refused.
  EXPECT_TRUE(undoSteps.empty());
  dialogs.Answer(2, TestPath("plan.dxf"));
  dispatcher.DoCommand(1020, 0);
  EXPECT_TRUE(undoSteps.empty());
  EXPECT_TRUE(boxes.SawText("DXF drawing"));
  io.hasForeign = [](int, bool) { return true; };
  // The reader only reports success, so plan.dxf need not exist and the one step recorded comes
  // from the command itself.
  io.foreignReader = [](int, const std::string&, int) { return 1; };
  dialogs.Answer(2, TestPath("plan.dxf"));
  dispatcher.DoCommand(1020, 0);
  // Comparing the whole list also proves that the earlier imports added no step.
  EXPECT_EQ(undoSteps, std::vector<int>{503});
}

TEST_F(FileCommandsTest, GeneralExportWritesTheAsciiModelAndNothingForAllFiles) {
  OpenByDialog(SamplePath("box_room"));
  // Index 17 is the last filter, for all files, which names no format to write. Both possible
  // names are checked, with and without an added extension.
  dialogs.Answer(17, TestPath("all"));
  dispatcher.DoCommand(1021, 0);
  EXPECT_FALSE(fs::exists(TestPath("all")));
  EXPECT_FALSE(fs::exists(TestPath("all.mod")));
  dialogs.Answer(1, TestPath("out.txt"));
  dispatcher.DoCommand(1021, 0);
  // The chosen filter decides the extension: out.txt with filter 1 is written as out.mod.
  EXPECT_TRUE(fs::exists(TestPath("out.mod")));
  // The dialog proposed the model's name without its extension.
  EXPECT_EQ(dialogs.requests.back().fileName, "box_room");
  EXPECT_EQ(dialogs.requests.back().filters.size(), 17u);
}

TEST_F(FileCommandsTest, QuickExportAsksTheFirstTimeThenWritesToTheLastFile) {
  std::vector<std::string> written;
  io.hasForeign = [](int, bool) { return true; };
  io.foreignWriter = [&](int, const std::string& p) {
    written.push_back(p);
    return 1;
  };
  WriteSetting(orielux_settings::kLastDxfFile, TestPath("old.dxf"));
  dialogs.Answer(1, TestPath("plan.dxf"));
  dispatcher.DoCommand(1231, 0);  // the setting alone does not skip the question
  EXPECT_EQ(dialogs.requests.size(), 1u);
  // The remembered setting only fills in the proposed name, without its folder.
  EXPECT_EQ(dialogs.requests[0].fileName, "old.dxf");
  EXPECT_EQ(ReadSetting(orielux_settings::kLastDxfFile), TestPath("plan.dxf"));
  dispatcher.DoCommand(1231, 0);
  // Still one request: the second export went to plan.dxf without asking.
  EXPECT_EQ(dialogs.requests.size(), 1u);
  ctrl = true;  // Ctrl asks again; cancelled, the command is not recorded
  dispatcher.SetLastCommand(7, 7);
  dialogs.Answer(0, "");
  EXPECT_EQ(dispatcher.DoCommand(1231, 0), 0);
  EXPECT_EQ(dialogs.requests.size(), 2u);
  // Two writes from three commands: the answered one, the unasked repeat, and none for the
  // cancelled one.
  EXPECT_EQ(written, (std::vector<std::string>{TestPath("plan.dxf"), TestPath("plan.dxf")}));
  EXPECT_EQ(dispatcher.LastCommand(), 7);
}

TEST_F(FileCommandsTest, QuickExportOfAFormatNotInThisBuildSaysSo) {
  EXPECT_EQ(dispatcher.DoCommand(1201, 0), 0);
  // Whether a writer exists has to be settled before the dialog, so the user is not asked for a
  // name that cannot be used.
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_TRUE(boxes.SawText("VRML scene"));
}

TEST_F(FileCommandsTest, RecentFilesOpenAndAMissingOneSaysSo) {
  OpenByDialog(SamplePath("box_room"));
  OpenByDialog(SamplePath("small_house"));
  // The newest file comes first, so opening small_house moved box_room to entry 1. Opening entry 1
  // then brings it back to the front.
  EXPECT_EQ(recent.entries[1], SamplePath("box_room"));
  EXPECT_EQ(cmds->OpenRecent(1), 1);
  EXPECT_EQ(cmds->CurrentPath(), SamplePath("box_room"));
  EXPECT_EQ(recent.entries[0], SamplePath("box_room"));
  const int objects = model.GetObjectCount();
  // Put into the list directly, since a file that does not exist could not get there by being
  // opened.
  PushRecentFile(recent, TestPath("gone.olx"));
  EXPECT_EQ(cmds->OpenRecent(0), 0);
  EXPECT_TRUE(boxes.SawText("gone.olx"));
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_EQ(cmds->OpenRecent(9), 0);  // an empty entry
}

TEST_F(FileCommandsTest, ClimateFileStartsInTheWeatherFolderThenAtTheLastFile) {
  cmds->Host().installFolder = "/opt/orielux";
  dialogs.Answer(0, "");
  EXPECT_EQ(cmds->LoadClimateFile(0), 0);
  EXPECT_EQ(dialogs.requests.back().title, "Load Climate Data File");
  EXPECT_EQ(dialogs.requests.back().folder, "/opt/orielux/Weather Data");
  const std::string wea = TestPath("london.wea");
  std::ofstream(wea) << "weather";
  dialogs.Answer(1, wea);
  // The file exists, but no loadWeather callback is set yet, so the command gives a message and
  // returns 0.
  EXPECT_EQ(cmds->LoadClimateFile(0), 0);  // no weather reader in this build
  EXPECT_TRUE(boxes.SawText("weather file"));
  std::string loaded, labelled;
  cmds->Host().loadWeather = [&](const std::string& p, int) {
    loaded = p;
    return 1;
  };
  cmds->Host().climateLoaded = [&](const std::string& p) { labelled = p; };
  dialogs.Answer(1, wea);
  EXPECT_EQ(cmds->LoadClimateFile(0), 1);
  EXPECT_EQ(loaded, wea);
  EXPECT_EQ(labelled, wea);
  EXPECT_EQ(cmds->ClimatePath(), wea);
  dialogs.Answer(0, "");
  cmds->LoadClimateFile(0);
  // The name is proposed from the last file that loaded, and the cancelled dialog does not clear
  // it.
  EXPECT_EQ(dialogs.requests.back().fileName, "london.wea");
}

// One row: the 1-based filter index (0 for a cancelled dialog), the file name, the expected type
// code and whether a scale must be asked for.
struct RouteCase {
  int index;
  const char* file;
  int code;
  bool askScale;
};

TEST(DialogRoutes, OpenAndImportFiltersGiveTheirCodes) {
  // A known extension wins over the filter, in any case: filter 1 with plan.dxf gives 11, not 1.
  // Without an extension the filter decides, so filter 1 with house gives 1. Under filter 9, all
  // files, an unknown extension such as a.xyz falls back to 10.
  const RouteCase open[] = {{1, "a.olx", 1, false},  {2, "a.zon", 9, false},  {3, "a.mod", 10, true},
                            {4, "a.dxf", 11, false}, {5, "a.3ds", 12, true},  {6, "a.stl", 19, true},
                            {7, "a.rad", 13, true},  {8, "a.plt", 36, true},  {9, "a.olx", 1, false},
                            {9, "a.xyz", 10, true},  {9, "a.STL", 19, true},  {0, "a.olx", 0, false},
                            {1, "plan.dxf", 11, false}, {3, "plan.DXF", 11, false}, {3, "scene.3DS", 12, true},
                            {3, "pen.plt", 36, true}, {1, "scene.rad", 13, true}, {1, "part.STL", 19, true},
                            {1, "walls.mod", 10, true}, {1, "house", 1, false}};
  for (const RouteCase& c : open) {
    const DialogRoute r = OpenRoute(c.index, c.file);
    EXPECT_EQ(r.code, c.code) << c.index << c.file;
    EXPECT_EQ(r.askScale, c.askScale) << c.index << c.file;
  }
  // The import list has its own numbering: a .dxf file is filter 2 here but 4 when opening. Filter
  // 10 is all files, where a.dat falls back to 10, and .HGL shares code 36 with .plt.
  const RouteCase import[] = {{1, "a.mod", 10, true}, {2, "a.dxf", 11, false}, {3, "a.3ds", 12, true},
                              {4, "a.stl", 19, true}, {5, "a.rad", 13, true},  {6, "a.plt", 36, true},
                              {7, "a.ray", 5, false}, {8, "a.grd", 6, false},  {9, "a.zon", 9, false},
                              {10, "a.grd", 6, false}, {10, "a.dat", 10, true}, {10, "old.ZON", 9, false},
                              {1, "plan.dxf", 11, false}, {5, "plan.Dxf", 11, false}, {1, "scene.3ds", 12, true},
                              {1, "pen.HGL", 36, true}};
  for (const RouteCase& c : import) {
    const DialogRoute r = ImportRoute(c.index, c.file);
    EXPECT_EQ(r.code, c.code) << c.index << c.file;
    EXPECT_EQ(r.askScale, c.askScale) << c.index << c.file;
  }
}

}  // namespace
