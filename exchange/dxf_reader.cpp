// The DXF reader: the ENTITIES section of an ASCII drawing into zones,
// objects and nodes. Group pairs are read strictly as a code line and a value
// line, so an empty value is a value and never shifts the pairs after it.
#include "exchange/dxf_reader.h"
#include "common/angles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/text_compare.h"
#include "common/text_stream.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

namespace {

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

}  // namespace

void DXFEntity::Clear() {
  typeName.clear();
  layer.clear();
  for (Vector3D& p : points) p = {};
  extrusion = {};
  elevation = thickness = 0.0f;
  std::fill(std::begin(reals), std::end(reals), 0.0f);
  std::fill(std::begin(angles), std::end(angles), 0.0f);
  std::fill(std::begin(ints), std::end(ints), 0);
  xCount = 0;
  colour = 0;
  handle = 0;
  vertices.clear();
}

void DXFPolyline::Clear() {
  kind = 0;
  objectFlags = 0;
  extrusion = {};
  elevation = thickness = 0.0f;
  std::fill(std::begin(ints), std::end(ints), 0);
  colour = handle = 0;
  layer.clear();
  vertices.clear();
  faces.clear();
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
    } else if (code >= 10 && code <= 17) {
      entity.points[code - 10].x = Number(v) * s;
      ++entity.xCount;
      if ((lw || spline) && code == 10) entity.vertices.push_back({entity.points[0].x, 0.0f, 0.0f});
    } else if (code >= 20 && code <= 27) {
      entity.points[code - 20].y = Number(v) * s;
      if ((lw || spline) && code == 20 && !entity.vertices.empty()) entity.vertices.back().y = entity.points[0].y;
    } else if (code >= 30 && code <= 37) {
      entity.points[code - 30].z = Number(v) * s;
      if (spline && code == 30 && !entity.vertices.empty()) entity.vertices.back().z = entity.points[0].z;
    } else if (code == 38) {
      entity.elevation = Number(v) * s;
    } else if (code == 39) {
      entity.thickness = Number(v) * s;
    } else if (code >= 40 && code <= 48) {
      entity.reals[code - 40] = Number(v);
    } else if (code >= 50 && code <= 58) {
      entity.angles[code - 50] = Number(v);
    } else if (code == 62) {
      entity.colour = Integer(v);
    } else if (code >= 70 && code <= 78) {
      entity.ints[code - 70] = Integer(v);
    } else if (code == 210) {
      entity.extrusion.x = Number(v) * s;
    } else if (code == 220) {
      entity.extrusion.y = Number(v) * s;
    } else if (code == 230) {
      entity.extrusion.z = Number(v) * s;
    } else if (code == 5) {
      entity.handle = int32_t(std::strtol(v.substr(0, 3).c_str(), nullptr, 16));
    }
  }
}

