#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "app/command_line.h"
#include "app/file_commands.h"
#include "commands/command_ids.h"
#include "commands/command_table.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/command_entry_box.h"
#include "app/window/error_log_window.h"
#include "app/window/help_tools_parts.h"
#include "common/widgets/help_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/message_dialog.h"
#include "app/window/preferences_dialog.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "model/model_file.h"
#include "testing/test_folder.h"
#include "testing/eventually.h"

using namespace olx::app;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

// Answers the boxes as the test says and remembers what was asked.

std::string CopySample(const char* name) {
  std::string from = olx::testing::SourceDir() + "/data/samples/" + name;
  std::string to = olx::testing::TestFolder() + "/model with blanks.olx";
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  return to;
}

struct WindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  QString Panel(int i) { return window->findChild<QLabel*>(QString("StatusPanel%1").arg(i))->text(); }
};

}  // namespace

TEST_F(WindowTest, OpensFromTheCommandLineAndClosesWithTheSaveQuestion) {
  std::string path = CopySample("small_house.olx");
  ASSERT_EQ(program.RunCommandLine(JoinArguments({path, "-pos", "30", "40"}),
                                   [&](int l, int t) { window->move(l, t); }),
            1);
  const int objects = program.Model().GetObjectCount();
  ASSERT_GT(objects, 5);
  EXPECT_EQ(program.CurrentFile(), path);
  EXPECT_EQ(Panel(0), QString("0/%1").arg(objects));
  EXPECT_TRUE(window->windowTitle().contains("model with blanks.olx"));
  ASSERT_EVENTUALLY(window->HasPainted());

  // A change: one more object.
  int o = program.Model().AddObject(9, 1);
  program.Model().AddObjectNode(o, -1, 1000, 1000, 0);
  program.Model().SetModified(1);
  program.Model().UpdateInterface(286);

  // Cancel keeps the window open and the model as it is.
  boxes.answers = {kResultCancel};
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0], "ORIELUX: What To Do?|Save changes to current model?");
  EXPECT_EQ(program.Model().GetObjectCount(), objects + 1);
  EXPECT_TRUE(program.Service().IsRunning());

  // Yes saves, then the close sequence runs.
  std::string undo = program.UndoFolder();
  ASSERT_TRUE(fs::is_directory(undo));
  boxes.answers = {kResultYes};
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(fs::exists(undo));
  EXPECT_FALSE(program.Service().IsRunning());
  // Whether places are stored is an option word bit, which model files carry.
  const bool stored = program.Model().IsOptionSet(kOptionStorePlaces);
  EXPECT_EQ(ReadSettingText("StorePos", ""), stored ? "1.000000" : "0.000000");
  EXPECT_EQ(ReadSettingText("MainWindow", "").empty(), !stored);
  EXPECT_EQ(ReadSettingText("RecentFile0", ""), path);

  // The saved file holds the change.
  Model3DClass reread;
  LibraryClass library;
  ModelProject project;
  project.model = &reread;
  project.elements = &library;
  ASSERT_EQ(ReadModelFile(project, path), 1);
  EXPECT_EQ(reread.GetObjectCount(), objects + 1);
}

// The window's caption names the open model's file the same way however it
// was opened: "ORIELUX - " and its path, from the command line, a drop,
// File > Open and Save As alike; a new model has the program's title.
TEST_F(WindowTest, TheCaptionNamesTheModelsPathHoweverItWasOpened) {
  const std::string started = CopySample("small_house.olx");
  ASSERT_EQ(program.RunCommandLine(JoinArguments({started}), nullptr), 1);
  EXPECT_EQ(window->windowTitle().toStdString(), "ORIELUX - " + started) << "from the command line";

  const std::string dropped = olx::testing::TestFolder() + "/dropped room.olx";
  fs::copy_file(olx::testing::SourceDir() + "/data/samples/box_room.olx", dropped);
  DropOnWindow(dropped);
  ASSERT_EQ(program.CurrentFile(), dropped);
  EXPECT_EQ(window->windowTitle().toStdString(), "ORIELUX - " + dropped) << "dropped";

  ASSERT_EQ(window->Files().OpenModelFile(started), 1);
  EXPECT_EQ(window->windowTitle().toStdString(), "ORIELUX - " + started) << "File > Open";

  ASSERT_EQ(Do(cmd::kNew, 0), 1);
  EXPECT_EQ(window->windowTitle().toStdString(), kApplicationTitle) << "a new model";
}

