#include "analysis/acoustics/ray_model_chunks.h"

bool RayModelChunks::OwnsChunk(std::string_view tag) const { return tag == kRayChunkTag; }

bool RayModelChunks::PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) {
  pending_.reset();
  prepared_ = true;
  for (const KeptChunk& c : chunks) {
    // The last ray chunk of the file wins, as in the ray loader.
    RayManagementClass fresh = pending_ ? *pending_ : store_;
    fresh.AllocateBuffers();
    if (!fresh.ReadChunkPayload(c.payload)) {
      why = "rays: " + fresh.error;
      pending_.reset();
      prepared_ = false;
      return false;
    }
    pending_ = std::move(fresh);
  }
  return true;
}

void RayModelChunks::CommitChunks() {
  if (!prepared_) return;
  prepared_ = false;
  if (pending_) {
    store_ = std::move(*pending_);
    pending_.reset();
  } else {
    store_.Clear(false);  // a model without rays leaves none, nor a source of the model before
  }
}

std::vector<KeptChunk> RayModelChunks::ChunksToWrite() {
  // A store that never held rays adds nothing to the model file.
  if (!store_.HasArrays()) return {};
  return {KeptChunk{kRayChunkTag, store_.WriteChunkPayload()}};
}
