// Display > Zone Temperatures on the shipped hall as a user opens it: a zone
// whose day has not been calculated holds no temperatures, and its floor is
// left uncoloured instead of being painted as a room at 0 degrees (the blue
// of "< 10"); once the zone holds a day, its floor takes that day's colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <string>

#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/angles.h"
#include "common/draw3d.h"
#include "common/sun_position.h"
#include "analysis/grid/base_grid.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ZoneTemperatureFloorsTest : MainWindowTest {
  // A point near the centre of the first floor of a thermal zone (a quarter
  // of a metre off it, away from the grid's lines), and its zone.
  bool FloorCentre(Vector3D& centre, int& zone) {
    for (int k = 0; k < M().GetObjectCount(); ++k) {
      const ObjectData& o = M().objects[k];
      if (o.type != kFloor || !(o.flags & kObjSurface) || !M().IsActiveThermalZone(o.zone) || o.NodeCount() < 3)
        continue;
      Vector3D sum(0, 0, 0);
      for (int n = 0; n < o.NodeCount(); ++n) sum = sum + M().GetNodePosition(M().GetObjectNode(k, n));
      centre = sum * (1.0f / float(o.NodeCount())) + Vector3D(250, 250, 0);
      zone = o.zone;
      return true;
    }
    return false;
  }
  QRgb PixelAt(const Vector3D& p) {
    window->RedrawCanvas();
    QApplication::processEvents();
    const QImage picture = window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    float s[2];
    window->Canvas().canvas.ModelToScreen(s, p.x, p.y, p.z);
    return picture.pixel(int(s[0]), int(s[1])) & 0xFFFFFF;
  }
};

TEST_F(ZoneTemperatureFloorsTest, AFloorIsColouredOnlyByADayItsZoneHolds) {
  ShowWindow(900, 700);
  StartWithSampleCopy("community_hall", "hall.olx");
  ASSERT_FALSE(HasFailure());
  Vector3D centre;
  int zone = -1;
  ASSERT_TRUE(FloorCentre(centre, zone));
  ASSERT_TRUE(std::all_of(std::begin(M().zones[zone].temperature), std::end(M().zones[zone].temperature),
                          [](float t) { return t == 0.0f; }));
  const QRgb before = PixelAt(centre);

  ASSERT_EQ(Do(cmd::kZoneDisplayMode, 9), 1);
  ASSERT_EQ(M().displayMode, 9);
  EXPECT_EQ(PixelAt(centre), before) << "the floor of a zone never calculated was painted";

  // 18 degrees all day: v = truncate((18 - 10) x 0.05 x 255 x 2.1) = 214,
  // so red 214, green 0, blue 255 - 214 = 41.
  std::fill(std::begin(M().zones[zone].temperature), std::end(M().zones[zone].temperature), 18.0f);
  EXPECT_EQ(PixelAt(centre), qRgb(214, 0, 41) & 0xFFFFFF);
}

// The floor's colour follows the clock between the zone's hours: at 23:30
// halfway from hour 23 to hour 0 of the same day, at 14:30 halfway from 14
// to 15. The clock holds between sunrise and sunset, so 23:30 is set under
// the midnight sun (78.2 N in June). By hand, v = truncate((T - 10) x 0.05 x 255 x 2.1): T = 20 gives
// 267, so red 255, green 12, blue 0; T = 14 gives 107: (107, 0, 148). A
// grid titled "Thermal Comfort" that is not shown leaves the floors to
// this display; a zone switched off or hidden is not coloured.
TEST_F(ZoneTemperatureFloorsTest, TheFloorsColourIsInterpolatedBetweenTheHoursAroundTheClock) {
  ShowWindow(900, 700);
  StartWithSampleCopy("community_hall", "hall-hours.olx");
  ASSERT_FALSE(HasFailure());
  Vector3D centre;
  int zone = -1;
  ASSERT_TRUE(FloorCentre(centre, zone));
  TheGrid = BaseGridClass();
  TheGrid.SetTitle("Thermal Comfort");
  TheGrid.header.shownInViews = 0;
  ASSERT_EQ(Do(cmd::kZoneDisplayMode, 9), 1);
  float* t = M().zones[zone].temperature;
  std::fill(t, t + 24, 25.0f);
  t[23] = 30.0f;
  t[0] = 10.0f;
  t[14] = 12.0f;
  t[15] = 16.0f;
  struct Restore {
    SunPositionClass sun = SunPosition;
    ~Restore() {
      SunPosition = sun;
      TheGrid = BaseGridClass();
    }
  } restore;
  SunPosition.SetLocation(78.2f * kRadiansPerDegreeF, 15.6f * kRadiansPerDegreeF, 15.0f * kRadiansPerDegreeF);
  const struct {
    float hour;
    QRgb colour;
  } cases[] = {{23.5f, qRgb(255, 12, 0)}, {14.5f, qRgb(107, 0, 148)}};
  for (const auto& c : cases) {
    SunPosition.SetDayAndHour(172, c.hour);
    ASSERT_EQ(SunPosition.hour, c.hour);
    EXPECT_EQ(PixelAt(centre), c.colour & 0xFFFFFF) << c.hour;
  }
  // A zone switched off, or hidden, keeps its floor uncoloured.
  for (const int flag : {int(kZoneOff), int(kZoneHidden)}) {
    M().zones[zone].flags |= flag;
    EXPECT_NE(PixelAt(centre), qRgb(107, 0, 148) & 0xFFFFFF) << flag;
    M().zones[zone].flags &= ~flag;
  }
  EXPECT_EQ(PixelAt(centre), qRgb(107, 0, 148) & 0xFFFFFF);
}

}  // namespace
