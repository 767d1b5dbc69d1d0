// The weather program's displays of the real EnergyPlus year (45 N, 8 E)
// against their reference pictures through the shared render checker
// (testing/render_check.h; ORIELUX_PICTURE_DIR=docs keeps the pictures for
// the manual): the psychrometric chart with a year of hourly points and the
// comfort zone, the passive design display, twelve monthly wind roses, and a
// year of hourly dry bulbs with the comfort band and running means.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

#include <atomic>
#include <functional>

#include "common/draw3d.h"
#include "common/drawing.h"
#include "common/work_feedback.h"
#include "testing/render_check.h"
#include "testing/svg_texts.h"
#include "tools/weather/climate_class.h"
#include "tools/weather/hourly_display.h"
#include "tools/weather/passive_display.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/wind_display.h"
#include "tools/weather/solar_diagram.h"
#include "tools/weather/weekly_grid.h"

namespace {

// The reference pictures are compared at this size, so a change here needs new ones.
constexpr int kWidth = 960, kHeight = 600;

// The drawing is handed the address of the canvas, so canvas is declared before d: it is built
// first and destroyed last.
struct Picture {
  Picture() : canvas(kWidth, kHeight) {
    d.AttachImage(&canvas, nullptr);
    d.width = kWidth, d.height = kHeight;
    canvas.Image()->fill(Qt::black);
    canvas.font.pointSize = 8;
    canvas.textAlign = TA_LEFT | TA_TOP;
    d.SetFontColour(clWhite);
    d.SetBackgroundMode(BK_TRANSPARENT);
  }
  // A flat display's view: extents from the origin, margins in text heights.
  void Plan(float x, float y, float z, float l, float r, float t, float b, bool equal) {
    d.SetGridSteps(1000.0f, 1000.0f, 1000.0f);
    d.SetUniformScale(equal ? 1 : 0);
    d.SetMinExtents(0, 0, 0);
    d.SetMaxExtents(x, y, z);
    d.SetMargins(l, r, t, b);
    d.ViewKey(0, 0, KeyModifiers{});
  }
  // The canvas is flushed before its image is read, so that pending drawing is in the picture, and
  // the fixed format keeps the comparison independent of the canvas's own.
  QImage Image() {
    canvas.Flush();
    return canvas.Image()->convertToFormat(QImage::Format_RGB32);
  }
  DrawCanvas canvas;
  Draw3DClass d;
};

// The imported year is shared by all tests of this fixture because reading it is slow next to
// drawing it. A test that changes display settings of the weather data works on a copy.
class SkyvanePictures : public ::testing::Test {
 protected:
  // A failed ASSERT only returns from this function, and its message carries the importer's
  // reason.
  static void SetUpTestSuite() {
    year = new WeatherDataClass;
    SeparatedClass list;
    SetEnergyPlusColumns(list);
    const ImportResult r = ImportWeatherFile(*year, weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"),
                                             kDetectEnergyPlus, ImportFormat(), list);
    ASSERT_TRUE(r.ok) << r.message;
  }
  static void TearDownTestSuite() {
    delete year;
    year = nullptr;
  }
  // The two psychrometric states are globals, so their pressure is set again before each test and
  // no value left by an earlier one can shift a picture.
  void SetUp() override { PsychStateFrom.pressure = PsychStateTo.pressure = kStandardPressure; }
  static WeatherDataClass* year;
  // The flag stays 0, so work that takes quiet is never told to stop. It is declared before quiet,
  // which is constructed from it.
  std::atomic<int> never{0};
  WorkFeedback quiet{never};
};
WeatherDataClass* SkyvanePictures::year = nullptr;

TEST_F(SkyvanePictures, PsychrometricChartWithAYearOfHourlyPoints) {
  Picture p;
  PsychChartClass chart(*year);
  chart.drawing = &p.d;
  chart.SetupView();
  chart.dataMode = kDataPoints;
  chart.Draw();
  // 17.6 is the constant part of the neutral temperature (17.6 + 3.1 at a mean of 10 C), so a year
  // with a mean above freezing has to come out higher.
  EXPECT_GT(chart.neutralTemperature, 17.6f);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(p.Image(), "tools/weather/tests/data/skyvane-psychrometric-chart.png",
                                                    "skyvane-psychrometric-chart"));
}

