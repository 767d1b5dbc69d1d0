// The DXF reader: the ENTITIES section of an ASCII drawing into zones,
// objects and nodes, with the blocks its INSERT entities place. Group pairs
// are read strictly as a code line and a value line, so an empty value is a
// value and never shifts the pairs after it.
#include "exchange/dxf_reader.h"
#include "common/angles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/text_stream.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The most segments a circle or arc is divided into, whatever the angle.
constexpr int kMostArcSegments = 3600;

float Number(const std::string& text) {
  return std::strtof(text.c_str(), nullptr);  // malformed text gives 0
}

int32_t Integer(const std::string& text) {
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < -INT32_MAX) return -INT32_MAX;
  return int32_t(v);
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool SamePoint(const Vector3D& a, const Vector3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The unit direction of an extrusion, or no number when it has none.
DxfPoint Direction(const Vector3D& v) {
  const DxfPoint d(v);
  const double l = d.Length();
  if (!(l > 0.0) || !std::isfinite(l)) return {kNaN, kNaN, kNaN};
  return d * (1.0 / l);
}

// Turns a closed outline whose second corner turns against it (a reflex
// corner) to start just before its first corner that turns with it (by the
// sign of its area): the model takes a surface's plane, and so the side it
// faces and the way the walls of its zone face, from its first three nodes.
// Left as it is when that corner is convex or straight on, or the outline
// covers no area.
void PutConvexCornerSecond(std::vector<DxfPoint>& p) {
  const size_t n = p.size();
  if (n < 4) return;
  DxfPoint normal;
  for (size_t i = 0; i < n; ++i) normal = normal + CrossD(p[i], p[(i + 1) % n]);
  auto turn = [&](size_t i) { return DotD(CrossD(p[i] - p[(i + n - 1) % n], p[(i + 1) % n] - p[i]), normal); };
  if (turn(1) >= 0.0) return;
  for (size_t i = 2; i < n + 1; ++i)
    if (turn(i % n) > 0.0) {
      std::rotate(p.begin(), p.begin() + std::ptrdiff_t((i + n - 1) % n), p.end());
      return;
    }
}

}  // namespace

// The model's node and zone tables grow by 16 records at a time, and each
// step moves the whole table: over a drawing of many entities that made the
// read grow with the square of its size. The object table's steps are
// larger but still many, each touching fresh memory a little at a time.
// While a drawing is read the tables grow by a share of their size;
// afterwards they are given the size the model's own steps would have given
// them, so the model (and its saved file) is the same.
class DxfTableGrowth {
 public:
  explicit DxfTableGrowth(Model3DClass& m)
      : m_(m),
        zones_(m.zones.Capacity()),
        nodes_(m.nodes.Capacity()),
        objects_(m.objects.Capacity()),
        objectCount_(m.objects.Count()) {}
  ~DxfTableGrowth() {
    Settle(m_.zones, zones_);
    Settle(m_.nodes, nodes_);
    // The objects are only added while a drawing is read.
    const int added = m_.objects.Count() - objectCount_;
    if (m_.objects.Exists() && m_.objects.Capacity() > objects_ && added >= 0) {
      const int capacity = ObjectTableCapacityAfterAdding(objects_, objectCount_, added);
      if (capacity < m_.objects.Capacity()) m_.objects.Resize(capacity);
    }
  }
  DxfTableGrowth(const DxfTableGrowth&) = delete;
  DxfTableGrowth& operator=(const DxfTableGrowth&) = delete;
  // Room for the next entity's zones and nodes (a bigger one still grows
  // by the model's own steps).
  void Ahead() {
    Widen(m_.zones, 4);
    Widen(m_.nodes, 4096);
    Widen(m_.objects, 64);
  }

 private:
  template <typename T>
  static void Widen(RecordTable<T>& t, int room) {
    if (!t.Exists() || t.Capacity() - t.Count() >= room + 2) return;
    // A quarter more each time: few steps, and little zeroed memory unused.
    const long long want = std::max<long long>(t.Capacity() + t.Capacity() / 4LL, 1LL * t.Count() + room + 2);
    if (want < INT_MAX / 2) t.Resize(int(want));  // refused: the small steps take over
  }
  template <typename T>
  static void Settle(RecordTable<T>& t, int before) {
    if (!t.Exists() || t.Capacity() <= before) return;
    int capacity = before;
    while (capacity - 1 < t.Count()) capacity += 16;
    if (capacity < t.Capacity()) t.Resize(capacity);
  }

  Model3DClass& m_;
  int zones_, nodes_, objects_, objectCount_;
};

