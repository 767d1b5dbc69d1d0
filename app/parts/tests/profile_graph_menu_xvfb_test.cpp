// The graph output menu of the element editor's profile page on a real
// screen (Xvfb, room on every side): "Graph..." opens it right-aligned at the
// button's upper right corner, over the page, not beyond the window's edge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/parts/tests/element_profile_page.h"
#include "app/program.h"
#include "app/window/tests/main_window_fixture.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"

namespace olx::app {
namespace {

struct ProfileGraphMenuTest : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
};

TEST_F(ProfileGraphMenuTest, TheGraphMenuOpensRightAlignedAtItsButton) {
  const int light = program.Library().FindElement("Downlight_100W");
  ASSERT_GE(light, 0);
  OnElementProfilePage(*this, light, [&](TFormMaterials* form) {
    QPushButton* graph = nullptr;
    for (QPushButton* b : form->PageProfile->findChildren<QPushButton*>())
      if (b->text() == "Graph...") graph = b;
    ASSERT_NE(graph, nullptr);
    graph->click();
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                                60000));
    const QRect button(graph->mapToGlobal(QPoint(0, 0)), graph->size());
    const QRect screen = graph->screen()->availableGeometry();
    ASSERT_LT(button.right() + menu->sizeHint().width(), screen.right()) << "room to the right";
    const QRect shown = menu->geometry();
    menu->close();
    EXPECT_EQ(shown.right(), button.right());
    EXPECT_EQ(shown.top(), button.top());
  });
}

}  // namespace
}  // namespace olx::app
