/*
 * Keeps traced rays in two tables, ray records and reflection nodes, where a ray names its run of
 * consecutive nodes by index. The vectors' sizes are the capacities, grown in steps, while
 * rayCount_ and nodeCount_ say how many records are in use. Adding a path reserves room first,
 * then fills the records and raises the longest path. The same tables, spare records included, are
 * written to and read from a chunk payload, and a payload is checked in full before it replaces
 * anything.
 */
#include "analysis/acoustics/ray_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "common/chunk_file.h"
#include "common/geometry.h"

namespace {

// Largest arrays a chunk may ask for: a chunk is checked against its own
// length first, so these only keep the size arithmetic far from overflow.
constexpr int64_t kMaxRayRecords = 1 << 26;
constexpr int64_t kMaxNodeRecords = 1 << 28;

template <class T>
void Put(std::vector<uint8_t>& out, const T& value) {
  // Copies the value's memory as it lies, so T must be trivially copyable and its size and byte
  // order become part of the file format.
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

}  // namespace

// Cuts toward zero and holds the result within 16 bits: -12.34 dB becomes -123, and minus infinity
// becomes -32768. The range tests come before the cast, which would be undefined for a value that
// does not fit.
int16_t RayNode::TenthsOfDecibel(double level) {
  const double tenths = std::trunc(level * 10.0);
  if (!(tenths > -32768.0)) return -32768;  // NaN too
  if (tenths > 32767.0) return 32767;
  return int16_t(tenths);
}

void RayManagementClass::Clear(bool sourceStillValid) {
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<RayRecord>().swap(rays_);
  std::vector<RayNode>().swap(nodes_);
  rayCount_ = nodeCount_ = 0;
  selectedRay = -1;
  if (!sourceStillValid) source = -1;
  animationDistance = 0.0f;
  lastDrawnDistance = 0.0f;
  results.longestPath = 0.0f;
}

namespace {
// A table grown to `capacity` records; false (the table as it was) when the
// memory cannot be had.
template <class T>
bool GrowTable(std::vector<T>& table, size_t capacity) {
  // When resize runs out of memory the vector keeps its old contents, so a failed growth loses no
  // stored record.
  try {
    table.resize(capacity);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
}  // namespace

bool RayManagementClass::GrowNodes(size_t capacity) { return GrowTable(nodes_, capacity); }

bool RayManagementClass::GrowRays(size_t capacity) { return GrowTable(rays_, capacity); }

// Throws away whatever is stored and starts both tables at one growth step. The adding methods
// call it when they find a table empty. If either table cannot be had, both are released, so no
// half-allocated store remains.
bool RayManagementClass::AllocateBuffers() {
  Clear();
  if (!GrowNodes(kRayNodeGrowth) || !GrowRays(kRayGrowth)) {
    Clear();
    error = "Cannot allocate ray list.";
    return false;
  }
  selectedRay = -1;
  return true;
}

// Adds a single point that belongs to no ray, with `value` kept in the node's time field. Returns
// its index, or -1 with `error` set.
int RayManagementClass::AddNode(float x, float y, float z, float value, int object) {
  if (nodes_.empty() && !AllocateBuffers()) return -1;
  // Keeps at least three free slots before the write. Growing may move the table, so the reference
  // below is taken afterwards, and references held by callers do not survive this call.
  if (int(nodes_.size()) - 3 < nodeCount_ && !GrowNodes(nodes_.size() + kRayNodeGrowth)) {
    error = "Cannot add new node.";
    return -1;
  }
  RayNode& n = nodes_[size_t(nodeCount_)];
  n = RayNode{};
  n.object = object;
  n.x = x, n.y = y, n.z = z;
  n.time = value;
  return nodeCount_++;
}

// Claims `count` consecutive nodes without filling them; the caller must write them. Returns 1,
// not an index, and finds the range through the ray record.
int RayManagementClass::ReserveNodes(int ray, int count) {
  if (count < 0) return -1;
  if (nodes_.empty() && !AllocateBuffers()) return -1;
  // Two slots stay free beyond the claimed ones. The sum is made in 64 bits so that it cannot
  // overflow before the limit is tested.
  const int64_t needed = int64_t(nodeCount_) + count + 2;
  if (needed > kMaxNodeRecords) {
    error = "Cannot add new ray node.";
    return -1;
  }
  if (int64_t(nodes_.size()) - 2 < int64_t(nodeCount_) + count) {
    int64_t capacity = int64_t(nodes_.size());
    while (capacity < needed) capacity += kRayNodeGrowth;
    if (!GrowNodes(size_t(capacity))) {
      error = "Cannot add new ray node.";
      return -1;
    }
  }
  // `ray` may equal rayCount_, because AddRay reserves for the record it is about to count. For an
  // index outside this range the nodes are still claimed, but no record points to them.
  if (ray >= 0 && ray <= rayCount_ && ray < int(rays_.size())) {
    rays_[size_t(ray)].firstNode = nodeCount_;
    rays_[size_t(ray)].endNode = nodeCount_ + count;
  }
  nodeCount_ += count;
  return 1;
}

namespace {
// The records of one traced path: its nodes from `node` on, its path
// length from the start (hits[0]) through every hit, and the particle at
// the source.
void FillRay(RayRecord& r, RayNode* nodes, int node, std::span<const RayManagementClass::Hit> hits, int count,
             const Vector3D& source) {
  // hits[0] is the start of the path and gets no node, so `hits` must hold count + 1 entries. A
  // start and two hits from node 10 on give firstNode 10, endNode 12 and lastNode 1: endNode is
  // one past the end of the table range, while lastNode counts from firstNode.
  r.firstNode = node;
  r.endNode = node + count;
  double path = 0.0;
  for (int i = 0; i < count; ++i) {
    RayNode& n = nodes[i];
    n = RayNode{};
    n.object = hits[size_t(i + 1)].object;
    const Vector3D& p = hits[size_t(i + 1)].point;
    n.x = p.x, n.y = p.y, n.z = p.z;
    path += Distance3D(hits[size_t(i)].point, p);
  }
  r.lastNode = count - 1;
  // A path of no length is stored as 1e-6, so the length stays above zero.
  r.pathLength = float(std::max(path, 1e-6));
  r.ResetParticle(source);
}
}  // namespace

int RayManagementClass::AddRay(std::span<const Hit> hits, int count, int maxHits) {
  if (rays_.empty() && !AllocateBuffers()) return -1;
  if (int(rays_.size()) - 2 < rayCount_ && !GrowRays(rays_.size() + kRayGrowth)) {
    error = "Cannot add new ray.";
    return -1;
  }
  // The span's size is one more than its reflections, hence the -1. An empty span gives -1 here
  // and is raised to 0 below.
  count = std::min({count, maxHits, int(hits.size()) - 1});
  if (count < 0) count = 0;
  // Done before rayCount_ goes up, so a failure here leaves the number of rays unchanged. It also
  // writes firstNode into the slot that is read below.
  if (ReserveNodes(rayCount_, count) < 0) return -1;
  const int index = rayCount_++;
  currentRay = index;
  RayRecord& r = rays_[size_t(index)];
  FillRay(r, nodes_.data() + r.firstNode, r.firstNode, hits, count, results.sourcePoint);
  results.longestPath = std::max(results.longestPath, r.pathLength);
  return index;
}

// Adds many paths at once with the same records as AddRay would make one by one. All node
// positions are fixed beforehand, so each path writes its own ray record and node range and the
// threads need no lock.
bool RayManagementClass::AddRays(std::span<const std::span<const Hit>> paths, int maxHits, bool parallel) {
  if (paths.empty()) return true;
  if (rays_.empty() && !AllocateBuffers()) return false;
  // Where each path's nodes go.
  std::vector<int64_t> first(paths.size() + 1, 0);
  // A running sum: with 10 nodes stored and paths of 4 and 3 hits under a high maxHits, `first`
  // becomes 10, 13, 15. Path i then owns the nodes from first[i] up to, but not including, first[i
  // + 1].
  first[0] = nodeCount_;
  for (size_t i = 0; i < paths.size(); ++i)
    first[i + 1] = first[i] + std::max<int64_t>(0, std::min<int64_t>(maxHits, int64_t(paths[i].size()) - 1));
  // All growth must happen here, as a table that moved during the fill would leave the threads
  // writing to freed memory.
  if (!Reserve(int64_t(paths.size()), first.back() - nodeCount_)) return false;
  const int base = rayCount_;
  const Vector3D source = results.sourcePoint;
  auto fill = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const int node = int(first[i]), count = int(first[i + 1] - first[i]);
      FillRay(rays_[size_t(base) + i], nodes_.data() + node, node, paths[i], count, source);
    }
  };
  if (parallel && paths.size() > 256)
    tbb::parallel_for(tbb::blocked_range<size_t>(0, paths.size(), 64),
                      [&](const tbb::blocked_range<size_t>& b) { fill(b.begin(), b.end()); });
  else
    fill(0, paths.size());
  // Taken after the parallel part, since the maximum is shared by all paths.
  for (size_t i = 0; i < paths.size(); ++i)
    results.longestPath = std::max(results.longestPath, rays_[size_t(base) + i].pathLength);
  rayCount_ += int(paths.size());
  nodeCount_ = int(first.back());
  currentRay = rayCount_ - 1;
  return true;
}

// Makes room for that many more rays and nodes without changing the counts. The limits are tested
// before either table grows. If the nodes cannot be had after the rays have grown, the store
// merely keeps a larger ray table.
bool RayManagementClass::Reserve(int64_t rays, int64_t nodes) {
  if (rays < 0 || nodes < 0 || rayCount_ + rays + 2 > kMaxRayRecords || nodeCount_ + nodes + 3 > kMaxNodeRecords) {
    error = "Cannot add new ray.";
    return false;
  }
  // Adds whole steps until the need is met; a table that is already large enough keeps its size.
  auto steps = [](int64_t needed, int64_t have, int64_t step) {
    while (have < needed) have += step;
    return have;
  };
  const int64_t r = steps(rayCount_ + rays + 2, int64_t(rays_.size()), kRayGrowth);
  const int64_t n = steps(nodeCount_ + nodes + 3, int64_t(nodes_.size()), kRayNodeGrowth);
  if (!GrowRays(size_t(r)) || !GrowNodes(size_t(n))) {
    error = "Cannot add new ray.";
    return false;
  }
  return true;
}

// Shortening the tables also shortens the chunk, which holds the spare records too. The one spare
// slot left is fewer than the adding methods ask for, so the next addition grows the tables again.
void RayManagementClass::Compact() {
  // The capacities become count + 1; the memory stays with the vectors (a
  // copy into a smaller block would cost more than it frees).
  if (size_t(nodeCount_) + 1 < nodes_.size()) nodes_.resize(size_t(nodeCount_) + 1);
  if (size_t(rayCount_) + 1 < rays_.size()) rays_.resize(size_t(rayCount_) + 1);
}

// Sorts by the time field, rising for a positive key and falling otherwise, and keeps equal values
// in their order. The ray records' node ranges are not adjusted, so the order suits a plain point
// list and not nodes that rays refer to.
void RayManagementClass::SortNodeList(int key) {
  if (nodeCount_ <= 0) return;
  auto begin = nodes_.begin(), end = nodes_.begin() + nodeCount_;
  // A strict weak ordering (equal values compare equal); NaN values sort last.
  if (key > 0) {
    std::stable_sort(begin, end, [](const RayNode& a, const RayNode& b) {
      return !std::isnan(a.time) && (std::isnan(b.time) || a.time < b.time);
    });
  } else {
    std::stable_sort(begin, end, [](const RayNode& a, const RayNode& b) {
      return !std::isnan(a.time) && (std::isnan(b.time) || a.time > b.time);
    });
  }
}

// Must agree with what WriteChunkPayload puts out and with the length ReadChunkPayload demands. It
// counts the tables' full sizes, not the records in use.
int32_t RayManagementClass::ChunkPayloadLength() const {
  if (rays_.empty() || nodes_.empty()) return kRayChunkBareLength;
  return int32_t(kRayChunkFixedLength + 40 * int64_t(rays_.size()) + 24 * int64_t(nodes_.size()));
}

std::vector<uint8_t> RayManagementClass::WriteChunkPayload() const {
  std::vector<uint8_t> out;
  out.reserve(size_t(ChunkPayloadLength()));
  // The order of the fields is the file format: seven integers, six floats, four counts, then the
  // results and tables. ReadChunkPayload takes them in the same order, so a change here needs the
  // same change there.
  for (int32_t v : {flags, displayMode, numericDisplay, source, maxReflections, randomRays, generationMode}) Put(out, v);
  for (float v : {angularStep, azimuthRange, altitudeRange, meshSpacing, animationStep, animationDistance}) Put(out, v);
  // With either table empty, neither the results nor any records are written, though the counts
  // still are.
  const bool arrays = !rays_.empty() && !nodes_.empty();
  Put(out, rayCount_);
  Put(out, nodeCount_);
  Put(out, int32_t(rays_.size()));
  Put(out, int32_t(nodes_.size()));
  if (arrays) {
    Put(out, results);
    // The records go out as raw memory, so RayRecord must stay 40 bytes and RayNode 24 for the
    // computed lengths to hold.
    const auto* r = reinterpret_cast<const uint8_t*>(rays_.data());
    out.insert(out.end(), r, r + rays_.size() * sizeof(RayRecord));
    const auto* n = reinterpret_cast<const uint8_t*>(nodes_.data());
    out.insert(out.end(), n, n + nodes_.size() * sizeof(RayNode));
  }
  out.insert(out.end(), 32, uint8_t(0));
  return out;
}

// Reads into local variables and assigns the members at the end, so a refused payload changes
// nothing but `error`.
bool RayManagementClass::ReadChunkPayload(std::span<const uint8_t> payload) {
  ByteCursor in(payload);
  int32_t ints[7];
  float floats[6];
  int32_t counts[4];
  for (int32_t& v : ints) in.ReadInt32(v);
  for (float& v : floats) in.ReadFloat(v);
  for (int32_t& v : counts) in.ReadInt32(v);
  if (in.Failed()) {
    error = "The ray data is cut short.";
    return false;
  }
  int32_t rayCount = counts[0], nodeCount = counts[1];
  // Held in 64 bits because 40 bytes times the largest permitted ray capacity no longer fits in
  // 32.
  const int64_t rayCap = counts[2], nodeCap = counts[3];
  if (rayCount < 0 || nodeCount < 0 || rayCap < 0 || nodeCap < 0 || rayCap > kMaxRayRecords ||
      nodeCap > kMaxNodeRecords) {
    error = "The ray data holds impossible counts.";
    return false;
  }
  const bool arrays = rayCap > 0 && nodeCap > 0;
  // Compared with the real payload before any allocation, so a short chunk with huge counts cannot
  // ask for huge tables. Capacities of 10 rays and 100 nodes need 2800 bytes beyond the fixed
  // part.
  const int64_t needed =
      arrays ? kRayChunkFixedLength + 40 * rayCap + 24 * nodeCap : int64_t(kRayChunkBareLength);
  if (int64_t(payload.size()) < needed) {
    error = "The ray data is shorter than its counts say.";
    return false;
  }
  // Starts from the present results, which therefore remain when the payload carries no tables.
  RayResults res = results;
  std::vector<RayRecord> rays;
  std::vector<RayNode> nodes;
  if (arrays) {
    try {
      rays.resize(size_t(rayCap));
      nodes.resize(size_t(nodeCap));
    } catch (const std::bad_alloc&) {
      error = "Could not allocate ray/particle list.";
      return false;
    }
    in.ReadRecord(res);
    in.ReadBytes(rays.data(), rays.size() * sizeof(RayRecord));
    in.ReadBytes(nodes.data(), nodes.size() * sizeof(RayNode));
    if (in.Failed()) {
      error = "The ray data is cut short.";
      return false;
    }
    // A count above its capacity is cut to it, so 12 rays in a table of 10 become 10.
    rayCount = int32_t(std::min<int64_t>(rayCount, rayCap));
    nodeCount = int32_t(std::min<int64_t>(nodeCount, nodeCap));
    for (int i = 0; i < rayCount; ++i) {
      const RayRecord& r = rays[size_t(i)];
      // The level and drawing figures index nodes through these fields, so each must stay inside
      // the used nodes. A ray from 4 to 7 must have lastNode 2 and a segment from 0 to 2. Ranges
      // that overlap between rays are accepted; CalcRayLevels handles those in order.
      const bool inside = r.firstNode >= 0 && r.endNode > r.firstNode && r.endNode <= nodeCount &&
                          r.lastNode == r.endNode - r.firstNode - 1 && r.segment >= 0 && r.segment <= r.lastNode;
      if (!inside) {
        error = "Ray " + std::to_string(i) + " refers to reflection points beyond the stored ones.";
        return false;
      }
    }
  } else {
    rayCount = nodeCount = 0;
  }
  // Checked: take it all.
  flags = ints[0];
  displayMode = ints[1];
  numericDisplay = ints[2];
  source = ints[3];
  maxReflections = ints[4];
  randomRays = ints[5];
  generationMode = ints[6];
  angularStep = floats[0];
  azimuthRange = floats[1];
  altitudeRange = floats[2];
  meshSpacing = floats[3];
  animationStep = floats[4];
  animationDistance = floats[5];
  results = res;
  rays_ = std::move(rays);
  nodes_ = std::move(nodes);
  rayCount_ = rayCount;
  nodeCount_ = nodeCount;
  selectedRay = -1;
  // Becomes -1 when the payload holds no rays.
  currentRay = rayCount_ - 1;
  return true;
}

// Builds a whole ray file in memory: signature, chunk tag, payload length, payload. The buffer
// starts as zeros, so bytes the copies do not reach stay zero.
std::vector<uint8_t> RayFileBytes(const RayManagementClass& store) {
  const std::vector<uint8_t> payload = store.WriteChunkPayload();
  std::vector<uint8_t> out(kSignatureSize + kChunkHeaderSize + payload.size(), 0);
  std::memcpy(out.data(), kRayFileSignature, sizeof(kRayFileSignature));
  std::memcpy(out.data() + kSignatureSize, kRayChunkTag, sizeof(kRayChunkTag));
  // The stored length covers the payload alone, without the chunk's header.
  const int32_t length = int32_t(payload.size());
  std::memcpy(out.data() + kSignatureSize + kChunkTagSize, &length, sizeof(length));
  if (!payload.empty()) std::memcpy(out.data() + kSignatureSize + kChunkHeaderSize, payload.data(), payload.size());
  return out;
}
