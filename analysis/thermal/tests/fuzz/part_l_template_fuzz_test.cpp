// Mutants of the shipped Part L template (a file the user may edit): cut
// anywhere and with bytes changed on the tokens and around them, every one
// expands to a page of bounded size, without a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "analysis/thermal/part_l_report.h"
#include "analysis/thermal/thermal_engine.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/mutations.h"

namespace {

TEST(PartLComplianceFuzz, EveryMutantOfTheTemplateExpands) {
  std::ifstream in(std::string(ORIELUX_SOURCE_DATA_DIR) + "/Part-L-Header.htm", std::ios::binary);
  const olx::testing::Bytes original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(original.empty());
  std::vector<size_t> interesting;
  for (size_t i = 0; i + 1 < original.size(); ++i)
    if (original[i] == '[' && original[i + 1] == '%')
      for (size_t k = i; k < i + 12 && k < original.size(); ++k) interesting.push_back(k);
  Model3DClass model;
  LibraryClass elements;
  ThermalAnalysisClass engine;
  engine.links.model = &model;
  engine.links.elements = &elements;
  ThermalExportRun run;
  run.engine = &engine;
  run.now = 1700000000;
  PartLInput input;
  input.projectTitle = "P";
  const auto counts = olx::testing::ForEachMutation(original, interesting, 9045, 200, 1500, [&](const auto& mutant) {
    const std::string page = PartLReportText(run, input, std::string(mutant.begin(), mutant.end()));
    EXPECT_LE(page.size(), mutant.size() * 2 + 200000);
    return true;
  });
  EXPECT_GT(counts.accepted, 1000);
}

}  // namespace
