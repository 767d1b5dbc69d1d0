// The material costs of the community hall as it ships, from the Material
// Costs page of the real main window, against quantities worked out by hand
// from the hall's geometry and the library's prices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "analysis/thermal/thermal_engine.h"
#include "app/parts/tests/peer_commands.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct HallCostsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "costs-hall.olx");
    boxes.answer = kResultOk;  // "Recalculate now?" of the adjacency check
  }
  CostsPage& Costs() { return window->Part<ResultsParts>()->Costs(); }
  // Calculate > Material Costs..., Recalculate: the first money column of
  // each row of the fabric costs table, by the row's name.
  std::map<std::string, double> FabricCosts() {
    EXPECT_EQ(Do(cmd::kMaterialsReport), 1);
    Costs().ButtonCostCalculate->click();
    QApplication::processEvents();
    memo = Costs().MemoCosts->toPlainText().toStdString();
    std::map<std::string, double> costs;
    std::istringstream lines(memo);
    for (std::string line; std::getline(lines, line);) {
      char name[32] = {};
      double cost = 0;
      if (std::sscanf(line.c_str(), "%31s %lf", name, &cost) == 2) costs[name] = cost;
    }
    return costs;
  }
  std::string memo;
};

// The hall (12 x 8 m) and the foyer (4 x 8 m) stand on a carpeted slab of
// $45 a square metre, which lies on the ground all over: 128 m2, $5760. Their
// brick walls ($120 a square metre) are 182.28 m2 outside (openings taken
// out) and share 8 x 3 = 24 m2 between the two zones, counted half from
// each side: 206.28 m2, $24753.60. None of these surfaces has an inside
// material of its own, so the hidden parts are of the same construction.
// The roof is 128 m2 at $65, the glass 19.2 m2 at $420, the door 2.52 m2 at
// $300: $47653.60 in all.
TEST_F(HallCostsWindow, TheSlabOnTheGroundAndTheSharedWallAreCosted) {
  std::map<std::string, double> costs = FabricCosts();
  EXPECT_NEAR(costs["Floor"], 128 * 45.0, 0.5) << memo;
  EXPECT_NEAR(costs["Wall"], 206.28 * 120.0, 0.5) << memo;
  EXPECT_NEAR(costs["Roof"], 128 * 65.0, 0.5) << memo;
  EXPECT_NEAR(costs["Window"], 19.2 * 420.0, 0.5) << memo;
  EXPECT_NEAR(costs["Door"], 2.52 * 300.0, 0.5) << memo;
  EXPECT_NEAR(costs["TOTAL"], 47653.6, 1.0) << memo;
}

// Recalculating, listing every material, then recalculating again, and again
// after the sample house was opened and the hall opened anew: the table and
// the list's TOTALS both keep the hall's $47653.60 worked out by hand above,
// the quantities of one tally, not growing run after run.
TEST_F(HallCostsWindow, RunAfterRunTheQuantitiesAreCountedOnce) {
  // The full list's TOTALS line: volume, weight, then the fabric cost.
  auto listedCost = [&] {
    Costs().ButtonListMaterials->click();
    QApplication::processEvents();
    const std::string list = Costs().MemoCosts->toPlainText().toStdString();
    const size_t at = list.find("\nTOTALS ");
    double volume = 0, weight = 0, cost = -1;
    if (at == std::string::npos || std::sscanf(list.c_str() + at, "\nTOTALS %lf %lf %lf", &volume, &weight, &cost) != 3)
      ADD_FAILURE() << list;
    return cost;
  };
  const std::string hall = olx::testing::TestFolder() + "/costs-hall.olx";
  for (int run = 0; run < 3; ++run) {
    std::map<std::string, double> costs = FabricCosts();
    EXPECT_NEAR(costs["TOTAL"], 47653.6, 1.0) << "run " << run << "\n" << memo;
    EXPECT_NEAR(listedCost(), 47653.6, 1.0) << "run " << run;
    if (run == 1) {
      // A copy, so that the house's side files go beside it.
      const std::string house = olx::testing::TestFolder() + "/costs-house.olx";
      std::filesystem::copy_file(SamplePath("small_house"), house, std::filesystem::copy_options::overwrite_existing);
      boxes.answer = kResultNo;  // the hall is not saved
      ASSERT_TRUE(program.OpenModelFile(house));
      boxes.answer = kResultOk;
      FabricCosts();
      boxes.answer = kResultNo;
      ASSERT_TRUE(program.OpenModelFile(hall));
      boxes.answer = kResultOk;
    }
  }
}