void DXFEntity::Clear() {
  typeName.clear();
  layer.clear();
  name.clear();
  for (Vector3D& p : points) p = {};
  zRead = realsRead = 0;
  extrusion = {0.0f, 0.0f, 1.0f};
  elevation = thickness = 0.0f;
  std::fill(std::begin(reals), std::end(reals), 0.0f);
  std::fill(std::begin(angles), std::end(angles), 0.0f);
  std::fill(std::begin(ints), std::end(ints), 0);
  xCount = 0;
  colour = 0;
  handle = 0;
  space = 0;
  vertices.clear();
  bulges.clear();
  fitPoints.clear();
  knots.clear();
  weights.clear();
}

void DXFPolyline::Clear() {
  kind = 0;
  objectFlags = 0;
  extrusion = {0.0f, 0.0f, 1.0f};
  elevation = thickness = 0.0f;
  elevationFromHeader = false;
  std::fill(std::begin(ints), std::end(ints), 0);
  colour = handle = 0;
  layer.clear();
  vertices.clear();
  faces.clear();
  path.clear();
  pathBulges.clear();
}

void DxfReader::MakeRoom() {
  if (growth_) growth_->Ahead();
}

DxfReader::DxfReader(ImportExportClass& io_, std::FILE* file, const std::string& path)
    : io(io_), file_(file), path_(path) {}

