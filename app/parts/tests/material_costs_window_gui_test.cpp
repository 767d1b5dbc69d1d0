// The material costs page on a zone drawn in the real main window: the
// floor's quantities, its volume in cubic metres (the library keeps
// thicknesses in millimetres), its weight and cost, from the page's buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <sstream>
#include <string>

#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "libraries/element_library.h"
#include "libraries/element_record.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct MaterialCostsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;  // "Recalculate now?" of the adjacency check
  }
  CostsPage& Costs() { return window->Part<ResultsParts>()->Costs(); }
};

// An 8 x 6 m zone: its floor is listed with 48 m2, 48 x thickness / 1000
// cubic metres, 48 x its weight and 48 x its cost per unit.
TEST_F(MaterialCostsWindow, TheFullListGivesTheDrawnFloorsVolumeInCubicMetres) {
  ShowPlan({0, 0, 0}, {20000, 20000, 6000});
  keepOffered = true;
  AnswerPrompts();
  ASSERT_EQ(Do(cmd::kDrawZone, 0), 1);
  DrawByClicks({{4000, 4000, 0}, {12000, 4000, 0}, {12000, 10000, 0}, {4000, 10000, 0}});
  LibraryClass& library = program.Library();
  const int floor = library.GetDefaultElement(kFloor);
  ASSERT_GE(floor, 0);
  const float thickness = library.GetElementProperty(floor, ElementProp::kThickness);  // mm
  const float weight = library.GetElementProperty(floor, ElementProp::kWeight);
  const float cost = library.GetElementProperty(floor, ElementProp::kCost);
  ASSERT_GT(thickness, 0.0f);

  ASSERT_EQ(Do(cmd::kMaterialsReport), 1);
  Costs().ButtonCostCalculate->click();
  Costs().ButtonListMaterials->click();
  QApplication::processEvents();
  const std::string memo = Costs().MemoCosts->toPlainText().toStdString();
  ASSERT_EQ(memo.rfind("FULL MATERIAL LIST", 0), 0u) << memo;
  const std::string name = library.GetName(floor);
  std::istringstream lines(memo);
  bool listed = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name + " ", 0) != 0 || line.find(" m2") == std::string::npos) continue;
    listed = true;
    double area = 0, volume = 0, kg = 0, money = 0;
    char unit[8] = {};
    ASSERT_EQ(std::sscanf(line.c_str() + 31, "%lf %7s %lf %lf %lf", &area, unit, &volume, &kg, &money), 5) << line;
    EXPECT_NEAR(area, 48.0, 0.05) << line;
    EXPECT_NEAR(volume, 48.0 * thickness / 1000.0, 0.051) << line;
    EXPECT_NEAR(kg, 48.0 * weight, 0.05 + 48.0 * weight * 1e-4) << line;
    EXPECT_NEAR(money, 48.0 * cost, 0.005 + 48.0 * cost * 1e-5) << line;
  }
  EXPECT_TRUE(listed) << memo;
}

}  // namespace
