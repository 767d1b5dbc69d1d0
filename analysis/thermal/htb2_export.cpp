/*
 * Builds the HTB2 input files in memory from the model, library, zones and climate, then saves
 * them as one set. WriteHTB2Files makes the checks and strips the extension; Htb2Exporter::Write
 * then numbers spaces, materials and constructions and fills the files chosen by the flags. The
 * files refer to one another by those numbers, so Number has to run before any text is made. In
 * the layout, windows come last because they point at the numbers of elements already written.
 */
#include "analysis/thermal/htb2_export.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <sstream>

#include "analysis/solar/htb2_shading_mask.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_records.h"
#include "common/c_number_text.h"
#include "common/calendar.h"
#include "common/file_helpers.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {
using namespace ElementProp;

// Elements written as constructions: every building element from roof to
// door (panels too: their blocks name them).
bool HasConstruction(const ElementRecord& r) { return r.type >= kElementRoof && r.type <= kElementDoor; }


// Serves a single run. It keeps references to the run and the settings, so both must outlive it,
// and its number tables stay fixed once Number and Layout have filled them.
class Htb2Exporter {
 public:
  Htb2Exporter(ThermalExportRun& run, HTB2ExportSettings& settings, const std::string& base)
      : run_(run), m_(run.Model()), lib_(run.Elements()), s_(settings), base_(base) {
    // base_ is the full path used to save the files, while name_ is the short name by which the
    // files mention each other.
    std::string n = base;
    name_ = StripPath(n);
  }
  int Write();

 private:
  ExportFile& File(const char* ending, const char* header) {
    // Every file is allocated on its own, so the returned reference stays good when files_ grows.
    files_.push_back(std::make_unique<ExportFile>());
    files_.back()->path = base_ + ending;
    files_.back()->text.Put(header);
    return *files_.back();
  }
  std::string ZoneName(int z) const { return SafeExportName(m_.zones[z].name); }
  bool UsedElement(int e) const;
  void Number();
  void Building(ExportText& t);
  void Materials(ExportText& t);
  void Constructions(ExportText& t);
  bool Construction(ExportText& t, int e, int q);
  int Layout(ExportText& t);
  int Element(ExportText& t, int o, float area, int e, int first, int last, int k, bool fromAdjacency);
  void Top(ExportText& t);
  void Zones(ExportText& t, int kind);
  void Weather(ExportText& t);

  ThermalExportRun& run_;
  Model3DClass& m_;
  LibraryClass& lib_;
  HTB2ExportSettings& s_;
  std::string base_, name_;
  std::vector<std::unique_ptr<ExportFile>> files_;
  std::vector<int> space_;        // by zone: HTB2 space number, 0 none
  std::vector<int> material_;     // by element: first material number in the .lby
  std::vector<int> construction_; // by element: construction number
  std::vector<int> elementNo_;    // by object: element number in the layout
  std::vector<int> exposedCount_; // by zone: exposed elements written
  // Cleared by Materials when a used element has no layers; Write then leaves out the weather
  // file.
  bool valid_ = true;
};

bool Htb2Exporter::UsedElement(int e) const {
  for (int o = 0; o < m_.GetObjectCount(); ++o) {
    const ObjectData& d = m_.objects[o];
    // An element counts as used through either role, primary or alternate, since the layout may
    // name both. Each call walks all objects.
    if ((d.material == e || d.alternate == e) && m_.IsZoneShown(d.zone)) return true;
  }
  return false;
}

// Spaces, material and construction numbers: worked out in every run, so
// each file refers to the numbers of the files written with it.
void Htb2Exporter::Number() {
  const int zones = m_.GetZoneCount();
  space_.assign(std::size_t(zones), 0);
  std::vector<int> owned(std::size_t(zones), 0);
  for (int o = 0; o < m_.GetObjectCount(); ++o)
    if (m_.IsValidZone(m_.objects[o].zone)) ++owned[std::size_t(m_.objects[o].zone)];
  int n = 0;
  // Zones that are inactive or own no object get no number, so the spaces have no gaps: if zones 1
  // and 3 qualify and zone 2 does not, they become spaces 1 and 2.
  for (int z = 1; z < zones; ++z)
    if (m_.IsActiveThermalZone(z) && owned[std::size_t(z)] > 0) space_[std::size_t(z)] = ++n;

  const int count = lib_.GetCount();
  material_.assign(std::size_t(count), 0);
  // -1: no construction of the set (a void's element, or one without layers).
  construction_.assign(std::size_t(count), -1);
  int mat = 1, q = 1;
  for (int e = 0; e < count; ++e) {
    const ElementRecord* r = lib_.GetElement(e);
    if (!r || r->type >= kElementPoint || !UsedElement(e)) continue;
    if (r->layerCount <= 0) continue;
    // An element takes a run of numbers, one per layer. If the first two used elements have 3 and
    // 2 layers, they start at 1 and 4, and the next one starts at 6.
    material_[std::size_t(e)] = mat;
    mat += r->layerCount;
  }
  for (int e = 0; e < count; ++e) {
    const ElementRecord* r = lib_.GetElement(e);
    if (!r || r->type >= kElementPoint || !UsedElement(e) || r->layerCount <= 0) continue;
    // These conditions must stay the same as those in Constructions and Construction, which count
    // q anew while writing. If the two drift apart, the layout names the wrong constructions.
    if (HasConstruction(*r)) construction_[std::size_t(e)] = q++;
  }
}

