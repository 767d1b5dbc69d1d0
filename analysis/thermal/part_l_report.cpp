/*
 * Measures the exposed fabric of a model, checks its areas, U-values, heat losses and solar gains
 * against fixed limits, and writes the outcome as an HTML page built from a template.
 * WritePartLReport looks for conditioned zones, reads the template and hands it to
 * PartLReportText, which sums the zones and then the adjacency records into one EnvelopeTally
 * before it replaces the template's tokens. The results token makes PartLReport derive averages
 * from that tally and write the tables the options ask for. The single-sided table must come
 * before the solar table, because the zone flags it sets decide which zones the solar table takes.
 */
#include "analysis/thermal/part_l_report.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_records.h"
#include "common/atomic_file.h"
#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/html_text.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "model/surface_materials.h"

using namespace ElementProp;

// The position in this table is the category number used in the tallies and in the report's sums,
// so a row cannot move without changing those indices too.
const PartLCategory kPartLCategories[kPartLCategoryCount] = {
    {"Pitched Roof (R):", 0.20f}, {"Pitched Roof (J):", 0.16f}, {"Flat Roof:", 0.25f},    {"Walls:", 0.35f},
    {"Floors:", 0.25f},           {"Windows (MF):", 2.2f},      {"Windows (TF):", 2.0f},  {"Doors (Small):", 2.0f},
    {"Rooflights:", 2.2f},        {"Doors (Large):", 0.7f},     {"AdjToUnHeated:", 0.35f},
};

namespace {

// Indexed by sector, with 8 for horizontal glazing; multiplied by shading coefficient and area in
// CollectZoneElements.
const float kSectorIntensity[9] = {125, 160, 205, 198, 156, 198, 205, 160, 327};
// Highest share of glazing in a single-sided zone's facade, in percent, indexed by sector like the
// table above.
const float kSingleSidedMaximum[9] = {50, 40, 32, 32, 40, 32, 32, 42, 12};

// System types 2 to 4 enter the heat loss sums. CollectZoneElements returns 1 for types 3 and 4
// alone, so the two tests are not interchangeable.
bool Heated(int system) { return system >= 2 && system <= 4; }

float Azimuth(const PartLModel& m, int o) {
  return PlanAngleToAzimuth(*m.sun, m.model->GetObjectOrientation(o, 0)) * kDegreesPerRadianF;
}

// The parent is set to the raw link even when the result is false, and may then be no valid
// object; use it only after a true result.
bool IsOpeningInParent(const Model3DClass& model, int o, int& parent) {
  parent = model.objects[o].link;
  return model.IsValidObject(parent) && model.IsChildOpening(o, parent);
}

}  // namespace

// Sectors are 45 degrees wide and centred on their direction, hence the 22.5 added. 350 degrees
// gives 372.5 / 45 = 8, which wraps to 0 (north); -30 becomes 330 and gives 7. One turn at most is
// added, so the angle should not lie below -360.
int CompassSector(float a) {
  if (a < 0.0f) a += 360.0f;
  int s = int((a + 22.5f) / 45.0f);
  if (s < 0) s = 7;
  if (s > 7) s = 0;
  return s;
}

// Index 8 names the floor that no facade window serves, and also horizontal glazing.
const char* GetSectorName(int sector) {
  static const char* const kNames[9] = {"North", "North-East", "East", "South-East", "South",
                                        "South-West", "West", "North-West", "Internal"};
  return sector >= 0 && sector <= 8 ? kNames[sector] : "[Oops]";
}

// For a roof of 100, a total of 300, a ground floor of 100 and floors of 200 m2 this is 0.35 -
// 0.063 - 0.033 + 0.275 = 0.529. Without exposed area the result is 0, which avoids the division.
float TargetUValue(float ar, float at, float ag, float af) {
  return at > 0.0f ? 0.35f - 0.19f * ar / at - 0.10f * ag / at + 0.413f * af / at : 0.0f;
}

// Efficiency relative to the reference of the fuel: 74.1 with fuel 0 gives 74.1 / 78 = 0.95. A
// fuel outside 0..3 gives 0.87 whatever the efficiency. Target prints the same references from its
// own table, so the two must change together.
float SedbukModifier(int fuel, float efficiency) {
  static const float kReference[4] = {78.0f, 80.0f, 85.0f, 82.0f};
  return fuel >= 0 && fuel < 4 ? efficiency / kReference[fuel] : 1.0f / 1.15f;
}

float SolarModifier(float ws, float wn, float wt) { return wt > 0.0f ? 0.04f * (ws - wn) / wt : 0.0f; }

std::int32_t SectorPenColour(int sector) {
  static constexpr std::int32_t kColours[9] = {0xFF0000, 0x888800, 0x00FF00, 0x00FF88, 0x00FFFF,
                                               0x88FF88, 0xFFFF00, 0xFF8888, 0xFF00FF};
  return sector >= 0 && sector < 9 ? kColours[sector] : 0xFF0000;
}

