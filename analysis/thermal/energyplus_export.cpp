/*
 * Writes the model as an EnergyPlus input file. A planning pass first cuts the surfaces into parts
 * by what lies beyond them, closes open zones with faces borrowed from other surfaces, and fixes
 * names and constructions. The writing passes then append run settings, constructions, schedules,
 * zones, daylighting and reports to one text, which is saved at the end. Planning must come first
 * because surfaces refer to each other by name, and daylighting must come before the reports,
 * which use its count of points. The public entry checks the engine's state, runs the exporter and
 * asks the user whether to go on when there were warnings.
 */
#include "analysis/thermal/energyplus_export.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include "analysis/thermal/adjacency.h"
#include "analysis/thermal/export_geometry.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_records.h"
#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/zone_shell.h"

namespace {
using namespace ElementProp;

const char* const kSeparator = "\n ! ====================================\n";
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// Real fields get five decimals: 1 mm is written as 0.00100 m, and a value below 0.000005 comes
// out as zero.
std::string Real(float v) { return FormatNumber("%0.5f", double(v)); }

// One part of a surface by what lies beyond it, written as one
// SURFACE:HeatTransfer object for each of its polygons.
struct SurfacePart {
  // kLid does not come from the adjacency test: Plan turns an exterior part into one when the
  // surface closes another zone.
  enum Kind { kGround, kInterZonal, kExterior, kLid } kind;
  int construction = -1;
  int other = -1;  // the facing surface of an inter-zonal part; the zone closed by a lid
  std::vector<std::vector<Vector3D>> polygons;  // at most four corners each
  std::vector<std::string> names;               // one a polygon
};

// One for each object of the model, at the object's own index. The parts stay empty for objects
// that are not walls, floors, ceilings or roofs of an active thermal zone.
struct ObjectPlan {
  std::vector<SurfacePart> parts;
  Vector3D outward{0.0f, 0.0f, 1.0f};  // the unit normal pointing out of its zone
  bool written = false;                // a heat-transfer surface of the file
};

// The face a zone's lid shows that zone: the lid's polygons, turned the
// other way, as a surface of the zone it closes.
struct LidFace {
  // The object that serves as the lid; it belongs to another zone than the one it closes.
  int lid = -1;
  int zone = -1;
  int construction = -1;
  bool facesZone = false;  // the lid's own side is a zone of the file
  Vector3D outward{0.0f, 0.0f, 1.0f};
  std::vector<std::vector<Vector3D>> polygons;
  std::vector<std::string> names;
};

// Meant for a single Write: the text and several of the sets only grow and are not emptied between
// calls. It keeps references to the run and the options, so both must outlive it.
class IdfExporter {
 public:
  IdfExporter(ThermalExportRun& run, const EnergyPlusOptions& options)
      : run_(run), m_(run.Model()), lib_(run.Elements()), options_(options) {}

  int Write(const std::string& path);

 private:
  void Keyword(const char* k) { out_.text.Print("\n %s,\n", k); }
  // A last field ends in a semicolon, which closes the IDF object. Each object needs it on its
  // final field and nowhere before, or EnergyPlus reads the fields into the wrong object.
  void Field(const std::string& v, const char* c, bool last = false) { WriteIdfField(out_.text, v, c, last); }
  void RealField(float v, const char* c, bool last = false) { Field(Real(v), c, last); }
  void IntField(int v, const char* c, bool last = false) { Field(std::to_string(v), c, last); }

  // Definitions and references must spell a name alike, so both go through this method.
  std::string ZoneName(int z) const { return SafeExportName(m_.zones[z].name); }
  // An index without a record gives a visible placeholder, so the field is not left empty.
  std::string ElementName(int e) const {
    const ElementRecord* r = lib_.GetElement(e);
    return r ? SafeExportName(r->name) : std::string("<<No_Material>>");
  }
  // An index outside the library, or a schedule without a name, falls back on DefaultSchedule,
  // which Schedules writes after the library's own.
  std::string ScheduleName(int s) const {
    const char* n = s >= 0 && s < run_.engine->Schedules().GetCount() ? run_.engine->Schedules().GetName(s) : nullptr;
    return n && *n ? std::string(n).substr(0, 63) : std::string("DefaultSchedule");
  }
  // Pads to four digits: object 12 is Obj:0012. From 10000 on the number simply gets longer, so
  // names stay distinct.
  static std::string ObjectName(int o) {
    char b[32];
    std::snprintf(b, sizeof b, "Obj:%04d", o);
    return b;
  }

  bool UserFile(const std::string& item);
  void Plan();
  void RunControl();
  void GroundTemperatures();
  bool Constructions();
  bool Construction(int e);
  void Schedules();
  void DaySchedule(const std::string& name, const char* type, const float* values);
  void YearSchedule(const std::string& name, const std::string& week, const std::string& day, const char* type);
  void Zones();
  void ZoneObjects(int z);
  void Vertices(const std::vector<Vector3D>& polygon, const Vector3D& outward);
  void SplitNote(const std::string& name, int object, std::size_t surfaces);
  const std::vector<std::string>& TargetNames(int object, const SurfacePart& part) const;
  void HeatTransfer(const std::string& name, const char* word, int construction, int zone, const char* environment,
                    const std::string& target, bool exterior, float view, const std::vector<Vector3D>& polygon,
                    const Vector3D& outward);
  void Daylighting();
  void Reports();

  ThermalExportRun& run_;
  Model3DClass& m_;
  LibraryClass& lib_;
  const EnergyPlusOptions& options_;
  ExportFile out_;
  std::vector<ObjectPlan> plans_;
  std::vector<LidFace> lids_;
  // The objects of each zone in model order, gathered once in Plan so that later passes need not
  // search the whole model for each zone.
  std::vector<std::vector<int>> zoneObjects_;
  // 1 for a zone whose surfaces neither close it nor overhang; ZoneObjects reports these in the
  // log.
  std::vector<char> openZones_;
  // A set, so an element used by many surfaces is written once, and the constructions come out in
  // order of their index.
  std::set<int> constructions_;
  std::set<int> named_;  // elements a heat-transfer surface names as its construction
  // Activity levels in watts. Write fills it before Schedules runs, so each level that people
  // refer to gets a schedule.
  std::set<int> activities_;
  // The largest number of reference points in a zone: set by Daylighting, read by Reports.
  int maxPoints_ = 0;
};

// Lets the user replace generated text: a file named after the item is looked for in the model's
// folder, then in the materials folder, and copied in. True tells the caller to write no
// definition of its own; false covers both the option being off and no file being found.
bool IdfExporter::UserFile(const std::string& item) {
  if (!(options_.flags & kIdfUserFiles)) return false;
  std::string folder = run_.modelPath;
  GetFileDirectory(folder, 0);
  for (const std::string& dir : {folder, run_.materialsFolder}) {
    // Folder names of two characters or fewer are passed over, and so is an item whose name holds
    // a slash or two dots, since the name becomes part of a path.
    if (dir.size() <= 2 || item.find('/') != std::string::npos || item.find("..") != std::string::npos) continue;
    const std::string path = dir + "/" + item + ".idf";
    std::string bytes;
    if (!ReadUserFile(path, 16u << 20, bytes, nullptr)) continue;
    out_.text.Print("\n\n !- <== [%s]\n", path.c_str());
    // Bytes from 128 up are dropped. Line ends become LF, as the file's own:
    // the CR of a CR LF pair goes, and a CR standing alone (a file whose lines
    // end in CR only) becomes LF, so a comment line ends where the user's did.
    std::string kept;
    kept.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      // Text such as a CR LF b CR c becomes a LF b LF c: the CR of a pair is dropped because its
      // LF follows in the next step.
      if (c == '\r') {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') kept += '\n';
        continue;
      }
      // Plain char may be signed; without the cast, bytes from 128 up would be negative and pass
      // the test.
      if (static_cast<unsigned char>(c) < 128) kept += c;
    }
    out_.text.Put(kept);
    out_.text.Print("\n !- ==>\n");
    return true;
  }
  return false;
}