void Htb2Exporter::Building(ExportText& t) {
  const std::string& path = run_.modelPath;
  // A long path keeps its last 63 characters: from a path of 100 characters the text starts at
  // index 37.
  if (path.size() >= 64) t.Print("* MODEL FILE: ...%s\n", path.substr(path.size() - 63).c_str());
  else t.Print("* MODEL FILE: %s\n", path.c_str());
  t.Print("* DATE: %s\n\n", ExportDateText(run_.Now()).c_str());
  t.Print("!PROJECTID %s\n", run_.projectTitle.size() < 2 ? "[NoName]" : run_.projectTitle.c_str());
  const SunPositionClass& sun = run_.engine->Sun();
  t.Print("!LOCATION = %0.2f %0.2f\n", double(sun.latitude * kDegreesPerRadianF), double(sun.longitude * kDegreesPerRadianF));
  // The time zone is written as its meridian in degrees, not in hours.
  t.Print("!TIME ZONE = %0.2f\n", double(sun.meridian * kDegreesPerRadianF));
  for (int z = 1; z < m_.GetZoneCount(); ++z) {
    const int n = space_[std::size_t(z)];
    if (!n) continue;
    // The icon column is 300 wide per space, so space 2 stands at X 610. Element uses the same
    // spacing to place surfaces beside their space.
    t.Print("\n* Zone %d.\n!DEFINE SPACE = '%s'\n !VOLUME = %0.5f\n   $POSITION X = %d Y = %d\n   $ICON = 305\n!END\n", n,
            ZoneName(z).c_str(), double(m_.zones[z].values[kValueVolume]), n * 300 + 10, 20);
  }
  t.Print("\n!MATERIALS FILE  = 'stdmat.lby'\n!MATERIALS USER FILE = '%s.lby'\n!CONSTRUCTION FILE = '%s.con'\n"
          "!LAYOUT FILE = '%s.lay'\n",
          name_.c_str(), name_.c_str(), name_.c_str());
  t.Put("\n!EOF\n");
}

void Htb2Exporter::Materials(ExportText& t) {
  for (int e = 0; e < lib_.GetCount(); ++e) {
    const ElementRecord* r = lib_.GetElement(e);
    if (!r || r->type >= kElementPoint || !UsedElement(e)) continue;
    if (r->layerCount <= 0) {
      // The bad element leaves a comment line in the file and a warning, and the loop goes on so
      // that the other elements are still listed. It was given no numbers, so the numbering is not
      // disturbed.
      t.Print("* ### ERROR: Invalid material '%s'.\n", SafeExportName(r->name).c_str());
      run_.Warn(2010, e, 0);
      valid_ = false;
      continue;
    }
    // Numbers restart from the element's own first number rather than running on, which keeps them
    // equal to the ones Construction refers to.
    int m = material_[std::size_t(e)];
    for (int i = 0; i < r->layerCount && i < int(kElementLayerCount); ++i, ++m) {
      const LayerMaterialRecord& l = r->layers[i];
      t.Print("%d  * %s\n%0.3f  %0.3f  %0.3f\n", m, SafeExportName(l.name).c_str(), double(l.conductivity),
              double(l.density), double(l.specificHeat));
    }
  }
  t.Put("\n");
}

// Writes one block and tells whether it did, so that the caller's q moves on for written blocks
// alone.
bool Htb2Exporter::Construction(ExportText& t, int e, int q) {
  const ElementRecord* r = lib_.GetElement(e);
  if (!r || r->type >= kElementPoint || r->layerCount <= 0) return false;
  if (!HasConstruction(*r)) return false;
  const bool transparent = r->properties[kTransparency] > 0.25f;
  t.Print("\n* Material %d.\n!CONSTRUCTION '%s'\n%s!PARTS\n", q, SafeExportName(r->name).c_str(),
          transparent ? "!TYPE TRANSPARENT\n" : "!TYPE OPAQUE\n");
  for (int i = 0; i < r->layerCount && i < int(kElementLayerCount); ++i) {
    const LayerMaterialRecord& l = r->layers[i];
    // A gas layer is written as -1 and a solid one by its material number: with a first number of
    // 4, the second layer becomes @5. Gas layers still use up a number, because Materials lists
    // them too.
    const std::string ref = IsGasLayer(l) ? "-1" : "@" + std::to_string(material_[std::size_t(e)] + i);
    // Layer widths are in mm and go out in metres, so 100 becomes 0.100. A transparent
    // construction has one more figure on the line.
    t.Print("_ %d = %s  %0.3f  0%s  * %s\n", i + 1, ref.c_str(), double(l.width) * 0.001,
            transparent ? " 0.00" : "", SafeExportName(l.name).c_str());
  }
  t.Put("}\n!END\n");
  return true;
}

