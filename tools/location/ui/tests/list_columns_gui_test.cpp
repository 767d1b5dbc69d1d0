// The result list at the window's first size: every latitude, longitude and
// time zone shows whole in its column (none cut to "..."), the widest ones
// included (a +10.0 hrs zone, a quarter-hour zone, a longitude of three
// digits), and the name column takes what they leave.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include <string>

#include "tools/location/ui/geodex_window.h"

namespace {

QString ListColumnsDataFolder() { return QString(ORIELUX_SOURCE_DATA_DIR) + "/location"; }

TEST(GeodexListColumns, EveryNumberShowsWholeInItsColumn) {
  GeodexWindow window("GEODEX_NOBODY", ListColumnsDataFolder());
  window.show();
  window.resize(543, 648);
  QApplication::processEvents();
  QTreeWidget* list = window.ResultList();
  QHeaderView* header = list->header();
  // A cell's text has the style's focus-frame margin and one pixel on each side.
  const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
  int checked = 0;
  bool tenHours = false;
  for (const char* text : {"perth", "chatham", "-44, -176.5, 1"}) {
    window.SetSearchText(text);
    window.RunSearch();
    QApplication::processEvents();
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      if (item->text(1).isEmpty()) continue;  // a message row
      for (int column = 1; column < 4; ++column) {
        EXPECT_LE(metrics.horizontalAdvance(item->text(column)) + margin, header->sectionSize(column))
            << item->text(0).toStdString() << ": " << item->text(column).toStdString();
        ++checked;
      }
      tenHours |= item->text(3) == "+10.0 hrs";
    }
  }
  EXPECT_GT(checked, 30);
  EXPECT_TRUE(tenHours);
  for (int column = 1; column < 4; ++column) EXPECT_GE(header->sectionSize(column), 64);
  EXPECT_EQ(header->sectionSize(0), list->viewport()->width() - header->sectionSize(1) - header->sectionSize(2) -
                                        header->sectionSize(3));
}

}  // namespace