// Works in a fixed order: directions, parts, lids, names, constructions. Each step uses the one
// before: openings follow their parents' final direction, lids change the kind of parts already
// cut, and names depend on those kinds.
void IdfExporter::Plan() {
  const int n = m_.GetObjectCount();
  plans_.assign(std::size_t(n), {});
  lids_.clear();
  zoneObjects_.assign(std::size_t(m_.GetZoneCount()), {});
  openZones_.assign(std::size_t(m_.GetZoneCount()), 0);
  for (int o = 0; o < n; ++o)
    if (m_.IsValidZone(m_.objects[o].zone)) zoneObjects_[std::size_t(m_.objects[o].zone)].push_back(o);

  // Which way each surface faces out of its zone, and the lids that close a
  // zone whose own surfaces leave it open.
  const ZoneShellFinder finder(m_);
  // A first direction for each object; the faces of a zone's shell, found below, replace it where
  // there is one.
  for (int o = 0; o < n; ++o) plans_[std::size_t(o)].outward = OutwardNormal(m_.objects[o]);
  std::vector<ZoneShell> shells(std::size_t(m_.GetZoneCount()));
  for (int z = 1; z < m_.GetZoneCount(); ++z) {
    if (!m_.IsActiveThermalZone(z)) continue;
    shells[std::size_t(z)] = finder.Find(z);
    const ZoneShell& shell = shells[std::size_t(z)];
    // A zone without faces has no shell to judge, so it is not marked open.
    if (!shell.faces.empty() && !shell.closed && !shell.overhanging) openZones_[std::size_t(z)] = 1;
    // Lids are left out: they belong to another zone, and their direction as seen from this one
    // must not overwrite the direction out of their own.
    for (const ZoneShellFace& f : shell.faces)
      if (!f.lid) plans_[std::size_t(f.object)].outward = m_.objects[f.object].plane.Normal() * float(f.outward);
  }
  // Openings face out of the zone as their parents do.
  for (int o = 0; o < n; ++o) {
    const ObjectData& d = m_.objects[o];
    if (!m_.IsChildOpening(o, -1) || !m_.IsValidObject(d.link)) continue;
    const Vector3D parent = plans_[std::size_t(d.link)].outward;
    const Vector3D normal = d.plane.Normal();
    // Turns the normal round when it points against the parent's. With a parent facing (0, -1, 0)
    // and an opening normal of (0, 1, 0) the product is -1, so the opening becomes (0, -1, 0).
    plans_[std::size_t(o)].outward = Dot(normal, parent) >= 0.0 ? normal : normal * -1.0f;
  }

  // The walls, floors, ceilings and roofs of the active thermal zones and
  // the surfaces of other such zones facing each (the pairs from both sides).
  const float share = (options_.flags & kIdfIgnoreOverlaps) ? 0.2f : 0.02f;
  const SurfaceAdjacencyTest test(m_, &lib_, CandidateSearch::kIndexed);
  // Used both for finding the pairs and for choosing the surfaces to cut. The two must agree: a
  // surface paired but not cut would leave its partner with a target that has no name.
  auto isBase = [&](int o) {
    const ObjectData& d = m_.objects[o];
    return m_.IsActiveThermalZone(d.zone) && (d.flags & (kObjSurface | kObjClosed)) == (kObjSurface | kObjClosed) &&
           !(d.flags & kObjLine) && d.type >= kElementRoof && d.type <= kElementWall && !m_.IsChildOpening(o, -1);
  };
  const std::vector<std::vector<int>> facing = test.FacingPairs(isBase);

  for (int o = 0; o < n; ++o) {
    if (!isBase(o)) continue;
    const ObjectData& d = m_.objects[o];
    ObjectPlan& p = plans_[std::size_t(o)];
    bool overlapping = false;
    const std::vector<SurfaceAdjacencyTest::Part> parts = test.Partition(o, facing[std::size_t(o)], share, overlapping);
    // An overlap is reported but does not stop the surface from being written.
    if (overlapping) run_.Warn(2035, o, 0);
    if (parts.empty()) {
      run_.Warn(2016, o, 0);  // no area: nothing to write
      continue;
    }
    // Ground and inter-zonal parts take the alternate element, exterior parts the primary one. If
    // the alternate is not in the library, the primary serves for the whole surface.
    const int alternate = lib_.GetElement(d.alternate) ? d.alternate : d.material;
    for (const SurfaceAdjacencyTest::Part& part : parts) {
      SurfacePart sp;
      sp.kind = part.kind == SurfaceAdjacencyTest::Part::kGround      ? SurfacePart::kGround
                : part.kind == SurfaceAdjacencyTest::Part::kOtherZone ? SurfacePart::kInterZonal
                                                                       : SurfacePart::kExterior;
      sp.construction = sp.kind == SurfacePart::kExterior ? d.material : alternate;
      sp.other = part.other;
      sp.polygons = part.polygons;
      p.parts.push_back(std::move(sp));
    }
    p.written = true;
  }

  // A lid's exterior part faces the zone it closes: that zone gets the lid's
  // polygons as a surface of its own, turned towards it.
  for (int z = 1; z < m_.GetZoneCount(); ++z) {
    for (const ZoneShellFace& f : shells[std::size_t(z)].faces) {
      if (!f.lid) continue;
      const ObjectData& d = m_.objects[f.object];
      LidFace lid;
      lid.lid = f.object;
      lid.zone = z;
      lid.outward = d.plane.Normal() * float(f.outward);
      lid.construction = lib_.GetElement(d.alternate) ? d.alternate : d.material;
      ObjectPlan& p = plans_[std::size_t(f.object)];
      // Changing the kind here takes the surface out of the sun and wind on its outer side, which
      // now looks into the zone it closes. The lid then gets the same polygons, so the two faces
      // match.
      for (SurfacePart& part : p.parts)
        if (part.kind == SurfacePart::kExterior) {
          part.kind = SurfacePart::kLid;
          part.other = z;
          part.construction = lid.construction;
          lid.polygons = part.polygons;
          lid.facesZone = true;
        }
      if (!p.written) {
        // The surface of a zone outside the file (it shades): the zone's
        // face of it is exterior.
        std::vector<Vector3D> polygon = ObjectPolygon(m_, f.object);
        lid.polygons = SplitPolygon(polygon, d.plane.Normal());
      }
      // A lid can end up without polygons when its surface has no exterior part left, for instance
      // because a zone of lower number took it already. It is then left out.
      if (!lid.polygons.empty()) lids_.push_back(std::move(lid));
    }
  }

  // Names: the part that shows the surface's own name is its exterior part,
  // else its last; the others take a mark of what they face; a part of
  // several polygons numbers the later ones.
  auto number = [](const std::string& base, std::size_t count) {
    // With base Obj:0012 and three polygons the names are Obj:0012, Obj:0012.1 and Obj:0012.2.
    std::vector<std::string> names;
    for (std::size_t k = 0; k < count; ++k) names.push_back(k == 0 ? base : base + "." + std::to_string(k));
    return names;
  };
  for (int o = 0; o < n; ++o) {
    ObjectPlan& p = plans_[std::size_t(o)];
    if (p.parts.empty()) continue;
    int facingParts = 0;
    // Counts the parts that look into another zone; a single one gets the short mark :Z, several
    // need marks that tell them apart.
    for (const SurfacePart& part : p.parts) facingParts += part.kind == SurfacePart::kInterZonal || part.kind == SurfacePart::kLid;
    std::size_t bare = p.parts.size() - 1;
    for (std::size_t i = 0; i < p.parts.size(); ++i)
      if (p.parts[i].kind == SurfacePart::kExterior) bare = i;
    const std::string base = ObjectName(o);
    // Object 12 with a ground part, one part facing object 40 and an exterior part gives
    // Obj:0012:G, Obj:0012:Z and Obj:0012. If it faced object 41 as well, the two would be
    // Obj:0012:Z0040 and Obj:0012:Z0041.
    for (std::size_t i = 0; i < p.parts.size(); ++i) {
      SurfacePart& part = p.parts[i];
      std::string name = base;
      if (i != bare) {
        if (part.kind == SurfacePart::kGround) name += ":G";
        else if (facingParts == 1) name += ":Z";
        else if (part.kind == SurfacePart::kLid) name += ":ZL";
        else {
          char mark[16];
          std::snprintf(mark, sizeof mark, ":Z%04d", part.other);
          name += mark;
        }
      }
      part.names = number(name, part.polygons.size());
    }
  }
  // The mark :M keeps the closed zone's face apart from the names the same surface has in its own
  // zone.
  for (LidFace& lid : lids_) lid.names = number(ObjectName(lid.lid) + ":M", lid.polygons.size());

  for (const ObjectPlan& p : plans_)
    for (const SurfacePart& part : p.parts) named_.insert(part.construction);
  for (const LidFace& lid : lids_) named_.insert(lid.construction);
  // Partitions, windows and doors have no parts in the plan, yet Zones names their material as a
  // construction, so they are added here.
  for (int o = 0; o < n; ++o) {
    const ObjectData& d = m_.objects[o];
    if (!m_.IsActiveThermalZone(d.zone) || (d.flags & (kObjSurface | kObjClosed)) != (kObjSurface | kObjClosed))
      continue;
    if (d.type == kElementPartition || d.type == kElementWindow || d.type == kElementDoor)
      named_.insert(d.material);
  }
  // Starts from the elements that surfaces refer to, so each of them is handed to Construction.
  constructions_ = named_;
  // Also every primary element of an object in a shown zone, as the file has always listed them.
  for (int o = 0; o < n; ++o)
    if (m_.IsZoneShown(m_.objects[o].zone)) constructions_.insert(m_.objects[o].material);
}

