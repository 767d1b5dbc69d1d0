#pragma once
// Shading-device design: for one selected window (any planar surface) and a
// design day and hours, new model objects that keep the sun off the window:
// a rectangular shade, optimised shades whose outline follows the sun,
// a top plate with side fins, a row of pergola louvres, or one sun outline
// per window node. Lengths in model millimetres, angles in radians, hours
// decimal.
//
// The window's local axes: x along the outward normal, z up its slope, y
// horizontally along it. The start side (where the morning sun stands) is
// the low-y side at southern sites and the high-y side at northern ones.
#include <cstdint>
#include <vector>

#include "common/vector3d.h"

class Model3DClass;
class SunPositionClass;
struct AnalysisSettings;
struct PlaneEquation;

enum ShadingDeviceKind : int {
  kRectangularShade = 0,
  kOptimisedShadeOn = 1,
  kOptimisedShadeUntil = 2,
  kSurroundingShade = 3,
  kSolarPergola = 4,
  kNodeProfiles = 5,
};
inline constexpr int kShadingDeviceKinds = 6;
// The list texts of the kinds, by kind.
extern const char* const kShadingDeviceKindNames[kShadingDeviceKinds];

struct ShadingDeviceOptions {
  float topOffset = 100.0f;   // above the window's top edge; 0 or less: 100 (written back)
  float sideOffset = 100.0f;  // beyond each side edge; 0 or less: 100 (written back)
  float shadeAngle = 0.0f;    // tilt below the window's perpendicular; the pergola's fin depth (mm)
  int32_t reserved = 0;
  float startHour = 9.0f;
  float endHour = 16.0f;
};

// The design sun of a design: the site (latitude, longitude, meridian,
// north angle) of `site`, daylight saving off, on day `day` (1..365) at
// noon. Its sunrise and sunset fields become the design hours' limits.
SunPositionClass MakeDesignSun(const SunPositionClass& site, int day);

// The dialog's hour rules on the design sun's sunrise R and sunset S: a
// from hour outside R..S becomes R, a to hour outside it S, and a from hour
// not before the to hour gives R..S.
void ClampDesignHours(const SunPositionClass& design, float& from, float& to);
// Whether hours this close to sunrise or sunset are likely to make an
// extremely large shade (rectangular and "On" kinds only).
bool IsLikelyLargeShade(int kind, const SunPositionClass& design, float from, float to);

// The message asked when the window faces away from the sun.
inline constexpr const char* kFacingAwayQuestion = "Object normal faces away from sun.\nReverse it's normal?";
inline constexpr const char* kNoSunOnWindowMessage =
    "The sun does not reach the front of this window between the design hours.\n"
    "No shading device was made.";
inline constexpr const char* kOneDayPeriodMessage =
    "Node profiles need an analysis period of more than one day.\nNo shading device was made.";

// Builds the device of `kind` for the single selected planar surface. The
// design sun's limits are narrowed to the hours when the sun stands in front
// of the window; kinds 3 and 4 move its hour. Options' offsets of 0 or less
// become 100. Node profiles read the period of `period`. `ctrlHeld` at a
// southern site makes kinds 1 and 2 draw their construction lines instead.
// One undo step covers the whole design. 1 when a device was attempted; 0
// with the model unchanged when no single planar surface is selected, the
// facing question is cancelled, the sun never stands in front of the window
// in the design hours, or node profiles are asked for over one day.
// The solar pergola also sets the hour of `programSun` (the program's own
// sun position) when one is given.
int DesignShadingDevice(Model3DClass& model, int kind, SunPositionClass& design, ShadingDeviceOptions& options,
                        const AnalysisSettings& period, bool ctrlHeld = false, SunPositionClass* programSun = nullptr);

// One closed Partition per node of the window, outlining on the plane the
// sun positions of the period (folded about the solstices) seen through
// that node; the window is deselected, the outlines selected. The end day
// used; 0 for an invalid window.
int CreateNodeShadeProfiles(Model3DClass& model, int window, const PlaneEquation& plane, const SunPositionClass& site,
                            const AnalysisSettings& period);

// The single selected object when it is a planar surface, else -1.
int SelectedWindow(const Model3DClass& model);
