#pragma once
// The chunks that subsystems keep in the model file (the analysis grid, the
// exporters' settings, ...), gathered into the one owner the model file
// knows: each chunk goes to the subsystem that owns its tag, and the file is
// refused when any of them refuses its chunks.
#include <vector>

#include "model/model_file.h"

namespace olx::app {

class ModelChunkOwners : public ModelChunkOwner {
 public:
  void Add(ModelChunkOwner* owner);
  void Remove(ModelChunkOwner* owner);
  bool Empty() const { return owners_.empty(); }

  bool OwnsChunk(std::string_view tag) const override;
  bool PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) override;
  void CommitChunks() override;
  std::vector<KeptChunk> ChunksToWrite() override;
  std::size_t OwnBytes(std::string_view tag, std::span<const std::uint8_t> payload) const override;

 private:
  ModelChunkOwner* OwnerOf(std::string_view tag) const;
  std::vector<ModelChunkOwner*> owners_;
};

}  // namespace olx::app
