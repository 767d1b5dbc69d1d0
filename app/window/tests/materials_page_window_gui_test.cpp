// The Material Assignments page as a user reaches it in the real main
// window: the materials menu from its button and from the lists, its rows'
// enabling and work, "Show All", the double click that opens the material
// library, and the modelling bar's roof button pressed by the menu's
// "Pitched &Roof...".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <string>
#include <vector>

#include "app/window/import_scale_dialog.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "testing/test_folder.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "panels/widgets/materials_page.h"

using namespace olx::app;

namespace {

struct MaterialsPageWindow : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    ASSERT_EQ(window->SidePanel().ShowPanelPage(2), 1);
    QApplication::processEvents();
  }
  MaterialsPage& Page() { return window->SidePanel().Materials(); }
  void SelectOnly(const std::vector<int>& objects) {
    for (int i = 0; i < M().objects.Count(); ++i) M().objects[i].state = kNotSelected;
    for (int o : objects) M().objects[o].state = kSelected;
    M().selectedCount = int(objects.size());
  }
  std::vector<int> SelectedObjects() {
    std::vector<int> out;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].state == kSelected) out.push_back(i);
    return out;
  }
  // The line of the list that holds the element; -1 when none does.
  static int LineOf(QListWidget* list, int element) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->data(Qt::UserRole + 1).toInt() == element) return i;
    return -1;
  }
  void ClickLine(QListWidget* list, int line) {
    ASSERT_GE(line, 0);
    list->scrollToItem(list->item(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(line)).center());
    QApplication::processEvents();
  }
  // When the material library opens: it was seen, on which element, and is
  // closed again.
  void CloseLibraryWhenShown(bool& seen, int& openedOn) {
    test_support::WhenShown<TFormMaterials>([this, s = &seen, o = &openedOn](TFormMaterials* form) {
      *s = true;
      *o = program.Library().CurrentIndex();
      QTest::mouseClick(form->ButtonClose, Qt::LeftButton);
    });
  }
  // The rows of the menu, separators left out.
  static std::vector<std::string> Rows(QMenu* menu) {
    std::vector<std::string> out;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) out.push_back(a->text().toStdString());
    return out;
  }
  QAction* Row(const char* name) { return Page().Menu()->findChild<QAction*>(name); }
  // The primary material of the first object that has one.
  int SomePrimaryMaterial() {
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].material >= 0 && M().objects[i].material < program.Library().GetCount())
        return M().objects[i].material;
    return -1;
  }
  void CloseMenu() {
    Page().Menu()->hide();
    QApplication::processEvents();
  }
};

TEST_F(MaterialsPageWindow, TheMenuButtonHangsTheMenuFromItsTopRightCornerWithEveryRow) {
  SelectOnly({});
  Page().Primary()->clearSelection();
  Page().Alternate()->clearSelection();
  QToolButton* button = Page().MenuButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->objectName(), "ButtonMaterialMenu");
  EXPECT_EQ(button->toolTip(), "Materials menu");
  QTest::mouseClick(button, Qt::LeftButton);
  QMenu* menu = Page().Menu();
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->objectName(), "PopupMenuMaterials");
  const std::vector<std::string> expected{"&Apply to Selection", "Select P&rimary Material",
                                          "Select A&lternate Material", "&Search for Material...",
                                          "Material &Properties..."};
  EXPECT_EQ(Rows(menu), expected);
  // Right-aligned under the button's top-right corner.
  const QPoint corner = button->mapToGlobal(button->rect().topRight());
  EXPECT_NEAR(menu->geometry().right(), corner.x(), 2);
  EXPECT_EQ(menu->geometry().top(), corner.y());
  // Nothing chosen in either list: only the search is offered.
  EXPECT_FALSE(Row("MenuMaterialApply")->isEnabled());
  EXPECT_FALSE(Row("MenuMaterialsPrimary")->isEnabled());
  EXPECT_FALSE(Row("MenuMaterialsAlternate")->isEnabled());
  EXPECT_FALSE(Row("MenuMaterialProperties")->isEnabled());
  EXPECT_TRUE(Page().findChild<QAction*>("MenuMaterialFind")->isEnabled());
  CloseMenu();
}

TEST_F(MaterialsPageWindow, ApplyToSelectionIsOfferedOnlyWithAChosenLineAndASelection) {
  Page().AutoApply()->setChecked(false);
  SelectOnly({});
  ClickLine(Page().Primary(), 0);
  QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), Page().Primary()->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Page().Primary()->viewport(), &press);
  QMenu* menu = Page().Menu();
  ASSERT_TRUE(menu->isVisible());  // the lists' right click opens the same menu
  EXPECT_TRUE(Row("MenuMaterialsPrimary")->isEnabled());
  EXPECT_TRUE(Row("MenuMaterialsAlternate")->isEnabled());
  EXPECT_TRUE(Row("MenuMaterialProperties")->isEnabled());
  EXPECT_FALSE(Row("MenuMaterialApply")->isEnabled());
  CloseMenu();
  SelectOnly({0});
  QTest::mouseClick(Page().MenuButton(), Qt::LeftButton);
  EXPECT_TRUE(Row("MenuMaterialApply")->isEnabled());
  CloseMenu();
}

