// The shading-device command in the main window on the sample house: the
// dialog accepted as shown builds a device for the selected window as one
// step that Undo takes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <QLineEdit>
#include <QComboBox>
#include <QSlider>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/solar/shading_device.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "app/parts/tests/peer_commands.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/program_paths.h"
#include "common/sun_position.h"
#include "model/model_file.h"
#include "testing/published_sun.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ShadingDesignWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(program.OpenModelFile(olx::testing::SourceDir() + "/data/samples/small_house.olx"));
  }
  // The window of the house that faces the sun most squarely.
  int SunnyWindow() {
    Model3DClass& m = program.Model();
    int best = -1;
    float bestAngle = 10.0f;
    for (int i = 0; i < m.GetObjectCount(); ++i) {
      if (m.GetObjectType(i) != kWindow || !m.IsObjectFlagSet(i, kObjSurface)) continue;
      const float facing = m.GetObjectSunAngle(i, SunPosition, 3);
      const float off = SunPosition.IsSouthern() ? std::fabs(facing) : float(M_PI) - std::fabs(facing);
      if (off < bestAngle) {
        bestAngle = off;
        best = i;
      }
    }
    return best;
  }
  // Makes window `w` the only selected object and the current one, as the
  // shading commands find it.
  void SelectOnlyWindow(int w) {
    Model3DClass& m = program.Model();
    for (int i = 0; i < m.GetObjectCount(); ++i) m.SetObjectSelection(i, kNotSelected);
    m.SetObjectSelection(w, kSelected);
    m.currentObject = w;
    m.selectedCount = 1;
  }
  // The west one of the house's two south windows.
  int WestSouthWindow() {
    Model3DClass& m = program.Model();
    int w = -1;
    for (int i = 0; i < m.GetObjectCount(); ++i)
      if (m.GetObjectType(i) == kWindow && m.IsObjectFlagSet(i, kObjSurface) && m.objects[i].normal.y < -0.99f &&
          (w < 0 || m.objects[i].center.x < m.objects[w].center.x))
        w = i;
    return w;
  }
  // Designs a device of `kind` for window `w` through the dialog, in London
  // on 21st June from 10:00 to 14:00, flat and 150 mm above the head; the
  // command's result. The program's sun is left as it was.
  int DesignLondonMidsummer(int w, int kind) {
    const SunPositionClass kept = SunPosition;
    SunPosition.SetLocation(51.5f * float(M_PI / 180.0), 0.0f, 0.0f);
    SunPosition.northAngle = 0.0f;
    SelectOnlyWindow(w);
    QTimer::singleShot(0, [kind] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->objectName() == "DlgOptimisedShade" && d->isVisible()) {
          d->findChild<QComboBox*>("ComboBoxShadeType")->setCurrentIndex(kind);
          d->findChild<QLineEdit*>("EditTopOffset")->setText("150");
          d->findChild<QLineEdit*>("EditAngle")->setText("0");
          d->findChild<QSlider*>("TrackBarStart")->setValue(171);  // 21st June, day 172
          d->findChild<QLineEdit*>("EditTimeFrom")->setText("10:00");
          d->findChild<QLineEdit*>("EditTimeTo")->setText("14:00");
          d->accept();
        }
    });
    const int done = program.Dispatcher().DoCommand(cmd::kDesignShadingDevice, 0);
    SunPosition = kept;
    return done;
  }
  // A window's sides, sill and head.
  struct WindowBounds {
    float west = 1e9f, east = -1e9f, sill = 1e9f, head = -1e9f;
  };
  WindowBounds BoundsOf(int w) {
    Model3DClass& m = program.Model();
    WindowBounds b;
    for (int k = 0; k < m.GetObjectNodeCount(w); ++k) {
      const Vector3D q = m.GetNodePosition(m.GetObjectNode(w, k));
      b.west = std::min(b.west, q.x), b.east = std::max(b.east, q.x);
      b.sill = std::min(b.sill, q.z), b.head = std::max(b.head, q.z);
    }
    return b;
  }
  std::vector<uint8_t> ModelBytes() {
    ModelProject project;
    project.model = &program.Model();
    return ModelFileBytes(project);
  }
};