int DxfReader::ZoneForLayer(const std::string& name) {
  Model3DClass& m = *io.Model();
  const bool anyCase = io.HasDXFOption(kDxfLayerZones) != 0;
  const std::string key = anyCase ? Upper(name) : name;
  auto it = zoneOfName_.find(key);
  if (it != zoneOfName_.end() && m.IsValidZone(it->second)) {
    m.currentZone = it->second;
    return it->second;
  }
  int zone = -1;
  for (int z = 0; z < m.zones.Count() && zone < 0; ++z)
    if (anyCase ? EqualsIgnoringCase(m.zones[z].name, name) : name == m.zones[z].name) zone = z;
  if (zone < 0) {
    std::string copy = name;
    zone = m.AddZone(copy);
  }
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
  if (type < 0 && io.HasDXFOption(kDxfLayerZones)) {
    ZoneForLayer(layer);
  } else if (type < 0 && io.HasDXFOption(kDxfPenZones)) {
    ZoneForLayer("DXF_PEN" + std::to_string(colour));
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
  return io.StartObject(type, objectFlags, nullptr);
}

void DxfReader::ExtrudeDXFObject(float height) {
  Model3DClass& m = *io.Model();
  const int object = io.currentObject;
  if (!io.FinishCurrentObject() || !m.IsValidObject(object)) return;
  if (io.HasDXFOption(kDxfConstruction) || height == 0.0f || !std::isfinite(height)) return;
  if (m.GetObjectNodeCount(object) < 1) return;
  // The model's extrusion makes the sides; the top that the model adds to
  // closed surfaces is made here as a plain copy, because the model's copy
  // of an object with children looks for them through the whole model
  // (which made large imports quadratic).
  const bool cap = m.IsOptionSet(kOptCapExtrusions);
  const int before = m.GetObjectCount();
  m.options &= ~kOptCapExtrusions;
  ExtrudeObject(m, object, 0.0f, 0.0f, height);
  if (cap) m.options |= kOptCapExtrusions;
  const ObjectData base = m.objects[object];
  const int count = base.NodeCount();
  constexpr int32_t kClosedSurface = kObjSurface | kObjClosed;
  if (cap && (base.flags & kClosedSurface) == kClosedSurface && m.GetObjectCount() - before >= count - 1) {
    const int32_t marks = kObjExtrudeDefault | kObjHasChildren | kObjExtrusionParent | kObjOwnZone;
    const int top = m.AddObject(height > 0.0f ? kCeiling : base.type, (base.flags & ~marks) ^ kObjReversed);
    if (top >= 0) {
      ObjectData& t = m.objects[top];
      t.zone = base.zone;
      if (height <= 0.0f) {
        t.material = base.material;
        t.alternate = base.alternate;
      }
      if (m.IsOptionSet(kOptGroupExtruded)) t.group = object;
      for (int k = 0; k < count; ++k) {
        const Vector3D p = m.nodes[base.firstNode + k].position;
        m.AddObjectNode(top, k, p.x, p.y, p.z + height);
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
      io.AddNode(entity.points[0].x, entity.points[0].y, entity.points[0].z, polyline.elevation);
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
    case 8:
      if (polyline.thickness != 0.0f) ExtrudeDXFObject(polyline.thickness);
      else io.FinishCurrentObject();
      break;
    case 16:
      BuildDXFPolygonMesh();
      break;
    case 64:
      BuildDXFPolyfaceMesh();
      break;
    default:
      break;
  }
  polyline.Clear();
}

void DxfReader::CircleOrArc(bool circle) {
  const float cx = entity.points[0].x, cy = entity.points[0].y;
  const float r = entity.reals[0] * io.ImportScale();
  const float step0 = io.CurveAngle();
  float start = 0.0f, end = 2.0f * kPiF - step0;
  if (!circle) {
    start = std::fmod(entity.angles[0], 360.0f) * (1.0f / 180.0f) * kPiF;
    end = std::fmod(entity.angles[1], 360.0f) * (1.0f / 180.0f) * kPiF;
  }
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(r)) {
    StartDXFObject(circle ? kObjSurface | kObjClosed : 0);
    io.AddNode(NAN, NAN, NAN, 0.0f);  // dropped and counted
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
  const float z = entity.elevation + entity.points[0].z;
  for (int i = 0; i <= n; ++i) {
    const float a = start + float(i) * step;
    io.AddNode(cx + r * std::cos(a), cy + r * std::sin(a), 0.0f, z);
  }
  if (entity.thickness != 0.0f) ExtrudeDXFObject(entity.thickness);
}

void DxfReader::ConvertEntity() {
  const std::string& type = entity.typeName;
  // A polyline whose SEQEND never came ends at the next other entity.
  if (polyline.kind != 0 && type != "VERTEX" && type != "SEQEND") EndDXFPolyline();
  const Vector3D* p = entity.points;
  const float e = entity.elevation, t = entity.thickness;
  if (type == "LINE") {
    if (t == 0.0f) {
      if (!StartDXFObject(0)) return;
      io.AddNode(p[0].x, p[0].y, p[0].z, e);
      io.AddNode(p[1].x, p[1].y, p[1].z, e);
    } else {
      if (!StartDXFObject(kObjSurface | kObjClosed)) return;
      io.AddNode(p[0].x, p[0].y, p[0].z, e);
      io.AddNode(p[1].x, p[1].y, p[1].z, e);
      io.AddNode(p[1].x, p[1].y, p[1].z, e + t);
      io.AddNode(p[0].x, p[0].y, p[0].z, e + t);
    }
  } else if (type == "POINT") {
    if (!StartDXFObject(kObjPoint)) return;
    io.AddNode(p[0].x, p[0].y, p[0].z, e);
  } else if (type == "3DFACE") {
    if (!StartDXFObject(kObjSurface | kObjClosed)) return;
    io.AddNode(p[0].x, p[0].y, p[0].z, 0.0f);
    io.AddNode(p[1].x, p[1].y, p[1].z, 0.0f);
    io.AddNode(p[2].x, p[2].y, p[2].z, 0.0f);
    if (!SamePoint(p[3], p[2])) io.AddNode(p[3].x, p[3].y, p[3].z, 0.0f);
  } else if (type == "SOLID") {
    if (t == 0.0f) {
      ++skipped_["SOLID without thickness"];
      return;
    }
    auto face = [&](std::initializer_list<int> corners, float z) {
      if (!StartDXFObject(kObjSurface | kObjClosed)) return;
      for (int c : corners) io.AddNode(p[c].x, p[c].y, p[c].z, z);
    };
    auto side = [&](int a, int b) {
      if (!StartDXFObject(kObjSurface | kObjClosed)) return;
      io.AddNode(p[a].x, p[a].y, p[a].z, e);
      io.AddNode(p[b].x, p[b].y, p[b].z, e);
      io.AddNode(p[b].x, p[b].y, p[b].z, e + t);
      io.AddNode(p[a].x, p[a].y, p[a].z, e + t);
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
  } else if (type == "POLYLINE") {
    StartDXFPolyline();
  } else if (type == "VERTEX") {
    AddDXFVertex();
  } else if (type == "SEQEND") {
    EndDXFPolyline();
  } else if (type == "LWPOLYLINE") {
    // Finished like a POLYLINE: closed ones become planes or zones, and the
    // thickness extrudes it.
    entity.ints[0] &= 1;
    StartDXFPolyline();
    for (const Vector3D& v : entity.vertices) {
      entity.points[0] = {v.x, v.y, 0.0f};
      entity.ints[0] = 0;
      AddDXFVertex();
    }
    EndDXFPolyline();
  } else if (type == "SPLINE") {
    // A polyline through the control points, closed when the spline is (a
    // linear spline is exactly that polyline).
    entity.ints[0] = 8 | (entity.ints[0] & 1);
    entity.thickness = 0.0f;
    StartDXFPolyline();
    for (const Vector3D& v : entity.vertices) {
      entity.points[0] = v;
      entity.ints[0] = 0;
      AddDXFVertex();
    }
    EndDXFPolyline();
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
  const int objectsBefore = m.objects.Count();

  bool found = false;
  while (!found && ReadDXFGroup()) {
    while (group.code == 0 && group.value == "SECTION") {
      if (!ReadDXFGroup()) break;
      if (group.code == 2 && group.value == "ENTITIES") {
        found = true;
        break;
      }
    }
  }
  if (damaged_) {
    io.ShowImportMessage("The DXF file is damaged at line " + std::to_string(line_) +
                         ": a group code was expected.\n\n" + path_);
    return 0;
  }
  if (!found) {
    io.ShowImportMessage("The file has no ENTITIES section: it is not a DXF drawing, or holds nothing to "
                         "import.\n\n" + path_);
    return 0;
  }
  if (!io.HasDXFOption(kDxfLayerZones | kDxfPenZones)) {
    std::string name = path_;
    StripPath(name);
    fileZone_ = m.AddZone(name);
  }

  bool sawEof = false, escaped = false, inEntities = true;
  DxfTableGrowth growth(m);
  ReadDXFGroup();
  while (group.code >= 0) {
    if (group.code != 0) {
      ReadDXFGroup();
      continue;
    }
    if (group.value == "EOF") {
      sawEof = true;
      break;
    }
    if (!inEntities || group.value == "ENDSEC") {
      // Past the entities only the end of the file is looked for.
      if (inEntities && polyline.kind) EndDXFPolyline();
      inEntities = false;
      ReadDXFGroup();
      continue;
    }
    ReadDXFEntity();
    if (damaged_) break;
    growth.Ahead();
    ConvertEntity();
    if (declined_ || (io.Feedback() && io.Feedback()->Cancelled())) {
      escaped = true;
      break;
    }
  }
  if (polyline.kind && !damaged_) EndDXFPolyline();
  io.FinishCurrentObject();
  io.file = nullptr;
  if (damaged_) {
    io.ShowImportMessage("The DXF file is damaged at line " + std::to_string(line_) +
                         ": a group code was expected.  Nothing was imported.\n\n" + path_);
    return 0;
  }
  if (!sawEof && !escaped) {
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
      if (skipped_.count("INSERT")) text += ".\nBlock references (INSERT) are not expanded";
    }
    io.ShowImportMessage(text + ".\n\n" + path_);
    return 0;
  }
  std::string notes;
  if (acis_) notes += "Note: " + std::to_string(added) + " DXF objects loaded.\n" + std::to_string(acis_) +
                      " ACIS objects ignored.";
  if (meshesIgnored_)
    notes += std::string(notes.empty() ? "" : "\n\n") + std::to_string(meshesIgnored_) +
             " polygon meshes held fewer vertices than their size and were left out.";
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
