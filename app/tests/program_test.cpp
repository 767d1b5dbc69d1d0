/*
 * Drives an OrieluxProgram through start, service transactions, command line, file opening,
 * closing and undo, with no window and nobody to answer questions. The fixture builds a new
 * program for each test and gives it a fake model reader and writer and a presenter with a preset
 * answer; both must be in place before the test opens a file or provokes a question. Each test
 * then calls Start itself. Service transactions go in as DDE frames, and the helpers decode the
 * encoded replies.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/command_line.h"
#include "commands/model_file_io.h"
#include "app/program.h"
#include "common/dde_frame.h"
#include "common/escape.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "testing/test_folder.h"

using namespace olx::app;
namespace fs = std::filesystem;

namespace {

// Model files as a map from path to object count: enough for the shell.
struct FakeFiles : ModelFileIO {
  // Object count at the last Write to each path. Looking up a path that was never written gives 0,
  // because operator[] inserts a zero entry.
  std::map<std::string, int> written;
  bool Read(const std::string& path, Model3DClass& model) override {
    std::ifstream in(path);
    int objects = 0;
    // Parsing comes before NewModel, so a missing file or one without a leading number leaves the
    // current model as it was.
    if (!(in >> objects)) return false;
    model.NewModel();
    for (int i = 0; i < objects; ++i) model.AddObject(3, 0);
    return true;
  }
  bool Write(const std::string& path, Model3DClass& model) override {
    written[path] = model.GetObjectCount();
    // Same format that Read takes, so a written model can be opened again.
    std::ofstream(path) << model.GetObjectCount();
    // Without this a model just saved would still count as changed.
    model.modified = 0;
    return true;
  }
};

// Gives every question the same answer, whatever buttons are offered, and counts the questions.
struct FixedAnswer : MessagePresenter {
  int answer = kResultCancel;
  int asked = 0;
  int Present(const std::string&, const std::string&, const ButtonLayout&, int) override {
    ++asked;
    return answer;
  }
};

QByteArray Execute(OrieluxDDEClass& s, uint64_t conversation, const char* text) {
  return s.DDEServerProc(olx::dde::Frame{'E', {"SYSTEM", text}}, conversation);
}
// The result starts at -1 and stays there if ParseAnswer stores nothing.
int32_t AnswerOf(const QByteArray& frame) {
  auto decoded = olx::dde::DecodeFrame(frame);
  int32_t result = -1;
  olx::dde::ParseAnswer(decoded.frame, &result, nullptr);
  return result;
}

// The program keeps pointers to files and presenter, so they are declared before it and therefore
// destroyed after it.
struct ProgramTest : ::testing::Test {
  FakeFiles files;
  FixedAnswer presenter;
  std::unique_ptr<OrieluxProgram> program;
  void SetUp() override {
    program = std::make_unique<OrieluxProgram>();
    program->SetModelFiles(&files);
    program->Messages().SetPresenter(&presenter);
  }
  // Writes a file holding just a number, which FakeFiles::Read turns into that many objects. The
  // temporary stream closes at the end of its statement, so the file is complete when the path is
  // returned.
  std::string Sample(const char* name, int objects) {
    std::string path = olx::testing::TestFolder() + "/" + name;
    std::ofstream(path) << objects;
    return path;
  }
};

}  // namespace

TEST_F(ProgramTest, StartsWithAnEmptyModelTheDefaultLibraryAndItsService) {
  program->Start(false);
  EXPECT_STREQ(SettingsKey, "SOFTWARE\\Vantrel\\Orielux\\5.00");
  EXPECT_EQ(program->Model().GetObjectCount(), 0);
  // An empty model still has one zone; the request test below reads zone 0 as "Outside".
  EXPECT_EQ(program->Model().GetZoneCount(), 1);
  EXPECT_GT(program->Library().GetCount(), 0);
  EXPECT_NE(program->LibraryPath().find("ORIELUX z520.lib"), std::string::npos);
  EXPECT_TRUE(program->Service().IsRunning());
  EXPECT_EQ(program->Service().ServiceName(), QByteArray("ORIELUX_v5"));
  EXPECT_TRUE(fs::is_directory(program->UndoFolder()));
  EXPECT_EQ(program->UndoPrefix(), program->UndoFolder() + "/OLX");
  EXPECT_EQ(program->Model().IsOptionSet(kOptionStorePlaces), 1);
}

TEST_F(ProgramTest, ExecuteTransactionsRunTheCommandLanguageOrAreAnsweredBusy) {
  program->Start(false);
  OrieluxDDEClass& s = program->Service();
  // The service name matches without regard to case. The conversation has to be accepted here,
  // since the Execute calls below use its number.
  ASSERT_EQ(AnswerOf(s.DDEServerProc(olx::dde::Frame{'C', {"orielux_V5", "SYSTEM"}}, 1)), 1);
  EXPECT_EQ(AnswerOf(Execute(s, 1, "setlocname Perth")), olx::dde::kAcknowledged);
  EXPECT_STREQ(SunPosition.GetPlaceName(), "Perth");
  EXPECT_EQ(AnswerOf(Execute(s, 1, "hello")), olx::dde::kNotProcessed);
  // The text that was not processed is counted as well as the one that was.
  EXPECT_EQ(s.ExecuteCount(), 2);
  {
    // Busy lasts as long as this guard lives, hence the inner block: it must be gone before the
    // transactions further down.
    CalculationGuard calculating;
    EXPECT_EQ(AnswerOf(Execute(s, 1, "end")), olx::dde::kBusy);
  }
  // While a command runs (a modal dialog pumping events) the answer is busy,
  // but for the site's words, which the model settings dialog takes.
  program->Dispatcher().Bind(7020, [&](int) {
    EXPECT_EQ(AnswerOf(Execute(s, 1, "end")), olx::dde::kBusy);
    EXPECT_EQ(AnswerOf(Execute(s, 1, "setlocname Turin")), olx::dde::kAcknowledged);
    return Recorded(1);
  });
  // The handler runs inside this call, so its transactions arrive while the command is still under
  // way and are finished when Turin is checked.
  program->Dispatcher().DoCommand(7020, 0);
  EXPECT_STREQ(SunPosition.GetPlaceName(), "Turin");
  // The same word that was refused twice is taken once the command has returned.
  EXPECT_EQ(AnswerOf(Execute(s, 1, "end")), olx::dde::kAcknowledged);
}

TEST_F(ProgramTest, CommandLineOpensTheLastFileAndPlacesTheWindow) {
  program->Start(false);
  std::string a = Sample("a.olx", 2);
  std::string b = Sample("with blank.olx", 5);
  // Starts off the expected position, so the check below fails if the callback is not called.
  std::pair<int, int> place{-1, -1};
  int opened = program->RunCommandLine(JoinArguments({a, b, "-pos", "30", "40"}),
                                       [&](int l, int t) { place = {l, t}; });
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(program->CurrentFile(), b);
  // Opening b replaces the model from a: 5 objects, not 2 + 5 = 7.
  EXPECT_EQ(program->Model().GetObjectCount(), 5);
  EXPECT_EQ(place, std::make_pair(30, 40));
  EXPECT_NE(program->Caption().find("with blank.olx"), std::string::npos);
}

TEST_F(ProgramTest, ClosingAsksToSaveAChangedModelAndCleansUp) {
  program->Start(false);
  std::string a = Sample("a.olx", 3);
  ASSERT_TRUE(program->OpenModelFile(a));
  program->Model().AddObject(3, 0);
  program->Model().SetModified(1);

  presenter.answer = kResultCancel;
  // Cancel stops the close and leaves the changed model in memory.
  EXPECT_FALSE(program->CloseQuery());
  EXPECT_EQ(program->Model().GetObjectCount(), 4);  // unchanged

  presenter.answer = kResultYes;
  EXPECT_TRUE(program->CloseQuery());
  // Yes saves to the path the model was opened from: 3 objects read plus 1 added.
  EXPECT_EQ(files.written[a], 4);

  // The path is fetched first because Shutdown removes the folder.
  std::string undo = program->UndoFolder();
  CloseSettings values;
  values.mainWindow = "10 20 640 480";
  program->Shutdown(values);
  EXPECT_FALSE(fs::exists(undo));
  EXPECT_FALSE(program->Service().IsRunning());
  EXPECT_EQ(ReadSettingText("MainWindow", ""), "10 20 640 480");
  EXPECT_EQ(ReadSettingText("StorePos", ""), "1.000000");
}

TEST_F(ProgramTest, NewModelRefusedAtTheSaveQuestionKeepsTheModel) {
  program->Start(false);
  program->Model().AddObject(3, 0);
  program->Model().SetModified(1);
  presenter.answer = kResultCancel;
  // The command returns 0 when the question is cancelled and 1 when the new model was made.
  EXPECT_EQ(program->Dispatcher().DoCommand(1000, 0), 0);
  EXPECT_EQ(program->Model().GetObjectCount(), 1);
  // No drops the changes but lets the command go on, so the one object disappears.
  presenter.answer = kResultNo;
  EXPECT_EQ(program->Dispatcher().DoCommand(1000, 0), 1);
  EXPECT_EQ(program->Model().GetObjectCount(), 0);
}

TEST_F(ProgramTest, ASelectionChangeIsAnUndoStep) {
  program->Start(false);
  program->Model().AddObject(3, 0);
  // Cleared first, so the 1 checked below can only come from the UpdateInterface call.
  program->Undo().selectionChanged = 0;
  program->Model().UpdateInterface(288);
  EXPECT_EQ(program->Undo().selectionChanged, 1);  // the store marks it for the next step
}

TEST_F(ProgramTest, RequestsOnTheTopicRequestAreAnsweredByTheQueriesAndRecordBlocks) {
  program->Start(false);
  OrieluxDDEClass& s = program->Service();
  ASSERT_EQ(AnswerOf(s.DDEServerProc(olx::dde::Frame{'C', {"ORIELUX_v5", "request"}}, 3)), 1);
  auto request = [&](const char* topic, const char* item) {
    const auto decoded = olx::dde::DecodeFrame(s.DDEServerProc(olx::dde::Frame{'R', {topic, item}}, 3));
    int32_t result = -1;
    QByteArray data;
    olx::dde::ParseAnswer(decoded.frame, &result, &data);
    return data;
  };
  const QByteArray zones = request("request", "get.model.zones");
  // The reply is a block of fixed size, with its text ending at the first zero byte; the size and
  // the text are therefore checked separately.
  ASSERT_EQ(zones.size(), 260);
  EXPECT_STREQ(zones.constData(), "1");
  const QByteArray outside = request("Request", "get.zonedata 0");
  ASSERT_EQ(outside.size(), 488);
  EXPECT_STREQ(outside.constData(), "Outside");
  // The topic decides: the same item asked under SYSTEM brings no data, while an unknown item
  // under request is answered with the text "nil".
  EXPECT_TRUE(request("SYSTEM", "get.zonedata 0").isEmpty());
  EXPECT_STREQ(request("request", "get.nothing").constData(), "nil");
}
