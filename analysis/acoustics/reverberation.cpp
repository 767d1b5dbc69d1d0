/*
 * Turns the surfaces of a zone into reverberation times per octave band, and those into the text
 * lines, graph series and graph scale of a page. Each surface is split into up to two parts by
 * area and material, and RoomAbsorption sums them. The formulas then read only these sums with the
 * volume, audience and air, so a room must be gathered completely before a time is asked of it.
 * The page calculation works on an already gathered room and does not touch the model. A time of 0
 * means throughout that the formula gave no usable result.
 */
#include "analysis/acoustics/reverberation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/geometry.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_records.h"
#include "model/surface_materials.h"

namespace {

constexpr double kReverbConstant = 0.161;  // s/m
// 10 log10(e): dB per neper of energy.
constexpr double kDecibelsPerNeper = 4.342944819032518;

// Text beyond 255 characters is cut off, so the page joins its zone name and model path by string
// addition instead. The values pass through C varargs unchecked and must match the format exactly,
// which is why sizes are cast to int for %d.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof(text), format, values...);
  return text;
}

// The report says how many surfaces took the absorption of no material.
void BareSurfacesLine(std::vector<std::string>& lines, int count) {
  if (count > 0)
    lines.push_back(Format("Without Material:\t%d surface%s, absorption 0.5 taken", count, count == 1 ? "" : "s"));
}

}  // namespace

const char* ReverbFormulaText(int formula) {
  switch (formula) {
    case kNorrisEyring: return "Norris-Eyring (Highly absorbant)";
    case kMillingtonSette: return "Millington-Sette (Widely varying)";
    default: return "Sabine (Uniformly distributed)";
  }
}

// A part of area 0 adds nothing to the sums but still moves alphaMax and alphaMin, which the
// choice of formula reads. For example, 10 m2 at 0.5 adds 5 to the Sabine sum and 10 x 0.693 =
// 6.93 to the Millington sum.
void RoomAbsorption::Add(double a, const BandValues& alpha) {
  area += a;
  ++parts;
  for (int b = 0; b < kReverbBands; ++b) {
    const double x = alpha[size_t(b)];
    alphaMax = std::max(alphaMax, x);
    alphaMin = std::min(alphaMin, x);
    // ln(1 - x) has no finite value at a coefficient of 1, so such a band is left out of this sum
    // while its area and Sabine share still count.
    if (x < 1.0) millington[size_t(b)] += -a * std::log(1.0 - x);
    sabine[size_t(b)] += x * a;
  }
}

double RoomAbsorption::MeanAlpha(int band) const {
  return area > 0.0 && band >= 0 && band < kReverbBands ? sabine[size_t(band)] / area : 0.0;
}

bool RoomAbsorption::HighlyAbsorbing() const {
  // Compares the sum with 0.75 S instead of dividing, so a room without area simply gives false.
  for (double a : sabine)
    if (a > 0.75 * area) return true;
  return false;
}

int SurfaceParts(const Model3DClass& model, const LibraryClass& library, int object, SurfacePart parts[2]) {
  const ObjectData& o = model.objects[object];
  const double exposed = model.GetObjectExposedArea(object);
  // The second area is what remains after the exposed one, and it turns negative where the exposed
  // area is the larger; the loop below raises that to 0.
  const SurfacePart both[2] = {{ExposedMaterial(library, o), exposed},
                               {InsideMaterial(library, o), double(model.GetObjectArea(object)) - exposed}};
  int n = 0;
  for (const SurfacePart& p : both) {
    // A part with a valid material stays even without area, so its coefficients still count in the
    // spread. Kept parts are packed from the front: if only the second counts, it lands in
    // parts[0].
    if (!library.IsValidIndex(p.material) && !(p.area > 0.0)) continue;
    parts[n++] = {p.material, std::max(p.area, 0.0)};
  }
  return n;
}

namespace {
// Each counted part of the zone's surfaces: the object, its material and
// its area.
template <typename Part>
void ForEachZonePart(const Model3DClass& model, const LibraryClass& library, int zone, Part part) {
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    if (model.objects[o].zone != zone) continue;
    // Only planar surfaces bound the room: a speaker, light or other line
    // or point object keeps other figures in its area field.
    if (!(model.objects[o].flags & kObjSurface)) continue;
    SurfacePart parts[2];
    const int n = SurfaceParts(model, library, o, parts);
    for (int k = 0; k < n; ++k) part(o, parts[k].material, parts[k].area);
  }
}
}  // namespace