TEST_F(MaterialsPageWindow, ApplyToSelectionWritesTheChosenMaterialsIntoTheSelectedObjects) {
  ASSERT_GE(M().objects.Count(), 2);
  ASSERT_GE(program.Library().GetCount(), 2);
  Page().AutoApply()->setChecked(false);
  SelectOnly({0, 1});
  QTest::mouseClick(Page().ShowAllButton(), Qt::LeftButton);
  const int element = program.Library().GetCount() - 1;
  const int before0 = M().objects[0].material;
  ClickLine(Page().Primary(), LineOf(Page().Primary(), element));
  // Unchecked automatic apply: the click changed only the page.
  EXPECT_EQ(M().objects[0].material, before0);
  EXPECT_EQ(program.Library().CurrentIndex(), element);
  QTest::mouseClick(Page().MenuButton(), Qt::LeftButton);
  ASSERT_TRUE(Row("MenuMaterialApply")->isEnabled());
  Row("MenuMaterialApply")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(M().objects[0].material, element);
  EXPECT_EQ(M().objects[1].material, element);
  // The keyboard goes back to the command entry box.
  QWidget* entry = window->findChild<QWidget*>("HiddenText");
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->isVisible());
  EXPECT_EQ(window->focusWidget(), entry);
}

TEST_F(MaterialsPageWindow, SelectPrimaryMaterialSelectsEveryObjectOfThatMaterial) {
  const int element = SomePrimaryMaterial();
  ASSERT_GE(element, 0);
  Page().AutoApply()->setChecked(false);
  SelectOnly({});
  QTest::mouseClick(Page().ShowAllButton(), Qt::LeftButton);
  ClickLine(Page().Primary(), LineOf(Page().Primary(), element));
  program.Library().SetCurrentIndex(-1);
  QTest::mouseClick(Page().MenuButton(), Qt::LeftButton);
  Row("MenuMaterialsPrimary")->trigger();
  QApplication::processEvents();
  std::vector<int> expected;
  for (int i = 0; i < M().objects.Count(); ++i)
    if (M().objects[i].material == element) expected.push_back(i);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(SelectedObjects(), expected);
  EXPECT_EQ(program.Library().CurrentIndex(), element);
}

TEST_F(MaterialsPageWindow, WithNothingSelectedTheListsFollowTheLibraryAcrossImportAndOpen) {
  // Nothing selected, every element listed.
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  QTest::mouseClick(Page().ShowAllButton(), Qt::LeftButton);
  ASSERT_GT(program.Library().GetCount(), 0);
  ASSERT_EQ(Page().Primary()->count(), program.Library().GetCount());
  const std::string folder = olx::testing::TestFolder();
  std::ofstream(folder + "/red.rad") << "void plastic red_paint\n0\n0\n5 0.8 0.1 0.1 0.05 0.02\n\n"
                                        "red_paint polygon wall1\n0\n0\n12 0 0 0 1 0 0 1 0 1 0 0 1\n";
  std::ofstream(folder + "/plan.plt") << "IN;SP1;PU0,0;PD4000,0,4000,3000,0,3000,0,0;PU;\n";
  auto texts = [](QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  };
  // The import's scale question is answered "Import" as a user goes on.
  QTimer modals;
  QObject::connect(&modals, &QTimer::timeout, [] {
    if (auto* scale = qobject_cast<ImportScaleDialog*>(QApplication::activeModalWidget())) scale->Choose(6);
  });
  modals.start(20);
  // File > Import of a Radiance scene adds its material to the library.
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("*.rad") != std::string::npos) return FileDialogAnswer{int(i) + 1, folder + "/red.rad"};
    return FileDialogAnswer{};
  });
  Do(cmd::kImport);
  QApplication::processEvents();
  const int red = program.Library().FindElement("red_paint");
  ASSERT_GE(red, 0);
  ASSERT_EQ(M().selectedCount, 0);
  EXPECT_EQ(Page().Primary()->count(), program.Library().GetCount());
  EXPECT_EQ(LineOf(Page().Primary(), red), Page().Primary()->count() - 1);
  EXPECT_EQ(texts(Page().Primary()).back(), "red_paint");
  EXPECT_EQ(texts(Page().Alternate()), texts(Page().Primary()));
  EXPECT_EQ(Page().Primary()->selectedItems().size(), 0);
  EXPECT_EQ(Page().PrimaryLabel()->text(), "[No Selection]");
  // File > Open of a plot replaces the model; its library is empty, and so
  // are the lists.
  M().modified = 0;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("*.plt") != std::string::npos) return FileDialogAnswer{int(i) + 1, folder + "/plan.plt"};
    return FileDialogAnswer{};
  });
  Do(cmd::kOpen);
  QApplication::processEvents();
  SetFileDialogFunction(nullptr);
  ASSERT_GT(M().GetObjectCount(), 0);
  EXPECT_EQ(program.Library().GetCount(), 0);
  EXPECT_EQ(Page().Primary()->count(), 0);
  EXPECT_EQ(Page().Alternate()->count(), 0);
}