// Finds the names on the far side of a facing part: for a lid the face given to the zone it
// closes, for an inter-zonal part the part of the other surface that points back at this object.
// The result is empty when there is none. It refers into the plan, so the plan must not change
// while it is in use.
const std::vector<std::string>& IdfExporter::TargetNames(int object, const SurfacePart& part) const {
  static const std::vector<std::string> none;
  if (part.kind == SurfacePart::kLid) {
    for (const LidFace& lid : lids_)
      if (lid.lid == object && lid.zone == part.other) return lid.names;
    return none;
  }
  if (!m_.IsValidObject(part.other)) return none;
  for (const SurfacePart& other : plans_[std::size_t(part.other)].parts)
    if (other.kind == SurfacePart::kInterZonal && other.other == object) return other.names;
  return none;
}

// Mixes fixed simulation settings with the site's values. The site's angles are held in radians
// and written in degrees.
void IdfExporter::RunControl() {
  const SunPositionClass& sun = run_.engine->Sun();
  Keyword("VERSION");
  Field("1.1.1", "Version Identifier", true);
  Keyword("BUILDING");
  Field(run_.projectTitle.size() < 2 ? "[NoName]" : run_.projectTitle, "Building Name");
  RealField(sun.northAngle * kDegreesPerRadianF, "North Axis {deg}");
  // Classes below 2 are open country, 2 is suburbs, and higher ones are city.
  Field(m_.terrainClass < 2 ? "Country" : m_.terrainClass == 2 ? "Suburbs" : "City", "Terrain");
  RealField(0.04f, "Loads Convergence Tolerance {W}");
  RealField(0.5f, "Temperature Convergence Tolerance {deltaC}");
  Field("FullExterior", "Solar Distribution");
  IntField(25, "Maximum Number of Warmup Days", true);

  const LocationData& c = run_.engine->ClimateData();
  std::string place = std::string(c.name) + " " + c.place;
  // The joining blank alone makes one character, so a length below 2 means that both name and
  // place are empty.
  if (place.find("[WEA:") != std::string::npos || place.size() < 2) place = "[NoName]";
  Keyword("LOCATION");
  Field(place, "LocationName");
  RealField(sun.latitude * kDegreesPerRadianF, "Latitude {deg}");
  RealField(sun.longitude * kDegreesPerRadianF, "Longitude {deg}");
  // The sun moves 15 degrees an hour, so a reference meridian of 150 degrees gives time zone 10.
  RealField(sun.meridian * kDegreesPerRadianF / 15.0f, "TimeZone {hr}");
  RealField(10.0f, "Elevation {m}", true);
  Keyword("TIMESTEP IN HOUR");
  IntField(1, "Time Step in Hour", true);
  Keyword("INSIDE CONVECTION ALGORITHM");
  Field("Detailed", "[Simple|Detailed|CeilingDiffuser|TrombeWall]", true);
  Keyword("OUTSIDE CONVECTION ALGORITHM");
  Field("Simple", "[Simple|Detailed]", true);
  Keyword("AIRFLOW MODEL");
  Field("Simple", "[Simple|COMIS]", true);
  Keyword("SOLUTION ALGORITHM");
  Field("CTF", "[CTF|MTF|EMPD]", true);
  Keyword("SHADOWING CALCULATIONS");
  IntField(14, "Every Xth Day", true);
  Keyword("RUN CONTROL");
  Field("No", "Zone Sizing");
  Field("No", "System Sizing");
  Field("No", "Plant Sizing");
  Field("No", "Design Say Simulation");
  Field("Yes", "Weather File Simulation", true);
  Keyword("RUNPERIOD");
  IntField(1, "Begin Month");
  IntField(1, "Begin Day");
  IntField(12, "End Month");
  IntField(31, "End Day");
  Field("UseWeatherFile", "Day Of Week For Start Day");
  Field("Yes", "Use WeatherFile Holidays/Special Days");
  Field("Yes", "Use WeatherFile DaylightSavingPeriod");
  Field("Yes", "Apply Weekend Holiday Rule");
  Field("Yes", "Use WeatherFile Rain Indicators");
  Field("Yes", "Use WeatherFile Snow Indicators", true);
}

