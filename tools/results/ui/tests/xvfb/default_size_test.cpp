// The results viewer's window at its default size on a real screen (Xvfb,
// 1600 x 1200): every tab's controls show whole, with no scroll bar.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

// Each graph type shows its own date controls (the comfort model and the
// degree-hours box for some): at the default size they too show whole.
TEST(HeatlensDefaultSize, EveryGraphTypesControlsShowWholeAtTheDefaultSize) {
  olx::testing::ClearStoredSettings();
  HeatlensWindow w;
  w.box = [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
           QMessageBox::StandardButton b) { return b; };
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QComboBox* type = nullptr;
  for (QComboBox* c : w.findChildren<QComboBox*>())
    if (c->findText("Monthly Discomfort Times") >= 0) type = c;
  ASSERT_TRUE(type);
  for (int i = 0; i < type->count(); ++i) {
    SCOPED_TRACE(type->itemText(i).toStdString());
    type->setCurrentIndex(i);
    QTest::qWait(30);  // the layout settles in a few posted steps
    for (QAbstractScrollArea* a : w.Tabs()->currentWidget()->findChildren<QAbstractScrollArea*>()) {
      if (a == static_cast<QAbstractScrollArea*>(w.SummaryText()) || !a->isVisible()) continue;
      EXPECT_FALSE(a->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(a->verticalScrollBar()->isVisible());
    }
    for (QWidget* c : w.Tabs()->currentWidget()->findChildren<QWidget*>()) {
      if (!c->isVisible() || qobject_cast<QAbstractScrollArea*>(c) || !(qobject_cast<QPushButton*>(c) ||
          qobject_cast<QCheckBox*>(c) || qobject_cast<QComboBox*>(c)))
        continue;
      const QRect inWindow(c->mapTo(&w, QPoint(0, 0)), c->size());
      EXPECT_TRUE(w.rect().contains(inWindow)) << c->metaObject()->className();
      // Not cut by the scrolled controls' edge either.
      QWidget* viewport = c->parentWidget();
      while (viewport && !qobject_cast<QAbstractScrollArea*>(viewport->parentWidget())) viewport = viewport->parentWidget();
      if (viewport) {
        EXPECT_TRUE(viewport->rect().contains(QRect(c->mapTo(viewport, QPoint(0, 0)), c->size())))
            << c->metaObject()->className();
      }
    }
  }
}

// A long home folder (and so a long HTB2 folder on the manager pages) is
// cut at its group's edge: the pages still show whole at the default size.
TEST(HeatlensDefaultSize, ALongHtb2FolderLeavesTheManagerPagesWhole) {
  olx::testing::ClearStoredSettings();
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(olx::testing::TestFolder()) +
                      "/a-rather-long-home-folder-name/for-someone-who-keeps-things-deep/down");
  HeatlensWindow w;
  qputenv("HOME", home);
  w.box = [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
           QMessageBox::StandardButton b) { return b; };
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  for (int tab = 1; tab < 3; ++tab) {
    SCOPED_TRACE(tab);
    w.Tabs()->setCurrentIndex(tab);
    QTest::qWait(30);
    auto* area = qobject_cast<QAbstractScrollArea*>(w.Tabs()->currentWidget());
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  }
}
