// Model files dropped on the real main window: one opens in place of the
// model shown; two ask once whether to go on, and OK opens the first only,
// Cancel keeps the model that was open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "app/file_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr const char* kSingleFileQuestion = "Only single files of this type can be processed.";

struct ModelDrop : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  void DropOnWindow(const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the window takes dropped files";
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QApplication::processEvents();
  }
  int Questions() const {
    int n = 0;
    for (const std::string& t : boxes.shown) n += t.find(kSingleFileQuestion) != std::string::npos;
    return n;
  }
};

TEST_F(ModelDrop, OneModelOpensInPlaceOfTheShownOne) {
  const int houseObjects = program.Model().GetObjectCount();
  boxes.shown.clear();
  DropOnWindow({SamplePath("box_room")});
  EXPECT_EQ(Questions(), 0);
  EXPECT_EQ(window->Files().CurrentPath(), SamplePath("box_room"));
  EXPECT_GT(program.Model().GetObjectCount(), 0);
  EXPECT_NE(program.Model().GetObjectCount(), houseObjects);
}

TEST_F(ModelDrop, TwoModelsAskOnceAndOpenTheFirstOrNone) {
  const std::string house = window->Files().CurrentPath();
  const int houseObjects = program.Model().GetObjectCount();
  struct Case {
    int answer;
    std::string opened;  // empty: the house stays
  };
  for (const Case& c : {Case{kResultCancel, ""}, Case{kResultOk, SamplePath("box_room")}}) {
    boxes.shown.clear();
    boxes.answers = {c.answer};
    DropOnWindow({SamplePath("box_room"), SamplePath("community_hall")});
    EXPECT_EQ(Questions(), 1) << c.answer;
    if (c.opened.empty()) {
      EXPECT_EQ(window->Files().CurrentPath(), house);
      EXPECT_EQ(program.Model().GetObjectCount(), houseObjects);
    } else {
      EXPECT_EQ(window->Files().CurrentPath(), c.opened) << "the first file only";
    }
  }
}

// A file of a kind the window does not know asks, naming the file, whether to
// read it anyway (in the question's own words, letter before "Attempt" and
// all); Cancel reads nothing, and OK on a file that is no model keeps the
// model that was open.
TEST_F(ModelDrop, AnUnknownExtensionAsksWhetherToLoadTheFileAnyway) {
  const std::string house = window->Files().CurrentPath();
  const int houseObjects = program.Model().GetObjectCount();
  const std::string path = olx::testing::TestFolder() + "/survey points.xyz";
  std::ofstream(path) << "12.5 3.0 0.0\n13.5 3.0 0.0\n";
  for (const int answer : {kResultCancel, kResultOk}) {
    boxes.shown.clear();
    boxes.answers = {answer, kResultOk};
    DropOnWindow({path});
    ASSERT_FALSE(boxes.shown.empty()) << answer;
    EXPECT_EQ(boxes.shown.front(),
              "survey points.xyz\n\nThe extension of this file was not recognised by ORIELUX.\n\n"
              "sAttempt to load it anyway?");
    EXPECT_EQ(window->Files().CurrentPath(), house) << answer;
    EXPECT_EQ(program.Model().GetObjectCount(), houseObjects) << answer;
  }
}

// A grid file dropped on the window asks first whether to overwrite the
// grid there; with Ctrl held at the drop it is read without the question.
// Cancel keeps the grid as it was, OK and Ctrl read the file's grid.
TEST_F(ModelDrop, AGridFileAsksBeforeItOverwritesTheGridUnlessCtrlIsHeld) {
  constexpr const char* kOverwrite = "This will overwrite any existing Analysis Grid data.\n\nAre you sure ?";
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_TRUE(TheGrid.HasNodes());
  const std::string path = olx::testing::TestFolder() + "/dropped.grd";
  ASSERT_EQ(TheGrid.SaveToFile(path), 1);
  const float written = TheGrid.header.maxExtent[0];
  struct Case {
    bool ctrl;
    int answer;
    bool asked, read;
  };
  for (const Case& c : {Case{false, kResultCancel, true, false}, Case{false, kResultOk, true, true},
                        Case{true, kResultCancel, false, true}}) {
    SCOPED_TRACE(testing::Message() << "ctrl " << c.ctrl << " answer " << c.answer);
    TheGrid.header.maxExtent[0] = written + 1234.0f;  // told apart from the file's
    boxes.shown.clear();
    boxes.answers = {c.answer};
    if (c.ctrl) QTest::keyPress(window.get(), Qt::Key_Control, Qt::ControlModifier);
    DropOnWindow({path});
    if (c.ctrl) QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);
    const bool asked = std::find(boxes.shown.begin(), boxes.shown.end(), std::string(kOverwrite)) != boxes.shown.end();
    EXPECT_EQ(asked, c.asked);
    EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[0], c.read ? written : written + 1234.0f);
  }
}

}  // namespace
