// "6. Node Profiles" of Calculate > Design Shading Device in the real main
// window over the sample house (Sydney; its sunny windows face north), with
// a design period over the new year: one selected outline per node of the
// window, each on the device plane, the window deselected, the period kept
// as the dialog gave it, and one step that Undo takes back. The view is
// saved at two sizes for looking at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <cstdlib>

#include "analysis/solar/shading_device.h"
#include "analysis/solar/shading_design_settings.h"
#include "analysis/solar/ui/shading_design_dialogs.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/sun_position.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct NodeProfilesWindowTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  int sunny = -1;
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    float best = 10.0f;
    for (int i = 0; i < M().GetObjectCount(); ++i) {
      if (M().objects[i].type != kWindow || !(M().objects[i].flags & kObjSurface)) continue;
      const float off = std::fabs(M().GetObjectSunAngle(i, SunPosition, 3));
      if (off < best) best = off, sunny = i;
    }
    ASSERT_GE(sunny, 0);
    SelectOnly(sunny);
    WriteShadeData(ShadeDialogData{});
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SunPosition = keptSun;
  }
  void Keep(const char* name) {
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      window->View()->grab().toImage().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
  }
};

}  // namespace

TEST_F(NodeProfilesWindowTest, APeriodOverTheNewYearGivesOneOutlinePerNodeOnTheDevicePlane) {
  Model3DClass& m = M();
  const int nodes = m.GetObjectNodeCount(sunny);
  ASSERT_GE(nodes, 3);
  const int objects = m.GetObjectCount();
  ShowWindow(1000, 700);
  ASSERT_EQ(Do(cmd::kViewKind, 4), 1);  // axonometric
  int start = -1, stop = -1;
  WithDialog<ShadingDeviceDialog>(cmd::kDesignShadingDevice, 0, [&start, &stop](ShadingDeviceDialog& d) {
    d.findChild<QComboBox*>("ComboBoxShadeType")->setCurrentIndex(kNodeProfiles);
    d.findChild<QSlider*>("TrackBarStart")->setValue(300);  // late October
    d.findChild<QSlider*>("TrackBarStop")->setValue(40);    // early February
    d.findChild<QLineEdit*>("EditTimeFrom")->setText("9:00");
    d.findChild<QLineEdit*>("EditTimeTo")->setText("15:00");
    start = d.findChild<QSlider*>("TrackBarStart")->value();
    stop = d.findChild<QSlider*>("TrackBarStop")->value();
    d.accept();
  });
  ASSERT_GT(start, stop);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  // The period stays as the dialog gave it, over the new year.
  EXPECT_EQ(program.Analysis().settings.startDay, start);
  EXPECT_EQ(program.Analysis().settings.stopDay, stop);
  ASSERT_EQ(m.GetObjectCount(), objects + nodes);
  EXPECT_NE(m.GetObjectSelection(sunny), kSelected);
  // The device plane: through the window's offset top edge, falling away at
  // the shade angle; each outline is flat and on the window's outer side.
  Vector3D normalTip;
  m.GetObjectNormalPoint(sunny, normalTip, 1000.0f);
  const Vector3D centre = m.GetObjectCentre(sunny);
  for (int k = objects; k < m.GetObjectCount(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(m.GetObjectType(k), kPartition);
    EXPECT_EQ(m.GetObjectSelection(k), kSelected);
    const int count = m.GetObjectNodeCount(k);
    ASSERT_GE(count, 3);
    for (int i = 0; i < count; ++i) {
      const Vector3D p = m.GetNodePosition(m.GetObjectNode(k, i));
      const double out = double(p.x - centre.x) * double(normalTip.x - centre.x) +
                         double(p.y - centre.y) * double(normalTip.y - centre.y) +
                         double(p.z - centre.z) * double(normalTip.z - centre.z);
      EXPECT_GT(out, -1.0) << "node " << i;
    }
  }
  QApplication::processEvents();
  Keep("node_profiles_large");
  ShowWindow(640, 480);
  QApplication::processEvents();
  Keep("node_profiles_small");
  ASSERT_EQ(program.Undo().Undo(), 1);
  EXPECT_EQ(m.GetObjectCount(), objects);
}