// Derives each month's ground temperature from the climate's air temperature, as the mean over
// about half a year around the month. The long span flattens the daily and weekly swings.
void IdfExporter::GroundTemperatures() {
  const LocationData& c = run_.engine->ClimateData();
  Keyword("GROUNDTEMPERATURES");
  for (int m = 0; m < 12; ++m) {
    double sum = 0.0;
    int count = 0;
    // Takes 180 days around the middle of a 30-day month. January (m = 0) runs from -75 to 104,
    // which is day 290 through the turn of the year to day 104.
    for (int d = 30 * m - 75; d <= 30 * m + 104; ++d) {
      // The climate holds one year, days 0 to 364, so days outside it wrap round: -1 becomes 364
      // and 365 becomes 0.
      const int day = d < 0 ? d + 365 : d > 364 ? d - 365 : d;
      for (int h = 0; h < 24; ++h, ++count) sum += double(c.GetTemperature(day, h));
    }
    RealField(count ? float(sum / count) : 0.0f, kMonths[m], m == 11);
  }
}

// Writes a material for each layer and then the construction that lists them. False means the
// element has no layers to write and the export must stop; an index without a record counts as
// nothing to do.
bool IdfExporter::Construction(int e) {
  const ElementRecord* r = lib_.GetElement(e);
  if (!r) return true;
  // Comes before the layer checks, so an element without layers passes when the user supplies its
  // definition.
  if (UserFile(r->name)) return true;
  if (r->type >= kElementPoint) {
    // A light, speaker, camera ... has no building layers: nothing is written
    // for it, but a surface that takes it as its construction would name one
    // the file never defines, which EnergyPlus refuses. Said as for an
    // element without layers.
    if (!named_.count(e)) return true;
    run_.Warn(2010, e, 0);
    return false;
  }
  // Decides for the whole element: above 0.25 its solid layers are written as glass and its gas
  // layers as window gas.
  const bool transparent = r->properties[kTransparency] > 0.25f;
  const std::string name = ElementName(e);
  out_.text.Print("\n !- %s.\n", name.c_str());
  if (r->layerCount <= 0) {
    run_.Warn(2010, e, 0);
    return false;
  }
  // The index of the last layer, held within the record's array whatever the stored count says.
  // Three layers give 2.
  const int last = std::min(r->layerCount, int(kElementLayerCount)) - 1;
  for (int i = 0; i <= last; ++i) {
    const LayerMaterialRecord& l = r->layers[i];
    const std::string layer = name + "-" + std::to_string(i);
    if (IsGasLayer(l)) {
      // Gas at either face of the element is reported, but the layer is still written.
      if (i == 0 || i == last) run_.Warn(2080, e, 0);
      if (transparent) {
        Keyword("MATERIAL:WindowGas");
        Field(layer, "Layer Name");
        Field("AIR", "Gas Type {Air|Argon|Krypton|Xenon|Custom}");
        // Widths are held in millimetres: a 12 mm gap is written as 0.01200 m.
        RealField(l.width * 0.001f, "Thickness {m}", true);
      } else {
        Keyword("MATERIAL:Air");
        Field(layer, "Layer Name");
        // An air gap in an opaque element is given as a fixed resistance, so the width of the
        // layer has no influence here.
        RealField(0.1603675f, "Resistance {M**2K/W}", true);
      }
    } else if (transparent || (l.hatch >= 70 && l.hatch <= 79)) {
      // Glass gets one fixed set of properties, 3 mm thick, whatever the layer's width. A layer
      // reaches this branch by its hatch alone even when the element is opaque.
      Keyword("MATERIAL:WindowGlass");
      Field(layer, "Layer Name");
      Field("SpectralAverage", "Optical Data Type");
      Field("", "Window Glass Spectral Data");
      RealField(0.003f, "Thickness {m}");
      RealField(0.85f, "Solar Transmittance at Normal Incidence");
      RealField(0.075f, "Solar Reflectance at Normal Incidence: Front Side");
      RealField(0.075f, "Solar Reflectance at Normal Incidence: Back Side");
      RealField(0.898f, "Visible Transmittance at Normal Incidence");
      RealField(0.081f, "Visible Reflectance at Normal Incidence: Front Side");
      RealField(0.081f, "Visible Reflectance at Normal Incidence: Back Side");
      RealField(0.0f, "IR Transmittance at Normal Incidence");
      RealField(0.84f, "IR Emittance at Normal Incidence: Front Side");
      RealField(0.84f, "IR Emittance at Normal Incidence: Back Side");
      RealField(0.9f, "Conductivity {W/m-K}", true);
    } else {
      Keyword("MATERIAL:Regular");
      Field(layer, "Layer Name");
      Field("Rough", "Optical data type");
      RealField(l.width * 0.001f, "Thickness {m}");
      RealField(l.conductivity, "Conductivity {W/m-K}");
      RealField(l.density, "Density {kg/m3}");
      RealField(l.specificHeat, "Specific Heat {J/kg-K}");
      RealField(0.9f, "Thermal Absorptance");
      RealField(0.93f, "Solar Absorptance");
      RealField(0.93f, "Visible Absorptance", true);
    }
  }
  // EnergyPlus reads the layers from the outside in, so layer 0 becomes the outermost. The names
  // must be built exactly as for the materials above.
  Keyword("CONSTRUCTION");
  Field(name, "");
  for (int i = 0; i <= last; ++i) Field(name + "-" + std::to_string(i), "", i == last);
  return true;
}

// Goes on after a failure so that each element without layers reaches the log, while the error
// text keeps the first one. Indices outside the library are passed over.
bool IdfExporter::Constructions() {
  out_.text.Put(kSeparator);
  bool ok = true;
  for (int e : constructions_)
    if (e >= 0 && e < lib_.GetCount() && !Construction(e)) {
      const ElementRecord* r = lib_.GetElement(e);
      if (ok) run_.error = "2010: ERROR: Material " + std::to_string(e) + " (" + r->name + ") has undefined layer information.";
      ok = false;
    }
  return ok;
}

// The values must hold 24 numbers, one an hour from 0:00 on; the last one closes the object.
void IdfExporter::DaySchedule(const std::string& name, const char* type, const float* values) {
  Keyword("DAYSCHEDULE");
  Field(name, "Profile Name");
  Field(type, "Profile Data Type");
  for (int h = 0; h < 24; ++h) {
    char hour[16];
    std::snprintf(hour, sizeof hour, "%d:00", h);
    RealField(values[h], hour, h == 23);
  }
}

void IdfExporter::YearSchedule(const std::string& name, const std::string& week, const std::string& day,
                               const char* type) {
  Keyword("WEEKSCHEDULE");
  Field(week, "Weekly Profile Name");
  // A week has twelve day types in EnergyPlus, here all given the same profile.
  for (int i = 0; i < 12; ++i) Field(day, "", i == 11);
  Keyword("SCHEDULE");
  Field(name, "Schedule Name");
  Field(type, "Schedule Type");
  Field(week, "Weekly Profile");
  // The comma inside the text makes this two fields, month and day, written on one line.
  Field("1, 1", "Start Date");
  Field("12, 31", "Stop Date", true);
}

