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

// The trail of a ray in the animated-ray display with arrows: the piece of
// its path from `distance` - `length` (the source when that is below 0) to
// `distance`, as points, with the segment each piece runs on (piece i, from
// point i to point i + 1, lies on segment segments[i]). Empty when the
// trail starts beyond the path.
struct RayTrail {
  std::vector<Vector3D> points;
  std::vector<int> segments;
};
RayTrail MakeRayTrail(const RayManagementClass& store, int ray, double distance, double length);
// The trail's length: eight marker sizes of the canvas.
inline constexpr float kRayTrailMarkers = 8.0f;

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

// Whether an object takes part in reflector coverage and surface incidence
// (a closed surface on a shown zone), and whether it is selected (or being
// selected).
bool IsRayDisplaySurface(const Model3DClass& model, int object);
bool IsRaySelectedObject(const Model3DClass& model, int object);

// The colours of the selected surfaces in reflector coverage and surface
// incidence, in object order: pale colours from the store's colour seed,
// so an outline, its crosses and its legend entry share one colour and keep
// it from one drawing to the next.
std::vector<TColor> SelectedSurfaceColours(const RayManagementClass& store, const Model3DClass& model);
// A new colour seed (Alt held while the display is drawn).
void ReseedSurfaceColours(RayManagementClass& store);

// Draws the store on the canvas in its display mode (full: a full redraw);
// the legend after. 0 when Esc stopped a point-list drawing.
struct RayCanvasContext {
  const Model3DClass* model = nullptr;
  SimpleLegendClass* pointLegend = nullptr;  // the point list's legend
  bool legendAtBottom = false;               // the analysis grid's legend is shown
  TColor selectionColour = 0x00FFFF;
  TColor labelColour = 0xFFFFFF;
  bool reseed = false;  // Alt held: the selected surfaces take new colours
  std::function<bool()> escape;
};
int DrawRaysOnCanvas(RayManagementClass& store, Draw3DClass& d, const RayCanvasContext& context);

// The program's one ray store and the point list's legend, which the model
// canvas, the OpenGL view and the acoustics' commands share.
RayManagementClass& TheRayStore();
SimpleLegendClass& TheRayPointLegend();

// The animation frame file "%s_%03d.bmp".
std::string AnimationFrameName(const std::string& base, int frame);
