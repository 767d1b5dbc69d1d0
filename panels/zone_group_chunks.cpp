/*
 * Turns the model's zone groups into one fixed-size chunk and back. Writing builds the payload
 * straight from the model. Reading has two steps: PrepareChunks decodes into pending_ and leaves
 * the model alone, then CommitChunks copies the result into the model. A load that stops between
 * the two therefore leaves the groups as they were.
 */
#include "panels/zone_group_chunks.h"

#include <cstdio>
#include <cstring>

#include "common/chunk_file.h"
#include "model/model3d.h"

namespace {

// Reading masks the stored flags word with these bits, so any other bit in a file does not reach
// the model.
constexpr int32_t kGroupSwitches = kZoneHidden | kZoneOff | kZoneThermal | kZoneLocked;

}  // namespace

std::vector<std::uint8_t> ZoneGroupsPayload(const Model3DClass& model) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kZoneGroupPayloadSize);
  for (const ObjectGroup& g : model.groups) {
    const int32_t flags = g.flags;
    const auto* f = reinterpret_cast<const std::uint8_t*>(&flags);
    bytes.insert(bytes.end(), f, f + sizeof(flags));
    char name[32] = {};
    std::memcpy(name, g.name, sizeof(name) - 1);  // the last byte stays NUL
    bytes.insert(bytes.end(), name, name + sizeof(name));
  }
  return bytes;
}

std::optional<ZoneGroupRecords> ReadZoneGroupsPayload(std::span<const std::uint8_t> payload) {
  if (payload.size() < kZoneGroupPayloadSize) return std::nullopt;
  ByteCursor in(payload);
  ZoneGroupRecords groups{};
  for (int g = 0; g < kZoneGroupCount; ++g) {
    ObjectGroup& r = groups[std::size_t(g)];
    int32_t flags = 0;
    if (!in.ReadInt32(flags) || !in.ReadText(r.name, sizeof(r.name))) return std::nullopt;
    r.flags = flags & kGroupSwitches;
    // Numbers are one higher than the index, so group 0 with an empty name becomes "Group 01".
    if (r.name[0] == '\0') std::snprintf(r.name, sizeof(r.name), "Group %02d", g + 1);
  }
  return groups;
}

bool ZoneGroupChunks::OwnsChunk(std::string_view tag) const { return tag == kZoneGroupChunkTag; }

bool ZoneGroupChunks::PrepareChunks(const std::vector<KeptChunk>& chunks, std::string&) {
  // Forgets groups that an earlier prepare left uncommitted, so they cannot end up in the model
  // being read now.
  pending_.reset();
  prepared_ = true;
  // The last whole chunk of the file wins; a damaged one is left out.
  for (const KeptChunk& c : chunks)
    if (auto groups = ReadZoneGroupsPayload(c.payload)) pending_ = groups;
  return true;
}

void ZoneGroupChunks::CommitChunks() {
  // Makes a commit without a prepare, or a second commit after one, do nothing.
  if (!prepared_) return;
  prepared_ = false;
  // Without the chunk the model keeps the groups its reading started with
  // (a new model's).
  if (pending_) {
    for (int g = 0; g < kZoneGroupCount; ++g) model_.groups[g] = (*pending_)[std::size_t(g)];
    pending_.reset();
  }
}

std::vector<KeptChunk> ZoneGroupChunks::ChunksToWrite() {
  return {KeptChunk{kZoneGroupChunkTag, ZoneGroupsPayload(model_)}};
}
