// The background image: loading BMP and JPEG files, failures, the four
// raster modes on the canvas's pixels, and the "BMPv500" chunk of the model
// file.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <string>

#include "canvas/canvas3d.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "testing/test_folder.h"

namespace {

// Checks how a BackgroundImage and a Model3DClass work together: Load puts the picture in the
// image and its path in the model, and failures go to a recording message sink. Pictures are
// written to the test folder by Qt just before they are loaded. The raster tests skip loading,
// give a picture straight to a ModelSketch and read canvas pixels back. The model file test writes
// and reads a project whose hooks object passes the load on to the image and counts it.
std::string TestPath(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }

QImage Picture(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

class BackgroundImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.SetMessageSink(&messages);
    model.NewModel();
  }
  // The format argument, not the extension in the name, decides what is written. A failed save is
  // recorded as a test failure, but the path is still returned.
  std::string Save(const std::string& name, const char* format, int w = 8, int h = 4) {
    const std::string path = TestPath(name);
    EXPECT_TRUE(Picture(w, h, qRgb(10, 200, 30)).save(QString::fromStdString(path), format));
    return path;
  }
  Model3DClass model;
  RecordingMessages messages;
  BackgroundImage image;
};

TEST_F(BackgroundImageTest, LoadsBitmapsAndJpegsOfAnyCaseExtension) {
  const std::string bmp = Save("plan.bmp", "BMP", 8, 4);
  ASSERT_EQ(image.Load(model, bmp), 1);
  EXPECT_EQ(image.picture.size(), QSize(8, 4));
  EXPECT_EQ(std::string(model.backgroundPath), bmp);
  const std::string jpeg = Save("scan.JPG", "JPG", 16, 12);
  ASSERT_EQ(image.Load(model, jpeg), 1);
  EXPECT_EQ(image.picture.size(), QSize(16, 12));
  EXPECT_EQ(std::string(model.backgroundPath), jpeg);
  ASSERT_EQ(image.Load(model, Save("scan2.jpeg", "JPG")), 1);
  EXPECT_TRUE(messages.shown.empty());
}

// A good load comes first so that there is a picture, a path and a shown flag to lose; after three
// failed loads all of them must be as they were.
TEST_F(BackgroundImageTest, FailuresReportAndKeepThePicture) {
  const std::string bmp = Save("plan.bmp", "BMP", 8, 4);
  ASSERT_EQ(image.Load(model, bmp), 1);
  model.backgroundShown = 1;
  const std::string missing = TestPath("nowhere.bmp");
  EXPECT_EQ(image.Load(model, missing), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Background image file not found:\n\n" + missing);
  // Anything but a JPEG extension is read as a bitmap file.
  const std::string png = Save("plan.png", "PNG");
  // The file exists and is a valid PNG, so this must give the second message, not the one for a
  // missing file.
  EXPECT_EQ(image.Load(model, png), 0);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "Load failed! Could not load background image:\n\n" + png);
  const std::string junk = TestPath("junk.jpg");
  QFile f(QString::fromStdString(junk));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture at all");
  f.close();
  EXPECT_EQ(image.Load(model, junk), 0);
  EXPECT_EQ(image.picture.size(), QSize(8, 4));
  EXPECT_EQ(std::string(model.backgroundPath), bmp);
  EXPECT_EQ(model.backgroundShown, 1);
}

// Pixels in the image's rectangle after drawing it over a known canvas.
struct RasterCase {
  int mode;
  QRgb expected;
};
// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RasterModeTest : public BackgroundImageTest, public ::testing::WithParamInterface<RasterCase> {};

constexpr QRgb kSource = 0xFF306090;
constexpr QRgb kDest = 0xFF0FF055;

