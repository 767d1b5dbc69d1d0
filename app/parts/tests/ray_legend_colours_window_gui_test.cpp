// The ray legend on the model canvas of the real main window: its title
// ("Level", "Depth", "Index") is written in the user's base colour above the
// entries (it was written in black, unseen on the black canvas), and the pale
// colours of several selected surfaces in "Reflector Coverage" stay from one
// drawing to the next until a drawing is made with Alt held. With the
// analysis grid shown the ray legend moves to the bottom corner, leaving the
// top one to the grid's legend (it stayed at the top, under the grid's).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QComboBox>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/grid/base_grid.h"
#include "commands/command_ids.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RayLegendColoursWindow : MainWindowTest {
  void SetUp() override {
    TheGrid = BaseGridClass();  // no grid yet, as the program starts
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "ray-legend.olx");
    M().baseColour = 0x00A0FF;  // orange (red 255, green 160, blue 0)
    page = window->Part<AcousticsParts>()->RaysPanel();
    page->Generation()->setCurrentIndex(kRaysRandom);
    page->AngleEdit()->setText("300");
    page->findChild<QPushButton*>("ButtonRaySpray")->click();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheGrid = BaseGridClass();
  }
  RayManagementClass& Rays() { return window->Part<AcousticsParts>()->Rays(); }
  void Mode(int type) {
    QTest::mouseClick(page->findChild<QRadioButton*>(QString("RadioButtonRayType%1").arg(type)), Qt::LeftButton);
  }
  QImage View(const std::string& name) {
    window->Canvas().canvas.Redraw(1);
    QApplication::processEvents();
    const QImage image = window->View()->grab().toImage();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/" + name.c_str() + ".png");
    return image;
  }
  // The first row, from the top, in the picture's right 120 columns with a run
  // of 20 lit pixels: the top of the legend's first box (letters have no such
  // run). The view's frame (its first row and last columns) is left out.
  static int FirstBoxRow(const QImage& image) {
    for (int y = 2; y < image.height() / 2; ++y) {
      int run = 0;
      for (int x = image.width() - 120; x < image.width() - 3; ++x) {
        run = qGray(image.pixel(x, y)) > 40 ? run + 1 : 0;
        if (run >= 20) return y;
      }
    }
    return -1;
  }
  // Orange-ish pixels above the first box: the title in the base colour.
  static int TitleInk(const QImage& image, int boxRow) {
    int n = 0;
    for (int y = 2; y < boxRow - 2; ++y)
      for (int x = image.width() - 120; x < image.width() - 3; ++x) {
        const QRgb p = image.pixel(x, y);
        n += qRed(p) > 90 && qRed(p) > qBlue(p) + 60 && qGreen(p) < qRed(p);
      }
    return n;
  }
  // Two walls of the hall, each thin in y and tall.
  std::vector<int> Walls() {
    std::vector<int> walls;
    for (int o = 0; o < M().GetObjectCount() && walls.size() < 2; ++o) {
      float lo[3], hi[3];
      if (!M().GetObjectExtents(o, lo, hi, 0) || hi[1] - lo[1] > 1.0f || hi[0] - lo[0] < 5000.0f) continue;
      if (hi[2] - lo[2] > 1000.0f) walls.push_back(o);
    }
    return walls;
  }
  // Pale colours written here from the run-time generator (multiplier
  // 22695477, increment 1, bits 16..30), three channels of 55 + 200 x fraction each.
  static std::vector<QRgb> PaleColours(int seed, int count) {
    std::uint32_t state = std::uint32_t(seed);
    auto channel = [&state] {
      state = state * 22695477u + 1u;
      return int(55.0f + 200.0f * float((state >> 16) & 0x7fffu) / 32767.0f);
    };
    std::vector<QRgb> colours;
    for (int i = 0; i < count; ++i) {
      const int r = channel(), g = channel(), b = channel();
      colours.push_back(qRgb(r, g, b));
    }
    return colours;
  }
  static int Count(const QImage& image, QRgb c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == c;
    return n;
  }
  RaysPage* page = nullptr;
};

