// "Calculate Thermal Properties" in the element editor as the program opens
// it: the U-value, thickness and weight of a layered wall are those of a hand
// calculation R = Rsi + sum(d / k) + Rso (Rsi 0.12, Rso 0.06 m2K/W), an air
// gap counting its thickness in metres as its resistance, and a layer
// without conductivity left out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <vector>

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
  // Opens the element editor by Model > Material Library..., shows the
  // element of the model's library named `name` on the layers page, runs
  // `act` there and closes the editor without applying anything.
  void OnLayersPage(const char* name, const std::function<void(TFormMaterials*)>& act) {
    const int element = program.Library().FindElement(name);
    ASSERT_GE(element, 0) << name;
    bool seen = false;
    boxes.answer = LibraryHost::kResultNo;  // closing: the new values are not applied
    WhenShown<TFormMaterials>([&](TFormMaterials* form) {
      seen = true;
      ASSERT_TRUE(form->SelectTreeElement(element));
      form->PageControlProperties->setCurrentWidget(form->PageLayers);
      QApplication::processEvents();
      act(form);
      static_cast<QDialog*>(form)->done(QDialog::Rejected);
    });
    Do(cmd::kMaterialLibrary);
    ASSERT_TRUE(seen) << name;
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
  for (const Case& c : {Case{"0", "2.52", "443.7"}, Case{"0.025", "2.24", "443.76"}}) {
    OnLayersPage("BrickCavity_Plastered", [&](TFormMaterials* form) {
      ASSERT_EQ(form->StringGridLayers->Cell(2, 1).toStdString(), "Air Gap");
      TypeInCell(form->StringGridLayers, 2, 5, c.airGapConductivity);
      form->ButtonUpdateProperties->click();
      QApplication::processEvents();
      EXPECT_EQ(form->PageControlProperties->currentWidget(), form->PageProperties);
      EXPECT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), c.uValue) << c.airGapConductivity;
      EXPECT_EQ(form->StringGridProperties->Cell(9, 1).toStdString(), c.weight) << c.airGapConductivity;
    });
  }
}

// One layer of a construction as a builder states it: thickness (m),
// conductivity (W/mK), density (kg/m3), specific heat (J/kgK); an air gap
// is the pure resistance the program gives it, its thickness in metres.
struct Layer {
  double d, k, rho, c;
  bool air = false;
};

// The steady and periodic values of a construction given from its outside
// layer to its inside one, worked independently of the program: U from the
// sum of resistances (Rsi 0.12, Rso 0.06 m2K/W), the inside admittance and
// the decrement factor by ISO 13786 for a 24-hour period. Each layer's
// matrix there is Z11 = Z22 = cosh(xi (1 + j)), Z12 = -delta / (2 k) (1 - j)
// sinh(xi (1 + j)), Z21 = -k / delta (1 + j) sinh(xi (1 + j)), with the
// periodic penetration depth delta = sqrt(k T / (pi rho c)) and xi = d /
// delta; a surface or an air gap of resistance R is [[1, -R], [0, 1]]; the
// construction's matrix is Z = Zso Z(outside layer) ... Z(inside layer) Zsi,
// the admittance |Z11 / Z12| and the decrement factor |1 / Z12| / U.
struct Periodic {
  double u, admittance, periodicTransmittance;
};
Periodic Iso13786(const std::vector<Layer>& outsideToInside) {
  using C = std::complex<double>;
  using M = std::array<C, 4>;
  const auto times = [](const M& a, const M& b) {
    return M{a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
             a[2] * b[1] + a[3] * b[3]};
  };
  const auto resistance = [](double r) { return M{1.0, -r, 0.0, 1.0}; };
  double rt = 0.12 + 0.06;
  M z = resistance(0.12);  // inside surface, side 1
  for (auto layer = outsideToInside.rbegin(); layer != outsideToInside.rend(); ++layer) {
    if (layer->air) {
      rt += layer->d;
      z = times(resistance(layer->d), z);
      continue;
    }
    rt += layer->d / layer->k;
    const double delta = std::sqrt(layer->k * 86400.0 / (std::numbers::pi * layer->rho * layer->c));
    const C xi = C(layer->d / delta, layer->d / delta);
    const M m{std::cosh(xi), -delta / (2.0 * layer->k) * C(1, -1) * std::sinh(xi),
              -layer->k / delta * C(1, 1) * std::sinh(xi), std::cosh(xi)};
    z = times(m, z);
  }
  z = times(resistance(0.06), z);
  return {1.0 / rt, std::abs(z[0] / z[1]), std::abs(1.0 / z[1])};
}

