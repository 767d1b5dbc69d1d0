#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "commands/command_dispatcher.h"
#include "app/tests/files_fixture.h"
#include "app/view_commands.h"
#include "common/view_cursor.h"

using namespace olx::app;
using namespace olx::app::testing;

namespace {

// The control the view's picture is shown on.
struct Shown : ImageControl {
  int ClientWidth() const override { return 400; }
  int ClientHeight() const override { return 300; }
  int CursorShape() const override { return 0; }
  void SetCursorShape(int) override {}
  void Repaint() override {}
};

struct ViewCommandsTest : ::testing::Test, FilesFixtureParts {
  ModelViewCursor view;
  Shown shown;
  DrawCanvas canvas{400, 300};
  CommandDispatcher dispatcher;
  ScriptedDialogs dialogs;
  std::vector<int> redraws;
  std::vector<ViewRecord> history;
  std::unique_ptr<ViewCommands> cmds;
  CommandSet commands{dispatcher};

  void SetUp() override {
    dialogs.Install();
    view.AttachImage(&canvas, &shown);
    view.SetMinExtents(0, 0, 0);
    view.SetMaxExtents(10000, 8000, 3000);
    view.ViewKey(3, 0);
    view.ViewKey(-99, 0);
    ViewCommandHost h;
    h.model = &model;
    h.messages = &messages;
    h.view = &view;
    h.redraw = [this](int full) { redraws.push_back(full); };
    h.storeView = [this](int) {
      history.push_back(view.view);
      return 1;
    };
    h.restorePreviousView = [this] {
      if (history.empty()) return 0;
      view.view = history.back();
      history.pop_back();
      return 1;
    };
    cmds = std::make_unique<ViewCommands>(h);
    BindViewCommands(commands, *cmds);
  }
};

TEST_F(ViewCommandsTest, ViewKindsAreStoredInTheHistoryAndUndone) {
  for (int kind = 0; kind < 5; ++kind) {
    EXPECT_EQ(dispatcher.DoCommand(3010, kind), 1);
    EXPECT_EQ(view.view.kind, kind);
  }
  EXPECT_EQ(history.size(), 5u);
  dispatcher.DoCommand(3000, 0);
  EXPECT_EQ(view.view.kind, 3);
  EXPECT_EQ(redraws.size(), 6u);
  // A kind out of range changes nothing.
  EXPECT_EQ(dispatcher.DoCommand(3010, 7), 1);
  EXPECT_EQ(view.view.kind, 3);
}

TEST_F(ViewCommandsTest, StoredViewsOnlyForSlotsZeroToFour) {
  dispatcher.DoCommand(3010, 0);
  const ViewRecord plan = view.view;
  dispatcher.DoCommand(3041, 5);
  dispatcher.DoCommand(3041, -1);
  for (const ViewRecord& r : view.storedViews) EXPECT_LT(r.kind, 0);
  dispatcher.DoCommand(3041, 2);
  dispatcher.DoCommand(3010, 3);
  const size_t before = redraws.size();
  EXPECT_EQ(dispatcher.DoCommand(3040, 1), 1);  // empty slot: nothing
  EXPECT_EQ(view.view.kind, 3);
  EXPECT_EQ(redraws.size(), before);
  EXPECT_EQ(dispatcher.DoCommand(3040, 2), 1);
  EXPECT_EQ(view.view.kind, 0);
  EXPECT_EQ(std::memcmp(&view.view, &plan, sizeof plan), 0);
}

namespace {

// A 400 x 300 view on the canvas, of the kind, fitted to the extents.
void FitAlone(ModelViewCursor& view, DrawCanvas& canvas, int kind, Vector3D low, Vector3D high) {
  view.canvas = &canvas;
  view.width = 400;
  view.height = 300;
  view.SetMinExtents(low.x, low.y, low.z);
  view.SetMaxExtents(high.x, high.y, high.z);
  view.ViewKey(kind, 0);
  view.ViewKey(-99, 0);
}

}  // namespace

TEST(ViewCommandsAlone, ZoomToObjectsFitsTheObjectsAndGivesTheExtentsBack) {
  Model3DClass model;
  ModelViewCursor view;
  DrawCanvas canvas{400, 300};
  FitAlone(view, canvas, kPlan, Vector3D(0, 0, 0), Vector3D(100000, 80000, 3000));
  const ViewRecord wide = view.view;
  ViewCommandHost h;
  h.model = &model;
  h.view = &view;
  h.redraw = [](int) {};
  h.updateExtents = [&] {
    view.view.modelMin = Vector3D(1000, 1000, 0);
    view.view.modelMax = Vector3D(5000, 4000, 3000);
  };
  ViewCommands cmds(h);
  const int32_t options2 = model.options2;
  EXPECT_EQ(cmds.ZoomToObjects(), 1);
  EXPECT_NE(std::memcmp(&view.view.scale, &wide.scale, sizeof wide.scale), 0);  // closer in
  EXPECT_EQ(view.view.modelMin.x, wide.modelMin.x);
  EXPECT_EQ(view.view.modelMax.x, wide.modelMax.x);
  EXPECT_EQ(model.options2, options2);
}

// After the fit the grid's extents come back; a point of the model stays
// where the fit drew it, and the mouse over it still reads that point, in
// each flat view (so the next full redraw does not move the picture).
TEST(ViewCommandsAlone, ZoomToObjectsLeavesThePictureWhereTheFitDrewIt) {
  for (int kind : {kPlan, kSideElevation, kFrontElevation}) {
    SCOPED_TRACE(kind);
    Model3DClass model;
    ModelViewCursor view;
    DrawCanvas canvas{400, 300};
    FitAlone(view, canvas, kind, Vector3D(-20000, -15000, -1000), Vector3D(100000, 80000, 9000));
    ViewCommandHost h;
    h.model = &model;
    h.view = &view;
    // The corner of the objects (1000, 1000, 0) and a point inside them,
    // where the redraw of the fit puts them on the screen.
    float corner[2] = {0, 0}, inside[2] = {0, 0};
    h.redraw = [&](int) {
      view.ModelToScreen(corner, 1000, 1000, 0);
      view.ModelToScreen(inside, 3000, 2500, 1500);
    };
    h.updateExtents = [&] {
      view.view.modelMin = Vector3D(1000, 1000, 0);
      view.view.modelMax = Vector3D(5000, 4000, 3000);
    };
    ViewCommands cmds(h);
    ASSERT_EQ(cmds.ZoomToObjects(), 1);
    ASSERT_EQ(view.view.modelMin.x, -20000.0f);  // the grid's extents are back
    // The fit puts the objects' low corner at the view's margin, not where
    // the grid's corner (21 m away) would be.
    // (Within a pixel: the drawing rounds to whole pixels.)
    float now[2];
    view.ModelToScreen(now, 1000, 1000, 0);
    EXPECT_NEAR(now[0], corner[0], 1.0);
    EXPECT_NEAR(now[1], corner[1], 1.0);
    view.ModelToScreen(now, 3000, 2500, 1500);
    EXPECT_NEAR(now[0], inside[0], 1.0);
    EXPECT_NEAR(now[1], inside[1], 1.0);
    // The mouse at that pixel reads the same model point, within two pixels
    // (the fitted view is about 14 mm to the pixel).
    Vector3D read(3000, 2500, 1500);
    view.ScreenToModel(read, int(inside[0]), int(inside[1]));
    const float tolerance = 2.0f / std::min(view.view.scale.x, view.view.scale.y);
    EXPECT_NEAR(read.x, 3000, tolerance);
    EXPECT_NEAR(read.y, 2500, tolerance);
    EXPECT_NEAR(read.z, 1500, tolerance);
  }
}

// The fit is drawn without the grid; the grid's dots go on after it, over
// the grid's own extents, unless the grid is hidden.
TEST_F(ViewCommandsTest, ZoomToObjectsDrawsTheGridDotsAfterTheFitUnlessTheGridIsHidden) {
  view.ViewKey(kPlan, 0);
  view.ViewKey(-99, 0);
  auto marked = [this] {
    int n = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) n += canvas.Pixel(x, y) != clWhite;
    return n;
  };
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden);
    view.ClearBackground(clWhite);
    canvas.Flush();
    ASSERT_EQ(marked(), 0);
    model.options2 = hidden ? 0x8000 : 0;
    redraws.clear();
    EXPECT_EQ(dispatcher.DoCommand(3019, 0), 1);
    EXPECT_EQ(redraws, std::vector<int>{1});
    EXPECT_EQ(model.options2, hidden ? 0x8000 : 0);
    // (The redraw here draws nothing: what is on the canvas is the grid's.)
    if (hidden) EXPECT_EQ(marked(), 0);
    else EXPECT_GT(marked(), 100);
  }
}

