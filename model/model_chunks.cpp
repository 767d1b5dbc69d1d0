#include "model/model_chunks.h"

#include <cmath>
#include <cstddef>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/grid_chunk_extent.h"
#include "model/model3d.h"

namespace {

template <class Source, class T>
bool ReadTable(Source& in, RecordTable<T>& table, int capacity) {
  if (capacity == 0) return true;
  return in.ReadBytes(table.Data(), sizeof(T) * size_t(capacity));
}

bool Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

bool IsObjectOrNone(int index, int objectCount) { return index == -1 || (index >= 0 && index < objectCount); }

// The counts the records in use are checked against.
struct TableCounts {
  int zones, objects, nodes;
};

// Checks object i against the counts; repairs nothing. `previousEnd` is the
// end of the node range of the object before.
bool ValidObject(const ObjectData& o, int i, const TableCounts& n, int& previousEnd, std::string* why) {
  if (o.type < kVoid || o.type > kCamera) return Fail(why, "object type out of range");
  if (o.zone < 0 || o.zone >= n.zones) return Fail(why, "object zone out of range");
  // `lastNode` is one past the object's last node. The editing code keeps
  // the ranges in object order without overlap (it shifts the ranges of
  // the later objects), so a file must too.
  if (o.firstNode < previousEnd || o.firstNode > o.lastNode || o.lastNode > n.nodes)
    return Fail(why, "object node range out of range");
  previousEnd = o.lastNode;
  if (!IsObjectOrNone(o.link, n.objects) || o.link == i) return Fail(why, "object parent out of range");
  if (!IsObjectOrNone(o.group, n.objects)) return Fail(why, "object group out of range");
  if (!IsObjectOrNone(o.target, n.objects)) return Fail(why, "object target out of range");
  if (o.material < -1 || o.alternate < -1) return Fail(why, "object element out of range");
  return true;
}

bool ValidNode(const NodeData& node, const TableCounts& n, std::string* why) {
  const int limit = node.LinksObject() ? n.objects : n.nodes;
  if (node.link != -1 && (node.link < 0 || node.link >= limit)) return Fail(why, "node link out of range");
  // A coordinate that is not a number, or one beyond any model's extent,
  // cannot be drawn, measured or saved back.
  if (!IsModelPoint(node.position)) return Fail(why, "node position not a number within the model's extent");
  return true;
}

// Whether one node passes ValidNode, as a 0/1 word without branches.
uint32_t NodeFails(const NodeData& node, const TableCounts& n) {
  const bool linksObject = (node.flags & (kNodeFollowsVector | kNodeSlidesOnVector)) == 0 &&
                           (node.type == kNodeConstrained || (node.flags & (kNodeOnParentPlane | kNodeInsideParent)) != 0);
  const uint32_t limit = uint32_t(linksObject ? n.objects : n.nodes);
  // A negative link other than -1 is above every limit as unsigned.
  uint32_t bad = uint32_t(node.link != -1) & uint32_t(uint32_t(node.link) >= limit);
  // Beyond the largest coordinate, infinite or not a number: the magnitude's
  // bits above those of the limit (NaNs and infinities are above any).
  uint32_t x, y, z;
  std::memcpy(&x, &node.position.x, 4);
  std::memcpy(&y, &node.position.y, 4);
  std::memcpy(&z, &node.position.z, 4);
  const uint32_t farthest = std::bit_cast<uint32_t>(kMaxModelCoordinate);
  bad |= uint32_t((x & 0x7FFFFFFFu) > farthest) | uint32_t((y & 0x7FFFFFFFu) > farthest) |
         uint32_t((z & 0x7FFFFFFFu) > farthest);
  return bad;
}

// Whether every node of `nodes` passes ValidNode: the same tests without
// branches, four nodes at a time where SSE2 is there, so that a table of
// many nodes is checked at memory speed.
bool NodesValid(const NodeData* nodes, int count, const TableCounts& n) {
  uint32_t bad = 0;
  int i = 0;
#ifdef __SSE2__
  static_assert(sizeof(NodeData) == 32 && offsetof(NodeData, type) == 0 && offsetof(NodeData, link) == 4 &&
                offsetof(NodeData, position) == 8 && offsetof(NodeData, flags) == 24);
  const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF);
  const __m128i farthest = _mm_set1_epi32(std::bit_cast<int32_t>(kMaxModelCoordinate));
  const __m128i sign = _mm_set1_epi32(int32_t(0x80000000u));
  const __m128i objects = _mm_set1_epi32(n.objects), nodeLimit = _mm_set1_epi32(n.nodes);
  const __m128i none = _mm_set1_epi32(-1), zero = _mm_setzero_si128();
  const __m128i vectorFlags = _mm_set1_epi32(kNodeFollowsVector | kNodeSlidesOnVector);
  const __m128i parentFlags = _mm_set1_epi32(kNodeOnParentPlane | kNodeInsideParent);
  const __m128i constrained = _mm_set1_epi32(kNodeConstrained);
  __m128i anyBad = zero;
  for (; i + 4 <= count; i += 4) {
    // Each node is two quads: (type, link, x, y) and (z, modifier, flags, -).
    const auto* p = reinterpret_cast<const __m128i*>(nodes + i);
    __m128i a0 = _mm_loadu_si128(p + 0), a1 = _mm_loadu_si128(p + 2), a2 = _mm_loadu_si128(p + 4),
            a3 = _mm_loadu_si128(p + 6);
    __m128i b0 = _mm_loadu_si128(p + 1), b1 = _mm_loadu_si128(p + 3), b2 = _mm_loadu_si128(p + 5),
            b3 = _mm_loadu_si128(p + 7);
    // Transposed: one field of the four nodes per register.
    const __m128i a01l = _mm_unpacklo_epi32(a0, a1), a23l = _mm_unpacklo_epi32(a2, a3);
    const __m128i a01h = _mm_unpackhi_epi32(a0, a1), a23h = _mm_unpackhi_epi32(a2, a3);
    const __m128i type = _mm_unpacklo_epi64(a01l, a23l), link = _mm_unpackhi_epi64(a01l, a23l);
    const __m128i x = _mm_unpacklo_epi64(a01h, a23h), y = _mm_unpackhi_epi64(a01h, a23h);
    const __m128i b01l = _mm_unpacklo_epi32(b0, b1), b23l = _mm_unpacklo_epi32(b2, b3);
    const __m128i b01h = _mm_unpackhi_epi32(b0, b1), b23h = _mm_unpackhi_epi32(b2, b3);
    const __m128i z = _mm_unpacklo_epi64(b01l, b23l), flags = _mm_unpacklo_epi64(b01h, b23h);

    const __m128i noVector = _mm_cmpeq_epi32(_mm_and_si128(flags, vectorFlags), zero);
    const __m128i noParent = _mm_cmpeq_epi32(_mm_and_si128(flags, parentFlags), zero);
    const __m128i isConstrained = _mm_cmpeq_epi32(type, constrained);
    // linksObject = noVector && (constrained || !noParent)
    const __m128i linksObject = _mm_and_si128(noVector, _mm_or_si128(isConstrained, _mm_andnot_si128(noParent, none)));
    const __m128i limit = _mm_or_si128(_mm_and_si128(linksObject, objects), _mm_andnot_si128(linksObject, nodeLimit));
    // Unsigned link < limit, through signed compares of sign-flipped words.
    const __m128i below = _mm_cmpgt_epi32(_mm_xor_si128(limit, sign), _mm_xor_si128(link, sign));
    const __m128i isNone = _mm_cmpeq_epi32(link, none);
    anyBad = _mm_or_si128(anyBad, _mm_andnot_si128(_mm_or_si128(below, isNone), none));
    // Magnitudes are below the sign bit, so signed compares order them.
    anyBad = _mm_or_si128(anyBad, _mm_cmpgt_epi32(_mm_and_si128(x, magnitude), farthest));
    anyBad = _mm_or_si128(anyBad, _mm_cmpgt_epi32(_mm_and_si128(y, magnitude), farthest));
    anyBad = _mm_or_si128(anyBad, _mm_cmpgt_epi32(_mm_and_si128(z, magnitude), farthest));
  }
  bad = uint32_t(_mm_movemask_epi8(anyBad));
#endif
  for (; i < count; ++i) bad |= NodeFails(nodes[i], n);
  return bad == 0;
}