bool DxfReader::ReadLine(std::string& out, size_t keep) {
  out.clear();
  int c = getc_unlocked(file_);
  if (c == EOF) return false;
  ++line_;
  while (c != EOF && c != '\n') {
    if (out.size() < keep) out.push_back(char(c));
    c = getc_unlocked(file_);
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

bool DxfReader::ReadDXFGroup() {
  group.code = -1;
  group.value.clear();
  if (replaying_) {
    if (replayAt_ >= replayEnd_) return false;
    const StoredGroup& g = stored_[replayAt_++];
    group.code = g.code;
    group.value.assign(storedValues_, g.offset, g.length);
    return true;
  }
  if (damaged_ || ended_) return false;
  if (!ReadLine(codeLine_, 40)) {
    ended_ = true;
    return false;
  }
  // The code line: a whole number and nothing else.
  const char* p = codeLine_.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  const char* digits = p;
  if (*p == '-' || *p == '+') ++p;
  const char* first = p;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  const char* end = p;
  while (*p == ' ' || *p == '\t') ++p;
  if (end == first || *p != '\0' || end - first > 6) {
    damaged_ = true;
    return false;
  }
  const int code = int(std::strtol(digits, nullptr, 10));
  // The value line, whatever it holds (an empty line is an empty value).
  if (!ReadLine(group.value, kDxfValueLength)) {
    ended_ = true;
    return false;
  }
  size_t lead = 0;
  while (lead < group.value.size() && (group.value[lead] == ' ' || group.value[lead] == '\t')) ++lead;
  if (lead) group.value.erase(0, lead);
  if (group.value == "(NULL)") group.value.clear();
  group.code = code;
  return true;
}

void DxfReader::ReadDXFEntity() {
  entity.Clear();
  entity.typeName = group.value.substr(0, 38);
  const bool lw = entity.typeName == "LWPOLYLINE";
  const bool spline = entity.typeName == "SPLINE";
  const float s = io.ImportScale();
  while (ReadDXFGroup()) {
    const int code = group.code;
    const std::string& v = group.value;
    if (code == 0) return;
    if (code == 8) {
      entity.layer = v.substr(0, 78);
    } else if (code == 2) {
      entity.name = v;
    } else if (code >= 10 && code <= 17) {
      entity.points[code - 10].x = Number(v) * s;
      ++entity.xCount;
      if ((lw || spline) && code == 10) {
        entity.vertices.push_back({entity.points[0].x, 0.0f, 0.0f});
        if (lw) entity.bulges.push_back(0.0f);
      }
      if (spline && code == 11) entity.fitPoints.push_back({entity.points[1].x, 0.0f, 0.0f});
    } else if (code >= 20 && code <= 27) {
      entity.points[code - 20].y = Number(v) * s;
      if ((lw || spline) && code == 20 && !entity.vertices.empty()) entity.vertices.back().y = entity.points[0].y;
      if (spline && code == 21 && !entity.fitPoints.empty()) entity.fitPoints.back().y = entity.points[1].y;
    } else if (code >= 30 && code <= 37) {
      entity.points[code - 30].z = Number(v) * s;
      entity.zRead |= 1u << (code - 30);
      if (spline && code == 30 && !entity.vertices.empty()) entity.vertices.back().z = entity.points[0].z;
      if (spline && code == 31 && !entity.fitPoints.empty()) entity.fitPoints.back().z = entity.points[1].z;
    } else if (code == 38) {
      entity.elevation = Number(v) * s;
    } else if (code == 39) {
      entity.thickness = Number(v) * s;
    } else if (code >= 40 && code <= 48) {
      entity.reals[code - 40] = Number(v);
      entity.realsRead |= 1u << (code - 40);
      if (lw && code == 42 && !entity.bulges.empty()) entity.bulges.back() = entity.reals[2];
      if (spline && code == 40) entity.knots.push_back(std::strtod(v.c_str(), nullptr));
      if (spline && code == 41) entity.weights.push_back(std::strtod(v.c_str(), nullptr));
    } else if (code >= 50 && code <= 58) {
      entity.angles[code - 50] = Number(v);
    } else if (code == 62) {
      entity.colour = Integer(v);
    } else if (code == 67) {
      entity.space = Integer(v);
    } else if (code >= 70 && code <= 78) {
      entity.ints[code - 70] = Integer(v);
    } else if (code == 210) {
      entity.extrusion.x = Number(v);
    } else if (code == 220) {
      entity.extrusion.y = Number(v);
    } else if (code == 230) {
      entity.extrusion.z = Number(v);
    } else if (code == 5) {
      entity.handle = int32_t(std::strtol(v.substr(0, 3).c_str(), nullptr, 16));
    }
  }
}

int DxfReader::ZoneForLayer(const std::string& name) {
  Model3DClass& m = *io.Model();
  const bool anyCase = io.HasDXFOption(kDxfLayerZones) != 0;
  auto keyOf = [anyCase](const std::string& text) { return anyCase ? Upper(text) : text; };
  // The zones the model gained since the last look (its own before the
  // import, those of polylines with height, this reader's) join the index
  // once each, a name standing for the first zone that has it: a drawing
  // of many layers is then read in time linear in their number.
  if (zonesIndexed_ > m.zones.Count()) {  // zones went: start afresh
    zoneOfName_.clear();
    zonesIndexed_ = 0;
  }
  for (; zonesIndexed_ < m.zones.Count(); ++zonesIndexed_)
    zoneOfName_.emplace(keyOf(m.zones[zonesIndexed_].name), zonesIndexed_);
  const std::string key = keyOf(name);
  auto it = zoneOfName_.find(key);
  if (it != zoneOfName_.end() && m.IsValidZone(it->second)) {
    m.currentZone = it->second;
    return it->second;
  }
  std::string copy = name;
  const int zone = m.AddZone(copy);
  if (zone >= 0) {
    m.currentZone = zone;
    zoneOfName_[key] = zone;
  }
  return zone;
}

int DxfReader::StartDXFObject(int objectFlags) {
  Model3DClass& m = *io.Model();
  io.FinishCurrentObject();
  // A mesh takes its layer and colour from its header.
  std::string layer = polyline.kind ? polyline.layer : entity.layer;
  const int32_t colour = polyline.kind ? polyline.colour : entity.colour;
  int type = -1;
  if (io.HasDXFOption(kDxfLayerTypes)) {
    layer = Upper(layer);
    for (int t = 0; t < kElementTypeCount && type < 0; ++t)
      if (layer.find(Upper(LibraryClass::GetTypeName(t))) != std::string::npos) type = t;
  }
  // An outline that makes a zone of its own (a closed polyline with height)
  // gives that zone the name its layer or pen colour would give: the zone
  // is the layer's, not a second, empty one beside it.
  std::string ownZoneName;
  const bool ownZone = (objectFlags & kObjOwnZone) != 0;
  if (type < 0 && io.HasDXFOption(kDxfLayerZones)) {
    if (ownZone) ownZoneName = layer;
    else ZoneForLayer(layer);
  } else if (type < 0 && io.HasDXFOption(kDxfPenZones)) {
    const std::string pen = "DXF_PEN" + std::to_string(colour);
    if (ownZone) ownZoneName = pen;
    else ZoneForLayer(pen);
  } else if (!io.HasDXFOption(kDxfLayerZones | kDxfPenZones) && m.IsValidZone(fileZone_)) {
    m.currentZone = fileZone_;  // the file's zone, even after a polyline made its own
  }
  if (io.HasDXFOption(kDxfConstruction)) {
    if (!io.StartObject(kLineType, objectFlags, nullptr)) return 0;
    m.ClearObjectFlag(io.currentObject, kObjSurface);
    return 1;
  }
  if (type < 0) {
    if ((objectFlags & kObjClosed) && (objectFlags & kObjSurface))
      type = (objectFlags & kObjOwnZone) ? kFloor : kWall;
    else
      type = kLineType;
  }
  if (!io.StartObject(type, objectFlags, nullptr)) return 0;
  if (!ownZoneName.empty() && m.IsValidObject(io.currentObject)) {
    const int zone = m.objects[io.currentObject].zone;
    if (zone > 0 && m.IsValidZone(zone)) {
      std::string name = ownZoneName;
      m.SetZoneName(zone, name);
      // Later entities of the layer join the first zone it named.
      const std::string key = io.HasDXFOption(kDxfLayerZones) ? Upper(ownZoneName) : ownZoneName;
      zoneOfName_.emplace(key, zone);
    }
  }
  return 1;
}

bool DxfReader::UseOcs(const Vector3D& extrusion) {
  DxfTransform ocs;
  entityPlaceValid_ = ObjectCoordinateSystem(DxfPoint(extrusion), ocs);
  if (!entityPlaceValid_) return false;
  entityPlace_ = ocs.IsIdentity() ? place_ : place_ * ocs;
  return true;
}

void DxfReader::UseWorld() {
  entityPlace_ = place_;
  entityPlaceValid_ = true;
}

void DxfReader::Node(const DxfPoint& p) {
  // Past the limits nothing more is built (the import is refused).
  if (failed_ || !WithinLimits(1)) return;
  // An entity of many nodes (a long outline, its arcs) grows the table by
  // shares too, not by the model's small steps, each of which copies the
  // table where its memory cannot be remapped.
  MakeRoom();
  if (!entityPlaceValid_) {
    io.AddNode(NAN, NAN, NAN, 0.0f);  // the object is dropped and counted
    return;
  }
  const Vector3D w = entityPlace_.Apply(p).ToFloat();
  io.AddNode(w.x, w.y, w.z, 0.0f);
}

DxfPoint DxfReader::Up(double height) const { return entityPlace_.ApplyLinear({0.0, 0.0, height}); }

void DxfReader::ExtrudeDXFObject(const DxfPoint& by) {
  Model3DClass& m = *io.Model();
  const int object = io.currentObject;
  if (!io.FinishCurrentObject() || !m.IsValidObject(object)) return;
  const float dx = ModelFloat(by.x), dy = ModelFloat(by.y), dz = ModelFloat(by.z);
  if (io.HasDXFOption(kDxfConstruction) || (dx == 0.0f && dy == 0.0f && dz == 0.0f)) return;
  if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz)) return;
  if (m.GetObjectNodeCount(object) < 1) return;
  // The model's extrusion makes the sides; the top that the model adds to
  // closed surfaces is made here as a plain copy, because the model's copy
  // of an object with children looks for them through the whole model
  // (which made large imports quadratic).
  const bool cap = m.IsOptionSet(kOptCapExtrusions);
  const int before = m.GetObjectCount();
  m.options &= ~kOptCapExtrusions;
  ExtrudeObject(m, object, dx, dy, dz);
  if (cap) m.options |= kOptCapExtrusions;
  const ObjectData base = m.objects[object];
  const int count = base.NodeCount();
  constexpr int32_t kClosedSurface = kObjSurface | kObjClosed;
  if (cap && (base.flags & kClosedSurface) == kClosedSurface && m.GetObjectCount() - before >= count - 1) {
    const int32_t marks = kObjExtrudeDefault | kObjHasChildren | kObjExtrusionParent | kObjOwnZone;
    const int top = m.AddObject(dz > 0.0f ? kCeiling : base.type, (base.flags & ~marks) ^ kObjReversed);
    if (top >= 0) {
      ObjectData& t = m.objects[top];
      t.zone = base.zone;
      if (dz <= 0.0f) {
        t.material = base.material;
        t.alternate = base.alternate;
      }
      if (m.IsOptionSet(kOptGroupExtruded)) t.group = object;
      for (int k = 0; k < count; ++k) {
        const Vector3D p = m.nodes[base.firstNode + k].position;
        m.AddObjectNode(top, k, p.x + dx, p.y + dy, p.z + dz);
      }
      m.UpdateObjectGeometry(top);
    }
  }
  // Finished: its geometry is not computed again (a base with sides would
  // walk the whole model for openings).
  io.currentObject = -1;
  io.nodeCount = 0;
}

