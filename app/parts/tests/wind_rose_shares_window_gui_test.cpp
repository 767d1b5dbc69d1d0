// The wind rose's shares as Calculate > Prevailing Winds with "Show
// Percentages" writes them on the model view: each share centred on its
// own cell, in a colour that stands out from the cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPolygonF>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/solar/ui/prevailing_winds_dialog.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/angles.h"
#include "common/draw3d.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "common/weather_file.h"
#include "common/wind_rose.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct WindRoseSharesTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    TheCurrentClimate() = CurrentClimate();
    TheWindRose() = WindRose();
  }
  void TearDown() override {
    SetFileDialogFunction(nullptr);
    TheCurrentClimate() = CurrentClimate();
    TheWindRose() = WindRose();
    MainWindowTest::TearDown();
  }
};

// Every hour of the year from the north-east (sector 2) at 12 km/h (class
// 2): one cell holds "100.0%". Its ink (pixels of another colour than the
// cell's, inside the cell) has its centre at the cell's centre; a text
// started at the cell's centre would leave it a third of its width away.
TEST_F(WindRoseSharesTest, EachShareIsCentredOnItsCellAndReadable) {
  ShowWindow(900, 700);
  StartWithSampleCopy("small_house");
  ASSERT_FALSE(HasFailure());
  auto r = std::make_unique<LocationData>();
  std::strcpy(r->name, "Steady");
  std::strcpy(r->place, "Windland");
  for (auto& day : r->hourly)
    for (HourRecord& h : day) {
      h.slot[kSlotWindDirection] = 2;
      h.slot[kSlotWindSpeed] = 120;
    }
  const std::string path = olx::testing::TestFolder() + "/steady.wea";
  ASSERT_TRUE(WriteWeatherFile(path, *r).Ok());
  SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  boxes.answers = {kResultNo};
  ASSERT_EQ(Do(cmd::kSelectWeatherFile), 1);
  TheWindRose().showPercentages = 1;
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<PrevailingWindsDialog*>(QApplication::activeModalWidget())) d->accept();
  });
  ASSERT_EQ(Do(cmd::kPrevailingWinds), 1);
  ASSERT_NEAR(TheWindRose().shares[2][2], 1.0f, 1e-6f);
  window->RedrawCanvas();
  QApplication::processEvents();
  const QImage picture = window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);

  // The cell between radii 3s and 4s and bearings 33.75 and 56.25 degrees
  // about the centre of the view's extents, taken a little inside its edges
  // (the rings and the cell's own edge pixels stay out).
  Draw3DClass& d = window->Canvas().canvas;
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const double s = 0.05 * (hi.y - lo.y), ox = (lo.x + hi.x) / 2.0, oy = (lo.y + hi.y) / 2.0;
  const double north = SunPosition.northAngle;
  auto screen = [&](double radius, double bearing) {
    const double a = (90.0 - bearing) * kRadiansPerDegree - north;
    float p[2];
    d.ModelToScreen(p, float(ox + radius * std::cos(a)), float(oy + radius * std::sin(a)), 0.0f);
    return QPointF(p[0], p[1]);
  };
  QPolygonF inside;
  for (double b = 34.5; b <= 55.6; b += 1.0) inside << screen(3.08 * s, b);
  for (double b = 55.5; b >= 34.4; b -= 1.0) inside << screen(3.92 * s, b);
  const QPointF centre = screen(3.5 * s, 45.0);
  const RoseColour full = WindRose::FrequencyColour(1.0f);
  const QRgb cell = qRgb(full.red, full.green, full.blue) & 0xFFFFFF;
  ASSERT_EQ(picture.pixel(screen(3.2 * s, 36.0).toPoint()) & 0xFFFFFF, cell);
  double sx = 0.0, sy = 0.0, n = 0.0;
  const QRect box = inside.boundingRect().toRect();
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      if (!picture.rect().contains(x, y) || !inside.containsPoint(QPointF(x, y), Qt::OddEvenFill)) continue;
      const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
      const int diff = std::abs(qRed(c) - qRed(cell)) + std::abs(qGreen(c) - qGreen(cell)) + std::abs(qBlue(c) - qBlue(cell));
      if (diff < 200) continue;  // the cell, or the text's soft edge
      sx += x, sy += y, n += 1.0;
    }
  ASSERT_GT(n, 20.0) << "no share written in the cell";
  EXPECT_LT(std::hypot(sx / n - centre.x(), sy / n - centre.y()), 4.0)
      << "ink centre " << sx / n << ", " << sy / n << " cell centre " << centre.x() << ", " << centre.y();
}

}  // namespace
