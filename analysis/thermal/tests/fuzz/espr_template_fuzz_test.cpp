// Mutants of the shipped ESP-r template (a file the user may edit): cut
// anywhere and with bytes changed on the tokens and around them, every one
// either expands to a configuration of bounded size or is refused with a
// message, without a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "analysis/thermal/espr_export.h"
#include "analysis/thermal/thermal_engine.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/mutations.h"

namespace {

TEST(EsprExportFuzz, EveryMutantOfTheTemplateExpandsOrIsRefused) {
  std::ifstream in(std::string(ORIELUX_SOURCE_DATA_DIR) + "/ESP-r-Template.cfg", std::ios::binary);
  const olx::testing::Bytes original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(original.empty());
  std::vector<size_t> interesting;
  for (size_t i = 0; i + 1 < original.size(); ++i)
    if ((original[i] == '[' && original[i + 1] == '%') || original[i] == '\\')
      for (size_t k = i; k < i + 12 && k < original.size(); ++k) interesting.push_back(k);
  Model3DClass model;
  LibraryClass elements;
  ThermalAnalysisClass engine;
  engine.links.model = &model;
  engine.links.elements = &elements;
  ThermalExportRun run;
  run.engine = &engine;
  run.now = 1700000000;
  ESPrInput input;
  const auto counts = olx::testing::ForEachMutation(original, interesting, 43, 200, 1500, [&](const auto& mutant) {
    std::deque<ExportFile> files;
    std::string out, error;
    if (ESPrConfigText(run, input, std::string(mutant.begin(), mutant.end()), "/nowhere/t.cfg", out, files, error)) {
      EXPECT_LE(out.size(), mutant.size() * 2 + 200000);
    } else {
      EXPECT_FALSE(error.empty());
    }
    return true;
  });
  EXPECT_GT(counts.accepted, 1000);
}

}  // namespace
