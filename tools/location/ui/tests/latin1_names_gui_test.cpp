// A place database whose names carry Windows-ANSI (Latin-1) letters, as the
// country files do: the list, the map's status and hint under the pointer and
// the copied row all give the same name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "testing/test_folder.h"
#include "tools/location/ui/geodex_window.h"
#include "tools/location/ui/world_map_view.h"

TEST(GeodexLatin1Names, TheMapAndTheCopyNameThePlaceAsTheListDoes) {
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  const QString path = folder + "/accents.dat";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-23.550 -46.633 S\xC3O PAULO, BR\n");  // "SÃO PAULO" in Latin-1
  }
  GeodexWindow window("GEODEX_NOBODY", QString(ORIELUX_SOURCE_DATA_DIR) + "/location");
  window.show();
  window.UseDatabase(path);
  window.SetSearchText("paulo");
  window.RunSearch();
  const QString expected = QString::fromUtf8("S\u00c3O PAULO, BR");
  ASSERT_EQ(window.ResultList()->topLevelItemCount(), 1);
  EXPECT_EQ(window.ResultList()->topLevelItem(0)->text(0), expected);

  QTest::mouseMove(window.Map(), window.Map()->PixelOf(-23.55, -46.633).toPoint());
  EXPECT_EQ(window.StatusText(1), expected);
  EXPECT_EQ(window.Map()->toolTip(), expected);

  window.SelectRow(0);
  QApplication::clipboard()->clear();
  QMenu* results = window.ResultsMenu(window.ResultList());
  for (QAction* a : results->actions())
    if (a->text() == "&Copy (Coma Delimted)") a->trigger();
  delete results;
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("\"" + expected + "\", -23.55, -46.63, "))
      << QApplication::clipboard()->text().toStdString();
}