// Goes through the zone's surfaces once and adds each to its element, category and sector. Without
// `solar` the sums are added to the tally, so successive calls build up the whole building; with
// it the tally is restarted for this zone and its floor is sampled to spread the gains. Returns 1
// for an active zone of system type 3 or 4, whatever was tallied.
int CollectZoneElements(const PartLModel& pm, int zone, float reach, EnvelopeTally& tally, SolarTally* solar) {
  Model3DClass& model = *pm.model;
  // Drawing belongs to the solar pass; a plain tally draws nothing even when a drawing is
  // supplied.
  const PartLDrawing* draw = solar ? pm.drawing : nullptr;
  int dots = 0;
  const LibraryClass& lib = *pm.elements;
  const std::size_t elements = std::size_t(std::max(lib.GetCount(), 0));
  // The arrays only grow here, so areas gathered from earlier zones are kept.
  if (tally.elementArea.size() < elements) tally.elementArea.resize(elements, 0.0f);
  if (tally.elementOver.size() < elements) tally.elementOver.resize(elements, 0.0f);
  if (solar) {
    *solar = SolarTally{};
    // The element arrays are swapped into the fresh tally so that they survive the restart, while
    // the category, sector and floor sums return to zero.
    EnvelopeTally fresh;
    fresh.elementArea.swap(tally.elementArea);
    fresh.elementOver.swap(tally.elementOver);
    tally = fresh;
  }
  // This comes after the restart, so an inactive zone leaves a zeroed solar tally rather than that
  // of the zone before.
  if (!model.IsActiveThermalZone(zone)) return 0;
  const int system = model.zones[zone].systemType;
  // A limit of 0 switches the check off, as for windows and doors. Otherwise 2 m2 of wall with U
  // 0.8 against 0.7 adds 2 to the excess area, while pieces of 0.5 m2 or less are never counted as
  // excess. An index outside the library is ignored.
  auto addElement = [&](int e, float a, float limit, float u) {
    if (e < 0 || std::size_t(e) >= elements) return;
    tally.elementArea[std::size_t(e)] += a;
    if (limit > 0.0f && a > 0.5f && u > limit) tally.elementOver[std::size_t(e)] += a;
  };
  // Losses are kept as area times U, not as U-values, so that Results can divide the sums into an
  // area-weighted average.
  auto addCategory = [&](int k, float a, float u) {
    tally.categoryLoss[std::size_t(k)] += a * u;
    tally.categoryArea[std::size_t(k)] += a;
  };
  // A window remembered for the floor sampling. A horizontal one is tested by what lies under it,
  // the others by their distance from the point.
  struct Glazing {
    int object, sector;
    bool horizontal;
  };
  std::vector<Glazing> glazing;
  // Watts through roofs and ceilings are held apart from the sectors, since their split depends on
  // which floor points lie beneath the rooflights.
  float skylightTotal = 0.0f;
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    const ObjectData& d = model.objects[o];
    if (d.zone != zone || (d.flags & (kObjClosed | kObjSurface)) != (kObjClosed | kObjSurface)) continue;
    int t = d.type;
    // The range test relies on the order of the element type constants, from roof to door.
    if (t < kElementRoof || t > kElementDoor || t == kElementPartition) continue;
    const int m = d.material;
    const float transparency = lib.GetElementProperty(m, kTransparency);
    const float u = lib.GetElementProperty(m, kUValue);
    // Losses and gains use the exposed area, whereas the floor and opening totals below use the
    // full area of the object.
    const float a = d.exposed;
    const float tilt = model.GetObjectOrientation(o, 1) * kDegreesPerRadianF;
    // A surface of transparency 0.25 or more is treated as a window whatever it was drawn as. The
    // warning is raised before the type changes, so it carries the original type.
    if (transparency > 0.249f && t != kElementWindow) {
      if (pm.warn) pm.warn(4010, o, t);
      t = kElementWindow;
    }
    int parent = -1;
    const bool opening = IsOpeningInParent(model, o, parent);
    // A panel set into another object counts as part of it, so a panel in a roof goes to the roof
    // categories. Other panels are handled as walls below.
    if (t == kElementPanel && opening) t = model.objects[parent].type;
    // These two totals are taken before the test for heating, so they include unheated zones; what
    // follows the test does not.
    if (t == kElementFloor) tally.floorArea += d.area;
    if (t == kElementWindow || t == kElementDoor) tally.openingArea += d.area;
    if (!Heated(system)) continue;
    switch (t) {
      case kElementRoof:
      case kElementCeiling: {
        // Near horizontal surfaces go to category 2 first, so a ceiling tilted by 85 degrees is
        // flat roof, while one tilted by 45 degrees goes to category 1.
        const int k = std::fabs(tilt) >= 80.0f ? 2 : t == kElementCeiling ? 1 : 0;
        addElement(m, a, 0.35f, u);
        // Roofs of any slope go to sector 8 and are not divided by compass direction.
        tally.opaqueBySector[8] += a;
        addCategory(k, a, u);
        break;
      }
      case kElementFloor:
        addElement(m, a, 0.7f, u);
        tally.heatedFloorArea += d.area;
        addCategory(4, a, u);
        break;
      case kElementWall:
      case kElementPanel:
        // Only a positive tilt above 30 degrees warns; the surface is counted as wall all the
        // same.
        if (tilt > 30.0f && pm.warn) pm.warn(4020, o, t);
        addElement(m, a, 0.7f, u);
        addCategory(3, a, u);
        tally.opaqueBySector[std::size_t(CompassSector(Azimuth(pm, o)))] += a;
        break;
      case kElementWindow: {
        // The parent is read only after IsOpeningInParent has confirmed it.
        const bool roofLight =
            opening && (model.objects[parent].type == kElementRoof || model.objects[parent].type == kElementCeiling);
        const int k = roofLight ? 8 : 5;
        addElement(m, a, 0.0f, u);
        addCategory(k, a, u);
        // Rooflights count as horizontal whatever their slope, and so does any other window tilted
        // by 80 degrees or more.
        const int sector = k == 8 || std::fabs(tilt) >= 80.0f ? 8 : CompassSector(Azimuth(pm, o));
        tally.glazingBySector[std::size_t(sector)] += a;
        if (solar) {
          // In watts: a 10 m2 window facing east with coefficient 0.5 gives 0.5 x 10 x 205 = 1025.
          const float gain = lib.GetElementProperty(m, kShadingCoefficient) * a * kSectorIntensity[sector];
          // The gain follows the surface that holds the window. A horizontal window without a
          // parent is treated as in a roof; one held by something other than a roof or ceiling
          // stays in sector 8 of the window gains.
          const int receiver = opening ? model.objects[parent].type : sector == 8 ? kElementRoof : kElementWall;
          if (receiver == kElementRoof || receiver == kElementCeiling) skylightTotal += gain;
          else solar->windowGain[std::size_t(sector)] += gain;
          // Panes of 0.01 m2 or less still add their gain above but do not claim any floor.
          if (a > 0.01f) glazing.push_back({o, sector, sector == 8});
          if (draw && draw->window) draw->window(SectorPenColour(sector), o);
        }
        break;
      }
      case kElementDoor:
        addElement(m, a, 0.0f, u);
        // Doors above 2.5 m2 go to category 9, which has a lower allowable U-value than category
        // 7.
        addCategory(a > 2.5f ? 9 : 7, a, u);
        break;
      default:
        break;
    }
  }
  if (solar) {
    // The floor sampled on a grid: each point is served by the windows
    // whose plane lies within reach (by their sectors) and by the
    // rooflights above it. A point counts once for every sector that serves
    // it, as a perimeter strip along each facade does, so the strips of two
    // facades overlap at their corner and each is checked whole. The floor
    // no window serves is "Internal".
    if (draw && draw->repaint) draw->repaint();
    // For each sector, the points it serves and, of these, the points that also lie under a
    // rooflight.
    std::array<double, 9> counts{}, countsUnder{};
    double points = 0, underRooflights = 0;
    // The lower bound keeps a zero or negative spacing from making the grid loops endless.
    const float step = std::max(pm.sampleSpacing, 10.0f);
    for (int f = 0; f < model.GetObjectCount(); ++f) {
      // Floors that are nearly vertical are left out, because the height of a point is found by
      // dividing by the plane's c.
      const ObjectData& d = model.objects[f];
      if (d.zone != zone || d.type != kElementFloor ||
          (d.flags & (kObjClosed | kObjSurface)) != (kObjClosed | kObjSurface) || d.NodeCount() < 3 ||
          std::fabs(d.plane.c) < 0.1f)
        continue;
      float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
      // The node at lastNode itself is not read; the range is half open.
      for (int k = d.firstNode; k < d.lastNode; ++k) {
        const Vector3D& p = model.nodes[k].position;
        lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
      }
      // Points lie at the middle of the grid cells: a side from 0 to 1000 with a step of 300 is
      // sampled at 150, 450 and 750.
      for (float y = lo[1] + step * 0.5f; y < hi[1]; y += step)
        for (float x = lo[0] + step * 0.5f; x < hi[0]; x += step) {
          // Solves the floor's plane equation for z, so that points on a sloping floor lie on it.
          const float z = -(d.plane.a * x + d.plane.b * y + d.plane.d) / d.plane.c;
          const Vector3D p{x, y, z};
          // The grid covers the bounding box, so points in the notches of an L-shaped floor must
          // be dropped here.
          if (!model.IsPointInObject(f, p, 0)) continue;
          bool served[9] = {};
          for (const Glazing& g : glazing) {
            if (g.horizontal) {
              // The vertical line through the point is met with the plane of the rooflight, and
              // the meeting point must fall within its outline.
              const Vector3D hit = model.IntersectObjectPlane(g.object, p, p + Vector3D{0, 0, 100});
              if (model.IsPointInObject(g.object, hit, 1)) served[8] = true;
            } else {
              if (DistanceToObject(model, g.object, p.x, p.y, p.z) < reach) served[g.sector] = true;
            }
          }
          // Entry 8 of `served` means a rooflight overhead, but entry 8 of `counts` means floor
          // without facade windows. A point under a rooflight and near no window therefore raises
          // both counts[8] and countsUnder[8].
          bool byWindows = false;
          for (int s = 0; s < 8; ++s)
            if (served[s]) {
              byWindows = true;
              counts[std::size_t(s)] += 1.0;
              if (served[8]) countsUnder[std::size_t(s)] += 1.0;
            }
          if (!byWindows) {
            counts[8] += 1.0;
            if (served[8]) countsUnder[8] += 1.0;
          }
          // Each point counts once here however many sectors serve it, so the shares can add up to
          // more than the floor: of 100 points, 30 east and 20 south with 5 in both leave 55
          // internal, 105 in all.
          points += 1;
          if (served[8]) underRooflights += 1;
          if (draw && draw->point) {
            // The shift grows with each dot at the same point, from -1, so that the drawing
            // callback can set the dots of several sectors apart.
            int shift = -1;
            for (int s = 0; s < 9; ++s) {
              if (!served[s]) continue;
              draw->point(SectorPenColour(s), p, shift++);
              if (++dots % 101 == 0 && draw->repaint) draw->repaint();
            }
          }
        }
    }
    // Shows the dots drawn since the last full batch of 101.
    if (dots % 101 && draw && draw->repaint) draw->repaint();
    // Without sampled points the shares stay zero and the window gains stay in watts; SolarGains
    // writes no rows for such a zone.
    if (points > 0) {
      // Each share of the floor takes the gains of its sector's windows and
      // of the rooflights over it, in W per m2 of it.
      const float floor = tally.floorArea;
      for (int s = 0; s < 9; ++s) {
        // 25 of 100 points on a floor of 80 m2 make a share of 20 m2, so 500 W of window gain
        // become 25 W per m2.
        const float share = float(counts[std::size_t(s)] / points) * floor;
        solar->floorShare[std::size_t(s)] = share;
        if (share > 0.001f) {
          solar->windowGain[std::size_t(s)] /= share;
          float skylight = 0.0f;
          // The rooflight watts are split by points beneath them: with 10 of 40 such points in
          // this sector, 2000 W give it 500 W, or 25 W per m2 on a share of 20 m2.
          if (underRooflights > 0) skylight = float(countsUnder[std::size_t(s)] / underRooflights) * skylightTotal;
          solar->skylightGain[std::size_t(s)] = skylight / share;
        } else {
          // Without floor to spread them on, horizontal windows outside
          // roofs keep their watts; a facade's share is nothing.
          if (s < 8) solar->windowGain[std::size_t(s)] = 0.0f;
          solar->skylightGain[std::size_t(s)] = 0.0f;
        }
      }
    }
  }
  return system == 3 || system == 4 ? 1 : 0;
}