TEST_F(MaterialsPageWindow, ShowAllListsEveryElementAfterATypeFilter) {
  const int count = program.Library().GetCount();
  QComboBox* types = Page().TypeList();
  // A type that leaves some elements out.
  int item = -1;
  for (int i = 1; i < types->count() && item < 0; ++i) {
    Page().FillLists(i - 1);
    if (Page().Primary()->count() < count) item = i;
  }
  ASSERT_GT(item, 0);
  ASSERT_LT(Page().Primary()->count(), count);
  QTest::mouseClick(Page().ShowAllButton(), Qt::LeftButton);
  EXPECT_EQ(Page().Primary()->count(), count);
  EXPECT_EQ(Page().Alternate()->count(), count);
  EXPECT_EQ(Page().ShowAllButton()->text(), "Show All");
}

TEST_F(MaterialsPageWindow, ADoubleClickOnAChosenLineOpensTheMaterialLibraryOnIt) {
  Page().AutoApply()->setChecked(false);
  QTest::mouseClick(Page().ShowAllButton(), Qt::LeftButton);
  ASSERT_GE(program.Library().GetCount(), 2);
  const int element = 1;
  const int line = LineOf(Page().Alternate(), element);
  ClickLine(Page().Alternate(), line);
  bool seen = false;
  int openedOn = -2;
  CloseLibraryWhenShown(seen, openedOn);
  QListWidget* list = Page().Alternate();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(line)).center());
  QApplication::processEvents();
  EXPECT_TRUE(seen);
  EXPECT_EQ(openedOn, element);
}

// With "Automatically Apply Changes" ticked and an object selected, the
// first click of a double click applies the material and the page is
// written again; the second click must still find its line and open the
// library on it.
TEST_F(MaterialsPageWindow, ADoubleClickOpensTheLibraryWhileTheFirstClickAppliesToTheSelection) {
  ASSERT_TRUE(Page().AutoApply()->isChecked());
  // An object of the sample whose type lists another material than its own.
  QListWidget* list = Page().Primary();
  int object = -1, line = -1;
  for (int o = 0; o < M().objects.Count() && line < 0; ++o) {
    SelectOnly({o});
    M().UpdateInterface(kEventSelectionChanged);
    QApplication::processEvents();
    for (int i = 0; i < list->count() && line < 0; ++i)
      if (list->item(i)->data(Qt::UserRole + 1).toInt() != M().objects[o].material) line = i, object = o;
  }
  ASSERT_GE(line, 0);
  const int element = list->item(line)->data(Qt::UserRole + 1).toInt();
  bool seen = false;
  int openedOn = -2;
  CloseLibraryWhenShown(seen, openedOn);
  // A user's double click: press and release, then the double click and
  // its release, at one place.
  const QPoint at = list->visualItemRect(list->item(line)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  ASSERT_EQ(M().objects[object].material, element) << "the first click applies the material";
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_TRUE(seen);
  EXPECT_EQ(openedOn, element);
}

TEST_F(MaterialsPageWindow, MaterialPropertiesFromTheMenuOpensTheLibraryOnThePrimaryChoice) {
  Page().AutoApply()->setChecked(false);
  QTest::mouseClick(Page().ShowAllButton(), Qt::LeftButton);
  ASSERT_GE(program.Library().GetCount(), 3);
  ClickLine(Page().Primary(), LineOf(Page().Primary(), 2));
  program.Library().SetCurrentIndex(0);
  bool seen = false;
  int openedOn = -2;
  CloseLibraryWhenShown(seen, openedOn);
  QTest::mouseClick(Page().MenuButton(), Qt::LeftButton);
  Row("MenuMaterialProperties")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(seen);
  EXPECT_EQ(openedOn, 2);
}

TEST_F(MaterialsPageWindow, PitchedRoofFromTheMenuPressesTheModellingBarsRoofButton) {
  QAction* roofButton = nullptr;
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->isCheckable() && a->property("command").toInt() == cmd::kPitchedRoof) roofButton = a;
  ASSERT_NE(roofButton, nullptr);
  EXPECT_FALSE(roofButton->isChecked());
  QAction* row = window->ActionFor(cmd::kPitchedRoof);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row, roofButton);
  row->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(roofButton->isChecked());
  EXPECT_FALSE(window->findChild<QAction*>("ToolButtonSelect")->isChecked());
}

}  // namespace
