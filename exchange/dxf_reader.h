#pragma once
// The work records and steps of the DXF reader: the group pair just read,
// one entity's groups, and the polyline or mesh being assembled from a
// POLYLINE header through its VERTEX entities to its SEQEND.
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/vector3d.h"

class ImportExportClass;

// A group value keeps at most this many characters.
inline constexpr size_t kDxfValueLength = 127;

struct DXFGroup {
  int code = -1;
  std::string value;  // at most kDxfValueLength characters
};

struct DXFEntity {
  std::string typeName;  // at most 38 characters
  std::string layer;     // at most 78 characters
  Vector3D points[9];
  Vector3D extrusion;
  float elevation = 0.0f;
  float thickness = 0.0f;
  float reals[9] = {};
  float angles[9] = {};
  int32_t ints[9] = {};
  int xCount = 0;
  int32_t colour = 0;
  int32_t handle = 0;
  // LWPOLYLINE vertices and SPLINE control points, in order.
  std::vector<Vector3D> vertices;
  void Clear();
};

struct DXFPolyline {
  int kind = 0;  // 0 none, 1 plain, 8 3-D, 16 polygon mesh, 64 polyface
  int32_t objectFlags = 0;
  Vector3D extrusion;
  float elevation = 0.0f;
  float thickness = 0.0f;
  int32_t ints[9] = {};
  int32_t colour = 0;
  int32_t handle = 0;
  std::string layer;
  std::vector<Vector3D> vertices;          // mesh vertices
  std::vector<std::array<int32_t, 3>> faces;  // polyface faces: signed 1-based vertex numbers
  void Clear();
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
  void ExtrudeDXFObject(float height);
  void StartDXFPolyline();
  void AddDXFVertex();
  void EndDXFPolyline();
  void ConvertEntity();
  void CircleOrArc(bool circle);
  void BuildDXFPolygonMesh();
  void BuildDXFPolyfaceMesh();
  void AddDXFMeshQuad(int a, int b, int c, int d);
  void AddDXFPolyfaceTriangles();
  void PairDXFPolyfaceTriangles();
  void JoinDXFPolyfaceFaces();
  void AddMeshNode(int vertex);

  ImportExportClass& io;
  DXFGroup group;
  DXFEntity entity;
  DXFPolyline polyline;

 private:
  bool ReadLine(std::string& out, size_t keep);
  int ZoneForLayer(const std::string& layer);

  std::FILE* file_;
  std::string path_;
  long line_ = 0;
  bool damaged_ = false;
  bool ended_ = false;  // reached the end of the file
  std::string codeLine_;
  // The zones found for layer and pen names (the names as read).
  std::unordered_map<std::string, int> zoneOfName_;
  // Entities passed over, by kind, for the message when nothing was read.
  std::map<std::string, int> skipped_;
  int acis_ = 0;
  bool acisAccepted_ = false;
  bool declined_ = false;
  int fileZone_ = -1;
  int meshesIgnored_ = 0;
  int facesSkipped_ = 0;
};