void Htb2Exporter::Constructions(ExportText& t) {
  int q = 1;
  for (int e = 0; e < lib_.GetCount(); ++e)
    if (UsedElement(e) && Construction(t, e, q)) ++q;
  // Both window names get the same fixed figures. The layout refers to 6MMFLOAT for every window,
  // so that name must remain defined here.
  for (const char* window : {"6MMFLOAT", "_NA_"})
    t.Print("\n!WINDOW = '%s'\n!TRANSMISSION =\n0.64 , 0.80 , 0.80 , 0.80, 0.80, 0.78, 0.75, 0.71, 0.60, 0.36, 0.0\n"
            "!ABSORPTION =\n0.134 , 0.12, 0.12, 0.12, 0.12, 0.14, 0.14, 0.14, 0.14, 0.15, 0.15\n!END\n",
            window);
  t.Put("\n!EOF\n");
}

// Writes one element between two spaces, where 0 means outside or ground, and returns 1 so that
// callers can add the result to the row k. Areas below 0.1 return 0 and use up neither a row nor
// an element number.
int Htb2Exporter::Element(ExportText& t, int o, float area, int e, int first, int last, int k, bool fromAdjacency) {
  if (!m_.IsValidObject(o) || area < 0.1f) return 0;
  const ObjectData& d = m_.objects[o];
  const ElementRecord* r = lib_.GetElement(e);
  // Only a void (construction -1) can come here without an element: it
  // names none.
  const std::string name = r ? SafeExportName(r->name) : std::string("None");
  const std::string raw = r ? std::string(r->name) : std::string();
  const bool isVirtual = raw.find("VIRTUAL") != std::string::npos;
  float orientation =
      180.0f - PlanAngleToAzimuth(run_.engine->Sun(), m_.GetObjectOrientation(o, 0)) * kDegreesPerRadianF;
  // An azimuth of 90 degrees gives 90, and one of -180 gives 360, which is written as 0.
  if (orientation >= 360.0f) orientation -= 360.0f;
  const float tilt = m_.GetObjectOrientation(o, 1) * kDegreesPerRadianF;
  int c;
  // c is the space whose column the icon goes in: the last one, or the first when last is 0. A
  // virtual element has its other side replaced by -1.
  if (last != 0) {
    if (isVirtual) first = -1;
    c = last;
  } else {
    if (isVirtual) last = -1;
    c = first;
  }
  const char* word;
  // The search is case-sensitive and uses the library name. A mirror element is written with half
  // its area, so 4 becomes 2.00; the limit of 0.1 was already applied to the full area.
  if (raw.find("MIRROR") != std::string::npos) {
    word = "Mirror";
    area *= 0.5f;
  } else {
    switch (d.type) {
      case kElementVoid: word = "Void"; break;
      case kElementWall: word = "Wall"; break;
      case kElementDoor: word = "Door"; break;
      case kElementFloor: word = "Floor"; break;
      case kElementCeiling: word = "Ceil"; break;
      case kElementPartition: word = "Part"; break;
      case kElementWindow: word = "Win"; break;
      case kElementPanel: word = "Panel"; break;
      default: word = "Roof"; break;
    }
  }
  const int constructionNo = d.type == kElementVoid ? -1 : (e >= 0 && e < lib_.GetCount() ? construction_[std::size_t(e)] : -1);
  if (k == 0) t.Print("\n* Objects From Zone %d.\n", d.zone);
  // The counter lives in the settings and runs through the whole layout. A surface written several
  // times, once exposed and again towards other zones, leaves its latest number in elementNo_.
  const int n = ++s_.elementCounter;
  elementNo_[std::size_t(o)] = n;
  t.Print("\n* Element %d.\n!ELEMENT = '%s%03d'\n !CONSTRUCTION = %d  * %s\n !AREA = %0.2f\n !ORIENTATION = %0.1f\n"
          " !TILT = %0.1f\n",
          n, word, o, constructionNo, name.c_str(), double(area), double(orientation), double(tilt));
  if (d.type == kElementWall || d.type == kElementDoor || d.type == kElementPartition || d.type == kElementWindow ||
      d.type == kElementPanel)
    t.Put(" !GROUND REFL = 0.2\n");
  const float absorption = lib_.GetElementProperty(e, kSolarAbsorption);
  t.Print(" !SPACE TO FIRST = %d\n !SPACE TO LAST = %d\n !ABSORPTION FIRST = %0.2f\n !ABSORPTION LAST = %0.2f\n", first,
          last, double(absorption), double(absorption));
  if (d.type == kElementWindow) {
    int host = -1;
    // The host is the first floor of the window's zone, else its first wall, else its first object
    // of any type. Anything but a floor raises warning 2060.
    for (int type : {int(kElementFloor), int(kElementWall), -1}) {
      for (int h = 0; h < m_.GetObjectCount() && host < 0; ++h)
        if (m_.objects[h].zone == d.zone && (type < 0 || m_.objects[h].type == type)) host = h;
      if (host >= 0) {
        if (type != kElementFloor) run_.Warn(2060, o, host);
        break;
      }
    }
    t.Print(" !EMISSIVITY FIRST = %0.2f\n !EMISSIVITY LAST = %0.2f\n", double(lib_.GetElementProperty(e, kEmissivityExternal)),
            double(lib_.GetElementProperty(e, kEmissivityInternal)));
    // With grouping on, the windows of group 12 all name the mask Win0012; without it each window
    // names a mask by its own object number.
    const bool grouped = (s_.maskFlags & kHtb2MaskGroups) && d.group >= 0;
    t.Print(" !SHADING = 'Win%04d'\n !WINDOW TYPE = '6MMFLOAT'\n", grouped ? d.group : o);
    // A host that was not written has no element number, and the window then refers to -1.
    const int hostNo = host >= 0 && elementNo_[std::size_t(host)] > 0 ? elementNo_[std::size_t(host)] : -1;
    // The side named is the one facing the room. Layout writes ground contacts with the room as
    // the first space, and exposed surfaces with it as the last.
    t.Print(" !PATCH TO #%d %s = 1.00\n", hostNo,
            host >= 0 && m_.objects[host].underground > 0.1f ? "FIRST" : "LAST");
  }
  const int y = k * 60 + 20;
  // Surfaces stand on either side of their space's column. For space 2 at 610 the X is 510, or 709
  // when the element comes from the adjacency data or lies between two spaces.
  int x = int(float(c) * 300.0f + 10.0f - 99.9f);
  if (fromAdjacency || (first > 0 && last > 0)) x = int(float(x) + 199.8f);
  const int icon = (d.type >= kElementRoof && d.type <= kElementCeiling) ? 309
                   : (d.type == kElementWindow || d.type == kElementVoid) ? 307 : 306;
  t.Print(" !CLASS = %d\n   $POSITION X = %d  Y = %d\n   $ICON = %d\n", d.type, x, y, icon);
  if (isVirtual) t.Print("%s%d X = %d  Y = %d\n", first < 0 ? "   $VIRTFIRST:" : "   $VIRTLAST:", c, c * 300 + 10, 380);
  // A virtual element holds -1 where another would hold 0, so it gets no external position.
  if (first == 0 || last == 0) t.Print("   $EXTERNALPOS X = %d  Y = %d\n", c * 300 + 10, last > 0 ? 260 : 140);
  t.Put("!END\n");
  return 1;
}

