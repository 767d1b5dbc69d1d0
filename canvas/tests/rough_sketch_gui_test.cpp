// The rough sketch of the model canvas leaves out the edges that surfaces
// hide.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "canvas/model_canvas.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "testing/test_folder.h"

namespace {

// Draws the small house twice as a rough sketch on one canvas, first with the two layer callbacks
// that find hidden edges, then with both set to null. Each picture is copied out and saved, and
// its pixels that differ from the corner pixel are counted. The first count must be the lower one.
// The corner stands for the background, so the drawing must leave pixel (0, 0) empty.
long DrawnPixels(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  long drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != background;
  return drawn;
}

TEST(RoughSketch, HiddenEdgesAreLeftOut) {
  Model3DClass model;
  RecordingMessages messages;
  model.SetMessageSink(&messages);
  model.NewModel();
  LibraryClass elements;
  SunPositionClass sun;
  ModelProject project;
  project.model = &model;
  project.elements = &elements;
  project.sun = &sun;
  ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/small_house.olx"), 1);

  AnalysisClass engine(&model);
  ModelCanvas mc(model, &elements, &engine);
  mc.canvas.SetCanvasSize(480, 360);
  mc.canvas.view.azimuth = -0.6f;
  mc.canvas.view.tilt = -0.45f;
  mc.canvas.ViewKey(3, 0, KeyModifiers{});
  mc.FitToModel();  // sets the view rotation from the angles
  model.displayMode = kDisplayRoughSketch;

  mc.canvas.Redraw(1);
  // The copy must be taken before the next redraw, which draws on the same canvas.
  const QImage hidden = mc.canvas.canvas->Image()->copy();
  hidden.save(QString::fromStdString(olx::testing::TestFolder() + "/rough_sketch_hidden.png"));

  mc.sketch.layers.objectHidden = nullptr;
  mc.sketch.layers.gridOutlineHidden = nullptr;
  mc.canvas.Redraw(1);
  const QImage plain = mc.canvas.canvas->Image()->copy();
  plain.save(QString::fromStdString(olx::testing::TestFolder() + "/rough_sketch_plain.png"));

  const long hiddenCount = DrawnPixels(hidden);
  const long plainCount = DrawnPixels(plain);
  // A blank first picture would also pass the comparison below; this lower bound rules it out.
  EXPECT_GT(hiddenCount, 500);
  EXPECT_LT(hiddenCount, plainCount);
}

}  // namespace