RoomAbsorption GatherZoneAbsorption(const Model3DClass& model, const LibraryClass& library, int zone) {
  RoomAbsorption room;
  ForEachZonePart(model, library, zone, [&](int, int material, double area) {
    BandValues alpha;
    // An invalid material index is passed on as it is; the 0.5 for a surface without material has
    // to come from this lookup, as nothing here substitutes it.
    for (int b = 0; b < kReverbBands; ++b) alpha[size_t(b)] = library.GetAbsorption(material, b);
    room.Add(area, alpha);
  });
  return room;
}

std::vector<int> ZoneSurfacesWithoutMaterial(const Model3DClass& model, const LibraryClass& library, int zone) {
  std::vector<int> objects;
  ForEachZonePart(model, library, zone, [&](int object, int material, double) {
    // Both parts of an object arrive one after the other, so comparing with the last entry is
    // enough to list each object once.
    if (!library.IsValidIndex(material) && (objects.empty() || objects.back() != object)) objects.push_back(object);
  });
  return objects;
}

std::string SurfacesWithoutAbsorptionWarning(const Model3DClass& model, const std::vector<int>& objects) {
  std::string out = Format(
      "WARNING: %d surface%s no material, so the reverberation calculation takes an absorption coefficient of 0.5 "
      "in every band for %s:\n\n",
      int(objects.size()), objects.size() == 1 ? " has" : "s have", objects.size() == 1 ? "it" : "each");
  // Keeps the message short: 15 objects give 12 lines and "... and 3 more".
  constexpr size_t kShown = 12;
  for (size_t i = 0; i < objects.size() && i < kShown; ++i) {
    const ObjectData& o = model.objects[objects[i]];
    // The name can be null, which must not reach %s.
    const char* zone = model.GetZoneName(o.zone, 0);
    out += Format("  %s %d in %s\n", LibraryClass::GetTypeName(o.type), objects[i], zone ? zone : "");
  }
  if (objects.size() > kShown) out += Format("  ... and %d more\n", int(objects.size() - kShown));
  out += "\nAssign materials to these surfaces for the room's own reverberation times. Go on with 0.5?";
  return out;
}

// Bands count from 63 Hz as 0, so 3 and 4 are 500 Hz and 1 kHz. Means of 0.1 and 0.3 give 0.2.
double RoomAbsorption::MidMeanAlpha() const { return 0.5 * (MeanAlpha(3) + MeanAlpha(4)); }

// The order of the tests decides: a room that absorbs strongly in one low band gets Norris-Eyring
// even if its mid-band mean is small. The 1e-9 keeps a mean of 0.2 with rounding error on Sabine's
// side, and an empty room ends there too.
int MostSuitableFormula(const RoomAbsorption& room) {
  if (room.alphaMax > 0.8 && room.HighlyAbsorbing()) return kNorrisEyring;
  // Sabine's time runs long once the room absorbs much: at a mean of 0.2
  // it takes 0.2 S where Eyring takes -S ln 0.8 = 0.22 S, at 0.5 it
  // overstates by 39 %. Only a room that absorbs little is Sabine's.
  if (!(room.MidMeanAlpha() > kSabineMeanAlphaLimit + 1e-9)) return kSabine;
  // The extremes run over all parts and bands together, so a single material going from 0.05 to
  // 0.6 across the bands is already a spread of 0.55.
  if (room.alphaMax - room.alphaMin >= 0.5) return kMillingtonSette;
  return kNorrisEyring;
}

double AudienceAbsorption(int band, const Audience& a) {
  if (band < 0 || band >= kReverbBands || a.seats < 1) return 0.0;
  const bool none = a.seating < 0 || a.seating > 2;  // 65535 as stored is None too
  // Every seat counts here, taken or not, and the divisor falls in with the seating code: code 0
  // takes the full seat figure, 1 half and 2 a third.
  const double seats = none ? 0.0 : a.seats * SeatAbsorption(band) / (a.seating + 1);
  return seats + a.seats * std::clamp(a.occupied, 0.0, 1.0) * PersonAbsorption(band);
}