// Returns 1 when complete, 0 when shading masks are missing or too many, and -1 when there is no
// adjacency data. Write stops on -1 alone; after 0 the layout is still saved, with a warning
// counted.
int Htb2Exporter::Layout(ExportText& t) {
  const int zones = m_.GetZoneCount();
  elementNo_.assign(std::size_t(m_.GetObjectCount()), -1);
  exposedCount_.assign(std::size_t(zones), 0);
  t.Put("\n* Externally Exposed Surfaces.\n");
  for (int z = 1; z < zones; ++z) {
    if (!m_.IsActiveThermalZone(z)) continue;
    int k = 0;
    const int s = space_[std::size_t(z)];
    for (int o = 0; o < m_.GetObjectCount(); ++o) {
      const ObjectData& d = m_.objects[o];
      if (d.zone != z) continue;
      // Outer surfaces are written with their exposed area, from outside (0) to the space. A
      // partition has the same space on both sides and takes its whole area. Windows wait for the
      // last section.
      if ((d.type >= kElementVoid && d.type <= kElementWall) || d.type == kElementDoor)
        k += Element(t, o, d.exposed, d.material, 0, s, k, false);
      else if (d.type == kElementPartition)
        k += Element(t, o, d.area, d.material, s, s, k, false);
    }
    // Kept so that the windows of this zone carry on in the rows below its exposed surfaces.
    exposedCount_[std::size_t(z)] = k;
  }
  std::vector<AdjacencyRecord> records;
  if (!run_.Adjacency(records)) {
    run_.Fail("The HTB2 layout file was not written: the inter-zonal adjacency data is missing or out of date.\n\n"
              "Recalculate the inter-zonal adjacencies and export again.");
    return -1;
  }
  t.Put("\n* InterZonal/Underground Surfaces.\n");
  int current = -1, zone = -1, k = 0;
  auto opening = [&](int o) {
    return m_.IsValidObject(o) && (m_.objects[o].flags & kObjLinkedChild) &&
           (m_.objects[o].flags & (kObjHeldInPlane | kObjHeldInside));
  };
  for (const AdjacencyRecord& r : records) {
    // A record of kind 1 opens a surface, and the kind 0 records after it are its contacts. A
    // contact is written from the lower zone: for zones 2 and 5 it is taken under the surface in
    // zone 2 and passed over under the one in zone 5.
    if (r.kind == 1) {
      current = r.object;
      if (r.zone != zone) k = 0;
      zone = r.zone;
    } else if (r.kind == 0 && m_.IsValidZone(r.zone) && r.zone > zone) {
      if (!m_.IsValidObject(current) || !m_.IsValidZone(zone)) continue;
      // A surface without an alternate element faces the other zone with
      // its primary one.
      int e;
      // An opening keeps its primary element, whichever side of the contact it is on. Where a wall
      // meets a window of the other zone, the window's element is written.
      if (opening(current)) e = m_.objects[current].material;
      else if (opening(r.object)) e = m_.objects[r.object].material;
      else {
        e = FacingElement(m_, lib_, current);
        // Two surfaces that disagree about the element between them raise warning 1045, and the
        // one of the current surface is used.
        if (m_.IsValidObject(r.object) && FacingElement(m_, lib_, r.object) != e) run_.Warn(1045, current, r.object);
      }
      k += Element(t, current, r.area, e, space_[std::size_t(r.zone)], space_[std::size_t(zone)], k, true);
    } else if (r.kind == 0 && r.zone == -1 && m_.IsValidObject(current) && m_.IsValidZone(zone)) {
      k += Element(t, current, r.area, FacingElement(m_, lib_, current), space_[std::size_t(zone)], 0, k, true);
    }
  }
  t.Put("\n* Window definitions.\n");
  const ShadingTableSet& tables = run_.engine->Tables();
  int masks = 0;
  bool missing = false;
  for (int z = 1; z < zones; ++z) {
    if (!m_.IsActiveThermalZone(z)) continue;
    int k2 = exposedCount_[std::size_t(z)];
    for (int o = 0; o < m_.GetObjectCount(); ++o) {
      const ObjectData& d = m_.objects[o];
      if (d.zone != z || d.type != kElementWindow) continue;
      k2 += Element(t, o, d.exposed, d.material, 0, space_[std::size_t(z)], k2, false);
      // A grouped mask is written once, by the window whose object number equals the group number.
      // The other members have their element written and stop here.
      if ((s_.maskFlags & kHtb2MaskGroups) && d.group >= 0 && d.group != o) continue;
      if (const ShadingTable* table = tables.Table(d.shadingMask)) {
        CNumericLocale c;  // the mask block prints its fractions with printf
        t.Put(FormatHTB2MaskBlock(table->cells, o, run_.engine->Sun().northAngle));
        ++masks;
      } else {
        missing = true;
      }
    }
  }
  if (missing) {
    run_.Warn(2040, 0, 0);
    return 0;
  }
  // The limit comes from the settings. Going over it does not remove masks from the text; it warns
  // and returns 0.
  if (masks > s_.maximumMasks) {
    run_.Warn(2050, s_.maximumMasks, 0);
    return 0;
  }
  return 1;
}

