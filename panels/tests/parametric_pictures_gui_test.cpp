// The parametric kinds' example pictures: each kind drawn by the model
// sketch, compared with the committed pictures.
#include <gtest/gtest.h>

#include <string>

#include "panels/parametric_pictures.h"
#include "testing/render_check.h"

namespace {

// Draws the example picture of every parametric kind and holds it against a stored reference, then
// checks the relations between kinds and the refused arguments. A case's name serves both as the
// trace text and as part of the reference's file name.
struct PictureCase {
  int kind;
  int roofType;
  const char* name;
};

// Kind 0 is listed twice because the roof type changes its picture: 0 gives the gable, 1 the hip.
constexpr PictureCase kPictures[] = {
    {0, 0, "pitched_gable"}, {0, 1, "pitched_hip"}, {1, 0, "zone"},       {2, 0, "cylinder"},
    {3, 0, "hemisphere"},    {4, 0, "dome"},        {5, 0, "gable_roof"}, {6, 0, "hip_roof"},
    {7, 0, "spiral"},
};

TEST(ParametricPictures, EachKindIsDrawnAsTheCanvasWouldShowIt) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.name);
    const QImage image = DrawParametricExample(c.kind, c.roofType, 240, 160);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(240, 160));
    EXPECT_TRUE(olx::testing::MatchesReferencePicture(image.convertToFormat(QImage::Format_RGB32),
                                                      std::string("panels/tests/data/parametric_") + c.name + ".png",
                                                      std::string("parametric_") + c.name));
  }
}

TEST(ParametricPictures, TheGableAndHipPitchedRoofsDiffer) {
  EXPECT_NE(DrawParametricExample(0, 0, 240, 160), DrawParametricExample(0, 1, 240, 160));
  // The hipped pitched roof must give the very picture of kind 6.
  EXPECT_EQ(DrawParametricExample(0, 1, 240, 160), DrawParametricExample(6, 0, 240, 160));
}

TEST(ParametricPictures, AKindOutsideTheListOrNoSizeDrawsNothing) {
  // The kinds run from 0 to 7, so 8 and -1 are the nearest values outside.
  EXPECT_TRUE(DrawParametricExample(8, 0, 240, 160).isNull());
  EXPECT_TRUE(DrawParametricExample(-1, 0, 240, 160).isNull());
  EXPECT_TRUE(DrawParametricExample(1, 0, 0, 160).isNull());
}

}  // namespace
