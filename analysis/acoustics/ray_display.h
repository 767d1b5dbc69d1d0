#pragma once
// The ray store on the model canvas: the five display modes (static rays,
// reflector coverage, surface incidence, particles, animated rays) and the
// point list, their colours (level scale, ray classes, reflection depth),
// labels and legend, and the particles' walk along the rays.
#include <string>
#include <vector>

#include "analysis/acoustics/ray_store.h"
#include "analysis/grid/legend.h"
#include "common/drawing.h"

class Draw3DClass;
class Model3DClass;

// Colours (TColor, red in the low byte).
TColor RayClassColour(int rayClass);
TColor RayClassColourAt(int row, int column);  // a row outside 0..5: Masked
TColor ReflectionDepthColour(int depth);
// Absolute levels: black at the minimum to yellow at the maximum (yellow
// when the range is empty).
TColor RayLevelColour(float level, float minLevel, float maxLevel);
// A level and time by the store's reference: classes when relative, else
// the level scale.
TColor RayValueColour(const RayManagementClass& store, float level, float time);
// A ray's particle colour: depth of its segment with flag 128, else its
// level and time.
TColor RayParticleColour(const RayManagementClass& store, const RayRecord& ray);

// Places a ray's particle `distance` mm along its path: position, level and
// time interpolated; 1 while it travels, 0 when it has finished (beyond the
// path, or below the cut-off level with flag 256).
int PlaceParticle(RayManagementClass& store, int ray, double distance);
// Every particle at the store's animation distance (clamped to 0..longest
// path); 0 without rays.
int SetAnimationDistance(RayManagementClass& store, float distance);
// animationDistance and every particle back at the start.
void RewindAnimation(RayManagementClass& store);

struct RayLegend {
  std::string title;
  std::vector<SimpleLegendClass::KeyEntry> entries;
};
// The legend of the display mode (not for the point list, which uses the
// value legend). `selectedSurfaces` lists the colours of the selected
// surfaces in reflector coverage.
RayLegend MakeRayLegend(const RayManagementClass& store, const std::vector<TColor>& selectedSurfaces = {});
// The point list's legend: 0..M with M = the largest value + 50 rounded to
// 100, in W/m2.
void SetPointListLegend(const RayManagementClass& store, SimpleLegendClass& legend);

// Draws the store on the canvas in its display mode (full: a full redraw);
// the legend after. 0 when Esc stopped a point-list drawing.
struct RayCanvasContext {
  const Model3DClass* model = nullptr;
  SimpleLegendClass* pointLegend = nullptr;  // the point list's legend
  bool legendAtBottom = false;               // the analysis grid's legend is shown
  TColor selectionColour = 0x00FFFF;
  TColor labelColour = 0xFFFFFF;
  std::function<bool()> escape;
};
int DrawRaysOnCanvas(RayManagementClass& store, Draw3DClass& d, const RayCanvasContext& context);

// The program's one ray store and the point list's legend, which the model
// canvas, the OpenGL view and the acoustics' commands share.
RayManagementClass& TheRayStore();
SimpleLegendClass& TheRayPointLegend();

// The animation frame file "%s_%03d.bmp".
std::string AnimationFrameName(const std::string& base, int frame);