// The hall's costs saved with "Save full results to disk": every value of
// the section is a plain number (the maintenance energy in megajoules, no
// per cent sign a spreadsheet would divide by a hundred), and the total line
// gives the areas counted above, by hand 128 + 128 + 206.28 + 19.2 + 2.52 m2.
TEST_F(HallCostsWindow, TheSavedCostsAreNumbersWithTheirTotalArea) {
  FabricCosts();
  const std::string saved = olx::testing::TestFolder() + "/hall-costs.csv";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, saved}; });
  const int done = Do(cmd::kSaveResults);
  SetFileDialogFunction({});
  ASSERT_EQ(done, 1);
  std::ifstream in(saved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(text.find("// DATA, COSTS FABRIC ENVIRONMENTAL"), std::string::npos) << text;
  EXPECT_EQ(text.find('%'), std::string::npos) << text;
  const size_t total = text.find("\nTOTAL, ");
  ASSERT_NE(total, std::string::npos) << text;
  double cost = 0, gas = 0, embodied = 0, energy = 0, upkeep = 0, area = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + total, "\nTOTAL, $%lf, %lf, %lf, %lf, %lf, %lf", &cost, &gas, &embodied, &energy,
                        &upkeep, &area),
            6)
      << text;
  EXPECT_NEAR(cost, 47653.6, 1.0) << text;
  EXPECT_NEAR(area, 128 + 128 + 206.28 + 19.2 + 2.52, 0.01) << text;
}

}  // namespace

namespace {

// The other four cost types, priced as a user gives them to the hall's
// elements: brick 50 kg of greenhouse gas and 900 MJ embodied a square
// metre, the slab 35 kg and 1200 MJ, the roof 2.5 MJ a year to maintain at
// $4, the glazing 6 MJ at $12. By hand over the quantities above (brick
// 206.28 m2, slab 128, roof 128, glass 19.2):
//   gas       206.28 x 50 + 128 x 35          = 10314 + 4480   = 14794.0 kg
//   embodied  206.28 x 900 + 128 x 1200       = 185652 + 153600 = 339252.0 MJ
//   upkeep    128 x 2.5 + 19.2 x 6            = 320 + 115.2    = 435.2 MJ
//   its cost  128 x 4 + 19.2 x 12             = 512 + 230.4    = $742.40
// The table of all components gives them by type; the walls alone under
// "Greenhouse Gas" give the brick its 10314.00 kg, 100.0 per cent.
TEST_F(HallCostsWindow, EveryCostTypeIsTheQuantityTimesItsPrice) {
  LibraryClass& lib = program.Library();
  const int brick = lib.FindElement("BrickCavity_Plastered"), slab = lib.FindElement("ConcreteSlab_OnGround");
  const int roof = lib.FindElement("TiledRoof_Insulated"), glass = lib.FindElement("DoubleGlazed_AluminiumFrame");
  ASSERT_GE(std::min({brick, slab, roof, glass}), 0);
  for (auto [element, property, value] : {std::tuple{brick, 19, 50.0f},
                                          {brick, 20, 900.0f},
                                          {slab, 19, 35.0f},
                                          {slab, 20, 1200.0f},
                                          {roof, 21, 2.5f},
                                          {roof, 22, 4.0f},
                                          {glass, 21, 6.0f},
                                          {glass, 22, 12.0f}})
    lib.SetElementProperty(element, property, value);
  FabricCosts();
  std::map<std::string, std::vector<double>> rows;
  std::istringstream lines(memo);
  for (std::string line; std::getline(lines, line);) {
    char name[32] = {};
    double v[5] = {};
    if (std::sscanf(line.c_str(), "%31s %lf %lf %lf %lf %lf", name, &v[0], &v[1], &v[2], &v[3], &v[4]) == 6)
      rows[name] = {v[0], v[1], v[2], v[3], v[4]};
  }
  ASSERT_EQ(rows["TOTAL"].size(), 5u) << memo;
  EXPECT_NEAR(rows["Wall"][1], 10314.0, 0.2) << memo;
  EXPECT_NEAR(rows["Wall"][2], 185652.0, 0.2) << memo;
  EXPECT_NEAR(rows["Floor"][1], 4480.0, 0.2) << memo;
  EXPECT_NEAR(rows["Floor"][2], 153600.0, 0.2) << memo;
  EXPECT_NEAR(rows["Roof"][3], 320.0, 0.1) << memo;
  EXPECT_NEAR(rows["Roof"][4], 512.0, 0.01) << memo;
  EXPECT_NEAR(rows["Window"][3], 115.2, 0.1) << memo;
  EXPECT_NEAR(rows["Window"][4], 230.4, 0.01) << memo;
  EXPECT_NEAR(rows["TOTAL"][0], 47653.6, 1.0) << memo;
  EXPECT_NEAR(rows["TOTAL"][1], 14794.0, 0.2) << memo;
  EXPECT_NEAR(rows["TOTAL"][2], 339252.0, 0.5) << memo;
  EXPECT_NEAR(rows["TOTAL"][3], 435.2, 0.1) << memo;
  EXPECT_NEAR(rows["TOTAL"][4], 742.4, 0.01) << memo;

  // Greenhouse Gas, then Walls, as the user picks them in the two boxes.
  Costs().ComboBoxCost->setCurrentIndex(1);
  Q_EMIT Costs().ComboBoxCost->activated(1);
  Costs().ComboBoxComponent->setCurrentIndex(4);
  Q_EMIT Costs().ComboBoxComponent->activated(4);
  const std::string walls = Costs().MemoCosts->toPlainText().toStdString();
  EXPECT_EQ(walls.rfind("Greenhouse Gas - Walls\n", 0), 0u) << walls;
  EXPECT_NE(walls.find("MATERIAL                               \tG/HOUSE GAS(kg)\tPERCENT"), std::string::npos)
      << walls;
  EXPECT_NE(walls.find("BrickCavity_Plastered                  \t       10314.00\t  100.0"), std::string::npos)
      << walls;
  EXPECT_NE(walls.find("TOTAL                                  \t       10314.00\t  100.0"), std::string::npos)
      << walls;
}

}  // namespace