// Adds surfaces that touch another zone or the ground. The records must keep their order: one of
// kind 1 names the current object and zone, and the records of kind 0 after it are its contacts.
// The element areas grow here without any check against a limit.
void AddAdjacentElements(const PartLModel& pm, const std::vector<AdjacencyRecord>& records, EnvelopeTally& tally) {
  Model3DClass& model = *pm.model;
  const LibraryClass& lib = *pm.elements;
  const std::size_t elements = std::size_t(std::max(lib.GetCount(), 0));
  // Resizing to the larger of the two sizes keeps the areas that CollectZoneElements has gathered.
  tally.elementArea.resize(std::max(tally.elementArea.size(), elements), 0.0f);
  tally.elementOver.resize(std::max(tally.elementOver.size(), elements), 0.0f);
  // -1 is no valid object, so contacts that come before any record of kind 1 are skipped.
  int current = -1, zone = -1;
  for (const AdjacencyRecord& r : records) {
    if (r.kind == 1) {
      current = r.object;
      zone = r.zone;
      continue;
    }
    if (r.kind != 0 || !model.IsValidObject(current) || !model.IsZoneFlagSet(model.objects[current].zone, kZoneThermal))
      continue;
    const ObjectData& c = model.objects[current];
    auto inside = [&lib](const ObjectData& d) { return InsideMaterial(lib, d); };
    auto add = [&](int e, float area) {
      if (e >= 0 && std::size_t(e) < elements) tally.elementArea[std::size_t(e)] += area;
    };
    if (model.IsValidObject(r.object) && zone > 0) {
      const ObjectData& other = model.objects[r.object];
      if (other.alternate != c.alternate && pm.warn) pm.warn(1045, current, r.object);
      int e = inside(c);
      // When the current object is not itself in the window to door range and the contact is a
      // void, window or door, the contact's material counts for the area instead, as with a window
      // drawn in a partition.
      if ((c.type <= kElementPartition || c.type > kElementDoor) &&
          (other.type == kElementVoid || (other.type >= kElementWindow && other.type <= kElementDoor)))
        e = inside(other);
      add(e, r.area);
      // Only contacts whose record names an active zone of system type 1 or below enter category
      // 10; those between other zones add to the material schedule alone.
      if (model.IsActiveThermalZone(r.zone) && model.zones[r.zone].systemType <= 1) {
        tally.categoryLoss[10] += r.area * lib.GetElementProperty(e, kUValue);
        tally.categoryArea[10] += r.area;
      }
    } else if (zone < 1 || r.object < 0) {
      if (!Heated(model.zones[c.zone].systemType)) continue;
      const int e = inside(c);
      const float u = lib.GetElementProperty(e, kUValue);
      add(e, r.area);
      // Whatever is not a floor is entered under walls here.
      const int k = c.type == kElementFloor ? 4 : 3;
      tally.categoryLoss[std::size_t(k)] += r.area * u;
      tally.categoryArea[std::size_t(k)] += r.area;
      if (c.type == kElementFloor) {
        // The ground floor sums are kept beside category 4, because Target needs the ground
        // contact area separately from exposed floors.
        tally.groundFloorLoss += r.area * u;
        tally.groundFloorArea += r.area;
      }
    }
  }
}

namespace {

// The rows and cells of the result tables.
class ReportWriter {
 public:
  explicit ReportWriter(ExportText& out) : o_(out) {}