void DxfReader::StartDXFPolyline() {
  polyline.Clear();
  for (int i = 0; i < 5; ++i) polyline.ints[i] = entity.ints[i];
  polyline.extrusion = entity.extrusion;
  polyline.elevation = entity.elevation;
  polyline.thickness = entity.thickness;
  polyline.colour = entity.colour;
  polyline.handle = entity.handle;
  polyline.layer = entity.layer;
  const int32_t flags = polyline.ints[0];
  polyline.kind = (flags & 64) ? 64 : (flags & 16) ? 16 : (flags & 8) ? 8 : 1;
  // A plain polyline lies at the elevation its header's point gives (in
  // its OCS); older files give it as group 38.
  if (polyline.kind == 1 && (entity.zRead & 1) && entity.typeName == "POLYLINE") {
    polyline.elevation += entity.points[0].z;
    polyline.elevationFromHeader = true;
  }
  int32_t objectFlags = 0;
  const bool closed = flags & 1;
  if (polyline.kind == 1 && closed) {
    if (io.HasDXFOption(kDxfZonesFromPolylines) && polyline.thickness > 0.0f)
      objectFlags |= kObjOwnZone;
    else if (polyline.thickness != 0.0f)
      objectFlags |= kObjExtrudeDefault | kObjSurface;
    else if (io.HasDXFOption(kDxfClosedPlanes))
      objectFlags |= kObjSurface;
    objectFlags |= kObjClosed;
  } else if (polyline.kind == 8 && closed) {
    if (io.HasDXFOption(kDxfClosedPlanes)) objectFlags |= kObjSurface;
    objectFlags |= kObjClosed;
  }
  polyline.objectFlags = objectFlags;
  if (polyline.kind == 1 || polyline.kind == 8) {
    // The object takes its zone by the header's layer.
    const int kind = polyline.kind;
    polyline.kind = 0;
    StartDXFObject(objectFlags);
    polyline.kind = kind;
  }
}

