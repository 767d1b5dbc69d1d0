// The world map at two window sizes: after a resize every listed place's
// red cross and the chosen place's exclusive-or mark are drawn again where
// the new size puts them (worked out here from the map's bounds), the first
// row of the sorted list included, and the pointer there names a place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <string>

#include "tools/location/ui/geodex_window.h"
#include "tools/location/ui/world_map_view.h"

namespace {

QString MapSizesDataFolder() { return QString(ORIELUX_SOURCE_DATA_DIR) + "/location"; }

bool IsCrossRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

TEST(GeodexMapSizes, CrossesAndTheMarkFollowEachSize) {
  GeodexWindow window("GEODEX_NOBODY", MapSizesDataFolder());
  window.show();
  window.SetSearchText("perth");
  window.RunSearch();
  ASSERT_GT(window.Rows().size(), 5u);
  window.SelectRow(0);  // the first row of the sorted list
  for (const QSize size : {QSize(543, 648), QSize(1100, 900)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    window.resize(size);
    QApplication::processEvents();
    WorldMapView* map = window.Map();
    const QImage image = map->Image();
    ASSERT_EQ(image.size(), map->size());
    const double w = map->width(), h = map->height();
    // The cross's arms: (x - 2 .. x + 3, y) and (x, y - 2 .. y + 3), the
    // point at x = (lng + 180) / 360 W, y = (90 - lat) / 180 H.
    // (Crosses under the mark's arms are flipped by it: those are left out.)
    const PlaceRow& first = window.Rows()[0];
    const int x = int((first.longitude + 180.0) / 360.0 * w), y = int((90.0 - first.latitude) / 180.0 * h);
    int crosses = 0;
    for (std::size_t i = 1; i < window.Rows().size(); ++i) {
      const PlaceRow& row = window.Rows()[i];
      const int cx = int((row.longitude + 180.0) / 360.0 * w), cy = int((90.0 - row.latitude) / 180.0 * h);
      if (std::abs(cx - x) <= 16 || std::abs(cy - y) <= 16) continue;
      ++crosses;
      int red = 0;
      for (int d = -2; d <= 2; ++d) red += IsCrossRed(image.pixel(cx + d, cy)) + IsCrossRed(image.pixel(cx, cy + d));
      EXPECT_GE(red, 6) << row.name;
    }
    EXPECT_GT(crosses, 5);
    // The mark on the first row: its arms reach 15 pixels out, drawn by
    // exclusive-or with yellow, so the blue channel flips against the map.
    const QImage plain = [&] {
      window.SelectRow(1);
      QImage i = map->Image();
      window.SelectRow(0);
      return i;
    }();
    int changed = 0;
    for (int d : {-14, -10, 10, 14}) {
      changed += image.pixel(x + d, y) != plain.pixel(x + d, y);
      changed += image.pixel(x, y + d) != plain.pixel(x, y + d);
    }
    EXPECT_EQ(changed, 8) << "the mark's arms at the first row";
    // The pointer on the first place names a place drawn there (the
    // suburbs of one city share a pixel).
    QTest::mouseMove(map, QPoint(x, y));
    bool named = false;
    for (const PlaceRow& row : window.Rows())
      named |= row.name == window.StatusText(1).toStdString() &&
               std::abs(int((row.longitude + 180.0) / 360.0 * w) - x) <= 1 &&
               std::abs(int((90.0 - row.latitude) / 180.0 * h) - y) <= 1;
    EXPECT_TRUE(named) << window.StatusText(1).toStdString();
  }
}

}  // namespace
