#pragma once
// The model's fifteen zone groups (their names and last switches) in the
// model file, chunk "ZGRv520": 15 records of an int32 flags word and a name
// of 32 bytes, 540 bytes in all, little-endian. The zones' group words
// travel in the zone records; the names that describe them travel with them,
// so that a group renamed in one model is not shown by the next one opened.
// A model file without the chunk (an older file) opens with the groups of a
// new model, "Group 01" to "Group 15"; a damaged chunk is left out the same
// way rather than refuse the whole model.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/model_file.h"
#include "model/model_records.h"
#include "panels/zone_groups.h"

class Model3DClass;

inline constexpr char kZoneGroupChunkTag[] = "ZGRv520";
inline constexpr std::size_t kZoneGroupPayloadSize = std::size_t(kZoneGroupCount) * (4 + 32);

using ZoneGroupRecords = std::array<ObjectGroup, kZoneGroupCount>;

std::vector<std::uint8_t> ZoneGroupsPayload(const Model3DClass& model);
// The records of a payload: empty when it is shorter than 540 bytes (bytes
// beyond them are left for a later layout). Flags keep only the four
// switches; a name is cut to 31 characters, and an empty one is replaced by
// the new-model name of its group.
std::optional<ZoneGroupRecords> ReadZoneGroupsPayload(std::span<const std::uint8_t> payload);

class ZoneGroupChunks : public ModelChunkOwner {
 public:
  explicit ZoneGroupChunks(Model3DClass& model) : model_(model) {}
  bool OwnsChunk(std::string_view tag) const override;
  bool PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) override;
  void CommitChunks() override;
  std::vector<KeptChunk> ChunksToWrite() override;

 private:
  Model3DClass& model_;
  std::optional<ZoneGroupRecords> pending_;
  bool prepared_ = false;
};
