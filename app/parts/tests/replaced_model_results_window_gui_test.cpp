// A model that File > Open replaces with a drawing of another kind (an HP-GL
// plot, a segment file, a text model, a Radiance scene) is a new model: the
// analysis grid's results of the model before, with their "Daylight Factor"
// legend, and its acoustic rays with their "Level" key leave the canvas, as
// they do when a model file is opened. A scene or text model named under the
// model files' filter, or on the command line, is read by the text model
// reader (not refused as a model file with a wrong header), and a scene read
// in place of an unchanged model asks no save question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <string>

#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/import_scale_dialog.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "libraries/element_library.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ReplacedModelResults : MainWindowTest {
  QTimer* scale = nullptr;
  void SetUp() override {
    TheGrid = BaseGridClass();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    // The scale question of the geometry readers is answered OK.
    scale = new QTimer(window.get());
    scale->setInterval(20);
    QObject::connect(scale, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<ImportScaleDialog*>(QApplication::activeModalWidget())) d->Choose(6);
    });
    scale->start();
  }
  void TearDown() override {
    scale->stop();
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
    TheGrid = BaseGridClass();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = olx::testing::TestFolder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // File > Open with `path` chosen under the dialog's filter `filter`.
  void OpenThrough(int filter, const std::string& path) {
    SetFileDialogFunction([filter, path](const FileDialogRequest&) { return FileDialogAnswer{filter, path}; });
    Do(cmd::kOpen);
    QApplication::processEvents();
    SetFileDialogFunction({});
  }
  // Daylight factors over the house, shown on the canvas with their legend.
  void DaylightResults() {
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    for (int r = 0; r < TheGrid.header.rows; ++r)
      for (int c = 0; c < TheGrid.header.cols; ++c) TheGrid.SetValue(c, r, 1.0f + 0.1f * float(c + r), 0);
    TheGrid.SetTitle("Daylight Analysis");
    TheGrid.SetChannelName(0, "Daylight Factor", "%", 0);
    TheGrid.resultsPresent = 1;
    window->Grid().Refresh();
    ASSERT_TRUE(TheGrid.header.shownInViews);
    ASSERT_EQ(window->Grid().Panel().dataCombo->itemText(0), "Daylight Factor");
  }
  QImage View() {
    window->Canvas().canvas.Redraw(1);
    QApplication::processEvents();
    return window->View()->grab().toImage();
  }
  // The top of the first box of a legend in the top right corner of the view
  // (a run of 20 lit pixels, which no letter has), or -1. The fitted
  // drawings keep clear of that corner.
  static int LegendBoxRow(const QImage& image) {
    for (int y = 2; y < 60; ++y) {
      int run = 0;
      for (int x = image.width() - 120; x < image.width() - 3; ++x) {
        run = qGray(image.pixel(x, y)) > 40 ? run + 1 : 0;
        if (run >= 20) return y;
      }
    }
    return -1;
  }
};

const char* const kPlot = "IN;SP1;PU0,0;PD4000,0,4000,3000,0,3000,0,0;PU;\n";
const char* const kSegments = "segment outline 0 0 0 4\n0 0\n0 4000\n3000 4000\n3000 0\n";
const char* const kScene = "void plastic grey\n0\n0\n5 .5 .5 .5 0 0\n\ngrey polygon floor\n0\n0\n12\n"
                           "0 0 0\n4000 0 0\n4000 3000 0\n0 3000 0\n";
const char* const kTextModel = "ZONE {\n\tname:    Porch\n\t}\nENTITY {\n\ttype:   13\n\tzone:   Porch\n"
                               "\tvertex: 0 0 0\n\tvertex: 4000 0 0\n\t}\n";

}  // namespace

