// The results graphs as pictures: a heated room on the repository's real
// weather year, run through the thermal engine and the solar, resource and
// cost pages' calculations, each graph drawn and compared with its
// reference picture; the month-by-hour grid of a full year, the pie of the
// costs with the same colours on every redraw.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "analysis/thermal/cost_tables.h"
#include "analysis/thermal/resource_run.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/solar_page_run.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "common/random15.h"
#include "libraries/element_record.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/render_check.h"

using namespace thermaltest;

namespace {

// Light (text) pixels in the picture's two leftmost columns: a label cut at
// the edge leaves some there.
int LitPixelsAtTheLeftEdge(const QImage& image) {
  int lit = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < 2; ++x) lit += qGray(image.pixel(x, y)) > 128;
  return lit;
}

class ResultsWindowPictures : public ::testing::Test {
 protected:
  void RunLampYear();
  void SetUp() override {
    zone = s.AddThermalZone("Office");
    first = s.AddBoxRoom(zone, 0, 0, 1000);
    s.AddBoxRoom(s.AddThermalZone("Store"), 5000, 0, 1000, 4000, 4000, 3000);
    ZoneData& z = s.model.zones[zone];
    z.systemType = kSystemFullAirConditioning;
    z.systemWeekdayStart = 8, z.systemWeekdayStop = 18;
    z.values[kValueComfortLower] = 20.0f;
    z.values[kValueComfortUpper] = 24.0f;
    z.color = 0x00A0FF;
    s.model.zones[zone + 1].color = 0x40FF40;
    ASSERT_TRUE(s.LoadSampleWeather());
    // Through the program's own loader too: the titles name the file's place.
    ASSERT_EQ(LoadWeatherFile(*s.climate, std::string(ORIELUX_SOURCE_DATA_DIR) + "/samples/tmy_45_8.wea",
                              kWeatherKeepSite, s.sun, s.model),
              1);
    s.model.options2 &= ~kOpt2Overshadowing;
    s.model.options2 |= kOpt2SolarRadiation | kOpt2InterZonalGains;
    ASSERT_EQ(s.Adjacencies(), 1);
    s.engine.selectedZone = zone;
    s.engine.SetGraphDay(196);
    graph.form.zoneText = "Office";
    graph.form.hint = "Office";
  }
  QImage Draw() { return picture.Draw(); }
  void Compare(const QImage& image, const std::string& name) {
    EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "analysis/thermal/tests/data/results_" + name + ".png",
                                                       "results_" + name));
  }
  void SelectRoof() {
    for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].state = 0;
    s.model.objects[first + 1].state = kSelected;
    s.model.selectedCount = 1;
    s.model.currentObject = first + 1;
  }
  ThermalScene s;
  ResultsGraph graph{s.engine};
  ResultsPicture picture{graph, 800, 500};
  int zone = 0, first = 0;
};

TEST_F(ResultsWindowPictures, TemperatureProfileShadesTheComfortBandOfTheSelectedZone) {
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  s.engine.graphMinimum = -10.0f, s.engine.graphMaximum = 50.0f;
  const QImage image = Draw();
  // Below the band the background turns bluish, above it reddish.
  float p[2];
  graph.drawing.ModelToScreen(p, 0.2f, 12.5f, 0.0f);
  const QRgb cold = image.pixel(int(p[0]), int(p[1]));
  graph.drawing.ModelToScreen(p, 0.2f, 42.5f, 0.0f);
  const QRgb warm = image.pixel(int(p[0]), int(p[1]));
  EXPECT_GT(qBlue(cold), qRed(cold));
  EXPECT_GT(qRed(warm), qBlue(warm));
  Compare(image, "thermal_profile");
}

// The right axis's unit " W/m\xb2" stands wholly inside the picture at a
// narrow and at a wide size: no letter of it touches the right edge.
TEST_F(ResultsWindowPictures, TheTemperatureGraphsRadiationUnitIsNotCutAtTheRightEdge) {
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  s.engine.graphMinimum = -10.0f, s.engine.graphMaximum = 50.0f;
  for (const auto& [width, height] : {std::pair{640, 400}, std::pair{800, 500}, std::pair{1400, 700}, std::pair{2400, 900}}) {
    ResultsPicture sized{graph, width, height};
    const QImage image = sized.Draw();
    ASSERT_EQ(image.width(), width);
    int touching = 0;
    for (int y = 0; y < image.height() / 4; ++y)
      for (int x = width - 2; x < width; ++x) touching += qGray(image.pixel(x, y)) > 128;
    EXPECT_EQ(touching, 0) << width << " x " << height;
  }
}