// "Calculate Thermal Properties" on the shipped constructions as they come,
// nothing typed: their layers are the ones their descriptions name, the
// cavity and the carpet count (a cavity of no conductivity would be left
// out, a carpet hatched as an air gap would count only its thickness in
// metres), and U, admittance, decrement factor, thickness and weight are the
// hand and ISO 13786 values. The decrement factor is divided by the U the
// grid shows, rounded to two decimals.
TEST_F(ThermalPropertiesWindow, TheShippedConstructionsGiveTheHandAndIsoValues) {
  const Layer brick{0.11, 1.15, 1940, 920}, cavity{0.05, 0, 1.2, 1000, true}, plaster{0.013, 0.5, 1300, 1000};
  const Layer concrete{0.1, 1.4, 2300, 880}, carpet{0.01, 0.06, 200, 1300};
  struct Case {
    const char* element;
    std::vector<Layer> layers;  // outside first
    double thickness, weight;   // mm, kg/m2
  } cases[] = {
      // Two leaves of brick, a 50 mm cavity, plaster inside: U 2.24, 283 mm,
      // 2 x 0.11 x 1940 + 0.05 x 1.2 + 0.013 x 1300 = 443.76 kg/m2.
      {"BrickCavity_Plastered", {brick, cavity, brick, plaster}, 283.0, 443.76},
      // A 100 mm slab under 10 mm carpet: U 2.39, 110 mm, 230 + 2 = 232 kg/m2.
      {"ConcreteSlab_OnGround", {concrete, carpet}, 110.0, 232.0},
  };
  for (const Case& c : cases) {
    const Periodic iso = Iso13786(c.layers);
    OnLayersPage(c.element, [&](TFormMaterials* form) {
      form->ButtonUpdateProperties->click();
      QApplication::processEvents();
      const auto value = [form](int row) { return form->StringGridProperties->Cell(row, 1).toDouble(); };
      const double u = value(0);
      EXPECT_NEAR(u, iso.u, 0.005 + 1e-9) << c.element;
      EXPECT_NEAR(value(1), iso.admittance, 0.005 + 1e-9) << c.element;
      EXPECT_NEAR(value(4), iso.periodicTransmittance / u, 0.005 + 1e-9) << c.element;
      EXPECT_NEAR(value(8), c.thickness, 1e-9) << c.element;
      EXPECT_NEAR(value(9), c.weight, 1e-3) << c.element;
    });
  }
  // The standard's method against the worked 100 mm concrete wall
  // (2100 kg/m3, 840 J/kgK, 1.4 W/mK): U 3.98, admittance 5.03, decrement 0.85.
  const Periodic wall = Iso13786({{0.1, 1.4, 2100, 840}});
  EXPECT_NEAR(wall.u, 3.98, 0.005);
  EXPECT_NEAR(wall.admittance, 5.03, 0.005);
  EXPECT_NEAR(wall.periodicTransmittance / 3.98, 0.85, 0.005);
}