// "edit" in the command entry box opens the user's copy of the shortcut
// file in the desktop's text editor; where none opens it (no desktop here,
// as on a machine without a text editor for it) the user is told, with the
// file's path, instead of nothing happening.
TEST_F(WindowTest, EditInTheEntryBoxSaysWhenNoTextEditorOpensTheShortcutFile) {
  CommandEntryBox* box = window->Entry();
  ASSERT_EQ(Do(cmd::kCommandEntry, 0), 1);
  ASSERT_TRUE(box->EditMode());
  box->setFocus();
  QTest::keyClicks(box, "edit");
  QTest::keyClick(box, Qt::Key_Return);
  const std::string copy = box->UserShortcutFile();
  EXPECT_TRUE(fs::exists(copy)) << "the user's copy was made";
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0], "ORIELUX: Warning|No text editor was found to open the command shortcut file:\n\n" + copy +
                                "\n\nOpen it in a text editor, or set a default text editor in the desktop's settings.");
}

TEST_F(WindowTest, MenusCarryEveryCommandAndDisableWhatIsNotBuilt) {
  QAction* prefs = window->ActionFor(1030);
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(prefs->isEnabled());
  EXPECT_EQ(prefs->shortcut(), QKeySequence("Ctrl+Shift+P"));
  // A main-menu row of a command nothing has bound yet is present but
  // disabled (once every such command is built there is none left).
  int unbuilt = -1;
  for (const CommandEntry& e : CommandTable())
    if (unbuilt < 0 && e.source == CommandSource::kMenu && !e.selectsNothing && window->ActionFor(e.command, e.argument) &&
        !program.Dispatcher().IsBound(e.command))
      unbuilt = e.command;
  QAction* reverse = nullptr;
  if (unbuilt >= 0) {
    reverse = window->ActionFor(unbuilt);
    ASSERT_NE(reverse, nullptr);  // present
    EXPECT_FALSE(reverse->isEnabled());  // but not built yet
  }
  EXPECT_EQ(window->ActionFor(3010, 2)->shortcut(), QKeySequence("F7"));

  // The edit menu works its states out when it opens.
  QMenu* edit = window->MenuNamed("MenuEdit");
  ASSERT_NE(edit, nullptr);
  window->UpdateMenu(edit);
  QAction* undo = window->findChild<QAction*>("MenuEditUndo");
  EXPECT_EQ(undo->text(), "Can't Undo");
  EXPECT_FALSE(window->findChild<QAction*>("MenuEditCut")->isEnabled());
  // Without an unbuilt command, an item disabled by the state stands in.
  if (!reverse) {
    reverse = window->findChild<QAction*>("MenuEditCut");
    unbuilt = reverse->property("command").toInt();
  }

  // In context-help mode every item can be clicked for its help.
  program.Dispatcher().DoCommand(11004, 0);
  EXPECT_TRUE(reverse->isEnabled());
  window->UpdateMenu(edit);
  EXPECT_TRUE(window->findChild<QAction*>("MenuEditCut")->isEnabled());
  for (QMenu* menu : window->findChildren<QMenu*>()) window->UpdateMenu(menu);
  EXPECT_TRUE(reverse->isEnabled());
  reverse->trigger();  // a help lookup, not the command
  EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);
  // The help window shows the command's row of its menu's page.
  EXPECT_EQ(window->HelpTools()->Help()->CurrentAnchor(), "c" + std::to_string(unbuilt));
  EXPECT_NE(window->HelpTools()->Help()->CurrentPage().find("menus/"), std::string::npos);
  for (QMenu* menu : window->findChildren<QMenu*>()) window->UpdateMenu(menu);
  EXPECT_FALSE(reverse->isEnabled());

  // A key bound to a built command runs it.
  QTest::keyClick(window.get(), Qt::Key_F7);
  EXPECT_EQ(window->ViewKind(), 2);
}

TEST_F(WindowTest, ProgressBarAndStatusTexts) {
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  auto* label = window->findChild<QLabel*>("LabelPercent");
  program.Model().selectedCount = 42;
  program.Model().StepProgress(-2);
  for (int i = 0; i < 21; ++i) program.Model().StepProgress(1);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(label->text(), "50.0%");
  program.Model().StepProgress(0);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(label->isVisible());
  program.Model().ShowStatus("Loading File", "Please wait...");
  EXPECT_EQ(Panel(2), "Loading File");
  EXPECT_EQ(Panel(3), "Please wait...");
}