TEST_F(RayLegendColoursWindow, TheLegendsTitleIsWrittenInTheBaseColour) {
  ASSERT_GT(Rays().GetCount(), 250);
  const std::vector<int> walls = Walls();
  ASSERT_EQ(walls.size(), 2u);
  struct Case {
    const char* title;
    int type;
    bool depth;
    bool twoSelected;
  };
  for (const Case& k : {Case{"Level", kRaysStatic, false, false}, Case{"Depth", kRaysStatic, true, false},
                        Case{"Index", kRaysCoverage, false, true}}) {
    M().SelectObject(-1, 0);
    if (k.twoSelected) {
      for (int w : walls) M().SetObjectSelection(w, kSelected);
      M().selectedCount = 2;
    }
    if (k.depth) Rays().flags |= kRayReflectionDepth;
    else Rays().flags &= ~kRayReflectionDepth;
    Mode(k.type);
    const QImage image = View(std::string("ray-legend-title-") + k.title);
    const int box = FirstBoxRow(image);
    ASSERT_GT(box, 6) << k.title;
    EXPECT_GT(TitleInk(image, box), 8) << k.title << ": the title above the entries in the base colour";
  }
  Rays().flags &= ~kRayReflectionDepth;
}

TEST_F(RayLegendColoursWindow, SelectedSurfacesKeepTheirColoursUntilAltIsHeld) {
  const std::vector<int> walls = Walls();
  ASSERT_EQ(walls.size(), 2u);
  for (int w : walls) M().SetObjectSelection(w, kSelected);
  M().selectedCount = 2;
  Mode(kRaysCoverage);
  const int seed = Rays().colourSeed;
  const QImage first = View("ray-colours-first");
  const QImage again = View("ray-colours-again");
  ASSERT_EQ(Rays().colourSeed, seed) << "a drawing without Alt keeps the colours";
  for (QRgb c : PaleColours(seed, 2)) {
    EXPECT_GT(Count(first, c), 150) << "outline, crosses and legend entry";
    EXPECT_EQ(Count(again, c), Count(first, c));
  }
  // Alt held while the model is drawn: new colours, drawn everywhere.
  QTest::keyPress(window->View(), Qt::Key_Alt, Qt::AltModifier);
  ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
  const QImage held = View("ray-colours-alt");
  QTest::keyRelease(window->View(), Qt::Key_Alt, Qt::NoModifier);
  const int reseeded = Rays().colourSeed;
  ASSERT_NE(reseeded, seed);
  EXPECT_GE(reseeded, 0);
  EXPECT_LE(reseeded, 32000);
  for (QRgb c : PaleColours(reseeded, 2)) EXPECT_GT(Count(held, c), 150) << "the new colours";
  for (QRgb c : PaleColours(seed, 2)) EXPECT_LT(Count(held, c), 20) << "the old colours are gone";
  // Alt released: the new colours stay.
  const QImage after = View("ray-colours-after");
  EXPECT_EQ(Rays().colourSeed, reseeded);
  for (QRgb c : PaleColours(reseeded, 2)) EXPECT_EQ(Count(after, c), Count(held, c));
}

// Static rays in the class colours, then Display > Analysis Grid > Show Grid:
// the ray legend (its "Direct" entry) goes from the top right corner to the
// bottom right one.
TEST_F(RayLegendColoursWindow, WithTheGridShownTheRayLegendGoesToTheBottom) {
  ASSERT_GT(Rays().GetCount(), 250);
  Mode(kRaysStatic);
  const TColor direct = RayClassColour(kClassDirect);
  const QRgb green = qRgb(int(direct & 0xFF), int((direct >> 8) & 0xFF), int((direct >> 16) & 0xFF));
  // Pixels of the "Direct" box in the right 120 columns, above and below the middle.
  auto corner = [&](const QImage& image, bool bottom) {
    int n = 0;
    for (int y = bottom ? image.height() / 2 : 0; y < (bottom ? image.height() : image.height() / 2); ++y)
      for (int x = image.width() - 120; x < image.width(); ++x) n += image.pixel(x, y) == green;
    return n;
  };
  const QImage alone = View("ray-legend-no-grid");
  EXPECT_GT(corner(alone, false), 150) << "the legend at the top without the grid";
  EXPECT_EQ(corner(alone, true), 0);
  ASSERT_EQ(Do(cmd::kAnalysisGrid), 1);
  ASSERT_NE(TheGrid.header.shownInViews, 0);
  const QImage withGrid = View("ray-legend-with-grid");
  EXPECT_GT(corner(withGrid, true), 150) << "the ray legend at the bottom";
  const int box = FirstBoxRow(withGrid);  // the grid's legend now
  ASSERT_GT(box, 6);
  EXPECT_EQ(TitleInk(withGrid, box), 0) << "no ray legend's title left above the grid's legend";
}

}  // namespace