enum class TableRead { Ok, CutShort, Invalid };

// Reads a whole table (its capacity) in blocks of about 256 KiB and checks
// each record in use as its block arrives, while it is still in the cache:
// `all` answers whether a run of records all pass (true lets every block
// through), and `check` tests record by record where it does not, naming
// the first that fails.
template <class Source, class T, class All, class Check>
TableRead ReadCheckedTable(Source& in, RecordTable<T>& table, int capacity, int count, All all, Check check) {
  const int block = std::max<int>(1, int((256 << 10) / sizeof(T)));
  for (int first = 0; first < capacity; first += block) {
    const int n = std::min(block, capacity - first);
    if (!in.ReadBytes(table.Data() + first, sizeof(T) * size_t(n))) return TableRead::CutShort;
    const int end = std::min(first + n, count);
    if (end > first && all(table.Data() + first, end - first)) continue;
    for (int i = first; i < end; ++i)
      if (!check(table[i], i)) return TableRead::Invalid;
  }
  return TableRead::Ok;
}

// A fixed-size text field whose last byte counts as NUL, whatever is stored.
void CopyTextOut(std::string& out, const char* field, size_t size) {
  out.assign(TextOfField(field, size - 1));
}

}  // namespace

// ---------------------------------------------------------------------------
// MODv401.

