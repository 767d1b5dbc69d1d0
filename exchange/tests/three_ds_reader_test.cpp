// The 3DS reader: meshes, materials, lights and cameras written by lib3ds,
// hand-made damaged chunk files, and the samples of other programs.
#include <gtest/gtest.h>
#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testing/chunk_bytes.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

using olx::testing::ChunkBytes;
using olx::testing::RawBytes;

// A 3DS file built with lib3ds, saved in the test folder.
class Lib3ds {
 public:
  Lib3ds() : f_(lib3ds_file_new()) {}
  // Materials, meshes, lights and cameras inserted into f_ belong to it and are freed with it, so
  // a pointer handed out by Light() is good only while this object lives.
  ~Lib3ds() { lib3ds_file_free(f_); }
  void Material(const char* name, float r, float g, float b, float shininess, float transparency) {
    Lib3dsMaterial* m = lib3ds_material_new();
    std::snprintf(m->name, sizeof(m->name), "%s", name);
    // Only the ambient colour is set, so the colour that the import test expects on the element
    // has to come from this one.
    m->ambient[0] = r, m->ambient[1] = g, m->ambient[2] = b;
    m->shininess = shininess;
    m->transparency = transparency;
    lib3ds_file_insert_material(f_, m);
  }
  // A box of 12 triangles from (0,0,0) to (1,1,1), faces of the material.
  void Box(const char* name, const char* material) {
    Lib3dsMesh* mesh = lib3ds_mesh_new(name);
    lib3ds_mesh_new_point_list(mesh, 8);
    for (int i = 0; i < 8; ++i) {
      // The bits of i are the corner's coordinates: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5,
      // binary 101, lies at (1,0,1).
      mesh->pointL[i].pos[0] = float(i & 1);
      mesh->pointL[i].pos[1] = float((i >> 1) & 1);
      mesh->pointL[i].pos[2] = float((i >> 2) & 1);
    }
    // Each two neighbouring triangles make one side, in the order z=0, z=1, y=0, y=1, x=0, x=1.
    // The import test relies on the first triangle starting 0, 1: its second node is corner 1, at
    // (1,0,0).
    const int faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                              {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    lib3ds_mesh_new_face_list(mesh, 12);
    for (int f = 0; f < 12; ++f) {
      for (int k = 0; k < 3; ++k) mesh->faceL[f].points[k] = Lib3dsWord(faces[f][k]);
      std::snprintf(mesh->faceL[f].material, sizeof(mesh->faceL[f].material), "%s", material);
    }
    lib3ds_file_insert_mesh(f_, mesh);
  }
  // Adds a light at (1,2,3) aimed straight down at (1,2,0). The file keeps the returned pointer
  // itself, not a copy, so a caller may still set angles or the off flag, as long as that happens
  // before Save().
  Lib3dsLight* Light(const char* name, bool spot) {
    Lib3dsLight* l = lib3ds_light_new(name);
    l->spot_light = spot;
    l->color[0] = 1.0f, l->color[1] = 0.5f, l->color[2] = 0.0f;
    l->position[0] = 1, l->position[1] = 2, l->position[2] = 3;
    l->spot[0] = 1, l->spot[1] = 2, l->spot[2] = 0;
    lib3ds_file_insert_light(f_, l);
    return l;
  }
  void Camera(const char* name, float fov) {
    Lib3dsCamera* c = lib3ds_camera_new(name);
    c->position[0] = 0, c->position[1] = -5, c->position[2] = 1.5f;
    c->target[0] = 0, c->target[1] = 0, c->target[2] = 1;
    c->fov = fov;
    lib3ds_file_insert_camera(f_, c);
  }
  std::string Save(const std::string& name) {
    const std::string path = olx::testing::TestFolder() + "/" + name;
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not
    // compile in a function returning a string.
    EXPECT_TRUE(lib3ds_file_save(f_, path.c_str()));
    return path;
  }

 private:
  Lib3dsFile* f_;
};

// Builds a file of one mesh by hand. The two counts are passed apart from the vectors and written
// as given, so a test can declare 60000 vertices and supply three.
std::string Mesh(const std::string& name, const std::vector<Vector3D>& vertices,
                 const std::vector<std::array<uint16_t, 3>>& faces, uint16_t vertexCount, uint16_t faceCount) {
  std::string v = RawBytes(vertexCount);
  for (const Vector3D& p : vertices) v += RawBytes(p.x) + RawBytes(p.y) + RawBytes(p.z);
  std::string f = RawBytes(faceCount);
  // A face record is four 16-bit words, 8 bytes: three vertex indices and a last word, left zero
  // here.
  for (const auto& t : faces) f += RawBytes(t[0]) + RawBytes(t[1]) + RawBytes(t[2]) + RawBytes(uint16_t(0));
  const std::string mesh = ChunkBytes(0x4100, ChunkBytes(0x4110, v) + ChunkBytes(0x4120, f));
  // The name ends at its zero byte and the mesh chunk follows directly, so the terminator is what
  // separates the two.
  return ChunkBytes(0x4D4D, ChunkBytes(0x3D3D, ChunkBytes(0x4000, name + std::string(1, '\0') + mesh)));
}

class ThreeDsReaderTest : public ExchangeTest {};

TEST_F(ThreeDsReaderTest, AMeshBecomesAZoneOfGroupedTrianglesWithTheElementOfItsMaterial) {
  Lib3ds file;
  file.Material("Red Paint", 0.8f, 0.1f, 0.1f, 0.4f, 0.3f);
  file.Box("Box01", "Red Paint");
  file.Box("2ndFloor", "");
  io.SetImportScale(1000.0f);
  ASSERT_EQ(Import(ForeignFormat::k3ds, file.Save("box.3ds")), 1) << LastMessage();
  ASSERT_EQ(CountObjects("3DS_Box01"), 12);
  // A name starting with a digit gets an N in front, after the 3DS_ prefix; in material names a
  // space becomes an underscore, as in Red_Paint below.
  ASSERT_EQ(CountObjects("3DS_N2ndFloor"), 12);
  const int element = library.FindElement("Red_Paint");
  ASSERT_GE(element, 0);
  EXPECT_EQ(library.GetElementType(element), kElementWall);
  // lib3ds stores the colour as bytes: 0.8 is 204, 0.1 rounds to 26.
  const int32_t colour = library.GetElementColour(element, 0);
  EXPECT_EQ(colour & 0xFF, 204);
  EXPECT_NEAR((colour >> 8) & 0xFF, 25, 1);
  EXPECT_NEAR((colour >> 16) & 0xFF, 25, 1);
  // The shininess arrives as a quarter of its value, 0.4 to 0.1, while the transparency below is
  // passed on unchanged.
  EXPECT_NEAR(library.GetElementProperty(element, 13), 0.1f, 1e-4);  // shininess 40 %
  EXPECT_NEAR(library.GetElementProperty(element, 3), 0.3f, 1e-4);   // transparency 30 %
  const int zone = ZoneNamed("3DS_Box01");
  const int first = model.FindObject(-1, zone, -1, 0, 0);
  // Counts on the 12 triangles of a box having consecutive object indices.
  for (int i = first; i < first + 12; ++i) {
    EXPECT_EQ(model.GetObjectType(i), kWall);
    EXPECT_EQ(model.GetObjectMaterial(i), element);
    // The group number is the index of the first triangle, except that a box starting at object 0
    // gets group 1, so the number is never 0.
    EXPECT_EQ(model.GetObjectGroup(i), first > 0 ? first : first + 1);
    EXPECT_EQ(Nodes(i).size(), 3u);
  }
  EXPECT_EQ(Nodes(first)[1], Vector3D(1000, 0, 0));  // scaled by 1,000
}

TEST_F(ThreeDsReaderTest, Lib3dsLightsAndCamerasWithTheOffFlagOrWithoutAngles) {
  struct Case {
    const char* name;
    bool spot, off;
    float hotspot, falloff;
    const char* zone;
    float slot2, slot3;
  };
  // The last two columns are the expected angles. Spot keeps its own 30 and 40; Omni and Bare
  // carry zeros in the file and get the defaults of their kind, 45 and 60 or 126 and 180.
  const Case cases[] = {
      {"Omni", false, false, 0, 0, "3DS_OmniLights", 45, 60},
      {"Spot", true, false, 30, 40, "3DS_Spotlights", 30, 40},
      {"Bare", true, false, 0, 0, "3DS_Spotlights", 126, 180},
      {"Dark", false, true, 0, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    Lib3ds file;
    Lib3dsLight* l = file.Light(c.name, c.spot);
    l->hot_spot = c.hotspot;
    l->fall_off = c.falloff;
    l->off = c.off;
    // The box gives every case some geometry, so the import is expected to return 1 even for Dark,
    // whose light is dropped.
    file.Box("Box", "");
    ASSERT_EQ(Import(ForeignFormat::k3ds, file.Save("light.3ds")), 1) << LastMessage();
    const int light = model.FindObject(-1, -1, kLight, 0, 0);
    if (c.off) {
      EXPECT_LT(light, 0);
      continue;
    }
    ASSERT_GE(light, 0);
    EXPECT_EQ(model.objects[light].zone, ZoneNamed(c.zone));
    // A spot light has a second node for its target; an omni light has its position only.
    EXPECT_EQ(Nodes(light).size(), c.spot ? 2u : 1u);
    const int e = model.GetObjectMaterial(light);
    EXPECT_EQ(std::string(library.GetName(e)), std::string("3DS_") + c.name);
    EXPECT_NEAR(library.GetElementProperty(e, 2), c.slot2, 1e-3);
    EXPECT_NEAR(library.GetElementProperty(e, 3), c.slot3, 1e-3);
  }
  // A second import finds the zone of its kind by name, even after the first
  // one's zone was made again (it never lands in the current zone).
  model.NewModel();
  Lib3ds a;
  a.Light("One", false);
  a.Camera("Cam", 46.0f);
  a.Box("Box", "");
  const std::string path = a.Save("two.3ds");
  ASSERT_EQ(Import(ForeignFormat::k3ds, path), 1);
  ASSERT_EQ(Import(ForeignFormat::k3ds, path), 1);
  EXPECT_EQ(CountObjects("3DS_OmniLights"), 2);
  EXPECT_EQ(CountObjects("3DS_Cameras"), 2);
  model.DeleteZone(ZoneNamed("3DS_OmniLights"), 0);
  ASSERT_EQ(Import(ForeignFormat::k3ds, path), 1);
  EXPECT_EQ(CountObjects("3DS_OmniLights"), 1);
  const int camera = model.FindObject(-1, -1, kCamera, 0, 0);
  // lib3ds stores the lens of a 46-degree view; the table's straight pieces
  // give it back within two degrees.
  EXPECT_NEAR(library.GetElementProperty(model.GetObjectMaterial(camera), 3), 46.0f, 2.0f);
}

TEST_F(ThreeDsReaderTest, LensesGiveTheFieldOfViewOfTheTable) {
  // Lens 42 gives a fraction because it falls between table entries. 1000 and 2000 both give 2.5:
  // beyond the long end the view stops narrowing.
  const std::pair<float, float> cases[] = {{50, 46}, {42, 55.0667f}, {10, 115}, {1000, 2.5f}, {2000, 2.5f}};
  for (const auto& [lens, fov] : cases) EXPECT_NEAR(ImportExportClass::LensToFieldOfView(lens), fov, 1e-3) << lens;
}

TEST_F(ThreeDsReaderTest, BadIndicesCountsAndNamesAreCheckedAndDamagedFilesAddNothing) {
  const std::vector<Vector3D> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  // A face naming vertex 7 is skipped; a name of 200 characters is cut.
  const std::string longName(200, 'n');
  ASSERT_EQ(ImportText(ForeignFormat::k3ds, "faces.3ds", Mesh(longName, v, {{0, 1, 2}, {0, 1, 7}}, 3, 2)), 1)
      << LastMessage();
  EXPECT_EQ(model.GetObjectCount(), 1);
  // 35 characters of the name survive behind the four of the prefix, 39 in all.
  EXPECT_GE(ZoneNamed(("3DS_" + std::string(35, 'n')).c_str()), 0);

  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // The damaged cases differ from this sound file in one respect each: five bytes missing at the
  // end, or one count raised to 60000. That many vertices would need 720000 bytes where 36 are
  // present.
  const std::string good = Mesh("M", v, {{0, 1, 2}}, 3, 1);
  const Case cases[] = {
      {"empty", "", "not .3DS"},
      {"not 3ds", "hello world", "not .3DS"},
      {"cut short", good.substr(0, good.size() - 5), "damaged"},
      {"vertex count past the file", Mesh("M", v, {{0, 1, 2}}, 60000, 1), "damaged"},
      {"face count past the file", Mesh("M", v, {{0, 1, 2}}, 3, 60000), "damaged"},
  };
  // Taken after the good import above, so the loop also shows that a rejected file leaves existing
  // objects and zones alone.
  const int objects = model.GetObjectCount(), zones = model.GetZoneCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImportText(ForeignFormat::k3ds, "bad.3ds", c.bytes), 0);
    EXPECT_EQ(model.GetObjectCount(), objects);
    EXPECT_EQ(model.GetZoneCount(), zones);
    EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
  }
  const std::string empty = AssimpSample("invalid/empty.3ds");
  // A missing sample passes over this check only; GTEST_SKIP would mark the whole test as skipped
  // although the cases above have run.
  if (!empty.empty()) {
    EXPECT_EQ(Import(ForeignFormat::k3ds, empty), 0);
  }
}

