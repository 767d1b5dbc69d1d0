#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <set>
#include <string>

#include "libraries/element_library.h"
#include "libraries/material_library.h"
#include "testing/test_folder.h"
#include "libraries/tests/support/library_bytes.h"

namespace {
const std::string kShipped = olx::testing::SourceDir() + "/data/libraries/ORIELUX z520.lib";

}  // namespace

TEST(DefaultLibrary, ShippedFileIsWhatTheCodeWrites) {
  std::string path = olx::testing::TestFolder() + "/fresh";
  ASSERT_EQ(SaveDefaultLibrary(path), 1);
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

TEST(DefaultLibrary, OffersTheLayersOfItsElementsAsLayerMaterials) {
  // The editor's material list is the global library's: the shipped one
  // gives every layer its elements are built of, once.
  MaterialClass materials;
  ASSERT_EQ(materials.LoadLibraryFile(kShipped), 1);
  const std::vector<LayerMaterialRecord> expected = DefaultLayerMaterials();
  ASSERT_GT(expected.size(), 5u);
  ASSERT_EQ(materials.GetMaterialCount(), int(expected.size()));
  for (const char* name : {"Plaster", "Plasterboard", "Air Gap", "Glass Fibre Batts"})
    EXPECT_GE(materials.FindMaterial(name), 0) << name;
  LayerMaterialRecord m{};
  ASSERT_EQ(materials.GetMaterial(materials.FindMaterial("Plaster"), m), 1);
  EXPECT_FLOAT_EQ(m.density, 1300.0f);
  EXPECT_EQ(materials.GetLibraryElementCount(), int(DefaultElements().size()));
}

// The shipped layers are filed under the material group they are made of
// and hatched as a material text file hatches that group (no hatch for air
// gaps, 35 concrete, 75 glass, 45 insulation, 25 masonry, 85 finishes, 115
// timbers and panels): only air gaps have a hatch below 10, the thermal
// calculation's mark of an air gap, and an air gap has a conductivity, so
// that the calculation counts it.
TEST(DefaultLibrary, ShippedLayersAreHatchedAsTheirGroupsAndAirGapsCount) {
  const std::map<int, int> hatchOfGroup = {{1, 0}, {2, 35}, {3, 75}, {4, 45}, {5, 25}, {6, 65}, {7, 85}, {8, 115}};
  std::vector<LayerMaterialRecord> layers = DefaultLayerMaterials();
  for (const ElementRecord& e : DefaultElements()) layers.insert(layers.end(), e.layers, e.layers + e.layerCount);
  ASSERT_GT(layers.size(), 10u);
  for (const LayerMaterialRecord& l : layers) {
    ASSERT_EQ(hatchOfGroup.count(l.group), 1u) << l.name << " group " << l.group;
    EXPECT_EQ(l.hatch, hatchOfGroup.at(l.group)) << l.name;
    EXPECT_GT(l.conductivity, 0.0f) << l.name;
    EXPECT_EQ(l.group == 1, std::string(l.name) == "Air Gap") << l.name;
  }
}
