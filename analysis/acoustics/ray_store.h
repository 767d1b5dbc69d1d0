#pragma once
// The acoustic ray store: the settings of ray generation and display, the
// traced rays of one sound source with their reflection points ("nodes"),
// the statistics computed from them and the particles that travel along the
// rays. The same node array serves as a coloured point list (the shading
// potential fills it with AddNode and shows it in display mode -1).
//
// Model units are millimetres, times milliseconds, levels decibels; the
// speed of sound is held in mm/ms (the same number as m/s).
//
// The store reads and writes its "RAYv501" chunk as bytes; the ray file is
// the chunk behind the signature "tev_RAY_ver5.00" (ray_file.h). A chunk is
// checked whole before anything changes: its counts against its length, each
// ray's node range against the node count, so the store never reads outside
// its arrays and never allocates from an unchecked size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/vector3d.h"

inline constexpr char kRayChunkTag[] = "RAYv501";
inline constexpr char kRayFileSignature[] = "tev_RAY_ver5.00";
// The chunk's fixed parts: 68 bytes of settings and counts and 32 reserved
// bytes; with arrays also the 112-byte results block.
inline constexpr int32_t kRayChunkBareLength = 100;
inline constexpr int32_t kRayChunkFixedLength = 212;
inline constexpr int kRayNodeGrowth = 4096;
inline constexpr int kRayGrowth = 128;
inline constexpr int kOctaveBands = 9;

struct RayRecord {
  float x = 0.0f, y = 0.0f, z = 0.0f;  // the particle
  float level = 0.0f;                  // dB at the particle
  float time = 0.0f;                   // ms at the particle
  float pathLength = 0.0f;             // mm, source through all nodes, at least 1e-6
  int32_t segment = 0;                 // node the particle travels to; lastNode when finished
  int32_t firstNode = 0;
  int32_t endNode = 0;                 // one past the last node
  int32_t lastNode = 0;                // nodes - 1

  Vector3D Particle() const { return {x, y, z}; }
  void SetParticle(const Vector3D& p) { x = p.x, y = p.y, z = p.z; }
  void ResetParticle(const Vector3D& source) {
    segment = 0;
    SetParticle(source);
    level = 0.0f;
    time = 0.0f;
  }
};
static_assert(sizeof(RayRecord) == 40);

struct RayNode {
  int32_t object = 0;
  int16_t incidentLevel = 0;   // tenths of a dB
  int16_t reflectedLevel = 0;  // tenths of a dB
  float time = 0.0f;           // ms; a point list's value
  float x = 0.0f, y = 0.0f, z = 0.0f;

  Vector3D Position() const { return {x, y, z}; }
  float GetIncidentLevel() const { return incidentLevel * 0.1f; }
  float GetReflectedLevel() const { return reflectedLevel * 0.1f; }
  // Level x 10 truncated toward zero, kept within 16 bits.
  void SetIncidentLevel(double level) { incidentLevel = TenthsOfDecibel(level); }
  void SetReflectedLevel(double level) { reflectedLevel = TenthsOfDecibel(level); }
  static int16_t TenthsOfDecibel(double level);
};
static_assert(sizeof(RayNode) == 24);

struct RayResults {
  Vector3D sourcePoint;
  int32_t band = 4;            // 0..8 = 63 Hz .. 16 kHz
  int32_t levelReference = 1;  // 0 absolute, 1 relative to direct, 2 the same coloured by depth
  float speedOfSound = 343.7f;
  float longestPath = 0.0f;
  float fitStart = 0.0f;
  float fitEnd = 0.0f;
  float earlyDecayTime = 0.0f;
  float edtSlope = 0.0f, edtIntercept = 0.0f;
  float reverbTime = 0.0f;
  float rtSlope = 0.0f, rtIntercept = 0.0f;
  float cutOffLevel = -60.0f;
  float meanAbsorption[kOctaveBands] = {};
  float meanFreePath = 0.0f;
  float minLevel = 0.0f, maxLevel = 0.0f;
};
static_assert(sizeof(RayResults) == 112);

class RayManagementClass {
 public:
  RayManagementClass() = default;