namespace {

// The payload from a loaded chunk (ByteCursor) or straight from the file
// (ChunkStream): the tables are read into place without an in-between copy.
template <class Source>
ChunkResult ReadModelTables(Source& in, Model3DClass& model, Model3DClass& messages, std::string* why,
                            int* highestElement) {
  auto clear = [&] {
    model.zones.Release();
    model.objects.Release();
    model.nodes.Release();
    model.currentZone = 0;
  };
  auto refuse = [&](const char* text) {
    Fail(why, text);
    clear();
    return ChunkResult::Invalid;
  };
  ModelChunkHeader h;
  if (!in.ReadRecord(h)) return refuse("model header cut short");
  if (h.zoneCapacity < 0 || h.objectCapacity < 0 || h.nodeCapacity < 0)
    return refuse("negative table capacity");
  // The capacities must account for the payload exactly, so that no table
  // is allocated beyond what the file holds.
  const uint64_t expected = uint64_t(sizeof(ModelChunkHeader)) + uint64_t(h.zoneCapacity) * sizeof(ZoneData) +
                            uint64_t(h.objectCapacity) * sizeof(ObjectData) +
                            uint64_t(h.nodeCapacity) * sizeof(NodeData);
  if (expected != in.Size()) return refuse("table capacities do not match the chunk length");
  if (h.zoneCount < 0 || h.zoneCount > h.zoneCapacity || h.objectCount < 0 ||
      h.objectCount > h.objectCapacity || h.nodeCount < 0 || h.nodeCount > h.nodeCapacity)
    return refuse("record count above capacity");

  RecordTable<ZoneData> zones;
  RecordTable<ObjectData> objects;
  RecordTable<NodeData> nodes;
  // Every record of the tables is read from the payload: no zero-fill.
  if (!zones.AllocateForOverwrite(h.zoneCapacity) || !objects.AllocateForOverwrite(h.objectCapacity) ||
      !nodes.AllocateForOverwrite(h.nodeCapacity)) {
    messages.ShowErrorMessage("Could not allocate required arrays.", 1);
    Fail(why, "could not allocate the tables");
    clear();
    return ChunkResult::NoMemory;
  }
  // The records in use are checked against the counts; nothing is repaired.
  const TableCounts counts{h.zoneCount, h.objectCount, h.nodeCount};
  int previousEnd = 0;
  int highest = -1;
  if (!ReadTable(in, zones, h.zoneCapacity)) return refuse("tables cut short");
  // Objects are checked in order (each node range starts where the last
  // ended); the element indices are gathered on the way.
  TableRead read = ReadCheckedTable(
      in, objects, h.objectCapacity, h.objectCount, [](const ObjectData*, int) { return false; },
      [&](const ObjectData& o, int i) {
        highest = std::max({highest, o.material, o.alternate});
        return ValidObject(o, i, counts, previousEnd, why);
      });
  if (read == TableRead::Ok)
    read = ReadCheckedTable(
        in, nodes, h.nodeCapacity, h.nodeCount,
        [&](const NodeData* first, int n) { return NodesValid(first, n, counts); },
        [&](const NodeData& n, int) { return ValidNode(n, counts, why); });
  if (read == TableRead::CutShort) return refuse("tables cut short");
  if (read == TableRead::Invalid) {
    clear();
    return ChunkResult::Invalid;
  }
  zones.SetCount(h.zoneCount);
  objects.SetCount(h.objectCount);
  nodes.SetCount(h.nodeCount);
  model.zones = std::move(zones);
  model.objects = std::move(objects);
  model.nodes = std::move(nodes);

  // Pointers into the tables that name nothing become none.
  model.currentObject = IsObjectOrNone(h.currentObject, h.objectCount) ? h.currentObject : -1;
  model.cuttingPlane = IsObjectOrNone(h.cuttingPlane, h.objectCount) ? h.cuttingPlane : -1;
  model.selectedCount = std::clamp(h.selectedCount, 0, h.objectCount);
  model.spareOptions = h.spareOptions;
  model.options = h.options;
  model.options2 = h.options2;
  model.snapRadius = h.snapRadius;
  for (int z = 0; z < h.zoneCount; ++z) {
    ZoneData& zone = model.zones[z];
    zone.name[sizeof zone.name - 1] = '\0';
    // Design values a zone must not lack (relative humidity and the like).
    if (zone.designValues[8] < 0.001f) zone.designValues[8] = 0.5f;
    if (zone.designValues[9] < 0.001f) zone.designValues[9] = 60.0f;
    if (zone.designValues[10] < 0.001f) zone.designValues[10] = 1.0f;
    if (zone.designValues[11] < 0.001f) zone.designValues[11] = 300.0f;
  }
  model.modified = 0;
  model.currentZone = model.IsValidZone(h.currentZone) ? h.currentZone : 0;
  if (highestElement) *highestElement = highest;
  return ChunkResult::Ok;
}

}  // namespace

