#include "app/window/tests/main_window_fixture.h"

#include <QTest>

#include "app/window_settings.h"
#include "common/program_paths.h"
#include "testing/test_folder.h"

namespace olx::app::test_support {

int RecordingBoxes::Present(const std::string& title, const std::string& text, const ButtonLayout& buttons, int) {
  asked.push_back(title + "|" + text);
  shown.push_back(text);
  if (!answers.empty()) {
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  return answer >= 0 ? answer : buttons.escapeResult;
}

bool RecordingBoxes::Saw(const std::string& part) const {
  for (const std::string& a : asked)
    if (a.find(part) != std::string::npos) return true;
  return false;
}

std::string SamplePath(const std::string& name) {
  return olx::testing::SourceDir() + "/data/samples/" + name + ".olx";
}

MainWindowTest::MainWindowTest()
    : files(program.Library(), program.Schedules(), program.Analysis(), DefaultLibraryPath(SharedDataFolder())) {}

void MainWindowTest::SetUp() {
  program.SetModelFiles(&files);
  StartupSettings startup = program.Start(false);
  window = std::make_unique<MainWindow>(program, startup);
  program.Messages().SetPresenter(&boxes);
}

void MainWindowTest::TearDown() {
  program.Model().remoteCommand = 0;
  program.Model().SetModified(0);
  if (window) window->close();
}

void MainWindowTest::ShowWindow(int width, int height) {
  window->resize(width, height);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void MainWindowTest::OpenSample(const std::string& name) {
  ASSERT_TRUE(program.OpenModelFile(SamplePath(name))) << name;
}

}  // namespace olx::app::test_support
