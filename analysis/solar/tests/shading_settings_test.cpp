/*
 * Checks how the values of the two shading dialogs are read from the model, the diagram and the
 * accuracy, and how they are stored back. Each test reads the current values, changes some fields,
 * applies them and compares what was stored or what a second read returns. The two value sets
 * treat the accuracy item "None" differently.
 */
#include "analysis/solar/shading_settings.h"

#include <gtest/gtest.h>

#include "analysis/solar/object_shading.h"
#include "analysis/solar/sun_path_diagram.h"
#include "model/model3d.h"

namespace {

TEST(ShadingSettings, AdjacencyToleranceHasAOneMillimetreFloor) {
  struct Case {
    float entered, stored;
  } cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {25.0f, 25.0f}, {-3.0f, 1.0f}};
  // Entries below 1, zero and negative ones included, are stored as 1; larger ones are kept as
  // entered.
  for (const Case& c : cases) {
    Model3DClass model;
    float accuracy = 0.25f;
    AdjacencyValues v = ReadAdjacencyValues(model, accuracy);
    v.tolerance = c.entered;
    ApplyAdjacencyValues(v, model, accuracy);
    EXPECT_EQ(model.adjacencyTolerance, c.stored) << c.entered;
  }
}

TEST(ShadingSettings, AdjacencyNoneKeepsTheDensityAndShowsAgain) {
  Model3DClass model;
  float accuracy = 0.5f;
  AdjacencyValues v = ReadAdjacencyValues(model, accuracy);
  v.accuracyItem = kAccuracyItemNone;
  ApplyAdjacencyValues(v, model, accuracy);
  EXPECT_EQ(accuracy, 0.5f);
  EXPECT_FALSE(model.options2 & kOption2DetailedShading);
  // The density is still 0.5 here, so "None" has to come from the model's option bit, not from the
  // accuracy.
  EXPECT_EQ(ReadAdjacencyValues(model, accuracy).accuracyItem, kAccuracyItemNone);
  v.accuracyItem = 3;  // Low
  v.bothSides = true;
  v.showRays = true;
  v.altMaterial = true;
  ApplyAdjacencyValues(v, model, accuracy);
  // Low is stored as -1, a marker rather than a density, and must read back as item 3.
  EXPECT_EQ(accuracy, -1.0f);
  const AdjacencyValues back = ReadAdjacencyValues(model, accuracy);
  EXPECT_EQ(back.accuracyItem, 3);
  EXPECT_TRUE(back.bothSides);
  EXPECT_TRUE(back.showRays);
  EXPECT_TRUE(back.altMaterial);
}

TEST(ShadingSettings, SurfaceShadingStepsAndAccuracy) {
  Model3DClass model;
  SunPathDiagram diagram;
  float accuracy = 0.25f;
  SurfaceShadingValues v = ReadSurfaceShadingValues(model, diagram, accuracy);
  EXPECT_EQ(v.azimuthStep, 2.0f);
  EXPECT_EQ(v.accuracyItem, 2);
  v.azimuthStep = 7.0f;
  v.altitudeStep = 25.0f;
  v.accuracyItem = kAccuracyItemNone;  // "None" stores Full
  v.stressMode = 2;
  ApplySurfaceShadingValues(v, model, diagram, accuracy);
  // The steps become whole counts, rounded down: 360 / 7 = 51.4 gives 51 columns, and 90 / 25 =
  // 3.6 gives 3 rows.
  EXPECT_EQ(diagram.columns, 51);
  EXPECT_EQ(diagram.rows, 3);
  EXPECT_EQ(accuracy, 1.0f);
  EXPECT_EQ(diagram.stressMode, 2);
  EXPECT_FALSE(model.options2 & kOption2DetailedShading);  // not touched here
  const SurfaceShadingValues back = ReadSurfaceShadingValues(model, diagram, accuracy);
  // The step read back comes from the stored count, not from the entry: 360 / 51 = 7.06 and 90 / 3
  // = 30. The degree sign is the single Latin-1 byte B0.
  EXPECT_EQ(DegreeText(back.azimuthStep), "7.1\xB0");
  EXPECT_EQ(DegreeText(back.altitudeStep), "30.0\xB0");
  EXPECT_EQ(back.accuracyItem, 0);
  v.azimuthStep = 1.5f;
  ApplySurfaceShadingValues(v, model, diagram, accuracy);
  // 360 / 1.5 would be 240 columns; the count is held at 180, a step of 2 degrees.
  EXPECT_EQ(diagram.columns, 180);
}

TEST(ShadingSettings, Texts) {
  EXPECT_STREQ(AccuracyItemText(0), "Full (25x25)");
  EXPECT_STREQ(AccuracyItemText(3), "Low (1pt)");
  EXPECT_STREQ(AccuracyItemText(4), "None");
  EXPECT_STREQ(StressModeText(1), "Solar Stress - Direct + Diffuse");
  EXPECT_EQ(ShadingMaskAccuracy(), 0.25f);
  EXPECT_EQ(TheSubdivisionSettings().sizeX, 1000.0f);
}

}  // namespace
