// An extrusion removed and made again from the transform page faces out
// like the first one; the Material Assignments page's "Alternate:" label
// follows a primary click that moves the alternate too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <string>

#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "panels/transform_panel.h"
#include "panels/widgets/materials_page.h"
#include "panels/widgets/transform_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ExtrusionWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  // The transform page's extrusion along a vector, as the user applies it.
  int ExtrudeBy(float dz) {
    EXPECT_EQ(window->SidePanel().ShowPanelPage(7), 1);
    TransformPage& page = window->SidePanel().Transform();
    page.Kind()->setCurrentIndex(kPanelExtrudeVector);
    const std::string texts[3] = {"0", "0", std::to_string(int(dz))};
    for (int k = 0; k < 3; ++k)
      if (page.Edit(k)->isEnabled()) page.Edit(k)->setText(QString::fromStdString(texts[k]));
    return page.ApplyTransform(false);
  }
  // The object's normal as the program shows and uses it (reversal included).
  Vector3D Normal(int object) {
    Vector3D tip;
    EXPECT_TRUE(M().GetObjectNormalPoint(object, tip, 1000.0f));
    return tip - M().objects[object].center;
  }
  // The sides of `base`: its linked children made by the extrusion.
  std::vector<int> Sides(int base) {
    std::vector<int> out;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (i != base && M().objects[i].link == base && (M().objects[i].flags & kObjLinkedChild)) out.push_back(i);
    return out;
  }
};

// Each side of a 4000 x 3000 floor extruded upwards must face away from
// the floor's centre (2000, 1500): its normal's horizontal part points
// the same way as the line from that centre to the side's centre.
TEST_F(ExtrusionWindow, ExtrudingAgainAfterTheExtrusionWasRemovedGivesSidesFacingOut) {
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  const Vector3D centre(2000.0f, 1500.0f, 0.0f);
  auto checkSides = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::vector<int> sides = Sides(floor);
    ASSERT_EQ(sides.size(), 4u);
    for (int s : sides) {
      const ObjectData& o = M().objects[s];
      const Vector3D n = Normal(s);
      const float outward = (o.center.x - centre.x) * n.x + (o.center.y - centre.y) * n.y;
      EXPECT_GT(outward, 0.0f) << "side " << s << " normal " << n.x << " " << n.y << " " << n.z;
    }
    // The base faces down, away from the solid above it.
    EXPECT_LT(Normal(floor).z, 0.0f);
  };
  SelectOnly(floor);
  ASSERT_GT(ExtrudeBy(2400), 0);
  checkSides("first extrusion");
  // An extrusion of zero length removes the sides and the marks.
  SelectOnly(floor);
  ASSERT_GT(ExtrudeBy(0), 0);
  EXPECT_TRUE(Sides(floor).empty());
  SelectOnly(floor);
  ASSERT_GT(ExtrudeBy(2400), 0);
  checkSides("extruded again");
}

struct AlternateLabelWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    ASSERT_EQ(window->SidePanel().ShowPanelPage(2), 1);
    QApplication::processEvents();
  }
  MaterialsPage& Page() { return window->SidePanel().Materials(); }
};

// With nothing selected both choices are empty (the same): a primary click
// moves both, and both labels name the element.
TEST_F(AlternateLabelWindow, APrimaryClickThatAlsoSetsTheAlternateShowsItUnderAlternate) {
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  QApplication::processEvents();
  auto* primaryLabel = Page().findChild<QLabel*>("LabelPrimary");
  auto* alternateLabel = Page().findChild<QLabel*>("LabelAlternate");
  ASSERT_NE(alternateLabel, nullptr);
  EXPECT_EQ(alternateLabel->text(), "[No Selection]");
  QListWidget* list = Page().Primary();
  ASSERT_GT(list->count(), 1);
  QListWidgetItem* item = list->item(1);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  QApplication::processEvents();
  const int element = item->data(Qt::UserRole + 1).toInt();
  const QString name = QString::fromLatin1(program.Library().GetName(element));
  ASSERT_NE(primaryLabel, nullptr);
  EXPECT_EQ(primaryLabel->text(), name);
  EXPECT_EQ(alternateLabel->text(), name);
  ASSERT_NE(Page().Alternate()->currentItem(), nullptr);
  EXPECT_EQ(Page().Alternate()->currentItem()->data(Qt::UserRole + 1).toInt(), element);
}

}  // namespace
