// The run-control program's About window, opened from its tool bar:
// borderless, white and on top, centred over the window, with a side
// picture and credits that scroll up a pixel every 75 ms, start again from
// the bottom once they have left the top, pause while dragged and follow the
// drag; "Close About Box" closes it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <memory>

#include "common/widgets/scrolling_about_box.h"
#include "tools/radiance/ui/lumora_window.h"

using namespace lumora;

TEST(LumoraAboutBox, TheToolBarsAboutShowsTheScrollingCreditsUntilCloseAboutBox) {
  auto window = std::make_unique<LumoraWindow>();
  window->box = [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
                   QMessageBox::StandardButton defaultButton) { return defaultButton; };
  window->resize(760, 690);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QAction* about = nullptr;
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->text() == "&About...") about = a;
  ASSERT_NE(about, nullptr);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    // Whatever the window is, it closes at the end (a failure must not hang).
    struct Closer {
      QWidget* w;
      ~Closer() {
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      }
    } closer{modal};
    auto* box = qobject_cast<ScrollingAboutBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    seen = true;
    EXPECT_TRUE(box->isModal());
    EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_LE((box->geometry().center() - window->geometry().center()).manhattanLength(), 20);
    EXPECT_EQ(box->ScrollTimer().interval(), 75);
    EXPECT_TRUE(box->ScrollTimer().isActive());
    EXPECT_FALSE(box->SidePicture().isNull());
    const int tall = box->Credits().height();
    EXPECT_GT(tall, ScrollingAboutBox::kViewHeight);
    // It starts below the view and rises a pixel a step; a whole round is
    // the picture's height and the view's.
    const int start = box->Offset();
    EXPECT_EQ(start, -ScrollingAboutBox::kViewHeight);
    box->Step();
    EXPECT_EQ(box->Offset(), start + 1);
    for (int k = 0; k < tall + ScrollingAboutBox::kViewHeight - 2; ++k) box->Step();
    EXPECT_EQ(box->Offset(), tall - 1);
    box->Step();
    EXPECT_EQ(box->Offset(), start);
    // A drag in the credits: the steps wait, the picture follows.
    box->Step();
    const QPoint in(box->width() - 100, 60);
    const int before = box->Offset();
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, in);
    EXPECT_TRUE(box->Dragging());
    box->Step();
    EXPECT_EQ(box->Offset(), before);
    QMouseEvent move(QEvent::MouseMove, QPointF(in.x(), in.y() - 20), box->mapToGlobal(QPointF(in.x(), in.y() - 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->Offset(), before + 20);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(in.x(), in.y() - 20));
    EXPECT_FALSE(box->Dragging());
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) box->grab().save(QString(dir) + "/lumora-about.png");
    QPushButton* close = nullptr;
    for (QPushButton* b : box->findChildren<QPushButton*>())
      if (b->text() == "Close About Box") close = b;
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(box->isVisible());
  });
  about->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(window->AboutBox(), nullptr);
}
