// The information display on the real main window: the side panel is
// written anew after the model settings dialog is accepted and after an
// analysis ends; the Modify menu's transform switches and the transform
// page's boxes follow the model's options; in context-help mode those
// controls give their help and change nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <cstdio>
#include <functional>

#include "analysis/solar/shading_settings.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "app/calculate_commands.h"
#include "commands/command_ids.h"
#include "app/interface_callbacks.h"
#include "app/window/help_tools_parts.h"
#include "common/widgets/help_window.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/widgets/selection_page.h"
#include "panels/widgets/transform_page.h"
#include "testing/eventually.h"

using namespace olx::app;
using olx::HelpWindow;
using namespace olx::app::test_support;

namespace {

struct InfoDisplayWindow : MainWindowTest {
  int zone = -1;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Office";
    zone = M().AddZone(name);
    M().displayedZone = zone;
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    window->SidePanel().Refresh();
    ASSERT_EQ(ZoneName(), "Office");
  }

  // The zone's "Name:" row on the Selection page as it is drawn now.
  std::string ZoneName() {
    QTableWidget* table = window->SidePanel().Selection().Table();
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, 0) && table->item(r, 0)->text() == "Name:" && table->item(r, 1))
        return table->item(r, 1)->text().toStdString();
    return "(no name row)";
  }
  // Renames the zone behind the panel's back: no event tells the window.
  void RenameQuietly(const char* name) { std::snprintf(M().zones[zone].name, sizeof M().zones[zone].name, "%s", name); }

  QMenu* TransformMenu() { return window->findChild<QMenu*>("MenuModifyTransform"); }
  QAction* MenuItem(const char* name) {
    for (QAction* a : TransformMenu()->actions())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  TransformPage& Page() { return window->SidePanel().Transform(); }
  HelpWindow& Help() { return *window->HelpTools()->Help(); }
};

TEST_F(InfoDisplayWindow, TheModelSettingsDialogRewritesThePanelsWhenAcceptedOnly) {
  RenameQuietly("Studio");
  WithDialog<ModelSettingsDialog>(cmd::kModelSettings, 0, [](ModelSettingsDialog& d) { d.reject(); });
  EXPECT_EQ(ZoneName(), "Office");  // Cancel: nothing was taken, nothing is rewritten

  WithDialog<ModelSettingsDialog>(cmd::kModelSettings, 0, [](ModelSettingsDialog& d) {
    auto* ok = d.findChild<QPushButton*>("ButtonOK");
    ASSERT_NE(ok, nullptr);
    ok->click();
  });
  EXPECT_EQ(ZoneName(), "Studio");
}

TEST_F(InfoDisplayWindow, AnAnalysisThatRanRewritesThePanelsAndACancelledDialogDoesNot) {
  M().options2 &= ~kOption2DetailedShading;  // the adjacencies alone: quick
  RenameQuietly("Studio");
  WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.reject(); });
  EXPECT_EQ(ZoneName(), "Office");

  WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); });
  EXPECT_EQ(ZoneName(), "Studio");

  // Any analysis's end reaches the window the same way.
  RenameQuietly("Lab");
  program.CalculationEnded();
  EXPECT_EQ(ZoneName(), "Lab");
}