void DxfReader::AddDXFVertex() {
  const int32_t flags = entity.ints[0];
  switch (polyline.kind) {
    case 1:
    case 8:
      if ((polyline.ints[0] & 4) && !(flags & 8)) return;  // only the spline-fitted vertices
      polyline.path.push_back(entity.points[0]);
      polyline.pathBulges.push_back(polyline.kind == 1 ? entity.reals[2] : 0.0f);
      return;
    case 16:
    case 64:
      if ((flags & 128) && !(flags & 64)) {
        const int32_t a = entity.ints[1], b = entity.ints[2], c = entity.ints[3], d = entity.ints[4];
        if (d == 0) {
          polyline.faces.push_back({a, b, c});
        } else {
          // A four-cornered face: two triangles joined by an invisible
          // diagonal, so that the joining rules give the quadrilateral back.
          polyline.faces.push_back({a, b, -std::abs(c)});
          polyline.faces.push_back({c, d, -std::abs(a)});
        }
      } else {
        polyline.vertices.push_back(entity.points[0]);
      }
      return;
    default:
      return;  // a VERTEX outside any polyline
  }
}

void DxfReader::EndDXFPolyline() {
  switch (polyline.kind) {
    case 1:
    case 8: {
      // The nodes: a plain polyline's vertices in its OCS at its elevation,
      // with the arcs of its bulges; a 3-D one's as they are.
      const bool plain = polyline.kind == 1;
      if (plain) UseOcs(polyline.extrusion);
      else UseWorld();
      const size_t n = polyline.path.size();
      const bool closed = polyline.ints[0] & 1;
      std::vector<DxfPoint> arc;
      auto at = [&](size_t i) {
        const Vector3D& v = polyline.path[i];
        return DxfPoint(v.x, v.y, double(v.z) + polyline.elevation);
      };
      std::vector<DxfPoint> points;
      for (size_t i = 0; i < n && !failed_; ++i) {
        points.push_back(at(i));
        const double bulge = polyline.pathBulges[i];
        if (bulge == 0.0 || (i + 1 == n && !closed)) continue;
        arc.clear();
        AppendBulgeArc(at(i), at(i + 1 < n ? i + 1 : 0), bulge, io.CurveAngle(), arc);
        arc.pop_back();  // the next vertex, added as itself
        if (!WithinLimits(int64_t(points.size() + arc.size()))) break;
        points.insert(points.end(), arc.begin(), arc.end());
      }
      if (closed) PutConvexCornerSecond(points);
      for (const DxfPoint& p : points) Node(p);
      if (polyline.thickness != 0.0f) ExtrudeDXFObject(Up(polyline.thickness));
      else io.FinishCurrentObject();
      break;
    }
    case 16:
      UseWorld();
      BuildDXFPolygonMesh();
      break;
    case 64:
      UseWorld();
      BuildDXFPolyfaceMesh();
      break;
    default:
      break;
  }
  polyline.Clear();
}

void DxfReader::CircleOrArc(bool circle) {
  UseOcs(entity.extrusion);
  const double cx = entity.points[0].x, cy = entity.points[0].y;
  const double r = double(entity.reals[0]) * io.ImportScale();
  const float step0 = io.CurveAngle();
  float start = 0.0f, end = 2.0f * kPiF - step0;
  if (!circle) {
    start = std::fmod(entity.angles[0], 360.0f) * (1.0f / 180.0f) * kPiF;
    end = std::fmod(entity.angles[1], 360.0f) * (1.0f / 180.0f) * kPiF;
  }
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(r)) {
    StartDXFObject(circle ? kObjSurface | kObjClosed : 0);
    Node(DxfPoint(kNaN, kNaN, kNaN));  // dropped and counted
    return;
  }
  if (start > end) end += 2.0f * kPiF;
  int n = int((end - start) / step0);
  if (n < 3) n = 3;
  if (n > kMostArcSegments) n = kMostArcSegments;
  const float step = (end - start) / float(n);
  if (!StartDXFObject(circle ? kObjSurface | kObjClosed : 0)) return;
  // The height of the centre: the elevation group of older files, the
  // centre's z of newer ones.
  const double z = double(entity.elevation) + entity.points[0].z;
  for (int i = 0; i <= n; ++i) {
    const double a = double(start + float(i) * step);
    Node(DxfPoint(cx + r * std::cos(a), cy + r * std::sin(a), z));
  }
  if (entity.thickness != 0.0f) ExtrudeDXFObject(Up(entity.thickness));
}