TEST_F(ShadingDesignWindowTest, DesignsADeviceForAWindowOfTheSampleHouseAndUndoesIt) {
  Model3DClass& m = program.Model();
  const int w = SunnyWindow();
  ASSERT_GE(w, 0);
  SelectOnlyWindow(w);
  const int objects = m.GetObjectCount();
  const auto before = ModelBytes();
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(top); d && d->objectName() == "DlgOptimisedShade" && d->isVisible()) {
        shown = true;
        d->accept();
      }
  });
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kDesignShadingDevice, 0), 1);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  ASSERT_EQ(m.GetObjectCount(), objects + 1);
  EXPECT_EQ(m.GetObjectType(objects), kPartition);
  EXPECT_EQ(m.GetObjectNodeCount(objects), 4);

  ASSERT_EQ(program.Undo().Undo(), 1);
  EXPECT_EQ(m.GetObjectCount(), objects);
  EXPECT_EQ(ModelBytes(), before);
}

// A top offset of 0 and a side offset below 0 typed in the dialog are taken
// as 100 mm: the rectangle's inner edge lies 100 above the window's head
// and the dialog shows 100 for both when it opens again.
TEST_F(ShadingDesignWindowTest, OffsetsOfZeroOrLessAreTakenAsAHundredAndShownSo) {
  Model3DClass& m = program.Model();
  const int w = SunnyWindow();
  ASSERT_GE(w, 0);
  SelectOnlyWindow(w);
  float head = -1e9f;
  for (int k = 0; k < m.GetObjectNodeCount(w); ++k) head = std::max(head, m.GetNodePosition(m.GetObjectNode(w, k)).z);
  auto dialog = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(top); d && d->objectName() == "DlgOptimisedShade" && d->isVisible()) return d;
    return static_cast<QDialog*>(nullptr);
  };
  QTimer::singleShot(0, [&] {
    QDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    d->findChild<QComboBox*>("ComboBoxShadeType")->setCurrentIndex(0);  // "1. Rectangular Shade"
    d->findChild<QLineEdit*>("EditTopOffset")->setText("0");
    d->findChild<QLineEdit*>("EditSideOffset")->setText("-5");
    d->accept();
  });
  const int objects = m.GetObjectCount();
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kDesignShadingDevice, 0), 1);
  ASSERT_EQ(m.GetObjectCount(), objects + 1);
  float inner = 1e9f;
  for (int k = 0; k < m.GetObjectNodeCount(objects); ++k)
    inner = std::min(inner, m.GetNodePosition(m.GetObjectNode(objects, k)).z);
  EXPECT_NEAR(inner, head + 100.0f, 1.0f);
  std::string top, side;
  SelectOnlyWindow(w);
  QTimer::singleShot(0, [&] {
    QDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    top = d->findChild<QLineEdit*>("EditTopOffset")->text().toStdString();
    side = d->findChild<QLineEdit*>("EditSideOffset")->text().toStdString();
    d->reject();
  });
  program.Dispatcher().DoCommand(cmd::kDesignShadingDevice, 0);
  ASSERT_FALSE(top.empty());
  EXPECT_DOUBLE_EQ(std::stod(top), 100.0) << top;  // the sample's lengths are in millimetres
  EXPECT_EQ(side, top);
}

TEST_F(ShadingDesignWindowTest, WithoutASelectedWindowTheCommandSaysSoAndChangesNothing) {
  Model3DClass& m = program.Model();
  for (int i = 0; i < m.GetObjectCount(); ++i) m.SetObjectSelection(i, kNotSelected);
  const auto before = ModelBytes();
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kDesignShadingDevice, 0), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("Select a single window"), std::string::npos);
  EXPECT_EQ(ModelBytes(), before);
}

