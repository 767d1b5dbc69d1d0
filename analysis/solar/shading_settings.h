#pragma once
// The settings that the subdivision, adjacency and surface-shading dialogs
// edit, and the rules by which the dialogs read and store them: tile sizes,
// the adjacency spacing and tolerance (never below 1 mm), the shading sample
// density, both-sides and test-point options, and the sky grid's resolution
// and displayed data.
#include <cstdint>
#include <string>

class Model3DClass;
struct SunPathDiagram;

struct SubdivisionSettings {
  float offset = 0.0f;  // mm
  std::int32_t flags = 0;  // 1 fully inside, 2 align to the display grid, 4 trim to fit
  float sizeX = 1000.0f, sizeY = 1000.0f, sizeZ = 1000.0f;  // mm
};
enum SubdivisionFlags : std::int32_t { kSubdivideInside = 1, kSubdivideGrid = 2, kSubdivideTrim = 4 };

// The program's subdivision settings and shading sample density (0.25 at
// start: "Medium (5x5)").
SubdivisionSettings& TheSubdivisionSettings();
float& ShadingMaskAccuracy();

// Model option bits these dialogs edit.
inline constexpr std::int32_t kOption2DetailedShading = 1;  // second word
inline constexpr std::int32_t kOption3AltMaterial = 0x8000;  // third word

// Accuracy list items: 0 Full, 1 High, 2 Medium, 3 Low, 4 None.
inline constexpr int kAccuracyItemNone = 4;
const char* AccuracyItemText(int item);

struct AdjacencyValues {
  float spacing = 0.0f;    // mm
  float tolerance = 0.0f;  // mm
  bool altMaterial = false;
  int accuracyItem = 2;
  bool bothSides = false;
  bool showRays = false;
  bool autoSave = false;
};
// What the adjacency dialog shows: "None" while detailed shading is off.
AdjacencyValues ReadAdjacencyValues(const Model3DClass& model, float accuracy);
// Stores them: the tolerance raised to 1 mm; items 0..3 switch detailed
// shading on and set the density, "None" switches it off and keeps it.
void ApplyAdjacencyValues(const AdjacencyValues& values, Model3DClass& model, float& accuracy);

struct SurfaceShadingValues {
  float azimuthStep = 2.0f;   // degrees
  float altitudeStep = 2.0f;  // degrees
  int accuracyItem = 0;
  bool showRays = false;
  bool bothSides = false;
  int stressMode = 0;  // 0..3
};
SurfaceShadingValues ReadSurfaceShadingValues(const Model3DClass& model, const SunPathDiagram& diagram,
                                              float accuracy);
// Steps below 2 degrees count as 2; any item but High, Medium and Low (so
// also "None") stores Full.
void ApplySurfaceShadingValues(const SurfaceShadingValues& values, Model3DClass& model, SunPathDiagram& diagram,
                               float& accuracy);
// "%0.1f" and a degree sign (Latin-1).
std::string DegreeText(float degrees);
const char* StressModeText(int mode);
