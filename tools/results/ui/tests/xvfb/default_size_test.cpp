// The results viewer's window at its default size on a real screen (Xvfb,
// 1600 x 1200): every tab's controls show whole, with no scroll bar.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>

#include "testing/test_folder.h"
#include "tools/results/ui/heatlens_window.h"

using namespace heatlens;

// At its default size (nothing stored) every tab shows its controls whole:
// no scroll bar anywhere in the tabs.
TEST(HeatlensDefaultSize, AtItsDefaultSizeEveryTabShowsItsControlsWhole) {
  olx::testing::ClearStoredSettings();
  HeatlensWindow w;
  w.box = [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
           QMessageBox::StandardButton b) { return b; };
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_GE(w.width(), 640);
  EXPECT_GE(w.height(), 480);
  for (int tab = 0; tab < 3; ++tab) {
    SCOPED_TRACE(tab);
    w.Tabs()->setCurrentIndex(tab);
    QApplication::processEvents();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) w.grab().save(QString("%1/heatlens-default-tab-%2.png").arg(dir).arg(tab));
    const auto areas = w.Tabs()->currentWidget()->findChildren<QAbstractScrollArea*>();
    QList<QAbstractScrollArea*> all = areas;
    if (auto* self = qobject_cast<QAbstractScrollArea*>(w.Tabs()->currentWidget())) all << self;
    int checked = 0;
    for (QAbstractScrollArea* a : all) {
      if (a == static_cast<QAbstractScrollArea*>(w.SummaryText()) || !a->isVisible()) continue;  // the summary text scrolls its lines
      EXPECT_FALSE(a->horizontalScrollBar()->isVisible()) << a->metaObject()->className();
      EXPECT_FALSE(a->verticalScrollBar()->isVisible()) << a->metaObject()->className();
      ++checked;
    }
    EXPECT_GE(checked, 1);
    // The last controls of each tab lie inside the shown window.
    for (QPushButton* b : w.Tabs()->currentWidget()->findChildren<QPushButton*>()) {
      if (!b->isVisible()) continue;
      const QRect inWindow(b->mapTo(&w, QPoint(0, 0)), b->size());
      EXPECT_TRUE(w.rect().contains(inWindow)) << b->text().toStdString();
    }
  }
}