// A peer's "menu." words run the shading design, the solar profile and the
// wind rose with the stored settings: no dialog and no box, the error log
// names the dialog passed over, and the command does its work.
TEST_F(ShadingDesignWindowTest, APeersMenuWordsRunWithTheStoredSettings) {
  Model3DClass& m = program.Model();
  const int w = SunnyWindow();
  ASSERT_GE(w, 0);
  ASSERT_TRUE(ConnectPeer(program));
  struct Case {
    const char* word;
    const char* dialog;
    int objectsAdded;
    int displayMode;  // -1: as it was
  };
  for (const Case& c : {Case{"menu.calculate.shading", "Design Shading Device", 1, -1},
                        Case{"menu.calculate.solar.profile", "Shading Profile", 1, -1},
                        Case{"menu.calculate.winds", "Prevailing Winds", 0, 5}}) {
    SCOPED_TRACE(c.word);
    SelectOnlyWindow(w);
    const int objects = m.GetObjectCount();
    const int mode = m.displayMode;
    boxes.shown.clear();
    EXPECT_EQ(PeerExecute(program, c.word), olx::dde::kAcknowledged);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    EXPECT_EQ(m.GetObjectCount(), objects + c.objectsAdded);
    EXPECT_EQ(m.displayMode, c.displayMode < 0 ? mode : c.displayMode);
    EXPECT_TRUE(ErrorLogHolds(*window, "\"" + std::string(c.dialog) + "\" was not shown"));
  }
}


// "1. Rectangular Shade" for the sample house's west south window (2.4 m
// wide, sill 800, head 2200) in London at midsummer, 10:00 to 14:00, 150 mm
// above the head and flat: through the real window's dialog the rectangle
// lies at 2350, from the window's plane out to the farthest point where a
// ray from a bottom corner to the sun meets that height, and as wide as
// those points spread (never narrower than from the window's centre). The
// sun is placed by the published formulas, every half hour of the range.
TEST_F(ShadingDesignWindowTest, TheRectangleReachesWhereTheRaysToThePublishedSunMeetItsPlane) {
  Model3DClass& m = program.Model();
  const int w = WestSouthWindow();
  ASSERT_GE(w, 0);
  const WindowBounds bounds = BoundsOf(w);
  const float west0 = bounds.west, east0 = bounds.east, sill = bounds.sill, head = bounds.head;
  const double wallY = m.objects[w].center.y, centreX = m.objects[w].center.x;
  const int device = m.GetObjectCount();
  const int done = DesignLondonMidsummer(w, 0);  // "1. Rectangular Shade"
  ASSERT_EQ(done, 1);
  ASSERT_EQ(m.GetObjectCount(), device + 1);
  ASSERT_EQ(m.GetObjectNodeCount(device), 4);

  const double plane = head + 150.0;
  double outMost = 0.0, west = centreX, east = centreX;
  for (int k = 0; k <= 8; ++k) {
    const olx::testing::PublishedSun sun = olx::testing::PublishedSunPosition(51.5, 172, 10.0 + 0.5 * k);
    const double ux = std::sin(sun.azimuth) * std::cos(sun.altitude), uy = std::cos(sun.azimuth) * std::cos(sun.altitude);
    const double t = (plane - sill) / std::sin(sun.altitude);
    for (const double cornerX : {double(west0), double(east0)}) {
      outMost = std::min(outMost, t * uy);
      west = std::min(west, cornerX + t * ux);
      east = std::max(east, cornerX + t * ux);
    }
  }
  // Written out: farthest at noon, the sun 61.95 degrees high almost due
  // south: (2350 - 800) / tan(61.95) = 825 mm.
  ASSERT_NEAR(outMost, -825.4, 1.5);
  std::vector<Vector3D> p;
  for (int k = 0; k < 4; ++k) p.push_back(m.GetNodePosition(m.GetObjectNode(device, k)));
  for (const Vector3D& q : p) EXPECT_NEAR(q.z, plane, 1.0);
  EXPECT_NEAR(p[0].y, wallY, 1.0);
  EXPECT_NEAR(p[1].y, wallY, 1.0);
  EXPECT_NEAR(p[2].y, wallY + outMost, 6.0);
  EXPECT_NEAR(p[3].y, wallY + outMost, 6.0);
  EXPECT_NEAR(std::min(p[0].x, p[1].x), west, 6.0);
  EXPECT_NEAR(std::max(p[0].x, p[1].x), east, 6.0);
}

