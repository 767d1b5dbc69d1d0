/*
 * Moves values between the dialogs and the places where they are kept: the model's option words,
 * the sky grid and two statics that last as long as the program. A Read function fills a value
 * struct for the dialog, and the matching Apply function writes the edited struct back. The
 * adjacency and surface pairs share the sample density and the both-sides and test-point bits, so
 * storing one changes what the other shows next.
 */
#include "analysis/solar/shading_settings.h"

#include <algorithm>
#include <cstdio>

#include "analysis/solar/object_shading.h"
#include "analysis/solar/sun_path_diagram.h"
#include "model/model3d.h"

namespace {

void SetBit(std::int32_t& word, std::int32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

}  // namespace

SubdivisionSettings& TheSubdivisionSettings() {
  static SubdivisionSettings settings;
  return settings;
}

float& ShadingMaskAccuracy() {
  static float accuracy = kAccuracyMedium;
  return accuracy;
}

const char* AccuracyItemText(int item) {
  switch (item) {
    case 0: return "Full (25x25)";
    case 1: return "High (10x10)";
    case 2: return "Medium (5x5)";
    case 3: return "Low (1pt)";
    case 4: return "None";
    default: return "";
  }
}

const char* StressModeText(int mode) {
  switch (mode) {
    case 0: return "Overshadowing Percentage";
    case 1: return "Solar Stress - Direct + Diffuse";
    case 2: return "Solar Stress - Diffuse Only";
    case 3: return "Solar Stress - Direct Only";
    default: return "";
  }
}

std::string DegreeText(float degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%0.1f\xB0", double(degrees));
  return text;
}

AdjacencyValues ReadAdjacencyValues(const Model3DClass& model, float accuracy) {
  AdjacencyValues v;
  v.spacing = model.sampleSpacing;
  v.tolerance = model.adjacencyTolerance;
  v.altMaterial = (model.spareOptions & kOption3AltMaterial) != 0;
  v.accuracyItem = (model.options2 & kOption2DetailedShading) ? AccuracyItem(accuracy) : kAccuracyItemNone;
  v.bothSides = (model.options2 & kOption2BothSides) != 0;
  v.showRays = (model.options & kOptionShowTestPoints) != 0;
  return v;
}

void ApplyAdjacencyValues(const AdjacencyValues& v, Model3DClass& model, float& accuracy) {
  model.sampleSpacing = v.spacing;
  // A NaN passes the test against 1 and is caught by the self-comparison, which fails for nothing
  // else: 0.4 and NaN both become 1, while 2.5 stays.
  model.adjacencyTolerance = v.tolerance < 1.0f || !(v.tolerance == v.tolerance) ? 1.0f : v.tolerance;
  SetBit(model.spareOptions, kOption3AltMaterial, v.altMaterial);
  SetBit(model.options2, kOption2BothSides, v.bothSides);
  SetBit(model.options, kOptionShowTestPoints, v.showRays);
  if (v.accuracyItem >= 0 && v.accuracyItem <= 3) {
    model.options2 |= kOption2DetailedShading;
    accuracy = AccuracyOfItem(v.accuracyItem);
  } else {
    model.options2 &= ~kOption2DetailedShading;
  }
  model.SetModified(1);
}

SurfaceShadingValues ReadSurfaceShadingValues(const Model3DClass& model, const SunPathDiagram& diagram,
                                              float accuracy) {
  SurfaceShadingValues v;
  // The grid holds counts, the dialog steps: 180 columns show as 2 degrees of azimuth and 45 rows
  // as 2 degrees of altitude. The floor of 1 keeps an empty grid from dividing by zero.
  v.azimuthStep = 360.0f / float(std::max(1, int(diagram.columns)));
  v.altitudeStep = 90.0f / float(std::max(1, int(diagram.rows)));
  v.accuracyItem = AccuracyItem(accuracy);
  v.showRays = (model.options & kOptionShowTestPoints) != 0;
  v.bothSides = (model.options2 & kOption2BothSides) != 0;
  v.stressMode = diagram.stressMode;
  return v;
}

void ApplySurfaceShadingValues(const SurfaceShadingValues& v, Model3DClass& model, SunPathDiagram& diagram,
                               float& accuracy) {
  diagram.SetGridSteps(v.azimuthStep, v.altitudeStep);
  SetBit(model.options2, kOption2BothSides, v.bothSides);
  SetBit(model.options, kOptionShowTestPoints, v.showRays);
  // "None" does not switch detailed shading off from here: the model's bit stays as it is and only
  // the density changes, to full.
  accuracy = (v.accuracyItem >= 1 && v.accuracyItem <= 3) ? AccuracyOfItem(v.accuracyItem) : kAccuracyFull;
  diagram.stressMode = std::clamp(v.stressMode, 0, 3);
}
