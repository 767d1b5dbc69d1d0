/*
 * Computes an element's steady resistance and its response to a periodic heat flow. Each
 * conducting layer becomes a 2 x 2 complex matrix, and CalcLayerThermal multiplies these from the
 * inside surface to the outside one while summing resistance, thickness and weight.
 * ApplyLayerThermal then derives the rounded properties from that result; UpdateThermalProperties
 * runs both.
 */
#include "libraries/thermal_layers.h"

#include <cmath>
#include <numbers>

#include "common/geometry.h"

namespace {

using Complex = std::complex<double>;

// The matrix of a pure resistance without heat storage; a resistance of 0 gives the identity.
void Identity(Complex m[2][2], double resistance) {
  m[0][0] = 1.0;
  m[0][1] = resistance;
  m[1][0] = 0.0;
  m[1][1] = 1.0;
}

void MultiplyInto(Complex p[2][2], const Complex m[2][2]) {
  // The product is built in a separate array because each row of p is still needed while its new
  // entries are computed.
  Complex r[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) r[i][j] = p[i][0] * m[0][j] + p[i][1] * m[1][j];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) p[i][j] = r[i][j];
}

// Limits the stored count to 0..kElementLayerCount, so a bad count cannot index outside the layer
// array.
int LayerCount(const ElementRecord& element) {
  int n = element.layerCount;
  if (n < 0) return 0;
  return n > kElementLayerCount ? kElementLayerCount : n;
}

}  // namespace

void LayerMatrix(const LayerMaterialRecord& layer, Complex out[2][2]) {
  const double L = layer.width * 0.001;
  const double k = layer.conductivity;
  // An air gap takes its width in metres as its resistance. The test on k also keeps the divisions
  // below from dividing by zero.
  if (layer.hatch < 10 || k <= 0.0) {
    Identity(out, L);
    return;
  }
  const double R = L / k;
  const double xi = std::sqrt(std::numbers::pi * L * L * double(layer.density) * double(layer.specificHeat) /
                              (k * kThermalPeriodSeconds));
  // Zero density or specific heat gives xi = 0, by which the formulas below would divide; the
  // layer is then a plain resistance. The negated test catches NaN too.
  if (!(xi > 0.0)) {
    Identity(out, R);
    return;
  }
  const double ch = (std::exp(xi) + std::exp(-xi)) / 2.0;
  const double sh = (std::exp(xi) - std::exp(-xi)) / 2.0;
  const double c = std::cos(xi), s = std::sin(xi);
  out[0][0] = out[1][1] = Complex(c * ch, s * sh);
  // For small xi the real part approaches L / k, which agrees with the plain resistance used
  // above.
  out[0][1] = L / (2.0 * k * xi) * Complex(sh * c + ch * s, ch * s - sh * c);
  out[1][0] = k * xi / L * Complex(sh * c - ch * s, sh * c + ch * s);
}

LayerThermalResult CalcLayerThermal(ElementRecord& element) {
  LayerThermalResult result;
  const int n = LayerCount(element);
  if (n == 0) return result;
  result.calculated = true;
  result.totalResistance = kInsideSurfaceResistance;
  Identity(result.p, kInsideSurfaceResistance);
  // Runs from the last layer, the innermost, out to layer 0. The matrix product is not
  // commutative, so the direction matters.
  for (int i = n - 1; i >= 0; --i) {
    LayerMaterialRecord& layer = element.layers[i];
    if (!(layer.conductivity > 0.0f)) continue;
    if (!(layer.width > 0.0f)) layer.width = 1.0f;
    const double L = layer.width * 0.001;
    result.thickness += L;
    result.weight += L * layer.density;
    Complex m[2][2];
    LayerMatrix(layer, m);
    // Must treat air gaps as LayerMatrix does, or the resistance and the matrix would disagree.
    result.totalResistance += layer.hatch < 10 ? L : L / layer.conductivity;
    MultiplyInto(result.p, m);
  }
  result.totalResistance += kOutsideSurfaceResistance;
  Complex outside[2][2];
  Identity(outside, kOutsideSurfaceResistance);
  MultiplyInto(result.p, outside);
  return result;
}

int ApplyLayerThermal(ElementRecord& element, const LayerThermalResult& result) {
  if (!result.calculated) return 0;
  float* prop = element.properties;
  prop[ElementProp::kUValue] = RoundToDecimals(float(1.0 / result.totalResistance), 2);
  // Stays 0 when no layer conducts, and the old property is then kept.
  if (result.thickness > 0) prop[ElementProp::kThickness] = RoundToDecimals(float(result.thickness * 1000.0), 1);
  if (result.weight > 0) prop[ElementProp::kWeight] = RoundToDecimals(float(result.weight), 3);
  const Complex p12 = result.p[0][1];
  if (p12 != Complex(0.0, 0.0)) {
    prop[ElementProp::kAdmittance] = RoundToDecimals(float(std::abs(result.p[1][1] / p12)), 2);
    // The rounded U-value is used here. It can be 0: a resistance of 250 gives 0.004, which rounds
    // to 0.00, hence the test before dividing.
    const double u = prop[ElementProp::kUValue];
    // A window keeps the refractive index of its glass in that place, which
    // the solar gains through it read: it has no decrement factor to take.
    if (u > 0 && element.type != kElementWindow)
      prop[ElementProp::kDecrementFactor] = RoundToDecimals(float(std::abs(1.0 / (u * p12))), 2);
  }
  return 1;
}

int UpdateThermalProperties(ElementRecord& element) {
  return ApplyLayerThermal(element, CalcLayerThermal(element));
}
