// Opening model files in the main window: a file that is not a model says
// "ERROR: Invalid file header..." and the open model stays as it was; a
// saved model whose zone has the background's colour asks whether to give
// it the base drawing colour, and Yes does.
#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>
#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/message_catalogue.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ModelFileQuestions : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
};

TEST_F(ModelFileQuestions, AFileThatIsNoModelIsRefusedAndTheOpenModelStays) {
  OpenSample("small_house");
  const int objects = M().objects.Count(), zones = M().GetZoneCount();
  const std::string path = olx::testing::TestFolder() + "/not_a_model.olx";
  {
    std::ofstream out(path, std::ios::binary);
    out << "This is a shopping list, not a building.\nmilk\nbread\n";
  }
  boxes.shown.clear();
  EXPECT_FALSE(program.OpenModelFile(path));
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().rfind(
                "ERROR: Invalid file header. This does not appear to be a recognised ORIELUX model file.", 0),
            0u)
      << boxes.shown.back();
  EXPECT_EQ(M().objects.Count(), objects);
  EXPECT_EQ(M().GetZoneCount(), zones);
}

TEST_F(ModelFileQuestions, AZoneInTheBackgroundsColourIsOfferedTheBaseColour) {
  std::string name = "Dark Room";
  const int zone = M().AddZone(name);
  M().currentZone = zone;
  AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}});
  M().zones[zone].color = M().backgroundColour;
  const std::string path = olx::testing::TestFolder() + "/dark.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));
  boxes.shown.clear();
  boxes.answers = {kResultYes};
  ASSERT_TRUE(program.OpenModelFile(path));
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_TRUE(boxes.Saw("Some zones in this model are the same colour as your specified background.\n\n"
                        "Set them to the base drawing color?"));
  EXPECT_EQ(M().zones[zone].color, M().baseColour);
}

}  // namespace