// The profile name of each of a schedule's twelve day types. Day types of
// one name (the "[Undefined]" ones of a new schedule, or two the user named
// alike) would give EnergyPlus profiles of one name: a repeat with the same
// hours is the earlier profile again, one with other hours gets its slot's
// number after the name.
std::vector<std::string> DayProfileNames(const ScheduleRecord& r) {
  std::vector<std::string> names(static_cast<std::size_t>(kDayTypeCount));
  std::set<std::string> used;
  for (int i = 0; i < kDayTypeCount; ++i) {
    const DayProfile& p = r.dayTypes[i];
    const std::string base = std::string(r.name) + "-" + p.name;
    // Both the name and the hours must agree with an earlier slot for it to be shared; a name
    // alone is not enough.
    for (int j = 0; j < i && names[std::size_t(i)].empty(); ++j)
      if (std::strcmp(r.dayTypes[j].name, p.name) == 0 &&
          std::memcmp(r.dayTypes[j].values, p.values, sizeof p.values) == 0)
        names[std::size_t(i)] = names[std::size_t(j)];
    if (!names[std::size_t(i)].empty()) continue;
    std::string n = base;
    // The number starts at the slot's place counted from one: in the third slot a taken
    // Office-Weekday becomes Office-Weekday-3. If that is taken as well, the count goes on.
    for (int k = i + 1; used.count(n); ++k) n = base + "-" + std::to_string(k);
    used.insert(n);
    names[std::size_t(i)] = n;
  }
  return names;
}

// Writes the library's schedules, then a default for zones that name none, then one for each
// activity level of the people. The schedule types come before the schedules that use them.
void IdfExporter::Schedules() {
  out_.text.Put(kSeparator);
  Keyword("SCHEDULETYPE");
  Field("Fraction", "Schedule Type Names");
  Field("0.0:1.0", "Value Range");
  Field("Continuous", "Numeric Type", true);
  const ScheduleClass& lib = run_.engine->Schedules();
  for (int s = 0; s < lib.GetCount(); ++s) {
    const ScheduleRecord* r = lib.GetSchedule(s);
    if (!r) continue;
    const std::string name = r->name;
    out_.text.Print("\n !- %s.\n", name.c_str());
    // The user's text stands in for the whole schedule, so its day and week profiles are not
    // generated either.
    if (UserFile(name)) continue;
    const std::vector<std::string> days = DayProfileNames(*r);
    std::set<std::string> written;
    for (int i = 0; i < kDayTypeCount; ++i) {
      // Day types that share a profile name would define it twice; the set lets the first through
      // and drops the repeats.
      if (!written.insert(days[std::size_t(i)]).second) continue;
      const DayProfile& p = r->dayTypes[i];
      float v[24];
      // The library stores fractions in ten-thousandths: 2500 becomes 0.25 and 10000 becomes 1.
      for (int h = 0; h < 24; ++h) v[h] = float(p.values[h]) * 0.0001f;
      DaySchedule(days[std::size_t(i)], "Fraction", v);
    }
    Keyword("WEEKSCHEDULE");
    Field(name + "-Week", "Weekly Profile Name");
    // All twelve names are listed, repeats included, since the position in the list says which day
    // type is meant.
    for (int i = 0; i < 12; ++i) Field(days[std::size_t(i)], "", i == 11);
    Keyword("SCHEDULE");
    Field(name, "Schedule Name");
    Field("Fraction", "Schedule Type");
    Field(name + "-Week", "Weekly Profile");
    Field("1, 1", "Start Date");
    Field("12, 31", "Stop Date", true);
  }
  out_.text.Print("\n !- %s.\n", "DefaultSchedule");
  if (!UserFile("DefaultSchedule")) {
    // One in each hour, so a load without a schedule of its own runs at its full design level.
    float ones[24];
    std::fill(std::begin(ones), std::end(ones), 1.0f);
    DaySchedule("DefaultProfile", "Fraction", ones);
    YearSchedule("DefaultSchedule", "DefaultWeek", "DefaultProfile", "Fraction");
  }
  // Activity levels of the people in W per person: a schedule of their own
  // (the occupancy fraction is not an activity).
  if (!activities_.empty()) {
    Keyword("SCHEDULETYPE");
    Field("Any Number", "Schedule Type Names", true);
  }
  for (int w : activities_) {
    // ZoneObjects builds the same name for the people of a zone; a change here must be made there
    // too.
    const std::string name = "Activity" + std::to_string(w) + "W";
    float v[24];
    std::fill(std::begin(v), std::end(v), float(w));
    DaySchedule(name + "-Day", "Any Number", v);
    YearSchedule(name, name + "-Week", name + "-Day", "Any Number");
  }
}

// Writes the corner count and the corners in metres, 2500 mm as 2.50000. It ends the object with
// the semicolon, so it must come last and the field before it must end in a comma.
void IdfExporter::Vertices(const std::vector<Vector3D>& polygon, const Vector3D& outward) {
  const std::vector<Vector3D> ordered = IdfVertexOrder(polygon, outward);
  out_.text.Print("   %d", int(ordered.size()));
  for (const Vector3D& p : ordered)
    out_.text.Print(",\n   %0.5f, %0.5f, %0.5f", double(p.x) * 0.001, double(p.y) * 0.001, double(p.z) * 0.001);
  out_.text.Print(";\n");
}

// A surface of more nodes than a surface of the file takes goes in as
// several that cover it whole: said in the file before them, so that a
// reader who finds its name with four corners knows where the rest is.
void IdfExporter::SplitNote(const std::string& name, int object, std::size_t surfaces) {
  const int nodes = m_.objects[object].NodeCount();
  // Six nodes cut into two surfaces get the note. A rectangle divided only by what it faces does
  // not, having no more than four nodes.
  if (nodes <= 4 || surfaces < 2) return;
  out_.text.Print("\n ! %s has %d nodes: it is written as %d surfaces named after it, which cover its whole area.\n",
                  name.c_str(), nodes, int(surfaces));
}

// The fields are told apart by position, so their order is fixed. Sun and wind exposure go
// together: a part that is not exterior gets neither.
void IdfExporter::HeatTransfer(const std::string& name, const char* word, int construction, int zone,
                               const char* environment, const std::string& target, bool exterior, float view,
                               const std::vector<Vector3D>& polygon, const Vector3D& outward) {
  Keyword("SURFACE:HeatTransfer");
  Field(name, "Object Index");
  Field(word, "Surface Type");
  Field(ElementName(construction), "Construction Name");
  Field(ZoneName(zone), "InsideFaceEnvironment");
  Field(environment, "OutsideFaceEnvironment");
  Field(target, "Target (if applicable)");
  Field(exterior ? "SunExposed" : "NoSun", "Solar Exposure");
  Field(exterior ? "WindExposed" : "NoWind", "Wind Exposure");
  RealField(view, "Ground View Factor");
  Vertices(polygon, outward);
}

