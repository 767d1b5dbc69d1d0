// The areas a model file stores: a wall is stored with its net area (its
// windows and doors taken out), the shipped samples included, and a file whose
// walls still carry their gross area, as older writers left them, is read
// with the areas its own geometry gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/object_links.h"
#include "model/tests/support/polygon_area.h"
#include "model/tests/support/sample_project.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace {

using testref::PolygonArea;

// The polygon's area less the areas of the openings linked into it.
double NetArea(const Model3DClass& m, int object) {
  double area = PolygonArea(m, object);
  for (int c = 0; c < m.GetObjectCount(); ++c)
    if (c != object && (m.objects[c].flags & kObjLinkedChild) && m.objects[c].link == object)
      area -= PolygonArea(m, c);
  return area;
}

struct AreaProject : SampleProject {
  int Add(int zone, int type, const std::vector<Vector3D>& points) {
    model.currentZone = zone;
    const int o = model.AddObject(type, kObjSurface | kObjClosed);
    model.objects[o].zone = zone;
    for (size_t k = 0; k < points.size(); ++k) model.AddObjectNode(o, int(k), points[k].x, points[k].y, points[k].z);
    model.UpdateObjectGeometry(o);
    return o;
  }
};

class ShippedSampleAreas : public ::testing::TestWithParam<const char*> {};

// Every closed surface of a shipped sample is stored with its net area, so
// reading it recomputes nothing and writing it back gives the same bytes.
TEST_P(ShippedSampleAreas, EveryWallIsStoredWithoutItsOpenings) {
  const std::string path = olx::testing::SourceDir() + "/data/samples/" + GetParam();
  const std::vector<uint8_t> original = olx::testing::ReadBytes(path);
  AreaProject p;
  ASSERT_EQ(ReadModelFile(p.project, path), 1);
  EXPECT_EQ(ModelFileBytes(p.project), original) << "the stored areas are not the model's own";
  int parents = 0;
  for (int k = 0; k < p.model.GetObjectCount(); ++k) {
    const ObjectData& o = p.model.objects[k];
    if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed)) continue;
    parents += (o.flags & kObjHasChildren) ? 1 : 0;
    EXPECT_NEAR(o.area, NetArea(p.model, k), 1e-4 * NetArea(p.model, k)) << "object " << k;
  }
  EXPECT_GT(parents, 0) << "a sample with windows in its walls";
}

INSTANTIATE_TEST_SUITE_P(Samples, ShippedSampleAreas,
                         ::testing::Values("box_room.olx", "small_house.olx", "site_with_neighbours.olx",
                                           "community_hall.olx"));

// A 5 x 3 m wall saved with its gross area after a 2 x 1.5 m window and a
// 1 x 2 m door were linked into it (the wall was never updated) is read with
// 15 - 3 - 2 = 10 m²; the openings and a plain wall keep theirs, the model
// is not marked changed, and writing it again keeps the net area.
TEST(StoredAreas, AWallSavedWithItsGrossAreaIsReadWithItsNetArea) {
  const std::string path = olx::testing::TestFolder() + "/gross.olx";
  {
    AreaProject p;
    std::string name = "Room";
    const int zone = p.model.AddZone(name);
    const int wall = p.Add(zone, kWall, {{0, 0, 0}, {5000, 0, 0}, {5000, 0, 3000}, {0, 0, 3000}});
    const int window = p.Add(zone, kWindow, {{500, 0, 900}, {2500, 0, 900}, {2500, 0, 2400}, {500, 0, 2400}});
    const int door = p.Add(zone, kDoor, {{3500, 0, 0}, {4500, 0, 0}, {4500, 0, 2000}, {3500, 0, 2000}});
    p.Add(zone, kWall, {{5000, 0, 0}, {5000, 4000, 0}, {5000, 4000, 3000}, {5000, 0, 3000}});
    p.model.LinkObjects(wall, window, kLinkInPlane | kLinkInside);
    p.model.LinkObjects(wall, door, kLinkInPlane | kLinkInside);
    ASSERT_NEAR(p.model.objects[wall].area, 15.0f, 1e-4f) << "saved as an older writer saved it";
    ASSERT_EQ(WriteModelFile(p.project, path), 1);
  }
  AreaProject p;
  ASSERT_EQ(ReadModelFile(p.project, path), 1);
  ASSERT_EQ(p.model.GetObjectCount(), 4);
  EXPECT_NEAR(p.model.objects[0].area, 10.0f, 1e-4f);
  EXPECT_NEAR(p.model.objects[1].area, 3.0f, 1e-4f);
  EXPECT_NEAR(p.model.objects[2].area, 2.0f, 1e-4f);
  EXPECT_NEAR(p.model.objects[3].area, 12.0f, 1e-4f);
  EXPECT_EQ(p.model.modified, 0);
  // Saved again, the file holds the net area and reads back unchanged.
  const std::string again = olx::testing::TestFolder() + "/net.olx";
  ASSERT_EQ(WriteModelFile(p.project, again), 1);
  AreaProject q;
  ASSERT_EQ(ReadModelFile(q.project, again), 1);
  EXPECT_EQ(ModelFileBytes(q.project), olx::testing::ReadBytes(again));
  EXPECT_NEAR(q.model.objects[0].area, 10.0f, 1e-4f);
}

}  // namespace