TEST_P(RasterModeTest, CombinesWithTheCanvas) {
  Canvas3DClass canvas;
  canvas.SetCanvasSize(200, 160);
  canvas.SetMinExtents(0, 0, 0);
  canvas.SetMaxExtents(10000, 8000, 3000);
  canvas.ViewKey(0, 0, KeyModifiers{});
  ModelSketch sketch(model, canvas.surface);
  image.picture = Picture(4, 4, kSource);
  sketch.background = &image;
  model.backgroundLoaded = 1;  // the picture is this model's
  model.backgroundShown = 1;
  model.backgroundMode = GetParam().mode;
  // The modes combine the picture with what is already on the canvas, so a known colour has to be
  // there before drawing.
  canvas.surface.ClearBackground(FromQRgb(kDest));
  sketch.DrawBackgroundImage(1);
  canvas.canvas->Flush();
  float centre[2];
  canvas.ModelToScreen(centre, 5000, 4000, 0);
  EXPECT_EQ(canvas.canvas->Image()->pixel(int(centre[0]), int(centre[1])) & 0xFFFFFF,
            GetParam().expected & 0xFFFFFF);
  // y 9000 lies 1000 beyond the largest extent, so the picture must not reach it. The pixel is
  // read only when its row is not negative, as such a row is outside the image.
  float outside[2];
  canvas.ModelToScreen(outside, 5000, 9000, 0);
  if (outside[1] >= 0) {
    EXPECT_EQ(canvas.canvas->Image()->pixel(int(outside[0]), int(outside[1])) & 0xFFFFFF, kDest & 0xFFFFFF);
  }
}

// Worked on the low 24 bits: source 306090 inverted is CF9F6F (mode 1); source or canvas 0FF055 is
// 3FF0D5, inverted C00F2A (mode 2); CF9F6F or 0FF055 is CFFF7F (mode 3). Mode 7, outside 0 to 3,
// must copy the source as mode 0 does.
INSTANTIATE_TEST_SUITE_P(Modes, RasterModeTest,
                         ::testing::Values(RasterCase{0, kSource}, RasterCase{1, ~kSource},
                                           RasterCase{2, ~(kSource | kDest)}, RasterCase{3, ~kSource | kDest},
                                           RasterCase{7, kSource}));

// The model file's hooks load the image through the canvas.
class ImageHooks : public ModelFileHooks {
 public:
  ImageHooks(Model3DClass& model, BackgroundImage& image) : model_(model), image_(image) {}
  // Counts before the attempt, so a load that fails counts too.
  int LoadBackgroundImage(const std::string& path) override {
    ++loads;
    return image_.Load(model_, path);
  }
  int loads = 0;

 private:
  Model3DClass& model_;
  BackgroundImage& image_;
};

TEST_F(BackgroundImageTest, ModelFileChunkLoadsTheImageWhenFlagged) {
  LibraryClass elements;
  SunPositionClass sun;
  ImageHooks hooks(model, image);
  ModelProject project;
  project.model = &model;
  project.elements = &elements;
  project.sun = &sun;
  project.hooks = &hooks;
  const std::string bmp = Save("ground.bmp", "BMP", 6, 6);
  std::snprintf(model.backgroundPath, sizeof model.backgroundPath, "%s", bmp.c_str());
  model.backgroundShown = 1;
  model.backgroundMode = 2;
  model.backgroundSize[0] = 12000.0f;
  model.backgroundLoaded = 1;  // written as the load flag
  const std::string file = TestPath("with_image.olx");
  ASSERT_EQ(WriteModelFile(project, file), 1);
  // Made new between writing and reading, so that the values checked below have to come from the
  // file.
  model.NewModel();
  ASSERT_EQ(ReadModelFile(project, file), 1);
  EXPECT_EQ(hooks.loads, 1);
  EXPECT_TRUE(image.IsLoaded());
  EXPECT_EQ(model.backgroundMode, 2);
  EXPECT_EQ(model.backgroundSize[0], 12000.0f);
  // Load flag 0: the path and flags are kept, nothing is loaded.
  model.backgroundLoaded = 0;
  ASSERT_EQ(WriteModelFile(project, file), 1);
  // Emptied by hand, so that IsLoaded would show a load made by the read.
  image.picture = QImage();
  ASSERT_EQ(ReadModelFile(project, file), 1);
  EXPECT_EQ(hooks.loads, 1);
  EXPECT_FALSE(image.IsLoaded());
  EXPECT_EQ(std::string(model.backgroundPath), bmp);
  // A missing image is reported, and the model still opens.
  QFile::remove(QString::fromStdString(bmp));
  model.backgroundLoaded = 1;
  ASSERT_EQ(WriteModelFile(project, file), 1);
  messages.shown.clear();
  EXPECT_EQ(ReadModelFile(project, file), 1);
  EXPECT_EQ(model.backgroundLoaded, 0);
  bool reported = false;
  for (const auto& m : messages.shown) reported |= m.text == "Background image file not found:\n\n" + bmp;
  EXPECT_TRUE(reported);
}

}  // namespace
