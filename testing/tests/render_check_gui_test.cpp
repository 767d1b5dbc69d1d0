// The shared render checker: only drawn pixels count, so losing one line of
// a sparse drawing fails; a blank picture fails; failures leave the picture
// and a difference picture beside the test program, not in the sources.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/render_check.h"
#include "testing/test_folder.h"

namespace {

namespace fs = std::filesystem;

// A sparse line drawing: a frame and a few diagonals on white.
QImage Drawing(bool withLastLine) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(20, 20, 360, 260);
  p.drawLine(20, 20, 380, 280);
  p.drawLine(380, 20, 20, 280);
  if (withLastLine) p.drawLine(20, 150, 380, 150);
  return image;
}

class RenderCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // A source tree of the test's own, so references never touch the real one.
    source = olx::testing::TestFolder() + "/source";
    fs::create_directories(source + "/pictures");
    setenv("ORIELUX_TEST_SOURCE_DIR", source.c_str(), 1);
    ASSERT_TRUE(Drawing(true).save(QString::fromStdString(source + "/pictures/lines.png")));
    // Failure pictures of this process only, so parallel cases don't meet.
    setenv("ORIELUX_RENDER_FAILURE_DIR", (olx::testing::TestFolder() + "/failures").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ORIELUX_RENDER_FAILURE_DIR");
    unsetenv("ORIELUX_TEST_SOURCE_DIR");
  }
  std::string source;
};

TEST_F(RenderCheck, TheSamePicturePasses) {
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(Drawing(true), "pictures/lines.png", "lines"));
  EXPECT_FALSE(fs::exists(olx::testing::RenderFailureFolder()));
}

TEST_F(RenderCheck, ALostLineFailsAlthoughItIsATinyShareOfTheImage) {
  const QImage lost = Drawing(false);
  const auto counts = olx::testing::ComparePictures(lost, Drawing(true), qRgb(255, 255, 255), 48);
  ASSERT_GT(counts.drawn, 0);
  EXPECT_LT(counts.differing, 400 * 300 / 100);  // a whole-image 1 % rule would pass it
  const auto result = olx::testing::MatchesReferencePicture(lost, "pictures/lines.png", "lines");
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("drawn pixels differ"), std::string::npos) << result.message();
  // The picture and its difference are kept beside the test program.
  const std::string folder = olx::testing::RenderFailureFolder();
  EXPECT_TRUE(fs::exists(folder + "/lines.png"));
  const QImage diff(QString::fromStdString(folder + "/lines_diff.png"));
  ASSERT_FALSE(diff.isNull());
  EXPECT_EQ(diff.pixel(100, 150), qRgb(255, 0, 0));      // the lost line
  EXPECT_EQ(diff.pixel(20, 100), qRgb(190, 190, 190));   // drawn alike
  EXPECT_EQ(diff.pixel(100, 60), qRgb(255, 255, 255));   // background
  EXPECT_EQ(fs::path(folder).parent_path().string().rfind(source, 0), std::string::npos);
}

TEST_F(RenderCheck, ABlankPictureFailsAsNothingDrawn) {
  QImage blank(400, 300, QImage::Format_RGB32);
  blank.fill(Qt::white);
  const auto result = olx::testing::MatchesReferencePicture(blank, "pictures/lines.png", "blank");
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("nothing was drawn"), std::string::npos) << result.message();
}

TEST_F(RenderCheck, AMissingReferenceOrAnotherSizeFails) {
  EXPECT_FALSE(olx::testing::MatchesReferencePicture(Drawing(true), "pictures/none.png", "none"));
  EXPECT_FALSE(fs::exists(source + "/pictures/none.png"));  // never made in the sources
  EXPECT_FALSE(olx::testing::MatchesReferencePicture(Drawing(true).scaled(200, 150), "pictures/lines.png", "small"));
}

TEST_F(RenderCheck, SmallDifferencesWithinTheToleranceOfDrawnPixelsPass) {
  QImage moved = Drawing(true);
  for (int x = 100; x < 104; ++x) moved.setPixel(x, 150, qRgb(255, 255, 255));  // 4 pixels of ~1,500 drawn
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(moved, "pictures/lines.png", "moved"));
  olx::testing::RenderTolerance strict;
  strict.drawnShare = 0.0;
  EXPECT_FALSE(olx::testing::MatchesReferencePicture(moved, "pictures/lines.png", "moved", strict));
}

}  // namespace
