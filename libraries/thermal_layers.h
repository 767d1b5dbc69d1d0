#pragma once
// Thermal values of a construction from its layers by the admittance
// (matrix) method with a 24-hour period: U-value, admittance, decrement
// factor, thickness and weight. Layer 0 is the outermost layer.
#include <complex>

#include "libraries/element_record.h"

inline constexpr double kInsideSurfaceResistance = 0.12;   // m2K/W, next to the last layer
inline constexpr double kOutsideSurfaceResistance = 0.06;  // m2K/W, next to layer 0
inline constexpr double kThermalPeriodSeconds = 86400.0;

using ThermalMatrix = std::complex<double>[2][2];

struct LayerThermalResult {
  bool calculated = false;     // false: the element has no layers
  double totalResistance = 0;  // Rt, m2K/W, both surfaces included
  double thickness = 0;        // m, layers that conduct
  double weight = 0;           // kg/m2
  std::complex<double> p[2][2] = {};  // the whole construction's matrix
};

// The 2 x 2 matrix of one layer of L metres; an air gap (hatch below 10) is
// the pure resistance L (the cavity's thickness in metres is its
// resistance), as is a layer without thermal mass.
void LayerMatrix(const LayerMaterialRecord& layer, std::complex<double> out[2][2]);

// Runs the calculation over the element's layers. Layers whose conductivity
// is not above 0 are left out; a width of 0 or less is first set to 1 mm in
// the element itself.
LayerThermalResult CalcLayerThermal(ElementRecord& element);

// Stores the rounded results: property 0 U-value (2 decimals), 8 thickness
// in mm (1 decimal, when above 0), 9 weight (3 decimals, when above 0),
// 1 admittance |P22/P12| and 4 decrement factor |1/(U P12)| with the
// rounded U (2 decimals, when P12 is not 0). The thermal lag is left as it
// is. 1 when stored, 0 for an element without layers.
int ApplyLayerThermal(ElementRecord& element, const LayerThermalResult& result);

// Both steps.
int UpdateThermalProperties(ElementRecord& element);
