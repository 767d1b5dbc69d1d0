/*
 * Exports the model as a set of ESP-r text files: a configuration file expanded from a user
 * template, one connections file, and geometry, construction, operation and transparency files per
 * zone. WriteESPrFiles runs the checks, reads the template and passes it to ESPrConfigText, which
 * copies plain text through and replaces tokens. The zone and connection tokens drive an
 * EsprWriter, whose Prepare must succeed first because it settles the zone numbers, surface lists
 * and surface numbers that both outputs quote. Generated files gather in a shared deque in memory,
 * and the whole set is saved in one call at the end, so a cancelled or failed conversion writes
 * nothing.
 */
#include "analysis/thermal/espr_export.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>

#include "analysis/thermal/adjacency.h"
#include "analysis/thermal/export_geometry.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_records.h"
#include "common/angles.h"
#include "common/file_helpers.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace {

// Applied at print time only: coordinates are held and compared in millimetres, so a corner at
// 2400 is written as 2.40000.
constexpr float kEsprScale = 0.001f;   // model millimetres to metres
constexpr int kEsprZoneVentilation = 7;

// Compares each axis on its own with an inclusive tolerance of one model unit, a millimetre:
// corners 0.8 apart in x, y and z still match, although the straight distance between them is
// about 1.4.
bool EsprNear(const Vector3D& v, float x, float y, float z) {
  return std::fabs(v.x - x) <= 1.0f && std::fabs(v.y - y) <= 1.0f && std::fabs(v.z - z) <= 1.0f;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes from 0x80 up.
std::string EsprLower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The working values of one surface in the connection pass.
struct EsprLink {
  // The areas are sums over the adjacency records of the object, while adjacentObject keeps just
  // the last neighbour recorded. With an adjacentCount above 1 it therefore stands for one of
  // several.
  int adjacentCount = 0;
  float adjacentArea = 0, exposedArea = 0;
  int adjacentObject = -1;
  int number = 0;  // its number in its zone (of its first part when split)
  bool split = false;
};

// One surface of a zone's files: an object whole, or the part of an object
// that faces one other surface, the ground or the outside. A wall shared
// with two rooms is written as one part per room, so that each room's
// surface can name the part it touches and be named back.
struct EsprSurface {
  // kWhole surfaces take their corners from the model and their neighbour from the EsprLink; the
  // other kinds carry both themselves, in polygon and other. Code that handles a surface has to
  // branch on this before using either source.
  enum Kind { kWhole, kOtherZone, kExterior, kGround } kind = kWhole;
  int object = -1;
  int other = -1;                 // the facing surface of kOtherZone
  std::vector<Vector3D> polygon;  // a part's corners, facing as the object
  std::string suffix;             // a part's mark after the object's name
  int number = 0;                 // in its zone, from 1
};

// Holds references to the run, model, library and file deque, so all of them must outlive it.
// Prepare fills number_, surfaces_ and link_; Zones and Connections index these by zone and object
// without checking that they are filled.
class EsprWriter {
 public:
  EsprWriter(ThermalExportRun& run, std::deque<ExportFile>& files, const std::string& folder, int flags)
      : run_(run), m_(run.Model()), lib_(run.Elements()), files_(files), folder_(folder), flags_(flags) {}
  // The zones' surfaces and numbers, and the connection pass over the
  // "adj" records; false when they cannot be read.
  bool Prepare();
  // Zones with surfaces get sequential numbers; the list text. False when
  // the user stopped the export (Esc).
  bool Zones(ExportText& out);
  void Connections(const std::string& cfgBase);

 private:
  // A surface belongs to the zone stored on its object. Voids, lights, objects without the surface
  // flag, default windows and objects without an exportable area are left out, and so get neither
  // a number nor a connection.
  bool IsSurface(int o, int zone) const {
    const ObjectData& d = m_.objects[o];
    return d.zone == zone && d.type != kElementVoid && d.type != kElementLight && (d.flags & kObjSurface) &&
           !IsDefaultWindow(o) && HasExportArea(m_, o);
  }
  // With default windows, a window opening of another surface is written as
  // a window of its parent, not as a surface. Other openings (doors, panels)
  // stay surfaces with their holes, so no part of the envelope goes missing.
  bool IsDefaultWindow(int o) const {
    // The parent must lie in the same zone as the window. Otherwise the window would be dropped as
    // a surface here without a parent in this zone's geometry file to carry it.
    return (flags_ & kESPrDefaultWindows) && m_.objects[o].type == kElementWindow && m_.IsChildOpening(o, -1) &&
           m_.IsValidObject(m_.objects[o].link) && m_.objects[m_.objects[o].link].zone == m_.objects[o].zone;
  }
  // The line of a default window in its parent's frame; "" when either
  // has fewer than three nodes.
  std::string DefaultWindowLine(int parent, int window) const;
  // The zone on the other side by the adjacency pass, 0 none.
  int OtherZone(int o) const {
    const EsprLink& s = link_[std::size_t(o)];
    // A total contact of 0.1 or less counts as no neighbour. The zone behind the neighbour must
    // also have a number of its own, since a connection to a zone that is not listed would point
    // at nothing.
    if (s.adjacentArea <= 0.1f || s.adjacentObject < 0) return 0;
    const int z = m_.objects[s.adjacentObject].zone;
    return z > 0 && z < int(number_.size()) && number_[std::size_t(z)] ? z : 0;
  }
  // The alternate element for a surface facing another zone.
  int SurfaceElement(int o) const {
    const ObjectData& d = m_.objects[o];
    // The alternate is used only if the library has such an element; otherwise the surface keeps
    // its normal material even when it faces another zone.
    return OtherZone(o) > 0 && lib_.GetElement(d.alternate) ? d.alternate : d.material;
  }
  std::vector<Vector3D> Polygon(int o) const {
    std::vector<Vector3D> p = ObjectPolygon(m_, o);
    // Reversed objects store their corners the other way round, so the order is turned here and
    // callers get one facing rule for vertices, holes and split parts.
    if (m_.objects[o].flags & kObjReversed) std::reverse(p.begin(), p.end());
    return p;
  }
  // The object index makes the name distinct between objects: a type name of "Window" with index 7
  // gives "wind_0007". An index above 9999 simply takes more digits.
  std::string SurfaceName(int o) const {
    std::string type = EsprLower(LibraryClass::GetTypeName(m_.objects[o].type));
    if (type.size() > 4) type.resize(4);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%04d", type.c_str(), o);
    return buf;
  }
  std::string TargetName(int zone) const {
    std::string name = m_.zones[zone].name;
    if (name.size() > 12) name.resize(11);
    return ESPrBaseName(name);
  }
  // Returns a reference into the deque. ZoneFiles keeps the geometry text open while it adds the
  // construction file, which works because push_back on a deque leaves references to its elements
  // valid; a vector could move them.
  ExportFile& File(const std::string& name) {
    files_.push_back(ExportFile{});
    files_.back().path = folder_ + name;
    return files_.back();
  }
  void ZoneFiles(int zone, const std::string& base, const std::vector<EsprSurface>& surfaces);
  std::vector<Vector3D> Polygon(const EsprSurface& s) const {
    return s.kind == EsprSurface::kWhole ? Polygon(s.object) : s.polygon;
  }
  std::string SurfaceName(const EsprSurface& s) const { return SurfaceName(s.object) + s.suffix; }
  int SurfaceElement(const EsprSurface& s) const {
    const ObjectData& d = m_.objects[s.object];
    if (s.kind == EsprSurface::kWhole) return SurfaceElement(s.object);
    // A part facing the ground takes the alternate element just as one facing another zone does;
    // an exterior part keeps the normal material. One wall can thus be written with different
    // constructions on different parts.
    return s.kind != EsprSurface::kExterior && lib_.GetElement(d.alternate) ? d.alternate : d.material;
  }
  // The zone beyond a surface, 0 none.
  int OtherZone(const EsprSurface& s) const {
    if (s.kind == EsprSurface::kWhole) return OtherZone(s.object);
    return s.kind == EsprSurface::kOtherZone ? m_.objects[s.other].zone : 0;
  }
  // The number of the surface that `o` touches as `toward`'s part facing it.
  int NumberFacing(int o, int toward) const;
  // Splits the surfaces that touch more than one other surface into parts.
  void SplitShared();

  ThermalExportRun& run_;
  Model3DClass& m_;
  LibraryClass& lib_;
  std::deque<ExportFile>& files_;
  std::string folder_;
  int flags_ = 0;
  ESPrExporter vertices_;
  std::vector<int> number_;  // by zone: sequential number, 0 not listed
  std::vector<std::vector<EsprSurface>> surfaces_;
  std::vector<EsprLink> link_;  // by object
  int listed_ = 0;
};

// Works in a fixed order: collect surfaces by zone, number the zones, total the adjacency records,
// split shared surfaces, then number the surfaces. Splitting needs the zone numbers and contact
// totals, and surface numbers are right only once the parts exist.
bool EsprWriter::Prepare() {
  const int zones = m_.GetZoneCount();
  number_.assign(std::size_t(zones), 0);
  surfaces_.assign(std::size_t(zones), {});
  for (int o = 0; o < m_.GetObjectCount(); ++o) {
    const int z = m_.objects[o].zone;
    // Zone 0 is skipped, as it is in the other zone loops here; index 0 of the per-zone tables
    // stays unused so that they can be indexed by the zone itself.
    if (z >= 1 && z < zones && IsSurface(o, z)) {
      EsprSurface s;
      s.object = o;
      surfaces_[std::size_t(z)].push_back(s);
    }
  }
  // Only zones whose files are written (those with surfaces) are listed,
  // numbered as listed: the list, the zone count and the connections agree.
  int n = 0;
  // Numbers run without gaps over the listed zones: if zones 1 and 3 are active with surfaces and
  // zone 2 is empty, they get 1 and 2, and zone 2 keeps 0, which means not listed.
  for (int z = 1; z < zones; ++z)
    if (m_.IsActiveThermalZone(z) && !surfaces_[std::size_t(z)].empty()) number_[std::size_t(z)] = ++n;
  listed_ = n;

  std::vector<AdjacencyRecord> records;
  if (!run_.Adjacency(records)) return false;
  link_.assign(std::size_t(std::max(0, m_.GetObjectCount())), EsprLink{});
  int section = -1, sectionZone = -1;
  for (const AdjacencyRecord& a : records) {
    // A record of kind 1 opens a section for one object, and the records after it belong to that
    // object until the next such record. Totals are reset here, so if an object has more than one
    // section, the last one counts.
    if (a.kind == 1) {
      section = m_.IsValidObject(a.object) ? a.object : -1;
      sectionZone = a.zone;
      if (section >= 0) link_[std::size_t(section)] = EsprLink{};
      continue;
    }
    // Contacts of an invalid section object, or of one whose zone is not an active thermal zone,
    // are passed over, so its link keeps zero areas.
    if (section < 0 || !m_.IsActiveThermalZone(m_.objects[section].zone)) continue;
    EsprLink& s = link_[std::size_t(section)];
    if (m_.IsValidObject(a.object) && sectionZone > 0) {
      ++s.adjacentCount;
      s.adjacentArea += a.area;
      s.adjacentObject = a.object;
    } else if (sectionZone <= 0 || a.object < 0) {
      s.exposedArea += a.area;
    }
  }
  // Must come after the totals above, which decide what is split, and before the numbering below,
  // which counts each part as a surface.
  SplitShared();
  for (int z = 1; z < zones; ++z) {
    int k = 0;
    for (EsprSurface& e : surfaces_[std::size_t(z)]) {
      e.number = ++k;
      EsprLink& s = link_[std::size_t(e.object)];
      if (e.kind != EsprSurface::kWhole) {
        // The first part's number stands for the whole object, as the fallback NumberFacing
        // returns when no part names the asking surface.
        if (!s.number) s.number = e.number;
        continue;
      }
      s.number = e.number;
      // Surfaces left whole although they touch several neighbours, or are partly shared and
      // partly exposed, can name just one other side in the files. The user is warned, but only
      // for zones that are exported.
      if (number_[std::size_t(z)] && (s.adjacentCount > 1 || (s.adjacentArea > 0.1f && s.exposedArea > 0.1f)))
        run_.Warn(2035, e.object, 0);
    }
  }
  return true;
}

void EsprWriter::SplitShared() {
  const int n = m_.GetObjectCount();
  // True for an object that is written as a surface of a numbered zone. It stays true while zones
  // are being replaced below, because the parts keep the index of the object they came from.
  auto listed = [&](int o) {
    if (!m_.IsValidObject(o)) return false;
    const int z = m_.objects[o].zone;
    if (z < 1 || z >= int(number_.size()) || !number_[std::size_t(z)]) return false;
    for (const EsprSurface& e : surfaces_[std::size_t(z)])
      if (e.object == o) return true;
    return false;
  };
  // Only walls, floors, ceilings and roofs without openings of their own
  // are split: those that touch more than one other surface, and those
  // that touch one but stand out beyond it (a hall's wall rising above a
  // lower room), so that each connection joins surfaces of one size.
  auto splittable = [&](int o) {
    const ObjectData& d = m_.objects[o];
    const EsprLink& s = link_[std::size_t(o)];
    const bool partlyOutside = s.adjacentCount == 1 && s.adjacentArea > 0.1f && m_.GetObjectExposedArea(o) > 0.1f;
    // The type test is a range, so it relies on the order of the element type values between
    // kElementRoof and kElementWall; a type inserted between them would become splittable.
    return listed(o) && (s.adjacentCount > 1 || partlyOutside) && d.type >= kElementRoof &&
           d.type <= kElementWall && !(d.flags & kObjHasChildren) && !m_.IsChildOpening(o, -1);
  };
  bool any = false;
  for (int o = 0; o < n && !any; ++o) any = splittable(o);
  // Leaves before the adjacency test is built, so a model without shared surfaces pays nothing for
  // the geometry work below.
  if (!any) return;
  const SurfaceAdjacencyTest test(m_, &lib_, CandidateSearch::kIndexed);
  const std::vector<std::vector<int>> facing = test.FacingPairs(listed);
  for (std::vector<EsprSurface>& zone : surfaces_) {
    std::vector<EsprSurface> out;
    for (const EsprSurface& whole : zone) {
      const int o = whole.object;
      std::vector<EsprSurface> parts;
      if (splittable(o)) {
        bool overlapping = false;
        const std::vector<SurfaceAdjacencyTest::Part> found =
            test.Partition(o, facing[std::size_t(o)], 0.02f, overlapping);
        // A neighbour in a zone that is not exported (not thermal) leaves
        // its share in the exterior rest: it faces the outside, as that
        // zone's other walls are written. A wall touching one exported room
        // and such a zone is still split, so that the room is answered.
        int sharedListed = 0;
        for (const SurfaceAdjacencyTest::Part& p : found)
          if (p.kind == SurfaceAdjacencyTest::Part::kOtherZone && listed(p.other)) ++sharedListed;
        // The parts are used only when the partition reports no overlap and at least one part
        // faces a listed surface. Without such a neighbour there is nobody to answer, and the
        // object stays whole.
        if (!overlapping && sharedListed > 0) {
          // The parts face the way the object's own corners do.
          auto newell = [](const std::vector<Vector3D>& polygon) {
            // Summing the cross products of successive corners gives a vector along the normal,
            // twice the area in length, for concave outlines too. A unit square taken
            // counterclockwise gives z = 0 + 1 + 1 + 0 = 2; taken clockwise it gives -2.
            Vector3D sum(0.0f, 0.0f, 0.0f);
            for (std::size_t i = 0; i < polygon.size(); ++i)
              sum = sum + Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
            return sum;
          };
          const Vector3D facingWay = newell(Polygon(o));
          for (const SurfaceAdjacencyTest::Part& p : found)
            for (const std::vector<Vector3D>& polygon : p.polygons) {
              if (polygon.size() < 3) continue;
              EsprSurface s;
              s.object = o;
              const bool facesListed = p.kind == SurfaceAdjacencyTest::Part::kOtherZone && listed(p.other);
              s.kind = facesListed                                      ? EsprSurface::kOtherZone
                       : p.kind == SurfaceAdjacencyTest::Part::kGround ? EsprSurface::kGround
                                                                       : EsprSurface::kExterior;
              s.other = facesListed ? p.other : -1;
              s.polygon = polygon;
              // A negative dot product means the part runs round the opposite way to its object;
              // turning it keeps the facing the same for the whole wall.
              if (Dot(newell(polygon), facingWay) < 0.0) std::reverse(s.polygon.begin(), s.polygon.end());
              const std::size_t index = parts.size();
              // The mark follows the order of the parts: the first two parts of "wall_0012" are
              // "wall_0012a" and "wall_0012b".
              s.suffix = std::string(1, char('a' + index % 26));
              parts.push_back(std::move(s));
            }
        }
      }
      // A single part would only repeat the object, possibly with altered corners, so the
      // untouched whole is kept. The split flag is set only here, and NumberFacing relies on it to
      // know that parts have to be searched.
      if (parts.size() > 1) {
        link_[std::size_t(o)].split = true;
        for (EsprSurface& p : parts) out.push_back(std::move(p));
      } else {
        out.push_back(whole);
      }
    }
    zone = std::move(out);
  }
}

// Lets both sides of a shared wall name each other. If wall 5 is split into parts facing walls 8
// and 9, then NumberFacing(8, 5) returns the number of the part whose other is 8. An unsplit
// target returns its own number, an invalid one 0.
int EsprWriter::NumberFacing(int o, int toward) const {
  if (!m_.IsValidObject(toward)) return 0;
  const EsprLink& t = link_[std::size_t(toward)];
  if (t.split) {
    const int z = m_.objects[toward].zone;
    for (const EsprSurface& e : surfaces_[std::size_t(z)])
      if (e.object == toward && e.kind == EsprSurface::kOtherZone && e.other == o) return e.number;
  }
  return t.number;
}

bool EsprWriter::Zones(ExportText& out) {
  const int zones = m_.GetZoneCount();
  out.Print(" %3d  # no of zones\n", listed_);
  for (int z = 1; z < zones; ++z) {
    // Checked before each zone, so a stop takes effect after the zone in hand. The caller then
    // discards the text and files gathered so far.
    if (run_.Cancelled()) return false;
    if (number_[std::size_t(z)]) {
      // The same base names the files made by ZoneFiles and the references printed below; both
      // must come from this one value or the configuration would point to files that do not exist.
      const std::string base = ESPrBaseName(m_.zones[z].name);
      ZoneFiles(z, base, surfaces_[std::size_t(z)]);
      out.Print("*zon %3d  # reference for %s\n", number_[std::size_t(z)], base.c_str());
      out.Print("*opr ./%s.opr  # schedules\n", base.c_str());
      out.Print("*geo ./%s.geo  # geometry\n", base.c_str());
      out.Print("*con ./%s.con  # construction\n", base.c_str());
      out.Print("*tmc ./%s.tmc  # transparent constr\n", base.c_str());
      out.Put("*zend\n");
    }
    m_.SetProgress(float(z + 1) / float(zones));
  }
  return true;
}

// Builds the four files of one zone. Surfaces are written in the order of the given list in each
// section, because their position is their number: it must match EsprSurface::number, which the
// connections file quotes.
void EsprWriter::ZoneFiles(int zone, const std::string& base, const std::vector<EsprSurface>& surfaces) {
  // The vertex list is shared by all zones and has to start empty for each. All corners are added
  // before any surface is written, since the header needs the final count and the surface lines
  // look the corners up by number.
  vertices_.Clear();
  for (const EsprSurface& s : surfaces)
    for (const Vector3D& p : Polygon(s)) vertices_.AddVertex(p.x, p.y, p.z);
  ExportText& geo = File(base + ".geo").text;
  geo.Print("# geometry defined in: %s.geo\n", base.c_str());
  geo.Print("GEN  %s  # type  zone name\n", base.c_str());
  geo.Put("# vertices      surfaces      rotation angle\n");
  geo.Print(" %6d %13d %19.5f\n", int(vertices_.Vertices().size()), int(surfaces.size()), 0.0);
  geo.Put("#    X co-ord      Y co-ord      Z co-ord\n");
  int i = 0;
  for (const Vector3D& v : vertices_.Vertices())
    geo.Print(" %12.5f  %12.5f  %12.5f  # vert %2d\n", double(v.x * kEsprScale), double(v.y * kEsprScale),
              double(v.z * kEsprScale), ++i);
  ExportText& con = File(base + ".con").text;
  con.Print("# thermophysical properties of %s: %s.con\n", base.c_str(), base.c_str());
  con.Put("# no of |air |surface(from geo)| multilayer construction\n");
  con.Put("# layers|gaps|  no.  name      | database name\n");

  geo.Put("# No of vertices followed by list of associated vert\n");
  // By surface: its default windows, in object order.
  std::vector<std::vector<int>> windows(surfaces.size());
  int windowCount = 0;
  for (std::size_t k = 0; k < surfaces.size(); ++k) {
    const int o = surfaces[k].object;
    // Split parts are skipped: only surfaces without openings are split, so a part has no windows
    // to carry.
    if (surfaces[k].kind != EsprSurface::kWhole || !(m_.objects[o].flags & kObjHasChildren)) continue;
    for (int c = 0; c < m_.GetObjectCount(); ++c)
      if (c != o && IsDefaultWindow(c) && m_.IsChildOpening(c, o)) windows[k].push_back(c);
    windowCount += int(windows[k].size());
  }
  for (const EsprSurface& s : surfaces) {
    const int o = s.object;
    std::vector<int> entries;
    const std::vector<Vector3D> own = Polygon(s);
    for (const Vector3D& p : own) entries.push_back(vertices_.FindVertex(p.x, p.y, p.z));
    if (s.kind == EsprSurface::kWhole && (m_.objects[o].flags & kObjHasChildren) && !own.empty()) {
      // Each opening as a re-entrant hole: back to the start, round the
      // opening the other way, back to its first entry.
      for (int c = 0; c < m_.GetObjectCount(); ++c) {
        // Default windows cut no hole, as they are listed by size and offset further down. Doors
        // and other openings are surfaces themselves and leave a hole in their parent.
        if (c == o || !m_.IsChildOpening(c, o) || IsDefaultWindow(c)) continue;
        std::vector<Vector3D> hole = Polygon(c);
        if (hole.empty()) continue;
        std::reverse(hole.begin(), hole.end());
        // Example: a wall with corners 1 2 3 4 and an opening 5 6 7 8 becomes 1 2 3 4 1 8 7 6 5 8,
        // ten entries. The next opening starts again from corner 1.
        entries.push_back(entries.front());
        // Kept as an index and not as an iterator, since the pushes that follow may move the
        // vector's storage.
        const std::size_t first = entries.size();
        for (const Vector3D& p : hole) entries.push_back(vertices_.FindVertex(p.x, p.y, p.z));
        entries.push_back(entries[first]);
      }
    }
    geo.Print(" %3d,", int(entries.size()));
    for (int e : entries) geo.Print(" %3d,", e);
    geo.Put("\n");
  }
  geo.Put("# number of default windows within each surface\n");
  for (std::size_t k = 0; k < surfaces.size(); ++k) geo.Print(" %2d,", int(windows[k].size()));
  if (windowCount > 0) {
    geo.Put("\n# window X offset, Z offset, width, height, optical id\n");
    for (std::size_t k = 0; k < surfaces.size(); ++k)
      for (int w : windows[k]) geo.Put(DefaultWindowLine(surfaces[k].object, w));
    // The lines end their own; the next heading starts on a line of its own.
    geo.Put("# number of default doors within each surface\n");
  } else {
    geo.Put("\n# number of default doors within each surface\n");
  }
  for (std::size_t k = 0; k < surfaces.size(); ++k) geo.Print(" %2d,", 0);
  geo.Put("\n# default internal insolation distribution\n   3   0   0   0\n# surface attributes follow:\n"
          "# id surface       geom  loc/  mlc db       environment\n"
          "# no name          type  posn  name         other side\n");

  // Runs parallel to surfaces, with a null entry where the library has no element. The later loops
  // count k over the nulls too, so that their comments keep the right surface number.
  std::vector<const ElementRecord*> elements;
  int k = 0;
  for (const EsprSurface& s : surfaces) {
    ++k;
    const int o = s.object;
    const ObjectData& d = m_.objects[o];
    const int e = SurfaceElement(s);
    const ElementRecord* r = lib_.GetElement(e);
    elements.push_back(r);
    const std::string surface = SurfaceName(s);
    geo.Print("%3d, %-12s  ", k, surface.c_str());
    geo.Put(m_.IsObjectTransparent(o) ? "TRAN  " : "OPAQ  ");
    // Sign-aware: an outward normal pointing down is a floor, up a ceiling.
    const float elevation = m_.GetObjectOrientation(o, 1) * kDegreesPerRadianF;
    // Examples: an elevation of 3 degrees is VERT, 45 and -60 are SLOP, -90 is FLOR and 90 is
    // CEIL. The sign matters only from 85 degrees on.
    if (std::fabs(elevation) < 5.0f) geo.Put("VERT  ");
    else if (std::fabs(elevation) < 85.0f) geo.Put("SLOP  ");
    else geo.Put(elevation < 0.0f ? "FLOR  " : "CEIL  ");
    // Fields are blank-separated: the name made safe in the file only.
    const std::string full = r ? std::string(r->name) : std::string();
    std::string name = SafeExportName(full);
    if (name.size() > 12) name.resize(12);
    geo.Print("%-12s ", name.empty() ? "NONE" : name.c_str());
    // The order of the tests is the priority: a listed neighbour zone wins over ground contact,
    // and both win over the type. A partition with neither is written as SIMILAR, so that it does
    // not count as an outside wall.
    const int target = OtherZone(s);
    if (target > 0) geo.Put(TargetName(target));
    else if (s.kind == EsprSurface::kGround || (s.kind == EsprSurface::kWhole && m_.GetObjectValue(o, 2) > 0.0f))
      geo.Put("GROUND");
    else if (d.type == kElementPartition) geo.Put("SIMILAR");
    else geo.Put("EXTERIOR");
    geo.Put("\n");
    // Warns where the alternate element, chosen for the side facing a zone, also covers an exposed
    // share of more than 5 percent: 0.6 exposed out of 10 is 0.06 and warns, 0.4 does not. Parts
    // need no such check, as each has one kind of other side.
    if (s.kind == EsprSurface::kWhole && e == d.alternate && e != d.material) {
      const float area = m_.GetObjectArea(o);
      if (area > 0.0f && m_.GetObjectExposedArea(o) / area > 0.05f) run_.Warn(2030, o, 0);
    }
    if (r) {
      if (r->layerCount <= 0) run_.Warn(2010, e, 0);
      int gaps = 0;
      // The second bound keeps the index inside the fixed layer array even if the stored count is
      // larger; the loops below repeat it for the same reason.
      for (int i2 = 0; i2 < r->layerCount && i2 < int(kElementLayerCount); ++i2) gaps += IsGasLayer(r->layers[i2]);
      con.Print(" %3d, %6d  # %2d %-12s  %s\n", r->layerCount, gaps, k, surface.c_str(), full.c_str());
    }
  }
  k = 0;
  for (const ElementRecord* r : elements) {
    ++k;
    if (!r) continue;
    bool first = true;
    for (int i2 = 0; i2 < r->layerCount && i2 < int(kElementLayerCount); ++i2) {
      const LayerMaterialRecord& l = r->layers[i2];
      if (!IsGasLayer(l)) continue;
      if (first) con.Print("# air gap position & resistance for surface %d\n", k);
      first = false;
      // The gap's thermal resistance, m2K/W (its width over its conductivity).
      const double resistance = l.conductivity > 0.0f ? double(l.width) * 0.001 / double(l.conductivity) : 0.17;
      con.Print(" %3d, %10.3f\n", i2 + 1, resistance);
    }
  }
  con.Put("#   conduc- |  density  |  specific  |  thick-  | dpnd | ref. |  temp.   |  moisture | surf | lyr\n");
  con.Put("#   tivity  |           |  heat      |  ness(m) | type | temp |  factor  |  factor   |      |\n");
  k = 0;
  for (const ElementRecord* r : elements) {
    ++k;
    if (!r) continue;
    for (int i2 = 0; i2 < r->layerCount && i2 < int(kElementLayerCount); ++i2) {
      const LayerMaterialRecord& l = r->layers[i2];
      con.Print(" %10.5f, %10.3f, %11.5f, %9.5f, %4d, %6.2f, %9.5f, %9.5f", double(l.conductivity), double(l.density),
                double(l.specificHeat), double(l.width) * 0.001, 0, 0.0, 0.0, 0.0);
      // The surface number is printed on its first layer only; the following rows carry just the
      // layer number, counted from 1.
      if (i2 == 0) con.Print("  # %2d %5d\n", k, 1);
      else con.Print("  #    %5d\n", i2 + 1);
    }
  }
  const char* labels[4] = {"inside face emissivity", "outside face emissivity", "inside face solar absorptivity",
                           "outside face solar absorptivity"};
  // Matches labels by position, so the two arrays must be changed together. The library value for
  // solar absorption serves both faces.
  const int props[4] = {ElementProp::kEmissivityInternal, ElementProp::kEmissivityExternal,
                        ElementProp::kSolarAbsorption, ElementProp::kSolarAbsorption};
  const float window[4] = {0.90f, 0.90f, 0.20f, 0.20f};
  for (int p = 0; p < 4; ++p) {
    con.Print("# for each surface: %s\n", labels[p]);
    // Windows take the fixed values above in place of their library properties, and a surface
    // without an element writes 0.00, so that the row still holds one value per surface.
    for (const ElementRecord* r : elements)
      con.Print(" %4.2f", double(!r ? 0.0f : r->type == kElementWindow ? window[p] : r->properties[props[p]]));
    con.Put("\n");
  }
  con.Put("# inside and exterior glazing maintenance factors\n");
  con.Print(" %6.2f %6.2f\n", 1.0, 1.0);

  const ZoneData& zd = m_.zones[zone];
  ExportText& opr = File(base + ".opr").text;
  opr.Print("# operations of %s: %s.opr\n", base.c_str(), base.c_str());
  opr.Print("%s_OPR  # operation name\n", base.c_str());
  opr.Put("# control (no control of air flow), low & high setpoints\n");
  opr.Print(" %3d %10.3f %10.3f\n", 0, double(zd.values[kValueComfortLower]), double(zd.values[kValueComfortUpper]));
  const char* days[3][2] = {{"weekday", "wkd"}, {"Saturday", "sat"}, {"Sunday", "sun"}};
  for (int dday = 0; dday < 3; ++dday) {
    // Only weekday and weekend times exist in the zone, so Saturday and Sunday (dday 1 and 2) both
    // write the weekend pair.
    const int start = dday ? zd.systemWeekendStart : zd.systemWeekdayStart;
    const int stop = dday ? zd.systemWeekendStop : zd.systemWeekdayStop;
    opr.Print(" %3d  # no %s flow periods\n", 1, days[dday][0]);
    opr.Print("# %s: start, stop, infil, ventil, source, data\n", days[dday][1]);
    opr.Print(" %3d, %3d, %10.3f, %10.3f, %3d, %10.3f\n", start, stop, double(zd.values[kValueInfiltration]),
              double(zd.values[kEsprZoneVentilation]), 0, 0.0);
  }
  for (int dday = 0; dday < 3; ++dday) {
    const int start = dday ? zd.systemWeekendStart : zd.systemWeekdayStart;
    const int stop = dday ? zd.systemWeekendStop : zd.systemWeekdayStop;
    opr.Print(" %3d  # no %s casual gains\n", 1, days[dday][0]);
    opr.Print("# %s: type, start, stop, sens, latent, rad_frac, conv_frac\n", days[dday][1]);
    // The gains are split by fixed shares, 0.2 radiant and 0.8 convective, which together make up
    // the whole sensible gain.
    opr.Print(" %3d, %3d, %3d, %10.3f, %10.3f, %10.3f, %10.3f\n", 3, start, stop,
              double(zd.values[kValueSensibleGains]), double(zd.values[kValueLatentGains]), 0.2, 0.8);
  }

  ExportText& tmc = File(base + ".tmc").text;
  tmc.Print("# transparent properties from: %s.tmc\n", base.c_str());
  tmc.Print("%4d   #surfaces\n", int(surfaces.size()));
  // One entry per surface in list order: 1 refers to the single transparent type defined just
  // below, 0 means none.
  for (const EsprSurface& s : surfaces) tmc.Put(m_.objects[s.object].type == kElementWindow ? " 1" : " 0");
  tmc.Put("\n   1  SC_8985_04nb # layers in tmc type 1\n# Transmission @ 5 angles & visible tr.\n"
          "   0.819   0.802   0.761   0.621   0.376   0.890\n# For each layer absorption @ 5 angles\n"
          "   0.106   0.116   0.124   0.129   0.125\n   0  # blind/shutter control flag\n");
}

std::string EsprWriter::DefaultWindowLine(int parent, int window) const {
  const std::vector<Vector3D> wall = ObjectPolygon(m_, parent);
  const std::vector<Vector3D> pane = ObjectPolygon(m_, window);
  if (wall.size() < 3 || pane.size() < 3) return std::string();
  // The parent's own frame seen from outside: across to the right and up;
  // a surface within 0.9 degrees of horizontal takes "across" along its
  // first edge.
  const Vector3D n = OutwardNormal(m_.objects[parent]);
  Vector3D across;
  // Near the horizontal, the formula in the other branch would shrink towards a zero vector and
  // lose its direction. The first edge is used there, less its component along the normal, so that
  // it lies in the surface.
  if (std::fabs(n.z) > std::sin(1.555f)) {
    across = wall[1] - wall[0];
    across = across - n * float(Dot(across, n));
  } else {
    across = Vector3D(-n.y, n.x, 0.0f);
  }
  const float length = float(std::sqrt(Dot(across, across)));
  // A first edge of no length gives no direction, and dividing by it would fill the line with
  // invalid numbers; the window gets no line.
  if (length <= 0.0f) return std::string();
  across = across * (1.0f / length);
  const Vector3D up = Cross(n, across);
  // Gives the lowest and highest position of the corners along an axis. Offsets and sizes are
  // therefore those of the enclosing rectangle, also for a pane or wall that is not rectangular.
  auto range = [](const std::vector<Vector3D>& polygon, const Vector3D& axis, float& low, float& high) {
    low = high = float(Dot(polygon.front(), axis));
    for (const Vector3D& p : polygon) {
      low = std::min(low, float(Dot(p, axis)));
      high = std::max(high, float(Dot(p, axis)));
    }
  };
  float wallX0, wallX1, wallZ0, wallZ1, x0, x1, z0, z1;
  range(wall, across, wallX0, wallX1);
  range(wall, up, wallZ0, wallZ1);
  range(pane, across, x0, x1);
  range(pane, up, z0, z1);
  std::string optics = "DCF7671_06nb";
  // With the option set, each default window gets the one fixed optics name; without it, the
  // window's own element name is used, made safe, cut to 12 characters and replaced by NONE when
  // empty, so the field is not left blank.
  if (!(flags_ & kESPrWindowOptics)) {
    const ElementRecord* r = lib_.GetElement(m_.objects[window].material);
    optics = SafeExportName(r ? std::string(r->name) : std::string());
    if (optics.size() > 12) optics.resize(12);
    if (optics.empty()) optics = "NONE";
  }
  ExportText line;
  // Offsets are measured from the parent's lower left, not from the model origin: a wall from 0 to
  // 5000 and a pane from 1000 to 2200 along across give an offset of 1.00000 and a width of
  // 1.20000.
  line.Print(" %12.5f  %12.5f  %12.5f  %12.5f  %s  # window %04d\n", double((x0 - wallX0) * kEsprScale),
             double((z0 - wallZ0) * kEsprScale), double((x1 - x0) * kEsprScale), double((z1 - z0) * kEsprScale),
             optics.c_str(), window);
  return line.Text();
}

// Writes one line for each surface of the numbered zones, in the order of the zone files. The
// third column tells the other side: 3 another zone, followed by its zone and surface numbers, 4
// the ground, 0 the outside.
void EsprWriter::Connections(const std::string& cfgBase) {
  // Collected apart from the file, because the number of connections has to be printed ahead of
  // them.
  ExportText lines;
  int count = 0;
  for (int z = 1; z < m_.GetZoneCount(); ++z) {
    const int zn = number_[std::size_t(z)];
    if (!zn) continue;
    for (const EsprSurface& e : surfaces_[std::size_t(z)]) {
      const int o = e.object;
      const EsprLink& s = link_[std::size_t(o)];
      const std::string name = SurfaceName(e);
      const int otherZone = OtherZone(e);
      ++count;
      if (otherZone > 0) {
        // A part knows the surface it faces, while a whole object falls back on the last neighbour
        // of its link. NumberFacing then finds the number on the far side, by part if that side
        // was split.
        const int other = e.kind == EsprSurface::kWhole ? s.adjacentObject : e.other;
        lines.Print(" %3d %3d %3d %3d %3d  # %s > %s\n", zn, e.number, 3, number_[std::size_t(otherZone)],
                    NumberFacing(o, other), name.c_str(), TargetName(otherZone).c_str());
      } else if (e.kind == EsprSurface::kGround || (e.kind == EsprSurface::kWhole && s.exposedArea > 0.1f)) {
        lines.Print(" %3d %3d %3d %3d %3d  # %s > Ground\n", zn, e.number, 4, 1, 0, name.c_str());
      } else {
        lines.Print(" %3d %3d %3d %3d %3d  # %s > Outside\n", zn, e.number, 0, 0, 0, name.c_str());
      }
    }
  }
  ExportText& cnn = File(cfgBase + ".cnn").text;
  cnn.Print("*connections for %s\n", cfgBase.c_str());
  cnn.Print("*Date %s\n", ExportDateText(run_.Now()).c_str());
  cnn.Print(" %3d  # number of connections\n", count);
  cnn.Put(lines.Text());
}

// A project text put in place of a template token. Its lines stay within
// the line the token stands on: on a comment line ("#" before the token)
// each further line of the text is a comment line of its own; elsewhere the
// line breaks become blanks, as does any other control character.
std::string EsprTemplateText(const std::string& written, const std::string& value) {
  const std::size_t start = written.rfind('\n');
  const std::string line = written.substr(start == std::string::npos ? 0 : start + 1);
  const bool comment = line.find('#') != std::string::npos;
  // The leading blanks of the line, or the whole line if it holds nothing else. With "  # "
  // already written, the value "a", line break, "b" becomes "a" and, on the next line, "  # b".
  const std::string indent = line.substr(0, line.find_first_not_of(" \t") == std::string::npos
                                                ? line.size()
                                                : line.find_first_not_of(" \t"));
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' || c == '\n') {
      // A carriage return followed by a line feed is one break, so it does not leave an empty
      // comment line or a double blank.
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      text += comment ? "\n" + indent + "# " : " ";
    } else {
      // The cast keeps bytes from 0x80 up, such as those of UTF-8 letters, from comparing as
      // negative and being blanked as control characters.
      text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
  }
  return text;
}

}  // namespace

