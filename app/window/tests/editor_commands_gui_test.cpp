/*
 * Runs the material editor, the schedule editor and the schedule choice through the program's
 * command dispatcher on a real main window, and checks what they leave in the libraries, the model
 * and the saved files. A dialog opened by a command holds up the call until it closes, so a test
 * queues its timer or closing helper first and lets it act from inside the dialog's event loop.
 * Questions and errors land in the fixture's boxes: answers is filled before the step that asks,
 * and asked is read afterwards. The later tests save or load libraries and model files and compare
 * what comes back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>

#include "app/program.h"
#include "app/project_files.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/program_paths.h"
#include "libraries/editors/material_editor.h"
#include "libraries/editors/pick_list_dialog.h"
#include "commands/command_ids.h"
#include <QPushButton>
#include "libraries/library_host.h"
#include "libraries/material_library.h"
#include "model/element_properties.h"
#include "libraries/schedule_editor/schedule_editor.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Adds a shown window to the main window fixture. The base SetUp runs first because the window is
// used straight after it, and waiting for exposure means a test starts with the window really on
// screen.
struct EditorCommandTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The record starts zeroed, so fields other than the name are zero. snprintf cuts a name that is
  // too long for the array and still ends it with a null.
  static ScheduleRecord Schedule(const char* name) {
    ScheduleRecord r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    return r;
  }
};

TEST_F(EditorCommandTest, TheEditorCommandsAreAvailableInTheMenus) {
  for (int command : {7010, 7011}) {
    EXPECT_TRUE(program.Dispatcher().IsAvailable(command)) << command;
    QAction* action = window->ActionFor(command);
    ASSERT_NE(action, nullptr) << command;
    // The menu is refreshed before the enabled state is read, so the check sees the state a user
    // would find on opening it. An action whose parent is not a menu skips the refresh, as the
    // cast gives null.
    if (QMenu* menu = qobject_cast<QMenu*>(action->parent())) window->UpdateMenu(menu);
    EXPECT_TRUE(action->isEnabled()) << command;
  }
}

TEST_F(EditorCommandTest, Command7010OpensTheMaterialEditorOverTheWindow) {
  bool seen = false;
  // Queued before the command, because DoCommand returns the dialog's result and so does not come
  // back until something closes it.
  CloseWhenShown<TFormMaterials>(seen, QDialog::Rejected);
  EXPECT_EQ(program.Dispatcher().DoCommand(7010, 0), QDialog::Rejected);
  EXPECT_TRUE(seen);
  // It lives with the window and works on the program's own library.
  auto* form = window->findChild<TFormMaterials*>();
  // Found after the command has returned: closing hides the form but does not destroy it, so it
  // can still be looked up as a child of the window.
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(EditorCommandTest, TheMaterialEditorAsksThroughTheProgramsMessages) {
  ASSERT_GT(program.Library().GetCount(), 0);
  // Kept as a string of its own, so the comparison at the end is with the name as it was before
  // the edit.
  const std::string before = program.Library().GetElement(program.Library().CurrentIndex())->name;
  bool seen = false;
  // Runs while the editor is open, since DoCommand is blocked in it by then. The edit has to be in
  // place before the form is closed, or there would be no change to ask about.
  QTimer::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<TFormMaterials*>(w); form && form->isVisible()) {
        form->EditName->setText("Renamed in the editor");
        // Marks the edit as a change explicitly, instead of relying on setText to have the same
        // effect as typing.
        form->SetChanged(1, 0);
      }
  });
  boxes.answers = {LibraryHost::kResultNo};  // closing: do not apply the change
  CloseWhenShown<TFormMaterials>(seen, QDialog::Rejected);
  program.Dispatcher().DoCommand(7010, 0);
  ASSERT_TRUE(seen);
  // Exactly one question is expected. Answered with No, it must leave the library element's name
  // as it was.
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_NE(boxes.asked[0].find("What To Do?|"), std::string::npos) << boxes.asked[0];
  EXPECT_EQ(program.Library().GetElement(program.Library().CurrentIndex())->name, before);
}

TEST_F(EditorCommandTest, Command7011OpensTheScheduleEditorOnTheProgramsSchedules) {
  ASSERT_GE(program.Schedules().AddSchedule(Schedule("Office hours")), 0);
  bool seen = false;
  QString listed;
  // The first row's text is copied out while the dialog is visible. If no visible schedule editor
  // with a filled list is found, listed stays empty and the last check fails.
  QTimer::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TFormSchedule*>(w); d && d->isVisible())
        if (auto* list = d->findChild<QListWidget*>(); list && list->count() > 0) listed = list->item(0)->text();
  });
  CloseWhenShown<TFormSchedule>(seen, QDialog::Rejected);
  program.Dispatcher().DoCommand(7011, 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(listed.toStdString(), "Office hours");
}

// The schedule choice asked for by panels and dialogs: OK answers 1 even
// with nothing picked (the choice stays), Clear then OK leaves no schedule,
// Cancel answers 0 and keeps the choice. Driven through the list's buttons.
TEST_F(EditorCommandTest, TheScheduleChoiceAnswersOneOnOkAndZeroOnCancel) {
  ASSERT_GE(program.Schedules().AddSchedule(Schedule("Office hours")), 0);
  ASSERT_GE(program.Schedules().AddSchedule(Schedule("Weekend")), 0);
  // Opens the choice, notes the row preselected, then acts as the user.
  auto choose = [this](std::function<void(TFormSelect&)> act, int& preselected) {
    bool seen = false;
    // -2 means the callback never read the list, which keeps that case apart from -1, a list with
    // no row selected.
    preselected = -2;
    QTimer::singleShot(0, [&seen, &preselected, act] {
      auto* d = dynamic_cast<TFormSelect*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      EXPECT_EQ(d->windowTitle(), "ORIELUX: Select Schedule");
      QListWidgetItem* item = d->ListBoxSelect->currentItem();
      // A list can have a current item that is not selected, so both are checked before the row
      // counts as preselected.
      preselected = item && item->isSelected() ? d->ListBoxSelect->row(item) : -1;
      act(*d);
      // If act left the dialog open, it is rejected here so that the command can return and the
      // test can go on.
      if (d->isVisible()) d->reject();
    });
    const int result = Do(cmd::kScheduleChoice);
    EXPECT_TRUE(seen);
    return result;
  };
  auto ok = [](TFormSelect& d) { QTest::mouseClick(d.ButtonOK, Qt::LeftButton); };
  auto cancel = [](TFormSelect& d) { QTest::mouseClick(d.ButtonCancel, Qt::LeftButton); };
  int shown = -2;
  // Nothing chosen yet: OK with no row picked answers 1, no choice made.
  EXPECT_EQ(choose(ok, shown), 1);
  EXPECT_EQ(shown, -1);
  // The second schedule picked.
  EXPECT_EQ(choose(
                [](TFormSelect& d) {
                  d.ListBoxSelect->setCurrentRow(1);
                  QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
                },
                shown),
            1);
  // Cancel: 0, and the choice stays (preselected on the next opening).
  EXPECT_EQ(choose(cancel, shown), 0);
  EXPECT_EQ(shown, 1);
  // OK with the row as preselected: 1, the same choice.
  EXPECT_EQ(choose(ok, shown), 1);
  EXPECT_EQ(shown, 1);
  // Clear, then OK: 1, and no schedule is chosen any more.
  EXPECT_EQ(choose(
                [](TFormSelect& d) {
                  QTest::mouseClick(d.ButtonClear, Qt::LeftButton);
                  QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
                },
                shown),
            1);
  // Still 1, because the row is noted before act presses Clear. The cleared choice shows at the
  // next opening, which reports -1.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(choose(cancel, shown), 0);
  EXPECT_EQ(shown, -1);
}

TEST_F(EditorCommandTest, EditorsDoNotOpenWhileARemoteCommandRuns) {
  program.Model().remoteCommand = kRemoteCommand;
  for (int command : {7010, 7011}) {
    bool seen = false;
    if (command == 7010)
      CloseWhenShown<TFormMaterials>(seen, QDialog::Rejected);
    else
      CloseWhenShown<TFormSchedule>(seen, QDialog::Rejected);
    // The result alone proves little, since QDialog::Rejected is also 0: a dialog opened and then
    // rejected would give the same value. The seen flag tells the two cases apart.
    EXPECT_EQ(program.Dispatcher().DoCommand(command, 0), 0) << command;
    // Keeps events running for a while after the command, so a dialog that opened late would still
    // be noticed by the closing helper.
    QTest::qWait(120);
    EXPECT_FALSE(seen) << command;
  }
}

TEST_F(EditorCommandTest, SchedulesTravelWithTheModelFile) {
  ASSERT_GE(program.Schedules().AddSchedule(Schedule("Weekend")), 0);
  ASSERT_GE(program.Schedules().AddSchedule(Schedule("School term")), 0);
  const std::string path = olx::testing::TestFolder() + "/with schedules.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));

  // Emptied first, so the two schedules found after opening can only have come from the file.
  // Their order is checked as well as their number.
  program.Schedules().Clear();
  ASSERT_EQ(program.Schedules().GetCount(), 0);
  ASSERT_TRUE(program.OpenModelFile(path));
  ASSERT_EQ(program.Schedules().GetCount(), 2);
  EXPECT_STREQ(program.Schedules().GetName(0), "Weekend");
  EXPECT_STREQ(program.Schedules().GetName(1), "School term");
}

TEST_F(EditorCommandTest, AnalysisSettingsTravelWithTheModelFile) {
  program.Analysis().settings.sampleGrid = 625.0f;
  program.Analysis().settings.designSky = 12345;
  const std::string path = olx::testing::TestFolder() + "/with analysis.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));
  // Back to default settings before the file is opened, so the values checked below must have been
  // read from it. 625 is exact in a float, which allows a plain equality check.
  program.Analysis().settings = AnalysisSettings{};
  ASSERT_TRUE(program.OpenModelFile(path));
  EXPECT_EQ(program.Analysis().settings.sampleGrid, 625.0f);
  EXPECT_EQ(program.Analysis().settings.designSky, 12345);
}

TEST_F(EditorCommandTest, LibraryLoadErrorsGoThroughTheProgramsMessages) {
  const std::string path = olx::testing::TestFolder() + "/broken.lib";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded. The schedule file below is written the same way.
  std::ofstream(path, std::ios::binary) << "not a library at all";
  const std::string schedules = olx::testing::TestFolder() + "/broken.slf";
  std::ofstream(schedules, std::ios::binary) << "tev_SCH_ver4.01 cut";

  // Shown to the user ordinarily...
  boxes.asked.clear();
  program.Library().LoadLibraryFile(path, 1);
  ASSERT_FALSE(boxes.asked.empty());
  EXPECT_NE(boxes.asked.back().find("does not contain material data"), std::string::npos)
      << boxes.asked.back();

  // ...and into the error log, with no box, while a remote command runs.
  boxes.asked.clear();
  // From here the same bad material file that raised a box above must add its message to the log
  // instead, together with the one for the schedule file.
  program.Model().remoteCommand = kRemoteCommand;
  EXPECT_EQ(program.Schedules().LoadLibraryFile(schedules), 0);
  program.Library().LoadLibraryFile(path, 1);
  EXPECT_TRUE(boxes.asked.empty());
  const QString log = window->ErrorLogView()->Text();
  EXPECT_TRUE(log.contains("does not contain schedule data")) << log.toStdString();
  EXPECT_TRUE(log.contains("does not contain material data")) << log.toStdString();
}

}  // namespace

namespace {

TEST_F(EditorCommandTest, StartUpInstallsTheElementPropertiesAndTheGlobalLibrary) {
  ASSERT_EQ(GetElementProperties() != nullptr, true);
  ASSERT_GT(program.Library().GetCount(), 0);
  // Reads element 0 both through the installed element properties and straight from the program's
  // library; equal answers show that the two are connected.
  for (int property : {0, 1, 5})
    EXPECT_EQ(ElementPropertyOf(0, property), program.Library().GetElementProperty(0, property)) << property;
  // The user's global library is the start-up library file.
  EXPECT_EQ(GlobalMaterials().GetLibraryElementCount(), program.Library().GetCount());
}

TEST_F(EditorCommandTest, ASavedElementLibraryKeepsTheGlobalLayerMaterials) {
  LayerMaterialRecord brick{};
  brick.width = 110.0f;
  brick.density = 1800.0f;
  std::snprintf(brick.name, sizeof brick.name, "%s", "Test brick");
  const int added = GlobalMaterials().AddMaterial(brick);
  ASSERT_GE(added, 0);
  std::string path = olx::testing::TestFolder() + "/saved elements.lib";
  ASSERT_EQ(program.Library().SaveLibraryFile(path), 1);
  // A separate object reads the file back, so what it holds comes from the saved library and not
  // from the global one in memory.
  MaterialClass reread;
  ASSERT_EQ(reread.LoadLibraryFile(path), 1);
  EXPECT_EQ(reread.GetMaterialCount(), GlobalMaterials().GetMaterialCount());
  const int found = reread.FindMaterial("Test brick");
  // Deleted after the counts are compared, which needs the brick still present, and before the
  // check of found, which on failure would leave the test with the brick still in the library.
  GlobalMaterials().DeleteMaterial(added);  // the global library outlives the test
  ASSERT_GE(found, 0);
  LayerMaterialRecord back{};
  reread.GetMaterial(found, back);
  EXPECT_EQ(back.density, 1800.0f);
}

TEST_F(EditorCommandTest, AMissingLibraryIsNotAskedForWhileARemoteCommandRuns) {
  // Any file dialog that opens is closed and counted, so a fault fails
  // instead of waiting.
  int dialogs = 0;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d != window->ErrorLogView()) {
        ++dialogs;
        d->reject();
      }
  });
  guard.start(30);
  program.Model().remoteCommand = kRemoteCommand;
  const int before = program.Library().GetCount();
  EXPECT_EQ(program.Library().LoadLibraryFile(olx::testing::TestFolder() + "/gone.lib", 1), 0);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(program.Library().GetCount(), before);
}

}  // namespace

TEST_F(EditorCommandTest, AnElementChangeAppliedInTheEditorMarksTheModelChanged) {
  // A model just read has no current element: the editor must still put an
  // applied edit into the model's library (it used to drop it silently).
  ASSERT_TRUE(program.OpenModelFile(olx::testing::SourceDir() + "/data/samples/small_house.olx"));
  ASSERT_EQ(program.Model().modified, 0);
  ASSERT_GT(program.Library().GetCount(), 0);
  const std::string first = program.Library().GetName(0);
  bool seen = false;
  std::string shown;
  // Acts inside the open editor: it notes the name shown, makes the edit, sets the answer, then
  // closes. The answer must be set before done, because closing is what asks the question.
  WhenShown<TFormMaterials>([&](TFormMaterials* form) {
    seen = true;
    shown = form->EditName->text().toStdString();
    form->EditName->setText("Renamed_and_applied");
    form->SetChanged(1, 0);
    boxes.answers = {LibraryHost::kResultYes};  // closing: apply the change
    static_cast<QDialog*>(form)->done(QDialog::Rejected);
  });
  program.Dispatcher().DoCommand(7010, 0);
  ASSERT_TRUE(seen);
  // With no current element after the file is read, the editor is expected to start on element 0.
  EXPECT_EQ(shown, first);
  ASSERT_FALSE(boxes.asked.empty());
  EXPECT_NE(boxes.asked[0].find("What To Do?|"), std::string::npos) << boxes.asked[0];
  EXPECT_STREQ(program.Library().GetName(program.Library().CurrentIndex()), "Renamed_and_applied");
  // The flag was 0 after opening, so the 1 here comes from the applied edit. It is also what makes
  // the New command below ask about saving.
  EXPECT_EQ(program.Model().modified, 1);
  // New now asks before the change is thrown away.
  boxes.asked.clear();
  // Cancel answers the question raised by New.
  boxes.answers = {kResultCancel};
  program.Dispatcher().DoCommand(1000, 0);
  ASSERT_FALSE(boxes.asked.empty());
  EXPECT_NE(boxes.asked.back().find("Save changes"), std::string::npos) << boxes.asked.back();
}

TEST_F(EditorCommandTest, TheLayersPageFindsTheShippedLibraryByItsName) {
  // A library named without its folder (as a model names it) is found among
  // the shipped ones, wherever the program was started from.
  EXPECT_EQ(LocateLibraryFile("ORIELUX z520.lib"), SharedDataFolder() + "/libraries/ORIELUX z520.lib");
  const std::string own = olx::testing::TestFolder() + "/own.lib";
  std::filesystem::copy_file(SharedDataFolder() + "/libraries/ORIELUX z520.lib", own);
  // A full path to an existing file comes back unchanged, even though the copy lies outside the
  // shipped libraries folder.
  EXPECT_EQ(LocateLibraryFile(own), own);
  EXPECT_EQ(program.Library().LibraryPath(), SharedDataFolder() + "/libraries/ORIELUX z520.lib");
}
