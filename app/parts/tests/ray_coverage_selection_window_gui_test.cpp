// Reflector coverage and surface incidence on the model canvas of the real
// main window depend on the selection (the selected surfaces' rays only):
// a click that selects a surface must draw them again. The canvas kept the
// drawing made for the selection before, with the new selection only
// outlined over it, until something else redrew the model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QComboBox>
#include <cstdlib>

#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RayCoverageSelectionWindow : MainWindowTest {
  QImage View(const char* name) {
    QApplication::processEvents();
    const QImage image = window->View()->grab().toImage();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/" + name + ".png");
    return image;
  }
  static int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
};

// The hall's rays, "Reflector Coverage" and then "Surface Incidence"; in
// each, a click on the hall's north wall (its top edge in the plan).
TEST_F(RayCoverageSelectionWindow, AClickedSurfaceShowsItsOwnRaysAtOnce) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "ray-coverage.olx");
  RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
  page->Generation()->setCurrentIndex(kRaysRandom);
  page->AngleEdit()->setText("300");
  page->findChild<QPushButton*>("ButtonRaySpray")->click();
  ASSERT_GT(window->Part<AcousticsParts>()->Rays().GetCount(), 250);
  // The north wall: the hall's wall along its largest y.
  Model3DClass& m = M();
  int wall = -1;
  float best = -1e30f;
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    float lo[3], hi[3];
    if (!m.GetObjectExtents(o, lo, hi, 0) || hi[1] - lo[1] > 1.0f || hi[0] - lo[0] < 5000.0f) continue;
    if (hi[2] - lo[2] < 1000.0f || lo[1] <= best) continue;
    best = lo[1];
    wall = o;
  }
  ASSERT_GE(wall, 0);
  float lo[3], hi[3];
  m.GetObjectExtents(wall, lo, hi, 0);
  int type = 1;
  for (const char* mode : {"coverage", "incidence"}) {
    m.SelectObject(-1, 0);
    QTest::mouseClick(page->findChild<QRadioButton*>(QString("RadioButtonRayType%1").arg(type++)), Qt::LeftButton);
    window->Canvas().canvas.Redraw(1);
    const QImage none = View((std::string("ray-select-none-") + mode).c_str());
    ClickAt(Vector3D((lo[0] + hi[0]) * 0.5f, hi[1], hi[2]));
    ASSERT_EQ(m.selectedCount, 1) << mode;
    const QImage clicked = View((std::string("ray-select-clicked-") + mode).c_str());
    window->Canvas().canvas.Redraw(1);
    const QImage redrawn = View((std::string("ray-select-redrawn-") + mode).c_str());
    EXPECT_GT(Differing(none, redrawn), 500) << mode << ": the selection changes the rays shown";
    EXPECT_LT(Differing(clicked, redrawn), 50) << mode << ": the click shows what a full drawing shows";
  }
}

}  // namespace
