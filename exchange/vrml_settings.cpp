// The VRML options record, its stored text and its model-file chunk.
#include "exchange/vrml_settings.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "common/c_number_text.h"
#include "common/checked_fields.h"

namespace olx::exchange {

VrmlExportSettings& TheVrmlSettings() {
  static VrmlExportSettings settings;
  return settings;
}

std::string FormatVrmlData(int32_t options, int32_t sky) {
  return std::to_string(options) + " " + std::to_string(sky);
}

bool ParseVrmlData(const std::string& text, VrmlExportSettings& s) {
  if (text.size() <= 2) return false;
  // The flags word, then the sky: a text without the sky sets the flags and
  // keeps the sky.
  const char* p = text.c_str();
  char* end = nullptr;
  const long options = std::strtol(p, &end, 10);
  if (end == p) return false;
  p = end;
  long sky = s.sky;
  const long read = std::strtol(p, &end, 10);
  if (end != p) sky = read;
  for (; *end; ++end)
    if (*end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') return false;
  if (options < 0 || options > kVrmlAllOptions || sky < 0 || sky >= kVrmlSkyCount) return false;
  s.options = int32_t(options);
  s.sky = int32_t(sky);
  return true;
}

static_assert(std::endian::native == std::endian::little, "the chunk is stored little-endian as in memory");

std::vector<uint8_t> VrmlSettingsChunk(const VrmlExportSettings& s) {
  std::vector<uint8_t> out(kVrmlChunkSize, 0);
  std::memcpy(out.data(), &s.scale, 4);
  std::memcpy(out.data() + 4, &s.options, 4);
  std::memcpy(out.data() + 8, &s.sky, 4);
  // The spare bytes carry what nothing else keeps, in the record's order.
  std::memcpy(out.data() + 12, s.unused, 8);
  std::memcpy(out.data() + 20, &s.transparency, 4);
  std::memcpy(out.data() + 24, &s.segmentAngle, 4);
  return out;
}

void ReadVrmlSettingsChunk(std::span<const uint8_t> payload, VrmlExportSettings& s, std::string* why) {
  CheckedFields f(payload, kVrmlChunkSize);
  f.Float(0, s.scale, 1e-9f, 1e9f, "scale");
  f.Int(4, s.options, 0, kVrmlAllOptions, "options");
  f.Int(8, s.sky, 0, kVrmlSkyCount - 1, "sky");
  if (why) *why = f.Refused();
}

bool VrmlModelChunks::PrepareChunks(const std::vector<KeptChunk>& chunks, std::string&) {
  pending_.reset();
  problems_.clear();
  for (const KeptChunk& c : chunks) {
    if (c.tag != kVrmlChunkTag) continue;
    if (!pending_) pending_ = settings_;
    std::string why;
    ReadVrmlSettingsChunk(c.payload, *pending_, &why);
    if (!why.empty()) problems_ += (problems_.empty() ? "" : "; ") + c.tag + ": " + why;
  }
  return true;  // options that only steer an export never refuse the file
}

void VrmlModelChunks::CommitChunks() {
  if (pending_) settings_ = *pending_;
  pending_.reset();
}

std::vector<KeptChunk> VrmlModelChunks::ChunksToWrite() { return {KeptChunk{kVrmlChunkTag, VrmlSettingsChunk(settings_)}}; }

}  // namespace olx::exchange