// A damaged file whose wall and window are each linked into the other (a
// circle no editor makes) keeps both stored areas: worked out from each
// other they grew at every reading (the wall by the window's area, the
// window down below zero), so a model read and saved never read back the
// same. An opening elsewhere in the file still gets its net area.
TEST(StoredAreas, OpeningsLinkedInACircleKeepTheirStoredAreasAtEveryReading) {
  const std::string path = olx::testing::TestFolder() + "/circle.olx";
  {
    AreaProject p;
    std::string name = "Room";
    const int zone = p.model.AddZone(name);
    const int wall = p.Add(zone, kWall, {{0, 0, 0}, {5000, 0, 0}, {5000, 0, 3000}, {0, 0, 3000}});
    const int window = p.Add(zone, kWindow, {{500, 0, 900}, {2500, 0, 900}, {2500, 0, 2400}, {500, 0, 2400}});
    const int side = p.Add(zone, kWall, {{5000, 0, 0}, {5000, 4000, 0}, {5000, 4000, 3000}, {5000, 0, 3000}});
    const int door = p.Add(zone, kDoor, {{5000, 1000, 0}, {5000, 2000, 0}, {5000, 2000, 2000}, {5000, 1000, 2000}});
    p.model.LinkObjects(wall, window, kLinkInPlane | kLinkInside);
    p.model.LinkObjects(side, door, kLinkInPlane | kLinkInside);
    ASSERT_NEAR(p.model.objects[side].area, 12.0f, 1e-4f) << "saved with its gross area";
    // The wall made a child of its own window.
    ObjectData& w = p.model.objects[wall];
    w.flags |= kObjLinkedChild | kObjHeldInPlane | kObjHeldInside;
    w.link = window;
    p.model.objects[window].flags |= kObjHasChildren;
    ASSERT_EQ(WriteModelFile(p.project, path), 1);
  }
  std::vector<uint8_t> saved = olx::testing::ReadBytes(path);
  for (int reading = 1; reading <= 3; ++reading) {
    SCOPED_TRACE("reading " + std::to_string(reading));
    AreaProject p;
    ASSERT_EQ(ReadModelFile(p.project, path), 1);
    EXPECT_NEAR(p.model.objects[0].area, 15.0f, 1e-4f);  // 5 x 3 m, as stored
    EXPECT_NEAR(p.model.objects[1].area, 3.0f, 1e-4f);   // 2 x 1.5 m, as stored
    EXPECT_NEAR(p.model.objects[2].area, 10.0f, 1e-4f);  // 4 x 3 m less the 1 x 2 m door
    EXPECT_NEAR(p.model.objects[3].area, 2.0f, 1e-4f);
    ASSERT_EQ(WriteModelFile(p.project, path), 1);
    const std::vector<uint8_t> again = olx::testing::ReadBytes(path);
    if (reading > 1) {
      EXPECT_TRUE(again == saved) << "the file changed at a second save";
    }
    saved = again;
  }
}