void DxfReader::Ellipse() {
  UseWorld();
  const DxfPoint centre(entity.points[0]), major(entity.points[1]);
  const double ratio = (entity.realsRead & 1) ? entity.reals[0] : 1.0;
  double start = (entity.realsRead & 2) ? entity.reals[1] : 0.0;
  double end = (entity.realsRead & 4) ? entity.reals[2] : 2.0 * kPi;
  const DxfPoint minor = CrossD(Direction(entity.extrusion), major) * ratio;
  const bool whole = std::fabs(end - start) >= 2.0 * kPi - 1e-6 || end == start;
  if (!whole) {
    start = std::fmod(start, 2.0 * kPi);
    end = std::fmod(end, 2.0 * kPi);
    if (end <= start) end += 2.0 * kPi;
  }
  const double sweep = whole ? 2.0 * kPi : end - start;
  if (!StartDXFObject(whole ? kObjSurface | kObjClosed : 0)) return;
  if (!std::isfinite(sweep) || !std::isfinite(start)) {
    Node(DxfPoint(kNaN, kNaN, kNaN));
    return;
  }
  const int n = std::min(ArcSegmentCount(sweep, io.CurveAngle()), kMostArcSegments);
  for (int i = 0; i < (whole ? n : n + 1); ++i) {
    const double t = start + sweep * i / n;
    Node(centre + major * std::cos(t) + minor * std::sin(t));
  }
}

void DxfReader::Spline() {
  DxfSpline s;
  s.degree = entity.ints[1] > 0 ? entity.ints[1] : 3;
  for (const Vector3D& v : entity.vertices) s.control.push_back(DxfPoint(v));
  for (const Vector3D& v : entity.fitPoints) s.fit.push_back(DxfPoint(v));
  s.knots = entity.knots;
  s.weights = entity.weights;
  s.hasStartTangent = s.hasEndTangent = true;  // a zero one is estimated
  s.startTangent = DxfPoint(entity.points[2]);
  s.endTangent = DxfPoint(entity.points[3]);
  std::vector<DxfPoint> points = SplinePoints(s, io.CurveAngle());
  if (points.empty()) {
    ++skipped_["SPLINE that defines no curve"];
    return;
  }
  bool closed = (entity.ints[0] & 1) != 0;
  if (points.size() > 2 && points.front() == points.back()) {
    points.pop_back();
    closed = true;
  }
  // Finished as a 3-D polyline through the curve's points.
  entity.ints[0] = 8 | (closed ? 1 : 0);
  entity.thickness = 0.0f;
  entity.elevation = 0.0f;
  StartDXFPolyline();
  for (const DxfPoint& p : points) {
    polyline.path.push_back(p.ToFloat());
    polyline.pathBulges.push_back(0.0f);
  }
  EndDXFPolyline();
}

