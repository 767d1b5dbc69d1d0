// The Parametric Objects page of the main window builds its shapes from its
// table: a full cylinder in 36 segments is a closed base of 37 nodes with 36
// walls, a half one an open base line of 19 nodes with 18 walls; a
// hemisphere of 12 by 6 segments has its rim and 72 faces; a dome of complexity 3 has
// 256 triangles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "model/model3d.h"
#include "panels/widgets/parametric_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ParametricShapes : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    typed = "Shape";
    AnswerPrompts();
    ShowWindow(1000, 700);
  }
  ParametricPage* Page() {
    QTabWidget* pages = window->SidePanel().Pages();
    for (int i = 0; i < pages->count(); ++i)
      if (auto* p = dynamic_cast<ParametricPage*>(pages->widget(i))) return p;
    return nullptr;
  }
  // Builds the page's kind with the values typed into its rows; the objects
  // it made.
  std::vector<int> Build(int kind, const std::vector<const char*>& values) {
    ParametricPage* page = Page();
    EXPECT_NE(page, nullptr);
    if (!page) return {};
    page->Kinds()->setCurrentIndex(kind);
    for (std::size_t row = 0; row < values.size(); ++row) page->Table()->item(int(row), 2)->setText(values[row]);
    const int before = M().objects.Count();
    QTest::mouseClick(page->CreateButton(), Qt::LeftButton);
    std::vector<int> made;
    for (int i = before; i < M().objects.Count(); ++i) made.push_back(i);
    return made;
  }
  int CountOfType(const std::vector<int>& objects, int type) {
    int n = 0;
    for (int o : objects) n += M().objects[o].type == type;
    return n;
  }
};

TEST_F(ParametricShapes, CylindersFullAndHalf) {
  {
    const std::vector<int> made = Build(2, {"2000", "2000", "3000", "0", "360", "36"});
    ASSERT_FALSE(made.empty());
    const ObjectData& base = M().objects[made[0]];
    EXPECT_EQ(base.NodeCount(), 37);
    EXPECT_TRUE(base.flags & kObjClosed);
    EXPECT_EQ(int(made.size()) - 1, 36) << "36 walls";
  }
  {
    const std::vector<int> made = Build(2, {"2000", "2000", "3000", "0", "180", "18"});
    ASSERT_FALSE(made.empty());
    const ObjectData& base = M().objects[made[0]];
    EXPECT_EQ(base.NodeCount(), 19);
    EXPECT_FALSE(base.flags & kObjClosed);
    EXPECT_EQ(int(made.size()) - 1, 18) << "18 walls";
  }
}

TEST_F(ParametricShapes, HemisphereAndDomeFaces) {
  // The rim line and 72 faces in 6 rows.
  const std::vector<int> hemisphere = Build(3, {"3000", "0", "360", "12", "6"});
  ASSERT_EQ(hemisphere.size(), 73u);
  EXPECT_EQ(M().objects[hemisphere[0]].type, kLineType);
  EXPECT_EQ(CountOfType(hemisphere, kCeiling), 72);
  EXPECT_EQ(Build(4, {"3000", "3"}).size(), 256u);
}

// Gable and hip roofs of 8000 x 5000 with a 600 overhang, no gutter and a
// 25 degree pitch: eaves from (-600, -600) to (8600, 5600), the ridge
// 3100 tan 25 above them, from x = -600 to 8600 (gable) or 2500 to 5500
// (hip); both go into one "Roof Zone"; a pitch of 85 builds nothing.
TEST_F(ParametricShapes, GableAndHipRoofs) {
  struct Case {
    const char* type;
    const char* pitch;
    float ridgeFrom, ridgeTo;
  } cases[] = {{"Gable", "25", -600.0f, 8600.0f}, {"Hip", "25", 2500.0f, 5500.0f}, {"Gable", "85", 0.0f, 0.0f}};
  int roofZone = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.pitch);
    const int zones = M().GetZoneCount();
    const std::vector<int> made = Build(0, {c.type, "X-Axis", "600", "0", c.pitch, "8000", "5000", "0", "0", "0"});
    if (std::string(c.pitch) == "85") {
      EXPECT_TRUE(made.empty());
      continue;
    }
    ASSERT_FALSE(made.empty());
    const int zone = M().objects[made[0]].zone;
    EXPECT_EQ(std::string(M().GetZoneName(zone, 0)), "Roof Zone");
    if (roofZone < 0) {
      roofZone = zone;
    } else {
      EXPECT_EQ(zone, roofZone) << "the second roof goes into the same zone";
      EXPECT_EQ(M().GetZoneCount(), zones);
    }
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (int o : made)
      for (int n = M().objects[o].firstNode; n < M().objects[o].lastNode; ++n)
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], (&M().nodes[n].position.x)[k]);
          hi[k] = std::max(hi[k], (&M().nodes[n].position.x)[k]);
        }
    EXPECT_NEAR(lo[0], -600.0f, 0.5f);
    EXPECT_NEAR(lo[1], -600.0f, 0.5f);
    EXPECT_NEAR(hi[0], 8600.0f, 0.5f);
    EXPECT_NEAR(hi[1], 5600.0f, 0.5f);
    const float ridge = 3100.0f * std::tan(25.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(hi[2], ridge, 0.5f);
    float from = 1e9f, to = -1e9f;
    for (int o : made)
      for (int n = M().objects[o].firstNode; n < M().objects[o].lastNode; ++n)
        if (M().nodes[n].position.z > ridge - 1.0f) {
          from = std::min(from, M().nodes[n].position.x);
          to = std::max(to, M().nodes[n].position.x);
        }
    EXPECT_NEAR(from, c.ridgeFrom, 0.5f);
    EXPECT_NEAR(to, c.ridgeTo, 0.5f);
  }
}

}  // namespace
