// Mutated "RADv400" and "POVv400" chunks: cut at every field and at random
// lengths, bytes changed; the settings read never hold a value out of range.
#include <gtest/gtest.h>

#include <cmath>

#include "exchange/povray_export.h"
#include "exchange/radiance_settings.h"
#include "testing/mutations.h"

namespace {

using olx::testing::Bytes;

// Feeds damaged copies of two settings chunks, Radiance first and then POV-Ray, to the readers
// that load them. Each mutant is read into a freshly built settings object, so nothing carries
// over from the mutant before. The readers' results are not looked at; the test checks the fields
// afterwards, where a damaged value must have been kept out.
TEST(ExportSettingsChunksFuzz, MutatedChunksLeaveEveryFieldInRange) {
  olx::app::RadianceExportSettings rad;
  rad.skyType = 5;
  std::vector<size_t> fields;
  // Eighteen offsets, 0 to 68 in steps of four. The POV-Ray run below is given the same list.
  for (size_t at = 0; at <= 68; at += 4) fields.push_back(at);
  const auto radCounts = olx::testing::ForEachMutation(
      olx::app::RadianceSettingsChunk(rad), fields, 62, 200, 2000, [](const Bytes& b) {
        olx::app::RadianceExportSettings s;
        olx::app::ReadRadianceSettingsChunk(b, s);
        EXPECT_TRUE(s.skyType >= 0 && s.skyType <= 6 && s.lightMode >= 0 && s.lightMode <= 3);
        EXPECT_TRUE(s.variability >= 0 && s.variability <= 2 && s.quality >= 0 && s.quality <= 2 && s.detail >= 0 &&
                    s.detail <= 2);
        EXPECT_TRUE(s.viewType >= 0 && s.viewType <= 1 && s.action >= 0 && s.action <= 5 && s.indirect >= 0 &&
                    s.indirect <= 9);
        EXPECT_TRUE(std::isfinite(s.scale) && s.scale > 0 && s.imageWidth >= 1 && s.imageHeight >= 1);
        return true;
      });
  // Both callbacks return true for whatever they are given, so this count shows that mutants ran,
  // not that their contents were good.
  EXPECT_GT(radCounts.accepted, 0);
  const auto povCounts = olx::testing::ForEachMutation(
      olx::exchange::PovRaySettingsChunk({}), fields, 63, 200, 2000, [](const Bytes& b) {
        olx::exchange::PovRayExportSettings s;
        olx::exchange::ReadPovRaySettingsChunk(b, s);
        EXPECT_TRUE(s.skyType >= 0 && s.skyType <= 3 && s.action >= 0 && s.action <= 1 && s.flags >= 0 &&
                    s.flags <= 63);
        EXPECT_TRUE(std::isfinite(s.scale) && s.scale > 0 && std::isfinite(s.gamma) && s.gamma > 0);
        return true;
      });
  EXPECT_GT(povCounts.accepted, 0);
}

}  // namespace