  // The code carries the style in its tens and the decimals in its units: 27.456 appears as 27.46
  // with code 2, bold with 12, red in brackets with 22, and followed by m2 with 32. Code 99 prints
  // a phrase instead of the number, and codes below -1 leave the cell blank.
  void Value(int code, float v) {
    if (code < -1) {
      o_.Put(" ");
      return;
    }
    // Plain and bold values that are zero or negative appear as dashes; codes from 20 up print the
    // number as it is.
    if (code < 20 && v < 1e-12f) {
      o_.Put("--");
      return;
    }
    // Must be tested before the range from 30 up, which would otherwise take 99 as a number of
    // decimals.
    if (code == 99) o_.Put("Too high.");
    else if (code >= 30) o_.Print("%s m\xB2", FormatFixed(v, code - 30).c_str());
    else if (code >= 20) o_.Print("<b><font color=\"#FF0000\">( %s )</font></b>", FormatFixed(v, code - 20).c_str());
    else if (code >= 10) o_.Print("<b>%s</b>", FormatFixed(v, code - 10).c_str());
    else o_.Put(FormatFixed(v, std::max(code, 0)));
  }
  // Colour 0 means no background attribute. The format pads with blanks and not zeros, so a colour
  // needs six significant hexadecimal digits.
  void RowStart(int colour) {
    o_.Put("  <tr");
    if (colour) o_.Print(" bgcolor=\"#%6X\"", colour);
    o_.Put(">\n");
  }
  void RowEnd() { o_.Put("  </tr>\n"); }
  // Leaves the cell open for its content; the caller closes it, in most cases through CellText. A
  // negative width is a percentage, a positive one a plain width, and zero leaves the attribute
  // out.
  void CellStart(int colspan, int width, int valign, int height) {
    o_.Put("    <td nowrap");
    if (height > 0) o_.Print(" height=\"%d\"", height);
    if (colspan > 0) o_.Print(" colspan=\"%d\"", colspan);
    if (valign == 8) o_.Put(" valign=\"bottom\"");
    else if (valign == 6) o_.Put(" valign=\"middle\"");
    if (width < 0) o_.Print(" width=\"%d%%\"", -width);
    else if (width > 0) o_.Print(" width=\"%d\"", width);
    o_.Put(">");
  }
  // Closes the cell that CellStart opened. The text goes out as markup, so names typed by the user
  // must be escaped by the caller.
  void CellText(const std::string& text, int align, int colour) {
    o_.Put("<p");
    if (align == 2) o_.Put(" align=\"right\"");
    else if (align == 6) o_.Put(" align=\"center\"");
    o_.Put(">");
    if (colour) o_.Print("<font face=\"Verdana, Arial, Helvetica\" color=\"#%6X\">", colour);
    o_.Put(text);
    if (colour) o_.Put("</font>");
    o_.Put("</p></td>\n");
  }
  void TextCell(const std::string& text, int align, int colour) {
    CellStart(0, 0, 0, 24);
    CellText(text, align, colour);
  }
  void Spacer() {
    CellStart(0, 10, 0, 24);
    CellText("", 0, 0);
  }
  void ValueCell(int code, float v, int width) {
    CellStart(0, width, 0, 24);
    o_.Put("<p align=\"center\">");
    Value(code, v);
    o_.Put("</p></td>\n");
  }
  // Writes the six columns of the table: label, narrow spacer and four values. Rows built
  // elsewhere must add up to the same six, counting their spans.
  void SpacerRow(int colour, int height) {
    RowStart(colour);
    for (int i = 0; i < 6; ++i) {
      o_.Put("    <td ");
      if (i == 1) o_.Put("width=\"10\"");
      if (height > 0) o_.Print(" height=\"%d\"", height);
      o_.Put("></td>\n");
    }
    RowEnd();
  }
  // The label is written as markup, and odd row numbers get the shaded background.
  void ValueRow(const std::string& label, const int codes[4], const float values[4], int row) {
    RowStart(row % 2 ? 0xF8F8F8 : 0);
    TextCell(label, 2, 0);
    Spacer();
    for (int i = 0; i < 4; ++i) {
      o_.Print("    <td nowrap height=\"%d\"><p align=\"center\">", 24);
      Value(codes[i], values[i]);
      o_.Put("</p></td>\n");
    }
    RowEnd();
  }
  // The title spans the four value columns. A null reference leaves the first cell empty.
  void SectionHeader(const char* title, const char* reference) {
    SpacerRow(0x666666, 2);
    SpacerRow(0xCCCCCC, 16);
    RowStart(0x666666);
    CellStart(0, 0, 0, 24);
    if (reference) CellText(std::string("&nbsp;") + reference, 0, 0xCCCCCC);
    else CellText("", 0, 0);
    Spacer();
    CellStart(4, 0, 6, 24);
    CellText(std::string("<b>") + title + "</b>", 0, 0xFFFFFF);
    RowEnd();
    SpacerRow(0xCCCCCC, 2);
  }
  // The note appears only with a failure; a passed result leaves that cell empty.
  void ResultRow(bool passed, const char* note) {
    SpacerRow(0x666666, 2);
    RowStart(0);
    TextCell("", 0, 0);
    Spacer();
    CellStart(2, 0, 0, 24);
    CellText(!passed && note ? std::string("<i><font color=\"#FF0000\">") + note + "</font></i>" : "", 0, 0);
    TextCell("<b>RESULT:</b>", 2, 0);
    CellStart(0, 0, 0, 24);
    CellText(std::string("<b><font color=\"#") + (passed ? "009900\">PASSED" : "FF0000\">FAILED") + "</font>&nbsp;</b>",
             6, 0);
    RowEnd();
  }
  void Headings(const char* first, const char* a, const char* b, const char* c, const char* d) {
    SpacerRow(0x666666, 3);
    RowStart(0x666666);
    TextCell(first, 2, 0xFFFFFF);
    Spacer();
    for (const char* h : {a, b, c, d}) TextCell(h, 6, 0xFFFFFF);
    RowEnd();
    SpacerRow(0x666666, 3);
  }
  void Thin() { SpacerRow(0xCCCCCC, 1); }
  void Dark() { SpacerRow(0x666666, 2); }
  ExportText& Out() { return o_; }

 private:
  ExportText& o_;
};

// Holds the state of one report. PartLReportText fills the tally first; Results then derives the
// totals and averages that the section methods read.
class PartLReport {
 public:
  PartLReport(ThermalExportRun& run, const PartLInput& in, const PartLModel& m) : run_(run), in_(in), m_(m) {}
  void Results(ExportText& out);

 private:
  void Summary(ReportWriter& w);
  bool OpeningsL1(ReportWriter& w);
  void Elemental(ReportWriter& w, bool openingsFailed, bool openingsRan);
  void Target(ReportWriter& w);
  void Notional(ReportWriter& w);
  void OpeningsL2(ReportWriter& w);
  void SingleSided(ReportWriter& w);
  void SolarGains(ReportWriter& w);
  void Schedule(ReportWriter& w);
  // True only when all the given bits are set, so combined bits ask for several options at once.
  bool Has(std::int32_t bits) const { return (in_.options & bits) == bits; }

