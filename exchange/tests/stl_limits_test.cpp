// STL files past what a model can hold are refused whole with a clear
// message before their triangles fill the memory, and the model is kept:
// a binary file by its header's count before anything is read, a text file
// as its facets are counted, a facet of endless corners as damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/tests/support/exchange_fixture.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

std::string TextFacet() { return " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 1 1 0\n  endloop\n endfacet\n"; }

std::string TextStl(int facets) {
  std::string text = "solid many\n";
  for (int i = 0; i < facets; ++i) text += TextFacet();
  return text + "endsolid many\n";
}

class StlLimitsTest : public ExchangeTest {
 protected:
  // A wall of the open model that a refused import must leave as it is.
  void SetUp() override {
    const int element = AddElement("Brick", kWall, 0x808080);
    Wall(element, 0, 4000);
  }
  void ExpectModelKept() {
    EXPECT_EQ(model.GetObjectCount(), 1);
    EXPECT_EQ(model.GetNodeCount(), 4);
    EXPECT_EQ(model.GetZoneCount(), 1);
  }
};

// A binary file of 2,000,001 triangles (100 MB, made sparse so that it
// takes no disk) is refused by its count before a triangle is read.
TEST_F(StlLimitsTest, AHugeBinaryFileIsRefusedByItsCountBeforeAnythingIsRead) {
  ASSERT_EQ(io.stlMostTriangles, 2000000);
  const std::string path = olx::testing::TestFolder() + "/huge.stl";
  {
    std::ofstream out(path, std::ios::binary);
    std::string head = "binary STL of a scanned site";
    head.resize(80, ' ');
    const uint32_t count = 2000001;
    for (int k = 0; k < 4; ++k) head += char((count >> (8 * k)) & 0xff);
    out << head;
  }
  std::filesystem::resize_file(path, 84 + 50ull * 2000001ull);
  EXPECT_EQ(Import(ForeignFormat::kStl, path), 0);
  EXPECT_NE(LastMessage().find("The STL file holds 2,000,001 triangles, more than the 2,000,000 a model can hold."
                               "  Nothing was imported."),
            std::string::npos)
      << LastMessage();
  ExpectModelKept();
}

TEST_F(StlLimitsTest, TextFilesAreCountedAsReadAndRefusedPastTheLimit) {
  io.stlMostTriangles = 3;
  struct Case {
    const char* name;
    std::string text;
    int objects;  // 0: refused
    const char* says;
  };
  std::string corners = "solid c\n facet\n";
  for (int i = 0; i < 1001; ++i) corners += "  vertex 0 0 " + std::to_string(i) + "\n";
  corners += " endfacet\nendsolid c\n";
  const Case cases[] = {
      {"as many as may be", TextStl(3), 3, ""},
      {"one more", TextStl(4), 0, "The STL file holds more than the 3 triangles a model can hold.  Nothing was imported."},
      {"two solids past the limit together", TextStl(2) + TextStl(2), 0, "more than the 3 triangles"},
      {"a facet of endless corners", corners, 0, "a facet with more than 1000 vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = model.GetObjectCount();
    messages.shown.clear();
    const int read = ImportText(ForeignFormat::kStl, "many.stl", c.text);
    if (c.objects > 0) {
      EXPECT_EQ(read, 1) << LastMessage();
      EXPECT_EQ(model.GetObjectCount(), before + c.objects);
      model.NewModel();
      SetUp();
      continue;
    }
    EXPECT_EQ(read, 0);
    EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
    ExpectModelKept();
  }
}

}  // namespace
}  // namespace olx::exchange::testing