void DxfReader::ConvertEntity() {
  const std::string& type = entity.typeName;
  // A polyline whose SEQEND never came ends at the next other entity.
  if (polyline.kind != 0 && type != "VERTEX" && type != "SEQEND") EndDXFPolyline();
  // Paper space holds the sheet (title block, viewports), not the model.
  if (entity.space == 1 && !inBlock_) {
    if (type != "VERTEX" && type != "SEQEND") ++skipped_["entities in paper space"];
    return;
  }
  const Vector3D* p = entity.points;
  const double e = entity.elevation, t = entity.thickness;
  auto at = [&](int k, double z) { return DxfPoint(p[k].x, p[k].y, double(p[k].z) + z); };
  if (type == "LINE") {
    UseWorld();
    if (t == 0.0) {
      if (!StartDXFObject(0)) return;
      Node(at(0, e));
      Node(at(1, e));
    } else {
      // Its thickness stands along its extrusion direction.
      const DxfPoint up = Direction(entity.extrusion) * t;
      if (!StartDXFObject(kObjSurface | kObjClosed)) return;
      Node(at(0, e));
      Node(at(1, e));
      Node(at(1, e) + up);
      Node(at(0, e) + up);
    }
  } else if (type == "POINT") {
    UseWorld();
    if (!StartDXFObject(kObjPoint)) return;
    Node(at(0, e));
  } else if (type == "3DFACE") {
    UseWorld();
    if (!StartDXFObject(kObjSurface | kObjClosed)) return;
    Node(p[0]);
    Node(p[1]);
    Node(p[2]);
    if (!SamePoint(p[3], p[2])) Node(p[3]);
  } else if (type == "SOLID") {
    if (t == 0.0) {
      ++skipped_["SOLID without thickness"];
      return;
    }
    UseOcs(entity.extrusion);
    auto face = [&](std::initializer_list<int> corners, double z) {
      if (!StartDXFObject(kObjSurface | kObjClosed)) return;
      for (int c : corners) Node(at(c, z));
    };
    auto side = [&](int a, int b) {
      if (!StartDXFObject(kObjSurface | kObjClosed)) return;
      Node(at(a, e));
      Node(at(b, e));
      Node(at(b, e + t));
      Node(at(a, e + t));
    };
    if (SamePoint(p[3], p[2])) {
      face({0, 1, 2}, e);
      side(0, 1);
      side(1, 2);
      side(2, 0);
      face({0, 1, 2}, e + t);
    } else {
      face({0, 1, 3, 2}, e);
      side(0, 1);
      side(2, 3);
      side(1, 3);
      side(2, 0);
      face({0, 1, 3, 2}, e + t);
    }
  } else if (type == "CIRCLE") {
    CircleOrArc(true);
  } else if (type == "ARC") {
    CircleOrArc(false);
  } else if (type == "ELLIPSE") {
    Ellipse();
  } else if (type == "POLYLINE") {
    StartDXFPolyline();
  } else if (type == "VERTEX") {
    AddDXFVertex();
  } else if (type == "SEQEND") {
    EndDXFPolyline();
  } else if (type == "LWPOLYLINE") {
    // Finished like a plain POLYLINE: closed ones become planes or zones,
    // its bulges arcs, and the thickness extrudes it.
    entity.ints[0] &= 1;
    StartDXFPolyline();
    for (size_t i = 0; i < entity.vertices.size(); ++i) {
      polyline.path.push_back({entity.vertices[i].x, entity.vertices[i].y, 0.0f});
      polyline.pathBulges.push_back(entity.bulges[i]);
    }
    EndDXFPolyline();
  } else if (type == "SPLINE") {
    Spline();
  } else if (type == "INSERT") {
    InsertBlock();
  } else if (type == "3DSOLID" || type == "REGION") {
    if (acis_++ == 0 && !acisAccepted_) {
      const int answer = io.Model()->ShowMessage(
          "File contains proprietry ACIS solids information.  For full 3D compatability, use the '3DSOUT' "
          "command in AutoCAD.\n\nContinue anyway?",
          MessageSink::kButtonsOkCancel, MessageSink::kIconQuestion, MessageSink::kResultOk);
      if (answer != MessageSink::kResultOk) declined_ = true;
      acisAccepted_ = true;
    }
  } else {
    ++skipped_[type];
  }
}

// What the meshes left out: a polygon mesh holding fewer vertices than its
// size, and polyface faces naming vertices the mesh does not have.
std::vector<std::string> DxfReader::MeshNotes() const {
  std::vector<std::string> out;
  if (meshesIgnored_)
    out.push_back("DXF Polymesh is too big for internal array.\nObject ignored." +
                  (meshesIgnored_ > 1 ? " (" + std::to_string(meshesIgnored_) + " polygon meshes)" : std::string()));
  if (facesSkipped_)
    out.push_back(std::to_string(facesSkipped_) +
                  " polyface mesh faces named vertices the mesh does not have and were left out.");
  return out;
}