ChunkResult ReadModelChunk(ByteCursor payload, Model3DClass& model, Model3DClass& messages, std::string* why,
                           int* highestElement) {
  return ReadModelTables(payload, model, messages, why, highestElement);
}

ChunkResult ReadModelChunk(ChunkStream& payload, Model3DClass& model, Model3DClass& messages, std::string* why,
                           int* highestElement) {
  return ReadModelTables(payload, model, messages, why, highestElement);
}

void WriteModelChunk(ChunkWriter& writer, Model3DClass& model) {
  ModelChunkHeader h{};
  h.zoneCapacity = model.zones.Capacity();
  h.zoneCount = model.zones.Count();
  h.objectCapacity = model.objects.Capacity();
  h.objectCount = model.objects.Count();
  h.nodeCapacity = model.nodes.Capacity();
  h.nodeCount = model.nodes.Count();
  h.currentZone = model.currentZone;
  h.currentObject = model.currentObject;
  h.selectedCount = model.selectedCount;
  h.cuttingPlane = model.cuttingPlane;
  h.spareOptions = model.spareOptions;
  h.options = model.options;
  h.options2 = model.options2;
  h.snapRadius = model.snapRadius;
  const uint64_t length = sizeof h + uint64_t(h.zoneCapacity) * sizeof(ZoneData) +
                          uint64_t(h.objectCapacity) * sizeof(ObjectData) +
                          uint64_t(h.nodeCapacity) * sizeof(NodeData);
  if (length > uint64_t(INT32_MAX)) {
    writer.SetWriteError();  // a model that no file can hold
    return;
  }
  writer.WriteChunkHeader(kModelChunkTag, int32_t(length));
  writer.WriteRecord(h);
  if (h.zoneCapacity) writer.WriteBytes(model.zones.Data(), sizeof(ZoneData) * size_t(h.zoneCapacity));
  if (h.objectCapacity) writer.WriteBytes(model.objects.Data(), sizeof(ObjectData) * size_t(h.objectCapacity));
  if (h.nodeCapacity) writer.WriteBytes(model.nodes.Data(), sizeof(NodeData) * size_t(h.nodeCapacity));
  model.modified = 0;
}