  ThermalExportRun& run_;
  const PartLInput& in_;
  const PartLModel& m_;
  // Sums for the whole building; must be complete before Results runs.
  EnvelopeTally t_;
  std::array<float, kPartLCategoryCount> averageU_{};
  float totalArea_ = 0, totalLoss_ = 0, buildingU_ = 0;
  // Indexed by zone. SingleSided sets them and SolarGains reads them to leave out zones that are
  // already settled.
  std::vector<bool> failedZones_, singleSided_;
  // Lets the text builder fill the private tally directly.
  friend std::string (::PartLReportText)(ThermalExportRun&, const PartLInput&, const std::string&);
  int heated_ = 0;
};

// Active zones are split at system type 2. The stored zone values 2, 1 and 0 supply the floor,
// surface and volume columns, and the first column counts zones.
void PartLReport::Summary(ReportWriter& w) {
  Model3DClass& model = *m_.model;
  w.SectionHeader("Building Summary", nullptr);
  w.Headings("<b>Conditioning</b>", "<b>Number<br>of Zones</b>", "<b>Floor Area<br>(m\xB2)</b>",
             "<b>Surface Area<br>(m\xB2)</b>", "<b>Volume<br>(m\xB3)</b>");
  float heated[4] = {}, unheated[4] = {};
  for (int z = 0; z < model.GetZoneCount(); ++z) {
    if (!model.IsActiveThermalZone(z)) continue;
    float* g = model.zones[z].systemType >= 2 ? heated : unheated;
    g[0] += 1;
    g[1] += model.zones[z].values[2];
    g[2] += model.zones[z].values[1];
    g[3] += model.zones[z].values[0];
  }
  const int codes[4] = {0, 2, 2, 2};
  w.ValueRow("Heated Zones", codes, heated, 0);
  w.Thin();
  w.ValueRow("Unheated Zones", codes, unheated, 1);
}

// Returns true when the check failed, the reverse of the flag given to ResultRow. Without floor
// area the ratio is 0 and the check passes.
bool PartLReport::OpeningsL1(ReportWriter& w) {
  w.SectionHeader("Overall Area of Openings", "ADL1: Para 1.8");
  w.Headings("<b>Opening Type</b>", "<b>Total Floor Area<br>(m\xB2)</b>", "<b>Opening Area<br>(m\xB2)</b>",
             "<b>Ratio<br>(%)</b>", "<b>Allowable<br>(%)</b>");
  const float ratio = t_.floorArea > 0.0f ? t_.openingArea / t_.floorArea * 100.0f : 0.0f;
  // The margin is half of the last printed digit, so a ratio shown as 25.00 does not fail against
  // 25.00.
  const bool failed = ratio > 25.005f;
  const int codes[4] = {2, 2, failed ? 22 : 2, 2};
  const float values[4] = {t_.floorArea, t_.openingArea, ratio, 25.0f};
  w.ValueRow("Windows+Doors:", codes, values, 0);
  w.ResultRow(!failed, "Must pass for Elemental Method.");
  return failed;
}

void PartLReport::Elemental(ReportWriter& w, bool openingsFailed, bool openingsRan) {
  w.SectionHeader("Elemental Method: U-Values and Heat Losses", "ADL1/L2: Table 1");
  w.Headings("<b>Element</b>", "<b>Exposed<br>Area<br>(m\xB2)</b>", "<b>Actual<br>U-Value<br>(W/m\xB2K)</b>",
             "<b>Allowable<br>U-Value<br>(W/m\xB2K)</b>", "<b>Total<br>Heat Loss<br>(W)</b>");
  bool passed = true;
  for (int k = 0; k < kPartLCategoryCount; ++k) {
    const float a = t_.categoryArea[std::size_t(k)], u = averageU_[std::size_t(k)];
    // With a limit of 0.35, an average of 0.354 prints as 0.35 and passes, while 0.356 fails.
    // Empty categories have an average of 0 and pass.
    const bool over = u > kPartLCategories[k].allowableU + 0.005f;
    if (over) passed = false;
    const int codes[4] = {2, over ? 22 : 2, 2, 1};
    const float values[4] = {a, u, kPartLCategories[k].allowableU, a * u};
    w.ValueRow(kPartLCategories[k].label, codes, values, k);
    if (k < 10) w.Thin();
  }
  w.Dark();
  const int codes[4] = {12, 12, -2, 10};
  const float values[4] = {totalArea_, buildingU_, 0.0f, totalLoss_};
  w.ValueRow("<b>TOTAL:</b>", codes, values, 11);
  // When the openings table ran and failed, this method fails too, even with every U-value in
  // order.
  if (openingsRan && openingsFailed) w.ResultRow(false, "See ADL1 Paragraph 1.8.");
  else w.ResultRow(passed, nullptr);
}

void PartLReport::Target(ReportWriter& w) {
  Model3DClass& model = *m_.model;
  w.SectionHeader("Target U-Value", "ADL1: Para 1.16");
  w.SpacerRow(0x666666, 3);
  w.RowStart(0x666666);
  w.TextCell("<b>Description</b>", 2, 0xFFFFFF);
  w.Spacer();
  w.TextCell("<b>Value</b>", 6, 0xFFFFFF);
  w.CellStart(2, 0, 0, 24);
  w.CellText("<b>Description</b>", 2, 0xFFFFFF);
  w.TextCell("<b>Value</b>", 6, 0xFFFFFF);
  w.RowEnd();
  w.SpacerRow(0x666666, 3);
  // Opaque roofs alone; rooflights are left out here but are part of the total exposed area.
  const float ar = t_.categoryArea[0] + t_.categoryArea[1] + t_.categoryArea[2];
  float at = 0;
  for (float a : t_.categoryArea) at += a;
  const float ag = t_.groundFloorArea, af = t_.floorArea;
  float ws = 0, wn = 0, wt = 0;
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    const ObjectData& d = model.objects[o];
    if (!model.IsActiveThermalZone(d.zone) || model.zones[d.zone].systemType < 2 ||
        (d.flags & (kObjClosed | kObjSurface)) != (kObjClosed | kObjSurface) || d.type < kElementRoof ||
        d.type > kElementDoor || d.type == kElementPartition)
      continue;
    // The same transparency limit as in CollectZoneElements, so that both treat the same surfaces
    // as glazing.
    if (d.type != kElementWindow && m_.elements->GetElementProperty(d.material, kTransparency) <= 0.249f) continue;
    // Near horizontal glazing has no useful direction and is left out of the total as well.
    if (std::fabs(model.GetObjectOrientation(o, 1) * kDegreesPerRadianF) >= 80.0f) continue;
    float a = Azimuth(m_, o);
    // Brings the angle into the range the bands below expect; -170 becomes 190 and falls in the
    // southern band of 150 to 210.
    if (a > 360.0f) a -= 360.0f;
    if (a < -30.0f) a += 360.0f;
    wt += d.exposed;
    if (a >= -30.0f && a <= 30.0f) wn += d.exposed;
    if (a >= 150.0f && a <= 210.0f) ws += d.exposed;
  }
  // One row with two labelled areas; the second label spans two columns to keep the row at six.
  auto pair = [&](int shade, const char* l1, float v1, const char* l2, float v2) {
    w.RowStart(shade);
    w.TextCell(l1, 2, 0);
    w.Spacer();
    w.ValueCell(32, v1, 0);
    w.CellStart(2, 0, 0, 24);
    w.CellText(l2, 2, 0);
    w.ValueCell(32, v2, 0);
    w.RowEnd();
  };
  auto formula = [&](int shade, const char* label, const std::string& text, const std::string& value) {
    w.RowStart(shade);
    w.TextCell(label, 2, 0);
    w.Spacer();
    w.CellStart(3, 0, 0, 24);
    w.CellText(text, 6, 0);
    w.TextCell(value, 6, 0);
    w.RowEnd();
  };
  pair(0, "Roof Area (Ar):", ar, "Total Exposed Area (At):", at);
  w.Thin();
  pair(0xF8F8F8, "Ground Floor Area (Ag):", ag, "Total Floor Area (Af):", af);
  w.Thin();
  pair(0, "South Windows (Ws):", ws, "North Windows (Wn):", wn);
  w.Dark();
  // The order matters: the basic target is printed, then scaled by the efficiency modifier, then
  // raised or lowered by the solar one. With 0.529, 0.95 and 0.016 the final target is 0.529 x
  // 0.95 + 0.016 = 0.519.
  float target = TargetUValue(ar, at, ag, af);
  formula(0xF8F8F8, "Target U-Value:", "0.35 - (0.19*(Ar/At)) - (0.10*(Ag/At)) + (0.413*(Af/At))",
          FormatFixed(target, 3));
  w.Thin();
  // Only for the printed formula; the values must match those in SedbukModifier.
  static const float kReference[4] = {78.0f, 80.0f, 85.0f, 82.0f};
  const float sedbuk = SedbukModifier(in_.fuel, in_.sedbuk);
  const std::string sedbukText = in_.fuel >= 0 && in_.fuel < 4
                                     ? "(System / Reference) = (" + FormatFixed(in_.sedbuk, 1) + " / " +
                                           FormatFixed(kReference[in_.fuel], 1) + ")"
                                     : std::string("(Unspecified System) = (1 / 1.15)");
  target *= sedbuk;
  formula(0, "SEDBUK Modifier:", sedbukText, FormatFixed(sedbuk, 3));
  w.Thin();
  const float solar = SolarModifier(ws, wn, wt);
  target += solar;
  formula(0xF8F8F8, "Solar Gain Modifier:",
          wt > 0.0f ? "0.04 x ((Ws - Wn) / Wt) = 0.04 x ((" + FormatFixed(ws, 1) + " - " + FormatFixed(wn, 1) + ") / " +
                          FormatFixed(wt, 1) + ")"
                    : std::string("(Zero total window area) = no modification"),
          FormatFixed(solar, 3));
  w.Dark();
  const bool failed = buildingU_ > target + 0.005f;
  w.RowStart(0);
  w.TextCell("<b>BUILDING U-VALUE:</b>", 2, 0);
  w.Spacer();
  w.ValueCell(failed ? 23 : 13, buildingU_, 0);
  w.CellStart(2, 0, 0, 24);
  w.CellText("<b>TARGET U-VALUE:</b>", 2, 0);
  w.ValueCell(13, target, 0);
  w.RowEnd();
  w.ResultRow(!failed, nullptr);
}

