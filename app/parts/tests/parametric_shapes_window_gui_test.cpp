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

}  // namespace
