// Every kind of the sun-path diagram for the south window of the sample
// house on midsummer noon, against its reference picture through the shared
// render checker (testing/render_check.h; ORIELUX_PICTURE_DIR=docs keeps the
// pictures for the manual).
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "analysis/solar/overshadowing.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/tests/support/sun_path_scene.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "testing/render_check.h"
#include "testing/test_folder.h"

namespace {

constexpr int kPictureSize = 480;

struct PictureCase {
  int kind;
  // Must end in a four-character extension, because the test cuts off the last four characters to
  // name the picture: "sun-path-tables.png" becomes "sun-path-tables".
  const char* file;
};

}  // namespace

class SunPathPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(SunPathPicture, MatchesItsReference) {
  SunPathScene s(kPictureSize);
  Model3DClass model;
  ModelProject project;
  project.model = &model;
  project.sun = &s.sun;
  // The project only points at the local model and the scene's sun, so the house is read into the
  // objects used below. A failed read ends the test before the window search.
  ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/small_house.olx"), 1);
  // The window whose normal's compass bearing lies nearest to south.
  int south = -1;
  float best = 10.0f;
  for (int k = 0; k < model.GetObjectCount(); ++k) {
    if (model.objects[k].type != kWindow) continue;
    // The inner fabs folds both sides of south together: bearings of 3.04 and -3.04 radians are
    // each 0.10 away, where the signed -3.04 would come out 6.18 away.
    const float off = std::fabs(std::fabs(model.GetObjectSunAngle(k, s.sun, 3)) - 3.14159265f);
    // The strict comparison keeps the first window when two are equally near.
    if (off < best) best = off, south = k;
  }
  ASSERT_GE(south, 0);
  // 0.5 radian is about 29 degrees, so a sample house without a roughly south-facing window fails
  // here and not as a picture mismatch.
  ASSERT_LT(best, 0.5f);
  model.selectedCount = 1;
  model.currentObject = south;
  // Day 172 counts from 1 January as day 1: 151 days to the end of May, then 21 June.
  s.sun.SetDayAndHour(172, 12.0f);
  s.painter.model = &model;
  // Declared before the pass, which is given its address, so that it outlives the pass.
  ShadingTableSet tables;
  OvershadowingPass pass(model, s.diagram, s.drawing, s.sun, s.painter);
  pass.tables = &tables;
  s.SetKind(GetParam().kind);
  s.Clear();
  ASSERT_EQ(pass.Run(), 1);
  s.painter.shownObject = south;
  // The model's angles are in radians and the painter is given degrees: 3.04 becomes about 174.2.
  s.painter.shownAzimuth = model.GetObjectSunAngle(south, s.sun, 3) * 57.29578f;
  s.painter.shownAltitude = model.GetObjectOrientation(south, 1) * 57.29578f;
  s.painter.DrawBody(0);
  const QImage image = s.Picture();

  const std::string file = GetParam().file;
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "analysis/solar/tests/data/" + file,
                                                   file.substr(0, file.size() - 4)));
}

INSTANTIATE_TEST_SUITE_P(SmallHouseSouthWindow, SunPathPicture,
                         ::testing::Values(PictureCase{0, "sun-path-stereographic.png"},
                                           PictureCase{1, "sun-path-equidistant.png"},
                                           PictureCase{2, "sun-path-spherical.png"},
                                           PictureCase{3, "sun-path-indicator.png"},
                                           PictureCase{4, "sun-path-orthographic-chart.png"},
                                           PictureCase{5, "sun-path-waldram-chart.png"},
                                           PictureCase{6, "sun-path-tables.png"}));
