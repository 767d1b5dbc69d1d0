// The small reads and writes behind the commands and queries: each refuses
// an index that names nothing (never reading or writing beside its record)
// and changes only what it says.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/location_data.h"
#include "libraries/element_library.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "scripting/small_operations.h"

namespace olx::scripting {
namespace {

TEST(SmallOperations, TheRaySourceIsTheFirstPointOfAnEntryTheBufferHolds) {
  Model3DClass model;
  model.NewModel();
  AnalysisClass engine(&model);
  RayBuffer& rays = engine.Buffer();
  rays.entries.assign(2, RayHitRecord{});
  rays.entries[0].directionPoint = {1.0f, 2.0f, 3.0f};
  rays.entries[1].directionPoint = {4.0f, 5.0f, 6.0f};
  // Entry 1 also gets a different point, so a read of the wrong field would return 7 8 9 and fail.
  rays.entries[1].point = {7.0f, 8.0f, 9.0f};
  struct Case {
    int entry;
    float x, y, z;
  };
  // Entry 2 is the first past the two that exist. It, 5 and -1 must give the zero vector, not
  // memory beside the buffer.
  for (const Case& c : {Case{0, 1, 2, 3}, Case{1, 4, 5, 6}, Case{2, 0, 0, 0}, Case{5, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
    const Vector3D p = GetRaySource(rays, c.entry);
    EXPECT_EQ(p.x, c.x) << c.entry;
    EXPECT_EQ(p.y, c.y) << c.entry;
    EXPECT_EQ(p.z, c.z) << c.entry;
  }
}

TEST(SmallOperations, ElementWritesStayInsideTheirElementAndFields) {
  // Types 0 to 15 are valid, tested at both ends and one step beyond each.
  for (const auto& [type, valid] : {std::pair{0, 1}, {15, 1}, {16, 0}, {-1, 0}}) EXPECT_EQ(IsValidElementType(type), valid) << type;

  LibraryClass library;
  const int element = library.AddElement(ElementRecord{}, 0);
  // Stops the test here on failure, because the next line dereferences the element.
  ASSERT_TRUE(library.IsValidIndex(element));
  ElementRecord& e = *library.GetElement(element);
  // A copy to compare with, while e keeps following the element in the library.
  const ElementRecord before = e;

  // Data: 0..37 written, 38 and -1 and another element change nothing.
  SetElementData(library, element, 37, 2.5f);
  EXPECT_EQ(e.profile[37], 2.5f);
  // Puts the one changed entry back, so the whole record can be compared with the copy below.
  e.profile[37] = before.profile[37];
  // 38 is the first index past the profile. A write there could land in a neighbouring field of
  // the same record, which is why the comparison covers every byte and not just the profile.
  SetElementData(library, element, 38, 9.0f);
  SetElementData(library, element, -1, 9.0f);
  SetElementData(library, element + 1, 0, 9.0f);
  EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0);

  // The name is cut to its field and always ends.
  EXPECT_EQ(SetElementName(library, element, std::string(200, 'N')), 1);
  // The 200 letters overfill the field, so its last byte must hold the NUL. Without it strlen
  // would read on past the name.
  EXPECT_EQ(std::strlen(e.name), sizeof e.name - 1);
  EXPECT_EQ(SetElementName(library, element + 1, "Other"), 0);
  EXPECT_EQ(SetElementName(library, -1, "Other"), 0);
}

TEST(SmallOperations, ModelReadsAndTheNodeLinkCheckTheirIndex) {
  Model3DClass model;
  model.NewModel();
  const int wall = model.AddObject(kWall, kObjSurface | kObjClosed);
  const float pts[3][3] = {{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}};
  for (int k = 0; k < 3; ++k) model.AddObjectNode(wall, k, pts[k][0], pts[k][1], pts[k][2]);
  model.objects[wall].vector = {0.0f, 0.0f, 2500.0f};
  // An index into model.nodes, not a position within the wall.
  const int node = model.objects[wall].firstNode;
  model.nodes[node].type = 3;
  model.zones[0].temperature[23] = 21.5f;

  EXPECT_EQ(GetNodeType(model, node), 3);
  EXPECT_EQ(GetNodeType(model, -1), 0);
  // The node count is the first index past the end, so this and -1 test both edges.
  EXPECT_EQ(GetNodeType(model, model.GetNodeCount()), 0);
  EXPECT_EQ(GetObjectVector(model, wall).z, 2500.0f);
  // The wall is the last object, so the next index names nothing and must give a zero vector, not
  // the 2500 set above.
  EXPECT_EQ(GetObjectVector(model, wall + 1).z, 0.0f);
  EXPECT_EQ(GetZoneHourlyTemp(model, 0, 23), 21.5f);
  EXPECT_EQ(GetZoneHourlyTemp(model, 0, 24), 0.0f);
  EXPECT_EQ(GetZoneHourlyTemp(model, 99, 0), 0.0f);
  EXPECT_EQ(GetLastNodeValue(model), model.lastInsertedNode);

  // Building the model may have marked it as changed. Clearing the mark lets the refused link show
  // that it leaves 0 and the accepted one that it sets 1.
  model.modified = 0;
  EXPECT_EQ(SetNodeLink(model, model.GetNodeCount(), 7), 0);
  EXPECT_EQ(model.modified, 0);
  EXPECT_EQ(SetNodeLink(model, node, wall), 1);
  EXPECT_EQ(model.nodes[node].link, wall);
  EXPECT_EQ(model.modified, 1);
}

TEST(SmallOperations, RainfallIsTheRawSlotOfAnHourOfTheYear) {
  auto climate = std::make_unique<LocationData>();
  climate->hourly[10][5].slot[kSlotRainfall] = 25;
  climate->hourly[364][23].slot[kSlotRainfall] = 7;
  // The first hour is given a value other than 0 so that an index wrongly folded back to it is
  // noticed.
  climate->hourly[0][0].slot[kSlotRainfall] = 3;
  struct Case {
    int day, hour, rain;
  };
  // Day 65536 becomes 0 if cut to 16 bits and would then return the 3 of the first hour. It must
  // give 0, like day 365, hour 24 and the negative indices. Valid hours return the stored number
  // unscaled.
  for (const Case& c : {Case{10, 5, 25}, Case{364, 23, 7}, Case{0, 0, 3}, Case{365, 0, 0}, Case{0, 24, 0},
                        Case{-1, 0, 0}, Case{65536, 0, 0}, Case{0, -1, 0}})
    EXPECT_EQ(GetHourlyRainfall(*climate, c.day, c.hour), c.rain) << c.day << " " << c.hour;
}

}  // namespace
}  // namespace olx::scripting
