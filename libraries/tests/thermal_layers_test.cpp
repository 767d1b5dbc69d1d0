/*
 * Checks the thermal calculation on small walls made by Layer and Wall. Some tests look at the
 * unrounded result of CalcLayerThermal or at the matrix of one layer, others at the rounded
 * properties written back into the element.
 */
#include "libraries/thermal_layers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The width is in millimetres, and a hatch below 10 makes the layer an air gap.
LayerMaterialRecord Layer(float width, float density, float heat, float conductivity, int hatch) {
  LayerMaterialRecord layer{};
  InitLayerMaterial(layer);
  layer.width = width;
  layer.density = density;
  layer.specificHeat = heat;
  layer.conductivity = conductivity;
  layer.hatch = hatch;
  return layer;
}

ElementRecord Wall(std::initializer_list<LayerMaterialRecord> layers) {
  ElementRecord e{};
  InitElementRecord(e);
  e.type = kElementWall;
  e.layerCount = 0;
  for (const auto& l : layers) e.layers[e.layerCount++] = l;
  return e;
}

const LayerMaterialRecord kConcrete = Layer(100, 2100, 840, 1.4f, 35);

TEST(ThermalLayers, ConcreteSlabGivesTheWorkedValues) {
  ElementRecord e = Wall({kConcrete});
  // A preset value shows that applying the result leaves the thermal lag alone.
  e.properties[ElementProp::kThermalLag] = 7.5f;
  LayerThermalResult r = CalcLayerThermal(e);
  ASSERT_TRUE(r.calculated);
  EXPECT_NEAR(r.totalResistance, 0.12 + 0.1 / 1.4 + 0.06, 1e-6);
  ASSERT_EQ(ApplyLayerThermal(e, r), 1);
  // The resistance is 0.12 + 0.0714 + 0.06 = 0.2514, and 1 / 0.2514 = 3.977 rounds to 3.98.
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kUValue], 3.98f);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kThickness], 100.0f);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kWeight], 210.0f);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kAdmittance], 5.03f);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kDecrementFactor], 0.85f);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kThermalLag], 7.5f);  // not calculated
}

TEST(ThermalLayers, AirGapIsAPureResistanceOfItsThicknessInMetres) {
  LayerMaterialRecord gap = Layer(50, 1.2f, 1000, 0.025f, 5);
  ElementRecord withGap = Wall({kConcrete, gap});
  LayerThermalResult r = CalcLayerThermal(withGap);
  // The gap adds 0.05, its width in metres. Its conductivity is ignored; dividing by it would have
  // added 0.05 / 0.025 = 2.
  EXPECT_NEAR(r.totalResistance, 0.12 + 0.05 + 0.1 / 1.4 + 0.06, 1e-6);
  EXPECT_NEAR(r.weight, 210 + 0.05 * 1.2, 1e-6);  // the gap's density still counts
  EXPECT_NEAR(r.thickness, 0.15, 1e-9);
  std::complex<double> m[2][2];
  LayerMatrix(gap, m);
  EXPECT_EQ(m[0][0], std::complex<double>(1.0));
  EXPECT_NEAR(m[0][1].real(), 0.05, 1e-12);
  EXPECT_EQ(m[1][0], std::complex<double>(0.0));
}

TEST(ThermalLayers, NonConductingLayerChangesNothing) {
  ElementRecord plain = Wall({kConcrete});
  // A layer with zero conductivity is skipped before its width and density are added, so even
  // thickness and weight stay those of the concrete alone.
  ElementRecord withDead = Wall({Layer(200, 900, 1000, 0.0f, 45), kConcrete});
  ASSERT_EQ(UpdateThermalProperties(plain), 1);
  ASSERT_EQ(UpdateThermalProperties(withDead), 1);
  for (int p : {0, 1, 4, 8, 9}) EXPECT_FLOAT_EQ(plain.properties[p], withDead.properties[p]) << p;
}

TEST(ThermalLayers, ZeroWidthBecomesOneMillimetreInTheElement) {
  ElementRecord e = Wall({Layer(0, 2100, 840, 1.4f, 35)});
  LayerThermalResult r = CalcLayerThermal(e);
  // The calculation writes the corrected width into the caller's element, not just into its own
  // result.
  EXPECT_FLOAT_EQ(e.layers[0].width, 1.0f);
  EXPECT_NEAR(r.thickness, 0.001, 1e-12);
}

TEST(ThermalLayers, ElementWithoutLayersIsLeftAlone) {
  ElementRecord e = Wall({});
  e.properties[ElementProp::kUValue] = 1.5f;
  // Without layers nothing is calculated, so the update returns 0 and the preset U-value survives.
  EXPECT_EQ(UpdateThermalProperties(e), 0);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kUValue], 1.5f);
}

TEST(ThermalLayers, LayerOrderMattersForAdmittanceNotForU) {
  LayerMaterialRecord insulation = Layer(50, 30, 1400, 0.035f, 45);
  // Layer 0 is the outermost. Resistances simply add up, so the order does not affect the U-value,
  // but the matrix product behind the admittance depends on it.
  ElementRecord out = Wall({insulation, kConcrete});  // heavy inside
  ElementRecord in = Wall({kConcrete, insulation});   // heavy outside
  UpdateThermalProperties(out);
  UpdateThermalProperties(in);
  EXPECT_FLOAT_EQ(out.properties[0], in.properties[0]);
  EXPECT_GT(out.properties[ElementProp::kAdmittance], in.properties[ElementProp::kAdmittance] + 1.0f);
  EXPECT_LT(out.properties[ElementProp::kDecrementFactor], 1.0f);
}

}  // namespace