namespace {

// A line 5 m long (3 by 4 m in plan) drawn over the hall by a peer program,
// and the hall's speaker, each priced by the metre or by the item: the line
// counts its length and the speaker one item whatever its size, so the full
// list shows "5.0 m" at 5 x $12 and "1.0 x" at $250 each, and the fabric cost
// table's TOTAL grows by $310 over the hall's $47653.60.
TEST_F(HallCostsWindow, ALineCountsItsLengthAndASpeakerOneItem) {
  const int line = M().GetObjectCount();
  ASSERT_EQ(AskPeer("add.obj lin vec false"), std::to_string(line));
  ASSERT_NE(AskPeer("add.node -1 -1 1000 1000 0 0 -1"), "nil");
  ASSERT_NE(AskPeer("add.node -1 1 4000 5000 0 0 -1"), "nil");
  ASSERT_EQ(M().objects[line].NodeCount(), 2);
  int speaker = -1;
  for (int o = 0; o < line; ++o)
    if (M().objects[o].type == kSpeaker) speaker = o;
  ASSERT_GE(speaker, 0);
  LibraryClass& library = program.Library();
  const int lineElement = M().objects[line].material, speakerElement = M().objects[speaker].material;
  ASSERT_TRUE(library.IsValidIndex(lineElement));
  ASSERT_TRUE(library.IsValidIndex(speakerElement));
  ASSERT_NE(lineElement, speakerElement);
  library.SetElementProperty(lineElement, 18, 12.0f);      // $ a metre
  library.SetElementProperty(speakerElement, 18, 250.0f);  // $ an item
  std::map<std::string, double> costs = FabricCosts();
  EXPECT_NEAR(costs["TOTAL"], 47653.6 + 5 * 12.0 + 250.0, 1.0) << memo;
  Costs().ButtonListMaterials->click();
  QApplication::processEvents();
  const std::string list = Costs().MemoCosts->toPlainText().toStdString();
  // An element's row of the list: its quantity, unit and fabric cost.
  struct Listed {
    double quantity = -1, cost = -1;
    std::string unit;
  };
  auto listed = [&](int element) {
    Listed r;
    const std::string name = library.GetName(element);
    const std::size_t at = list.find("\n" + name.substr(0, std::min<std::size_t>(name.size(), 27)));
    if (at == std::string::npos) return r;
    const std::string line = list.substr(at + 1, list.find('\n', at + 1) - at - 1);
    double volume = 0, weight = 0;
    char unit[4] = {};
    if (line.size() > 32 &&
        std::sscanf(line.c_str() + 32, "%lf %3s %lf %lf %lf", &r.quantity, unit, &volume, &weight, &r.cost) == 5)
      r.unit = unit;
    return r;
  };
  const Listed l = listed(lineElement), s = listed(speakerElement);
  EXPECT_NEAR(l.quantity, 5.0, 0.05) << list;
  EXPECT_EQ(l.unit, "m");
  EXPECT_NEAR(l.cost, 60.0, 0.01) << list;
  EXPECT_NEAR(s.quantity, 1.0, 0.05) << list;
  EXPECT_EQ(s.unit, "x");
  EXPECT_NEAR(s.cost, 250.0, 0.01) << list;
}

}  // namespace

