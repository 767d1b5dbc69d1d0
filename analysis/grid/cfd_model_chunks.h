#pragma once
// The CFD settings as the owner of their model-file chunk ("CFDv521"): a
// model file read sets them from its chunk (a file without one leaves the
// settings in use); every model file written carries them.
#include <optional>

#include "analysis/grid/cfd_settings.h"
#include "model/model_file.h"

class CfdModelChunks : public ModelChunkOwner {
 public:
  explicit CfdModelChunks(CFDSettings& settings) : settings_(settings) {}
  bool OwnsChunk(std::string_view tag) const override { return tag == kCfdChunkTag; }
  bool PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) override;
  void CommitChunks() override;
  std::vector<KeptChunk> ChunksToWrite() override;
  const std::string& Problems() const { return problems_; }

 private:
  CFDSettings& settings_;
  std::optional<CFDSettings> pending_;
  std::string problems_;
};
