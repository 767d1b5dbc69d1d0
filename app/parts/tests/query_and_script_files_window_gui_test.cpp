// The command language's answers and the running of script files through
// the real main window over the sample house: get.dat names the month,
// get.view.grid.min and .max answer the model view's grid extents (the
// model's box, not the projected view box) and get.view.visi the window's
// state; Tools > Run Script File... runs a script file; Tools > Script
// Manager... starts a script editor that was chosen before.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tool_programs.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "common/file_dialog.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/eventually.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

struct QueryAndScriptWindowTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  uint64_t conversation = 71;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    // A conversation as a peer opens it.
    const QByteArray opened =
        program.Service().DDEServerProc(olx::dde::Frame{'C', {"ORIELUX_v5", "request"}}, conversation);
    int32_t accepted = 0;
    ASSERT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(opened).frame, &accepted, nullptr));
    ASSERT_EQ(accepted, 1);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SunPosition = keptSun;
    SetFileDialogFunction(nullptr);
  }
  // A request transaction on the topic "request", as a peer sends it: the
  // answer's text ("" when none).
  std::string Request(const char* item) {
    const QByteArray frame = program.Service().DDEServerProc(olx::dde::Frame{'R', {"request", item}}, conversation);
    const olx::dde::DecodeResult decoded = olx::dde::DecodeFrame(frame);
    int32_t result = 0;
    QByteArray data;
    EXPECT_TRUE(olx::dde::ParseAnswer(decoded.frame, &result, &data)) << item;
    return result == 1 ? std::string(data.constData()) : std::string();
  }
};

}  // namespace

TEST_F(QueryAndScriptWindowTest, TheAnswersAboutTheDateTheGridExtentsAndTheWindow) {
  // The date with its month, in the default style.
  const struct {
    int day;
    const char* answer;
  } dates[] = {{1, "\"Date: 1st January\""}, {46, "\"Date: 15th February\""}, {172, "\"Date: 21st June\""},
               {365, "\"Date: 31st December\""}};
  for (const auto& d : dates) {
    SunPosition.SetDay(d.day);
    EXPECT_EQ(Request("get.dat"), d.answer) << d.day;
  }
  // The grid extents: what set.view.grid.min/max set, the model view's
  // model box; in an axonometric view the projected view box differs.
  ASSERT_EQ(Do(cmd::kViewKind, 4), 1);
  ASSERT_EQ(program.CommandLanguage().ExecuteRemote("set.view.grid.min -1000 -2000 0"), 1);
  ASSERT_EQ(program.CommandLanguage().ExecuteRemote("set.view.grid.max 16000 12000 5000"), 1);
  EXPECT_EQ(Request("get.view.grid.min"), "-1000 -2000 0");
  EXPECT_EQ(Request("get.view.grid.max"), "16000 12000 5000");
  const ViewRecord& v = window->Canvas().canvas.view;
  EXPECT_NE(v.viewMin, v.modelMin);
  // The main window: 2 while it is the active window.
  window->activateWindow();
  if (QTest::qWaitForWindowActive(window.get(), 2000)) {
    EXPECT_EQ(Request("get.view.visi"), "2");
  }
  window->hide();
  EXPECT_EQ(Request("get.view.visi"), "0");
}

TEST_F(QueryAndScriptWindowTest, RunScriptFileAsksForAFileAndRunsIt) {
  const std::string script = olx::testing::TestFolder() + "/set time.scr";
  std::ofstream(script) << "set(\"time 14.5\")\nprint(\"ran\", get(\"tim\"))\n";
  std::vector<std::string> titles;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    titles.push_back(r.title);
    EXPECT_EQ(r.mode, int(kFileDialogOpen));
    EXPECT_FALSE(r.filters.empty());
    if (!r.filters.empty()) {
      EXPECT_NE(r.filters[0].second.find("*.scr"), std::string::npos);
    }
    return FileDialogAnswer{1, script};
  });
  SunPosition.SetHour(9.0f);
  QMenu* tools = window->MenuNamed("MenuTools");
  ASSERT_NE(tools, nullptr);
  QAction* run = nullptr;
  for (QAction* a : tools->actions())
    if (a->text() == "R&un Script File...") run = a;
  ASSERT_NE(run, nullptr);
  run->trigger();
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "Run Script File");
  EXPECT_FLOAT_EQ(SunPosition.hour, 14.5f);
  // Cancelled: nothing runs.
  SetFileDialogFunction([](const FileDialogRequest&) { return FileDialogAnswer{}; });
  SunPosition.SetHour(9.0f);
  run->trigger();
  EXPECT_FLOAT_EQ(SunPosition.hour, 9.0f);
}

TEST_F(QueryAndScriptWindowTest, TheScriptManagerStartsAConfiguredEditor) {
  QMenu* tools = window->MenuNamed("MenuTools");
  ASSERT_NE(tools, nullptr);
  QAction* manager = nullptr;
  for (QAction* a : tools->actions())
    if (a->objectName() == "MenuToolsScriptManager") manager = a;
  ASSERT_NE(manager, nullptr);
  ASSERT_FALSE(IsScriptEditorConfigured(olx::testing::TestFolder()));
  // An editor chosen before (the value named after it) is started with the
  // program's service.
  const std::string out = olx::testing::TestFolder() + "/editor-args.txt";
  const std::string editor = olx::testing::TestFolder() + "/quillet.sh";
  std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << "'\n";
  fs::permissions(editor, fs::perms::owner_all);
  WriteSettingString(kScriptEditorProgram, editor.c_str());
  EXPECT_TRUE(IsScriptEditorConfigured(olx::testing::TestFolder()));
  manager->trigger();
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
  ASSERT_EVENTUALLY_WITHIN(fs::exists(out) && fs::file_size(out) > 0, 5000);
  std::ifstream in(out);
  std::string a, b;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(a, "-dde");
  EXPECT_EQ(b, "ORIELUX_v5");
  WriteSettingString(kScriptEditorProgram, "");
}
