/*
 * Turns the thermal model into a NatHERS card file, a fixed-column text in which a value too wide
 * for its field stops the export. WriteNatHERSFile makes the checks, lets NatHersExporter fill the
 * text and saves it, also after a stop, then with an abort trailer. The exporter first works out
 * four wall orientations, next gathers every active zone's surface cards and marks the elements
 * they name, and then prints header, materials, zone cards and the per-zone lists. The
 * orientations come first because each surface is sorted by comparing its facing with theirs.
 * Results such as orientations and roof averages are kept in the caller's settings, and the first
 * reason for a stop is held and handed back through the run.
 */
#include "analysis/thermal/nathers_export.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_records.h"
#include "common/angles.h"
#include "common/file_helpers.h"
#include "common/sun_position.h"
#include "common/time_text.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/zone_operation.h"

// One instance lives for the whole program. An export writes its orientations, roof averages and
// card count into the settings it is given, so a second run starts with the values of the first
// until they are reset.
NatHERSSettings& TheNatHERSSettings() {
  static NatHERSSettings settings;
  return settings;
}

namespace {
using namespace ElementProp;

// Whole degrees brought into 0..359 by one turn either way.
int NatOneTurn(int degrees) {
  // The result is in range only for input from -360 to 719: -90 gives 270 and 400 gives 40, but
  // 800 would come out as 440.
  if (degrees >= 360) degrees -= 360;
  if (degrees < 0) degrees += 360;
  return degrees;
}

// The material code a layer name begins with (blanks, a sign, digits),
// else 0. A leading number outside -9..99 (a thickness such as "105 Brick")
// is no code of the program's and also gives 0.
int NatLayerCode(const char* name) {
  // strtol stops at the first character that is no digit, so "12 Brick" gives 12 and a name
  // without a leading number gives 0. Codes from -9 to 99 are those that fit the two columns of
  // the layer card.
  const long code = std::strtol(name, nullptr, 10);
  return code >= -9 && code <= 99 ? int(code) : 0;
}

// A name on one card: control characters (a line end would start a new
// card) become blanks.
std::string NatCardText(const char* name) {
  std::string t(name);
  // The cast matters where char is signed: without it bytes from 0x80 up would be negative,
  // compare as below 0x20 and turn into blanks.
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return t;
}

// One object serves one export. cards_ holds the cards of the zone being worked on, first while
// gathering and again while printing, and a non-empty abort_ is the sign that gathering must stop.
class NatHersExporter {
 public:
  NatHersExporter(ThermalExportRun& run, NatHERSSettings& settings)
      : run_(run), m_(run.Model()), lib_(run.Elements()), s_(settings),
        ops_(run.Model(), run.engine->Schedules()) {}
  // Returns 1 for a complete file and 0 after a stop. Text put out before the stop stays in `out`,
  // and Reason() then tells why.
  int Write(ExportText& out);
  const std::string& Reason() const { return abort_; }

 private:
  // A value printed in its columns; false (and the reason kept) when the
  // text needs more of them.
  bool Fit(ExportText& out, const char* format, double value, int width, const char* what);
  // Kept apart from Fit because the format and the argument must agree in type: %d needs an int,
  // %f a double.
  bool FitInt(ExportText& out, const char* format, int value, int width, const char* what);
  // Puts the text when it fits its columns; else the export stops.
  bool Fitted(ExportText& out, const std::string& text, int width, const char* what);
  // The first reason wins, so a later failure cannot hide the cause. The -1 is there for AddCard
  // to pass on; the gathering loops test abort_ instead.
  int Abort(const std::string& text) {
    if (abort_.empty()) abort_ = text;
    return -1;
  }
  // Zone 0 and negative numbers never count as active, so surfaces without a real zone drop out
  // wherever this is asked.
  bool Active(int z) const { return z >= 1 && m_.IsActiveThermalZone(z); }
  // Gives null for an index outside the library, such as the -1 of a surface without an element;
  // callers must test for it.
  const ElementRecord* Element(int e) const { return e >= 0 && e < lib_.GetCount() ? lib_.GetElement(e) : nullptr; }
  void Orientations();
  float Factor(int object, int orientation);
  int AddCard(const NatHERSCard& card);
  void AddAdjacencyCards(int zone);
  bool ZoneCards(ExportText& out, int zone);
  bool Materials(ExportText& out);
  bool Lists(ExportText& out);
  float SensibleGain(int zone, int hour);

