#pragma once
// Statistical reverberation times of a room in the nine octave bands by
// Sabine, Norris-Eyring and Millington-Sette, with the absorption of the
// audience and of the air; the choice of the most suitable formula, the
// optimum band for speech and music, the report lines and the graph series
// (graph code 40) of the reverberation page.
//
// Norris-Eyring takes the mean coefficient as the Sabine absorption over the
// total area (A / S), so parts of no area weigh nothing. The air term is
// 4 m V with m the energy attenuation of the air table (which holds dB per
// metre: m = a / 4.343). Seating "None" adds no seat absorption, only the
// occupants'.
#include <array>
#include <string>
#include <vector>

class LibraryClass;
class Model3DClass;

inline constexpr int kReverbBands = 9;
using BandValues = std::array<double, kReverbBands>;

enum ReverbFormula : int { kSabine = 0, kNorrisEyring = 1, kMillingtonSette = 2, kAutomaticFormula = 3 };
const char* ReverbFormulaText(int formula);  // "Sabine (Uniformly distributed)" ...

// The surfaces of a room gathered part by part.
struct RoomAbsorption {
  double area = 0.0;      // S
  int parts = 0;          // N
  BandValues sabine{};    // sum of area x alpha
  BandValues millington{};  // sum of -area x ln(1 - alpha), alpha < 1
  double alphaMax = 0.0, alphaMin = 1.0;
  // A part of `area` m2 with a coefficient per band.
  void Add(double area, const BandValues& alpha);
  // A / S (0 without area).
  double MeanAlpha(int band) const;
  // The mean of MeanAlpha at 500 Hz and 1 kHz: the room's mean absorption.
  double MidMeanAlpha() const;
  // Whether some band absorbs more than 0.75 S.
  bool HighlyAbsorbing() const;
};

// The parts of a surface that absorb sound: its exposed area at its primary
// element and the rest of its area at its alternate, where a surface with
// only one of the two takes that one for both (model/surface_materials.h).
// A part counts when its element is valid or its area above 0; an invalid
// element absorbs 0.5. Returns how many of the two count.
struct SurfacePart {
  int material = -1;
  double area = 0.0;
};
int SurfaceParts(const Model3DClass& model, const LibraryClass& library, int object, SurfacePart parts[2]);
// The parts of the surfaces of a zone.
RoomAbsorption GatherZoneAbsorption(const Model3DClass& model, const LibraryClass& library, int zone);
// The objects of the zone that have neither a primary nor an alternate
// element of the library (each takes 0.5), and the warning that names them
// before a run.
std::vector<int> ZoneSurfacesWithoutMaterial(const Model3DClass& model, const LibraryClass& library, int zone);
std::string SurfacesWithoutAbsorptionWarning(const Model3DClass& model, const std::vector<int>& objects);

// Norris-Eyring when a coefficient exceeds 0.8 and some band absorbs more
// than 0.75 S; else Sabine when the mean coefficient at 500 Hz and 1 kHz is
// at most 0.2 (a room that absorbs little, where the three formulas agree);
// else Millington-Sette when the coefficients spread by 0.5 or more; else
// Norris-Eyring.
inline constexpr double kSabineMeanAlphaLimit = 0.2;
int MostSuitableFormula(const RoomAbsorption& room);

// Seating: -1 (or 65535 as stored) None, 0 Upholstered, 1 Cloth-Covered,
// 2 Hard-Backed.
struct Audience {
  int seats = 0;
  int seating = 0;
  double occupied = 0.0;  // fraction 0..1
};
double AudienceAbsorption(int band, const Audience& audience);
// 4 m V (m2) of the band; 0 for no volume.
double AirAbsorptionTerm(int band, double volume);

struct ReverbInputs {
  double volume = 0.0;  // m3
  Audience audience;
  bool air = true;
};
// T60 in seconds by one formula in one band; 0 where the formula gives no
// finite positive time.
double ReverbTime(int formula, int band, const RoomAbsorption& room, const ReverbInputs& in);

// The graph maximum of a page from its largest value (ms): raised to the
// speech optimum, then e = trunc(log10), step 10^e, maximum + step rounded
// to the step (halves away from zero); 1000 when it comes to 1 or less.
// A locked scale keeps `current`.
double ReverbGraphMaximum(double largest, double speechOptimumMs, bool locked, double current);

// The reverberation page's calculation of one zone.
struct ReverbPageInputs {
  std::string zoneName;
  std::string modelPath;
  bool zoneExists = true;
  double volume = 0.0;
  int seats = 0;
  int percentageFull = 0;
  int seating = 0;       // -1 None
  int method = kAutomaticFormula;
  int displayType = 0;   // 0 all algorithms, 1 selected, 2 occupancy range, -1 none
  bool air = true;
  // Surfaces of the zone without a material (they absorb 0.5).
  int bareSurfaces = 0;
  bool scaleLocked = false;
  double graphMaximum = 1000.0;
};
struct ReverbPageResult {
  std::vector<std::string> lines;
  double series[3][kReverbBands] = {};  // ms
  double speechOptimumMs = 0.0, musicOptimumMs = 0.0;
  double graphMaximum = 1000.0;
  int mostSuitable = kSabine;
  int used = kSabine;
  BandValues zoneTimes{};  // s, the formula used at the zone's occupancy
};
ReverbPageResult CalculateReverbPage(const RoomAbsorption& room, const ReverbPageInputs& in);
