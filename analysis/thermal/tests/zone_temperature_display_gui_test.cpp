// Display mode 9 shows the day the engine computed: the floor of a heated
// room takes the colour of its calculated temperature.
#include <gtest/gtest.h>

#include <QImage>

#include "analysis/solar/zone_temperature_display.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "common/draw3d.h"
#include "common/tests/graph_test_support.h"

using namespace thermaltest;

namespace {

TEST(ThermalEngineDisplay, TheZoneTemperatureDisplayShowsTheComputedDay) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Heated");
  s.AddBoxRoom(zone, -10000, -10000, 0, 20000, 20000, 3000);
  s.model.zones[zone].systemType = kSystemHeatingOnly;
  s.SetConstantClimate(0.0f);
  ASSERT_EQ(s.Adjacencies(), 1);
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  EXPECT_FLOAT_EQ(ZoneTemperatureAt(s.model, zone, 10.5f), 18.0f);

  DrawCanvas canvas(400, 400);
  canvas.Image()->fill(Qt::white);
  Draw3DClass d;
  graphtest::SetUpPlan(d, canvas);
  EXPECT_EQ(DrawZoneTemperatures(s.model, d, 10.5f), 1);
  canvas.Flush();
  const QImage picture = canvas.Image()->convertToFormat(QImage::Format_RGB32);
  float p[2];
  d.ModelToScreen(p, 0, 0, 0);
  EXPECT_EQ(FromQRgb(picture.pixel(int(p[0]), int(p[1]))), ZoneTemperatureColour(18.0f));
  // Free running, the room shows the cold day instead.
  s.model.zones[zone].systemType = kSystemNone;
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  EXPECT_FLOAT_EQ(ZoneTemperatureAt(s.model, zone, 10.5f), 0.0f);
}

}  // namespace
