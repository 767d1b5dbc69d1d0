// Mutations of STL files at the edge of the reader's limit (lowered to four
// triangles): text and binary files of five triangles, cut and changed with
// fixed seeds. Every import ends without a crash or a hang; a refused file
// leaves the open model as it was, an accepted one never holds more
// triangles than the limit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/import_run.h"
#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::Bytes;

constexpr int kLimit = 4;

std::string TextOfFive() {
  std::string text = "solid five\n";
  for (int i = 0; i < 5; ++i)
    text += " facet normal 0 0 1\n  outer loop\n   vertex " + std::to_string(i) + " 0 0\n   vertex 1 0 0\n"
            "   vertex 1 1 0\n  endloop\n endfacet\n";
  return text + "endsolid five\n";
}

std::string BinaryOfFive() {
  std::string out = "solid five, binary";
  out.resize(80, ' ');
  auto word = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 0xff);
  };
  word(5);
  for (int t = 0; t < 5; ++t) {
    const float v[12] = {0, 0, 1, float(t), 0, 0, 1, 0, 0, 1, 1, 0};
    for (float f : v) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      word(bits);
    }
    out += std::string(2, '\0');
  }
  return out;
}

class StlLimitsFuzz : public ::testing::TestWithParam<int> {};

TEST_P(StlLimitsFuzz, MutantsPastTheLimitAreRefusedAndTheModelKept) {
  const bool binary = GetParam() == 1;
  Model3DClass model;
  LibraryClass library;
  LibraryElementCatalog catalog(library);
  RecordingMessages messages;
  model.SetMessageSink(&messages);
  model.SetElementCatalog(&catalog);
  model.NewModel();
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  ImportExportClass io;
  io.stlMostTriangles = kLimit;
  const std::string path = olx::testing::TestFolder() + "/mutant.stl";
  const std::string file = binary ? BinaryOfFive() : TextOfFive();
  const Bytes original(file.begin(), file.end());
  olx::testing::WriteBytes(path, original);
  // The file itself holds one triangle too many.
  ASSERT_EQ(ImportForeignFile(io, model, &library, ForeignFormat::kStl, path, 0, feedback), 0);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_NE(messages.shown.back().text.find("a model can hold.  Nothing was imported."), std::string::npos)
      << messages.shown.back().text;
  std::vector<size_t> interesting;
  for (size_t i = 0; i < original.size(); ++i)
    if (original[i] == '\n' || (i % 5) == 0 || (binary && i >= 80 && i < 84)) interesting.push_back(i);
  const auto counts =
      olx::testing::ForEachMutation(original, interesting, binary ? 23u : 29u, 40, 200, [&](const Bytes& mutant) {
        olx::testing::WriteBytes(path, mutant);
        model.NewModel();
        const int accepted = ImportForeignFile(io, model, &library, ForeignFormat::kStl, path, 0, feedback);
        if (!accepted) {
          EXPECT_EQ(model.GetObjectCount(), 0);
          EXPECT_EQ(model.GetNodeCount(), 0);
          EXPECT_EQ(model.GetZoneCount(), 1);
          return false;
        }
        EXPECT_LE(model.GetObjectCount(), kLimit);
        return true;
      });
  EXPECT_GT(counts.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(TextAndBinary, StlLimitsFuzz, ::testing::Range(0, 2));

}  // namespace