void Htb2Exporter::Top(ExportText& t) {
  t.Put("!RUNID FullYear\n\n* Setup run.\n!ENABLE STANDARD SETUP\n!ENABLE GROUND TEMP CALCS\n");
  t.Print("\n!SET ORIENTATION = %0.1f\n!SET GROUND FACTOR = 0.001\n", double(run_.engine->Sun().northAngle * kDegreesPerRadianF));
  if (s_.fileFlags & kHtb2Weather) {
    const LocationData& c = run_.engine->ClimateData();
    // The mean of the 365 daily means serves as both the air reference and the ground temperature.
    // Climate data is read just when the weather file is wanted, the same condition under which
    // WriteHTB2Files checks that it is loaded.
    double sum = 0.0;
    for (int d = 0; d < 365; ++d) {
      double day = 0.0;
      for (int h = 0; h < 24; ++h) day += double(c.GetTemperature(d, h));
      sum += day / 24.0;
    }
    const double mean = sum / 365.0;
    t.Print("!SET AIR REFERENCE = %0.1f\n!SET GROUND TEMP = %0.1f\n", mean, mean);
  }
  // Both end days count: start 0, stop 364 and 10 days of pre-run give 375 days.
  t.Print("\n!SET TIMESTEP = 60.0\n!SET RUNLENGTH = %d,00\n", s_.stopDay - s_.startDay + s_.preRunDays + 1);
  // A pre-run may reach back into the year before. With start 0 and 10 days d is -9, which becomes
  // day 356 of the year 2000.
  int d = s_.startDay + 1 - s_.preRunDays, year = 2001;
  while (d < 1) {
    d += 365;
    --year;
  }
  int dayOfMonth = 0, month = 0;
  DayOfYearToDate(d, &dayOfMonth, &month);
  t.Print("!SET DATE = %02d/%02d/%04d\n!SET DAY = MONDAY\n", dayOfMonth, month + 1, year);
  const char* n = name_.c_str();
  t.Print("\n* Output files and data.\n!OUTPUT INFO = '%s.inf'\n!OUTPUT BLOCK FILE = '%s.blk'\n"
          "!DEFINE BUILDING FILE = '%s.bld'\n!DEFINE SERVICES FILE = '%s.srv'\n!DEFINE DIARY FILE = '%s.dyl'\n"
          "!DEFINE METEOR FILE = '%s.met'\n",
          n, n, n, n, n, n);
  t.Put("\n");
}

