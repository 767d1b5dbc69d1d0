// The spatial acoustic response of the real main window: rays sprayed from
// the Rays page in a closed box hall, the analysis grid shown, and
// "Distributed Response" run on the acoustic response page. Each grid node's
// five values are worked out again here from the stored rays: the arrivals
// whose segment passes within the capture radius of the node (each path
// once), their energy, times, early weighting and echo classes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/spatial_response.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/grid/base_grid.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas_surface.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/escape.h"
#include "libraries/element_library.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SpatialResponseWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = M().AddZone(name);
    AddBoxRoom(12000, 8000, 5000);
    AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
    M().SelectObject(-1, 0);
    QApplication::processEvents();
  }
  AcousticsParts& A() { return *window->Part<AcousticsParts>(); }
};

double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

double SegmentDistance(const Vector3D& p, const Vector3D& a, const Vector3D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z, l2 = dx * dx + dy * dy + dz * dz;
  double t = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy), p.z - (a.z + t * dz));
}

// The angle at v between the directions to a and to b, in radians.
double Angle(const Vector3D& v, const Vector3D& a, const Vector3D& b) {
  const double ax = a.x - v.x, ay = a.y - v.y, az = a.z - v.z, bx = b.x - v.x, by = b.y - v.y, bz = b.z - v.z;
  const double la = Length(ax, ay, az), lb = Length(bx, by, bz);
  if (la == 0.0 || lb == 0.0) return 0.0;
  return std::acos(std::clamp((ax * bx + ay * by + az * bz) / (la * lb), -1.0, 1.0));
}

// The ray classes by 5 dB rows and 10 ms columns: B Border, E Echo.
const char* const kClasses[6] = {"DUUUUBBEEEEEEEEE", "DUUUUUBBEEEEEEEE", "DRUUUUUBBBBBEEEE",
                                 "DRRRRRRRRRRBBBBE", "MMRRRRRRRRRRRRBB", "MMMMMMMMMMRRRRRR"};

double Log10Floor(double x) { return x > 0.0 ? std::log10(x) : -18.0; }

// The sums of a listener point's arrivals: energy, time-weighted energy,
// early and late energy and the early energy's weighting against the
// speaker's reference amplitude (levels below -120 dB count in the first
// two only).
struct ArrivalSums {
  double w = 0, tw = 0, early = 0, late = 0, weighted = 0;
  void Add(double t, double e, double reference, bool audible) {
    w += e;
    tw += t * e;
    if (!audible) return;
    if (t >= 0.05) {
      late += e;
      return;
    }
    const double y = std::sqrt(e) / reference, ms = t * 1000.0;
    weighted += ((2.3 - 0.6 * std::pow(y, 0.7)) + (0.0248 * ms - 0.00177 * std::pow(y, 1.35) * ms)) * e;
    early += e;
  }
};

}  // namespace

TEST_F(SpatialResponseWindow, EachNodesFiveValuesFollowFromTheArrivalsNearIt) {
  A().RaysPanel()->AngleEdit()->setText("300");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.ComboBoxResponseMethod->setCurrentIndex(2);
  page.Recalculate(true);
  ASSERT_EQ(TheGrid.Title(), std::string(kSpatialTitle));

  RayManagementClass& rays = A().Rays();
  const Vector3D s = rays.results.sourcePoint;
  Vector3D aim;
  ASSERT_TRUE(GetSourceAim(rays, M(), aim));
  Vector3D lo, hi;
  ASSERT_NE(M().View(), nullptr);
  M().View()->GetModelExtents(lo, hi);
  const double capture = Length(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z) / std::max(1.0f, rays.spatialTolerance);
  const int element = M().GetObjectMaterial(rays.source);
  const double q = std::pow(10.0, 0.1 * rays.noiseLevel) / std::pow(10.0, 0.1 * rays.sourceLevel);

  int checked = 0, heard = 0;
  for (int i = 0; i < TheGrid.header.cols; i += 3)
    for (int j = 0; j < TheGrid.header.rows; j += 3) {
      if (TheGrid.GetNodeFlag(i, j) < -98) continue;
      Vector3D p;
      TheGrid.GridToDisplayPoint(float(i), float(j), &p);
      ArrivalSums sums;
      double echo = 0;
      std::set<std::pair<int, std::vector<int>>> paths;  // (node, surfaces hit before it)
      for (const RayRecord& r : rays.Rays()) {
        if (r.lastNode < 0) continue;
        const double d = program.Library().GetDistributionValue(element, float(Angle(s, aim, rays.Node(r.firstNode).Position())));
        const double reference = std::pow(10.0, 0.05 * d);
        std::vector<int> before;
        Vector3D from = s;
        for (int b = 0; b <= r.lastNode; ++b) {
          const RayNode& node = rays.Node(r.firstNode + b);
          const Vector3D to = node.Position();
          const bool near = SegmentDistance(p, from, to) < capture;
          from = to;
          const bool fresh = near && paths.insert({b, before}).second;
          before.push_back(node.object);
          if (!fresh) continue;
          const double level = node.GetIncidentLevel(), t = std::fabs(node.time) * 0.001;
          const double a = std::pow(10.0, 0.05 * (level + d));
          sums.Add(t, a * a, reference, level >= -120.0);
          const int row = int(-(level >= -120.0 ? level : 0.0) * 0.2);
          const int column = std::min(15, int(std::fabs(node.time) * 0.1));
          if (column > 0 && row > 0 && row < 5) {
            const char k = kClasses[row][column];
            echo += k == 'B' ? 0.5 : k == 'E' ? 1.0 : 0.0;
          }
        }
      }
      const double w = sums.w, tw = sums.tw, early = sums.early, late = sums.late, weighted = sums.weighted;
      float v[5];
      ASSERT_EQ(TheGrid.GetNodeValues(i, j, v), 1);
      const double x = w > 0.0 ? early / w : 0.0;
      const double z0 = late > 0.0 ? 10.0 * Log10Floor(weighted / late) : 0.0;
      const double z = std::min(z0 / ((z0 + 1.0) * q + 1.0), 0.861 / (2.0 * 0.0863));
      const double expected[5] = {10.0 * Log10Floor(w), x < 1.0 ? 10.0 * Log10Floor(x / (1.0 - x)) : 0.0,
                                  w > 0.0 ? tw / w * 1000.0 : 0.0,
                                  std::clamp(98.24 + 0.861 * z - 0.0863 * z * z, 0.0, 100.0), echo};
      for (int c = 0; c < 5; ++c)
        EXPECT_NEAR(v[c], expected[c], 0.01 + std::fabs(expected[c]) * 1e-4) << "node " << i << "," << j << " channel " << c;
      ++checked;
      heard += w > 0.0;
    }
  EXPECT_GT(checked, 10);
  EXPECT_GT(heard, 5);
}

