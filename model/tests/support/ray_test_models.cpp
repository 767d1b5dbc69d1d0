/*
 * Fills a Model3DClass with known geometry for ray tests, together with a small table of element
 * properties the surfaces refer to by index. Every object goes through AddObjectWithNodes, which
 * the surface, rectangle and box helpers build on, and openings are then tied to their walls by
 * LinkOpening. The Build functions empty the model first, so they replace its content rather than
 * add to it. They rely on the order in which AddBox creates its surfaces to find the wall an
 * opening belongs to. The material indices get their properties only while a ScopedTestElements is
 * alive.
 */
#include "ray_test_models.h"

#include <cmath>
#include <string>

#include "common/geometry.h"
#include "model/object_links.h"

namespace raytest {

// An element missing from the table, or a property not listed here, gives 0: not transparent, no
// radius, no specularity.
float TestElements::GetElementProperty(int element, int property) const {
  auto it = elements.find(element);
  if (it == elements.end()) return 0.0f;
  switch (property) {
    case kPropTransparency: return it->second.transparency;
    case kPropRadius: return it->second.radius;
    case kPropSpecularity: return it->second.specularity;
    default: return 0.0f;
  }
}

int32_t TestElements::GetElementColour(int element, int) const {
  auto it = elements.find(element);
  return it == elements.end() ? 0 : it->second.colour;
}

// The three low bytes are averaged, so their order does not matter. Grey 0x808080 with no
// transparency gives 128 / 255 = 0.502; white with transparency 0.7 gives 0.3.
float TestElements::ColourToReflectance(int32_t colour, float transparency) const {
  const float mean = float((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF)) / (3.0f * 255.0f);
  return mean * (1.0f - transparency);
}

ScopedTestElements::ScopedTestElements() {
  // The values stand in the order of the Element fields: transparency, radius, specularity,
  // colour.
  elements.elements[kOpaque] = {0.0f, 0.0f, 0.0f, 0x808080};
  elements.elements[kGlass] = {0.7f, 0.0f, 0.5f, 0xFFFFFF};
  elements.elements[kHalfGlass] = {0.5f, 0.0f, 0.0f, 0xFFFFFF};
  elements.elements[kLightBulb] = {0.0f, 50.0f, 0.0f, 0xFFFFFF};
  // Hands out the address of this object's own member, so the object must outlive every ray test
  // that reads properties.
  SetElementProperties(&elements);
}

// Clears the provider rather than restoring an earlier one: when scopes are nested, the end of the
// inner one leaves the outer one uninstalled too.
ScopedTestElements::~ScopedTestElements() { SetElementProperties(nullptr); }

void ResetModel(Model3DClass& m) {
  // Cleared before NewModel, which therefore starts from a model marked unchanged even when a
  // builder runs again on one already filled.
  m.modified = 0;
  m.NewModel();
}

int AddZone(Model3DClass& m, const char* name, int32_t flags) {
  std::string text = name;
  const int zone = m.AddZone(text);
  // The flags are added to those the new zone already has; a negative result is passed back
  // without touching the zones.
  if (zone >= 0) m.zones[zone].flags |= flags;
  return zone;
}

int AddObjectWithNodes(Model3DClass& m, int zone, int type, int32_t flags, const std::vector<Vector3D>& points,
                       int material) {
  // Set before AddObject and left at this zone afterwards, so later calls made directly on the
  // model see it as the current zone.
  m.currentZone = zone;
  const int o = m.AddObject(type, flags);
  if (o < 0) return o;
  // Assigned, not added, so the object ends up with exactly the caller's flags whatever AddObject
  // set.
  m.objects[o].flags = flags;
  m.objects[o].zone = zone;
  m.objects[o].material = material;
  for (size_t k = 0; k < points.size(); ++k) {
    m.AddObjectNode(o, int(k), points[k].x, points[k].y, points[k].z);
  }
  // Needs all the nodes in place, so it comes after the loop.
  m.UpdateObjectGeometry(o);
  return o;
}

int AddSurface(Model3DClass& m, int zone, int type, const std::vector<Vector3D>& points, int material) {
  return AddObjectWithNodes(m, zone, type, kObjSurface | kObjClosed, points, material);
}

int AddRectangle(Model3DClass& m, int zone, int type, int axis, float w, float u0, float v0, float u1, float v1,
                 int material) {
  std::vector<Vector3D> p;
  switch (axis) {
    case 1:  // x = w, u along y, v along z
      p = {{w, u0, v0}, {w, u1, v0}, {w, u1, v1}, {w, u0, v1}};
      break;
    case 2:  // y = w, u along x, v along z; anticlockwise seen from +y
      // Starts from u1 because x followed by z turns towards -y; running x backwards makes the
      // rectangle face +y. This holds for u0 < u1 and v0 < v1.
      p = {{u1, w, v0}, {u0, w, v0}, {u0, w, v1}, {u1, w, v1}};
      break;
    // Axis 0, and any value other than 1 or 2: the plane z = w, facing up.
    default:
      p = {{u0, v0, w}, {u1, v0, w}, {u1, v1, w}, {u0, v1, w}};
      break;
  }
  return AddSurface(m, zone, type, p, material);
}

// Sets the link fields directly instead of calling LinkObjects, and holds the opening in the plane
// but not inside the outline. The opening takes over its parent's zone. Several openings can be
// linked to one parent, one call each.
void LinkOpening(Model3DClass& m, int parent, int child) {
  ObjectData& c = m.objects[child];
  c.flags |= kObjLinkedChild | kObjHeldInPlane;
  c.link = parent;
  c.zone = m.objects[parent].zone;
  m.objects[parent].flags |= kObjHasChildren;
  // The opening goes first, so the parent is updated when its opening's geometry is already
  // current.
  m.UpdateObjectGeometry(child);
  m.UpdateObjectGeometry(parent);
}

// The order is part of the contract: floor, roof, south (y = lo.y), north (y = hi.y), west (x =
// lo.x), east (x = hi.x). Callers use first + 2 for the south wall and first + 3 for the north
// one. Each coordinate of lo must be below that of hi, or normals turn inwards.
int AddBox(Model3DClass& m, int zone, const Vector3D& lo, const Vector3D& hi) {
  const int first = AddSurface(m, zone, kFloor,
                               {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}});
  AddSurface(m, zone, kRoof, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
  AddSurface(m, zone, kWall, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}});
  AddSurface(m, zone, kWall, {{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}});
  AddSurface(m, zone, kWall, {{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}});
  AddSurface(m, zone, kWall, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}});
  return first;
}