// The monthly bars' value labels run to "-2000.0" (kWh, one decimal) and
// stand off the plot by a share of a month's width: at a narrow and at a
// wide size none of them touches the picture's left edge, nor do the
// hourly gains' labels.
TEST_F(ResultsWindowPictures, TheGainsAndLoadsValueLabelsAreNotCutAtTheLeftEdge) {
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  for (const int code : {kGraphMonthlyLoads, kGraphHourlyGains})
    for (const auto& [width, height] : {std::pair{640, 400}, std::pair{800, 500}, std::pair{1400, 700}}) {
      s.engine.graphCode = code;
      s.engine.graphMaximum = 1.9e6f;
      ResultsPicture sized{graph, width, height};
      const QImage image = sized.Draw();
      const int touching = LitPixelsAtTheLeftEdge(image);
      EXPECT_EQ(touching, 0) << "code " << code << ", " << width << " x " << height;
    }
}

TEST_F(ResultsWindowPictures, HourlyGainsAndMonthlyLoads) {
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  Compare(Draw(), "hourly_gains");
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  EXPECT_EQ(s.engine.graphCode, kGraphMonthlyLoads);
  const float kept = s.engine.graphMaximum;
  Compare(Draw(), "monthly_loads");
  EXPECT_EQ(s.engine.graphMaximum, kept) << "the monthly graph leaves the maximum as it was";
}

TEST_F(ResultsWindowPictures, DistributionAndTheMonthByHourGainProfile) {
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 0), 1);
  Compare(Draw(), "distribution");
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 1), 1);
  EXPECT_EQ(s.engine.graphCode, kGraphFabricProfile);
  graph.form.typeText = "Fabric Gains - sQc + sQs";
  Compare(Draw(), "month_hour_grid");
}

TEST_F(ResultsWindowPictures, SolarDayAndFullYear) {
  SelectRoof();
  SolarPageInput in;
  in.groundReflection = false;
  ASSERT_TRUE(RunSolarExposurePage(s.engine, s.sun, in).written);
  graph.form.hint = "Object " + std::to_string(first + 1);
  Compare(Draw(), "solar_day");
  in.period = 3;
  in.periodText = "Full Hourly";
  int drawn = 0;
  in.startYear = [&] { graph.SetGraphExtents(); };
  in.dayDone = [&](int day, const SolarExposureResult& r) {
    GraphContext c = MakeGraphContext(graph);
    DrawSolarDayColumn(c, day, r);
    ++drawn;
  };
  const SolarPageResult r = RunSolarExposurePage(s.engine, s.sun, in);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(drawn, 365);
  graph.form.hint = r.hint;
  Compare(Draw(), "solar_year");
}

// The year's grid with a narrow legend margin (the grid then takes the
// whole width: nothing beside it, the cells still drawn) and then with a
// range of nothing: no cells, the frame still drawn at x = 12.
TEST_F(ResultsWindowPictures, TheYearGridShowsNoCellsUnderARangeOfNothingButKeepsItsFrame) {
  SelectRoof();
  SolarPageInput in;
  in.groundReflection = false;
  in.period = 3;
  in.periodText = "Full Hourly";
  in.startYear = [&] { graph.SetGraphExtents(); };
  const SolarPageResult r = RunSolarExposurePage(s.engine, s.sun, in);
  ASSERT_TRUE(r.written);
  graph.form.hint = r.hint;
  auto pixel = [&](const QImage& image, float x, float y) {
    float p[2];
    graph.drawing.ModelToScreen(p, x, y, 0.0f);
    return image.pixel(int(p[0]), int(p[1])) & 0xFFFFFF;
  };
  auto lit = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) > 0; };
  // Noon in June on the roof: a coloured cell; the top legend box beside it.
  QImage image = Draw();
  ASSERT_TRUE(lit(pixel(image, 5.55f, 12.5f)));
  ASSERT_TRUE(lit(pixel(image, 12.5f, 23.0f)));
  graph.form.legendMargin = 1.5f;
  image = Draw();
  EXPECT_TRUE(lit(pixel(image, 5.55f, 12.5f))) << "the cells stay";
  // Right of the frame (the whole width when the grid takes it): nothing.
  float edge[2];
  graph.drawing.ModelToScreen(edge, 12.0f, 0.0f, 0.0f);
  int legendPixels = 0;
  for (int x = int(edge[0]) + 2; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) legendPixels += lit(image.pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(legendPixels, 0) << "no legend boxes or unit beside the grid";
  graph.form.legendMargin = 3.0f;
  s.engine.graphMinimum = s.engine.graphMaximum;
  image = Draw();
  int cells = 0;
  for (int m = 0; m < 12; ++m)
    for (int h = 0; h < 24; ++h) cells += lit(pixel(image, float(m) + 0.45f, float(h) + 0.55f));
  EXPECT_EQ(cells, 0) << "no cells under a range of nothing";
  // The frame's right edge at x = 12 is still drawn in the axis colour.
  EXPECT_TRUE(lit(pixel(image, 12.0f, 12.5f)));
}