  ThermalExportRun& run_;
  Model3DClass& m_;
  LibraryClass& lib_;
  NatHERSSettings& s_;
  ZoneOperation ops_;
  std::vector<NatHERSCard> cards_;
  std::vector<char> referenced_;  // by element: named by a written card
  std::vector<AdjacencyRecord> adj_;
  bool haveAdj_ = false;
  std::string abort_;
};

// A printf width is a minimum and never cuts, so the value is printed aside and measured first.
// With "%6.1f", 1234.5 fills six columns and passes, while 12345.6 needs seven and is refused.
bool NatHersExporter::Fit(ExportText& out, const char* format, double value, int width, const char* what) {
  ExportText t;
  t.Print(format, value);
  return Fitted(out, t.Text(), width, what);
}

bool NatHersExporter::FitInt(ExportText& out, const char* format, int value, int width, const char* what) {
  ExportText t;
  t.Print(format, value);
  return Fitted(out, t.Text(), width, what);
}

// A refused text is not put at all, so the output ends just before the field. Shorter text is not
// padded here; the format has to supply the blanks.
bool NatHersExporter::Fitted(ExportText& out, const std::string& text, int width, const char* what) {
  if (int(text.size()) > width) {
    Abort(std::string("ERROR: The ") + what + " (" + text + ") does not fit its " + std::to_string(width) +
          " columns of the NatHERS card.\nThe card file was not completed.");
    return false;
  }
  out.Put(text);
  return true;
}

// The difference of the two facings is taken the short way round, so a
// wall at 350 degrees counts towards the orientation at 0.
float NatHersExporter::Factor(int object, int orientation) {
  // The model's angle is in radians and runs the other way round from the card's azimuth: 0
  // degrees becomes 90, and 100 becomes -10, which the turn brings to 350.
  const int azimuth = NatOneTurn(int(90.0f - m_.GetObjectOrientation(object, 0) * kDegreesPerRadianF));
  // For the orientation at 0 and a wall at 350 the difference of -350 becomes 10, so a wall of 20
  // m² counts with about 19.7.
  int d = s_.orientations[orientation].azimuth - azimuth;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  // A right angle is cut off explicitly, because the cosine of a rounded 90 degrees is a tiny
  // positive number and would pass the callers' tests for a share above zero.
  if (d <= -90 || d >= 90) return 0.0f;
  return float(std::cos(double(d) * kRadiansPerDegree)) * m_.GetObjectArea(object);
}

// Must run before any call of Factor, which reads the azimuths set here. Absorptances and
// emissivity are means weighted by area, taken over the primary elements of surfaces in active
// zones.
void NatHersExporter::Orientations() {
  const float north = run_.engine->Sun().northAngle * kDegreesPerRadianF;
  for (int i = 0; i < 4; ++i) {
    NatHERSOrientation& r = s_.orientations[i];
    // With a north angle of exactly 10 degrees the four azimuths are 350, 80, 170 and 260.
    // Fractions of a degree are dropped.
    r.azimuth = NatOneTurn(int(float(i * 90) - north));
    // Both fields serve as running sums below, and the settings outlive the run, so sums left from
    // an earlier export would be added to.
    r.wallFactor = r.absorptance = 0.0f;
    r.shadingRatio = 28.0f;
  }
  double roofArea = 0, emissivity = 0, absorptance = 0;
  for (int o = 0; o < m_.GetObjectCount(); ++o) {
    const ObjectData& d = m_.objects[o];
    const ElementRecord* e = Element(d.material);
    if (!Active(d.zone) || !e) continue;
    if (d.type == kElementRoof) {
      const double a = m_.GetObjectArea(o);
      emissivity += a * e->properties[kEmissivityExternal];
      absorptance += a * e->properties[kSolarAbsorption];
      roofArea += a;
    } else if (d.type == kElementWall) {
      for (int i = 0; i < 4; ++i) {
        // A wall between two orientations counts towards both: 10 m² turned 30 degrees from one
        // and 60 from the next adds 8.66 to the first and 5 to the second.
        const float f = Factor(o, i);
        if (f <= 0.0f) continue;
        s_.orientations[i].absorptance += f * e->properties[kSolarAbsorption];
        s_.orientations[i].wallFactor += f;
      }
    }
  }
  // An orientation that no wall faces keeps absorptance 0 rather than being divided by zero; the
  // roof means below are guarded in the same way.
  for (NatHERSOrientation& r : s_.orientations)
    if (r.wallFactor > 0.0f) r.absorptance /= r.wallFactor;
  s_.roofEmissivity = roofArea > 0 ? float(emissivity / roofArea) : 0.0f;
  s_.roofAbsorptance = roofArea > 0 ? float(absorptance / roofArea) : 0.0f;
}

// Surfaces of one orientation, kind, element and neighbouring zone share a
// card; the neighbour is part of the key so that a card towards the ground
// never swallows one towards a zone.
int NatHersExporter::AddCard(const NatHERSCard& card) {
  // Returns 0 for a card dropped because its orientation is none of the four, -1 after a stop, and
  // otherwise the number of cards in the list, which a merge leaves unchanged.
  if (card.orientation < 0 || card.orientation > 3) return 0;
  // The test covers the single surface. A merged sum is first checked when printed, where Fit
  // refuses more than six columns.
  if (card.area > 1.0e6f) {
    char text[200];
    std::snprintf(text, sizeof(text),
                  "ERROR: Surface area of object %d in zone %d is greater that 1E6 m\u00b2.\nThis exceeds the NatHERS "
                  "maximum.",
                  card.object, card.zone);
    return Abort(text);
  }
  // A type or element of -1 in a listed card matches any new one and then takes over its value; a
  // -1 in the new card has no such effect. Two walls of 12 and 8 m² that agree in the whole key
  // become one card of 20 m².
  for (NatHERSCard& c : cards_) {
    if (c.orientation != card.orientation || c.adjacentZone != card.adjacentZone) continue;
    if ((c.type != -1 && c.type != card.type) || (c.material != -1 && c.material != card.material)) continue;
    c.material = card.material;
    c.type = card.type;
    c.area += card.area;
    return int(cards_.size());
  }
  // Tested after the search for a match, so a full list still takes a surface that merges into one
  // of its cards.
  if (int(cards_.size()) >= kNatHERSMaxCards) {
    char text[200];
    std::snprintf(text, sizeof(text),
                  "ERROR: Zone %d exceeds NatHERS maximum of 20 output cards.\nYou must try to simplify this zone "
                  "before trying again.",
                  card.zone);
    return Abort(text);
  }
  cards_.push_back(card);
  s_.cardCount = int(cards_.size());
  return s_.cardCount;
}

// The adjacency list is flat: a record of kind 1 opens a section for an object and its zone, and
// the records of kind 0 after it are that object's contacts. The list covers the whole model and
// is walked again for each zone.
void NatHersExporter::AddAdjacencyCards(int zone) {
  if (!haveAdj_) return;
  int current = -1, section = -1;
  // These kinds sit in or replace part of a surface, so when either side of a contact is one of
  // them, the card takes its element from that side.
  auto opening = [this](int o) {
    const int t = m_.objects[o].type;
    return t == kElementVoid || t == kElementWindow || t == kElementPanel || t == kElementDoor;
  };
  for (const AdjacencyRecord& a : adj_) {
    if (!abort_.empty()) return;
    if (a.kind == 1) {
      current = a.object;
      section = a.zone;
      continue;
    }
    if (a.kind != 0 || section != zone || !m_.IsValidObject(current)) continue;
    NatHERSCard card;
    card.zone = zone;
    card.type = kNatHERSAdjacency;
    card.area = a.area;
    card.adjacentZone = a.zone;
    if (m_.IsValidObject(a.object)) {
      if (opening(current)) card.object = current;
      else if (opening(a.object)) card.object = a.object;
      else {
        card.object = a.object;
        // The lower of the two object numbers decides, so objects 12 and 30 give the element of 12
        // whichever of them heads the section.
        card.material = m_.objects[std::min(current, a.object)].alternate;
      }
      // Reached for openings, and for other pairs whose lower object has no alternate; the element
      // then comes from the object named on the card.
      if (card.material == -1) card.material = m_.objects[card.object].alternate;
      // A surface without an alternate element faces its neighbour with
      // its own, so that every card names an element the file describes.
      if (card.material < 0) card.material = m_.objects[card.object].material;
    } else {
      // Ground and outside: such cards are never printed, so they take no
      // place among the zone's twenty.
      continue;
    }
    // ZoneCards skips adjacency cards without a real neighbour zone, so they are left out here
    // before they can use up the zone's limit.
    if (card.adjacentZone <= 0) continue;
    AddCard(card);
  }
}

// Prints whatever cards_ holds, so the caller must load the zone's cards first. False means that a
// value did not fit and the last card breaks off in the middle.
bool NatHersExporter::ZoneCards(ExportText& out, int z) {
  for (const NatHERSCard& c : cards_) {
    const int o = c.orientation & 3;
    const int azim = s_.orientations[o].azimuth;
    const bool adjacency = c.type == kNatHERSAdjacency;
    // Exposed surfaces of other kinds, a door for instance, get no card.
    if (adjacency ? c.adjacentZone <= 0
                  : !(c.type == kElementRoof || c.type == kElementWall || c.type == kElementFloor ||
                      c.type == kElementCeiling || c.type == kElementWindow))
      continue;
    out.Put("2");
    // Areas from 100 m² up lose their decimal to save columns: 42.3 is printed as "42.3" and
    // 1250.4 as "1250", both set right in six columns.
    if (!FitInt(out, "%2d", z, 2, "zone number") || !FitInt(out, "%2d", c.material, 2, "element number") ||
        !Fit(out, c.area >= 100.0f ? "%6.0f" : "%6.1f", double(c.area), 6, "surface area"))
      return false;
    if (c.material >= 0) referenced_[std::size_t(c.material)] = 1;
    switch (c.type) {
      case kElementRoof:
      case kElementWall: out.Print("%6d\n", azim); break;
      case kElementFloor: out.Put("\n"); break;
      case kElementCeiling:
        // The six blanks fill the azimuth column, so that the neighbour lands under AdjZ.
        out.Print("      %6d\n", m_.IsValidZone(c.adjacentZone) && c.adjacentZone > 0 ? c.adjacentZone : -333);
        break;
      case kElementWindow:
        // The altitude was cut to whole degrees, so 15.9 counts as 15 and takes the first form. It
        // is not part of the merge key: a merged card keeps the altitude of its first window.
        if (c.altitude < 16)
          out.Print("%6d            %6.0f%6.0f%6.0f%6.0f%6d%6d%6d\n", azim, 0.0, 0.0, 0.0, 0.0, 0, 0, 0);
        else
          out.Print("%6d                              %6d      99\n", azim, c.altitude);
        break;
      default: out.Print("      %6d\n", c.adjacentZone); break;
    }
  }
  return true;
}

// Each element gets two cards: one with N, its number and its name, and one with its layers as
// pairs of code and width. The referenced_ marks must be complete by now, since they choose the
// elements.
bool NatHersExporter::Materials(ExportText& out) {
  out.Put("C Material property data.\n");
  for (int e = 0; e < lib_.GetCount(); ++e) {
    if (!referenced_[std::size_t(e)]) continue;
    const ElementRecord* r = Element(e);
    if (!r) continue;
    out.Put("N");
    if (!FitInt(out, "%2d", e, 2, "element number")) return false;
    out.Print("%s\n1", NatCardText(r->name).c_str());
    // The result can be ignored, as the same number has just passed the same test.
    FitInt(out, "%2d", e, 2, "element number");
    out.Put("  ");
    // The second bound keeps a stored layer count larger than the array from reading past its end.
    for (int i = 0; i < r->layerCount && i < int(kElementLayerCount); ++i)
      if (!FitInt(out, "%2d", NatLayerCode(r->layers[i].name), 2, "layer code") ||
          !Fit(out, "%4.0f", double(r->layers[i].width), 4, "layer width"))
        return false;
    out.Put("\n");
  }
  return true;
}

// The sensible gain of column h, the hour from h to h + 1 of a weekday:
// the zone's gains while its system runs (the hour that ends at h + 1) and
// its appliances as the thermal calculation runs them: the primary
// element's heat output when operating, the alternate's when not (none
// without one), at their operation of the year's first day, a Monday.
float NatHersExporter::SensibleGain(int z, int h) {
  const ZoneData& zone = m_.zones[z];
  // Gains are held per floor area: a value of 5 on 40 m² gives 200.
  float gain = ops_.IsZoneHvacOn(z, h + 1, 1, 0) ? zone.values[kZoneSensibleGains] * zone.values[kZoneFloorArea] : 0.0f;
  for (int o = 0; o < m_.GetObjectCount(); ++o) {
    const ObjectData& d = m_.objects[o];
    if (d.zone != z || d.type != kElementAppliance) continue;
    const ElementRecord* p = Element(d.material);
    const ElementRecord* a = Element(d.alternate);
    const float on = p ? p->properties[kHeatOutput] : 0.0f;
    const float f = ops_.GetObjectOperation(o, 0, h);
    // With the same element on both sides the general formula would give full output at every
    // hour, so only the operating share counts. For an output of 100 at operation 0.25 that is 25;
    // an alternate with output 10 gives 7.5 + 25 = 32.5 instead.
    if (d.material == d.alternate) gain += on * f;
    else gain += (a ? a->properties[kHeatOutput] : 0.0f) * (1.0f - f) + on * f;
  }
  return gain;
}

// Most lists hold one column per active zone, so all of them must walk `zones` in the same order
// for the columns to belong together.
bool NatHersExporter::Lists(ExportText& out) {
  std::vector<int> zones;
  for (int z = 1; z < m_.GetZoneCount(); ++z)
    if (Active(z)) zones.push_back(z);
  auto list = [&](const char* heading, const char* format, double value) {
    out.Put(heading);
    for (std::size_t i = 0; i < zones.size(); ++i) out.Print(format, value);
    out.Put("\n");
  };
  out.Print("C   Zones of Interest\n300  %6d", int(zones.size()));
  for (int z : zones) out.Print("%6d", z);
  out.Put("\nC   Zone Names\n301  ");
  // The precision cuts the name as well as padding it: "Living Room" becomes "Living".
  for (int z : zones) out.Print("%6.6s", NatCardText(m_.zones[z].name).c_str());
  out.Put("\n");
  const struct {
    const char* heading;
    int value;
  } whole[] = {{"C   Curtain Closing Times\n401  ", 18},        {"C   Curtain Opening Times\n402  ", 7},
               {"C   Curtains Drawing Temps\n403  ", 17},       {"C   Curtains Drawing Solar\n404  ", 200},
               {"C   External Blinds Drawing Temps\n405  ", 99}, {"C   External Blinds Drawing Solar\n406  ", 9999}};
  for (const auto& w : whole) {
    out.Put(w.heading);
    for (std::size_t i = 0; i < zones.size(); ++i) out.Print("%6d", w.value);
    out.Put("\n");
  }
  list("C   External Blinds Shade Factor\n407  ", "%6.2f", 1.0);
  list("C   Summer Vent, On Times\n408  ", "%6.0f", 0.0);
  list("C   Summer Vent, Off Times\n409  ", "%6.0f", 24.0);
  list("C   Summer Vent, On Temps\n410  ", "%6.1f", 24.0);
  list("C   Summer Vent, Off Temps\n411  ", "%6.1f", 22.0);
  out.Put("C   Summer Vent, A Factor, AirChanges = A + B*sqrt(V)\n412  ");
  for (int z : zones)
    if (!Fit(out, "%6.1f", double(m_.zones[z].values[kZoneInfiltration]), 6, "infiltration rate")) return false;
  out.Put("\nC   Summer Vent, B Factor, AirChanges = A + B*sqrt(V)\n413  ");
  for (int z : zones)
    if (!Fit(out, "%6.1f", double(m_.zones[z].values[kZoneVentilation]), 6, "ventilation rate")) return false;
  out.Put("\n");

  out.Put("C   Sensible then latent internal heat gain (watts), [hour]\n");
  for (int z : zones) {
    const ZoneData& zone = m_.zones[z];
    for (int line = 1; line <= 4; ++line) {
      out.Print(line == 1 ? "5%2d %d" : "\n5%2d %d", z, line);
      for (int h = 0; h < 12; ++h) {
        const float v = line <= 2 ? SensibleGain(z, (line - 1) * 12 + h) : zone.values[11] * zone.values[kZoneFloorArea];
        if (!Fit(out, "%6.0f", double(v), 6, "internal heat gain")) return false;
      }
    }
    out.Put("\n");
  }
  out.Put("C   Volume Infilt\n");
  for (int z : zones) {
    const ZoneData& zone = m_.zones[z];
    out.Print("6%2d  ", z);
    if (!Fit(out, "%6.0f", double(zone.values[kZoneVolume]), 6, "zone volume") ||
        !Fit(out, "%6.2f", double(zone.values[kZoneInfiltration]), 6, "infiltration rate") ||
        !Fit(out, "%6.2f", double(zone.values[kZoneVentilation]), 6, "ventilation rate"))
      return false;
    out.Put("\n");
  }
  out.Put("700\n");
  // Conditioned: a mechanical system that runs in any hour of a weekday.
  std::vector<int> conditioned;
  out.Put("C   Heating and Cooling\n");
  for (int z : zones) {
    bool on = false;
    // Hours are named by their end here, hence 1 to 24; the search stops at the first hour in
    // which the system runs.
    for (int h = 1; h <= 24 && !on; ++h) on = ops_.IsZoneHvacOn(z, h, 1, 1) != 0;
    if (on) conditioned.push_back(z);
    // A zone whose system never runs gets a bare 800 card and is absent from the thermostat cards
    // that follow.
    out.Print(on ? "800%2d     3     1\n" : "800%2d\n", z);
  }
  // Heating and cooling share the weekday hours of the zone's system; the passes differ in the
  // setpoint they read, values[5] for heating and values[4] for cooling.
  for (int pass = 0; pass < 2; ++pass) {
    out.Put(pass == 0 ? "C HEAT  On1  Off1 Tstat\n" : "C COOL  On1  Off1 Tstat\n");
    for (int z : conditioned) {
      const ZoneData& zone = m_.zones[z];
      out.Print("801%2d%6.0f%6.0f", z, double(zone.systemWeekdayStart), double(zone.systemWeekdayStop));
      if (!Fit(out, "%6.1f", double(zone.values[pass == 0 ? 5 : 4]), 6, "thermostat setting")) return false;
      out.Put("\n");
    }
  }
  return true;
}

int NatHersExporter::Write(ExportText& out) {
  m_.ShowStatus("Saving NatHERS File", "Please wait...");
  referenced_.assign(std::size_t(std::max(lib_.GetCount(), 0)), 0);
  // Without an adjacency list the export still runs, but no cards towards other zones are made.
  haveAdj_ = run_.Adjacency(adj_);
  const SunPositionClass& sun = run_.engine->Sun();
  // Zone numbers fill two columns of most cards.
  for (int z = 1; z < m_.GetZoneCount(); ++z)
    if (Active(z) && z > 99) {
      Abort("ERROR: Zone " + std::to_string(z) +
            " cannot be written: NatHERS cards hold zone numbers up to 99.\nThe card file was not completed.");
      return 0;
    }
  const std::string site = NatCardText(sun.GetPlaceName());
  // "%-16s" pads but does not cut, so a longer name would push the header number out of its
  // columns. Nothing has been put out yet, so a refusal leaves a file with the abort trailer
  // alone.
  if (site.size() > 16) {
    Abort("ERROR: The site name \"" + site +
          "\" is longer than the 16 columns of the NatHERS header card.\nThe card file was not completed.");
    return 0;
  }
  Orientations();

  // The zones' cards are gathered first, so that the material cards list
  // every element they name; a zone that stops the export ends the file
  // after its heading, as if written in order.
  std::vector<std::pair<int, std::vector<NatHERSCard>>> zoneCards;
  int stoppedZone = -1;
  for (int z = 1; z < m_.GetZoneCount() && stoppedZone < 0; ++z) {
    if (!Active(z)) continue;
    // The card limit holds for one zone, so the list starts empty each time and finished zones are
    // moved to zoneCards.
    cards_.clear();
    s_.cardCount = 0;
    for (int o = 0; o < m_.GetObjectCount() && abort_.empty(); ++o) {
      const ObjectData& d = m_.objects[o];
      if (d.zone != z) continue;
      NatHERSCard card;
      card.zone = z;
      card.type = d.type;
      card.material = d.material;
      card.object = o;
      card.area = m_.GetObjectExposedArea(o);
      if (card.area <= 0.0f || !HasExportArea(m_, o)) continue;
      // The orientation the surface faces most.
      float best = 0.0f;
      // Factor uses the whole area, not the exposed part, but that is the same for all four, so
      // the angle alone decides. A tie keeps the lower index; a surface that faces none of them
      // keeps the card's preset orientation.
      for (int i = 0; i < 4; ++i) {
        const float f = Factor(o, i);
        if (f > best) {
          best = f;
          card.orientation = i;
        }
      }
      card.altitude = int(m_.GetObjectOrientation(o, 1) * kDegreesPerRadianF);
      // A card made from an object holds its exposed part, which faces no
      // zone: a ceiling's names none (-333); the parts shared with other
      // zones follow as adjacency cards.
      AddCard(card);
    }
    if (abort_.empty()) AddAdjacencyCards(z);
    // The stopped zone's cards are dropped and the later zones are not visited.
    if (!abort_.empty()) stoppedZone = z;
    else zoneCards.emplace_back(z, cards_);
  }
  for (const auto& [z, cards] : zoneCards)
    for (const NatHERSCard& c : cards)
      if (c.material >= 0 && c.material < int(referenced_.size())) referenced_[std::size_t(c.material)] = 1;
  // Primary elements of active zones are listed even when their surface made no card, for instance
  // because none of it is exposed.
  for (int o = 0; o < m_.GetObjectCount(); ++o)
    if (Active(m_.objects[o].zone) && m_.objects[o].material >= 0 && m_.objects[o].material < lib_.GetCount())
      referenced_[std::size_t(m_.objects[o].material)] = 1;

  out.Print("0ORIELUX v4 -> NATHERS v2 Converter    %-11s%-16s", GetDateTimeText(run_.Now(), 1).c_str(), site.c_str());
  if (!FitInt(out, "%4d", s_.header, 4, "header number")) return 0;
  out.Print("1%1d\n", s_.description ? 1 : 0);
  const std::string folder = NatHERSFolderText(s_.folder);
  out.Print("0%s\\CLIMATE\\CLIMAT", folder.c_str());
  // Climate 7 completes the name as CLIMAT07; a number of three digits is refused.
  if (!FitInt(out, "%02d", s_.climate, 2, "climate number")) return 0;
  out.Print("\n0%s\\SCRATCH.OUT\n0STDWIN.DAT\n0", folder.c_str());
  // The angles are stored in radians. Up to 180 degrees either way they fit, as -180.0 fills
  // exactly six columns.
  if (!Fit(out, "%6.1f", double(sun.latitude * kDegreesPerRadianF), 6, "latitude") ||
      !Fit(out, "%6.1f", double(sun.longitude * kDegreesPerRadianF), 6, "longitude") ||
      !Fit(out, "%6.1f", double(sun.meridian * kDegreesPerRadianF), 6, "time zone meridian"))
    return 0;
  out.Put("\n");
  if (!Materials(out)) return 0;

  out.Print("C Roof  Abs  Emit\n160  %6.2f%6.2f\nC Wall  Abs   HSR  Azim\n", double(s_.roofAbsorptance),
            double(s_.roofEmissivity));
  for (const NatHERSOrientation& r : s_.orientations)
    out.Print("161  %6.2f%6.1f%6d\n", double(r.absorptance), double(r.shadingRatio), r.azimuth);
  double floor = 0, perimeter = 0;
  for (int z = 1; z < m_.GetZoneCount(); ++z)
    if (Active(z)) {
      // A negative floor area counts as 0, which also keeps the root valid. Each zone adds twice
      // the root of its area, so 100 m² adds 20 to the perimeter.
      const double a = std::max(0.0f, m_.zones[z].values[kZoneFloorArea]);
      floor += a;
      perimeter += 2.0 * std::sqrt(a);
    }
  out.Put("C Floor Area Perim  Wall  \n162  ");
  if (!Fit(out, "%6.0f", floor, 6, "floor area") || !Fit(out, "%6.0f", perimeter, 6, "perimeter")) return 0;
  out.Print("  0.25%6.2f%6.2f\n", 1.50, 4.60);
  const int terrain = m_.terrainClass;
  // Any terrain class other than 1, 2 or 3 gets 1.1.
  const double factor = terrain == 1 ? 0.9 : terrain == 2 ? 0.68 : terrain == 3 ? 0.58 : 1.1;
  out.Print("C Shading and terrain\n163 %6.3f%6.3f%6.3f 0.020 0.100 0.400%6.2f\n", 0.330, 0.250, 0.500, factor);
  auto heading = [&](int z) {
    out.Print("C %s\nC      Area  Azim  AdjZ         HSR   HSD   VSR   VSD   Pos Curtn Blind\n",
              NatCardText(m_.zones[z].name).c_str());
  };
  for (const auto& [z, cards] : zoneCards) {
    heading(z);
    // ZoneCards reads the member list, not an argument, so the stored cards are put back before
    // each call.
    cards_ = cards;
    m_.SetProgress(float(z + 1) / float(m_.GetZoneCount()));
    if (!ZoneCards(out, z)) return 0;
  }
  if (stoppedZone >= 0) {
    heading(stoppedZone);
    return 0;
  }
  if (!Lists(out)) return 0;
  // The closing card is written only when everything before it succeeded.
  out.Put("9\n\n");
  return 1;
}

}  // namespace