TEST_F(WindowTest, RemoteCommandsSendMessagesToTheErrorLog) {
  program.Model().remoteCommand = kRemoteCommand;
  EXPECT_EQ(program.Messages().Show("No weather file loaded.", kSetOk, kKindWarning), kResultOk);
  program.Model().remoteCommand = 0;
  EXPECT_TRUE(boxes.asked.empty());
  EXPECT_TRUE(window->ErrorLogView()->isVisible());
  EXPECT_EQ(window->ErrorLogView()->Text(), "script error: No weather file loaded.");
}

TEST_F(WindowTest, PreferencesStoreAndRestoreEverySetting) {
  PreferencesDialog* d = window->Preferences();
  UserSettings before = program.Settings();
  // OK without touching anything changes nothing.
  d->LoadControls();
  d->Accept();
  UserSettings& s = program.Settings();
  EXPECT_EQ(s.snapFlags, before.snapFlags);
  EXPECT_EQ(s.options, before.options);
  EXPECT_FLOAT_EQ(s.defaultHeight, before.defaultHeight);
  EXPECT_NEAR(s.snapAngle, before.snapAngle, 1e-4);
  EXPECT_EQ(s.canvasColour, before.canvasColour);

  // Metres: the height shows as metres; 0 becomes 1000 mm.
  d->LoadControls();
  auto* units = d->findChild<QComboBox*>("ComboBoxModelDim");
  units->setCurrentIndex(1);
  auto* height = d->findChild<QLineEdit*>("EditModelExtrusion");
  EXPECT_TRUE(height->text().startsWith("2.4")) << height->text().toStdString();
  height->setText("0");
  d->findChild<QLineEdit*>("EditModelSample")->setText("0");
  d->Accept();
  EXPECT_EQ(s.units, 1);
  EXPECT_FLOAT_EQ(s.defaultHeight, 1000.0f);
  EXPECT_FLOAT_EQ(s.sampleSize, 100.0f);

  // Stored as defaults only when the question is answered OK.
  boxes.answers = {kResultCancel};
  d->StoreDefaults();
  EXPECT_EQ(ReadSettingText("User_Units", "none"), "none");
  boxes.answers = {kResultOk};
  d->StoreDefaults();
  EXPECT_EQ(ReadSettingText("User_Units", "none"), "1");
  EXPECT_EQ(ReadSettingText("User_DefHeight", ""), "1000.00000");
  UserSettings reread;
  LoadUserSettings(reread, s.programFolder);
  EXPECT_EQ(reread.units, 1);
  EXPECT_FLOAT_EQ(reread.sampleSize, 100.0f);
}

TEST_F(WindowTest, PreferencesRefuseLengthsAndAnglesThatAreNotUsableNumbers) {
  PreferencesDialog* d = window->Preferences();
  const UserSettings before = program.Settings();
  d->LoadControls();
  d->findChild<QLineEdit*>("EditModelExtrusion")->setText("1e300");
  d->findChild<QLineEdit*>("EditModelSample")->setText("2e39");
  d->findChild<QLineEdit*>("EditSnapGrid")->setText("1e40");
  d->findChild<QLineEdit*>("EditSnapAngle")->setText("1e300");
  boxes.asked.clear();
  d->Accept();
  const UserSettings& s = program.Settings();
  EXPECT_EQ(s.defaultHeight, before.defaultHeight);
  EXPECT_EQ(s.sampleSize, before.sampleSize);
  EXPECT_EQ(s.snapGrid, before.snapGrid);
  EXPECT_EQ(s.snapAngle, before.snapAngle);
  ASSERT_EQ(boxes.asked.size(), 4u);
  EXPECT_NE(boxes.asked[0].find("Default zone height: '1e300' is not a usable length."), std::string::npos)
      << boxes.asked[0];
  EXPECT_NE(boxes.asked[3].find("Snap angle: '1e300' is not a usable angle."), std::string::npos)
      << boxes.asked[3];
}

