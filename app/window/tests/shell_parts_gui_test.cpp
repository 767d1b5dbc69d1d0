// Small parts of the main window's shell: tool bars shown again floating,
// the life-cycle tool's hand-over, the edit boxes' pop-up menu, What's This
// on the side panel's tabs, the canvas frame, the export page's links, the
// child-object and duplicate dialogs' help and the parametric pictures.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/command_ids.h"
#include "app/export_manager.h"
#include "panels/widgets/child_object_dialog.h"
#include "panels/widgets/duplicate_dialog.h"
#include "app/window/edit_popup_menu.h"
#include "app/window/export_manager_page.h"
#include "app/window/help_tools_parts.h"
#include "common/widgets/help_window.h"
#include "app/window/panel_pages.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/toolbars_menu.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/file_dialog.h"
#include "common/private_folder.h"
#include "common/settings.h"
#include "panels/widgets/parametric_page.h"
#include "testing/eventually.h"
#include "testing/test_folder.h"

using namespace olx::app;
using olx::HelpWindow;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

// Exercises the window's smaller parts by finding widgets under their object names and triggering
// them as a user would, then reading back widget state, the help window's current page or the
// recorded message boxes. Each test gets its own shown window, and the helpers here locate the
// help window and the side panel's tabs. Several tests replace a hook, such as the tool starter or
// the file dialog function, before triggering an action. The file dialog function is not a member
// of the window, so the tests that set it empty it again themselves.
struct ShellPartsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  HelpWindow& Help() { return *window->HelpTools()->Help(); }
  // The side panel's page control.
  QTabWidget* Pages() {
    // The window may hold several tab widgets. One with more than five pages is taken as the side
    // panel's; failing that, the first one found is returned, or null when there is none.
    QTabWidget* pages = window->findChild<QTabWidget*>();
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
      if (t->count() > 5) pages = t;
    return pages;
  }
  // The side panel's tab whose text begins with `text`.
  int Tab(const char* text) {
    // The first matching tab wins. The answer is -1 when no tab matches or there is no tab widget,
    // so callers check it before using it as an index.
    QTabWidget* pages = Pages();
    for (int i = 0; pages && i < pages->count(); ++i)
      if (pages->tabText(i).startsWith(text)) return i;
    return -1;
  }
};

}  // namespace

TEST_F(ShellPartsTest, HiddenMainBarsComeBackFloatingWhereTheyWereAndTheOthersInPlace) {
  ToolbarsMenu& bars = *window->Toolbars();
  for (int tag : {1, 2, 3, 7}) {
    SCOPED_TRACE(tag);
    QToolBar* bar = bars.Bar(tag);
    ASSERT_NE(bar, nullptr);
    if (!bar->isVisible()) bars.Choose(tag);  // the undo bar starts hidden
    // Choosing a hidden bar may have brought it up floating. Reset docks it, so that the place
    // measured below is the docked one.
    if (bar->isWindow()) bars.Reset();
    bar->show();
    QApplication::processEvents();
    // Measured in screen coordinates, because a floating bar is a window of its own and its
    // geometry is given on the screen.
    const QPoint docked = bar->mapToGlobal(QPoint(0, 0));
    const QSize size = bar->size();
    // Choose toggles: the first call hides the bar, the second shows it again, now floating
    // exactly over its old docked place.
    bars.Choose(tag);
    EXPECT_FALSE(bar->isVisible());
    bars.Choose(tag);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isWindow()) << "floating, not docked";
    EXPECT_EQ(bar->geometry(), QRect(docked, size));
    // Hidden and shown again it floats at its floating place.
    bar->move(bar->pos() + QPoint(30, 20));
    // After the move, hiding and showing must return to this place and not to the docked one
    // remembered before.
    const QRect moved = bar->geometry();
    bars.Choose(tag);
    bars.Choose(tag);
    EXPECT_EQ(bar->geometry(), moved);
  }
  // Bar 4 stands for the other kind: a single Choose after hide shows it where it is docked.
  QToolBar* transform = bars.Bar(4);
  transform->hide();
  bars.Choose(4);
  EXPECT_TRUE(transform->isVisible());
  EXPECT_FALSE(transform->isWindow()) << "shown in place";
  // Reset docks the floating bars again.
  bars.Reset();
  for (int tag : {0, 1, 2, 3, 7}) EXPECT_FALSE(bars.Bar(tag)->isWindow()) << tag;
  EXPECT_EQ(window->toolBarArea(bars.Bar(1)), Qt::TopToolBarArea);
  EXPECT_TRUE(bars.Bar(1)->isVisible());
}