// One ray worked out by hand. The same box hall, every surface absorbing
// 0.3, and the speaker 600 mm up on the grid's row at y = 4266.7 mm (8 m in
// 15 spaces, 8 of them), aimed along +x; the Rays page sends one ray along
// its aim with 6 reflections (7 hits), so the ray runs along the row
// between the end walls: 10 m to the wall at x = 12 m, then 12 m to each
// wall in turn. The
// node at x = 6315.8 mm hears every segment as an arrival with the time and
// incident level of the segment's end: t_b = (10 + 12 b) m / 343.7 m/s,
// L_b = b 10 log10(0.7) - 4.665 dB/km (ISO 9613-1, 1 kHz) x the path, each
// raised by the speaker's level D along its axis (the nodes keep the
// levels in tenths of a decibel). C50 holds the first
// (29 ms) against the rest; the three at -6.5, -8.1 and -9.7 dB and 169,
// 204 and 239 ms are echoes (row 1, column 15 of the classes).
TEST_F(SpatialResponseWindow, OneRaysArrivalsAtAPointOnItsPath) {
  for (int o = 0; o < M().GetObjectCount(); ++o)
    if (M().objects[o].type == kSpeaker) M().DeleteObject(o);
  const float row = 8000.0f * 8.0f / 15.0f;
  AddObject(kSpeaker, kObjLine, {{2000, row, 600}, {3000, row, 600}});
  ElementRecord* element = program.Library().GetElement(0);
  ASSERT_NE(element, nullptr);
  for (int b = 0; b < 9; ++b) element->profile[b] = 0.3f;
  for (int o = 0; o < M().GetObjectCount(); ++o)
    if (M().objects[o].flags & kObjSurface) M().objects[o].material = M().objects[o].alternate = 0;
  M().SelectObject(-1, 0);
  RaysPage* rays = A().RaysPanel();
  rays->Generation()->setCurrentIndex(kRaysRandom);
  rays->AzimuthBar()->setValue(0);
  rays->AltitudeBar()->setValue(0);
  rays->AngleEdit()->setText("1");
  rays->BouncesEdit()->setText("6");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.ComboBoxFrequency->setCurrentIndex(4);  // 1000 Hz
  page.ComboBoxResponseMethod->setCurrentIndex(2);
  page.Recalculate(true);
  ASSERT_EQ(TheGrid.Title(), std::string(kSpatialTitle));

  // The ray as traced: along the row, from wall to wall.
  RayManagementClass& store = A().Rays();
  ASSERT_EQ(store.GetCount(), 1);
  const RayRecord& ray = store.Ray(0);
  ASSERT_EQ(ray.lastNode, 6);  // the six reflections and the hit that ends it
  for (int b = 0; b <= ray.lastNode; ++b) {
    const Vector3D p = store.Node(ray.firstNode + b).Position();
    EXPECT_NEAR(p.x, b % 2 ? 0.0 : 12000.0, 1.0) << b;
    EXPECT_NEAR(p.y, row, 1.0) << b;
    EXPECT_NEAR(p.z, 600.0, 1.0) << b;
  }
  Vector3D p;
  TheGrid.GridToDisplayPoint(10.0f, 8.0f, &p);
  ASSERT_NEAR(p.x, 12000.0 * 10.0 / 19.0, 1.0);
  ASSERT_NEAR(p.y, row, 1.0);
  ASSERT_NEAR(p.z, 600.0, 1.0);

  const double D = program.Library().GetDistributionValue(M().GetObjectMaterial(store.source), 0.0f);
  const double reference = D > 0.0 ? std::pow(10.0, 0.05 * D) : 1e-6;
  ArrivalSums sums;
  for (int b = 0; b < 7; ++b) {
    const double path = 10.0 + 12.0 * b, t = path / 343.7;
    // Kept in tenths of a decibel, cut toward zero (-1.652 dB keeps -1.6).
    const double level = std::trunc(10.0 * (b * 10.0 * std::log10(0.7) - 0.004665 * path)) * 0.1;
    sums.Add(t, std::pow(10.0, 0.1 * (level + D)), reference, true);
  }
  const double w = sums.w, tw = sums.tw, early = sums.early, late = sums.late, weighted = sums.weighted;
  EXPECT_GT(late, 0.0);
  const double q = std::pow(10.0, 0.1 * 40.0) / std::pow(10.0, 0.1 * 80.0);
  const double z0 = 10.0 * std::log10(weighted / late);
  const double z = std::min(z0 / ((z0 + 1.0) * q + 1.0), 0.861 / (2.0 * 0.0863));
  const double expected[5] = {10.0 * std::log10(w), 10.0 * std::log10(early / late), tw / w * 1000.0,
                              std::clamp(98.24 + 0.861 * z - 0.0863 * z * z, 0.0, 100.0), 3.0};
  float v[5];
  ASSERT_EQ(TheGrid.GetNodeValues(10, 8, v), 1);
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(v[c], expected[c], 0.01 + std::fabs(expected[c]) * 1e-4) << "channel " << c;
  // A node two rows away (1067 mm off the ray) hears nothing.
  ASSERT_EQ(TheGrid.GetNodeValues(10, 6, v), 1);
  EXPECT_EQ(v[0], -180.0f);
  EXPECT_EQ(v[2], 0.0f);

  // The capture radius is the diagonal of the model's extents over the
  // spatial tolerance, which is 120 minus the slider's position: a node one
  // row away (533 mm off the ray) hears it once the radius passes 533 mm.
  const Canvas3DClass& c = window->Canvas().canvas;
  const double diagonal = Distance3D(c.view.modelMin, c.view.modelMax);
  const double off = 8000.0 / 15.0;
  for (int position : {90, 95}) {
    SCOPED_TRACE(position);
    const double radius = diagonal / (120.0 - position);
    ASSERT_GT(std::fabs(radius - off), 20.0);  // clear of the boundary
    page.TrackBarRayTolerance->setValue(position);
    page.Recalculate(true);
    ASSERT_EQ(TheGrid.GetNodeValues(10, 7, v), 1);
    EXPECT_EQ(v[0] > -180.0f, radius > off) << radius;
  }
}

