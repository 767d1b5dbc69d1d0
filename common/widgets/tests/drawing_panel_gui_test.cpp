// The drawing panel and the image control a graph is shown in, driven by a
// synthetic mouse as the graph editors drive it: pick and drag a point,
// rubber-band selection, Ctrl-drag of neighbours.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <vector>

#include "common/graph2d.h"
#include "common/widgets/drawing_panel.h"
#include "testing/test_folder.h"

namespace {

TEST(Panel, OwnerPaintsAndHearsOfResizes) {
  TTEVPanel panel;
  EXPECT_TRUE(panel.testAttribute(Qt::WA_OpaquePaintEvent));
  int paints = 0, resizes = 0;
  panel.onPaint = [&](TTEVPanel* p) {
    ++paints;
    QPainter painter(p);
    painter.fillRect(p->rect(), Qt::blue);
  };
  panel.onResize = [&](TTEVPanel*) { ++resizes; };
  panel.resize(60, 40);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  // Grabbing renders the widget through its paint event, so the picture holds what the onPaint
  // callback drew.
  const QImage shot = panel.grab().toImage();
  EXPECT_GT(paints, 0);
  EXPECT_GE(resizes, 1);
  // The mask drops the alpha byte, leaving pure blue to compare.
  EXPECT_EQ(shot.pixel(30, 20) & 0xFFFFFF, 0x0000FFu);
  panel.resize(80, 40);
  EXPECT_GE(resizes, 2);
}

// The hourly graph on an image control, with the mouse handling of the
// schedule editor's graph.
struct GraphMouse : ::testing::Test {
  DrawingImage image;
  Graph2DClass g;
  // Refers into g, so g has to be declared before it.
  GraphSeries& s = g.series;
  // A press sets at most one of these and a release clears both; a move with neither set changes
  // nothing in the graph.
  bool banding = false, dragging = false;

  void SetUp() override {
    image.resize(480, 300);
    image.onResize = [this](DrawingImage*) {
      g.AttachImage(&image.Canvas(), &image);
      g.ViewKey(-99, 0);
      g.Redraw(1);
    };
    image.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    g.AttachImage(&image.Canvas(), &image);
    // All 24 hours start at the same value, so a point that a drag moved, or should have left
    // alone, shows by its value alone.
    std::vector<float> hours(24, 0.2f);
    g.SetSeries(kGraphHourly, hours.data());
    g.caption = "Weekday";
    g.Redraw(1);
    auto mods = [](Qt::KeyboardModifiers m) {
      KeyModifiers k;
      k.shift = m.testFlag(Qt::ShiftModifier);
      k.ctrl = m.testFlag(Qt::ControlModifier);
      return k;
    };
    image.onMouseDown = [this, mods](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
      if (b != Qt::LeftButton) return;
      // The pick's result chooses the mode: -1 starts a rubber band, 1 starts a drag, and anything
      // else leaves the press without effect.
      const int r = s.PickPointAt(x, y, mods(m));
      banding = r == -1;
      dragging = r == 1;
      if (banding) g.DrawRubberBand(clBlack);
      image.repaint();
    };
    image.onMouseMove = [this, mods](Qt::MouseButtons b, Qt::KeyboardModifiers m, int x, int y) {
      if (!(b & Qt::LeftButton)) return;
      if (banding) {
        // Drawing the band a second time over itself removes it, so the old corner must still be
        // in place for this call; only then is the corner moved and the band drawn anew.
        g.DrawRubberBand(clBlack);
        s.bandX2 = x;
        s.bandY2 = y;
        g.DrawRubberBand(clBlack);
      } else if (dragging) {
        s.DragToMouse(x, y, mods(m));
      }
      image.repaint();
    };
    image.onMouseUp = [this, mods](Qt::MouseButton, Qt::KeyboardModifiers m, int, int) {
      if (banding) {
        // Takes the last band off the canvas before the selection is made, pairing the draw of the
        // press or of the latest move.
        g.DrawRubberBand(clBlack);
        s.SetSelection(-2, mods(m));
      }
      banding = dragging = false;
      image.repaint();
    };
  }
  // Gives the pixel of the point as it stands now, so a call after a drag finds the point at its
  // new height.
  QPoint At(int index) {
    Point2D p;
    s.PointPosition(p, index);
    float c[2];
    g.ToScreen(c, p.x, p.y);
    return QPoint(int(c[0]), int(c[1]));
  }
  // The hour is the x coordinate itself: index 6 with value 0.5 asks for the pixel of (6, 0.5).
  QPoint AtValue(int index, float value) {
    float c[2];
    g.ToScreen(c, float(index), value);
    return QPoint(int(c[0]), int(c[1]));
  }
  void Move(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // The event names no button of its own; Qt Test reports the one still held from mousePress,
    // which onMouseMove requires.
    QTest::mouseEvent(QTest::MouseMove, &image, Qt::NoButton, m, p);
  }
  // Draws the whole graph anew on a second canvas of the same size, as the reference for what
  // step-by-step drawing left on the first. The graph's own canvas pointer is put back before
  // returning, because the second canvas ends with this function.
  QImage Fresh() {
    DrawCanvas other(480, 300);
    DrawCanvas* mine = g.canvas;
    g.canvas = &other;
    g.Redraw(1);
    other.Flush();
    QImage img = other.Image()->copy();
    g.canvas = mine;
    return img;
  }
  // Counts pixels whose colour differs, ignoring alpha. The loops run over a's size, so b must be
  // at least as large.
  int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    }
    return n;
  }
};

