#pragma once
// The analysis grid as the owner of its model-file chunks ("GRDv402",
// "G3Dv520" or the older "G3Dv402", "GHTv520"): the model file hands them
// over when a file was read and asks for them when it writes.
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "model/model_file.h"

class GridModelChunks : public ModelChunkOwner {
 public:
  explicit GridModelChunks(BaseGridClass& grid) : grid_(grid) {}
  bool OwnsChunk(std::string_view tag) const override;
  bool PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) override;
  void CommitChunks() override;
  std::vector<KeptChunk> ChunksToWrite() override;
  // A grid chunk's body, taken by its contents (its stored length is longer).
  std::size_t OwnBytes(std::string_view tag, std::span<const std::uint8_t> payload) const override;

 private:
  BaseGridClass& grid_;
  std::unique_ptr<BaseGridClass> pending_;
};

// The grid's block of an undo step: its node records, then its settings,
// lines and volume (the settings-only form of its chunk writer); empty when
// there is no grid. Reading puts all of them back, the results included (an
// empty block frees the grid); false, the grid untouched, when the bytes are
// not a whole block.
bool WriteGridUndoBlock(BaseGridClass& grid, std::vector<std::uint8_t>& out);
bool ReadGridUndoBlock(BaseGridClass& grid, const std::vector<std::uint8_t>& in);