// The material list of the layers page filters the shipped layer materials
// by the group each belongs to: brick and clay tiles are masonry, the glass
// fibre is insulation, the air gap the one air gap.
TEST_F(ThermalPropertiesWindow, TheMaterialListFindsTheShippedMaterialsInTheirGroups) {
  const std::pair<const char*, std::set<std::string>> groups[] = {
      {"Air Gaps & Cavities", {"Air Gap"}},
      {"Concrete & Screeds", {"Concrete"}},
      {"Glass & Ceramics", {"Glass"}},
      {"Insulation & Rubbers", {"Glass Fibre Batts"}},
      {"Masonry & Stone", {"Brick", "Clay Tiles"}},
      {"Metals & Foils", {}},
      {"Paints & Finishes", {"Carpet", "Plaster"}},
      {"Timber & Organics", {"Plasterboard", "Timber"}},
  };
  OnLayersPage("BrickCavity_Plastered", [&](TFormMaterials* form) {
    for (const auto& [group, names] : groups) {
      const int item = form->ComboBoxElements->findText(group);
      ASSERT_GE(item, 0) << group;
      form->ComboBoxElements->setCurrentIndex(item);
      QApplication::processEvents();
      std::set<std::string> listed;
      for (int i = 0; i < form->ListBoxMaterials->count(); ++i)
        listed.insert(form->ListBoxMaterials->item(i)->text().toStdString());
      EXPECT_EQ(listed, names) << group;
    }
  });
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
  OnLayersPage("BrickCavity_Plastered", [&](TFormMaterials* form) {
    EditGrid* grid = form->StringGridLayers;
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
  });
}

// The layers of one construction copied whole onto another, then a material
// of the list added after the chosen row, and the result worked by hand:
// timber 25 mm (k 0.14), concrete 100 mm (1.4), glass fibre 75 mm (0.04),
// plasterboard 10 mm (0.16): R = 0.12 + 0.178571 + 0.071429 + 1.875 + 0.0625
// + 0.06 = 2.3675, U = 0.42; 210 mm; 16.25 + 230 + 0.9 + 9.5 = 256.65 kg/m2.
// With eight layers "&Add To Layers" puts the material in place of the layer
// after the chosen row instead of inserting a ninth.
TEST_F(ThermalPropertiesWindow, AllLayersPastedAndAMaterialAddedAfterTheChosenRow) {
  const int brick = program.Library().FindElement("BrickCavity_Plastered");
  const int timber = program.Library().FindElement("TimberFrame_Insulated");
  ASSERT_GE(brick, 0);
  ASSERT_GE(timber, 0);
  OnLayersPage("TimberFrame_Insulated", [&](TFormMaterials* form) {
    EditGrid* grid = form->StringGridLayers;
    const auto names = [grid] {
      std::vector<std::string> out;
      for (int r = 1; r < grid->rowCount(); ++r) out.push_back(grid->Cell(r, 1).toStdString());
      return out;
    };
    const auto chooseMaterial = [form](const char* name) {
      const auto items = form->ListBoxMaterials->findItems(name, Qt::MatchExactly);
      if (items.size() != 1) return false;
      form->ListBoxMaterials->setCurrentItem(items[0]);
      QApplication::processEvents();
      return true;
    };
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuLayers, "&Copy All Layers"));
    ASSERT_TRUE(form->SelectTreeElement(brick));
    QApplication::processEvents();
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuLayers, "&Paste All Layers"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Timber", "Glass Fibre Batts", "Plasterboard"}));

    grid->setCurrentCell(1, 1);
    ASSERT_TRUE(chooseMaterial("Concrete"));
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuMaterials, "&Add To Layers"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Timber", "Concrete", "Glass Fibre Batts", "Plasterboard"}));
    EXPECT_EQ(grid->currentRow(), 2);
    form->ButtonUpdateProperties->click();
    QApplication::processEvents();
    EXPECT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), "0.42");
    EXPECT_EQ(form->StringGridProperties->Cell(8, 1).toStdString(), "210.0");
    EXPECT_EQ(form->StringGridProperties->Cell(9, 1).toStdString(), "256.65");

    form->PageControlProperties->setCurrentWidget(form->PageLayers);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i) {
      grid->setCurrentCell(grid->rowCount() - 1, 1);
      ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuMaterials, "&Add To Layers"));
    }
    ASSERT_EQ(grid->rowCount(), 9);
    grid->setCurrentCell(1, 1);
    ASSERT_TRUE(chooseMaterial("Brick"));
    ASSERT_TRUE(TriggerLayerMenuItem(form->PopupMenuMaterials, "&Add To Layers"));
    EXPECT_EQ(grid->rowCount(), 9) << "no ninth layer";
    const std::vector<std::string> eight = names();
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_EQ(eight[0], "Timber");
    EXPECT_EQ(eight[1], "Brick");  // in place of the concrete after row 1
    EXPECT_EQ(eight[2], "Glass Fibre Batts");
  });
}