TEST_F(SkyvanePictures, PassiveDesignDisplay) {
  PsychChartClass chart(*year);
  // The analysis runs on a chart with no drawing attached. It has to finish before the display
  // below, which is given the same chart.
  ASSERT_EQ(chart.AnalysePassiveStrategies(quiet), 1);
  int rain[12], temperature[12];
  for (int m = 0; m < 12; ++m) {
    rain[m] = year->record.Monthly(kRowRainfall, m);
    temperature[m] = year->record.Monthly(kRowAverageTemperature, m);
  }
  // The class is worked out from the twelve monthly values of each row and stored in the weather
  // data before drawing, as the display is given only the weather data and the chart.
  year->climateClass = ClassifyClimate(rain, temperature, year->record.latitude);
  Picture p;
  p.d.SetGridSteps(2.0f, 20.0f, 1.0f);
  p.d.SetMinExtents(0, 0, 0);
  // With steps of 2 and 20 these extents make 28 / 2 = 14 columns and 520 / 20 = 26 rows.
  p.d.SetMaxExtents(28.0f, 520.0f, 10.0f);
  p.d.SetMargins(2.0f, 1.0f, 1.0f, 1.0f);
  p.d.ViewKey(0, 0, KeyModifiers{});
  DrawPassiveDisplay(*year, chart, p.d);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(p.Image(), "tools/weather/tests/data/skyvane-passive-design.png",
                                                    "skyvane-passive-design"));
}

TEST_F(SkyvanePictures, TwelveMonthlyWindRoses) {
  // The panel count and table state are changed on a copy, so the shared year keeps its own for
  // the other tests.
  WeatherDataClass weather = *year;
  weather.windPanels = 12;
  // Zero marks the copied wind table as not valid, so the display cannot reuse one made for other
  // settings.
  weather.windTableValid = 0.0f;
  Picture p;
  p.Plan(12000.0f, 10000.0f, 5000.0f, 1.0f, 1.0f, 2.0f, 1.0f, true);
  DrawWindDisplay(weather, p.d, quiet);
  // Months count from 0, so 0 to 11 is the whole year that twelve panels cover.
  EXPECT_EQ(weather.monthFrom, 0);
  EXPECT_EQ(weather.monthTo, 11);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(p.Image(), "tools/weather/tests/data/skyvane-wind-months.png",
                                                    "skyvane-wind-months"));
}

// The frequency key names each box by its share of the busiest cell's hours:
// with 30 hours at most the boxes read 30, 27, 24 ... 6 and 3 (the tenths of
// 30 by hand), drawn as text into an SVG picture and read back from it.
TEST(SkyvaneWindKey, TheFrequencyKeyReadsWholeTenthsOfTheBusiestCell) {
  WeatherDataClass weather;
  weather.windPanels = 1;
  weather.windStatistic = 0;
  // The table is filled by hand, so no year is imported: one cell holds 30 hours, and the valid
  // field carries that same largest value. The key takes its tenths from it, for example 0.9 x 30
  // = 27.
  weather.windShares[11][0] = 0.082f;
  weather.windValues[11][0] = 30.0f;
  weather.windTableValid = 30.0f;
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  {
    // The inner block matters: QSvgGenerator completes its document only when painting on it ends,
    // so the canvas and the generator must be gone before the buffer is read.
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(kWidth, kHeight));
    DrawCanvas canvas(&generator);
    Draw3DClass d;
    d.AttachImage(&canvas, nullptr);
    d.width = kWidth, d.height = kHeight;
    d.SetGridSteps(1000.0f, 1000.0f, 1000.0f);
    d.SetUniformScale(1);
    d.SetMinExtents(0, 0, 0);
    d.SetMaxExtents(12000.0f, 10000.0f, 5000.0f);
    d.SetMargins(1.0f, 1.0f, 2.0f, 1.0f);
    d.ViewKey(0, 0, KeyModifiers{});
    DrawWindRose(weather, d, 8);
    canvas.Flush();
  }
  const QString texts = olx::testing::SvgTexts(svg.data());
  const char* boxes[] = {"30+", "27", "24", "21", "18", "15", "12", "9", "6", "<3"};
  // The bars around a label make it match a whole text only. Without them "9" or "3" would also be
  // found inside longer numbers.
  for (const char* box : boxes) EXPECT_TRUE(texts.contains(QString("|%1|").arg(box))) << box << " in " << texts.toStdString();
  for (const char* wrong : {"11", "5", "<2"}) EXPECT_FALSE(texts.contains(QString("|%1|").arg(wrong))) << wrong;
}

