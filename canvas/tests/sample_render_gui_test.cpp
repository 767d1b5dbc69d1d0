// The sample models drawn in the five view kinds. The pictures are saved in
// the test folder (and in $ORIELUX_RENDER_DIR when set, to look at); two of
// them are compared with the committed references.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstdlib>
#include <string>

#include "canvas/canvas3d.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "testing/render_check.h"
#include "testing/test_folder.h"

namespace {

// Loads a sample model named by the test parameter, draws it in a chosen view kind and copies the
// picture out of the canvas. The fixture wires model, libraries, sketch and canvas together once
// per test, and its drawing method can then be called repeatedly with different kinds. One suite
// checks that the five kinds draw something, the other compares one kind per sample with a stored
// picture.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
const char* const kViewNames[5] = {"plan", "side", "front", "perspective", "axonometric"};

class SampleRenderTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The project's pointers must be set before the file is read, because the reader fills the
  // objects they point to. The extents come last, since they are taken from the loaded model.
  void SetUp() override {
    model.SetMessageSink(&messages);
    model.NewModel();
    project.model = &model;
    project.elements = &elements;
    project.sun = &sun;
    ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/" + GetParam() + ".olx"), 1);
    canvas.SetCanvasSize(kWidth, kHeight);
    canvas.sketch = &sketch;
    sketch.elements = &symbols;
    UpdateCanvasExtents(model, canvas, nullptr);
  }
  QImage Render(int kind) {
    // The view values are set afresh on each call, because the same canvas serves several kinds in
    // a row and one kind must not inherit the view of another.
    canvas.view.eyeDistance = 2.0f;
    canvas.view.azimuth = -0.6f;
    canvas.view.tilt = 0.45f;
    canvas.view.fillFactor = 0.9f;
    canvas.ViewKey(kind, 0, KeyModifiers{});
    canvas.Redraw(1);
    return canvas.canvas->Image()->copy();
  }
  void Keep(const QImage& image, const std::string& name) {
    const QString file = QString::fromStdString(name + ".png");
    EXPECT_TRUE(image.save(QDir(QString::fromStdString(olx::testing::TestFolder())).filePath(file)));
    // The second copy is a convenience: its result is not checked, so a bad directory does not
    // fail the test.
    if (const char* dir = std::getenv("ORIELUX_RENDER_DIR")) image.save(QDir(dir).filePath(file));
  }

  Model3DClass model;
  RecordingMessages messages;
  LibraryClass elements;
  // Members are built in the order of declaration. This one refers to elements, and sketch refers
  // to model and canvas.surface, so those must stay declared above them.
  LibrarySymbolSource symbols{elements};
  SunPositionClass sun;
  ModelProject project;
  Canvas3DClass canvas;
  ModelSketch sketch{model, canvas.surface};
};

TEST_P(SampleRenderTest, FiveViewsDrawTheBuilding) {
  for (int kind = 0; kind < 5; ++kind) {
    const QImage image = Render(kind);
    Keep(image, std::string(GetParam()) + "_" + kViewNames[kind]);
    // Something besides the background: the zone colours of the walls.
    long drawn = 0;
    const QRgb background = image.pixel(0, 0);
    // Every second pixel in both directions is looked at, 320 x 240 of the 640 x 480.
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) drawn += image.pixel(x, y) != background;
    EXPECT_GT(drawn, 200) << kViewNames[kind];
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleRenderTest,
                         ::testing::Values("box_room", "small_house", "site_with_neighbours"));

struct ReferenceCase {
  const char* sample;
  int kind;
};
class ReferenceRenderTest : public SampleRenderTest {};

TEST_P(ReferenceRenderTest, MatchesTheCommittedPicture) {
  // The small house is compared in perspective (kind 3), the other sample in plan (kind 0). The
  // kind also picks the file name, for example small_house_perspective.
  const int kind = std::string(GetParam()) == "small_house" ? 3 : 0;
  const std::string name = std::string(GetParam()) + "_" + kViewNames[kind];
  const QImage image = Render(kind);
  Keep(image, name);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "canvas/tests/data/" + name + ".png", name));
}

INSTANTIATE_TEST_SUITE_P(References, ReferenceRenderTest,
                         ::testing::Values("small_house", "site_with_neighbours"));

}  // namespace