// The costs page shows only what the engine holds. After the hall's costs,
// a resources run on its own page replaces the engine's results: the costs
// page shown again by its tab has no cost results, its elements' counted
// quantities are back at nothing and a change of cost type does nothing
// until Recalculate. Merely looking at the resources page in between leaves
// the costs as they were.
TEST_F(HallCostsWindow, AResourcesRunLeavesTheCostsPageNothingToRedrawUntilRecalculated) {
  LibraryClass& library = program.Library();
  ThermalAnalysisClass& engine = window->Part<ThermalParts>()->Engine();
  TFormGraph& form = window->Part<ResultsParts>()->Window();
  auto counted = [&] {
    double sum = 0;
    for (int k = 0; k < library.GetCount(); ++k)
      for (int p : {29, 30, 31}) sum += library.GetElementProperty(k, p);
    return sum;
  };
  for (const bool resourcesRun : {false, true}) {
    SCOPED_TRACE(resourcesRun ? "resources run" : "resources page only looked at");
    Costs().ComboBoxCost->setCurrentIndex(0);
    std::map<std::string, double> costs = FabricCosts();
    ASSERT_NEAR(costs["TOTAL"], 47653.6, 1.0) << memo;
    ASSERT_GT(counted(), 480.0);  // 128 + 128 + 206.28 + 19.2 + 2.52 m2
    ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
    ResourcePage& resources = window->Part<ResultsParts>()->Resources();
    if (resourcesRun) {
      resources.ComboBoxResource->setCurrentIndex(3);  // "Hourly Electricity Use": no climate needed
      resources.ButtonResourcesCalculate->click();
      QApplication::processEvents();
      ASSERT_EQ(engine.graphCode, 50);
      ASSERT_EQ(engine.resultState, 1);
    }
    form.PageControlGraph->setCurrentIndex(kPageCosts);
    QApplication::processEvents();
    ASSERT_EQ(engine.graphCode, 30);
    Costs().ComboBoxCost->setCurrentIndex(2);
    Q_EMIT Costs().ComboBoxCost->activated(2);
    if (resourcesRun) {
      EXPECT_EQ(engine.resultState, 0);
      EXPECT_EQ(counted(), 0.0);
      EXPECT_EQ(form.Graph().form.costType, 0);  // not taken: nothing to redraw
    } else {
      EXPECT_EQ(engine.resultState, 1);
      EXPECT_GT(counted(), 480.0);
      EXPECT_EQ(form.Graph().form.costType, 2);
    }
  }
  // Recalculate gives the page its costs back.
  Costs().ButtonCostCalculate->click();
  QApplication::processEvents();
  EXPECT_EQ(engine.resultState, 1);
  EXPECT_GT(counted(), 480.0);
  EXPECT_EQ(form.Graph().form.costType, 2);
}

// The same for the resources page: its graph after a cost run replaced the
// engine's results is an empty one with no results, where merely looking at
// the costs page in between brings its own run back.
TEST_F(HallCostsWindow, ACostRunLeavesTheResourcesPageNoResultsOfItsOwn) {
  ThermalAnalysisClass& engine = window->Part<ThermalParts>()->Engine();
  TFormGraph& form = window->Part<ResultsParts>()->Window();
  ResourcePage& resources = window->Part<ResultsParts>()->Resources();
  auto largest = [&] {
    float m = 0.0f;
    for (const auto& row : engine.graph->rows) m = std::max(m, *std::max_element(row, row + 24));
    return m;
  };
  for (const bool costRun : {false, true}) {
    SCOPED_TRACE(costRun ? "cost run" : "costs page only looked at");
    ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
    resources.ComboBoxResource->setCurrentIndex(3);  // "Hourly Electricity Use"
    resources.ButtonResourcesCalculate->click();
    QApplication::processEvents();
    ASSERT_EQ(engine.resultState, 1);
    ASSERT_GT(largest(), 0.0f);  // the hall's lights and speakers
    form.PageControlGraph->setCurrentIndex(kPageCosts);
    QApplication::processEvents();
    if (costRun) {
      Costs().ButtonCostCalculate->click();
      QApplication::processEvents();
      ASSERT_EQ(engine.graphCode, 30);
      ASSERT_EQ(engine.resultState, 1);
    }
    form.PageControlGraph->setCurrentIndex(kPageResources);
    QApplication::processEvents();
    EXPECT_EQ(engine.graphCode, 50);
    EXPECT_EQ(engine.resultState, costRun ? 0 : 1);
    if (costRun) EXPECT_EQ(largest(), 0.0f);
    else EXPECT_GT(largest(), 0.0f);
  }
}