// Compares the real heat loss with that of a building of the same size whose openings take fixed
// shares and whose elements have the allowable U-values. It passes when the real loss is not the
// greater one.
void PartLReport::Notional(ReportWriter& w) {
  w.SectionHeader("Notional Building: U-Values and Heat Losses", "ADL2: Para 1.15");
  w.Headings("<b>Element</b>", "<b>Exposed<br>Area<br>(m\xB2)</b>", "<b>Chosen<br>U-Value<br>(W/m\xB2K)</b>",
             "<b>Allowable<br>U-Value<br>(W/m\xB2K)</b>", "<b>Total<br>Heat Loss<br>(W/K)</b>");
  const auto& a = t_.categoryArea;
  // r is opaque roof, l rooflights, g windows and smaller doors, and f the whole facade including
  // large doors.
  const float r = a[0] + a[1] + a[2], l = a[8], g = a[5] + a[6] + a[7], f = a[3] + a[9] + g;
  std::array<float, kPartLCategoryCount> area{};
  // Rooflights take a tenth of the roof and the roof types share the rest in their real
  // proportions: 90 m2 of roof with 30 m2 of rooflights become 108 and 12.
  area[8] = 0.1f * (r + l);
  for (int k : {0, 1, 2}) area[std::size_t(k)] = r > 0.0f ? 0.9f * (r + l) * a[std::size_t(k)] / r : 0.0f;
  for (int k : {5, 6, 7}) area[std::size_t(k)] = g > 0.0f ? 0.4f * f * a[std::size_t(k)] / g : 0.0f;
  // Walls take what the openings and large doors leave: 100 m2 of wall with 20 m2 of windows give
  // a facade of 120, of which 48 is openings and 72 wall.
  area[3] = f - (0.4f * f + a[9]);
  for (int k : {4, 9, 10}) area[std::size_t(k)] = a[std::size_t(k)];
  float totalArea = 0, totalLoss = 0;
  for (int k = 0; k < kPartLCategoryCount; ++k) {
    float u = kPartLCategories[k].allowableU;
    // A floor that is better than its limit keeps its real U-value, so it gives no advantage in
    // the comparison.
    if (k == 4 && averageU_[4] > 0.0f && averageU_[4] < 0.25f) u = averageU_[4];
    const int codes[4] = {2, k == 4 ? 2 : -2, 2, 1};
    const float values[4] = {area[std::size_t(k)], u, kPartLCategories[k].allowableU, area[std::size_t(k)] * u};
    totalArea += area[std::size_t(k)];
    totalLoss += area[std::size_t(k)] * u;
    w.ValueRow(kPartLCategories[k].label, codes, values, k);
    if (k < 10) w.Thin();
  }
  w.Dark();
  const int codes[4] = {12, -2, -2, 10};
  const float values[4] = {totalArea, 0, 0, totalLoss};
  w.ValueRow("<b>TOTAL:</b>", codes, values, 11);
  w.ResultRow(!(totalLoss < totalLoss_), nullptr);
}

// Facade and roof are checked separately, and both must pass. The ratio is openings over openings
// plus opaque area, so 30 m2 of openings beside 70 m2 of wall is 30 percent.
void PartLReport::OpeningsL2(ReportWriter& w) {
  w.SectionHeader("Overall Area of Openings", "ADL2: Table 2");
  w.Headings("<b>Opening Type</b>", "<b>Wall/Roof Area<br>(m\xB2)</b>", "<b>Opening Area<br>(m\xB2)</b>",
             "<b>Ratio<br>(%)</b>", "<b>Allowable<br>(%)</b>");
  const auto& a = t_.categoryArea;
  // Large doors count with the wall here and not with the openings.
  const float wall = a[3] + a[9], opening = a[5] + a[6] + a[7];
  const float ratio = wall + opening > 0.0f ? opening / (wall + opening) * 100.0f : 0.0f;
  // Building types 2 and 3 have their own limits; every other value takes 30 percent.
  const float allowable = in_.buildingType == 2 ? 40.0f : in_.buildingType == 3 ? 15.0f : 30.0f;
  bool passed = true;
  const bool over = ratio > allowable + 0.005f;
  passed &= !over;
  const int c1[4] = {2, 2, over ? 22 : 2, 2};
  const float v1[4] = {wall, opening, ratio, allowable};
  w.ValueRow("Windows+Doors:", c1, v1, 0);
  w.Thin();
  const float roof = a[0] + a[1] + a[2], lights = a[8];
  const float ratio2 = roof + lights > 0.0f ? lights / (roof + lights) * 100.0f : 0.0f;
  const bool over2 = ratio2 > 20.005f;
  passed &= !over2;
  const int c2[4] = {2, 2, over2 ? 22 : 2, 2};
  const float v2[4] = {roof, lights, ratio2, 20.0f};
  w.ValueRow("Rooflights:", c2, v2, 1);
  w.ResultRow(passed, nullptr);
}