// "2. Optimised Shade (On)" and "3. Optimised Shade (Until)" for the same
// window and period through the dialog: flat at 150 mm above the head, never
// behind the window's plane, and reaching out exactly as far as the
// rectangle: the noon point worked out above, (2350 - 800) / tan(61.95) =
// 825 mm, is the deepest point of the time range through the bottom corners.
TEST_F(ShadingDesignWindowTest, TheOptimisedShadesLieFlatAndReachTheNoonSunPoint) {
  Model3DClass& m = program.Model();
  for (const int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    const int w = WestSouthWindow();
    ASSERT_GE(w, 0);
    float head = -1e9f;
    for (int k = 0; k < m.GetObjectNodeCount(w); ++k) head = std::max(head, m.GetNodePosition(m.GetObjectNode(w, k)).z);
    const double wallY = m.objects[w].center.y;
    const int device = m.GetObjectCount();
    const int done = DesignLondonMidsummer(w, kind);
    ASSERT_EQ(done, 1);
    ASSERT_EQ(m.GetObjectCount(), device + 1);  // the construction triangle is gone
    ASSERT_EQ(m.GetObjectType(device), kPartition);
    ASSERT_GE(m.GetObjectNodeCount(device), 4);
    double deepest = 0.0;
    for (int k = 0; k < m.GetObjectNodeCount(device); ++k) {
      const Vector3D q = m.GetNodePosition(m.GetObjectNode(device, k));
      EXPECT_NEAR(q.z, head + 150.0, 1.0) << k;
      EXPECT_LE(q.y, wallY + 1.0) << k;
      deepest = std::max(deepest, wallY - q.y);
    }
    EXPECT_NEAR(deepest, 825.4, 6.0);
  }
}

// "3. Optimised Shade (Until)" with the design day at midsummer in London:
// the analemma from the solstice until the design day holds only the design
// day itself, which is not used, so the outline starts at the start side's
// top corner, raised and moved out by the offsets, alone; then comes the
// start side's time range from the bottom corner of that side: the 10:00
// point, the join at its own distance (the same point again, as the 10:30
// point lies farther out), and the 10:30 point, each where the ray from the
// corner to the published sun meets the plane 150 mm above the head.
TEST_F(ShadingDesignWindowTest, UntilTheMidsummerDesignDayTheOutlineStartsAtTheRaisedCornerAlone) {
  Model3DClass& m = program.Model();
  const int w = WestSouthWindow();
  ASSERT_GE(w, 0);
  const WindowBounds bounds = BoundsOf(w);
  const float west0 = bounds.west, east0 = bounds.east, sill = bounds.sill, head = bounds.head;
  const double wallY = m.objects[w].center.y, plane = head + 150.0;
  const int device = m.GetObjectCount();
  ASSERT_EQ(DesignLondonMidsummer(w, 2), 1);
  ASSERT_EQ(m.GetObjectCount(), device + 1);
  ASSERT_GE(m.GetObjectNodeCount(device), 5);
  std::vector<Vector3D> p;
  for (int k = 0; k < 4; ++k) p.push_back(m.GetNodePosition(m.GetObjectNode(device, k)));
  // The raised top corner: on the window's plane, moved out past one of its
  // sides by the side offset (100 mm as none is given).
  EXPECT_NEAR(p[0].y, wallY, 1.0);
  EXPECT_NEAR(p[0].z, plane, 1.0);
  const bool east = p[0].x > east0;
  const double cornerX = east ? east0 : west0;
  EXPECT_NEAR(p[0].x, cornerX + (east ? 100.0 : -100.0), 1.0);
  auto reached = [&](double hour) {
    const olx::testing::PublishedSun sun = olx::testing::PublishedSunPosition(51.5, 172, hour);
    const double t = (plane - sill) / std::tan(sun.altitude);  // the horizontal run to the plane's height
    return Vector3D(float(cornerX + t * std::sin(sun.azimuth)), float(wallY + t * std::cos(sun.azimuth)), float(plane));
  };
  const Vector3D expected[3] = {reached(10.0), reached(10.0), reached(10.5)};
  for (int k = 1; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(p[size_t(k)].x, expected[k - 1].x, 6.0);
    EXPECT_NEAR(p[size_t(k)].y, expected[k - 1].y, 6.0);
    EXPECT_NEAR(p[size_t(k)].z, plane, 1.0);
  }
}

}  // namespace

