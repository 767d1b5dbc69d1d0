// Extrusion from the transform page of the main window, with cap
// extrusions on: a closed outline upwards gets Partition sides, becomes a
// Floor facing down under a Ceiling top facing up; downwards no type
// changes; an open line gets a side per edge and no top; extruding again
// only changes the vector.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <vector>

#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/transform_panel.h"
#include "panels/widgets/transform_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ExtrusionCases : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    M().SetOption(kOptCapExtrusions, 1);
  }
  int ExtrudeBy(float dz) {
    EXPECT_EQ(window->SidePanel().ShowPanelPage(7), 1);
    TransformPage& page = window->SidePanel().Transform();
    page.Kind()->setCurrentIndex(kPanelExtrudeVector);
    const std::string texts[3] = {"0", "0", std::to_string(int(dz))};
    for (int k = 0; k < 3; ++k)
      if (page.Edit(k)->isEnabled()) page.Edit(k)->setText(QString::fromStdString(texts[k]));
    return page.ApplyTransform(false);
  }
  Vector3D Normal(int object) {
    Vector3D tip;
    EXPECT_TRUE(M().GetObjectNormalPoint(object, tip, 1000.0f));
    return tip - M().objects[object].center;
  }
  std::vector<int> Made(int from, int type) {
    std::vector<int> out;
    for (int i = from; i < M().objects.Count(); ++i)
      if (M().objects[i].type == type) out.push_back(i);
    return out;
  }
};

TEST_F(ExtrusionCases, AClosedOutlineUpwardsBecomesAFloorUnderACeiling) {
  const int base = AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  SelectOnly(base);
  ASSERT_GT(ExtrudeBy(2400), 0);
  EXPECT_EQ(M().objects[base].type, kFloor);
  EXPECT_LT(Normal(base).z, -900.0f) << "the base faces away from the solid";
  EXPECT_EQ(Made(base + 1, kPartition).size(), 4u);
  const std::vector<int> tops = Made(base + 1, kCeiling);
  ASSERT_EQ(tops.size(), 1u);
  EXPECT_NEAR(M().objects[tops[0]].center.z, 2400.0f, 1e-3);
  EXPECT_GT(Normal(tops[0]).z, 900.0f);
  // Again by 3000: no new sides, the vector changes and the sides follow.
  const int count = M().objects.Count();
  SelectOnly(base);
  ASSERT_GT(ExtrudeBy(3000), 0);
  EXPECT_EQ(M().objects.Count(), count);
  EXPECT_FLOAT_EQ(M().objects[base].vector.z, 3000.0f);
}

TEST_F(ExtrusionCases, DownwardsNoTypeChangesAndAnOpenLineGetsNoTop) {
  const int base = AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  SelectOnly(base);
  ASSERT_GT(ExtrudeBy(-2400), 0);
  EXPECT_EQ(M().objects[base].type, kRoof);
  EXPECT_EQ(Made(base + 1, kPartition).size(), 4u);
  EXPECT_TRUE(Made(base + 1, kCeiling).empty());
  const int line = AddObject(kLineType, kObjLine, {{10000, 0, 0}, {12000, 0, 0}, {12000, 2000, 0}});
  SelectOnly(line);
  ASSERT_GT(ExtrudeBy(1000), 0);
  EXPECT_EQ(M().objects[line].type, kLineType);
  EXPECT_EQ(M().objects.Count(), line + 3) << "two sides and no top";
}

}  // namespace