// Returns the position counted from 1, as the geometry file numbers its vertices, which leaves 0
// free to mean not found. The first vertex within tolerance wins.
int ESPrExporter::FindVertex(float x, float y, float z) const {
  for (std::size_t i = 0; i < vertices_.size(); ++i)
    if (EsprNear(vertices_[i], x, y, z)) return int(i) + 1;
  return 0;
}

// Corners shared by several surfaces get one number: a second corner within tolerance returns the
// existing vertex, whose coordinates stay as first added.
int ESPrExporter::AddVertex(float x, float y, float z) {
  if (const int i = FindVertex(x, y, z)) return i;
  vertices_.push_back(Vector3D(x, y, z));
  return int(vertices_.size());
}

std::string ESPrBaseName(const std::string& name) { return EsprLower(SafeExportName(name)); }

// Expands the template in one pass from left to right. On failure it returns false with error set
// and result untouched; files may then hold zones already built, and the caller must not save
// them.
bool ESPrConfigText(ThermalExportRun& run, const ESPrInput& input, const std::string& templateText,
                    const std::string& cfgPath, std::string& result, std::deque<ExportFile>& files,
                    std::string& error) {
  ExportText out;
  const std::filesystem::path cfg(cfgPath);
  const std::string cfgBase = cfg.stem().string();
  // Ends in a slash so that file names can be appended directly; it stays empty when the path has
  // no folder, which keeps the files relative.
  const std::string folder = cfg.parent_path().empty() ? std::string() : cfg.parent_path().string() + "/";
  EsprWriter writer(run, files, folder, input.flags);
  files.clear();
  // The zones and adjacencies are gathered when the template first asks
  // for them.
  int prepared = 0;
  // Prepare runs at most once, whichever token comes first. A failure is remembered as -1, so
  // another request sets the error again without a second attempt.
  auto prepare = [&] {
    if (!prepared) prepared = writer.Prepare() ? 1 : -1;
    if (prepared < 0)
      error = "The inter-zonal adjacency data could not be read: please recalculate the adjacencies and try again.";
    return prepared > 0;
  };
  const SunPositionClass& sun = run.engine->Sun();
  const char* const words[] = {"DATE", "MODEL", "CFGFILE", "ORIELUX", "PROJECT", "LATITUDE", "LNGDIFF",
                               "EXPOSURE", "JOBNO", "CLIENT", "RUN", "NOTES", "ZONES", "CONNNECT"};
  const std::size_t n = templateText.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = templateText[i];
    if (c == '\\' && i + 1 < n && (templateText[i + 1] == '\n' || templateText[i + 1] == '\r')) {
      // A line continued: the break is dropped.
      ++i;
      if (templateText[i] == '\r' && i + 1 < n && templateText[i + 1] == '\n') ++i;
      continue;
    }
    if (c != '[' || i + 1 >= n || templateText[i + 1] != '%') {
      out.Put(std::string(1, c));
      continue;
    }
    // A token of any length up to the next "%", closed by "]".
    const std::size_t end = templateText.find('%', i + 2);
    // The closing "]" must directly follow the next "%". Anything else stops the export, since
    // copying a broken token through would leave it in the configuration file.
    if (end == std::string::npos || end + 1 >= n || templateText[end + 1] != ']') {
      error = "The ESP-r template is malformed: a token beginning \"[%\" is not closed by \"%]\".";
      return false;
    }
    const std::string word = templateText.substr(i + 2, end - i - 2);
    i = end + 1;
    int token = -1;
    // A word matches by its beginning and the first match wins, so "DATE2" is treated as DATE. The
    // bound of 14 and the case numbers below follow the order of words and must change with it.
    for (int k = 0; k < 14 && token < 0; ++k)
      if (word.compare(0, std::strlen(words[k]), words[k]) == 0) token = k;
    switch (token) {
      case 0: out.Put(ExportDateText(run.Now())); break;
      // The text written so far is passed along because the replacement depends on the line the
      // token stands on, whether it is a comment and how far it is indented.
      case 1: out.Put(EsprTemplateText(out.Text(), run.modelPath)); break;
      case 2: out.Put(cfgBase); break;
      case 3: out.Put("ORIELUX z520"); break;
      case 4: out.Put(EsprTemplateText(out.Text(), run.projectTitle.empty() ? "NoTitle" : run.projectTitle)); break;
      case 5: out.Print("%8.3f", double(sun.latitude * kDegreesPerRadianF)); break;
      // The difference is local longitude less the reference meridian, converted from radians: 8
      // degrees against a meridian of 15 prints as -7.000.
      case 6: out.Print("%8.3f", double((sun.longitude - sun.meridian) * kDegreesPerRadianF)); break;
      case 7: out.Print("%8d", int(run.Model().terrainClass)); break;
      case 8: out.Put(EsprTemplateText(out.Text(), input.jobNumber)); break;
      case 9: out.Put(EsprTemplateText(out.Text(), input.client)); break;
      case 10: out.Put(EsprTemplateText(out.Text(), input.run)); break;
      case 11: out.Put(EsprTemplateText(out.Text(), input.notes)); break;
      case 12:
        if (!prepare()) return false;
        if (!writer.Zones(out)) {
          error = "The ESP-r export was stopped: no file was written.";
          return false;
        }
        break;
      case 13:
        out.Print("*cnn  %s.cnn  # connections\n", cfgBase.c_str());
        out.Print(" %3d  # fluid flow network:\n", 0);
        if (!prepare()) return false;
        writer.Connections(cfgBase);
        break;
      // An unknown token is removed from the output without an error.
      default: break;
    }
  }
  result = out.Text();
  return true;
}