// kind: the file bit of the heating, lighting, occupancy or ventilation file.
void Htb2Exporter::Zones(ExportText& t, int kind) {
  // One walk over the zones serves four files, with kind choosing the block. Zones without a space
  // number are skipped, since nothing else in the set would know them. Lighting, occupancy and
  // ventilation also leave out a zone whose sensible gains are not above zero.
  for (int z = 1; z < m_.GetZoneCount(); ++z) {
    const int s = space_[std::size_t(z)];
    if (!s) continue;
    const ZoneData& zone = m_.zones[z];
    const std::string name = ZoneName(z);
    const float gains = zone.values[kValueSensibleGains];
    auto clock = [&] {
      WriteHTB2Clock(t, zone.systemWeekdayStart, zone.systemWeekdayStop, zone.systemWeekendStart, zone.systemWeekendStop);
    };
    if (kind == kHtb2Heating && zone.systemType >= 2) {
      t.Print("\n* Zone %d.\n\n!HEATSYS '%s'\n !SPLIT = 1.0, 0.0, 0.0\n !CONVECTIVE CONNECTIONS\n _#%d = 1.0\n }\n", s,
              name.c_str(), s);
      clock();
      // System type 4 gets no cooling setpoint and type 5 no heating setpoint; other types from 2
      // up get both.
      if (zone.systemType != 4) t.Print("!SETPOINT COOLING = %0.2f\n", double(zone.values[kValueComfortUpper]));
      if (zone.systemType != 5) t.Print("!SETPOINT HEATING = %0.2f\n", double(zone.values[kValueComfortLower]));
      t.Print("!STAT TYPE IDEAL\n!STAT AIR CONNECTIONS\n _#%d = 1.0\n }\n!END\n", s);
    } else if (kind == kHtb2Lighting && gains > 0.0f) {
      t.Print("\n* Zone %d.\n!LIGHTSYS '%s'\n !HEAT OUTPUT = %0.5f\n !SPLIT = 0.20, 0.80\n !CONVECTIVE CONNECTIONS\n"
              " _#%d = 1.0\n }\n !RADIANT CONNECTIONS\n _#%d = 1.0\n }\n",
              s, name.c_str(), double(gains), s, s);
      clock();
      t.Put("!CLOCK PROPORTION #1 = 1.0\n!END\n");
    } else if (kind == kHtb2Occupancy && gains > 0.0f) {
      const int a = zone.occupantActivity;
      // An activity outside the table of four gives 0.0 W rather than reading past its end.
      t.Print("\n* Zone %s.\n!OCCUPANCY SPACE = %d\n !ACTIVITY LEVEL #1 = %0.2f, 0.01\n !SPLIT = 0.80, 0.20\n"
              " !INITIAL = 0.0\n",
              name.c_str(), s, a >= 0 && a < 4 ? double(kActivityWatts[a]) : 0.0);
      clock();
      t.Print("!CLOCK ACTIVITY LEVEL #1 = 1\n!CLOCK OCCUPANCY #1 = %d\n!END\n", int(zone.occupants));
    } else if (kind == kHtb2Ventilation && gains > 0.0f) {
      const double i = zone.values[kValueInfiltration], v = zone.values[7];
      t.Print("%d * Zone %s.\n", s, name.c_str());
      // For types 1 and 2 with i 0.5 and v 1.0 the line reads 0.500, 1.500, 7.500. Other types
      // have the infiltration alone, followed by zeros.
      if (zone.systemType == 1 || zone.systemType == 2) t.Print("%0.3f, %0.3f, %0.3f\n", i, i + v, (i + v) * 5.0);
      else t.Print("%0.3f, 0.0, 0.0\n", i);
      // The closing figure is the middle of the comfort band, so 18 and 26 give 22.000.
      t.Print("%0.3f\n---------\n", double(zone.values[kValueComfortLower] + zone.values[kValueComfortUpper]) * 0.5);
    }
  }
}