TEST_F(InfoDisplayWindow, TheTransformSwitchesOfTheMenuAndThePageFollowTheModelOptions) {
  ASSERT_NE(TransformMenu(), nullptr);
  QAction* cap = MenuItem("MenuModifyCapExtrusions");
  QAction* vectors = MenuItem("MenuModifyVectors");
  ASSERT_NE(cap, nullptr);
  ASSERT_NE(vectors, nullptr);
  ASSERT_TRUE(cap->isCheckable() && vectors->isCheckable());
  EXPECT_EQ(cap->text(), "&Cap Extrusions");
  EXPECT_EQ(vectors->text(), "&Transform Vectors");

  // The options as a loaded model may bring them: the menu shows them when it opens.
  M().SetOption(kOptCapExtrusions, 1);
  M().SetOption(kOptTransformVectors, 0);
  Q_EMIT TransformMenu()->aboutToShow();
  EXPECT_TRUE(cap->isChecked());
  EXPECT_FALSE(vectors->isChecked());

  // The menu toggles its option and the page's box follows at once.
  Page().ShowOptions();
  cap->trigger();
  EXPECT_FALSE(M().IsOptionSet(kOptCapExtrusions));
  EXPECT_FALSE(Page().CapBox()->isChecked());
  vectors->trigger();
  EXPECT_TRUE(M().IsOptionSet(kOptTransformVectors));
  EXPECT_TRUE(Page().VectorsBox()->isChecked());
  EXPECT_FALSE(M().IsOptionSet(kOptCapExtrusions));  // each item its own bit

  // The page's boxes set the options; the menu shows them next time it opens.
  Page().VectorsBox()->click();
  Page().CapBox()->click();
  EXPECT_FALSE(M().IsOptionSet(kOptTransformVectors));
  EXPECT_TRUE(M().IsOptionSet(kOptCapExtrusions));
  Q_EMIT TransformMenu()->aboutToShow();
  EXPECT_TRUE(cap->isChecked());
  EXPECT_FALSE(vectors->isChecked());

  // The command language's numbers do the same as the items.
  EXPECT_EQ(Do(cmd::kCapExtrusions), 1);
  EXPECT_FALSE(M().IsOptionSet(kOptCapExtrusions));
  EXPECT_FALSE(Page().CapBox()->isChecked());
}

TEST_F(InfoDisplayWindow, InContextHelpModeTheTransformOptionsGiveTheirHelpAndChangeNothing) {
  M().SetOption(kOptCapExtrusions, 0);
  M().SetOption(kOptTransformVectors, 0);
  window->Editing().transform.flags &= ~kTransformCopy;
  Page().ShowOptions();
  QAction* vectors = MenuItem("MenuModifyVectors");
  ASSERT_NE(vectors, nullptr);

  struct Case {
    const char* what;
    std::function<void()> click;
    const char* page;
    const char* anchor;
  };
  const Case cases[] = {
      {"Apply to Copy box", [this] { Page().CopyBox()->click(); }, "technical/panels/transform.htm", "options"},
      {"Transform Vectors box", [this] { Page().VectorsBox()->click(); }, "menus/modify.htm", "c12240"},
      {"Cap Extrusions box", [this] { Page().CapBox()->click(); }, "menus/modify.htm", "c12241"},
      {"Transform Vectors item", [vectors] { vectors->trigger(); }, "menus/modify.htm", "c12240"},
      {"Create End Caps item",
       [this] {
         for (QAction* a : Page().ExtrusionMenu()->actions())
           if (a->text() == "&Create End Caps") a->trigger();
       },
       "menus/modify.htm", "c12241"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.Dispatcher().SetContextHelpMode(1);
    c.click();
    EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);  // one question, one answer
    EXPECT_NE(Help().CurrentPage().find(c.page), std::string::npos) << Help().CurrentPage();
    EXPECT_EQ(Help().CurrentAnchor(), c.anchor);
    EXPECT_FALSE(M().IsOptionSet(kOptCapExtrusions));
    EXPECT_FALSE(M().IsOptionSet(kOptTransformVectors));
    EXPECT_EQ(window->Editing().transform.flags & kTransformCopy, 0);
    EXPECT_FALSE(Page().CopyBox()->isChecked());
    EXPECT_FALSE(Page().VectorsBox()->isChecked());
    EXPECT_FALSE(Page().CapBox()->isChecked());
  }

  // Out of help mode the box does its work again.
  Page().CopyBox()->click();
  EXPECT_NE(window->Editing().transform.flags & kTransformCopy, 0);
}

}  // namespace