// A 2 kW lamp lit from 7:00 to 22:00 every day of the year, its daily energy
// use on the resource graph.
void ResultsWindowPictures::RunLampYear() {
  ElementRecord lamp = MakeElement(kElementLight, "Lamp2000", {{ElementProp::kAdmittance, 2000.0f}});
  lamp.costMeasure = 2;
  s.elements->AddElement(lamp, 0);
  const int light = raytest::AddObjectWithNodes(s.model, zone, kLight, 0, {{1000, 1000, 3000}}, s.elements->GetCount() - 1);
  s.model.objects[light].startTime = 7;
  s.model.objects[light].stopTime = 22;
  s.model.objects[light].schedule = -1;
  s.engine.startDay = 0;
  s.engine.endDay = 364;
  ResourceInput in;
  in.kind = kResourceDailyEnergy;
  in.hvac = true;
  const ResourceResult r = RunResourceConsumption(s.engine, s.sun, in, -1);
  ASSERT_TRUE(r.ran);
  graph.form.displayKind = in.kind;
  graph.form.hint = kResourceKindNames[in.kind];
}

TEST_F(ResultsWindowPictures, ResourceUseOfAYear) {
  RunLampYear();
  if (HasFatalFailure()) return;
  Compare(Draw(), "resources");
}

// The monthly columns' value labels ("160.0" kWh and more) stand left of the
// plot: at a narrow and a wide size none touches the picture's left edge.
TEST_F(ResultsWindowPictures, TheResourceValueLabelsAreNotCutAtTheLeftEdge) {
  RunLampYear();
  if (HasFatalFailure()) return;
  for (const float most : {160.0f, 2000.0f, 90000.0f})
    for (const auto& [width, height] : {std::pair{640, 400}, std::pair{800, 500}, std::pair{1400, 700}}) {
      s.engine.graphMaximum = most;
      ResultsPicture sized{graph, width, height};
      const QImage image = sized.Draw();
      const int touching = LitPixelsAtTheLeftEdge(image);
      EXPECT_EQ(touching, 0) << "most " << most << ", " << width << " x " << height;
    }
}

TEST_F(ResultsWindowPictures, CostPieKeepsItsColoursOnEveryRedraw) {
  using namespace ElementProp;
  s.elements->SetElementProperty(0, kCost, 40.0f);  // the fabric
  ElementRecord lamp = MakeElement(kElementLight, "Pendant", {{kCost, 300.0f}});
  lamp.costMeasure = 2;
  s.elements->AddElement(lamp, 0);
  for (int i = 0; i < 4; ++i)
    raytest::AddObjectWithNodes(s.model, zone, kLight, 0, {{1000.0f * i, 500, 3000}}, s.elements->GetCount() - 1);
  ASSERT_EQ(s.engine.CalcMaterialCosts(-1), 1);
  graph.library = s.elements.get();
  graph.form.costTypeText = "Fabric Costs";
  graph.form.componentText = "All Components";
  ASSERT_GE(CostSlices(s.engine, s.elements.get(), 0, 0).size(), 3u) << "floor, roof, walls and the lights";
  const QImage once = Draw();
  const QImage again = Draw();
  int differing = 0;
  for (int y = 0; y < once.height(); ++y)
    for (int x = 0; x < once.width(); ++x) differing += once.pixel(x, y) != again.pixel(x, y);
  EXPECT_EQ(differing, 0);
  if (differing) once.save("/tmp/results_pics/once.png"), again.save("/tmp/results_pics/again.png");
  // The first slice starts at the top, clockwise: just right of the centre
  // line, above the centre, in the first colour of the seeded generator.
  Random15 r(2138);
  const int red = int(r.NextFraction() * 255.0f), green = int(r.NextFraction() * 255.0f),
            blue = int(r.NextFraction() * 255.0f);
  const GraphExtents& e = graph.Extents();
  const float radius = std::min((e.maxX - e.minX) * 0.35f, (e.maxY - e.minY) * 0.475f);
  float p[2];
  graph.drawing.ModelToScreen(p, e.minX + radius * 1.05f, e.minY + (e.maxY - e.minY) * 0.45f + radius * 0.8f, 0.0f);
  EXPECT_EQ(once.pixel(int(p[0]), int(p[1])), qRgb(red, green, blue));
  Compare(once, "costs");
}

}  // namespace