TEST_F(ThreeDsReaderTest, RealReaderSamplesHaveAsManyMeshesAndTrianglesAsAssimpReads) {
  for (const char* name : {"test1.3ds", "fels.3ds", "cubes_with_alpha.3DS", "TargetCameraAnim.3ds"}) {
    SCOPED_TRACE(name);
    const std::string path = AssimpSample(std::string("3DS/") + name);
    // Skipping leaves the whole test, not just this round of the loop, so later samples are not
    // tried either.
    if (path.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    model.NewModel();
    ASSERT_EQ(Import(ForeignFormat::k3ds, path), 1) << LastMessage();
    int walls = 0;
    for (int i = 0; i < model.GetObjectCount(); ++i) walls += model.GetObjectType(i) == kWall;
    // A negative count means that assimp gave no answer. By then the import itself has already
    // been checked.
    const long faces = AssimpInfoCount(path, "Faces");
    if (faces < 0) GTEST_SKIP() << "assimp is not installed";
    EXPECT_EQ(walls, faces);
    if (std::string(name) == "test1.3ds") {
      // Fixed numbers for this sample, 108 triangles and 9 meshes, so that the result does not
      // rest on assimp's count alone.
      EXPECT_EQ(walls, 108);
      int meshes = 0;
      // Counts zones that hold objects, starting after zone 0; this equals the number of meshes
      // because each mesh gets a zone of its own.
      for (int z = 1; z < model.GetZoneCount(); ++z) meshes += CountObjects(model.GetZoneName(z, 0)) > 0;
      EXPECT_EQ(meshes, AssimpInfoCount(path, "Meshes"));
      EXPECT_EQ(meshes, 9);
    }
  }
}

}  // namespace
}  // namespace olx::exchange::testing