bool TablesAsTheReaderChecksThem(const RecordTable<ZoneData>& zones, const RecordTable<ObjectData>& objects,
                                 const RecordTable<NodeData>& nodes, std::string* why) {
  const TableCounts counts{zones.Count(), objects.Count(), nodes.Count()};
  int previousEnd = 0;
  for (int i = 0; i < counts.objects; ++i)
    if (!ValidObject(objects[i], i, counts, previousEnd, why)) return false;
  for (int i = 0; i < counts.nodes; ++i)
    if (!ValidNode(nodes[i], counts, why)) return false;
  return true;
}

bool ElementIndicesFit(const Model3DClass& model, int elementCount) {
  for (int i = 0; i < model.objects.Count(); ++i) {
    const ObjectData& o = model.objects[i];
    if (o.material >= elementCount || o.alternate >= elementCount) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// JOBv401.

bool ReadProjectInfo(ByteCursor in, ProjectInfo& info) {
  JobPayloadHeader h;
  if (!in.ReadRecord(h) || h.notesLength < 0) return false;
  const size_t n = std::min<size_t>(size_t(h.notesLength), in.Remaining());
  ProjectInfo read;
  CopyTextOut(read.jobName, h.jobName, sizeof h.jobName);
  CopyTextOut(read.reference, h.reference, sizeof h.reference);
  CopyTextOut(read.description, h.description, sizeof h.description);
  CopyTextOut(read.client, h.client, sizeof h.client);
  const std::span<const uint8_t> notes = in.Rest().first(n);
  read.notes.assign(TextOfField(reinterpret_cast<const char*>(notes.data()), notes.size()));
  info = std::move(read);
  return true;
}

void WriteProjectInfo(ChunkWriter& writer, const ProjectInfo& info) {
  JobPayloadHeader h{};
  const size_t n = std::min<size_t>(info.notes.size(), size_t(INT32_MAX) - sizeof h);
  h.notesLength = int32_t(n);
  CopyTextField(h.jobName, sizeof h.jobName, info.jobName);
  CopyTextField(h.reference, sizeof h.reference, info.reference);
  CopyTextField(h.description, sizeof h.description, info.description);
  CopyTextField(h.client, sizeof h.client, info.client);
  writer.WriteChunkHeader(kJobChunkTag, int32_t(sizeof h + n));
  writer.WriteRecord(h);
  writer.WriteBytes(info.notes.data(), n);
}

// ---------------------------------------------------------------------------
// GENv402.

bool ReadGeneralChunk(ByteCursor in, GeneralPayload& general, std::string& currency,
                      std::string_view settingCurrency) {
  GeneralPayload g;
  if (!in.ReadRecord(g)) return false;
  g.weatherFile[sizeof g.weatherFile - 1] = '\0';
  if (std::memcmp(g.currencyMarker, "Cur:", 4) == 0) {
    currency.assign(TextOfField(g.currency, sizeof g.currency));
  } else {
    currency.assign(settingCurrency);
  }
  general = g;
  return true;
}

void ApplyGeneralToModel(const GeneralPayload& g, Model3DClass& model) {
  model.valueChannel = (g.valueChannel < 0 || g.valueChannel > 2) ? 0 : g.valueChannel;
  model.adjacencyStamp = g.adjacencyStamp;
  model.morphSteps = g.morphSteps;
  model.terrainClass = g.terrainClass;
  model.sampleSpacing = g.sampleSpacing;
  model.defaultExtrusion = g.defaultExtrusion;
  model.offsetDistance = g.offsetDistance;
  std::copy(std::begin(g.valueChannelCodes), std::end(g.valueChannelCodes), model.valueChannelCodes);
  model.calcOptions = g.calcOptions;
  model.buildingType = g.buildingType;
  // Also catches a NaN.
  model.adjacencyTolerance = g.adjacencyTolerance >= 1.0f ? g.adjacencyTolerance : 1.0f;
}

GeneralPayload GeneralFromModel(const GeneralPayload& general, const Model3DClass& model,
                                std::string_view currency) {
  GeneralPayload g = general;
  g.valueChannel = model.valueChannel;
  g.adjacencyStamp = model.adjacencyStamp;
  g.morphSteps = model.morphSteps;
  g.terrainClass = model.terrainClass;
  g.sampleSpacing = model.sampleSpacing;
  g.defaultExtrusion = model.defaultExtrusion;
  g.offsetDistance = model.offsetDistance;
  std::copy(std::begin(model.valueChannelCodes), std::end(model.valueChannelCodes), g.valueChannelCodes);
  g.calcOptions = model.calcOptions;
  g.buildingType = model.buildingType;
  g.adjacencyTolerance = model.adjacencyTolerance;
  std::memcpy(g.currencyMarker, "Cur:", 4);
  std::memset(g.currency, 0, sizeof g.currency);
  std::memcpy(g.currency, currency.data(), std::min(currency.size(), sizeof g.currency));
  g.weatherFile[sizeof g.weatherFile - 1] = '\0';
  return g;
}

void WriteGeneralChunk(ChunkWriter& writer, const GeneralPayload& general) {
  writer.WriteChunkHeader(kGeneralChunkTag, int32_t(sizeof general));
  writer.WriteRecord(general);
}

// ---------------------------------------------------------------------------
// BMPv500.

bool ReadBackgroundChunk(ByteCursor in, BackgroundPayload& background) {
  BackgroundPayload b;
  if (!in.ReadRecord(b)) return false;
  b.path[sizeof b.path - 1] = '\0';
  background = b;
  return true;
}

void ApplyBackgroundToModel(const BackgroundPayload& b, Model3DClass& model) {
  std::copy(std::begin(b.size), std::end(b.size), model.backgroundSize);
  std::copy(std::begin(b.position), std::end(b.position), model.backgroundPosition);
  model.backgroundShown = b.shown;
  model.backgroundMode = b.mode;
  CopyTextField(model.backgroundPath, sizeof model.backgroundPath, TextOfField(b.path, sizeof b.path));
}

BackgroundPayload BackgroundFromModel(const Model3DClass& model) {
  BackgroundPayload b{};
  std::copy(std::begin(model.backgroundSize), std::end(model.backgroundSize), b.size);
  std::copy(std::begin(model.backgroundPosition), std::end(model.backgroundPosition), b.position);
  b.shown = model.backgroundShown;
  b.mode = model.backgroundMode;
  CopyTextField(b.path, sizeof b.path, TextOfField(model.backgroundPath, sizeof model.backgroundPath));
  b.loadImage = model.backgroundLoaded ? 1 : 0;
  return b;
}

void WriteBackgroundChunk(ChunkWriter& writer, const BackgroundPayload& background) {
  writer.WriteChunkHeader(kBackgroundChunkTag, int32_t(sizeof background));
  writer.WriteRecord(background);
}

// ---------------------------------------------------------------------------
// C3Dv400 / C3Dv500.

namespace {
constexpr size_t StoredViewOffset(int i) { return offsetof(ViewChunkPayload, stored) + size_t(i) * sizeof(ViewRecord); }
}  // namespace

bool ReadViewPayload(ByteCursor in, bool olderLayout, ViewChunkState& views) {
  uint8_t b[kViewChunkSize];
  if (!in.ReadBytes(b, sizeof b)) return false;
  ViewChunkState v;
  std::memcpy(&v.current, b + offsetof(ViewChunkPayload, current), sizeof(ViewRecord));
  std::memcpy(&v.monochrome, b + offsetof(ViewChunkPayload, monochrome), 4);
  for (int i = 0; i < 5; ++i) std::memcpy(&v.stored[i], b + StoredViewOffset(i), sizeof(ViewRecord));
  std::memcpy(&v.optionBits, b + offsetof(ViewChunkPayload, optionBits), 4);
  if (olderLayout) v.optionBits = 0;
  views = v;
  return true;
}

void WriteViewPayload(ChunkWriter& writer, const ViewChunkState& views) {
  uint8_t b[kViewChunkSize] = {};
  // The rotation's work values are recomputed from the angles; they are not
  // part of the view's state.
  auto put = [&b](size_t at, ViewRecord r) {
    std::memset(r.rotation.work, 0, sizeof r.rotation.work);
    std::memcpy(b + at, &r, sizeof r);
  };
  put(offsetof(ViewChunkPayload, current), views.current);
  std::memcpy(b + offsetof(ViewChunkPayload, monochrome), &views.monochrome, 4);
  for (int i = 0; i < 5; ++i) put(StoredViewOffset(i), views.stored[i]);
  std::memcpy(b + offsetof(ViewChunkPayload, optionBits), &views.optionBits, 4);
  writer.WriteChunkHeader(kViewChunkTag, int32_t(sizeof b));
  writer.WriteBytes(b, sizeof b);
}

// ---------------------------------------------------------------------------
// Kept chunks.

bool IsForeignModelChunk(std::string_view tag) {
  static constexpr std::string_view kForeign[] = {kGridChunkTag, "G3Dv402", "G3Dv520", "GHTv520", "RAYv501",
                                                  "WRLv400", "RADv400", "POVv400", "CFDv521"};
  return std::find(std::begin(kForeign), std::end(kForeign), tag) != std::end(kForeign);
}

void WriteKeptChunk(ChunkWriter& writer, const KeptChunk& chunk) {
  // The tag goes back as it came, even when all eight bytes were text: cut
  // to seven it could turn into the tag of a chunk this reader knows.
  char tag[kChunkTagSize] = {};
  std::memcpy(tag, chunk.tag.data(), std::min(chunk.tag.size(), kChunkTagSize));
  const size_t length = std::min<size_t>(chunk.payload.size(), size_t(INT32_MAX - kGridLengthSurplus));
  // A grid chunk stores a length six bytes longer than its body (bytes that
  // do not make a body go back as they came).
  const bool gridBody = chunk.tag == kGridChunkTag && GridChunkBodySize(chunk.payload) == chunk.payload.size();
  const size_t stored = length + (gridBody ? kGridLengthSurplus : 0);
  writer.WriteBytes(tag, sizeof tag);
  writer.WriteInt32(int32_t(stored));
  writer.WriteBytes(chunk.payload.data(), length);
}
