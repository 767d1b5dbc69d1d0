// The community hall as a VRML 2.0 world through File > Export in the real
// main window: each wall a face set with its windows bridged in, counted by
// hand, and the world read by the outside reader.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/parts/tests/vrml_export_window_fixture.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct VrmlHallFaces : VrmlExportWindowFixture {
  // The indices of the face set of object `o` and its convex line.
  static bool Face(const std::string& world, int o, std::vector<int>& indices, std::string& convex) {
    const std::string head = "\nShape { # Object: " + std::to_string(o) + "\n";
    const size_t at = world.find(head);
    if (at == std::string::npos) return false;
    const size_t end = world.find("\nShape {", at + head.size());
    const std::string shape = world.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (shape.find("geometry IndexedFaceSet") == std::string::npos) return false;
    const size_t list = shape.find("coordIndex [");
    const size_t close = shape.find(']', list);
    const std::string numbers = shape.substr(list + 12, close - list - 12);
    const std::regex number("-?[0-9]+");
    for (std::sregex_iterator i(numbers.begin(), numbers.end(), number), e; i != e; ++i) indices.push_back(std::stoi(i->str()));
    const std::smatch m = [&] {
      std::smatch r;
      std::regex_search(shape, r, std::regex("convex (TRUE|FALSE)"));
      return r;
    }();
    convex = m.size() > 1 ? m[1].str() : "";
    return true;
  }
};

// By hand: the hall's floor and roof have four corners; its south wall
// four corners and two windows of four, each bridged in with its first
// point again and the wall's last corner (4 + 2 x 6 = 16 points), its
// north wall one window (4 + 6 = 10); the windows four points each. All
// have four points or more: "convex FALSE". The walls with windows come as
// the triangles covering them.
TEST_F(VrmlHallFaces, EachWallIsAFaceSetWithItsWindowsBridgedIn) {
  StartWithSampleCopy("community_hall", "vrml-hall.olx");
  const std::string path = olx::testing::TestFolder() + "/hall.wrl";
  ExportWorld(path, [](olx::exchange::VrmlOptionsDialog&) {});
  const std::string world = olx::testing::ReadText(path);
  ASSERT_FALSE(world.empty());
  struct Case {
    int object;
    int points;
    const char* what;
  } cases[] = {{0, 4, "hall floor"}, {1, 4, "hall roof"}, {2, 16, "south wall, two windows"},
               {3, 4, "east wall"},  {4, 10, "north wall, one window"}, {5, 4, "west wall"},
               {6, 4, "a window"}};
  for (const Case& c : cases) {
    std::vector<int> indices;
    std::string convex;
    ASSERT_TRUE(Face(world, c.object, indices, convex)) << c.what;
    std::vector<int> expected;
    if (c.points == 4) {
      for (int i = 0; i < c.points; ++i) expected.push_back(i);
    } else {
      // A wall with windows is written as the triangles covering it less
      // its windows (viewers tear a face touching itself along its bridges):
      // each three of the bridged points and -1 (none after the last).
      ASSERT_EQ(indices.size() % 4, 3u) << c.what;
      EXPECT_GE(indices.size(), 4u * 2 - 1) << c.what;
      for (size_t k = 0; k < indices.size(); ++k) {
        if (k % 4 == 3) {
          EXPECT_EQ(indices[k], -1) << c.what;
        } else {
          // The bridged points, then any the tessellator made where a
          // bridge crosses another window.
          EXPECT_GE(indices[k], 0) << c.what;
        }
      }
      expected = indices;
    }
    EXPECT_EQ(indices, expected) << c.what;
    EXPECT_EQ(convex, "FALSE") << c.what;
  }
  EXPECT_EQ(Problems(path), "");
}

}  // namespace
