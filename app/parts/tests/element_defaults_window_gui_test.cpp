// Objects made in the running program take the default element of their
// kind from the program's element library: a zone drawn by clicks in the
// real main window, and a wall a peer adds over the command language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ElementDefaultsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  // The object's primary and alternate are the library's default element of
  // its kind, and that element is of the kind.
  void ExpectDefaultElements(int object) {
    LibraryClass& library = program.Library();
    const ObjectData& o = M().objects[object];
    const int element = library.GetDefaultElement(o.type);
    ASSERT_GE(element, 0) << "the library has an element of kind " << o.type;
    EXPECT_EQ(library.GetElementType(element), o.type);
    EXPECT_EQ(o.material, element) << "object " << object << " of kind " << o.type;
    EXPECT_EQ(o.alternate, element) << "object " << object << " of kind " << o.type;
  }
};

// Draw > Zone by clicks: the floor, the walls and the ceiling each carry
// their kind's default element, none is left without material.
TEST_F(ElementDefaultsWindow, AZoneDrawnByClicksTakesTheDefaultElements) {
  ASSERT_GT(program.Library().GetCount(), 0) << "the program's library is loaded";
  ShowPlan({0, 0, 0}, {20000, 20000, 6000});
  keepOffered = true;
  AnswerPrompts();
  ASSERT_EQ(Do(cmd::kDrawZone, 0), 1);
  DrawByClicks({{4000, 4000, 0}, {12000, 4000, 0}, {12000, 10000, 0}, {4000, 10000, 0}});
  ASSERT_GE(M().GetObjectCount(), 6);  // floor, four walls, ceiling
  bool floor = false, wall = false;
  for (int i = 0; i < M().GetObjectCount(); ++i) {
    ExpectDefaultElements(i);
    floor = floor || M().objects[i].type == kFloor;
    wall = wall || M().objects[i].type == kWall;
  }
  EXPECT_TRUE(floor);
  EXPECT_TRUE(wall);
}

// add.object from a peer on the request topic: the new wall and roof take
// their defaults too.
TEST_F(ElementDefaultsWindow, AnObjectAddedByAPeerTakesItsKindsDefault) {
  const QByteArray opened = program.Service().DDEServerProc(olx::dde::Frame{'C', {"ORIELUX_v5", "request"}}, 73);
  int32_t accepted = 0;
  ASSERT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(opened).frame, &accepted, nullptr));
  ASSERT_EQ(accepted, 1);
  for (const char* word : {"add.object wall", "add.object roof"}) {
    const QByteArray frame = program.Service().DDEServerProc(olx::dde::Frame{'R', {"request", word}}, 73);
    int32_t result = 0;
    QByteArray data;
    ASSERT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(frame).frame, &result, &data)) << word;
    QApplication::processEvents();
    const int added = std::atoi(data.constData());
    ASSERT_TRUE(M().IsValidObject(added)) << word << " answered " << data.constData();
    ExpectDefaultElements(added);
  }
  EXPECT_EQ(M().objects[M().GetObjectCount() - 1].type, kRoof);
}

// Model > Material Library...: "Delete Element..." takes the element out of
// the program's library once its question is answered (with no library
// given to the model it was refused without a word).
TEST_F(ElementDefaultsWindow, TheMaterialEditorDeletesAnElementOfTheModel) {
  LibraryClass& library = program.Library();
  const int count = library.GetCount();
  ASSERT_GT(count, 1);
  const int last = count - 1;
  const std::string name = library.GetName(last);
  library.SetCurrentIndex(last);
  bool seen = false;
  WhenShown<TFormMaterials>([&](TFormMaterials* form) {
    seen = true;
    boxes.answer = kResultOk;  // "Deleting ... from model. Are you sure ?"
    form->ButtonDeleteClick();
    static_cast<QDialog*>(form)->done(QDialog::Accepted);
  });
  Do(cmd::kMaterialLibrary);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(boxes.Saw("Deleting " + name));
  EXPECT_EQ(library.GetCount(), count - 1);
  EXPECT_LT(library.FindElement(name), 0);
}

}  // namespace
