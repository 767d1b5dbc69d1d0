#pragma once
// The work records and steps of the DXF reader: the group pair just read,
// one entity's groups, the polyline or mesh being assembled from a POLYLINE
// header through its VERTEX entities to its SEQEND, and the blocks that
// INSERT entities place (kept as their groups and replayed for each
// reference under its transform).
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/vector3d.h"
#include "exchange/dxf_geometry.h"

class ImportExportClass;
class DxfTableGrowth;

// A group value keeps at most this many characters.
inline constexpr size_t kDxfValueLength = 127;

// What block references may grow to: deeper nesting, more inserts or more
// entities than these refuse the drawing (nothing is imported).
inline constexpr int kDxfMostBlockNesting = 100;
inline constexpr int64_t kDxfMostInserts = 500000;
inline constexpr int64_t kDxfMostInsertedEntities = 5000000;
// What one import may make in all (32 and 148 bytes a record: about 300 MB
// each); a drawing that would make more is refused whole. Counted as it is
// built, and worked out ahead for the copies of a block already built once.
inline constexpr int64_t kDxfMostNodes = 10000000;
inline constexpr int64_t kDxfMostObjects = 2000000;

struct DXFGroup {
  int code = -1;
  std::string value;  // at most kDxfValueLength characters
};

struct DXFEntity {
  std::string typeName;  // at most 38 characters
  std::string layer;     // at most 78 characters
  std::string name;      // group 2: the block of an INSERT or BLOCK
  Vector3D points[9];
  uint32_t zRead = 0;     // bit i: group 30 + i was read
  uint32_t realsRead = 0; // bit i: group 40 + i was read
  Vector3D extrusion{0.0f, 0.0f, 1.0f};  // a direction: not scaled
  float elevation = 0.0f;
  float thickness = 0.0f;
  float reals[9] = {};
  float angles[9] = {};
  int32_t ints[9] = {};
  int xCount = 0;
  int32_t colour = 0;
  int32_t handle = 0;
  int32_t space = 0;  // group 67: 1 in paper space
  // LWPOLYLINE vertices (with their bulges) and SPLINE control points, in
  // order; a SPLINE's fit points, knots and weights.
  std::vector<Vector3D> vertices;
  std::vector<float> bulges;
  std::vector<Vector3D> fitPoints;
  std::vector<double> knots;
  std::vector<double> weights;
  void Clear();
};

struct DXFPolyline {
  int kind = 0;  // 0 none, 1 plain, 8 3-D, 16 polygon mesh, 64 polyface
  int32_t objectFlags = 0;
  Vector3D extrusion{0.0f, 0.0f, 1.0f};
  float elevation = 0.0f;
  bool elevationFromHeader = false;
  float thickness = 0.0f;
  int32_t ints[9] = {};
  int32_t colour = 0;
  int32_t handle = 0;
  std::string layer;
  std::vector<Vector3D> vertices;          // mesh vertices
  std::vector<std::array<int32_t, 3>> faces;  // polyface faces: signed 1-based vertex numbers
  // A plain or 3-D polyline's vertices (the plain one's in its OCS, each
  // with the bulge of the segment that starts at it).
  std::vector<Vector3D> path;
  std::vector<float> pathBulges;
  void Clear();
};

// A block definition: its base point and the groups of its entities (from
// the first entity's type to the group before ENDBLK) in the reader's store.
struct DxfBlock {
  std::string name;
  Vector3D base;
  int32_t flags = 0;
  size_t first = 0, end = 0;  // the groups [first, end)
  // Worked out once, when first inserted: what one reference expands to.
  enum class State : uint8_t { kNotScanned, kScanning, kScanned } state = State::kNotScanned;
  int64_t entities = 0;  // entities, nested ones included
  int64_t inserts = 0;   // references, nested ones included
  int depth = 0;         // levels of blocks below and including this one
  // What one copy made when the block was first built whole (-1 not yet).
  int64_t nodesPerCopy = -1, objectsPerCopy = -1;
  bool External() const { return (flags & (4 | 8 | 32)) != 0; }
};

// An INSERT as read: the block, where and how it is placed.
struct DxfInsert {
  std::string block;
  std::string layer;
  int32_t colour = 0;
  Vector3D point;      // in its OCS
  Vector3D extrusion{0.0f, 0.0f, 1.0f};
  double scale[3] = {1.0, 1.0, 1.0};
  double rotation = 0.0;  // radians
  int columns = 1, rows = 1;
  double columnSpacing = 0.0, rowSpacing = 0.0;
};

class DxfReader {
 public:
  DxfReader(ImportExportClass& io, std::FILE* file, const std::string& path);
  // The whole read: 1 when something may have been read, 0 after a message.
  int Run();

