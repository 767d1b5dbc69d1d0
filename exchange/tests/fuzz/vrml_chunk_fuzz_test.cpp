// The model file's VRML options chunk under mutation: cut and changed
// payloads never put a value outside its range.
#include <gtest/gtest.h>

#include <cmath>

#include "exchange/vrml_settings.h"
#include "testing/mutations.h"

namespace olx::exchange {
namespace {

TEST(VrmlWriterSettingsFuzz, ChunkMutationsNeverLeaveTheRanges) {
  VrmlExportSettings s;
  const olx::testing::Bytes original = VrmlSettingsChunk(s);
  olx::testing::ForEachMutation(original, {0, 4, 8, 12}, 64, 20, 200, [](const olx::testing::Bytes& b) {
    VrmlExportSettings r;
    ReadVrmlSettingsChunk(b, r);
    EXPECT_TRUE(std::isfinite(r.scale) && r.scale > 0.0f);
    EXPECT_TRUE(r.options >= 0 && r.options <= kVrmlAllOptions);
    EXPECT_TRUE(r.sky >= 0 && r.sky < kVrmlSkyCount);
    return true;
  });
}

}  // namespace
}  // namespace olx::exchange
