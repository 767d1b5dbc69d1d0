/*
 * Reads the CFD chunk into a pending copy and replaces the settings only on commit, so a prepared
 * read changes nothing by itself.
 */
#include "analysis/grid/cfd_model_chunks.h"

bool CfdModelChunks::PrepareChunks(const std::vector<KeptChunk>& chunks, std::string&) {
  pending_.reset();
  problems_.clear();
  for (const KeptChunk& c : chunks) {
    if (c.tag != kCfdChunkTag) continue;
    // Out-of-range values keep the settings' own; the file is not refused.
    if (!pending_) pending_ = settings_;
    // A second chunk with the tag is read over the first.
    ReadCfdSettingsChunk(c.payload, *pending_, &problems_);
  }
  return true;
}

void CfdModelChunks::CommitChunks() {
  if (pending_) settings_ = *pending_;
  pending_.reset();
}

std::vector<KeptChunk> CfdModelChunks::ChunksToWrite() { return {KeptChunk{kCfdChunkTag, CfdSettingsChunk(settings_)}}; }
