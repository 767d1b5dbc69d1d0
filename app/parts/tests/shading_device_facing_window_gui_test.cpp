// Calculate > Design Shading Device... on a window of the sample house that
// faces away from the sun: the question "Object normal faces away from
// sun.\nReverse it's normal?" comes first; Cancel changes nothing, Yes
// builds the device on the window's other face. (An opening's own normal
// then follows its wall's again, as the model keeps every opening.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/solar/shading_device.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "common/sun_position.h"
#include "model/model_file.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ShadingDeviceFacingTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(program.OpenModelFile(olx::testing::SourceDir() + "/data/samples/small_house.olx"));
  }
  // The window whose normal points furthest from the sun's side.
  int ShadyWindow() {
    Model3DClass& m = program.Model();
    int worst = -1;
    float worstOff = -1.0f;
    for (int i = 0; i < m.GetObjectCount(); ++i) {
      if (m.GetObjectType(i) != kWindow || !m.IsObjectFlagSet(i, kObjSurface)) continue;
      const float facing = m.GetObjectSunAngle(i, SunPosition, 3);
      const float off = SunPosition.IsSouthern() ? std::fabs(facing) : float(M_PI) - std::fabs(facing);
      if (off > worstOff) worstOff = off, worst = i;
    }
    return worstOff > float(M_PI) / 2.0f + 0.1f ? worst : -1;
  }
  void SelectOnly(int w) {
    Model3DClass& m = program.Model();
    for (int i = 0; i < m.GetObjectCount(); ++i) m.SetObjectSelection(i, kNotSelected);
    m.SetObjectSelection(w, kSelected);
    m.currentObject = w;
    m.selectedCount = 1;
  }
  std::vector<uint8_t> ModelBytes() {
    ModelProject project;
    project.model = &program.Model();
    return ModelFileBytes(project);
  }
  int DesignWithDialogAccepted() {
    QTimer::singleShot(0, [] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->objectName() == "DlgOptimisedShade" && d->isVisible())
          d->accept();
    });
    return program.Dispatcher().DoCommand(cmd::kDesignShadingDevice, 0);
  }
};

TEST_F(ShadingDeviceFacingTest, AWindowFacingAwayIsAskedAboutAndCancelChangesNothing) {
  Model3DClass& m = program.Model();
  const int w = ShadyWindow();
  ASSERT_GE(w, 0) << "no window of the sample faces away from the sun";
  SelectOnly(w);
  const auto before = ModelBytes();
  const int objects = m.GetObjectCount();
  boxes.answers = {kResultCancel};
  EXPECT_EQ(DesignWithDialogAccepted(), 0);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown[0], "Object normal faces away from sun.\nReverse it's normal?");
  EXPECT_EQ(m.GetObjectCount(), objects);
  EXPECT_EQ(ModelBytes(), before);
}

TEST_F(ShadingDeviceFacingTest, YesBuildsTheDeviceOnTheWindowsOtherFace) {
  Model3DClass& m = program.Model();
  const int w = ShadyWindow();
  ASSERT_GE(w, 0);
  SelectOnly(w);
  const Vector3D centre = m.GetObjectCentre(w);
  Vector3D tip;
  m.GetObjectNormalPoint(w, tip, 1000.0f);
  const Vector3D outward = tip - centre;
  const int objects = m.GetObjectCount();
  boxes.answers = {kResultYes};
  EXPECT_EQ(DesignWithDialogAccepted(), 1) << (boxes.shown.empty() ? "" : boxes.shown.back());
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown[0], "Object normal faces away from sun.\nReverse it's normal?");
  ASSERT_GT(m.GetObjectCount(), objects);
  // The new device stands on the side the old normal pointed away from.
  const Vector3D device = m.GetObjectCentre(objects) - centre;
  EXPECT_LT(device.x * outward.x + device.y * outward.y + device.z * outward.z, 0.0f);
}

}  // namespace