TEST_F(ShellPartsTest, LifemetGetsTheModelAsAnAsciiFileThatIsRemovedAfterTheStart) {
  OpenSample("box_room");
  HelpToolsParts& parts = *window->HelpTools();
  std::vector<std::pair<std::string, std::string>> started;
  std::string handed;
  int answer = 1;
  // Stands in for starting the program. It captures by reference, so changing answer later changes
  // what the same function reports: 1 for started, 0 for not started.
  parts.start = [&](const std::string& p, const std::string& a) {
    started.emplace_back(p, a);
    // Cuts the first and last characters, the quotes, from the argument: "ab" in quotes has size
    // 4, and substr(1, 2) gives ab. The size test keeps size() - 2 from wrapping round on a very
    // short argument.
    handed = a.size() > 2 ? a.substr(1, a.size() - 2) : a;
    // Read inside the call, because the model must be completely written by the time the tool is
    // started.
    std::ifstream in(handed);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("// ORIELUX ASCII MODEL FILE"), std::string::npos);
    EXPECT_NE(text.str().find("ENTITY"), std::string::npos);
    return answer;
  };
  // How long the file outlives a successful start. It must still exist straight after the trigger
  // and be gone within the 2000 ms allowed below.
  parts.handOverMs = 50;
  QAction* item = window->findChild<QAction*>("MenuToolsLifemet");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isVisible());
  item->trigger();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, "Lifemet");
  EXPECT_EQ(fs::path(handed).filename().string().substr(0, 3), "MOD");
  // The path was obtained by cutting two characters without looking at them; this proves that they
  // were quotes.
  EXPECT_EQ(started[0].second, "\"" + handed + "\"");
  EXPECT_TRUE(fs::exists(handed)) << "kept while the tool starts reading";
  ASSERT_EVENTUALLY_WITHIN(!fs::exists(handed), 2000);

  // A tool that does not start: the file goes at once.
  answer = 0;
  // The starter is called again and stores the new path in handed, so the check below looks at the
  // second file.
  item->trigger();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_FALSE(fs::exists(handed));
}

TEST_F(ShellPartsTest, LifemetNotInstalledIsReportedAndLeavesNoFile) {
  HelpToolsParts& parts = *window->HelpTools();
  // With no starter set, the program's own search for the tool runs. The file dialog it may open
  // is answered with 0, as if cancelled.
  parts.start = nullptr;
  SetFileDialogFunction([](const FileDialogRequest&) { return FileDialogAnswer{0, ""}; });
  const std::string run = CurrentRunFolder();
  // Counts the files in the run folder whose names begin with MOD, the prefix of the handed-over
  // models.
  auto handedFiles = [&run] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(run))
      if (e.path().filename().string().rfind("MOD", 0) == 0) ++n;
    return n;
  };
  EXPECT_EQ(parts.StartToolProgram("MenuToolsLifemet"), 0);
  // Emptied before the checks, so that the replacement does not stay for later tests even when a
  // check fails.
  SetFileDialogFunction({});
  EXPECT_TRUE(boxes.Saw("\"Lifemet\" is not installed"));
  EXPECT_EQ(handedFiles(), 0);
}