TEST_F(ViewCommandsTest, ElementDetailRedrawsOnlyWhenItChanges) {
  model.elementDetail = 1;
  EXPECT_EQ(dispatcher.DoCommand(8021, 1), 0);
  EXPECT_TRUE(redraws.empty());
  EXPECT_EQ(dispatcher.DoCommand(8021, 2), 1);
  EXPECT_EQ(model.elementDetail, 2);
  EXPECT_EQ(redraws.size(), 1u);
}

TEST_F(ViewCommandsTest, ObjectValueFlagsOutsideTheValueDisplayOnlySwitchTheFlag) {
  model.displayMode = 0;
  // The model's flags (text values by default) are what the canvas draws by.
  ASSERT_EQ(model.calcOptions & 7, 1);
  dispatcher.DoCommand(8001, -2);
  EXPECT_EQ(cmds->ValueFlags(), 1 | 2);
  EXPECT_EQ(model.calcOptions & 7, 1 | 2);
  EXPECT_EQ(model.displayMode, 0);
  dispatcher.DoCommand(8001, 1);
  EXPECT_EQ(model.displayMode, 8);
}

TEST_F(ViewCommandsTest, DisplayModeAndCommandsOfLaterSubsystemsSaySo) {
  dispatcher.DoCommand(8000, 2);
  EXPECT_EQ(model.displayMode, 2);
  // (8005, the OpenGL view, is the OpenGL parts' own, 8010, the VRML
  // preview, the exchange parts' own and 8110, the ray display, the
  // acoustics parts' own: installed by the window.)
  // (3023 and 8060 work on the window's editing cursor: without it they say so.)
  for (int c : {3023, 8060}) {  // the shadow range and solar rays are built in the window
    boxes.texts.clear();
    EXPECT_EQ(dispatcher.DoCommand(c, 0), 0) << c;
    ASSERT_EQ(boxes.texts.size(), 1u) << c;
    EXPECT_NE(boxes.texts[0].find("not available"), std::string::npos);
  }
  EXPECT_EQ(model.displayMode, 2);
}

TEST_F(ViewCommandsTest, SavingTheViewByFilter) {
  canvas.Image()->fill(Qt::white);
  dialogs.Answer(2, TestPath("view.png"));
  EXPECT_EQ(dispatcher.DoCommand(3034, 0), 1);
  ASSERT_TRUE(std::filesystem::exists(TestPath("view.png")));
  EXPECT_EQ(QImage(QString::fromStdString(TestPath("view.png"))).size(), QSize(400, 300));
  dialogs.Answer(3, TestPath("view.jpg"));
  dispatcher.DoCommand(3034, 0);
  EXPECT_TRUE(std::filesystem::exists(TestPath("view.jpg")));
  EXPECT_EQ(dialogs.requests[0].title, "Save Current Model View");
  // Cancelled: nothing.
  EXPECT_EQ(cmds->SaveViewImage(), 0);
}

}  // namespace