// "Set &External Reflectance..." on the shipped brick wall, worked by hand:
// its outside colour 0x3050B0 is R 176, G 80, B 48, luminance (0.2125 x 176 +
// 0.7154 x 80 + 0.0721 x 48) / 255 = 98.0928 / 255 = 0.38, the text offered.
// Asked for 0.5, every channel rises together until the luminance passes it:
// (98.0928 + k) / 255 > 0.5 first at k = 30, so R 206, G 110, B 78 (4E6ECE)
// and luminance 128.0928 / 255; the solar absorption asked for afterwards is
// 1 - 0.9 x 0.502325 = 0.548.
TEST_F(ThermalPropertiesWindow, ExternalReflectanceScalesTheColourAndSetsTheAbsorption) {
  std::string title, prompt, offered;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    if (!dialog || !dialog->isVisible()) return;
    answer.stop();
    title = dialog->windowTitle().toStdString();
    prompt = dialog->labelText().toStdString();
    offered = dialog->textValue().toStdString();
    dialog->setTextValue("0.5");
    dialog->accept();
  });
  OnLayersPage("BrickCavity_Plastered", [&](TFormMaterials* form) {
    form->PageControlProperties->setCurrentWidget(form->PageProperties);
    QApplication::processEvents();
    boxes.answers = {LibraryHost::kResultYes};  // update the solar absorption
    QTest::mouseClick(form->ButtonReflectance, Qt::LeftButton);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* external = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == "Set &External Reflectance...") external = a;
    menu->close();
    ASSERT_NE(external, nullptr);
    answer.start(20);
    external->trigger();
    answer.stop();
    QApplication::processEvents();
    EXPECT_EQ(title, "Surface Reflectance");
    EXPECT_EQ(prompt, "Enter material reflectance value (0-1):");
    EXPECT_EQ(offered, "0.38");
    EXPECT_EQ(form->StringGridSurface->Cell(1, 2).toUpper().toStdString(), "4E6ECE");
    EXPECT_EQ(form->EditElement.externalColour, 0x4E6ECE);
    EXPECT_EQ(form->StringGridProperties->Cell(2, 1).toStdString(), "0.548");
    EXPECT_TRUE(boxes.Saw("You have changed the external colour of this material.  Update solar absorption to "
                          "reflect changes?"));
  });
}

// Enter after a value typed into the cost grid shows the values in their
// display form ("12.50" for a cost, "3" for a reference number) and is
// spent there: it no longer also presses the window's default button,
// which opened the library tree's menu over the page.
TEST_F(ThermalPropertiesWindow, EnterInTheCostGridRewritesTheValuesAndNothingElse) {
  QStringList popups;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popups << popup->metaObject()->className();
      popup->close();
    }
  });
  OnLayersPage("BrickCavity_Plastered", [&](TFormMaterials* form) {
    form->PageControlProperties->setCurrentWidget(form->PageProperties);
    QApplication::processEvents();
    watch.start(10);
    TypeInCell(form->StringGridCosts, 0, 1, "12.5");  // "Cost per Unit:"
    TypeInCell(form->StringGridCosts, 6, 1, "3.7");   // "External Reference 1:"
    // Time for a menu opened by the keys to show and be seen.
    int ticks = 0;
    QTimer count;
    QObject::connect(&count, &QTimer::timeout, [&] { ++ticks; });
    count.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 10; }, 60000));
    watch.stop();
    EXPECT_EQ(form->StringGridCosts->Cell(0, 1).toStdString(), "12.50");
    EXPECT_EQ(form->StringGridCosts->Cell(6, 1).toStdString(), "3");
    EXPECT_FLOAT_EQ(form->EditElement.properties[18], 12.5f);
    EXPECT_FLOAT_EQ(form->EditElement.properties[24], 3.7f);
    EXPECT_TRUE(popups.isEmpty()) << popups.join(", ").toStdString();
  });
}