// Esc while the distributed response rates the grid (sent when the progress
// bar first moves): the run stops with the points it rated, and its last
// redraw shows the grid: the stop request is not left standing, which had
// the grid's drawing end at once (the view showed only the rays until
// something else redrew it).
TEST_F(SpatialResponseWindow, EscLeavesTheGridShownWithThePointsRated) {
  A().RaysPanel()->AngleEdit()->setText("3000");
  A().RaysPanel()->BouncesEdit()->setText("40");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.ComboBoxResponseMethod->setCurrentIndex(2);
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  int sent = 0;
  const QMetaObject::Connection watch = QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int v) {
    if (v <= 0 || v >= bar->maximum() || sent++ > 0) return;
    QCoreApplication::postEvent(window->View(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  page.Recalculate(true);
  QObject::disconnect(watch);
  ASSERT_GT(sent, 0) << "the progress bar did not move";
  ASSERT_EQ(TheGrid.Title(), std::string(kSpatialTitle));
  int rated = 0, left = 0;
  for (int i = 0; i < TheGrid.header.cols; ++i)
    for (int j = 0; j < TheGrid.header.rows; ++j) {
      float v[5];
      ASSERT_EQ(TheGrid.GetNodeValues(i, j, v), 1);
      (v[0] != 0.0f || v[3] != 0.0f ? rated : left) += 1;
    }
  EXPECT_GT(rated, 0);
  EXPECT_GT(left, 0) << "Esc was not heard";
  EXPECT_EQ(AbortRequested.load(), 0);
  // The view as the run left it: the unrated points in the grid's lowest
  // colour, blue, which the rays' display does not use.
  QApplication::processEvents();
  const QImage image = window->View()->grab().toImage();
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      blue += qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) > 200;
    }
  EXPECT_GT(blue, 2000) << "the grid is not drawn";
}
