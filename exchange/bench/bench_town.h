/*
 * Builds a repeatable model in memory for timing exporters. The Town constructor makes the
 * materials in its own library first, then a zone, then buildings whose objects refer to those
 * materials by index. Positions follow from the building number alone, so one count gives the same
 * layout each time.
 */
#pragma once
// The benchmarks' town for the exports: rows of buildings of eight objects
// (four walls, a window in two of them, a roof, a ceiling light), and a
// scratch folder for what they write.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"

namespace bench_town {

// An unset or empty TMPDIR falls back to /tmp. Prefix and name are joined with nothing between, so
// the prefix brings its own separator: "bench_vrml_" and "plain" give /tmp/bench_vrml_plain.
inline std::string TempFolder(const std::string& prefix, const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  const std::string f = std::string(dir && *dir ? dir : "/tmp") + "/" + prefix + name;
  std::filesystem::create_directories(f);
  return f;
}

struct Town {
  Model3DClass model;
  LibraryClass library;
  // Declared after the library because its initializer takes it.
  LibraryElementCatalog catalog{library};

  int Element(const char* name, int type, float transparency = 0.0f) {
    const int e = library.AddElementSlot();
    ElementRecord& r = *library.GetElement(e);
    r = ElementRecord{};
    r.type = type;
    std::snprintf(r.name, sizeof(r.name), "%s", name);
    r.internalColour = r.externalColour = 0xB0B0B0;
    r.properties[3] = transparency;
    r.properties[4] = 1200.0f;
    r.properties[8] = 40.0f;
    r.profile[0] = 1.0f;
    return e;
  }
  int Surface(int type, int material, std::initializer_list<Vector3D> points) {
    const int o = model.AddObject(type, kObjSurface | kObjClosed);
    int k = 0;
    for (const Vector3D& p : points) model.AddObjectNode(o, k++, p.x, p.y, p.z);
    model.UpdateObjectGeometry(o);
    model.objects[o].material = material;
    return o;
  }
  // Buildings of 8 objects each (four walls, a window in two of them, a
  // roof, a light) until `count` objects are made.
  explicit Town(int count) {
    model.SetElementCatalog(&catalog);
    model.NewModel();
    const int wall = Element("Brick Wall", kWall), glass = Element("Clear Glass", kWindow, 0.88f),
              roof = Element("Roof Tiles", kRoof), lamp = Element("Ceiling Lamp", kLight);
    std::string zone = "Town";
    model.AddZone(zone);
    // The count is tested only between buildings, so it is rounded up to whole ones: 2001 gives
    // 2008 objects.
    for (int b = 0; model.GetObjectCount() < count; ++b) {
      // Fifty buildings to a row: number 51 stands at x = 12000, y = 12000.
      const float x = 12000.0f * float(b % 50), y = 12000.0f * float(b / 50);
      const Vector3D c[4] = {{x, y, 0}, {x + 8000, y, 0}, {x + 8000, y + 6000, 0}, {x, y + 6000, 0}};
      for (int w = 0; w < 4; ++w) {
        const Vector3D a = c[w], d = c[(w + 1) % 4];
        const int o = Surface(kWall, wall, {a, d, {d.x, d.y, 3000}, {a.x, a.y, 3000}});
        if (w % 2 == 0) {
          // The window takes the middle half of the wall, x + 2000 to x + 6000 on the first.
          const Vector3D u = (d - a) * 0.25f, v = (d - a) * 0.75f;
          const int h = Surface(kWindow, glass, {{a.x + u.x, a.y + u.y, 900}, {a.x + v.x, a.y + v.y, 900},
                                                 {a.x + v.x, a.y + v.y, 2100}, {a.x + u.x, a.y + u.y, 2100}});
          // Parent and child are tied from both sides: the window holds the wall's index, the wall
          // a flag.
          model.objects[h].flags |= kObjLinkedChild | kObjHeldInPlane;
          model.objects[h].link = o;
          model.objects[o].flags |= kObjHasChildren;
        }
      }
      Surface(kRoof, roof, {{x, y, 3000}, {x + 8000, y, 3000}, {x + 8000, y + 6000, 3000}, {x, y + 6000, 3000}});
      const int l = model.AddObject(kLight, kObjPoint);
      model.AddObjectNode(l, 0, x + 4000, y + 3000, 2800);
      model.objects[l].material = lamp;
    }
  }
};

}  // namespace bench_town