double AirAbsorptionTerm(int band, double volume) {
  if (!(volume > 0.0)) return 0.0;
  // Dividing by 4.343 turns dB per metre into the energy attenuation m. At 0.01 dB/m, 1000 m3 give
  // 4 x 0.0023 x 1000 = 9.2 m2.
  return 4.0 * (GetAirAbsorption(band) / kDecibelsPerNeper) * volume;
}

// The surfaces must absorb something by the chosen formula; audience and air alone give no time.
// With 200 m3 and a total of 32.2 m2 the time is 0.161 x 200 / 32.2 = 1 s. The tests have the form
// !(x > 0) so that a NaN also ends in 0.
double ReverbTime(int formula, int band, const RoomAbsorption& room, const ReverbInputs& in) {
  if (band < 0 || band >= kReverbBands || !(in.volume > 0.0)) return 0.0;
  const double extra = AudienceAbsorption(band, in.audience) + (in.air ? AirAbsorptionTerm(band, in.volume) : 0.0);
  double absorption = 0.0;
  switch (formula) {
    case kNorrisEyring: {
      const double mean = room.MeanAlpha(band);
      if (!(mean > 0.0 && mean < 1.0)) return 0.0;
      absorption = -room.area * std::log(1.0 - mean);
      break;
    }
    case kMillingtonSette:
      if (!(room.millington[size_t(band)] > 0.0)) return 0.0;
      absorption = room.millington[size_t(band)];
      break;
    // Any other code, kAutomaticFormula included, is computed as Sabine, so the automatic choice
    // must be resolved before the call.
    default:
      if (!(room.sabine[size_t(band)] > 0.0)) return 0.0;
      absorption = room.sabine[size_t(band)];
      break;
  }
  const double total = absorption + extra;
  if (!(total > 0.0)) return 0.0;
  const double t = kReverbConstant * in.volume / total;
  return std::isfinite(t) ? t : 0.0;
}

double ReverbGraphMaximum(double largest, double speechOptimumMs, bool locked, double current) {
  if (speechOptimumMs > 0.0 && speechOptimumMs > largest) largest = speechOptimumMs;
  double maximum = current;
  if (largest > 0.0 && !locked) {
    // A largest value of 1850 ms gives e = 3 and a step of 1000; 2850 then rounds to 3000. For 640
    // ms the step is 100 and the maximum 700.
    const double e = std::trunc(std::log10(largest));
    const double step = std::pow(10.0, e);
    maximum = RoundToStep(float(largest + step), float(step));
  }
  return maximum <= 1.0 ? 1000.0 : maximum;
}

