#pragma once
// Shadows for the model view: the settings of the shadow display, the
// projection of an object's outline along the sun's rays onto a receiving
// plane (only the part on the sun's side of the plane, or only the part
// beyond it), and the painter's order of casters and reflectors.
//
// The projection is parallel: the sun is far enough away that its rays are
// parallel, and projecting along the unit sun vector in double precision
// keeps millimetre detail that a point a billion units away would lose in
// single precision.
#include <cstdint>
#include <vector>

#include "analysis/solar/overshadowing.h"
#include "common/vector3d.h"
#include "model/object_tags.h"

class Model3DClass;
class SunPositionClass;

// Display flags of the shadow display (the menu's and page's options); the
// sorting, reflections-only and shadows-only bits are the kShade... bits of
// the overshadowing pass.
inline constexpr std::int32_t kShadeOutlines = 1;
inline constexpr std::int32_t kShadeGroundOutlines = 2;
inline constexpr std::int32_t kShadeDaySunPath = 4;
inline constexpr std::int32_t kShadeAnnualLoopShown = 8;
inline constexpr std::int32_t kShadeFootprints = 128;
inline constexpr std::int32_t kShadeHiddenCast = 256;
inline constexpr std::int32_t kShadeHiddenReceive = 512;
inline constexpr std::int32_t kShadeObstructions = 4096;
inline constexpr std::int32_t kShadeSelectedOnly = 8192;
inline constexpr std::int32_t kShadeTransparentReflections = 0x4000;
inline constexpr std::int32_t kShadeSunView = 0x8000;
// Second flags word: the annual sun path drawn over the model.
inline constexpr std::int32_t kShade2AnnualSunPath = 1;

// Display modes: shadows and sun patches, the hourly profile, solar rays,
// projections onto tagged surfaces.
inline constexpr int kShadowModeShadows = 0;
inline constexpr int kShadowModeProfile = 1;
inline constexpr int kShadowModeRays = 2;
inline constexpr int kShadowModeProjections = 3;

// Below this solar altitude (radians) nothing is projected.
inline constexpr float kLowestShadowAltitude = 0.075f;

struct ShadowSettings {
  std::int32_t displayFlags = 0;
  std::int32_t displayFlags2 = 0;
  std::int32_t rayReflections = 1;
  float reflectorSpacing = 100.0f;
  float profileStep = 0.25f;
  float profileStart = 9.0f;
  float profileStop = 17.0f;
  std::int32_t displayMode = kShadowModeShadows;
};

// The program's one set.
ShadowSettings& TheShadowSettings();

class ShadowProjector {
 public:
  // The receiving plane (the ground z = 0 at first) and the unit vector
  // towards the sun.
  PlaneEquation plane;
  Vector3D sunVector{0.0f, 0.0f, 1.0f};
  float sunAltitude = 1.0f;

  void ResetPlane();
  void SetPlane(const PlaneEquation& p);
  void SetSun(const SunPositionClass& sun);

  // Whether the point lies on the sun's side of the plane (points on the
  // plane count).
  bool OnSunSide(const Vector3D& p) const;
  // The point moved along the sun's rays onto the plane.
  Vector3D Project(const Vector3D& p) const;
  // Appends the projection of the part of the ring on the sun's side of
  // the plane (beyond: the part on the far side). style > 0 closes the
  // ring. False, adding nothing, when the sun is too low or the plane is
  // edge-on to the sun.
  bool ProjectOutline(const Vector3D* nodes, int count, int style, std::vector<Vector3D>& out,
                      bool beyond = false) const;
};

// The painter's order: zones with their own colours (flag 0x8000) after the
// others (before them when `flagFirst`), then by key, ascending or
// descending; equal keys keep the given order. A strict weak ordering, so
// the sort is well defined.
struct PaintersKey {
  bool ownColours = false;
  float key = 0.0f;
};
bool PaintersLess(const PaintersKey& a, const PaintersKey& b, bool flagFirst, bool descending);
void SortPaintersOrder(std::vector<int>& objects, const std::vector<PaintersKey>& keys, bool flagFirst,
                       bool descending);

// Casters by transparency: the most transparent first (reversed: opaque
// first and zones with their own colours first). Reflectors by strength
// (specularity x (1 - transparency)): the strongest last (reversed: first).
void SortCasters(const Model3DClass& model, std::vector<int>& casters, bool reversed);
void SortReflectors(const Model3DClass& model, std::vector<int>& reflectors, bool reversed);
