#include <gtest/gtest.h>

#include <QFile>

#include <set>
#include <string>

#include "libraries/element_library.h"
#include "testing/test_folder.h"
#include "libraries/tests/support/library_bytes.h"

namespace {
const std::string kShipped = olx::testing::SourceDir() + "/data/libraries/ORIELUX z520.lib";

}  // namespace

TEST(DefaultLibrary, ShippedFileIsWhatTheCodeWrites) {
  LibraryClass library;
  for (const ElementRecord& element : DefaultElements()) library.AddElement(element, 0);
  std::string path = olx::testing::TestFolder() + "/fresh";
  ASSERT_EQ(library.SaveLibraryFile(path), 1);
  // Regenerate with: build/libraries/make_default_library "data/libraries/ORIELUX z520.lib"
  EXPECT_EQ(ReadAll(path), ReadAll(kShipped));
}

TEST(DefaultLibrary, HoldsOneDefaultOfEveryTypeWithCleanNames) {
  LibraryClass library;
  ASSERT_EQ(library.LoadLibraryFile(kShipped, 0), 1);
  std::set<int> types;
  for (int i = 0; i < library.GetCount(); ++i) {
    const ElementRecord& e = *library.GetElement(i);
    types.insert(e.type);
    EXPECT_EQ(library.FindElement(e.name), i) << "names are unique";
    for (const char* c = e.name; *c; ++c) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_');
    EXPECT_GE(e.layerCount, 0);
    EXPECT_LE(e.layerCount, 8);
  }
  EXPECT_EQ(types.size(), 16u);
  for (int type = 0; type < 16; ++type) {
    int d = library.GetDefaultElement(type);
    EXPECT_EQ(library.GetElementType(d), type);
    EXPECT_GT(library.GetElement(d)->defaultMark, 0);
  }
}