namespace {

// A window in the south wall (y = lo.y) of a box, linked into the wall.
void AddSouthWindow(Model3DClass& m, int zone, int wall, float x0, float x1, float z0, float z1, float y) {
  // The corners run the same way round as the south wall in AddBox, so window and wall face the
  // same side; y must be the wall's own plane.
  const int w = AddSurface(m, zone, kWindow, {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, kGlass);
  LinkOpening(m, wall, w);
}

}  // namespace

void BuildBoxRoomWithWindow(Model3DClass& m) {
  ResetModel(m);
  const int zone = AddZone(m, "Room", kZoneThermal);
  const int first = AddBox(m, zone, {0, 0, 0}, {5000, 4000, 3000});
  // A 2 x 1.2 m window in the 5 x 3 m south wall: 2.4 of 15 m².
  AddSouthWindow(m, zone, first + 2, 1500, 3500, 900, 2100, 0);
}

void BuildHouse(Model3DClass& m) {
  ResetModel(m);
  const int living = AddZone(m, "Living", kZoneThermal);
  const int kitchen = AddZone(m, "Kitchen", kZoneThermal);
  const int loft = AddZone(m, "Loft");
  const int a = AddBox(m, living, {0, 0, 0}, {6000, 5000, 2700});
  // The two boxes touch at x = 6000, so the east wall of one and the west wall of the other lie in
  // the same plane, facing opposite ways.
  const int b = AddBox(m, kitchen, {6000, 0, 0}, {10000, 5000, 2700});
  AddSouthWindow(m, living, a + 2, 1000, 3000, 900, 2100, 0);
  AddSouthWindow(m, living, a + 2, 3500, 5000, 900, 2100, 0);
  AddSouthWindow(m, kitchen, b + 2, 7000, 9000, 1000, 2000, 0);
  // A door in the kitchen's north wall.
  const int door = AddSurface(m, kitchen, kDoor, {{8500, 5000, 0}, {7600, 5000, 0}, {7600, 5000, 2000}, {8500, 5000, 2000}});
  LinkOpening(m, b + 3, door);
  // Pitched roof: two slopes and two gables over the whole plan.
  const float ridge = 5000.0f;
  // The slopes rise 2300 mm over a run of 2500 mm from the top of the walls to the ridge at y =
  // 2500. The corner orders make slopes and gables face outwards.
  AddSurface(m, loft, kRoof, {{0, 0, 2700}, {10000, 0, 2700}, {10000, 2500, ridge}, {0, 2500, ridge}});
  AddSurface(m, loft, kRoof, {{10000, 5000, 2700}, {0, 5000, 2700}, {0, 2500, ridge}, {10000, 2500, ridge}});
  AddSurface(m, loft, kWall, {{0, 5000, 2700}, {0, 0, 2700}, {0, 2500, ridge}});
  AddSurface(m, loft, kWall, {{10000, 0, 2700}, {10000, 5000, 2700}, {10000, 2500, ridge}});
  // A concave terrace slab beside the house.
  AddSurface(m, 0, kFloor,
             {{-3000, 0, 0}, {-3000, 6000, 0}, {10000, 6000, 0}, {10000, 5500, 0}, {-500, 5500, 0}, {-500, 0, 0}});
}

void BuildSite(Model3DClass& m, int buildings, uint32_t seed) {
  ResetModel(m);
  TestRandom rnd(seed);
  const int ground = AddZone(m, "Ground");
  AddRectangle(m, ground, kFloor, 0, 0.0f, -50000, -50000, 50000, 50000);
  for (int i = 0; i < buildings; ++i) {
    const int zone = AddZone(m, ("Block " + std::to_string(i)).c_str(), kZoneThermal);
    // Corners stay below 40000 and sides below 9000, so each block ends short of the ground's edge
    // at 50000. Blocks are not kept apart and may overlap. Rounding down keeps positions and sizes
    // in whole millimetres.
    const float x = std::floor(rnd.Uniform(-45000, 40000)), y = std::floor(rnd.Uniform(-45000, 40000));
    const float w = std::floor(rnd.Uniform(3000, 9000)), d = std::floor(rnd.Uniform(3000, 9000));
    const float h = std::floor(rnd.Uniform(3000, 30000));
    const int first = AddBox(m, zone, {x, y, 0}, {x + w, y + d, h});
    // Every second block gets a window over the middle half of its south wall, from 30 % to 60 %
    // of the height: for a 4000 wide, 10000 high block, 2000 wide and from z = 3000 to 6000.
    if (i % 2 == 0) AddSouthWindow(m, zone, first + 2, x + 0.25f * w, x + 0.75f * w, 0.3f * h, 0.6f * h, y);
  }
}

void BuildRandomModel(Model3DClass& m, int count, uint32_t seed, float size) {
  ResetModel(m);
  TestRandom rnd(seed);
  const int zoneA = AddZone(m, "A", kZoneThermal);
  const int zoneB = AddZone(m, "B");
  const int zoneOff = AddZone(m, "Off", kZoneOff);
  const float half = size * 0.5f;
  // Surface size so that a ray across the cube meets a few surfaces.
  const float side = size / std::sqrt(float(std::max(count, 1))) * 1.5f;
  for (int i = 0; i < count; ++i) {
    const Vector3D c(rnd.Uniform(-half, half), rnd.Uniform(-half, half), rnd.Uniform(-half, half));
    Vector3D n(rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), rnd.Uniform(-1, 1));
    if (i % 7 == 0) n = {0, 0, 1};  // some axis-aligned surfaces
    // Comes after the test for 7, so an index divisible by both, such as 0 or 77, faces +x.
    if (i % 11 == 0) n = {1, 0, 0};
    if (!NormaliseVector(n)) n = {0, 0, 1};
    // Crossing n with an axis almost parallel to it would give a vector near zero, so the y axis
    // is used once n is close to x. With v = n x u, going from u to v turns round +n, and the
    // shapes below all face along n.
    Vector3D u = std::fabs(n.x) < 0.9f ? Cross(n, {1, 0, 0}) : Cross(n, {0, 1, 0});
    NormaliseVector(u);
    const Vector3D v = Cross(n, u);
    const float a = rnd.Uniform(0.2f, 1.0f) * side, b = rnd.Uniform(0.2f, 1.0f) * side;
    // One draw picks at most one peculiarity, so they do not combine: an off-zone surface, for
    // instance, is always a plain opaque wall. Kinds 10 to 19, about half of the draws, are plain
    // opaque walls in zone A.
    const uint32_t kind = rnd.Next() % 20;
    int zone = zoneA;
    if (kind == 0) zone = zoneOff;
    if (kind == 1 || kind == 2) zone = zoneB;
    int type = kWall;
    int material = kOpaque;
    if (kind == 3 || kind == 4) material = kGlass;
    if (kind == 5) type = kWindow;
    if (kind == 6) type = kVoid;
    std::vector<Vector3D> p;
    if (kind == 7) {  // triangle
      p = {c - u * a, c + u * a - v * b, c + v * b};
    } else if (kind == 8) {  // L shape, concave
      // The rectangle without its +u, +v quarter; the centre c is the inward corner, so it lies on
      // the outline and not inside it.
      p = {c - u * a - v * b, c + u * a - v * b, c + u * a, c, c + v * b, c - u * a + v * b};
    } else {
      p = {c - u * a - v * b, c + u * a - v * b, c + u * a + v * b, c - u * a + v * b};
    }
    const int o = AddSurface(m, zone, type, p, material);
    // The two tags are drawn separately, so a surface can have both, one or neither.
    if (rnd.Next() % 4 == 0) m.objects[o].tags |= kTagRayTarget;
    if (rnd.Next() % 3 == 0) m.objects[o].tags |= kTagOccluder;
    if (kind == 9) {  // with an opening in its middle
      // The opening has 0.4 of the wall's half-widths, so it covers 16 % of it, and it runs the
      // same way round. It gets no tags of its own.
      const int w = AddSurface(m, zone, kWindow,
                               {c - u * (a * 0.4f) - v * (b * 0.4f), c + u * (a * 0.4f) - v * (b * 0.4f),
                                c + u * (a * 0.4f) + v * (b * 0.4f), c - u * (a * 0.4f) + v * (b * 0.4f)},
                               kGlass);
      LinkOpening(m, o, w);
      // The opening counts as one of the count surfaces. If the last pass adds one, the model ends
      // with count + 1.
      ++i;
    }
  }
  // A few non-surfaces that the casts must ignore.
  AddObjectWithNodes(m, zoneA, kLineType, kObjLine, {{0, 0, 0}, {1000, 1000, 1000}});
  // A single node with the point flag and no surface flag.
  AddObjectWithNodes(m, zoneA, kLight, kObjPoint, {{10, 20, 30}}, kLightBulb);
}

}  // namespace raytest