ReverbPageResult CalculateReverbPage(const RoomAbsorption& room, const ReverbPageInputs& in) {
  ReverbPageResult out;
  auto& L = out.lines;
  L.push_back("STATISTICAL ACOUSTICS - " + in.zoneName);
  L.push_back("Model: " + in.modelPath);
  L.push_back("");
  out.mostSuitable = MostSuitableFormula(room);
  double largest = 0.0;
  if (in.zoneExists) {
    const double V = in.volume;
    // A method outside 0 to 2 means automatic and takes the most suitable formula.
    out.used = in.method >= 0 && in.method <= 2 ? in.method : out.mostSuitable;
    const double f = in.percentageFull * 0.01;
    ReverbInputs base;
    base.volume = V;
    base.air = in.air;
    base.audience = {in.seats, in.seating, f};
    // Needs no check of the volume, since ReverbTime returns 0 without one.
    for (int b = 0; b < kReverbBands; ++b) out.zoneTimes[size_t(b)] = ReverbTime(out.used, b, room, base);
    if (!(V > 0.0)) {
      L.push_back("Volume: Undefined.");
      L.push_back("RT not calculated.");
      // The page has worked the volume out where the zone's surfaces close
      // it: what is left is to type it.
      L.push_back("Type the zone's volume (m\xC2\xB3) under \"Selected Zone\" and press \"Recalculate\".");
    } else {
      L.push_back(Format("Volume:  \t%0.3f m\xC2\xB3", V));
      L.push_back(Format("Surface Area:\t%0.3f m\xC2\xB2", room.area));
      // Adding 0.5 before the cut to int rounds to whole people: 55 seats at 50% give 28.
      L.push_back(Format("Occupancy:\t%d\t(%d x %d%%)", int(in.seats * in.percentageFull * 0.01 + 0.5), in.seats,
                         in.percentageFull));
      // Guards the division by seats below. Without seats both optima stay 0, and the graph scale
      // is not raised to the speech optimum.
      if (in.seats != 0) {
        const double speech = CalcOptimumReverbTime(float(V), 1), music = CalcOptimumReverbTime(float(V), 0);
        L.push_back(Format("Optimum RT (500Hz - Speech):\t%0.2fs", speech));
        out.speechOptimumMs = speech * 1000.0;
        L.push_back(Format("Optimum RT (500Hz - Music):\t%0.2fs", music));
        out.musicOptimumMs = music * 1000.0;
        L.push_back("");
        L.push_back(Format("Volume per Seat:\t%0.3f m\xC2\xB3", V / in.seats));
        L.push_back(Format("Minimum (Speech):\t%0.2f m\xC2\xB3", CalcMinimumVolumePerSeat(in.seats, 1)));
        L.push_back(Format("Minimum (Music):\t%0.2f m\xC2\xB3", CalcMinimumVolumePerSeat(in.seats, 0)));
        L.push_back("");
      }
    }
    // The tables below are also written without a volume, with times of 0. Their ABS. column is
    // the Sabine sum of the surfaces whatever the formula; audience and air show only in the
    // times.
    const char* row = "%5s:\t%9.3f\t%5.2f\t%5.2f\t%5.2f\tsec ";
    if (in.displayType == 0) {
      L.push_back("      \t     TOT.\tSABINE\tNOR-ER\tMIL-SE");
      L.push_back(" FREQ.\t     ABS.\tRT(60)\tRT(60)\tRT(60)");
      for (int b = 0; b < kReverbBands; ++b) {
        const double t[3] = {ReverbTime(kSabine, b, room, base), ReverbTime(kNorrisEyring, b, room, base),
                             ReverbTime(kMillingtonSette, b, room, base)};
        L.push_back(Format(row, OctaveBandName(b), room.sabine[size_t(b)], t[0], t[1], t[2]));
        for (int c = 0; c < 3; ++c) {
          // Times are in seconds, the series and the graph scale in milliseconds.
          out.series[c][b] = t[c] * 1000.0;
          largest = std::max(largest, out.series[c][b]);
        }
      }
      L.push_back("");
      BareSurfacesLine(L, in.bareSurfaces);
      L.push_back(Format("Mean Absorption (500Hz-1kHz):\t%0.3f", room.MidMeanAlpha()));
      L.push_back(std::string("Most Suitable: ") + ReverbFormulaText(out.mostSuitable));
      L.push_back(std::string("Selected: ") + ReverbFormulaText(out.used));
    } else if (in.displayType == 1 || in.displayType == 2) {
      const int shown = in.percentageFull < 2 || in.percentageFull > 98 ? 50 : in.percentageFull;
      const double part = f < 0.01 || f > 0.99 ? 0.5 : f;
      L.push_back(Format("      \t     TOT.\tEMPTY\t%0.0f%%\tFULL", double(shown)));
      L.push_back(" FREQ.\t     ABS.\tRT(60)\tRT(60)\tRT(60)");
      for (int b = 0; b < kReverbBands; ++b) {
        double t[3];
        const double fractions[3] = {0.0, part, 1.0};
        for (int c = 0; c < 3; ++c) {
          // Copying the base inputs and changing only the occupancy keeps volume, air and seating
          // equal across the three columns.
          ReverbInputs at = base;
          at.audience.occupied = fractions[c];
          t[c] = ReverbTime(out.used, b, room, at);
          out.series[c][b] = t[c] * 1000.0;
          largest = std::max(largest, out.series[c][b]);
        }
        L.push_back(Format(row, OctaveBandName(b), room.sabine[size_t(b)], t[0], t[1], t[2]));
      }
      L.push_back("");
      BareSurfacesLine(L, in.bareSurfaces);
    }
  }
  // With no series drawn and no speech optimum, largest is 0 and the incoming maximum is kept
  // unless it is 1 or less.
  out.graphMaximum = ReverbGraphMaximum(largest, out.speechOptimumMs, in.scaleLocked, in.graphMaximum);
  return out;
}