TEST_F(SkyvanePictures, AYearOfHourlyTemperaturesWithTheComfortBand) {
  WeatherDataClass weather = *year;
  weather.hourlyComponent = 1;
  weather.record.currentDay = 196;
  Picture p;
  p.Plan(15000.0f, 10000.0f, 5000.0f, 2.0f, 2.0f, 1.0f, 1.0f, false);
  DrawHourlyDisplay(weather, p.d);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(p.Image(), "tools/weather/tests/data/skyvane-hourly-temperatures.png",
                                                    "skyvane-hourly-temperatures"));
}


// The solar display's state over the real year, its site's sun on 1st May
// at 14:30.
SolarDiagramClass YearDiagram(const WeatherDataClass& weather) {
  // The diagram keeps the address of the weather data, so the caller's object must outlive the
  // returned copy. The site is set before the day and hour; day 121 is 31 + 28 + 31 + 30 + 1.
  SolarDiagramClass diagram;
  diagram.weather = &weather;
  SetSunFromRecord(diagram.sun, weather);
  diagram.sun.SetDayAndHour(121, 14.5f);
  return diagram;
}

TEST_F(SkyvanePictures, SunPathDiagramWithATemperatureOverlay) {
  Picture p;
  // The diagram below points to this grid, which must be built before drawing and live until it is
  // done.
  GridDataClass grid;
  BuildWeeklyGrid(grid, year->record, 0, true);
  SolarDiagramClass diagram = YearDiagram(*year);
  diagram.grid = &grid;
  diagram.overlayHalf = 1;
  // Orientations on the diagram are in radians; 0.5 is about 28.6 degrees.
  diagram.orientation = 0.5f;
  diagram.SetupView(p.d);
  diagram.Draw(p.d);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(p.Image(), "tools/weather/tests/data/skyvane-sun-path-temperature.png",
                                                    "skyvane-sun-path-temperature"));
}

TEST_F(SkyvanePictures, OptimumOrientationChart) {
  Picture p;
  SolarDiagramClass diagram = YearDiagram(*year);
  // The chart draws from diagram.results, so the analysis fills them first, and the compromise it
  // finds, given in degrees, is turned into the radians the diagram takes.
  ASSERT_TRUE(AnalyseOrientations(year->record, diagram.sun, diagram.under, diagram.over, quiet, diagram.results));
  diagram.orientation = diagram.results.CompromiseDegrees() * 3.14159265f / 180.0f;
  diagram.mode = kSolarOrientation;
  diagram.SetupView(p.d);
  diagram.Draw(p.d);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(p.Image(), "tools/weather/tests/data/skyvane-orientation.png",
                                                    "skyvane-orientation"));
}

TEST_F(SkyvanePictures, AnnualIncidentRadiationOnASouthWall) {
  Picture p;
  SolarDiagramClass diagram = YearDiagram(*year);
  // Azimuth counts from north, so pi radians faces south.
  diagram.orientation = 3.14159265f;
  diagram.mode = kSolarRadiation;
  diagram.SetupView(p.d);
  diagram.Draw(p.d);
  // Draw fills lastAnnual, so it can be read only afterwards. The overheated sum covers part of
  // the year and must stay below the whole.
  EXPECT_GT(diagram.lastAnnual.annual, diagram.lastAnnual.overheated);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(p.Image(), "tools/weather/tests/data/skyvane-annual-radiation.png",
                                                    "skyvane-annual-radiation"));
}

TEST_F(SkyvanePictures, ShadedWeeklySurfaceWithContours) {
  Picture p;
  GridDataClass grid;
  BuildWeeklyGrid(grid, year->record, 0, true);
  grid.flags = kGridAxes | kGridSurface | kGridShaded | kGridContours;
  grid.contourStep = 2.0f;
  p.d.SetUniformScale(0);
  p.d.SetMargins(1, 1, 1, 1);
  // Heights in the grid are scaled, so a step of 5 data units has to be multiplied by the same
  // zScale, read after the grid has been built.
  p.d.SetGridSteps(4, 4, 5.0f * grid.zScale);
  p.d.view.kind = 4;
  grid.SetViewExtents(p.d);
  grid.DrawCaption(p.d, false, "Turin, Italy", " (45.0\u00b0, 8.0\u00b0)");
  grid.DrawLegend(p.d);
  // A result of 1 means the surface was drawn to its end; a partial one should fail here and not
  // as a puzzling picture difference.
  ASSERT_EQ(grid.Draw(p.d, 0, &quiet), 1);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(p.Image(), "tools/weather/tests/data/skyvane-weekly-surface.png",
                                                    "skyvane-weekly-surface"));
}

}  // namespace