  // --- Settings (the panel, the script and the chunk edit these).
  int32_t flags = 0;
  int32_t displayMode = 2;  // -1 point list, 0 static, 1 coverage, 2 incidence, 3 particles, 4 animated rays
  int32_t numericDisplay = 0;
  int32_t source = -1;
  int32_t maxReflections = 16;
  int32_t randomRays = 1000;
  int32_t generationMode = 1;
  float angularStep = 1.0f;
  float azimuthRange = 90.0f;
  float altitudeRange = 45.0f;
  float meshSpacing = 250.0f;
  float animationStep = 343.7f;
  float animationDistance = 0.0f;
  float spatialTolerance = 50.0f;
  float sourceLevel = 80.0f;
  float noiseLevel = 40.0f;
  int32_t currentRay = -1;
  int32_t colourSeed = 7700;
  int32_t running = 0;
  RayResults results;
  int32_t segmentCount = 0;
  int32_t reflectionCount = 0;
  float lastDrawnDistance = 0.0f;
  int32_t selectedRay = -1;

  // --- The arrays.
  int GetCount() const { return rayCount_; }
  int GetNodeCount() const { return nodeCount_; }
  int RayCapacity() const { return int(rays_.size()); }
  int NodeCapacity() const { return int(nodes_.size()); }
  bool HasArrays() const { return !rays_.empty() || !nodes_.empty(); }
  bool IsValidRay(int ray) const { return ray >= 0 && ray < rayCount_; }
  bool IsValidNode(int node) const { return node >= 0 && node < nodeCount_; }
  RayRecord& Ray(int ray) { return rays_[size_t(ray)]; }
  const RayRecord& Ray(int ray) const { return rays_[size_t(ray)]; }
  RayNode& Node(int node) { return nodes_[size_t(node)]; }
  const RayNode& Node(int node) const { return nodes_[size_t(node)]; }
  std::span<RayNode> Nodes() { return {nodes_.data(), size_t(nodeCount_)}; }
  std::span<const RayNode> Nodes() const { return {nodes_.data(), size_t(nodeCount_)}; }
  std::span<RayRecord> Rays() { return {rays_.data(), size_t(rayCount_)}; }
  std::span<const RayRecord> Rays() const { return {rays_.data(), size_t(rayCount_)}; }

  // Frees both arrays; counts 0, no selected ray, the animation rewound
  // and the longest path 0. `sourceStillValid` false sets `source` to -1.
  // The settings and the other results stay.
  void Clear(bool sourceStillValid = true);
  // Clears, then empty arrays of 4096 nodes and 128 rays. false (capacities
  // 0) after "Cannot allocate ray list." in `error`.
  bool AllocateBuffers();
  // A point of a point list: its value goes to the node's time. The index,
  // or -1 ("Cannot add new node.").
  int AddNode(float x, float y, float z, float value, int object);
  // Reserves `count` nodes for ray `ray` (0 <= ray <= rayCount gets its
  // node range); -1 on failure.
  int ReserveNodes(int ray, int count);
  // A traced path: hits[0] is the start, hits[1..count] the reflection
  // points (object and point). count is limited to `maxHits`. The new ray's
  // index, or -1.
  struct Hit {
    int32_t object;
    Vector3D point;
  };
  int AddRay(std::span<const Hit> hits, int count, int maxHits);
  // Many traced paths at once, stored as AddRay would one after another
  // (each limited to `maxHits` hits; a path of no hit is stored too): the
  // room is made once and the records are filled on all cores unless
  // `parallel` is false. false (the store as it was) after "Cannot add new
  // ray." in `error`.
  bool AddRays(std::span<const std::span<const Hit>> paths, int maxHits, bool parallel = true);
  // Room for `rays` more rays and `nodes` more nodes in one growth each (in
  // the usual steps), so a generation that knows its paths grows once;
  // false after "Cannot add new ray." in `error`.
  bool Reserve(int64_t rays, int64_t nodes);
  // Both arrays cut to count + 1 records (after a generation).
  void Compact();
  // Sorts the point list by value: ascending for key > 0, else descending;
  // equal values keep their order.
  void SortNodeList(int key);

  // --- The "RAYv501" chunk payload (from offset 12 of the chunk).
  int32_t ChunkPayloadLength() const;
  std::vector<uint8_t> WriteChunkPayload() const;
  // Reads a payload into this store; false (store unchanged) with the reason
  // in `error` when it is short, its counts or capacities do not fit its
  // length, or a ray's nodes lie outside the node count.
  bool ReadChunkPayload(std::span<const uint8_t> payload);

  // The last failure's message.
  std::string error;

 private:
  bool GrowNodes(size_t capacity);
  bool GrowRays(size_t capacity);

  std::vector<RayRecord> rays_;
  std::vector<RayNode> nodes_;
  int32_t rayCount_ = 0;
  int32_t nodeCount_ = 0;
};

// The ray file: the 16-byte signature and one chunk.
std::vector<uint8_t> RayFileBytes(const RayManagementClass& store);
