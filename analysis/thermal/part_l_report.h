#pragma once
// The UK Part L compliance report: the envelope of the heated thermal zones
// sorted into eleven element categories and nine compass sectors (areas and
// area x U sums, glazing by orientation, window and rooflight solar gains
// spread over the floor), and the HTML page built from a template whose
// tokens take the project texts and the result tables. Everything the
// tallies need is kept in the tallies: the model and the element library
// are left as they were.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/thermal/export_text.h"
#include "common/vector3d.h"

class LibraryClass;
class Model3DClass;
class SunPositionClass;

// Report options (the Part L options word).
enum PartLReportOption : std::int32_t {
  kReportADL1 = 1,
  kReportADL2 = 2,
  kReportElemental = 4,
  kReportTargetU = 8,
  kReportNotional = 16,
  kReportSolarGains = 32,
  kReportSummary = 256,
  kReportSchedule = 512,
  kReportDrawSolarZones = 0x4000,
};
inline constexpr std::int32_t kPartLDefaultOptions = 831;

inline constexpr int kPartLCategoryCount = 11;
struct PartLCategory {
  const char* label;
  float allowableU;
};
extern const PartLCategory kPartLCategories[kPartLCategoryCount];

// The compass sector 0..8 of an azimuth in degrees (8 is horizontal).
int CompassSector(float azimuthDegrees);
const char* GetSectorName(int sector);

struct EnvelopeTally {
  float openingArea = 0, heatedFloorArea = 0, floorArea = 0, groundFloorArea = 0, groundFloorLoss = 0;
  std::array<float, 9> opaqueBySector{}, glazingBySector{};
  std::array<float, kPartLCategoryCount> categoryLoss{}, categoryArea{};
  // By element: exposed area counted, and the part of it over the limit
  // for an individual element.
  std::vector<float> elementArea, elementOver;
};

struct SolarTally {
  std::array<float, 9> windowGain{}, skylightGain{}, floorShare{};
};

// The pen colour of a compass sector as the canvas takes colours
// (0xBBGGRR): north blue, east green, south yellow, west aqua, horizontal
// fuchsia, the diagonals between.
std::int32_t SectorPenColour(int sector);

// The solar zones drawn on the model view while they are worked out: each
// window in its sector's colour, then each floor sample point with a dot
// per sector serving it (shifted one pixel right per sector already drawn
// at that point, the first at -1), the view repainted after the windows
// and after every 101 dots.
struct PartLDrawing {
  std::function<void(std::int32_t colour, int object)> window;
  std::function<void(std::int32_t colour, const Vector3D& point, int shift)> point;
  std::function<void()> repaint;
};

// What the envelope walk needs.
struct PartLModel {
  Model3DClass* model = nullptr;
  const LibraryClass* elements = nullptr;
  const SunPositionClass* sun = nullptr;
  // The error log (code, a, b).
  std::function<void(int, int, int)> warn;
  // Floor sampling spacing in mm.
  float sampleSpacing = 250.0f;
  // Set to draw the solar zones (the solar pass only).
  const PartLDrawing* drawing = nullptr;
};

// One zone into the tally (with `solar`: the tally and solar tally hold
// this zone alone, window gains spread over its floor). 1 for a zone of
// system type 3 or 4.
int CollectZoneElements(const PartLModel& m, int zone, float reach, EnvelopeTally& tally, SolarTally* solar);
// The underground and unheated-adjoining parts of the "adj" records.
void AddAdjacentElements(const PartLModel& m, const std::vector<AdjacencyRecord>& records, EnvelopeTally& tally);

// The target U-value of the domestic check (before the SEDBUK and solar
// modifiers): 0.35 - 0.19 Ar/At - 0.10 Ag/At + 0.413 Af/At (0 when At is 0).
float TargetUValue(float ar, float at, float ag, float af);
// The SEDBUK modifier of a fuel (0 mains gas .. 4 other) and efficiency.
float SedbukModifier(int fuel, float efficiency);
// The solar modifier 0.04 (Ws - Wn) / Wt (0 when Wt is 0).
float SolarModifier(float ws, float wn, float wt);

struct PartLInput {
  std::int32_t options = kPartLDefaultOptions;
  int fuel = 0;
  float sedbuk = 78.0f;
  int buildingType = 0;
  std::string projectTitle, jobNumber, client, run, notes;
  std::string templatePath;
  // The model view's painter, used with kReportDrawSolarZones.
  const PartLDrawing* drawing = nullptr;
};

// Writes the report page to `path` (".htm" added to a name without an
// extension): 1 when written, 0 after a message (empty model, nothing
// heated and the user stopped, template missing or unreadable, page not
// saved). Nothing is left at the path after a failure.
int WritePartLReport(ThermalExportRun& run, const PartLInput& input, std::string& path);
// The page's text (what WritePartLReport saves) from the template's text.
std::string PartLReportText(ThermalExportRun& run, const PartLInput& input, const std::string& templateText);
