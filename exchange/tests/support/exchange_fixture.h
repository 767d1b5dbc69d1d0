#pragma once
// The model, element library and message doubles an import or export test
// runs over, with a file context of its own and a quiet feedback; and the
// outside programs the tests hand files to (ezdxf, assimp), found when
// installed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/import_run.h"
#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"

namespace olx::exchange::testing {

class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest();

  // Writes `text` to a file of that name in the test's folder; its path.
  std::string File(const std::string& name, const std::string& text);
  // Imports with the fixture's context, library and feedback.
  int Import(ForeignFormat format, const std::string& path, int mode = 0);
  int ImportText(ForeignFormat format, const std::string& name, const std::string& text, int mode = 0) {
    return Import(format, File(name, text), mode);
  }
  // The positions of an object's nodes.
  std::vector<Vector3D> Nodes(int object) const;
  // Objects of a zone (by name); -1 zone: every object.
  int CountObjects(const std::string& zone = "") const;
  // The last message shown or logged ("" none).
  std::string LastMessage() const;
  int ZoneNamed(const std::string& name) const { return model.FindZone(name.c_str()); }

  // Reads the sample house into the fixture's model and library; true
  // when it was read, with the box around its nodes.
  bool ReadSampleHouse(Vector3D& lo, Vector3D& hi);

  // A library element of the type, its name and colour inside and out.
  int AddElement(const std::string& name, int type, int32_t colour) {
    const int slot = library.AddElementSlot();
    ElementRecord& r = *library.GetElement(slot);
    r = ElementRecord{};
    r.type = type;
    std::snprintf(r.name, sizeof(r.name), "%s", name.c_str());
    r.internalColour = r.externalColour = colour;
    return slot;
  }
  // An object through the nodes, of the element on both sides.
  int Object(int type, int32_t flags, int element, std::initializer_list<Vector3D> nodes) {
    const int o = model.AddObject(type, flags);
    int k = 0;
    for (const Vector3D& p : nodes) model.AddObjectNode(o, k++, p.x, p.y, p.z);
    model.UpdateObjectGeometry(o);
    model.objects[o].material = model.objects[o].alternate = element;
    return o;
  }
  // A wall in the plane y, and a window held in its parent wall's plane.
  int Wall(int element, float x0, float x1, float z0 = 0, float z1 = 3000, float y = 0) {
    return Object(kWall, kObjSurface | kObjClosed, element, {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}});
  }
  int Opening(int parent, int element, float x0, float x1, float z0, float z1) {
    const int o = Wall(element, x0, x1, z0, z1);
    model.objects[o].type = kWindow;
    model.objects[o].flags |= kObjLinkedChild | kObjHeldInPlane;
    model.objects[o].link = parent;
    model.objects[parent].flags |= kObjHasChildren;
    return o;
  }

  Model3DClass model;
  LibraryClass library;
  LibraryElementCatalog catalog{library};
  RecordingInterface ui;
  RecordingMessages messages;
  RecordingUndo undo;
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  ImportExportClass io;
};

// How often `what` stands in `text`, overlaps counted.
inline size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The real samples of the assimp test models ("" when not installed).
std::string AssimpSample(const std::string& relative);
// A python3 that imports ezdxf ("" none).
std::string EzdxfPython();
// Runs the program with the arguments (no shell); its output in `out`, its
// exit code as the result (-1 when it could not run).
int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out);
// `assimp info <file> -r` (raw): the number after "label:" in its summary,
// -1 when assimp is missing or says nothing of it.
long AssimpInfoCount(const std::string& file, const std::string& label);
// The faces of the meshes of triangles in `assimp info <file>` (its import
// with the usual processing, which makes the faces whose corners collapse
// points and lines), -1 when assimp is missing or lists none.
long AssimpTriangleCount(const std::string& file);

}  // namespace olx::exchange::testing
