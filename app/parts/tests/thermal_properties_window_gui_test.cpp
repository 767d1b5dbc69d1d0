// "Calculate Thermal Properties" in the element editor as the program opens
// it: the U-value, thickness and weight of a layered wall are those of a hand
// calculation R = Rsi + sum(d / k) + Rso (Rsi 0.12, Rso 0.06 m2K/W), an air
// gap counting its thickness in metres as its resistance, and a layer
// without conductivity left out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <string>

#include "app/program.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ThermalPropertiesWindow : MainWindowTest {
  float shownBefore = 0;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    shownBefore = ReadSettingFloat(orielux_settings::kThermalValuesShown);
    WriteSettingFloat(orielux_settings::kThermalValuesShown, 1.0f);  // no lag message
  }
  void TearDown() override {
    WriteSettingFloat(orielux_settings::kThermalValuesShown, shownBefore);
    MainWindowTest::TearDown();
  }
  // Types `text` into a cell of the grid as a user does: select, edit, Enter.
  static void TypeInCell(EditGrid* grid, int row, int column, const QString& text) {
    grid->setCurrentCell(row, column);
    QApplication::processEvents();
    if (!qobject_cast<QLineEdit*>(QApplication::focusWidget())) grid->editItem(grid->item(row, column));
    QApplication::processEvents();
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr) << "the cell opens an edit";
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  }
};

struct Case {
  const char* airGapConductivity;  // typed into the cavity's "Conduct." cell
  const char* uValue;              // the properties grid after the calculation
  const char* weight;
};

// Brick 110 mm (k 1.15, 1940 kg/m3), 50 mm air gap (1.2 kg/m3), brick,
// plaster 13 mm (k 0.5, 1300 kg/m3):
//  gap left out: R = 0.12 + 2 x 0.11/1.15 + 0.013/0.5 + 0.06 = 0.39730, U 2.52,
//                weight 2 x 0.11 x 1940 + 0.013 x 1300 = 443.7 kg/m2;
//  gap counted:  R = 0.39730 + 0.05 = 0.44730, U 2.24, weight + 0.05 x 1.2 = 443.76.
TEST_F(ThermalPropertiesWindow, TheLayeredWallsUValueIsTheHandCalculations) {
  const int wall = program.Library().FindElement("BrickCavity_Plastered");
  ASSERT_GE(wall, 0);
  for (const Case& c : {Case{"0", "2.52", "443.7"}, Case{"0.025", "2.24", "443.76"}}) {
    bool seen = false;
    boxes.answer = LibraryHost::kResultNo;  // closing: the new values are not applied
    WhenShown<TFormMaterials>([&](TFormMaterials* form) {
      seen = true;
      ASSERT_TRUE(form->SelectTreeElement(wall));
      form->PageControlProperties->setCurrentWidget(form->PageLayers);
      QApplication::processEvents();
      ASSERT_EQ(form->StringGridLayers->Cell(2, 1).toStdString(), "Air Gap");
      TypeInCell(form->StringGridLayers, 2, 5, c.airGapConductivity);
      form->ButtonUpdateProperties->click();
      QApplication::processEvents();
      EXPECT_EQ(form->PageControlProperties->currentWidget(), form->PageProperties);
      EXPECT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), c.uValue) << c.airGapConductivity;
      EXPECT_EQ(form->StringGridProperties->Cell(9, 1).toStdString(), c.weight) << c.airGapConductivity;
      static_cast<QDialog*>(form)->done(QDialog::Rejected);
    });
    Do(cmd::kMaterialLibrary);
    ASSERT_TRUE(seen);
  }
}

// Runs the item of `menu` (or of its submenu) captioned `caption`.
bool TriggerLayerMenuItem(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions()) {
    if (a->menu() && TriggerLayerMenuItem(a->menu(), caption)) return true;
    if (a->text() == caption && !a->menu()) {
      a->trigger();
      return true;
    }
  }
  return false;
}

// The layer menus: a material copied on one element is pasted into a layer
// of another; the hatch menu's kinds keep the density digit and its
// densities keep the kind (25 "High" 27, "&Concrete" 37; 30 "&Concrete" 35).
TEST_F(ThermalPropertiesWindow, TheLayerMenusCarryAMaterialAndKeepTheHatchParts) {
  const int brick = program.Library().FindElement("BrickCavity_Plastered");
  const int timber = program.Library().FindElement("TimberFrame_Insulated");
  ASSERT_GE(brick, 0);
  ASSERT_GE(timber, 0);
  bool seen = false;
  boxes.answer = LibraryHost::kResultNo;  // nothing applied on the way out
  WhenShown<TFormMaterials>([&](TFormMaterials* form) {
    seen = true;
    EditGrid* grid = form->StringGridLayers;
    ASSERT_TRUE(form->SelectTreeElement(brick));
    form->PageControlProperties->setCurrentWidget(form->PageLayers);
    QApplication::processEvents();
    grid->setCurrentCell(1, 1);
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuLayers, "C&opy Material"));
    ASSERT_TRUE(form->SelectTreeElement(timber));
    QApplication::processEvents();
    grid->setCurrentCell(1, 1);
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuLayers, "&Paste Material"));
    EXPECT_EQ(grid->Cell(1, 1).toStdString(), "Brick");
    EXPECT_EQ(grid->Cell(1, 5).toStdString(), "1.150");
    EXPECT_EQ(grid->Cell(1, 6).toStdString(), "25");
    grid->setCurrentCell(1, 6);
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuHatch, "High"));
    EXPECT_EQ(grid->Cell(1, 6).toStdString(), "27");
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuHatch, "&Concrete"));
    EXPECT_EQ(grid->Cell(1, 6).toStdString(), "37");
    TypeInCell(grid, 1, 6, "30");
    grid->setCurrentCell(1, 6);
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuHatch, "&Concrete"));
    EXPECT_EQ(grid->Cell(1, 6).toStdString(), "35");
    static_cast<QDialog*>(form)->done(QDialog::Rejected);
  });
  Do(cmd::kMaterialLibrary);
  ASSERT_TRUE(seen);
}

}  // namespace
