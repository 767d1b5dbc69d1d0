// A main window under a window manager (openbox on the tests' own X server)
// with the program's real message boxes, each answered with its default
// button (OK, Yes) once it is up, and a real weather file dialog of the main
// window that answers with the shipped weather file: for the tests of which
// window stands in front after a run's questions.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/window_manager_ready.h"
#include "app/window/message_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/file_dialog.h"
#include "testing/test_folder.h"

namespace olx::app::test_support {

struct RealBoxesUnderWindowManager : MainWindowTest {
  // The community hall is opened as a copy of this name.
  explicit RealBoxesUnderWindowManager(std::string copyName) : copyName_(std::move(copyName)) {}

  QProcess manager;
  std::unique_ptr<MessageDialogPresenter> realBoxes;
  QTimer answering;
  std::vector<std::string> answered;  // the texts of the boxes answered

  void SetUp() override {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
    MainWindowTest::SetUp();
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted(5000));
    if (!WindowManagerFrames()) GTEST_SKIP() << "no window manager framed a window";
    ShowWindow(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Frame(), 5000));
    StartWithSampleCopy("community_hall", copyName_);
    realBoxes = std::make_unique<MessageDialogPresenter>(window->Frame());
    program.Messages().SetPresenter(realBoxes.get());
    answering.setInterval(150);
    QObject::connect(&answering, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "MessageForm" || !w->isVisible()) continue;
        for (QPushButton* button : w->findChildren<QPushButton*>())
          if (button->isDefault()) {
            answered.push_back(w->findChild<QLabel*>("MemoMessage")->text().toStdString());
            button->click();
            break;
          }
      }
    });
    answering.start();
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    SetFileDialogFunction([this, weather](const FileDialogRequest&) {
      QDialog dialog(window->Frame());
      dialog.setWindowTitle("Load Climate Data File");
      dialog.resize(400, 300);
      QTimer::singleShot(600, &dialog, &QDialog::accept);
      dialog.exec();
      return FileDialogAnswer{1, weather};
    });
  }
  void TearDown() override {
    answering.stop();
    SetFileDialogFunction({});
    if (window) program.Messages().SetPresenter(&boxes);
    if (window) MainWindowTest::TearDown();
    StopWindowManager(manager);
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }

 private:
  std::string copyName_;
};

}  // namespace olx::app::test_support