// A double click on the external colour of a wall, as it comes (the cell not
// chosen before), opens the colour dialog: the chosen colour is the cell's
// and the element's, no text editor is left open over the cell, and the
// solar absorption question follows.
TEST_F(ThermalPropertiesWindow, ADoubleClickOnAColourCellChoosesItWithTheDialog) {
  bool dialogSeen = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!chooser || !chooser->isVisible()) return;
    answer.stop();
    dialogSeen = true;
    chooser->setCurrentColor(QColor(0x20, 0x40, 0x60));
    chooser->accept();
  });
  OnLayersPage("BrickCavity_Plastered", [&](TFormMaterials* form) {
    form->PageControlProperties->setCurrentWidget(form->PageProperties);
    QApplication::processEvents();
    EditGrid* grid = form->StringGridSurface;
    grid->setCurrentCell(2, 1);  // another cell is the current one
    QApplication::processEvents();
    boxes.answers = {LibraryHost::kResultNo};  // keep the solar absorption
    answer.start(10);
    const QPoint cell = grid->visualRect(grid->model()->index(1, 2)).center();
    // The press and release of the first click, then the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogSeen; }, 60000));
    answer.stop();
    QApplication::processEvents();
    EXPECT_EQ(form->EditElement.externalColour, 0x604020);  // 0x00BBGGRR
    EXPECT_EQ(form->StringGridSurface->Cell(1, 2).toUpper().toStdString(), "604020");
    EXPECT_EQ(grid->indexWidget(grid->model()->index(1, 2)), nullptr);  // no text editor over it
    EXPECT_TRUE(boxes.Saw("You have changed the external colour of this material.  Update solar absorption to "
                          "reflect changes?"));
  });
}

// A window's row 4 is its glass's refractive index, which the solar gains
// through it use: the calculation on the shipped double glazing (4 mm glass,
// k 1.05, a 12 mm gap counting 0.012, 4 mm glass) gives U = 1 / (0.12 +
// 2 x 0.004 / 1.05 + 0.012 + 0.06) = 5.01 and leaves the index at 1.52.
TEST_F(ThermalPropertiesWindow, AWindowsRefractiveIndexIsNotTakenForADecrementFactor) {
  OnLayersPage("DoubleGlazed_AluminiumFrame", [&](TFormMaterials* form) {
    ASSERT_EQ(form->EditElement.layerCount, 3);
    form->ButtonUpdateProperties->click();
    QApplication::processEvents();
    EXPECT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), "5.01");
    EXPECT_EQ(form->StringGridProperties->Cell(4, 0).toStdString(), "Refractive Index of Glass:");
    EXPECT_EQ(form->StringGridProperties->Cell(4, 1).toStdString(), "1.52");
    EXPECT_FLOAT_EQ(form->EditElement.properties[4], 1.52f);
  });
}

// The message after the calculation names what was stored: a wall's decrement
// and its lag left to the user; a window's refractive index kept and its
// alternative solar gains left to the user, no decrement or lag named.
TEST_F(ThermalPropertiesWindow, TheMessageAfterTheCalculationSaysWhatWasStored) {
  struct Expect {
    const char* element;
    const char* said;
    const char* notSaid;
  };
  for (const Expect& e :
       {Expect{"BrickCavity_Plastered", "Thermal Decrement, Width and Weight have been updated", "Refractive"},
        Expect{"DoubleGlazed_AluminiumFrame", "the Refractive Index of Glass is kept as it was", "Thermal"}}) {
    WriteSettingFloat(orielux_settings::kThermalValuesShown, 0.0f);
    boxes.shown.clear();
    boxes.answers = {LibraryHost::kResultOk};
    OnLayersPage(e.element, [&](TFormMaterials* form) {
      form->ButtonUpdateProperties->click();
      QApplication::processEvents();
    });
    ASSERT_FALSE(boxes.shown.empty()) << e.element;
    const std::string& text = boxes.shown.front();
    EXPECT_NE(text.find(e.said), std::string::npos) << text;
    EXPECT_EQ(text.find(e.notSaid), std::string::npos) << text;
  }
}

}  // namespace
