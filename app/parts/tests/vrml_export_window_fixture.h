#pragma once
// The main window with the VRML export's browser stood in for and its
// options put back afterwards (the dialog's OK keeps them for the rest of
// the run), File > Export to a .wrl with the options dialog set by the
// test, and the outside reader's verdict on what was written.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <functional>
#include <string>

#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/vrml_settings_keys.h"
#include "exchange/vrml_settings.h"
#include "exchange/widgets/vrml_options_dialog.h"

namespace olx::app::test_support {

struct VrmlExportWindowFixture : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    WriteSetting(orielux_settings::kVrmlBrowser, "/bin/true");
    saved = olx::exchange::TheVrmlSettings();
  }
  void TearDown() override {
    olx::exchange::TheVrmlSettings() = saved;
    SetFileDialogFunction({});
    WriteSetting(orielux_settings::kVrmlBrowser, "");
    MainWindowTest::TearDown();
  }
  // File > Export as a VRML scene to `path` (the browser box cleared), the
  // options dialog set by `set` and OK'd.
  void ExportWorld(const std::string& path, const std::function<void(olx::exchange::VrmlOptionsDialog&)>& set) {
    SetFileDialogFunction([path](const FileDialogRequest& q) {
      for (std::size_t i = 0; i < q.filters.size(); ++i)
        if (q.filters[i].second == "*.wrl") return FileDialogAnswer{int(i) + 1, path};
      ADD_FAILURE() << "no VRML filter";
      return FileDialogAnswer{};
    });
    bool asked = false;
    WhenShown<olx::exchange::VrmlOptionsDialog>([&asked, set](olx::exchange::VrmlOptionsDialog* d) {
      asked = true;
      d->Box(olx::exchange::kVrmlRunBrowser)->setChecked(false);
      set(*d);
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "&OK") return b->click();
      ADD_FAILURE() << "no OK button";
    });
    program.Dispatcher().DoCommand(cmd::kExport, 0);
    EXPECT_TRUE(asked);
  }
  // What tovrmlx3d says reading `file`: "" when it reads it cleanly (or is
  // not installed).
  static std::string Problems(const std::string& file) {
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("tovrmlx3d"));
    if (reader.isEmpty()) return "";
    QProcess p;
    p.start(reader, {QString::fromStdString(file), QStringLiteral("--encoding"), QStringLiteral("classic")});
    if (!p.waitForFinished(30000)) return "tovrmlx3d did not finish";
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.exitCode() != 0 || err.contains("Warning", Qt::CaseInsensitive) || err.contains("Error", Qt::CaseInsensitive))
      return "exit " + std::to_string(p.exitCode()) + ": " + err.toStdString();
    return "";
  }
  olx::exchange::VrmlExportSettings saved;
};

}  // namespace olx::app::test_support