std::string DxfReader::Notes(int added) const {
  std::string skipped;
  for (const auto& [kind, count] : skipped_)
    skipped += (skipped.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
  std::vector<std::string> paragraphs;
  if (acis_ || !skipped.empty()) {
    std::string head = "Note: " + std::to_string(added) + " DXF objects loaded.";
    if (acis_) head += "\n" + std::to_string(acis_) + " ACIS objects ignored.";
    if (!skipped.empty()) head += "\nNot imported: " + skipped + ".";
    paragraphs.push_back(head);
  }
  for (const std::string& p : MeshNotes()) paragraphs.push_back(p);
  std::string text;
  for (const std::string& p : paragraphs) text += (text.empty() ? "" : "\n\n") + p;
  return text;
}

int DxfReader::Run() {
  CNumericLocale cLocale;
  Model3DClass& m = *io.Model();
  char head[24] = {};
  const size_t got = std::fread(head, 1, sizeof(head) - 1, file_);
  if (got >= 18 && std::memcmp(head, "AutoCAD Binary DXF", 18) == 0) {
    io.ShowImportMessage("This is a binary DXF file: only ASCII DXF files can be read.  Save the drawing as an "
                         "ASCII DXF file and import that.\n\n" + path_);
    return 0;
  }
  std::rewind(file_);
  io.file = file_;
  io.fileLength = GetOpenFileLength(file_);
  m.ShowStatus(" Processing DXF File", " Please wait...");
  if (!Forecast()) {
    io.file = nullptr;
    io.ShowImportMessage(failure_ + "  Nothing was imported.\n\n" + path_);
    return 0;
  }
  const int objectsBefore = m.objects.Count();
  objectsBefore_ = objectsBefore;
  nodesBefore_ = m.nodes.Count();

  DxfTableGrowth growth(m);
  growth_ = &growth;
  bool foundEntities = false, sawEof = false;
  // Section by section: the blocks are kept, the entities read; the rest is
  // passed over.
  ReadDXFGroup();
  while (group.code >= 0 && !failed_ && !escaped_) {
    if (group.code == 0 && group.value == "EOF") {
      sawEof = true;
      break;
    }
    if (!(group.code == 0 && group.value == "SECTION")) {
      ReadDXFGroup();
      continue;
    }
    if (!ReadDXFGroup()) break;
    if (group.code == 2 && group.value == "BLOCKS") {
      ReadBlocksSection();
      continue;
    }
    if (!(group.code == 2 && group.value == "ENTITIES")) continue;
    if (!foundEntities && !io.HasDXFOption(kDxfLayerZones | kDxfPenZones)) {
      std::string name = path_;
      StripPath(name);
      fileZone_ = m.AddZone(name);
    }
    foundEntities = true;
    ReadDXFGroup();
    while (group.code >= 0) {
      if (group.code != 0) {
        ReadDXFGroup();
        continue;
      }
      if (group.value == "EOF") break;
      if (group.value == "ENDSEC") {
        if (polyline.kind) EndDXFPolyline();
        ReadDXFGroup();
        break;
      }
      ReadDXFEntity();
      if (damaged_) break;
      growth.Ahead();
      ConvertEntity();
      WithinLimits();
      if (!escaped_ && (declined_ || (io.Feedback() && io.Feedback()->Cancelled()))) escaped_ = true;
      if (escaped_ || failed_) break;
    }
  }
  if (polyline.kind && !damaged_) EndDXFPolyline();
  // References to blocks defined after the entities.
  for (size_t i = 0; i < deferred_.size() && !damaged_ && !failed_ && !escaped_; ++i) ExpandInsert(deferred_[i], true);
  io.FinishCurrentObject();
  growth_ = nullptr;
  io.file = nullptr;
  if (damaged_) {
    io.ShowImportMessage("The DXF file is damaged at line " + std::to_string(line_) +
                         ": a group code was expected." + (foundEntities ? "  Nothing was imported." : "") +
                         "\n\n" + path_);
    return 0;
  }
  if (!foundEntities) {
    io.ShowImportMessage("The file has no ENTITIES section: it is not a DXF drawing, or holds nothing to "
                         "import.\n\n" + path_);
    return 0;
  }
  if (failed_) {
    io.ShowImportMessage(failure_ + "  Nothing was imported.\n\n" + path_);
    return 0;
  }
  if (!sawEof && !escaped_) {
    io.ShowImportMessage("The DXF file ends before its end-of-file marker: it has been cut short.  Nothing "
                         "was imported.\n\n" + path_);
    return 0;
  }
  const int added = m.objects.Count() - objectsBefore;
  if (added == 0) {
    std::string text = "No objects were read from the DXF file";
    if (!skipped_.empty() || acis_) {
      text += ": it holds only entities that are not imported (";
      bool first = true;
      for (const auto& [kind, count] : skipped_) {
        text += (first ? "" : ", ") + std::to_string(count) + " " + kind;
        first = false;
      }
      if (acis_) text += (first ? "" : ", ") + std::to_string(acis_) + " ACIS solids";
      text += ")";
    }
    text += ".";
    // The meshes left out are often why nothing came in: said too.
    for (const std::string& p : MeshNotes()) text += "\n\n" + p;
    io.ShowImportMessage(text + "\n\n" + path_);
    return 0;
  }
  const std::string notes = Notes(added);
  if (!notes.empty()) io.ShowImportMessage(notes);
  return 1;
}

int ImportExportClass::ReadDXFFile(const std::string& path) {
  if (!model_) return 0;
  const std::string problem = UserFileMessage(path);
  if (!problem.empty()) {
    ShowImportMessage(problem);
    return 0;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ShowImportMessage("Cannot open the DXF file.\n\n" + path);
    return 0;
  }
  DxfReader reader(*this, f, path);
  const int result = reader.Run();
  std::fclose(f);
  file = nullptr;
  return result;
}