void Htb2Exporter::Weather(ExportText& t) {
  m_.ShowStatus("Saving Climate data...", nullptr);
  // The sun is copied because setting day and hour here must not move the sun of the engine.
  SunPositionClass sun = run_.engine->Sun();
  const LocationData& c = run_.engine->ClimateData();
  for (int d = s_.startDay; d <= s_.stopDay; ++d) {
    sun.SetDay(d + 1);
    int dayOfMonth = 0, month = 0;
    DayOfYearToDate(d + 1, &dayOfMonth, &month);
    for (int h = 0; h < 24; ++h) {
      sun.SetHour(float(h));
      const float a = c.GetDiffuseRadiation(d, h), b = c.GetDirectRadiation(d, h);
      // The direct value is on a plane facing the sun: on the horizontal it
      // counts by the sine of the sun's altitude.
      const float g = a + b > 0.0f ? a + b * std::max(0.0f, std::sin(sun.altitude)) : 0.0f;
      const int sector = c.GetWindDirection(d, h);
      // The stamp is hour, day of the month and the month counted from 0 for
      // January, as the simulator's weather reader takes it.
      t.Print("%02d%02d%02d,%6.1f, , ,%6.1f,%5.1f,%4.0f,%5.0f,%5.0f,%5.0f,%5.2f\n", h, dayOfMonth, month,
              double(c.GetTemperature(d, h)), double(c.GetHumidity(d, h)), double(c.GetWindSpeed(d, h)) / 3.6,
              sector >= 0 && sector < 16 ? sector * 22.5 : 0.0, double(g), double(a), double(b),
              c.GetCloudCover(d, h) * 0.01);
    }
  }
  t.Put("\n");
}

int Htb2Exporter::Write() {
  s_.elementCounter = 0;
  const int f = s_.fileFlags;
  m_.ShowStatus("Converting Model", "Please wait...");
  // This goes straight to the engine and not through the run, so it does not add to the warning
  // count that later decides whether the user is asked.
  run_.engine->Warn(kWarningsStart, 0, 0);
  // A block naming a construction the set does not hold would be read as
  // the first one: surfaces without an element stop the export.
  if (const int missing = CheckExportSurfaces(run_)) {
    run_.Fail(NoMaterialMessage("HTB2 files", missing));
    return 0;
  }
  // Every builder below relies on these tables: Element and Construction index them, and Zones
  // skips by them. Numbering runs whatever the flags are, so a file exported alone has the same
  // numbers as in a full set of the same model.
  Number();
  const char* h = "* ORIELUX -> HTB2\n";
  if (f & kHtb2Building) Building(File(".bld", h).text);
  if (f & kHtb2Materials) Materials(File(".lby", "").text);
  if (f & kHtb2Constructions) Constructions(File(".con", h).text);
  if (f & kHtb2Layout) {
    ExportFile& lay = File(".lay", h);
    // Nothing has been saved yet, so returning here leaves the files on disk as they were.
    if (Layout(lay.text) < 0) return 0;
    lay.text.Put("\n!EOF\n\n");
  }
  if (f & kHtb2Top) Top(File(".top", "").text);
  if (f & kHtb2Services) {
    ExportText& t = File(".srv", "").text;
    const char* n = name_.c_str();
    t.Print("!SERVICEID Full Systems\n\n!HEATING FILE = '%s.htr'\n!LIGHTING FILE = '%s.lgt'\n"
            "!SMALL POWER FILE = '%s.spw'\n!OCCUPANCY FILE = '%s.occ'\n!VENTILATION FILE = '%s.vnt'\n\n",
            n, n, n, n, n);
  }
  if (f & kHtb2Heating) {
    ExportText& t = File(".htr", h).text;
    Zones(t, kHtb2Heating);
    t.Put("\n");
  }
  if (f & kHtb2Lighting) {
    ExportText& t = File(".lgt", h).text;
    Zones(t, kHtb2Lighting);
    t.Put("\n");
  }
  // The services file names a small power file, so one holding a single empty line is supplied.
  if (f & kHtb2SmallPower) File(".spw", "\n");
  if (f & kHtb2Occupancy) {
    ExportText& t = File(".occ", h).text;
    Zones(t, kHtb2Occupancy);
    t.Put("\n");
  }
  if (f & kHtb2Ventilation) {
    ExportText& t = File(".vnt", "1 * Simple ACHR ventilation.\n*********\n").text;
    Zones(t, kHtb2Ventilation);
    t.Put("0\n");
  }
  if (f & kHtb2AnnualDiary) {
    ExportText& t = File(".dyl", "").text;
    if (s_.preRunDays >= 1) {
      t.Print("* %d-day pre-run.\n", s_.preRunDays);
      // The diary has one line per day, all pre-run days naming one file and all main days
      // another. The number of lines equals the run length set in Top.
      for (int i = 0; i < s_.preRunDays; ++i) t.Print("%s-pre.dry\n", name_.c_str());
    }
    t.Put("* Main diary files.\n");
    for (int d = s_.startDay; d <= s_.stopDay; ++d) t.Print("%s.dry\n", name_.c_str());
    t.Put("\n");
  }
  if (f & kHtb2DailyFiles) {
    if (s_.preRunDays >= 1) File("-pre.dry", "23:59:00 !SET MET REWIND\n\n");
    File(".dry", "00:00:00 !ENABLE BLOCK OUTPUT\n\n");
  }
  if ((f & kHtb2Weather) && valid_) Weather(File(".met", "").text);
  std::vector<ExportFile*> all;
  for (auto& file : files_) all.push_back(file.get());
  // Saving comes last, once all texts are complete, and its result is the result of the export.
  return SaveExportFiles(run_, all);
}

}  // namespace

