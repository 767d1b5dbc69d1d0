// The find dialog of the real window's zone and material pages: opened from
// the pages' menus, Find Next steps through zones (wrapping round) or fills
// the material lists, and the dialog reopens where it was closed.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "app/find_search.h"
#include "app/window/find_dialog.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/orielux_settings_keys.h"
#include "libraries/element_library.h"
#include "panels/widgets/materials_page.h"
#include "panels/widgets/zone_page.h"
#include "testing/test_folder.h"

using namespace olx::app;

namespace {

struct FindTest : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  FindDialog& Dialog() { return *window->Find()->Dialog(); }
  void Press(const char* text) {
    Dialog().Text()->setText(text);
    QTest::mouseClick(Dialog().FindNext(), Qt::LeftButton);
  }
  std::vector<int> Zones() { return window->SidePanel().Zones().SelectedZones(); }
  QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
};

}  // namespace

TEST_F(FindTest, ZoneSearchStepsThroughTheMatchesAndStartsAgain) {
  Model3DClass& model = program.Model();
  for (const char* name : {"Hall", "Office 1", "Store", "Plant", "Office 2", "Roof space"}) {
    std::string n = name;
    model.AddZone(n);
  }
  model.UpdateInterface(kEvZones);
  const int office1 = model.FindZone("Office 1");
  const int office2 = model.FindZone("Office 2");
  ASSERT_GE(office1, 0);
  ASSERT_GT(office2, office1);

  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(1), 1);
  QAction* item = panel.Zones().Menu()->findChild<QAction*>("MenuZonesFindZone");
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_TRUE(Dialog().isVisible());
  EXPECT_FALSE(Dialog().isModal());

  Press("office");  // letter case does not matter
  EXPECT_EQ(Zones(), std::vector<int>{office1});
  Press("office");
  EXPECT_EQ(Zones(), std::vector<int>{office2});
  Press("office");  // none further: the selection stays
  EXPECT_EQ(Zones(), std::vector<int>{office2});
  Press("office");  // and the search starts again at the first zone
  EXPECT_EQ(Zones(), std::vector<int>{office1});
  Press("cellar");
  EXPECT_EQ(Zones(), std::vector<int>{office1});
}

TEST_F(FindTest, MaterialSearchFillsBothListsAndNeverComesUpEmptyOnARepeat) {
  LibraryClass& library = program.Library();
  ASSERT_GT(library.GetCount(), 5);
  // A text whose last match lies before the end of the library.
  std::string text = library.GetName(0);
  std::vector<int> expected = FindElements(library, text);
  ASSERT_FALSE(expected.empty());
  ASSERT_LT(expected.back(), library.GetCount() - 1);

  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(2), 1);
  MaterialsPage& page = panel.Materials();
  QAction* item = page.Primary()->findChild<QAction*>("MenuMaterialFind");
  if (!item) item = page.findChild<QAction*>("MenuMaterialFind");
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_TRUE(Dialog().isVisible());

  for (int pass = 0; pass < 2; ++pass) {
    Press(text.c_str());
    QStringList found = Rows(page.Primary()).filter(QRegularExpression("^(?!<<)"));
    ASSERT_EQ(found.size(), int(expected.size())) << pass;
    EXPECT_EQ(found.first(), QString::fromLatin1(library.GetName(expected[0])));
    EXPECT_EQ(Rows(page.Alternate()).filter(QRegularExpression("^(?!<<)")).size(), int(expected.size()));
  }
  // A found row chooses its material.
  page.ChoosePrimaryLine(0);
  EXPECT_EQ(page.Choice().primary, expected[0]);

  // The last material of the library, then a text that matches nothing:
  // the current materials stay, in angle brackets and chosen.
  const int last = library.GetCount() - 1;
  Press(library.GetName(last));
  EXPECT_TRUE(Rows(page.Primary()).contains(QString::fromLatin1(library.GetName(last))));
  Press("no material is called this");
  ASSERT_EQ(page.Primary()->count(), 1);
  EXPECT_EQ(page.Primary()->item(0)->text(), QString("<<%1>>").arg(QString::fromLatin1(library.GetName(expected[0]))));
  EXPECT_TRUE(page.Primary()->item(0)->isSelected());
}

TEST_F(FindTest, TheDialogReopensWhereItWasClosed) {
  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(1), 1);
  window->Find()->Open();
  Dialog().move(123, 45);
  Dialog().close();
  // FindX holds the top, FindY the left.
  EXPECT_NEAR(ReadSettingFloat(orielux_settings::kFindX), Dialog().y(), 0.5);
  EXPECT_NEAR(ReadSettingFloat(orielux_settings::kFindY), Dialog().x(), 0.5);
  const QPoint closedAt = Dialog().pos();
  Dialog().move(300, 300);
  window->Find()->Open();
  EXPECT_EQ(Dialog().pos(), closedAt);

  // A stored place that is no number gives the default beside the window.
  Dialog().hide();
  WriteSetting(orielux_settings::kFindX, "oops");
  window->Find()->Open();
  EXPECT_EQ(Dialog().y(), window->geometry().top() + 80);
}

TEST_F(FindTest, EnterFindsTheNextZoneAfterTheDialogWasCancelledOnce) {
  Model3DClass& model = program.Model();
  for (const char* name : {"Hall", "Kitchen", "Store"}) {
    std::string n = name;
    model.AddZone(n);
  }
  model.UpdateInterface(kEvZones);
  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(1), 1);
  window->Find()->Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
  // Closed with its Cancel button, as a user does, then opened again.
  QPushButton* cancel = Dialog().findChild<QPushButton*>("ButtonFindCancel");
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_FALSE(Dialog().isVisible());
  window->Find()->Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog().Text()->hasFocus(); }));
  QTest::keyClicks(Dialog().Text(), "kitch");
  QTest::keyClick(Dialog().Text(), Qt::Key_Return);
  EXPECT_TRUE(Dialog().isVisible()) << "Enter is Find Next, not Cancel";
  EXPECT_EQ(Zones(), std::vector<int>{model.FindZone("Kitchen")});
}

TEST_F(FindTest, TheTextBoxShowsAZoneNameWhole) {
  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(1), 1);
  window->Find()->Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
  // Room for a zone name of twenty characters (a zone name holds up to 39).
  const QString name = QStringLiteral("Ground Floor Kitchen");
  EXPECT_GE(Dialog().Text()->width(), Dialog().Text()->fontMetrics().horizontalAdvance(name));
}
