#pragma once
// The model settings: the drawing grid and extents, the view, the background
// bitmap, the analysis grid and the site, as the model settings dialog shows
// and takes them. The dialog copies its controls' texts into
// ModelSettingsTexts; everything is read and checked before anything is
// applied, so a refused entry leaves the model, the view, the site and the
// grid exactly as they were.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class Draw3DClass;
class LengthUnits;
class Model3DClass;
class SunPositionClass;

namespace olx::app {

// Pages of the dialog, by number.
enum ModelSettingsPage : int { kPageGrid = 0, kPageView = 1, kPageBitmap = 2, kPageAnalysis = 3, kPageLocation = 4 };

// Display bits of the model's second option word that the grid page shows.
inline constexpr int32_t kOption2CanvasTextHidden = 1024;
inline constexpr int32_t kOption2AxisShown = 8192;
inline constexpr int32_t kOption2NorthHidden = 16384;
inline constexpr int32_t kOption2GridHidden = 32768;
// Bits of the model view's option word: the 3-D point size locked, the X and
// Y grid steps unlocked.
inline constexpr int32_t kViewPointSizeLocked = 1;
inline constexpr int32_t kViewGridUnlocked = 2;

// The lens choices of the view page and their factors.
inline constexpr int kLensCount = 5;
extern const char* const kLensNames[kLensCount];
extern const float kLensFactors[kLensCount];
// The lens item shown for a view's lens factor.
int LensItemForFactor(float factor);

inline constexpr int kTerrainCount = 4;
extern const char* const kTerrainNames[kTerrainCount];
inline constexpr int kBitmapModeCount = 4;
extern const char* const kBitmapModeNames[kBitmapModeCount];

// What the pages hold, as typed.
struct ModelSettingsTexts {
  // Grid page.
  std::string gridX, gridY;
  std::array<std::string, 3> minimum, maximum;
  bool gridUnlocked = false, northPoint = true, axialMarkings = false, canvasText = true, modelGrid = true;
  // View page (applied only when the page is shown).
  bool viewPageShown = false;
  std::string azimuth, altitude, originX, originY, fit, pointSize, zoom;
  int lens = 2;
  bool pointSizeLocked = false;
  // Bitmap page (empty edits read as 0).
  std::string bitmapX, bitmapY, bitmapWidth, bitmapHeight;
  int bitmapMode = 0;
  bool bitmapShown = false;
  // Analysis page: start positions, sizes and cell counts.
  std::array<std::string, 3> gridStart, gridSize, gridCounts;
  // Location page.
  int month = 0;  // 0 January .. 11 December
  std::string date, time;
  bool daylightSaving = false;
  std::string latitude, longitude, north;  // degrees
  int timeZone = -1;                       // item of the time-zone table, -1 none
  int terrain = 0;
};

// The same, read into numbers (lengths in millimetres, angles in degrees).
struct ModelSettingsValues {
  float gridStep[2] = {};
  float minimum[3] = {}, maximum[3] = {};
  int32_t displayBits = 0;  // the four display bits of the second option word
  bool gridUnlocked = false;
  bool viewPageShown = false;
  float azimuth = 0, altitude = 0, originX = 0, originY = 0, fit = 0, pointSize = 0, zoom = 1;
  int lens = 2;
  float bitmapPosition[2] = {}, bitmapSize[2] = {};
  int bitmapMode = 0;
  bool bitmapShown = false;
  float gridStart[3] = {}, gridSize[3] = {};
  int gridCounts[3] = {};  // 0: keep the current count
  int month = 0, dayOfMonth = 1, dayOfYear = 1;
  double hour = 12.0;
  bool daylightSaving = false;
  float latitude = 0, longitude = 0, north = 0;
  int timeZone = -1;
  int terrain = 0;
};

// The outcome of reading and checking the texts.
struct ModelSettingsCheck {
  enum Kind { kAccepted, kBadEntry, kTimeZoneMismatch };
  Kind kind = kAccepted;
  std::string message;  // the message or question to show
  int page = -1;        // the page of the refused entry
  std::string field;    // its control's object name
  int expectedZone = -1;
  bool Accepted() const { return kind == kAccepted; }
};

inline constexpr const char* kTimeZoneQuestion =
    "ERROR: Impossible longitude and timezone combination.  The selected timezone must match the specified "
    "longitude.\n\nWould you like to auto-correct the timezone ?";

// A typed number: an expression, or a text that begins with a number ("12th",
// "45.0°"); false for a text without one or a value that is not finite.
bool ReadEnteredNumber(const std::string& text, double& value);
// A typed length in the display units; false as above or beyond the usable
// lengths.
bool ReadEnteredLength(const LengthUnits& units, const std::string& text, float& millimetres);

// Reads every page's texts. On success `out` holds the values; otherwise the
// check names the entry (a text that is not a number, a position off the
// globe) or the time-zone mismatch with the zone the longitude needs.
// `checkTimeZone` false skips the zone check ("Set as Default" writes what
// is shown).
ModelSettingsCheck ReadModelSettings(const ModelSettingsTexts& texts, const LengthUnits& units,
                                     ModelSettingsValues& out, bool checkTimeZone = true);
// Reads the view page alone (its "Apply Settings" and "Fit to Window").
ModelSettingsCheck ReadViewSettings(const ModelSettingsTexts& texts, const LengthUnits& units,
                                    ModelSettingsValues& out);

// The analysis grid's new extents and counts from the analysis page.
struct AnalysisGridPlan {
  float minimum[3] = {}, maximum[3] = {};
  int counts[3] = {};
  bool resize = false;   // the counts changed
  bool changed = false;  // extents or counts changed: set the extents, reset the values
};
AnalysisGridPlan PlanAnalysisGrid(const ModelSettingsValues& values, const float currentMin[3],
                                  const float currentMax[3], const int currentCounts[3]);

// Where OK applies the values.
struct ModelSettingsTargets {
  Draw3DClass* view = nullptr;
  Model3DClass* model = nullptr;
  SunPositionClass* site = nullptr;
  // The model script's events: kind 8 "OnTime(%g)", kind 4 "OnDate(%d, %d, %d)".
  std::function<void(int kind)> scriptEvent;
};

// Applies accepted values in the dialog's order: drawing grid and extents,
// display bits, month, time, date, position and daylight saving, meridian of
// the chosen zone (kept when none is chosen), terrain, bitmap placement, and
// the view settings when the view page was shown. The analysis grid is the
// caller's (PlanAnalysisGrid).
void ApplyModelSettings(const ModelSettingsValues& values, ModelSettingsTargets& targets);

// The view page's "Apply Settings": angles and lens for the 3-D kinds, origin
// offset, fit value and point size, then the view recentred and zoomed.
void ApplyViewSettings(const ModelSettingsValues& values, Draw3DClass& view);

// The start-up defaults written by "Set as Default".
std::string FormatGridDefaults(const ModelSettingsValues& values);
// The zone's meridian, or `currentMeridian` (radians) when no zone is chosen.
std::string FormatLocationDefaults(const ModelSettingsValues& values, float currentMeridian);
std::string FormatDateTimeDefaults(const ModelSettingsValues& values);

// Puts stored defaults back at start-up (each text applied only when longer
// than 2 characters and holding all its fields); false when nothing applied.
bool ApplyGridDefaults(const std::string& text, Draw3DClass& view, Model3DClass& model);
bool ApplyLocationDefaults(const std::string& text, SunPositionClass& site, Model3DClass& model);
bool ApplyDateTimeDefaults(const std::string& text, SunPositionClass& site);

}  // namespace olx::app
