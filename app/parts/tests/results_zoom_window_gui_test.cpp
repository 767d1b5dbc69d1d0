// The results window's graph buttons and keys as a user takes them: Zoom In,
// Zoom Out, Zoom to Fit, Ctrl+F and the wheel, and the picture a new window
// size gives. Zoom to Fit and a resize give back the graph's own fitted
// picture, whichever painter drew last.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/widgets/drawing_panel.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ResultsZoomTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    boxes.answer = kResultOk;
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  TFormGraph& Form() { return Results().Window(); }
  QImage Picture() { return Form().ImageGraph->Canvas().Image()->convertToFormat(QImage::Format_RGB32); }
  void Click(QToolButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Sends a wheel turn of `delta` to the graph.
  void Wheel(int delta) {
    QWidget* target = Form().ImageGraph;
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
  }
  // The resource page's daily energy graph of the sample, drawn.
  void DrawResources() {
    ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
    Results().Resources().ComboBoxResource->setCurrentIndex(0);
    QTest::mouseClick(Results().Resources().ButtonResourcesCalculate, Qt::LeftButton);
    QApplication::processEvents();
  }
};

// Zoom In enlarges, Zoom Out shrinks, and Zoom to Fit (the button and
// Ctrl+F alike) gives back exactly the picture the calculation drew.
TEST_F(ResultsZoomTest, ZoomToFitGivesBackTheGraphsOwnPicture) {
  DrawResources();
  const QImage fitted = Picture();
  ASSERT_FALSE(fitted.isNull());
  const float scale = Results().Graph().drawing.view.scale.x;
  Click(Form().SpeedButtonZoomIn);
  EXPECT_NEAR(Results().Graph().drawing.view.scale.x, scale * 1.1f, scale * 1e-3f) << "Zoom In is 10 %";
  EXPECT_NE(Picture(), fitted);
  Click(Form().SpeedButtonZoomFit);
  EXPECT_EQ(Picture(), fitted) << "Zoom to Fit differs from the graph's fit";
  Click(Form().SpeedButtonZoomOut);
  EXPECT_NEAR(Results().Graph().drawing.view.scale.x, scale * 0.9f, scale * 1e-3f) << "Zoom Out is 10 %";
  Form().activateWindow();
  QTest::keyClick(&Form(), Qt::Key_F, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Picture(), fitted) << "Ctrl+F differs from the graph's fit";
}

// A window made larger and then given its old size draws the same picture
// as before (the fit after a resize is the graph's own).
TEST_F(ResultsZoomTest, AResizeBackToTheOldSizeDrawsTheSamePicture) {
  DrawResources();
  const QSize size = Form().size();
  const QImage before = Picture();
  Form().resize(size + QSize(200, 100));
  QApplication::processEvents();
  EXPECT_NE(Picture().size(), before.size());
  Form().resize(size);
  QApplication::processEvents();
  ASSERT_EQ(Picture().size(), before.size());
  EXPECT_EQ(Picture(), before) << "the fit after a resize is not the graph's own";
}

// The wheel zooms only while the graph has the keyboard: a turn up zooms
// in, a turn down out.
TEST_F(ResultsZoomTest, TheWheelZoomsOnlyWhileTheGraphHasTheFocus) {
  DrawResources();
  const float scale = Results().Graph().drawing.view.scale.x;
  Results().Resources().ComboBoxResource->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(Form().PanelGraph->hasFocus());
  Wheel(120);
  EXPECT_EQ(Results().Graph().drawing.view.scale.x, scale) << "zoomed without the focus";
  // A click on the graph gives it the focus.
  QTest::mouseClick(Form().ImageGraph, Qt::LeftButton, {}, QPoint(40, 40));
  QApplication::processEvents();
  ASSERT_TRUE(Form().PanelGraph->hasFocus());
  Wheel(120);
  EXPECT_NEAR(Results().Graph().drawing.view.scale.x, scale * 1.1f, scale * 1e-3f);
  Wheel(-120);
  Wheel(-120);
  EXPECT_LT(Results().Graph().drawing.view.scale.x, scale);
}

}  // namespace
