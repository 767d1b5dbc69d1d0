// Linear and polar arrays of a selection that holds walls with their
// windows and doors, made from the real main window's Object
// Transformation page: each copy of a wall takes its openings along, linked
// to it, and no opening is copied a second time on its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <string>

#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ArraysOfChildren : MainWindowTest {
  int sources = 0, children = 0;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    sources = M().GetObjectCount();
    for (int i = 0; i < sources; ++i)
      if (M().IsChildOf(i, M().objects[i].link)) ++children;
    ASSERT_GT(children, 0) << "the sample's walls hold openings";
    Do(cmd::kSelectByRule, -2);  // Select > All
    ASSERT_EQ(M().selectedCount, sources);
    ASSERT_EQ(window->SidePanel().ShowPanelPage(7), 1);
  }
  void Type(const char* name, const char* text) {
    auto* box = window->findChild<QLineEdit*>(name);
    ASSERT_NE(box, nullptr) << name;
    box->setText(text);
  }
  void Click(const char* name) {
    auto* button = window->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  Vector3D Centre(int object) { return M().objects[object].center; }

  // One copy of every source: the copies' openings each sit in the copy of
  // their source's wall, at the same place relative to it.
  void ExpectOneLinkedCopyEach() {
    ASSERT_EQ(M().GetObjectCount(), 2 * sources) << "each object copied once";
    int copiedChildren = 0;
    for (int c = sources; c < M().GetObjectCount(); ++c) {
      const ObjectData& copy = M().objects[c];
      if (!M().IsChildOf(c, copy.link)) continue;
      ++copiedChildren;
      EXPECT_GE(copy.link, sources) << c << ": the opening belongs to the wall's copy";
    }
    EXPECT_EQ(copiedChildren, children);
  }
};

TEST_F(ArraysOfChildren, ALinearArrayCopiesEachOpeningOnceWithItsWall) {
  Type("EditArrayX", "12000");
  Type("EditNumberX", "2");
  Click("ButtonArray");
  ExpectOneLinkedCopyEach();
  // Every copy lies 12 m east of an object of the same type.
  for (int c = sources; c < M().GetObjectCount(); ++c) {
    bool found = false;
    for (int s = 0; s < sources && !found; ++s) {
      const Vector3D d = Centre(c) - Centre(s);
      found = M().objects[s].type == M().objects[c].type && std::fabs(d.x - 12000.0f) < 1.0f &&
              std::fabs(d.y) < 1.0f && std::fabs(d.z) < 1.0f;
    }
    EXPECT_TRUE(found) << c;
  }
}

TEST_F(ArraysOfChildren, APolarArrayTurnsTheOpeningsWithTheirWalls) {
  Type("EditPolarRotation", "90");
  Type("EditPolarNumber", "1");
  Click("ButtonPolar");
  ExpectOneLinkedCopyEach();
  // A turn keeps distances: each opening's copy stands as far from its
  // wall's copy as the opening from its wall.
  for (int c = sources; c < M().GetObjectCount(); ++c) {
    const ObjectData& copy = M().objects[c];
    if (!M().IsChildOf(c, copy.link)) continue;
    const Vector3D apart = Centre(c) - Centre(copy.link);
    bool matched = false;
    for (int s = 0; s < sources && !matched; ++s) {
      const ObjectData& o = M().objects[s];
      if (!M().IsChildOf(s, o.link) || o.type != copy.type) continue;
      const Vector3D was = Centre(s) - Centre(o.link);
      matched = std::fabs(std::sqrt(Dot(apart, apart)) - std::sqrt(Dot(was, was))) < 1.0f && std::fabs(apart.z - was.z) < 1.0f;
    }
    EXPECT_TRUE(matched) << c;
  }
}

}  // namespace