// Writes the zone and its loads: infiltration, people, lights and equipment. Loads close to zero
// are left out. Zones calls it before the zone's first surface, which refers to the zone by name.
void IdfExporter::ZoneObjects(int z) {
  const ZoneData& zone = m_.zones[z];
  const std::string name = ZoneName(z);
  out_.text.Put(kSeparator);
  Keyword("ZONE");
  Field(name, "Zone Name");
  RealField(0.0f, "Angle Relative to Building");
  // The corners are written in world coordinates, so the zone's origin stays at zero.
  Field("0.0, 0.0, 0.0", "Origin Point");
  Field("1, 1.0", "Type and Multiplier");
  RealField(run_.defaultHeight * 0.001f, "Ceiling Height");
  // A zone its surfaces leave open holds a volume estimated from rays: said
  // in the log; without any, EnergyPlus works it out itself.
  if (openZones_[std::size_t(z)]) run_.Warn(1052, z, 0);
  if (zone.values[kValueVolume] > 0.0f) RealField(zone.values[kValueVolume], "Volume", true);
  else Field("autocalculate", "Volume", true);

  // Air changes an hour times the volume, over 3600 seconds: 0.5 x 300 m3 gives 0.04167 m3/s.
  const float design = zone.values[kValueInfiltration] * zone.values[kValueVolume] / 3600.0f;
  if (std::fabs(design) > 1e-6f) {
    Keyword("INFILTRATION");
    Field(name, "Zone Name");
    Field(ScheduleName(zone.ventilationSchedule), "Schedule Name");
    RealField(design, "Design Level {m3/sec}");
    Field("0.6060000", "Constant Term Coef");
    Field("0.0363599", "Temp Term Coef");
    Field("0.1177165", "Velocity Term Coef");
    Field("0.0000000", "Velocity**2 Term Coef", true);
  }
  if (zone.occupants != 0) {
    const int a = zone.occupantActivity;
    Keyword("PEOPLE");
    Field(name, "Zone Name");
    IntField(zone.occupants, "Maximum Number of People");
    Field(ScheduleName(zone.occupantSchedule), "Schedule Name");
    RealField(0.6f, "Fraction Radiant");
    // An activity outside 0 to 3 takes the first level. Write applies the same rule when it
    // collects the levels, so the schedule named here is among those it asks for.
    Field("Activity" + std::to_string(kActivityWatts[a >= 0 && a < 4 ? a : 0]) + "W", "Activity Sch", true);
  }
  const float lights = zone.values[kValueLightingPower];
  if (std::fabs(lights) > 0.1f) {
    Keyword("LIGHTS");
    Field(name, "Zone Name");
    Field(ScheduleName(zone.sensibleSchedule), "Schedule Name");
    RealField(lights, "Design Level {W}");
    RealField(0.0f, "Return Air Fraction");
    RealField(0.4f, "Fraction Radiant");
    RealField(0.2f, "Fraction Visible");
    RealField(0.0f, "Fraction Replaceable", true);
  }
  const float s = zone.values[kValueSensibleGains] + zone.values[kValueLatentGains];
  // The gains are held per m2 of floor; the object takes watts, so a zone
  // without floor has no equipment to write.
  const float watts = s * zone.values[kValueFloorArea];
  // Both tests matter: the first also keeps s away from zero for the latent fraction below. Gains
  // of 10 and 5 W/m2 on 20 m2 give 300 W with a latent fraction of 0.33333.
  if (std::fabs(s) > 0.1f && std::fabs(watts) > 0.1f) {
    Keyword("ELECTRIC EQUIPMENT");
    Field(name, "Zone Name");
    Field(ScheduleName(zone.sensibleSchedule), "Schedule Name");
    RealField(watts, "Design Level {W}");
    RealField(zone.values[kValueLatentGains] / s, "Fraction Latent");
    RealField(0.3f, "Fraction Radiant");
    RealField(0.0f, "Fraction Lost");
    Field("0", "End-Use Category", true);
  }
}

