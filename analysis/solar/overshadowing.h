#pragma once
// The overshadowing pass of the sun-path diagram: before the diagram's body
// is drawn, it paints what stands between the shown object and the sky -
// the object's calculated sky grid or shading table when one holds, else
// the outlines of the other objects as seen from the object's centre, and
// the mirror images seen in solar reflectors - and keeps the diagram's
// record (reference point, orientation, table-valid flag, sky results) up
// to date.
//
// The outlines are projected in parallel (TBB), each object into its own
// buffer, and drawn afterwards one by one in the painter's order, so a
// serial run and a parallel run draw the same pixels.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/drawing.h"
#include "model/object_tags.h"

class Draw2DClass;
class Model3DClass;
class ShadingTableSet;
class SunPathPainter;
class SunPositionClass;
struct SunPathDiagram;

// Display options of the shading engine that the pass reads.
inline constexpr std::int32_t kShadeReverseOrder = 64;
inline constexpr std::int32_t kShadeReflectionsOnly = 1024;
inline constexpr std::int32_t kShadeShadowsOnly = 2048;

struct OvershadowingOptions {
  std::int32_t displayFlags = 0;     // the kShade... bits
  bool outlinesOnly = false;         // "Show All Shadows as Outlines"
  bool hiddenZonesCastShadows = false;
  bool parallel = true;              // off: the serial reference
  bool alt = false;                  // Alt held: the table's weighted sky %
  int skyModel = 0;                  // of the analysis settings
};

// One object's outline as the diagram shows it, in canvas pixels.
struct ObstructionOutline {
  int object = -1;
  int style = 0;          // 0 open polyline, 1 outline, 2 filled
  TColor colour = 0;
  bool above = false;     // some node lies above the reference point
  float minX = 0, maxX = 0;  // chart kinds: the x extent in degrees
  std::vector<float> points;  // x, y pairs
};

class OvershadowingPass {
 public:
  OvershadowingPass(Model3DClass& model, SunPathDiagram& diagram, Draw2DClass& drawing, SunPositionClass& sun,
                    SunPathPainter& painter);

  OvershadowingOptions options;
  const ShadingTableSet* tables = nullptr;
  // Esc between batches of objects (true stops the loop) and progress 0..1.
  std::function<bool()> cancelled;
  std::function<void(float)> progress;

  // The pass: 0 when the diagram has no object, else 1. `warning` tells
  // whether the status line should say that the diagram is based on the
  // object's geometric centre.
  int Run();
  bool warning = false;
  // The object the pass showed (-1 none) and how many outlines it drew.
  int shownObject = -1;
  int drawnOutlines = 0;

  // Whether an object's zone lets it cast shadows (not switched off; not
  // hidden unless hidden zones cast shadows).
  bool CanCastShadow(int object) const;
  // The objects drawn as obstructions of p, in the painter's order (a
  // strict order, stable for equal keys: the most transparent first, the
  // zones with their own colours after the others; reversed by option).
  std::vector<int> ListCasters(int p, int excluded) const;
  // The outline of one object from the diagram's reference point; style
  // -1 when the object is skipped. Safe from several threads.
  ObstructionOutline ProjectObstruction(int object) const;
  // The colour of an obstruction (reflective: its mirror image).
  TColor ObstructionColour(int object, bool reflective);
  void DrawOutline(const ObstructionOutline& outline);

 private:
  void ProjectRing(int object, bool closed, ObstructionOutline& out, bool& above) const;
  // The three sky results marked as not computed (-1), so that the
  // information block names none until the shown surface's grid gives them.
  void ClearSkyFactors();

  Model3DClass& model_;
  SunPathDiagram& d_;
  Draw2DClass& g_;
  SunPositionClass& sun_;
  SunPathPainter& painter_;
};

// Status text shown when the diagram falls back to the object's centre.
inline constexpr const char* kGeometricCentreWarning =
    "WARNING: Diagram based on geometric centre of object - click 'Calculate Shading' for more accurate "
    "calculation.";