TEST_F(ReplacedModelResults, TheGridsResultsAndLegendGoWhenADrawingIsOpened) {
  struct Case {
    int filter;  // of File > Open: 1 model files, 3 ASCII model, 7 Radiance, 8 HP-GL, 9 all files
    const char* name;
    const char* text;
  };
  const Case cases[] = {{8, "plan.plt", kPlot},
                        {9, "outline.txt", kSegments},
                        {3, "porch.mod", kTextModel},
                        {7, "floor.rad", kScene},
                        {1, "typed.rad", kScene},
                        {1, "typed.mod", kTextModel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    M().modified = 0;  // the drawing before goes without a question
    StartWithSampleCopy("small_house");
    ASSERT_NO_FATAL_FAILURE(DaylightResults());
    ASSERT_GE(LegendBoxRow(View()), 0) << "the legend is shown before";
    boxes.shown.clear();
    OpenThrough(c.filter, Write(c.name, c.text));
    ASSERT_GT(M().GetObjectCount(), 0);
    ASSERT_LT(M().GetObjectCount(), 3) << "the drawing replaced the house" << (boxes.shown.empty() ? "" : boxes.shown.back());
    EXPECT_FALSE(boxes.Saw("Invalid file header"));
    EXPECT_EQ(TheGrid.resultsPresent, 0);
    EXPECT_NE(TheGrid.Title(), "Daylight Analysis");
    EXPECT_NE(window->Grid().Panel().dataCombo->itemText(0), "Daylight Factor");
    EXPECT_EQ(LegendBoxRow(View()), -1) << "no legend is left on the canvas";
  }
}

TEST_F(ReplacedModelResults, TheRaysAndTheirKeyGoWhenAnotherModelIsOpened) {
  for (const int route : {0, 1, 2}) {
    SCOPED_TRACE(route == 0 ? "model file" : route == 1 ? "HP-GL plot" : "File > New");
    M().modified = 0;
    StartWithSampleCopy("community_hall", "hall.olx");
    window->Part<AcousticsParts>()->seed = 7;  // the same rays every run
    RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
    page->Generation()->setCurrentIndex(kRaysRandom);
    page->AngleEdit()->setText("300");
    page->findChild<QPushButton*>("ButtonRaySpray")->click();
    RayManagementClass& rays = window->Part<AcousticsParts>()->Rays();
    ASSERT_GT(rays.GetCount(), 0);
    ASSERT_GE(LegendBoxRow(View()), 0) << "the Level key is shown before";
    M().modified = 0;
    if (route == 0) OpenSample("box_room");
    else if (route == 1) OpenThrough(8, Write("plan.plt", kPlot));
    else ASSERT_EQ(Do(cmd::kNew), 1);
    ASSERT_LT(M().GetObjectCount(), 20) << "another model is open";
    EXPECT_EQ(rays.GetCount(), 0);
    EXPECT_EQ(LegendBoxRow(View()), -1) << "no key is left on the canvas";
  }
}

TEST_F(ReplacedModelResults, ASceneNamedOnTheCommandLineIsReadAsAScene) {
  M().modified = 0;
  StartWithSampleCopy("small_house");
  boxes.shown.clear();
  ASSERT_EQ(program.RunArguments({Write("floor.rad", kScene)}, [](int, int) {}), 1);
  EXPECT_FALSE(boxes.Saw("Invalid file header"));
  ASSERT_EQ(M().GetObjectCount(), 1);
  EXPECT_EQ(std::string(M().GetZoneName(M().objects[0].zone, 0)), "floor.rad");
}

TEST_F(ReplacedModelResults, ASceneInPlaceOfTheModelAsksOnlyAboutRealChanges) {
  M().modified = 0;
  StartWithSampleCopy("small_house");
  const int objects = M().GetObjectCount();
  const int elements = program.Library().GetCount();
  ASSERT_GT(elements, 0);
  const ElementRecord first = *program.Library().GetElement(0);
  // Changed: the question comes, and Cancel keeps the model and its library,
  // the element whose name the scene's material has included.
  const std::string name = first.name;
  const std::string scene = "void plastic " + name + "\n0\n0\n5 .9 .1 .1 0 0\n\n" + name +
                            " polygon floor\n0\n0\n12\n0 0 0\n4000 0 0\n4000 3000 0\n0 3000 0\n";
  M().modified = 1;
  boxes.shown.clear();
  OpenThrough(7, Write("floor.rad", scene.c_str()));
  EXPECT_TRUE(boxes.Saw("Save changes"));
  EXPECT_EQ(M().GetObjectCount(), objects);
  EXPECT_EQ(program.Library().GetCount(), elements);
  EXPECT_EQ(std::memcmp(program.Library().GetElement(0), &first, sizeof first), 0) << name << " was replaced";
  EXPECT_EQ(M().modified, 1);
  // Unchanged: no question, the scene replaces the model.
  M().modified = 0;
  boxes.shown.clear();
  boxes.asked.clear();
  OpenThrough(7, Write("floor.rad", kScene));
  EXPECT_FALSE(boxes.Saw("Save changes"));
  EXPECT_EQ(M().GetObjectCount(), 1);
}