// Zones that are switched off are skipped. Other zones outside the thermal calculation give
// shading surfaces; a thermal zone gives its loads, its surfaces with their openings, and last the
// faces of the lids that close it.
void IdfExporter::Zones() {
  out_.text.Put(kSeparator);
  // Tells EnergyPlus how to read the corners of the surfaces that follow; Vertices has to keep to
  // this order and to world coordinates.
  out_.text.Put("\n SurfaceGeometry, UpperLeftCorner, CounterClockWise, WorldCoordinateSystem;\n");
  for (int z = 0; z < m_.GetZoneCount(); ++z) {
    if (m_.zones[z].flags & kZoneOff) continue;
    const bool thermal = m_.IsActiveThermalZone(z) != 0;
    // Stays true until a closed surface turns up. A thermal zone without one writes neither its
    // zone object nor its lids.
    bool first = true;
    for (int o : zoneObjects_[std::size_t(z)]) {
      const ObjectData& d = m_.objects[o];
      if ((d.flags & (kObjSurface | kObjClosed)) != (kObjSurface | kObjClosed)) continue;
      if (!thermal) {
        // Roofs to partitions cast shade; windows and doors of such zones are not written.
        if (d.NodeCount() > 2 && d.type >= kElementRoof && d.type <= kElementPartition && !(d.flags & kObjLine)) {
          const std::vector<std::vector<Vector3D>> portions = SplitPolygon(m_, o);
          SplitNote(ObjectName(o), o, portions.size());
          for (std::size_t k = 0; k < portions.size(); ++k) {
            // Zone 0 is written as fixed shading, the other zones as shading that belongs to the
            // building.
            Keyword(z == 0 ? "SURFACE:Shading:Detached:Fixed" : "SURFACE:Shading:Detached:Building");
            Field(k == 0 ? ObjectName(o) : ObjectName(o) + "." + std::to_string(k), "Object Index");
            Field("", "Shadowing Transmittance & Schedule");
            Vertices(portions[k], OutwardNormal(d));
          }
        }
        continue;
      }
      if (first) ZoneObjects(z);
      first = false;
      const ObjectPlan& plan = plans_[std::size_t(o)];
      const float tilt = m_.GetObjectOrientation(o, 1) * kDegreesPerRadianF;
      // Runs from 0 for a surface facing straight up (tilt 90) through 0.5 for a vertical wall
      // (tilt 0) to 1 for one facing straight down (tilt -90).
      const float view = (90.0f - tilt) / 90.0f * 0.5f;
      if (d.type >= kElementRoof && d.type <= kElementWall) {
        const char* word = d.type == kElementWall ? "WALL" : d.type == kElementFloor ? "FLOOR"
                           : d.type == kElementCeiling ? "CEILING" : "ROOF";
        // Counted over all parts, as the note speaks of the surface as a whole.
        std::size_t surfaces = 0;
        for (const SurfacePart& part : plan.parts) surfaces += part.polygons.size();
        SplitNote(ObjectName(o), o, surfaces);
        for (const SurfacePart& part : plan.parts) {
          const std::vector<std::string>& targets = TargetNames(o, part);
          const bool facing = part.kind == SurfacePart::kInterZonal || part.kind == SurfacePart::kLid;
          const char* env = part.kind == SurfacePart::kGround ? "Ground" : facing ? "OtherZoneSurface" : "ExteriorEnvironment";
          for (std::size_t k = 0; k < part.polygons.size(); ++k) {
            // The facing surface's polygon of the same place; the pairs are cut
            // alike from both sides, so they match one for one.
            std::string target;
            // If no counterpart is found the part names itself, which EnergyPlus takes as equal
            // conditions on both sides. If the other side has fewer polygons, its last one is used
            // again.
            if (facing) target = targets.empty() ? part.names[k] : targets[std::min(k, targets.size() - 1)];
            HeatTransfer(part.names[k], word, part.construction, z, env, target, part.kind == SurfacePart::kExterior,
                         view, part.polygons[k], plan.outward);
          }
        }
      } else if (d.type == kElementPartition) {
        Keyword("SURFACE:HeatTransfer:InternalMass");
        Field(ObjectName(o), "Object Index");
        Field(ElementName(d.material), "Construction Name");
        Field(ZoneName(z), "InsideFaceEnvironment");
        // Both sides of a partition lie in the zone and take up heat, so 12 m2 of partition counts
        // as 24.
        RealField(d.area * 2.0f, "Area {m2}", true);
      } else if (d.type == kElementWindow || d.type == kElementDoor) {
        // The parent's polygon that holds the opening's middle, of its
        // exterior part by preference.
        const int parent = d.link;
        // An opening has to name a written parent, so one whose parent has no parts is left out.
        if (!m_.IsValidObject(parent) || plans_[std::size_t(parent)].parts.empty()) continue;
        if (!(d.area > 0.0f)) {
          run_.Warn(2016, o, 0);
          continue;
        }
        // The fallback if neither pass below finds a polygon under the opening.
        std::string parentName = plans_[std::size_t(parent)].parts.front().names.front();
        const PlaneFrame frame(d.center, plans_[std::size_t(parent)].outward);
        const PlanePoint middle = frame.Project(d.center);
        bool found = false;
        for (int pass = 0; pass < 2 && !found; ++pass)
          for (const SurfacePart& part : plans_[std::size_t(parent)].parts) {
            // The first pass looks at exterior parts only, the second at the others.
            if ((pass == 0) != (part.kind == SurfacePart::kExterior)) continue;
            // Tests a small square around the opening's middle, two units wide, instead of a
            // point, so that a middle lying just on a cut between two polygons still meets one of
            // them.
            for (std::size_t k = 0; k < part.polygons.size() && !found; ++k)
              if (!ProjectPolygon(part.polygons[k], frame).Intersect(PlaneRegion::FromPolygon(
                      {{middle.x - 1, middle.y - 1}, {middle.x + 1, middle.y - 1}, {middle.x + 1, middle.y + 1},
                       {middle.x - 1, middle.y + 1}})).IsEmpty()) {
                parentName = part.names[k];
                found = true;
              }
          }
        const char* word = d.type == kElementWindow ? "WINDOW"
                           : lib_.GetElementProperty(d.material, kTransparency) > 0.1999f ? "GLASSDOOR"
                                                                                            : "DOOR";
        const std::vector<std::vector<Vector3D>> portions = SplitPolygon(m_, o);
        char sub[40];
        // The prefix keeps openings apart from the surfaces named by ObjectName.
        std::snprintf(sub, sizeof sub, "SubObj:%04d", o);
        SplitNote(sub, o, portions.size());
        for (std::size_t k = 0; k < portions.size(); ++k) {
          Keyword("SURFACE:HeatTransfer:Sub");
          Field(k == 0 ? sub : std::string(sub) + "." + std::to_string(k), "Object Index");
          Field(word, "Surface Type");
          Field(ElementName(d.material), "Construction Name");
          Field(parentName, "Parent Object Name");
          Field("", "Target (if applicable)");
          RealField(view, "Ground View Factor");
          Field("", "Shading Control");
          Field("", "Frame/Divider");
          RealField(1.0f, "Multiplier");
          // Uses the direction Plan took from the parent, so the opening's corners run the same
          // way round as the parent's.
          Vertices(portions[k], plan.outward);
        }
      }
    }
    // The faces of the lids that close the zone.
    if (!thermal || first) continue;
    for (const LidFace& lid : lids_) {
      if (lid.zone != z) continue;
      // The lid's own type belongs to its other zone, so the word comes from its direction seen
      // from here. 0.7 is the sine of about 44 degrees: steeper than that up or down is a ceiling
      // or a floor, the rest are walls.
      const char* word = lid.outward.z < -0.7f ? "FLOOR" : lid.outward.z > 0.7f ? "CEILING" : "WALL";
      // Rounding can take a unit normal's z slightly past 1, where asin is undefined; the clamp
      // prevents that.
      const float tilt = std::asin(std::clamp(lid.outward.z, -1.0f, 1.0f)) * kDegreesPerRadianF;
      const float view = (90.0f - tilt) / 90.0f * 0.5f;
      // The reverse of TargetNames: the lid surface's part that points at this zone supplies the
      // names to refer to.
      const std::vector<std::string>* targets = nullptr;
      for (const SurfacePart& part : plans_[std::size_t(lid.lid)].parts)
        if (part.kind == SurfacePart::kLid && part.other == z) targets = &part.names;
      for (std::size_t k = 0; k < lid.polygons.size(); ++k) {
        // Without such a part the lid belongs to a zone that only casts shade, and this face is
        // written as exterior, in sun and wind.
        const bool paired = lid.facesZone && targets && !targets->empty();
        const std::string target = paired ? (*targets)[std::min(k, targets->size() - 1)] : std::string();
        HeatTransfer(lid.names[k], word, lid.construction, z, paired ? "OtherZoneSurface" : "ExteriorEnvironment",
                     target, !paired, view, lid.polygons[k], lid.outward);
      }
    }
  }
}

void IdfExporter::Daylighting() {
  out_.text.Put("\n ! ====================================\n\n");
  for (int z = 0; z < m_.GetZoneCount(); ++z) {
    if (m_.zones[z].flags & kZoneOff) continue;
    std::vector<int> points;
    for (int o : zoneObjects_[std::size_t(z)])
      if (m_.objects[o].type == kElementPoint) points.push_back(o);
    if (points.empty()) continue;
    // Two reference points are kept, the first two in model order; the rest are reported and
    // dropped.
    if (points.size() > 2) {
      run_.Warn(2070, z, 0);  // the log names it by its index + 1
      points.resize(2);
    }
    maxPoints_ = std::max(maxPoints_, int(points.size()));
    Keyword("DAYLIGHTING:DETAILED");
    Field(ZoneName(z), "Zone Name");
    IntField(int(points.size()), "Total Daylighting Reference Points");
    for (int o : points) {
      const Vector3D& c = m_.objects[o].center;
      // Three coordinates in one call: the commas inside make them separate fields.
      Field(Real(c.x * 0.001f) + ", " + Real(c.y * 0.001f) + ", " + Real(c.z * 0.001f),
            "X,Y,Z values of reference point {m}");
    }
    // The first point controls the whole zone; a second one has no share in it.
    RealField(1.0f, "Fraction of zone controlled by 1st point");
    RealField(0.0f, "Fraction of zone controlled by 2nd point, if present");
    RealField(550.0f, "Illuminance setpoint at 1st point {lux}");
    IntField(0, "Illuminance setpoint at 1st point, if present {lux}");
    IntField(1, "Lighting control {1=continuous,2=stepped,3=continuous/off}");
    RealField(0.0f, "Azimuth of view for glare {deg} - CW from zone axis");
    RealField(20.0f, "Max. discomfort glare index for shade control");
    RealField(0.3f, "Min. input power fraction for dimming control");
    RealField(0.2f, "Min. light output fraction for dimming control");
    IntField(0, "Number of steps for stepped control");
    RealField(1.0f, "Probability electric lighting will reset when needed", true);
  }
}

