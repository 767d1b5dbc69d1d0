#pragma once
// The exchange options that travel with a model file: the Radiance export's
// settings ("RADv400") and the POV-Ray export's ("POVv400"). A model file
// read sets them from its chunks (a file without one leaves the settings in
// use); every model file written carries both.
#include <optional>

#include "exchange/povray_export.h"
#include "exchange/radiance_settings.h"
#include "model/model_file.h"

namespace olx::exchange {

class ExchangeModelChunks : public ModelChunkOwner {
 public:
  ExchangeModelChunks(olx::app::RadianceExportSettings& radiance, PovRayExportSettings& povRay)
      : radiance_(radiance), povRay_(povRay) {}
  bool OwnsChunk(std::string_view tag) const override;
  bool PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) override;
  void CommitChunks() override;
  std::vector<KeptChunk> ChunksToWrite() override;
  // What the last prepared file held out of range ("" nothing).
  const std::string& Problems() const { return problems_; }

 private:
  olx::app::RadianceExportSettings& radiance_;
  PovRayExportSettings& povRay_;
  std::optional<olx::app::RadianceExportSettings> pendingRadiance_;
  std::optional<PovRayExportSettings> pendingPovRay_;
  std::string problems_;
};

}  // namespace olx::exchange