// Ctrl asks where the tool is; cancelling that keeps the remembered program
// and is not reported as the tool being missing.
TEST_F(ShellPartsTest, LifemetLocateCancelledWithCtrlDoesNotCallARememberedToolMissing) {
  HelpToolsParts& parts = *window->HelpTools();
  parts.start = nullptr;
  const std::string tool = olx::testing::TestFolder() + "/lifemet-tool";
  // The temporary stream closes at the end of the statement, so the script is on disk before its
  // permissions are changed.
  std::ofstream(tool) << "#!/bin/sh\n";
  fs::permissions(tool, fs::perms::owner_all);
  // This is the remembered place of the tool, which the cancelled dialog must leave alone.
  WriteSettingString("Lifemet", tool.c_str());
  int asked = 0;
  SetFileDialogFunction([&asked](const FileDialogRequest&) {
    ++asked;
    return FileDialogAnswer{0, ""};
  });
  QAction* item = window->findChild<QAction*>("MenuToolsLifemet");
  ASSERT_NE(item, nullptr);
  // Ctrl is held down across the trigger, since the menu action itself carries no modifier, and
  // released afterwards so that it does not affect later actions.
  QTest::keyPress(window->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
  item->trigger();
  QTest::keyRelease(window->windowHandle(), Qt::Key_Control, Qt::NoModifier);
  SetFileDialogFunction({});
  EXPECT_EQ(asked, 1) << "Ctrl asks where the tool is";
  EXPECT_FALSE(boxes.Saw("is not installed"));
  // The cancelled answer carries an empty path, which must not be written over the setting.
  EXPECT_EQ(ReadSettingText("Lifemet", ""), tool) << "the remembered place stays";
}

TEST_F(ShellPartsTest, TheEditBoxesPopUpMenuCutsCopiesPastesClearsAndShowsTheirHelp) {
  EditPopupMenu& popup = *window->EditPopup();
  // The cursor position's edit on the zone and cursor tool bar.
  QLineEdit* edit = window->findChild<QLineEdit*>("EditX");
  ASSERT_NE(edit, nullptr);
  // This policy is the sign that the pop-up menu has been installed on an edit; the loop below
  // looks for its absence.
  EXPECT_EQ(edit->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_EQ(EditPopupMenu::HelpContextOf(edit), 12020);
  // Edits of spin boxes and of dialogs keep their own menus.
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || e->window() != window.get()) {
      EXPECT_NE(e->contextMenuPolicy(), Qt::CustomContextMenu) << e->objectName().toStdString();
    }
  QAction* whatsThis = popup.Menu()->findChild<QAction*>("MenuItemWhatsThis3");
  ASSERT_NE(whatsThis, nullptr);
  // The menu serves many edits, so PrepareFor has to name the one its items act on before they are
  // enabled or triggered.
  popup.PrepareFor(edit);
  ASSERT_TRUE(whatsThis->isEnabled());
  whatsThis->trigger();
  EXPECT_NE(Help().CurrentPage().find("technical/toolbars.htm"), std::string::npos) << Help().CurrentPage();

  // The actions, on a plain edit of the window (the cursor edits act on what is typed).
  edit = new QLineEdit(window.get());
  // The edit was created after the window's own edits were set up, so Install has to run again to
  // reach it. The window owns the edit as its parent.
  popup.Install(window.get());
  ASSERT_EQ(edit->contextMenuPolicy(), Qt::CustomContextMenu);
  QMenu* menu = popup.Menu();
  ASSERT_EQ(menu->objectName(), "PopupMenuEdit");
  // Finds a menu item by the tag in its data. As used below, 1 cuts, 2 copies, 3 pastes, 4 clears
  // and 5 selects all. The cast on the last line gives both returns the same type, as the lambda's
  // deduced return type requires.
  auto item = [menu](int tag) {
    for (QAction* a : menu->actions())
      if (a->data().toInt() == tag) return a;
    return static_cast<QAction*>(nullptr);
  };
  QApplication::clipboard()->clear();
  edit->setText("");
  popup.PrepareFor(edit);
  // With no text, no selection and an empty clipboard, none of the four has anything to work on.
  for (int tag : {1, 2, 3, 4}) EXPECT_FALSE(item(tag)->isEnabled()) << tag;

  edit->setText("1234");
  // Text without a selection: clearing is possible, cutting and copying are not.
  edit->deselect();
  popup.PrepareFor(edit);
  EXPECT_FALSE(item(1)->isEnabled());
  EXPECT_FALSE(item(2)->isEnabled());
  EXPECT_TRUE(item(4)->isEnabled());
  item(5)->trigger();
  EXPECT_EQ(edit->selectedText(), "1234");
  // What is enabled is worked out in PrepareFor, so it is called again after the selection has
  // changed.
  popup.PrepareFor(edit);
  EXPECT_TRUE(item(1)->isEnabled());
  item(2)->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "1234");
  // Clearing leaves the clipboard alone, which is why the paste below still brings back 1234.
  item(4)->trigger();
  EXPECT_EQ(edit->text(), "");
  popup.PrepareFor(edit);
  EXPECT_TRUE(item(3)->isEnabled());
  item(3)->trigger();
  EXPECT_EQ(edit->text(), "1234");
  edit->selectAll();
  popup.PrepareFor(edit);  // as opening the menu does
  item(1)->trigger();
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "1234");

  // In context-help mode all four are offered.
  edit->setText("");
  QApplication::clipboard()->clear();
  // The command toggles the mode. The box and the clipboard are empty, so the items can be enabled
  // here through the mode alone; the second call leaves it again.
  program.Dispatcher().DoCommand(cmd::kContextHelp, 0);
  popup.PrepareFor(edit);
  for (int tag : {1, 2, 3, 4}) EXPECT_TRUE(item(tag)->isEnabled()) << tag;
  program.Dispatcher().DoCommand(cmd::kContextHelp, 0);

  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ShellPartsTest, WhatsThisOnASidePanelTabOpensThatPagesHelp) {
  PanelPages& pages = window->MorePanels();
  ASSERT_NE(pages.TabMenu(), nullptr);
  EXPECT_EQ(pages.TabMenu()->objectName(), "PopupMenuContext");
  {
    // A right-click on the background of the page shown offers the menu; the
    // tabs keep their menu of pages.
    QTabWidget* tabs = Pages();
    tabs->setCurrentIndex(Tab("Zones"));
    QWidget* page = tabs->currentWidget();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), page->mapToGlobal(QPoint(2, 2)));
    // The event is delivered directly and handled before sendEvent returns. The menu must
    // therefore pop up without waiting for a choice, or the visibility check would not be reached
    // while it is open.
    QApplication::sendEvent(page, &click);
    ASSERT_TRUE(pages.TabMenu()->isVisible());
    // Hidden by hand, so that the open menu does not catch the input of the steps that follow.
    pages.TabMenu()->hide();
    EXPECT_FALSE(pages.TabMenu()->isVisible());
  }
  // Pairs the beginning of a tab's caption with a part of the help page expected for it.
  const struct {
    const char* tab;
    const char* page;
  } cases[] = {{"Selection", "panels/select.htm"}, {"Zones", "panels/zone.htm"},    {"Materials", "panels/materials.htm"},
               {"Shadows", "panels/shadows.htm"},  {"Rays", "panels/rays.htm"},     {"Objects", "panels/objects.htm"},
               {"Transform", "panels/transform.htm"}, {"Export", "panels/export.htm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    const int tab = Tab(c.tab);
    ASSERT_GE(tab, 0);
    // Called with the index directly, so the help is tested without changing the page shown.
    pages.ShowTabHelp(tab);
    EXPECT_NE(Help().CurrentPage().find(c.page), std::string::npos) << Help().CurrentPage();
  }
  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ShellPartsTest, TheCanvasHasAOnePixelSunkenFrame) {
  ModelCanvasWidget* view = window->View();
  ASSERT_NE(view, nullptr);
  const QImage shot = view->grab().toImage();
  const int w = shot.width(), h = shot.height();
  ASSERT_GT(w, 10);
  const QRgb dark = view->palette().color(QPalette::Dark).rgb(), light = view->palette().color(QPalette::Light).rgb();
  // Sunken means dark at the left and top and light at the right and bottom. Each side is sampled
  // at its middle, away from the corners where the two colours meet: for 100 by 80 pixels at (0,
  // 40), (50, 0), (99, 40) and (50, 79).
  EXPECT_EQ(shot.pixel(0, h / 2), dark);
  EXPECT_EQ(shot.pixel(w / 2, 0), dark);
  EXPECT_EQ(shot.pixel(w - 1, h / 2), light);
  EXPECT_EQ(shot.pixel(w / 2, h - 1), light);
  EXPECT_NE(shot.pixel(w / 2, 1), dark) << "one pixel only";
}