// Uses the count of reference points, so it must run after Daylighting. The closing line ends the
// input and has to stay last.
void IdfExporter::Reports() {
  out_.text.Put("\n ! ====================================\n\n");
  ExportText& t = out_.text;
  if (options_.flags & kIdfStandardReport)
    t.Put(" Report variable, *, Outdoor Dry Bulb, hourly;\n Report variable, *, Outdoor Relative Humidity, hourly;\n"
          " Report variable, *, Wind Speed, hourly;\n Report variable, *, Diffuse Solar, hourly;\n"
          " Report variable, *, Direct Solar, hourly;\n Report variable, *, Ground Temperature, hourly;\n"
          "\n Report variable, *, Mean Air Temperature, hourly;\n");
  t.Put(" Report, variable dictionary;\n");
  // Without points there is nothing to report, so the option alone does not bring in these lines.
  if ((options_.flags & kIdfDaylighting) && maxPoints_ >= 1) {
    t.Put(" Report variable,*,Solar Altitude Angle,Hourly;\n Report variable,*,Solar Azimuth Angle,Hourly;\n"
          " Report variable,*,Direct Solar,Hourly;\n Report variable,*,Diffuse Solar,Hourly;\n");
    for (int p = 1; p <= maxPoints_; ++p)
      t.Print(" Report variable,*,Daylight Illum at Ref Point %d,Hourly;\n"
              " Report variable,*,Glare Index at Ref Point %d,Hourly;\n", p, p);
  }
  if (options_.flags & kIdfSurfaceDetails) t.Put(" Report, surfaces, details;\n");
  if (options_.flags & kIdfDxfGeometry) t.Put(" Report, surfaces, dxf;\n");
  if (options_.flags & kIdfConstructions) t.Put(" Report, construction;\n");
  t.Put(" End Simulation Data;\n");
}

// Builds the whole text in memory and saves it as the last step, so a failure on the way leaves
// nothing saved. The result is zero when the export failed.
int IdfExporter::Write(const std::string& path) {
  out_.path = path;
  run_.engine->Warn(kWarningsStart, 0, 0);
  Plan();
  // Has to run before Schedules, which writes a schedule for each level collected here.
  for (int z = 0; z < m_.GetZoneCount(); ++z)
    if (m_.IsActiveThermalZone(z) && m_.zones[z].occupants != 0) {
      const int a = m_.zones[z].occupantActivity;
      activities_.insert(kActivityWatts[a >= 0 && a < 4 ? a : 0]);
    }
  out_.text.Put("! ORIELUX -> EnergyPlus\n");
  out_.text.Print("! MODEL FILE: %s\n", run_.modelPath.c_str());
  out_.text.Print("! DATE: %s\n", ExportDateText(run_.Now()).c_str());
  RunControl();
  GroundTemperatures();
  // Elements without layers stop the export here, but only when constructions were asked for.
  if ((options_.flags & kIdfMaterials) && !Constructions())
    return run_.Fail("The EnergyPlus file was not written.\n\n" + run_.error +
                     "\nGive the element its construction layers before exporting.");
  if (options_.flags & kIdfSchedules) Schedules();
  Zones();
  if (options_.flags & kIdfDaylighting) Daylighting();
  Reports();
  out_.text.Put("\n\n");
  return SaveExportFiles(run_, {&out_});
}

}  // namespace

std::string EnergyPlusOptions::Format() const {
  return std::to_string(flags) + " " + std::to_string(startDay) + " " + std::to_string(stopDay) + " " +
         std::to_string(preRunDays);
}

// Reads the four numbers in the order Format writes them, for example 3 0 364 25. They are stored
// only after all have been read and checked, so text that fails leaves the options as they were.
bool EnergyPlusOptions::Apply(const std::string& text) {
  std::istringstream in(text);
  long f, a, b, p;
  if (!(in >> f >> a >> b >> p)) return false;
  if (f < 0 || f > 0xFFFF || a < 0 || a > 364 || b < 0 || b > 364 || p < 0 || p > 365) return false;
  flags = std::int32_t(f);
  startDay = std::int32_t(a);
  stopDay = std::int32_t(b);
  preRunDays = std::int32_t(p);
  return true;
}

// One set of options for the whole program, made on the first call; a change through the reference
// is seen by later callers.
EnergyPlusOptions& TheEnergyPlusOptions() {
  static EnergyPlusOptions options;
  return options;
}

void WriteIdfField(ExportText& out, const std::string& value, const char* comment, bool last) {
  const char* sep = last ? ";" : ",";
  if (!comment || !*comment) {
    out.Print("   %s%s\n", value.c_str(), sep);
    return;
  }
  // Pads so that the comments line up: value, separator and padding together fill 38 places. A
  // value of 38 characters or more gets no padding and its comment just follows.
  int n = 38 - int(value.size());
  if (n < 1) n = 1;
  out.Print("   %s%s%*s !- %s.\n", value.c_str(), sep, n - 1, "", comment);
}

// Returns 1 when the export ran to its end and 0 when it was refused, failed or was cancelled. The
// path is a copy, so the changed extension does not reach the caller.
int WriteEnergyPlusFile(ThermalExportRun& run, const EnergyPlusOptions& options, std::string path) {
  run.warnings = 0;
  run.error.clear();
  // A caller that has made these checks itself sets the flag, and they are not repeated.
  if (!run.checked) {
    if (!run.engine->CheckAdjacencies(0))
      return run.Refuse("The EnergyPlus file was not written: the inter-zonal adjacencies are not up to date.");
    if (!run.engine->CheckClimateLoaded())
      return run.Refuse("The EnergyPlus file was not written: no climate data is loaded for its site and design "
                        "days (load a weather file first).");
  }
  SetFileExtension(path, "idf", 1);
  run.Model().ShowStatus("Converting Model", "Please wait...");
  IdfExporter exporter(run, options);
  if (!exporter.Write(path)) {
    run.Model().ShowStatus(nullptr, "Conversion aborted!");
    return 0;
  }
  // The file is already saved at this point. Cancelling ends the run with 0 before the launch and
  // does not take the file back.
  if (run.warnings > 0) {
    run.Model().ShowStatus(nullptr, "Conversion aborted!");
    if (run.engine->Ask("Some modeling issues/errors were detected in the EnergyPlus output.\n\nContinue regardless ?",
                        ThermalButtons::kOkCancel, ThermalAnswer::kOk) != ThermalAnswer::kOk)
      return 0;
  }
  // Starts EP-Launch only if the option is set and the caller supplied a way to launch programs.
  if ((options.flags & kIdfAutoRun) && run.launch) run.launch("EP-Launch", path);
  run.engine->Warn(kWarningsClose, 0, 0);
  run.Model().ShowStatus(nullptr, "Conversion complete.");
  return 1;
}
