// After a block file is loaded, the manager pages carry the file's names and
// the status "8760 lines counted."; at the default size on a real screen
// (Xvfb) they still show whole, with no scroll bar.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include "testing/test_folder.h"
#include "tools/results/tests/support/sample_results.h"
#include "tools/results/ui/heatlens_window.h"

using namespace heatlens;
using heatlens::testing::SampleBlockFile;
using heatlens::testing::WriteSample;

TEST(HeatlensLoadedManagerSize, TheManagerPagesShowWholeAfterABlockFileIsLoaded) {
  olx::testing::ClearStoredSettings();
  HeatlensWindow w;
  w.box = [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
           QMessageBox::StandardButton b) { return b; };
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QSize before = w.size();
  ASSERT_TRUE(w.OpenFileByType(QString::fromStdString(WriteSample("loaded/year.blk", SampleBlockFile(2)))));
  auto* status = w.findChild<QLabel*>("LabelStatus");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->text(), "8760 lines counted.");
  EXPECT_EQ(w.size(), before);
  for (int tab = 1; tab < 3; ++tab) {
    SCOPED_TRACE(tab);
    w.Tabs()->setCurrentIndex(tab);
    QTest::qWait(50);
    auto* area = qobject_cast<QAbstractScrollArea*>(w.Tabs()->currentWidget());
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  }
  // Every label of the model data shows whole inside the page.
  w.Tabs()->setCurrentIndex(1);
  QTest::qWait(50);
  QWidget* page = w.Tabs()->currentWidget();
  for (const char* name : {"LabelHeaters", "LabelFabrics", "LabelSpaces", "LabelElements"}) {
    auto* l = w.findChild<QLabel*>(name);
    ASSERT_TRUE(l) << name;
    const QRect inPage(l->mapTo(page, QPoint(0, 0)), l->size());
    EXPECT_TRUE(page->rect().contains(inPage)) << name;
  }
}
