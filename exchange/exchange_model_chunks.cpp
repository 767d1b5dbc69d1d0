/*
 * Carries the export settings through a model file in two stages. PrepareChunks reads into pending
 * copies, and only CommitChunks changes the live settings, so a file given up in between leaves
 * them alone.
 */
#include "exchange/exchange_model_chunks.h"

namespace olx::exchange {

bool ExchangeModelChunks::OwnsChunk(std::string_view tag) const {
  return tag == olx::app::kRadianceChunkTag || tag == kPovRayChunkTag;
}

bool ExchangeModelChunks::PrepareChunks(const std::vector<KeptChunk>& chunks, std::string&) {
  pendingRadiance_.reset();
  pendingPovRay_.reset();
  problems_.clear();
  for (const KeptChunk& c : chunks) {
    std::string why;
    // Values out of range keep the settings' own; the file is not refused
    // for options that only steer an export.
    if (c.tag == olx::app::kRadianceChunkTag) {
      // Starts from the settings in use, so what the chunk does not set keeps its value. A second
      // chunk with the same tag builds on the first.
      if (!pendingRadiance_) pendingRadiance_ = radiance_;
      olx::app::ReadRadianceSettingsChunk(c.payload, *pendingRadiance_, &why);
    } else if (c.tag == kPovRayChunkTag) {
      if (!pendingPovRay_) pendingPovRay_ = povRay_;
      ReadPovRaySettingsChunk(c.payload, *pendingPovRay_, &why);
    }
    if (!why.empty()) problems_ += (problems_.empty() ? "" : "; ") + c.tag + ": " + why;
  }
  return true;
}

void ExchangeModelChunks::CommitChunks() {
  if (pendingRadiance_) radiance_ = *pendingRadiance_;
  if (pendingPovRay_) {
    const int32_t views = povRay_.viewCount;  // not part of the chunk
    povRay_ = *pendingPovRay_;
    povRay_.viewCount = views;
  }
  // Cleared so that another commit without a new PrepareChunks changes nothing.
  pendingRadiance_.reset();
  pendingPovRay_.reset();
}

std::vector<KeptChunk> ExchangeModelChunks::ChunksToWrite() {
  return {KeptChunk{olx::app::kRadianceChunkTag, olx::app::RadianceSettingsChunk(radiance_)},
          KeptChunk{kPovRayChunkTag, PovRaySettingsChunk(povRay_)}};
}

}  // namespace olx::exchange