TEST_F(GraphMouse, PickAndDragAPoint) {
  QTest::mousePress(&image, Qt::LeftButton, Qt::NoModifier, At(6));
  EXPECT_EQ(s.currentPoint, 6);
  Move(AtValue(6, 0.5f));
  Move(AtValue(6, 0.75f));
  QTest::mouseRelease(&image, Qt::LeftButton, Qt::NoModifier, AtValue(6, 0.75f));
  // Mouse positions are whole pixels, so the value lands close to 0.75 and not exactly on it.
  EXPECT_NEAR(s.GetPointValue(6), 0.75f, 0.011f);
  EXPECT_FLOAT_EQ(s.GetPointValue(5), 0.2f);
  EXPECT_EQ(g.IsEdited(), 1);
  const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Differing(shown, Fresh()), 0);
}

TEST_F(GraphMouse, RubberBandThenCtrlDragPullsNeighbours) {
  const QPoint a = At(10), b = At(12);
  // The press lies left of and above point 10, off the points, so that it starts a band; the last
  // move ends right of and below point 12, which encloses 10 to 12. The move between them makes
  // the band be erased and redrawn on the way.
  QTest::mousePress(&image, Qt::LeftButton, Qt::NoModifier, QPoint(a.x() - 5, a.y() - 30));
  Move(QPoint(b.x() - 10, b.y() + 10));
  Move(QPoint(b.x() + 5, b.y() + 30));
  QTest::mouseRelease(&image, Qt::LeftButton, Qt::NoModifier, QPoint(b.x() + 5, b.y() + 30));
  std::vector<int> selected;
  for (int i = 0; i < s.count; ++i) {
    if (s.points[i].selected) selected.push_back(i);
  }
  EXPECT_EQ(selected, std::vector<int>({10, 11, 12}));
  EXPECT_EQ(s.currentPoint, 10);
  EXPECT_EQ(Differing(image.Canvas().Image()->copy(), Fresh()), 0);  // the band left nothing behind

  // Grab a selected point and drag with Ctrl: the whole selection moves and
  // the three neighbours on each side follow, less with distance.
  QTest::mousePress(&image, Qt::LeftButton, Qt::ControlModifier, At(11));
  Move(AtValue(11, 0.6f), Qt::ControlModifier);
  QTest::mouseRelease(&image, Qt::LeftButton, Qt::ControlModifier, AtValue(11, 0.6f));
  const float moved = s.GetPointValue(11);
  EXPECT_NEAR(moved, 0.6f, 0.011f);
  // The selected points began level at 0.2 and shift together, so they end level too.
  EXPECT_FLOAT_EQ(s.GetPointValue(10), moved);
  EXPECT_FLOAT_EQ(s.GetPointValue(12), moved);
  EXPECT_GT(s.GetPointValue(9), s.GetPointValue(8));
  EXPECT_GT(s.GetPointValue(8), s.GetPointValue(7));
  EXPECT_GT(s.GetPointValue(7), 0.2f);
  // Point 6 is the fourth to the left of the selection, one beyond the pull; 16 is its counterpart
  // on the right.
  EXPECT_FLOAT_EQ(s.GetPointValue(6), 0.2f);
  // Both lie one place outside the selection, so the pull has to be the same on either side.
  EXPECT_NEAR(s.GetPointValue(13), s.GetPointValue(9), 1e-5);
  EXPECT_FLOAT_EQ(s.GetPointValue(16), 0.2f);
  const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Differing(shown, Fresh()), 0);
  shown.save(QString::fromStdString(olx::testing::TestFolder()) + "/graph_dragged.png");
  if (const char* keep = std::getenv("OLX_KEEP_PICTURES")) shown.save(QString(keep) + "/graph_dragged.png");
}

TEST_F(GraphMouse, KeysZoomAndFitTheGraph) {
  // This scale is what Home is expected to restore, so nothing may zoom the graph before it is
  // taken.
  const Point2D s0 = g.scale;
  EXPECT_EQ(g.KeyNavigation(34, 0), 1);  // Page Down zooms in
  EXPECT_GT(g.scale.x, s0.x);
  EXPECT_EQ(g.KeyNavigation(36, 0), 1);  // Home fits
  EXPECT_EQ(g.scale.x, s0.x);
  const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Differing(shown, Fresh()), 0);
}

}  // namespace