// Returns the result of saving for a complete text and a failure otherwise. When the adjacency
// check is refused, nothing is written and run.error stays empty.
int WriteNatHERSFile(ThermalExportRun& run, NatHERSSettings& settings, std::string path) {
  run.warnings = 0;
  run.error.clear();
  // A run already marked as checked does not repeat the adjacency check.
  if (!run.checked && !run.engine->CheckAdjacencies(0)) return 0;
  if (const int missing = CheckExportSurfaces(run)) return run.Fail(NoMaterialMessage("NatHERS card file", missing));
  SetFileExtension(path, "", 1);
  // A dot left at the end of the path is dropped, so the file has no extension.
  if (!path.empty() && path.back() == '.') path.pop_back();
  NatHersExporter exporter(run, settings);
  ExportFile file;
  file.path = path;
  const int written = exporter.Write(file.text);
  settings.cardCount = 0;
  if (!written) {
    // The cards written up to the stop, closed by the abort trailer: the
    // file says itself that it is not whole.
    file.text.Put("\nXXX - OUTPUT ABORTED!\n\n");
    // The save result is not used here, because the run fails in any case and the exporter's
    // reason is the one to report.
    SaveExportFiles(run, {&file});
    run.Model().ShowStatus(nullptr, nullptr);
    return run.Fail(exporter.Reason());
  }
  const int saved = SaveExportFiles(run, {&file});
  run.Model().ShowStatus(nullptr, nullptr);
  return saved;
}

