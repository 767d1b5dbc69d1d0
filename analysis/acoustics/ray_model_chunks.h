#pragma once
// The ray store as the owner of its model-file chunk ("RAYv501"): a model
// file read replaces the rays with the file's (none when the file holds no
// ray chunk; the settings then stay), and a model file written carries the
// store's chunk.
#include <optional>

#include "analysis/acoustics/ray_store.h"
#include "model/model_file.h"

class RayModelChunks : public ModelChunkOwner {
 public:
  explicit RayModelChunks(RayManagementClass& store) : store_(store) {}
  bool OwnsChunk(std::string_view tag) const override;
  bool PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) override;
  void CommitChunks() override;
  std::vector<KeptChunk> ChunksToWrite() override;

 private:
  RayManagementClass& store_;
  std::optional<RayManagementClass> pending_;
  bool prepared_ = false;
};