// Every caption of every page, and each folder line with its path, shows
// whole at the size the dialog opens with.
TEST_F(WindowTest, PreferencesShowEveryTextWhole) {
  PreferencesDialog* d = window->Preferences();
  // A library in a folder deeper than the dialog's own width.
  program.Settings().materialLibrary = olx::testing::TestFolder() +
                                       "/Projects 2026/Shared element libraries/ORIELUX z520.lib";
  std::vector<std::string> cut;
  bool shown = false;
  QTimer::singleShot(50, [&] {
    shown = d->isVisible();
    auto* pages = d->findChild<QTabWidget*>();
    for (int p = 0; p < pages->count(); ++p) {
      pages->setCurrentIndex(p);
      QApplication::processEvents();
      QWidget* page = pages->widget(p);
      for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) continue;
        const QSize hint = w->sizeHint();
        if (w->width() < hint.width() || w->height() < hint.height())
          cut.push_back(pages->tabText(p).toStdString() + ": '" +
                        (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                  : qobject_cast<QAbstractButton*>(w)->text())
                            .toStdString() +
                        "' " + std::to_string(w->width()) + " < " + std::to_string(hint.width()));
      }
      if (auto* folders = page->findChild<QListWidget*>("ListBoxLocations")) {
        const QFontMetrics metrics(folders->font());
        // The list widens up to four fifths of the screen; longer paths
        // scroll there (with the path as the line's tool tip).
        const int most = folders->screen()->availableGeometry().width() * 4 / 5;
        for (int i = 0; i < folders->count() && folders->minimumWidth() < most; ++i) {
          const QString text = folders->item(i)->text();
          if (metrics.horizontalAdvance(text) + 8 > folders->viewport()->width())
            cut.push_back("folder '" + text.toStdString() + "'");
        }
      }
    }
    d->reject();
  });
  d->ShowAt(0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(cut.empty()) << [&] {
    std::string all;
    for (const std::string& c : cut) all += c + "\n";
    return all;
  }();
}

TEST(MessageDialog, EnterAnswersTheDefaultAndEscapeTheSafeChoice) {
  QWidget parent;
  MessageDialogPresenter presenter(&parent);
  ButtonLayout yesNoCancel;
  GetMessageButtons(kSetYesNoCancel, yesNoCancel);
  QTimer::singleShot(50, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
  EXPECT_EQ(presenter.Present("ORIELUX: What To Do?", "Save?", yesNoCancel, kKindQuestion), kResultYes);
  QTimer::singleShot(50, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  EXPECT_EQ(presenter.Present("ORIELUX: What To Do?", "Save?", yesNoCancel, kKindQuestion), kResultCancel);
  ButtonLayout yesNo;
  GetMessageButtons(kSetYesNo, yesNo);
  QTimer::singleShot(50, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  EXPECT_EQ(presenter.Present("t", "Delete?", yesNo, kKindQuestion), kResultNo);
}

TEST(MessageDialog, EachKindShowsItsOwnIcon) {
  QWidget parent;
  MessageDialogPresenter presenter(&parent);
  ButtonLayout ok;
  GetMessageButtons(kSetOk, ok);
  const struct {
    int kind;
    QStyle::StandardPixmap picture;
  } rows[] = {{kKindError, QStyle::SP_MessageBoxCritical},
              {kKindQuestion, QStyle::SP_MessageBoxQuestion},
              {kKindWarning, QStyle::SP_MessageBoxWarning},
              {kKindMessage, QStyle::SP_MessageBoxInformation}};
  for (const auto& r : rows) {
    QImage shown;
    QTimer::singleShot(50, [&shown] {
      QWidget* form = QApplication::activeModalWidget();
      shown = form->findChild<QLabel*>("ImageIcon")->pixmap().toImage();
      QTest::keyClick(form, Qt::Key_Return);
    });
    presenter.Present("t", "text", ok, r.kind);
    const QImage expected = parent.style()->standardIcon(r.picture).pixmap(32, 32).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32))
        << r.kind;
  }
}

TEST_F(WindowTest, UndoRightAfterThePreferencesRestoresTheSnapshot) {
  PreferencesDialog* d = window->Preferences();
  UserSettings& s = program.Settings();
  const UserSettings before = s;
  d->LoadControls();
  d->findChild<QComboBox*>("ComboBoxModelDim")->setCurrentIndex(3);
  d->findChild<QLineEdit*>("EditSnapAngle")->setText("15");
  d->Accept();
  ASSERT_EQ(s.units, 3);
  ASSERT_NEAR(s.snapAngle, 15.0 * M_PI / 180.0, 1e-5);

  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  QAction* undo = window->findChild<QAction*>("MenuEditUndo");
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text(), "Undo Preferences");
  undo->trigger();
  EXPECT_EQ(s.units, before.units);
  EXPECT_FLOAT_EQ(s.snapAngle, before.snapAngle);
  EXPECT_FLOAT_EQ(s.defaultHeight, before.defaultHeight);
  EXPECT_EQ(s.canvasColour, before.canvasColour);
  EXPECT_EQ(s.programFolder, before.programFolder);
}
