// Synthetic input of app.cha, app.key and app.mou: posted events to the
// program's own widgets (the focused one, the one under the point), the
// virtual-key codes peers send, and the system's pointer left where it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "scripting/widgets/synthetic_input.h"

namespace olx::scripting {
namespace {

struct InputTest : ::testing::Test {
  QWidget window;
  QLineEdit* edit = new QLineEdit(&window);
  QPushButton* button = new QPushButton("Press", &window);
  int clicks = 0;

  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    window.resize(200, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(InputTest, CharactersAndKeysGoToTheFocusedWidget) {
  const QPoint pointer = QCursor::pos();
  PostCharacters(&window, "Ab1 x");
  QApplication::processEvents();
  EXPECT_EQ(edit->text(), "Ab1 x");
  // Back (8) and Home (36), then "Z" (90): typed at the start.
  EXPECT_EQ(PostVirtualKey(&window, 8), 1);
  EXPECT_EQ(PostVirtualKey(&window, 36), 1);
  EXPECT_EQ(PostVirtualKey(&window, 90), 1);
  QApplication::processEvents();
  EXPECT_EQ(edit->text(), "zAb1 ");
  // A code without a key sends nothing.
  for (int code : {0, -5, 7, 255, 100000}) EXPECT_EQ(PostVirtualKey(&window, code), 0) << code;
  EXPECT_EQ(QCursor::pos(), pointer);
}

TEST_F(InputTest, AMouseActionReachesTheWidgetUnderThePointAndThePointerStays) {
  const QPoint pointer = QCursor::pos();
  const QPoint centre = button->geometry().center();
  EXPECT_EQ(PostMouseAction(&window, 2 | 4, centre.x(), centre.y()), 1);  // left down and up
  QApplication::processEvents();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(PostMouseAction(&window, 8 | 16, centre.x(), centre.y()), 1);  // the right button clicks nothing
  EXPECT_EQ(PostMouseAction(&window, 1, -50000, 50000), 1);                 // outside: the window itself
  QApplication::processEvents();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(QCursor::pos(), pointer);
  EXPECT_EQ(PostMouseAction(nullptr, 2, 0, 0), 0);
}

}  // namespace
}  // namespace olx::scripting