  // --- Steps (public for the mesh builders in dxf_meshes.cpp).
  bool ReadDXFGroup();
  void ReadDXFEntity();
  int StartDXFObject(int objectFlags);
  void ExtrudeDXFObject(const DxfPoint& by);
  void StartDXFPolyline();
  void AddDXFVertex();
  void EndDXFPolyline();
  void ConvertEntity();
  void CircleOrArc(bool circle);
  void Ellipse();
  void Spline();
  void BuildDXFPolygonMesh();
  void BuildDXFPolyfaceMesh();
  void AddDXFMeshQuad(int a, int b, int c, int d);
  void AddDXFPolyfaceTriangles();
  void PairDXFPolyfaceTriangles();
  void JoinDXFPolyfaceFaces();
  void AddMeshNode(int vertex);

  // --- Placing points: world = the block references being expanded after
  // the entity's own OCS (when it is drawn in one).
  // Sets the OCS of the entity (false: the extrusion is no direction, and
  // its points are then left undefined, so the object is dropped).
  bool UseOcs(const Vector3D& extrusion);
  // The entity's points are world points (no OCS).
  void UseWorld();
  void Node(const DxfPoint& p);
  void Node(const Vector3D& p) { Node(DxfPoint(p)); }
  // A height along the OCS z axis, as a world displacement.
  DxfPoint Up(double height) const;

  ImportExportClass& io;
  DXFGroup group;
  DXFEntity entity;
  DXFPolyline polyline;

 private:
  bool ReadLine(std::string& out, size_t keep);
  int ZoneForLayer(const std::string& layer);
  std::string Notes(int added) const;
  std::vector<std::string> MeshNotes() const;

  // Blocks (dxf_blocks.cpp).
  void ReadBlocksSection();
  void InsertBlock();
  bool ExpandInsert(const DxfInsert& insert, bool deferred);
  enum class Scan { kOk, kMissing, kFailed };
  // A first pass over the whole file: the points (coordinate groups 10)
  // its block references would place, copies and nesting counted, against
  // kDxfMostNodes; false (after Fail) when past it. A drawing that repeats
  // a large block in many references is so refused before anything is
  // built. Leaves the file at its start.
  bool Forecast();
  // With leaveOutMissing, references to blocks the file does not have
  // count for nothing (they are left out when played).
  Scan ScanBlock(int block, int depth, std::string& missing, bool leaveOutMissing);
  void PlayBlock(int block, const DxfTransform& place, const std::string& layer, int32_t colour);
  // Room in the model's tables ahead of the next entity.
  void MakeRoom();
  int FindBlock(const std::string& name) const;
  void Fail(const std::string& text);
  // What the import has made so far, and false (after Fail) when it is
  // more than it may make, or would be with `nodes` and `objects` more.
  bool WithinLimits(int64_t nodes = 0, int64_t objects = 0);

  std::FILE* file_;
  std::string path_;
  long line_ = 0;
  bool damaged_ = false;
  bool ended_ = false;  // reached the end of the file
  std::string codeLine_;
  // The zones by name (upper case when layers make zones, as their names
  // match in any case): those found for layer and pen names, and the
  // model's first zones of each name, indexed up to zonesIndexed_.
  std::unordered_map<std::string, int> zoneOfName_;
  int zonesIndexed_ = 0;
  // Entities passed over, by what they are, for the import's message.
  std::map<std::string, int> skipped_;
  int acis_ = 0;
  bool acisAccepted_ = false;
  bool declined_ = false;
  bool escaped_ = false;
  int fileZone_ = -1;
  int meshesIgnored_ = 0;
  int facesSkipped_ = 0;

  // The block store: every block's groups, values in one string.
  struct StoredGroup {
    int32_t code;
    uint32_t length;
    size_t offset;
  };
  std::vector<StoredGroup> stored_;
  std::string storedValues_;
  std::vector<DxfBlock> blocks_;
  std::unordered_map<std::string, int> blockIndex_;  // upper-case names
  // Replaying a block: the groups [replayAt_, replayEnd_) of the store.
  bool replaying_ = false;
  size_t replayAt_ = 0, replayEnd_ = 0;
  // The placement of what is being expanded and of the entity.
  DxfTransform place_;
  DxfTransform entityPlace_;
  bool entityPlaceValid_ = true;
  // Layer and colour that layer "0" and colour 0 inside a block take.
  std::string blockLayer_;
  int32_t blockColour_ = 0;
  bool inBlock_ = false;
  int64_t inserted_ = 0, insertedEntities_ = 0;
  // The model's tables before the import.
  int nodesBefore_ = 0, objectsBefore_ = 0;
  std::vector<DxfInsert> deferred_;  // references to blocks not read yet
  DxfTableGrowth* growth_ = nullptr;  // room made ahead of each entity
  bool failed_ = false;
  std::string failure_;
};
