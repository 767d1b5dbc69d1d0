// The export settings travel with the model file: written as "RADv400" and
// "POVv400", read back over the settings in use; chunks of the wrong length
// or with values out of range change only what they hold in range.
#include <gtest/gtest.h>

#include <cstring>

#include "exchange/exchange_model_chunks.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

using olx::app::RadianceExportSettings;

class ExchangeModelChunksTest : public ExchangeTest {
 protected:
  RadianceExportSettings radiance;
  PovRayExportSettings povRay;
  ExchangeModelChunks owner{radiance, povRay};
};

TEST_F(ExchangeModelChunksTest, AModelFileCarriesBothAndReadsThemBack) {
  radiance.skyType = 5;
  radiance.flags = 1 | 8 | 16;
  radiance.scale = 0.01f;
  povRay.skyType = 2;
  povRay.scale = 0.001f;
  ModelProject project;
  project.model = &model;
  project.elements = &library;
  project.grid = &owner;
  const std::string path = olx::testing::TestFolder() + "/settings.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  const RadianceExportSettings writtenRadiance = radiance;
  const PovRayExportSettings writtenPovRay = povRay;
  radiance = {};
  povRay = {};
  ModelProject again;
  again.model = &model;
  again.elements = &library;
  again.grid = &owner;
  ASSERT_EQ(ReadModelFile(again, path), 1);
  EXPECT_EQ(radiance, writtenRadiance);
  EXPECT_EQ(povRay, writtenPovRay);
}

TEST_F(ExchangeModelChunksTest, ShortLongAndOutOfRangeChunksAreReadSafely) {
  RadianceExportSettings stored;
  stored.lightMode = 3;
  stored.action = 4;
  std::vector<uint8_t> rad = olx::app::RadianceSettingsChunk(stored);
  const int32_t badSky = 99;
  std::memcpy(rad.data() + 36, &badSky, 4);
  rad.resize(300, 0xAB);  // longer than the record: the rest is not read
  std::vector<uint8_t> pov = PovRaySettingsChunk(PovRayExportSettings{});
  pov.resize(12);  // shorter: width, height and action only
  const int32_t width = 1024;
  std::memcpy(pov.data(), &width, 4);
  povRay.skyType = 3;
  std::string why;
  ASSERT_TRUE(owner.PrepareChunks({{"RADv400", rad}, {"POVv400", pov}}, why));
  owner.CommitChunks();
  EXPECT_EQ(radiance.lightMode, 3);
  EXPECT_EQ(radiance.action, 4);
  EXPECT_EQ(radiance.skyType, 1) << "out of range: kept";
  EXPECT_NE(owner.Problems().find("sky type"), std::string::npos) << owner.Problems();
  EXPECT_EQ(povRay.imageWidth, 1024);
  EXPECT_EQ(povRay.skyType, 3) << "beyond the short chunk: kept";
  // A file without the chunks leaves the settings in use.
  const RadianceExportSettings before = radiance;
  ASSERT_TRUE(owner.PrepareChunks({}, why));
  owner.CommitChunks();
  EXPECT_EQ(radiance, before);
  EXPECT_TRUE(owner.OwnsChunk("RADv400"));
  EXPECT_TRUE(owner.OwnsChunk("POVv400"));
  EXPECT_FALSE(owner.OwnsChunk("CFDv521"));
}

}  // namespace
}  // namespace olx::exchange::testing