// Gives the folder as the cards need it, with backslashes and none at the end: "/home/nat/"
// becomes "Z:\home\nat". A blank folder gives the default.
std::string NatHERSFolderText(const std::string& folder) {
  std::string text;
  for (char c : folder) text += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  const std::size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first);
  while (!text.empty() && (text.back() == ' ' || text.back() == '/' || text.back() == '\\')) text.pop_back();
  // The root folder of this system alone is the drive itself.
  if (text.empty()) return folder.find('/') != std::string::npos ? "Z:" : "C:\\NATHERS";
  // Must come before the slashes are turned, since a leading '/' is what marks a path of this
  // system.
  if (text[0] == '/') text = "Z:" + text;
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// The two texts are independent: a folder is taken over even when the header is refused. A blank
// folder keeps the present one, while a blank header means 0 and is no error.
bool ApplyNatHERSStoredSettings(NatHERSSettings& settings, const std::string& folder, const std::string& header) {
  bool ok = true;
  if (folder.find_first_not_of(' ') != std::string::npos) settings.folder = folder;
  settings.header = 0;
  if (header.find_first_not_of(' ') != std::string::npos) {
    char* end = nullptr;
    // After the number only blanks may follow, so "12 x" is refused, as is a lone sign. The range
    // -999 to 9999 is what fits the four header columns; a refused text leaves 0.
    const long value = std::strtol(header.c_str(), &end, 10);
    while (end && *end == ' ') ++end;
    if (end && *end == '\0' && value >= -999 && value <= 9999) settings.header = std::int32_t(value);
    else ok = false;
  }
  return ok;
}