// Takes heated zones whose glazing faces exactly one sector and compares its share of that facade
// with the sector's maximum. Also marks these zones for SolarGains.
void PartLReport::SingleSided(ReportWriter& w) {
  Model3DClass& model = *m_.model;
  w.SectionHeader("Glazing Area by Orientation: Single-Sided Zones", "ADL2: Table 4");
  w.Headings("<b>Zone Name</b>", "<b>Orientation</b>", "<b>Areas<br>Glazing/Facade<br>(m\xB2)</b>",
             "<b>Ratio<br>(%)</b>", "<b>Maximum<br>(%)</b>");
  bool passed = true;
  int written = 0;
  for (int z = 0; z < model.GetZoneCount(); ++z) {
    if (!model.IsActiveThermalZone(z) || model.zones[z].systemType < 2 || model.zones[z].systemType > 4) continue;
    float glazingA[9] = {}, facade[9] = {};
    for (int o = 0; o < model.GetObjectCount(); ++o) {
      const ObjectData& d = model.objects[o];
      if (d.zone != z || (d.flags & (kObjClosed | kObjSurface)) != (kObjClosed | kObjSurface) || d.type < kElementRoof ||
          d.type > kElementDoor || d.type == kElementPartition)
        continue;
      const bool glass =
          d.type == kElementWindow || m_.elements->GetElementProperty(d.material, kTransparency) > 0.249f;
      // Sectors follow tilt and azimuth alone, so a sloping rooflight belongs to its compass
      // sector here, while CollectZoneElements puts it in sector 8.
      const int s = std::fabs(model.GetObjectOrientation(o, 1) * kDegreesPerRadianF) > 80.0f ? 8 : CompassSector(Azimuth(m_, o));
      (glass ? glazingA : facade)[s] += d.exposed;
    }
    int sides = 0, sector = -1;
    for (int s = 0; s < 9; ++s)
      if (glazingA[s] > 0.0f) ++sides, sector = s;
    // Zones without glazing or with several glazed sectors stay unmarked, which leaves them to the
    // solar table. Past this line `sector` is the one glazed side.
    if (sides != 1) continue;
    singleSided_[std::size_t(z)] = true;
    const float total = glazingA[sector] + facade[sector];
    const float ratio = total > 0.0f ? glazingA[sector] / total * 100.0f : 0.0f;
    // 10 m2 of glazing in an east side of 40 m2 in total is 25 percent, below the 32 allowed
    // there.
    const bool over = ratio > kSingleSidedMaximum[sector] + 0.005f;
    if (over) {
      // A failed zone gets a second chance: SolarGains skips single-sided zones only when they
      // passed here.
      failedZones_[std::size_t(z)] = true;
      passed = false;
    }
    w.RowStart(written++ % 2 ? 0xF8F8F8 : 0);
    w.TextCell(HtmlEscaped(model.zones[z].name), 2, 0);
    w.Spacer();
    w.TextCell(GetSectorName(sector), 6, 0);
    w.Out().Put("    <td nowrap><p align=\"center\">");
    w.Value(2, glazingA[sector]);
    w.Out().Put(" / ");
    w.Value(2, total);
    w.Out().Put("</p></td>\n");
    w.ValueCell(over ? 21 : 1, ratio, 0);
    w.ValueCell(1, kSingleSidedMaximum[sector], 0);
    w.RowEnd();
  }
  w.ResultRow(passed, "NOTE: Failed zones may pass in next table.");
}

void PartLReport::SolarGains(ReportWriter& w) {
  Model3DClass& model = *m_.model;
  w.SectionHeader("Solar Gains by Orientation: Multi-Sided Zones", "ADL2: Para 1.23(a)");
  w.Headings("<b>Zone Name</b>", "<b>Orientation</b>", "<b>Areas<br>Glazing/Floor<br>(m\xB2)</b>",
             "<b>Gains<br>Window/SkyLt.<br>(W/m\xB2)</b>", "<b>Total Gain<br>(MAX: 25)<br>(W/m\xB2)</b>");
  bool passed = true, first = true;
  int written = 0;
  for (int z = 1; z < model.GetZoneCount(); ++z) {
    // Relies on SingleSided having run; Results calls both under the ADL2 option, in that order.
    if (singleSided_[std::size_t(z)] && !failedZones_[std::size_t(z)]) continue;
    // A fresh tally for each zone keeps these sums apart from the building's own in t_.
    EnvelopeTally zone;
    SolarTally solar;
    // A result other than 1 leaves out inactive zones and those of system type 2, which still
    // count in the heat loss tables.
    if (CollectZoneElements(m_, z, 6000.0f, zone, &solar) != 1) continue;
    if (!first) w.Thin();
    first = false;
    const int shade = written++ % 2 ? 0xF8F8F8 : 0;
    for (int s = 0; s < 9; ++s) {
      // One row for each sector that has floor, the internal part included, and each row is
      // checked against the limit by itself.
      if (solar.floorShare[std::size_t(s)] <= 0.0f) continue;
      const float gain = solar.windowGain[std::size_t(s)] + solar.skylightGain[std::size_t(s)];
      const bool over = gain > 25.005f;
      if (over) passed = false;
      w.RowStart(shade);
      w.TextCell(HtmlEscaped(model.zones[z].name), 2, 0);
      w.Spacer();
      w.TextCell(GetSectorName(s), 6, 0);
      w.Out().Put("    <td nowrap><p align=\"center\">");
      w.Value(2, zone.glazingBySector[std::size_t(s)]);
      w.Out().Put(" / ");
      w.Value(2, solar.floorShare[std::size_t(s)]);
      w.Out().Put("</p></td>\n    <td nowrap><p align=\"center\">");
      w.Value(1, solar.windowGain[std::size_t(s)]);
      w.Out().Put(" / ");
      w.Value(1, solar.skylightGain[std::size_t(s)]);
      w.Out().Put("</p></td>\n");
      w.ValueCell(over ? 21 : 1, gain, 0);
      w.RowEnd();
    }
  }
  w.ResultRow(passed, nullptr);
}

// Lists the library elements that have area in the tally. An element with any excess area is
// marked in red, and its shading column then holds the phrase of code 99 in place of a
// coefficient.
void PartLReport::Schedule(ReportWriter& w) {
  const LibraryClass& lib = *m_.elements;
  w.SectionHeader("Full Material Schedule", nullptr);
  w.Headings("<b>Material</b>", "<b>Surface Area<br>(m\xB2)</b>", "<b>U-Value<br>(W/m\xB2K)</b>",
             "<b>Shading<br>Coefficient</b>", "<b>Framing<br>Ratio</b>");
  bool passed = true;
  int row = 0;
  for (int e = 0; e < lib.GetCount(); ++e) {
    const ElementRecord* r = lib.GetElement(e);
    if (!r || r->type == kElementVoid || std::size_t(e) >= t_.elementArea.size() || t_.elementArea[std::size_t(e)] <= 0.0f)
      continue;
    if (row) w.Thin();
    const bool over = t_.elementOver[std::size_t(e)] > 0.0f;
    if (over) passed = false;
    const bool window = r->type == kElementWindow;
    const int codes[4] = {2, over ? 22 : 2, over ? 99 : window ? 2 : -2, window ? 2 : -2};
    const float values[4] = {t_.elementArea[std::size_t(e)], r->properties[kUValue], r->properties[kSolarAbsorption],
                             r->properties[kFrameValue]};
    w.ValueRow(HtmlEscaped(r->name), codes, values, row++);
  }
  // There is no row for a passed result, so the table ends with a verdict only when some element
  // is over its limit.
  if (!passed) w.ResultRow(false, nullptr);
}