TEST_F(ShellPartsTest, ExportTargetsWithoutAWebAddressSaySo) {
  ExportManagerPage& page = *window->MorePanels().Exports();
  QLabel* link = page.findChild<QLabel*>("LabelExportWebsite");
  ASSERT_NE(link, nullptr);
  for (int t = 0; t < kExportTargetCount; ++t) {
    SCOPED_TRACE(kExportTargets[t].caption);
    // The buttons are named by their index in the target table, so target 3 belongs to
    // ButtonExport3.
    page.findChild<QPushButton*>(QString("ButtonExport%1").arg(t))->click();
    // A target without an address has an empty string, whose first character is the terminating
    // zero. Both cases run on the same link, so enabling and disabling it are both exercised as
    // the targets change.
    if (*kExportTargets[t].address) {
      EXPECT_TRUE(link->isEnabled());
      EXPECT_EQ(link->toolTip(), QString::fromUtf8(kExportTargets[t].address));
    } else {
      EXPECT_FALSE(link->isEnabled());
      EXPECT_TRUE(link->toolTip().startsWith("No web address is known for")) << link->toolTip().toStdString();
    }
  }
}

TEST_F(ShellPartsTest, TheChildObjectAndDuplicateDialogsHelpButtonsOpenTheirPages) {
  // This dialog already exists as a child of the window, so its button can be clicked without
  // opening it.
  ChildObjectDialog* child = window->findChild<ChildObjectDialog*>();
  ASSERT_NE(child, nullptr);
  QPushButton* help = child->findChild<QPushButton*>("ButtonHelp");
  ASSERT_NE(help, nullptr);
  help->click();
  EXPECT_NE(Help().CurrentPage().find("dialog-boxes/object-library.htm"), std::string::npos) << Help().CurrentPage();

  // The duplicate dialog, as the Duplicate command opens it.
  bool seen = false;
  // Registered before the command, which opens the dialog. Rejecting it closes it without
  // duplicating anything, and seen proves that it came up at all.
  WhenShown<DuplicateDialog>([&seen](DuplicateDialog* d) {
    seen = true;
    d->findChild<QPushButton*>("ButtonHelp")->click();
    d->reject();
  });
  OpenSample("box_room");
  // The selection is set directly in the model, so the object's state and the count of selected
  // objects have to be kept in step by hand.
  M().objects[0].state = kSelected;
  M().selectedCount = 1;
  program.Dispatcher().DoCommand(cmd::kDuplicate, 0);
  EXPECT_TRUE(seen);
  // The help window still showed the object library page from the first half, so a button that
  // does nothing fails here.
  EXPECT_NE(Help().CurrentPage().find("dialog-boxes/calcset-duplicate-tab.htm"), std::string::npos) << Help().CurrentPage();
  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ShellPartsTest, EveryParametricKindShowsItsDrawnPicture) {
  ParametricPage* page = window->findChild<ParametricPage*>();
  ASSERT_NE(page, nullptr);
  QLabel* none = page->findChild<QLabel*>("LabelObjects");
  for (int kind = 0; kind < kParametricPageKinds; ++kind) {
    SCOPED_TRACE(kind);
    // Each kind must replace the page's picture with one of the same fixed size and keep the
    // LabelObjects text hidden.
    page->ShowKind(kind);
    const QPixmap shown = page->Picture()->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(240, 160));
    EXPECT_FALSE(none->isVisible());
  }
  // The pitched roof's picture follows its type.
  page->ShowKind(0);
  // Kept as an image before the type changes, for comparison with the picture drawn after it.
  const QImage gable = page->Picture()->pixmap().toImage();
  page->RoofType()->setCurrentIndex(1);
  EXPECT_NE(page->Picture()->pixmap().toImage(), gable);
}
