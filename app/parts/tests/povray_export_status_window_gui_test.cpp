// File > Export as a POV-Ray scene in the real main window with "Invoke
// POVRay program" checked: while the renderer is started the status bar
// says "Invoking POVRay", and once the export has done its work the status
// bar is cleared back to "Idle" (here the renderer cannot be found, which
// is said in a message of its own).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtGlobal>

#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "exchange/povray_export.h"
#include "exchange/widgets/povray_options_dialog.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
using olx::exchange::PovRayExportSettings;
using olx::exchange::PovRayOptionsDialog;
using olx::exchange::ThePovRaySettings;

namespace {

struct PovRayExportStatusWindow : MainWindowTest {
  PovRayExportSettings kept;
  QByteArray path;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    kept = ThePovRaySettings();
    path = qgetenv("PATH");
  }
  void TearDown() override {
    qputenv("PATH", path);
    ThePovRaySettings() = kept;
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
};

TEST_F(PovRayExportStatusWindow, TheStatusIsClearedOnceTheRendererHasBeenCalled) {
  OpenSample("box_room");
  const std::string scene = olx::testing::TestFolder() + "/status.pov";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("pov") != std::string::npos) return FileDialogAnswer{int(i) + 1, scene};
    return FileDialogAnswer{};
  });
  // No renderer on the search path: starting it fails.
  qputenv("PATH", QByteArray::fromStdString(olx::testing::TestFolder() + "/no-programs-here"));
  bool shown = false;
  WhenShown<PovRayOptionsDialog>([&](PovRayOptionsDialog* d) {
    shown = true;
    d->findChild<QCheckBox*>("CheckBoxPovRun")->setChecked(true);
    d->findChild<QComboBox*>("ComboBoxPovAction")->setCurrentIndex(0);  // "Render Image"
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == "&OK") return b->click();
  });
  QAction* a = window->ActionFor(cmd::kExport, 0);
  ASSERT_NE(a, nullptr);
  boxes.shown.clear();
  a->trigger();
  ASSERT_TRUE(shown);
  EXPECT_NE(olx::testing::ReadText(scene).find("ORIELUX -> POVRay"), std::string::npos);
  EXPECT_TRUE(boxes.Saw("POV-Ray could not be started")) << (boxes.shown.empty() ? "" : boxes.shown.back());
  EXPECT_EQ(window->PanelText(2), "Idle");
}

}  // namespace
