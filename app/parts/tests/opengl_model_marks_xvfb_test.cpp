// The Model Settings dialog's "&North Point", "Model &Grid" and "Canvas
// &Text" boxes in the real main window, seen in the OpenGL view (Xvfb): the
// view's ground grid and (once the view is activated again) its data legend
// follow them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "analysis/grid/base_grid.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_settings.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

void KeepMarksPicture(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("ORIELUX_TEST_PICTURES")) image.save(QString(dir) + "/" + name + ".png");
}

// Grey pixels (r = g = b, lighter than the background) in the lower third,
// where only the ground lies in front of the house.
int GroundGridPixels(const QImage& image) {
  int n = 0;
  for (int y = image.height() * 2 / 3; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 80 && std::abs(c.red() - c.green()) < 8 && std::abs(c.red() - c.blue()) < 8;
    }
  return n;
}

// The legend's top band: pure yellow.
int LegendYellow(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) < 40;
    }
  return n;
}

struct OpenGLModelMarksTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  }
  // The three boxes of the dialog's view page set as given, then OK.
  void SetMarks(bool north, bool grid, bool text) {
    WithDialog<ModelSettingsDialog>(cmd::kModelSettings, 0, [&](ModelSettingsDialog& d) {
      for (QCheckBox* box : d.findChildren<QCheckBox*>()) {
        if (box->text() == "&North Point") box->setChecked(north);
        if (box->text() == "Model &Grid") box->setChecked(grid);
        if (box->text() == "Canvas &Text") box->setChecked(text);
      }
      for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == "OK") {
          b->click();
          break;
        }
    });
    QApplication::processEvents();
  }
  QImage Frame(OpenGLWindow& w) {
    w.Renderer().Redraw(1);
    QTest::qWait(200);
    return w.Panel()->ReadPixels();
  }
};

// The legend's top band is yellow; the ground grid's dots light grey below
// the house.
TEST_F(OpenGLModelMarksTest, TheViewFollowsTheNorthPointGridAndTextBoxes) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  ASSERT_TRUE(w.Renderer().HasOption(kGLOptShowGrid));
  const QImage before = Frame(w);
  KeepMarksPicture(before, "opengl-marks-before");
  const int ground = GroundGridPixels(before);
  ASSERT_GT(ground, 50) << "the dotted ground grid is drawn";
  const int yellow = LegendYellow(before);
  ASSERT_GT(yellow, 100) << "the grid's legend is drawn";

  SetMarks(false, false, false);
  // The ground grid goes at the next frame.
  const QImage noGrid = Frame(w);
  KeepMarksPicture(noGrid, "opengl-marks-no-grid");
  EXPECT_LT(GroundGridPixels(noGrid), ground / 10);
  EXPECT_GT(LegendYellow(noGrid), 100) << "the legend stays until the view is activated";
  // Display > OpenGL again activates the view: the data legend is hidden.
  test_support::OpenGLWindowShown(*this);
  EXPECT_TRUE(w.Renderer().HasOption(kGLOptHideLegend));
  const QImage after = Frame(w);
  KeepMarksPicture(after, "opengl-marks-after");
  EXPECT_LT(LegendYellow(after), yellow / 20);
  EXPECT_LT(GroundGridPixels(after), ground / 10);
}

}  // namespace
}  // namespace olx::app