// Derives the totals and averages first, as the sections read them. The totals are added to from
// their initial zero, so one object is meant for one run.
void PartLReport::Results(ExportText& out) {
  Model3DClass& model = *m_.model;
  failedZones_.assign(std::size_t(model.GetZoneCount()), false);
  singleSided_.assign(std::size_t(model.GetZoneCount()), false);
  for (int k = 0; k < kPartLCategoryCount; ++k) {
    const float a = t_.categoryArea[std::size_t(k)];
    totalArea_ += a;
    totalLoss_ += t_.categoryLoss[std::size_t(k)];
    // Area-weighted: 10 m2 at 0.3 and 30 m2 at 0.5 give 18 / 40 = 0.45. An empty category gets 0.
    averageU_[std::size_t(k)] = a > 0.0f ? t_.categoryLoss[std::size_t(k)] / a : 0.0f;
  }
  buildingU_ = totalArea_ > 0.0f ? totalLoss_ / totalArea_ : 0.0f;
  ReportWriter w(out);
  if (Has(kReportSummary)) Summary(w);
  bool openingsFailed = false;
  if (Has(kReportADL1)) openingsFailed = OpeningsL1(w);
  // The elemental table also supports the target and notional methods, so it is written for any of
  // the three.
  if (Has(kReportElemental) || Has(kReportADL1 | kReportTargetU) || Has(kReportADL2 | kReportNotional))
    Elemental(w, openingsFailed, Has(kReportADL1));
  if (Has(kReportADL1 | kReportTargetU)) Target(w);
  if (Has(kReportADL2 | kReportNotional)) Notional(w);
  if (Has(kReportADL2)) {
    OpeningsL2(w);
    SingleSided(w);
  }
  if (Has(kReportADL2 | kReportSolarGains)) SolarGains(w);
  if (Has(kReportSchedule)) Schedule(w);
}

}  // namespace

// Collects the building's sums completely before the template is read, since the results token can
// stand anywhere in it.
std::string PartLReportText(ThermalExportRun& run, const PartLInput& input, const std::string& templateText) {
  PartLModel pm;
  pm.model = &run.Model();
  pm.elements = &run.Elements();
  pm.sun = &run.engine->Sun();
  pm.warn = [&run](int code, int a, int b) { run.Warn(code, a, b); };
  if (input.options & kReportDrawSolarZones) pm.drawing = input.drawing;
  PartLReport report(run, input, pm);
  EnvelopeTally& t = report.t_;
  // Starts at zone 1. The null solar argument makes the calls add up instead of restarting the
  // tally.
  for (int z = 1; z < pm.model->GetZoneCount(); ++z) report.heated_ += CollectZoneElements(pm, z, 6000.0f, t, nullptr);
  std::vector<AdjacencyRecord> records;
  // When no adjacency records are available the report goes on with the exposed surfaces alone.
  if (run.Adjacency(records)) AddAdjacentElements(pm, records, t);

  // The template word by word: a word that starts with a token becomes the
  // token's text (the rest of the word dropped); every other word is copied
  // with one blank after it. Words of any length.
  ExportText out;
  // The position of a token is its case number in the switch below. The date token is left
  // unclosed so that longer forms of it match as well.
  const std::string tokens[] = {"[%DATE", "[%MODEL%]", "[%ORIELUX%]", "[%PROJECT%]", "[%JOBNO%]",
                                "[%CLIENT%]", "[%RUN%]", "[%NOTES%]", "[%RESULTS%]"};
  std::size_t i = 0;
  const std::size_t n = templateText.size();
  while (i < n) {
    while (i < n && std::isspace(static_cast<unsigned char>(templateText[i]))) ++i;
    const std::size_t start = i;
    while (i < n && !std::isspace(static_cast<unsigned char>(templateText[i]))) ++i;
    // Reached when nothing but white space was left at the end of the template.
    if (start == i) break;
    const std::string word = templateText.substr(start, i - start);
    int token = -1;
    // A token is recognised only at the start of a word, so the template must have white space
    // before it; a tag written directly in front hides it.
    for (int k = 0; k < 9 && token < 0; ++k)
      if (word.compare(0, tokens[k].size(), tokens[k]) == 0) token = k;
    switch (token) {
      // Values from the project and the model are escaped, because they go into HTML text.
      case 0: out.Put(HtmlEscaped(ExportDateText(run.Now()))); break;
      case 1: out.Put(HtmlEscaped(run.modelPath)); break;
      case 2: out.Put("ORIELUX v5.20"); break;
      case 3: out.Put(HtmlEscaped(input.projectTitle)); break;
      case 4: out.Put(HtmlEscaped(input.jobNumber)); break;
      case 5: out.Put(HtmlEscaped(input.client)); break;
      case 6: out.Put(HtmlEscaped(input.run)); break;
      case 7: out.Put(HtmlEscaped(input.notes)); break;
      case 8:
        run.Model().ShowStatus("Generating Report", "Please wait...");
        report.Results(out);
        break;
      default:
        out.Put(word);
        // Line breaks and runs of blanks in the template all become this single blank.
        out.Put(" ");
        break;
    }
  }
  return out.Text();
}

// Returns 1 when the page is written and 0 otherwise, including when the user declines or the
// model is empty, which gives no message here. The path is changed in place when it lacks an
// extension, so the caller learns the real file name.
int WritePartLReport(ThermalExportRun& run, const PartLInput& input, std::string& path) {
  run.error.clear();
  run.warnings = 0;
  Model3DClass& model = run.Model();
  if (model.GetObjectCount() <= 0) return 0;
  model.ShowStatus("Analysing Model", "Please wait...");
  run.engine->CalcZoneFabricTotals();
  int heated = 0;
  {
    // A trial count of the conditioned zones, before any file is touched. It sets no warning
    // callback, so the warnings come from the later pass in PartLReportText and not from this one.
    PartLModel pm;
    pm.model = &model;
    pm.elements = &run.Elements();
    pm.sun = &run.engine->Sun();
    EnvelopeTally probe;
    for (int z = 1; z < model.GetZoneCount(); ++z) heated += CollectZoneElements(pm, z, 6000.0f, probe, nullptr);
  }
  // The question is put only when no zone has system type 3 or 4; zones of type 2 do not prevent
  // it.
  if (heated == 0 &&
      run.engine->Ask("There are no heated or air-conditioned zones in your model so Part-L is not applicable.\n\n"
                      "Continue anyway ?",
                      ThermalButtons::kOkCancel, ThermalAnswer::kOk) != ThermalAnswer::kOk) {
    model.ShowStatus(nullptr, nullptr);
    return 0;
  }
  if (GetFileExtension(path).empty()) SetFileExtension(path, "htm", 1);
  std::string templateText;
  // Templates are read up to a limit of 4 MiB. The message names a fixed file whatever path was
  // given.
  if (!ReadUserFile(input.templatePath, 4u << 20, templateText, nullptr)) {
    model.ShowStatus(nullptr, nullptr);
    return run.Fail("Could not open file 'Part-L-Header.htm'.\n\nPlease check disk space and access privileges before "
                    "trying again.");
  }
  const std::string page = PartLReportText(run, input, templateText);
  model.ShowStatus("Displaying Report", "Please wait...");
  // The page is complete in memory before it is written, so a failure while building it leaves an
  // earlier report in place.
  if (!WriteFileAtomically(path, page)) {
    // Each way out after the first status message clears it, or it would stay on the screen.
    model.ShowStatus(nullptr, nullptr);
    return run.Fail("Could not create report file.\n\nPlease check disk space and access privileges before trying again.");
  }
  model.ShowStatus(nullptr, nullptr);
  return 1;
}