// The order of the five numbers must stay the same as the one Apply reads.
std::string HTB2ExportSettings::Format() const {
  return std::to_string(fileFlags) + " " + std::to_string(preRunDays) + " " + std::to_string(startDay) + " " +
         std::to_string(stopDay) + " " + std::to_string(maskFlags);
}

// Values are read into locals and checked before any field changes, so a refused text leaves the
// settings as they were. Two numbers are enough, and the days and mask flags then keep their
// values; once a start day is given, the stop day and mask flags must follow.
bool HTB2ExportSettings::Apply(const std::string& text) {
  if (text.size() <= 2) return false;
  std::istringstream in(text);
  long files, pre;
  if (!(in >> files >> pre) || files < 0 || files > 0x7FFF || pre < 0 || pre > 365) return false;
  long start = startDay, stop = stopDay, masks = maskFlags;
  if (in >> start) {
    if (!(in >> stop >> masks) || start < 0 || start > 364 || stop < 0 || stop > 364 || masks < 0) return false;
  }
  fileFlags = std::int32_t(files);
  preRunDays = std::int32_t(pre);
  startDay = std::int32_t(start);
  stopDay = std::int32_t(stop);
  maskFlags = std::int32_t(masks);
  return true;
}

HTB2ExportSettings& TheHTB2ExportSettings() {
  // A single object is shared by all callers, so choices last from one export to the next while
  // the program runs.
  static HTB2ExportSettings settings;
  return settings;
}

void WriteHTB2Clock(ExportText& out, int ws, int we, int ks, int ke) {
  // A period that runs past midnight is split in two: 22 to 6 becomes 00:00 to 06:00 and 22:00 to
  // 24:00. Equal hours count as one period. The weekend below follows the same rule.
  if (ws <= we) {
    out.Print("!CLOCK START TIME #1 = %02d:00:00 | mtwtf--\n", ws);
    out.Print("!CLOCK STOP TIME  #1 = %02d:00:00 | mtwtf--\n", we);
  } else {
    out.Put("!CLOCK START TIME #1 = 00:00:00 | mtwtf--\n");
    out.Print("!CLOCK STOP TIME  #1 = %02d:00:00 | mtwtf--\n", we);
    out.Print("!CLOCK START TIME  #2 = %02d:00:00 | mtwtf--\n", ws);
    out.Put("!CLOCK STOP TIME #2 = 24:00:00 | mtwtf--\n");
  }
  if (ks <= ke) {
    out.Print("!CLOCK START TIME #1 = %02d:00:00 | -----ss\n", ks);
    out.Print("!CLOCK STOP TIME  #1 = %02d:00:00 | -----ss\n", ke);
  } else {
    out.Put("!CLOCK START TIME #1 = 00:00:00 | -----ss\n");
    out.Print("!CLOCK STOP TIME  #1 = %02d:00:00 | -----ss\n", ke);
    out.Print("!CLOCK START TIME #2 = %02d:00:00 | -----ss\n", ks);
    out.Put("!CLOCK STOP TIME  #2 = 24:00:00 | -----ss\n");
  }
}

int WriteHTB2Files(ThermalExportRun& run, HTB2ExportSettings& settings, std::string path) {
  // The run may have been used before, and the question further down depends on this count, so it
  // starts from zero.
  run.warnings = 0;
  run.error.clear();
  if (!run.checked) {
    if (!run.engine->CheckAdjacencies(0))
      return run.Refuse("The HTB2 files were not written: the inter-zonal adjacencies are not up to date.");
    if ((settings.fileFlags & kHtb2Weather) && !run.engine->CheckClimateLoaded())
      return run.Refuse("The HTB2 files were not written: no climate data is loaded for their weather file "
                        "(load a weather file first).");
  }
  SetFileExtension(path, "", 1);
  // A dot left at the end is dropped, because each file adds an ending that begins with its own.
  if (!path.empty() && path.back() == '.') path.pop_back();
  Htb2Exporter exporter(run, settings, path);
  if (!exporter.Write()) {
    run.Model().ShowStatus(nullptr, "Conversion aborted!");
    return 0;
  }
  // The files are already saved when this question comes. Cancelling gives 0 and prevents the
  // launch, but leaves the set on disk.
  if (run.warnings > 0 &&
      run.engine->Ask("Modelling discrepancies were detected in the HTB2 output.\nContinue anyway?",
                      ThermalButtons::kOkCancel, ThermalAnswer::kOk) != ThermalAnswer::kOk) {
    run.Model().ShowStatus(nullptr, "Conversion aborted!");
    return 0;
  }
  // The viewer opens the top file only when this run wrote it.
  if ((settings.fileFlags & kHtb2Run) && (settings.fileFlags & kHtb2Top) && run.launch) {
    run.Model().ShowStatus("Starting HTB2...", nullptr);
    // The result of the launch is not looked at: the files are written by now, so the export still
    // counts as complete.
    run.launch("Heatlens", path + ".top");
  }
  run.engine->Warn(kWarningsClose, 0, 0);
  run.Model().ShowStatus(nullptr, "Conversion complete.");
  return 1;
}