// Returns 1 once the files are saved and 0 otherwise. The path is changed in place, so the caller
// sees the name with the forced extension and lower case file name.
int WriteESPrFiles(ThermalExportRun& run, const ESPrInput& input, std::string& path) {
  // Both are cleared because the run object can carry values from an earlier export; the test of
  // the warning count at the end relies on starting from 0.
  run.warnings = 0;
  run.error.clear();
  if (!run.checked && !run.engine->CheckAdjacencies(0)) return 0;
  SetFileExtension(path, "cfg", 1);
  {
    std::filesystem::path p(path);
    // Only the file name is lowered. The folder keeps its case, as changing it could name another
    // folder on a file system that tells cases apart.
    path = (p.parent_path() / EsprLower(p.filename().string())).string();
  }
  Model3DClass& model = run.Model();
  model.ShowStatus("Saving ESP-r Files", "Please wait...");
  run.engine->Warn(kWarningsStart, 0, 0);
  // Done before the template is read, so a model with surfaces lacking a material is refused
  // before any conversion work.
  if (const int missing = CheckExportSurfaces(run)) {
    model.ShowStatus(nullptr, "Conversion aborted!");
    return run.Fail(NoMaterialMessage("ESP-r files", missing));
  }
  std::string templateText;
  if (!ReadUserFile(input.templatePath, 4u << 20, templateText, nullptr)) {
    model.ShowStatus(nullptr, nullptr);
    return run.Fail("Could not open ESP-r-Template file.\n\nPlease check disk space and access privileges before "
                    "trying again.");
  }
  std::deque<ExportFile> files;
  std::string text, error;
  if (!ESPrConfigText(run, input, templateText, path, text, files, error)) {
    model.ShowStatus(nullptr, "Conversion aborted!");
    return run.Fail(error);
  }
  // The configuration file goes in front of the files it refers to. The pointers in order are
  // taken only after this insertion, when the deque no longer changes.
  files.insert(files.begin(), ExportFile{});
  files.front().path = path;
  files.front().text.Put(text);
  std::vector<ExportFile*> order;
  for (ExportFile& f : files) order.push_back(&f);
  if (!SaveExportFiles(run, order)) {
    // The set is saved together: a failed save changed no file of it.
    model.ShowStatus(nullptr, "Conversion aborted!");
    return 0;
  }
  // Made only when the count is still 0, so that warnings raised during the export are left for
  // the user to read.
  if (run.warnings == 0) run.engine->Warn(kWarningsClose, 0, 0);
  model.ShowStatus(nullptr, nullptr);
  return 1;
}
