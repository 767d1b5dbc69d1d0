// A version-3 zone model whose name ends in ".zon", chosen in File > Import
// or File > Open under a filter of another type (the file name typed over the
// dialog's first filter): the version-3 reader takes it, never the text model
// reader with its scale question and "The file is not a text model file.".
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "app/parts/tests/old_zon_file.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ZonRouteWindowTest : MainWindowTest {
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  // Runs `command` with the dialog answering `path` under filter `filter`.
  void Choose(int command, int filter, const std::string& path) {
    SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{filter, path}; });
    Do(command);
    QApplication::processEvents();
    SetFileDialogFunction({});
  }
  bool OfficeOpen() {
    bool office = false;
    for (int z = 0; z < M().GetZoneCount(); ++z) office = office || std::string(M().GetZoneName(z, 0)) == "Office";
    return office && M().GetObjectCount() == 2;
  }
};

TEST_F(ZonRouteWindowTest, AZonFileChosenUnderAnotherFilterReachesTheVersion3Reader) {
  struct Case {
    int command;
    int filter;  // 1: the text model files of Import, the model files of Open; 3: Open's text model files
    const char* file;
  };
  const Case cases[] = {{cmd::kImport, 1, "office.zon"}, {cmd::kImport, 4, "OFFICE.ZON"},
                        {cmd::kOpen, 1, "office.zon"},   {cmd::kOpen, 3, "office.zon"}};
  for (const Case& c : cases) {
    StartWithSampleCopy("small_house", "house.olx");
    boxes.asked.clear();
    boxes.shown.clear();
    ModalDialogsSeen dialogs;  // a scale question of the text route is closed at once
    Choose(c.command, c.filter, old_zon::WriteOfficeZon(c.file));
    const std::string what = std::to_string(c.command) + " filter " + std::to_string(c.filter) + " " + c.file;
    EXPECT_TRUE(dialogs.titles.empty()) << what << ": " << (dialogs.titles.empty() ? "" : dialogs.titles[0]);
    EXPECT_FALSE(boxes.Saw("not a text model file")) << what;
    EXPECT_FALSE(boxes.Saw("Invalid file header")) << what;
    EXPECT_TRUE(OfficeOpen()) << what;
  }
}

// Closes the warning boxes the dialog itself shows over it (Qt's "File not
// found."), noting their texts, for as long as the dialog lives.
void CloseTheDialogsOwnBoxes(QPointer<QFileDialog> dialog, std::string* seen) {
  QTimer::singleShot(20, [dialog, seen] {
    if (!dialog) return;
    for (QMessageBox* box : dialog->findChildren<QMessageBox*>())
      if (box->isVisible()) {
        *seen += box->text().toStdString();
        box->reject();
      }
    CloseTheDialogsOwnBoxes(dialog, seen);
  });
}

// The old model's name typed without its extension in File > Import under
// the version-3 type: the program's open dialog takes "office" for
// "office.zon", as the version-3 reader itself adds the extension.
TEST_F(ZonRouteWindowTest, ANameTypedWithoutItsExtensionOpensTheFileOfTheChosenType) {
  StartWithSampleCopy("small_house", "house.olx");
  const std::string written = old_zon::WriteOfficeZon("office.zon");
  const std::string typed = written.substr(0, written.size() - 4);
  ASSERT_EQ(written.substr(written.size() - 4), ".zon");
  std::string refusals;
  bool stayedOpen = false, zonOffered = false;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!name) return dialog->reject();
    for (const QString& filter : dialog->nameFilters())
      if (filter.contains("*.zon")) {
        dialog->selectNameFilter(filter);
        zonOffered = true;
      }
    CloseTheDialogsOwnBoxes(dialog, &refusals);
    name->setFocus();
    name->setText(QString::fromStdString(typed));
    QTest::keyClick(name, Qt::Key_Return);
    stayedOpen = dialog->isVisible();
    if (stayedOpen) dialog->reject();
  });
  Do(cmd::kImport);
  QApplication::processEvents();
  EXPECT_TRUE(zonOffered);
  EXPECT_FALSE(stayedOpen) << refusals;
  EXPECT_TRUE(refusals.empty()) << refusals;
  EXPECT_TRUE(OfficeOpen());
}

}  // namespace
