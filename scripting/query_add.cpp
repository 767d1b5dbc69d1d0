// The add. requests of the property queries: they create a zone, an object,
// a node, a plume node, a brick, a cylinder or a cone and answer the new
// index. Each records its undo step first, as the menus' operations do, and
// a request naming nothing that exists changes nothing.
#include <algorithm>
#include "common/angles.h"
#include <cmath>

#include "canvas/edit_cursor.h"
#include "commands/interface_events.h"
#include "commands/program_interface.h"
#include "common/undo_step_codes.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "model/parametric_objects.h"
#include "model/selection_count.h"
#include "scripting/query_families.h"
#include "scripting/script_interpreter.h"
#include "scripting/word_tables.h"

namespace olx::scripting::query {

namespace {

constexpr std::int32_t kObjTransparentInView = 0x8000;

// Reads up to `count` numbers; false when a number given cannot be read
// (not a number, not finite, 1e39): a request is not carried out with a
// default put in its place.
bool ReadAll(std::string_view args, float* v, int count) {
  int given = 0;
  for (std::string_view rest = args; given < count && !FirstWord(rest).empty(); ++given) {
    const std::string_view next = NextWord(rest);
    if (next == rest) {
      ++given;
      break;
    }
    rest = next;
  }
  return ReadFloats(args, v, count) >= std::min(given, count);
}

void AddObjectRequest(ScriptInterpreter& s, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  int type = kWall, flags = 0, selected = 1, link = -1;
  std::string_view rest = args;
  const std::string_view typeWord = FirstWord(rest);
  if (!typeWord.empty()) {
    const int t = LookupKeyword(typeWord, words::kElementTypes);
    if (t >= 0 && t <= 15) type = t;
    rest = NextWord(rest) == rest ? std::string_view() : NextWord(rest);
    if (const std::string_view w = FirstWord(rest); !w.empty()) {
      const int f = LookupKeyword(w, words::kObjectClasses);
      if (f >= 0) flags = f;
      rest = NextWord(rest) == rest ? std::string_view() : NextWord(rest);
      if (const std::string_view sel = FirstWord(rest); !sel.empty()) {
        selected = ParseFlag(sel, 1);
        rest = NextWord(rest) == rest ? std::string_view() : NextWord(rest);
        ReadInts(rest, &link, 1);
      }
    }
  }
  // An add-object tool still running ends first: ending it finishes the
  // current object, which after the add would be the new one (a closed
  // surface without nodes would go at once, its index answered all the same).
  EditCursorClass* cursor = s.Window().cursor;
  if (cursor && cursor->GetToolMode() == kToolAddObject) cursor->StartTool(kToolSelect, 0, 0);
  m.StoreUndo(kUndoAddObjects, 0);
  const int object = m.AddObject(type, flags);
  if (m.IsValidObject(object)) {
    m.objects[object].link = m.IsValidObject(link) ? link : -1;
    // The add-object tool starts with nothing selected: the new object's
    // selection is set after it, or the tool would clear it.
    if (cursor) cursor->StartTool(kToolAddObject, 0, 0);
    m.SetObjectSelection(object, selected > 0 ? kSelected : kNotSelected);
    RecountSelection(m);
    // The new object stays the current one (the tool's start let it go), so
    // an add.node for "the current object" (-1) that follows reaches it.
    m.currentObject = object;
    m.UpdateInterface(olx::app::kEvObjectCounts);
    OpenGLCommandTarget* gl = s.Window().openGL;
    if (gl && gl->WindowExists() && gl->WindowShown() &&
        (m.objects[object].flags & (kObjSurface | kObjClosed)) == (kObjSurface | kObjClosed) &&
        m.IsObjectTransparent(object))
      m.SetObjectFlag(object, kObjTransparentInView);
  }
  a.Put("%d", object);
}

void AddNodeRequest(ScriptInterpreter& s, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  float v[7] = {-1, -1, 0, 0, 0, 0, -1};
  if (!ReadAll(args, v, 7)) return;
  int object = int(v[0]);
  if (object < 0) object = m.currentObject;
  if (!m.IsValidObject(object)) return;  // nothing to add to: the model stays
  m.StoreUndo(kUndoAddNode, object);
  const int node = m.AddObjectNode(object, int(v[1]), v[2], v[3], v[4]);
  if (!m.IsValidNode(node)) return;
  m.nodes[node].type = int(v[5]);
  m.nodes[node].link = int(v[6]);
  m.UpdateObjectGeometry(object);
  a.Put("%d", node);
}

void AddPlumeRequest(ScriptInterpreter& s, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  float v[8] = {-1, 0, 0, 0, 0, 0, 1, 0};
  if (!ReadAll(args, v, 8)) return;
  const int object = int(v[0]);
  if (!m.IsValidObject(object)) return;
  const float x = v[1] * 1000.0f, y = v[2] * 1000.0f, z = v[3] * 1000.0f;
  const float across = v[4] * 1000.0f, up = v[5] * 1000.0f;
  // (x + across, y, z + up) turned about the vertical through (x, y, z).
  const float angle = v[7] * kRadiansPerDegreeF;
  const float px = x + across * std::cos(angle), py = y + across * std::sin(angle), pz = z + up;
  m.StoreUndo(kUndoAppendNode, object);
  const int node = m.AddObjectNode(object, m.objects[object].NodeCount(), px, py, pz);
  if (!m.IsValidNode(node)) return;
  m.nodes[node].modifier = v[6] * 1000.0f;
  m.nodes[node].type = 0;
  m.nodes[node].link = -1;
  a.Put("%d", node);
}

void AddBrickRequest(ScriptInterpreter& s, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  float v[6] = {0, 0, 0, 0, 0, 0};
  if (!ReadAll(args, v, 6)) return;
  const float x = v[0] * 1000.0f, y = v[1] * 1000.0f, w = v[2] * 1000.0f, d = v[3] * 1000.0f;
  const float angle = v[4] * kRadiansPerDegreeF, height = v[5] * 1000.0f;
  const float c = std::cos(angle), sn = std::sin(angle);
  m.StoreUndo(kUndoAddObjects, 0);  // with the extrusion's sides
  const int object = m.AddObject(kWall, kObjSurface | kObjClosed);
  if (!m.IsValidObject(object)) return;
  m.SetObjectSelection(object, 0);
  const float corners[4][2] = {{0, 0}, {w, 0}, {w, d}, {0, d}};
  for (int k = 0; k < 4; ++k) {
    const float cx = corners[k][0], cy = corners[k][1];
    m.AddObjectNode(object, k, x + cx * c - cy * sn, y + cx * sn + cy * c, 0.0f);
  }
  m.UpdateObjectGeometry(object);
  if (height != 0.0f) {
    // One undo step for the whole brick: the extrusion records none of its own.
    // Every edge gets its side: while node editing is on (an add-object tool
    // started by add.obj) the extrusion would take only selected nodes' edges,
    // and the new brick has none selected.
    UndoSink* undo = m.Undo();
    m.SetUndoSink(nullptr);
    const int32_t nodeEditing = m.nodeEditing;
    m.nodeEditing = 0;
    ExtrudeObject(m, object, 0.0f, 0.0f, height);
    m.nodeEditing = nodeEditing;
    m.SetUndoSink(undo);
  }
  a.Put("%d", object);
}

void AddRoundRequest(ScriptInterpreter& s, std::string_view args, bool cone) {
  float v[5] = {0, 0, 0, 0, 0};
  if (!ReadAll(args, v, 5)) return;
  float p[kParametricValues] = {};
  // top radius, base radius, height, start, stop, segments; centre x, y, z.
  p[0] = (cone ? v[4] : v[2]) * 500.0f;
  p[1] = v[2] * 500.0f;
  p[2] = v[3] * 1000.0f;
  p[3] = 0.0f, p[4] = 360.0f, p[5] = 12.0f;
  p[7] = v[0] * 1000.0f, p[8] = v[1] * 1000.0f, p[9] = cone ? 0.0f : v[4] * 1000.0f;
  CreateParametricObject(s.Program().Model(), kParametricCylinder, p, 0);
}

}  // namespace

void AddRequest(ScriptInterpreter& s, std::string_view what, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  if (Is(what, "zone", 4)) {
    std::string name(TrimBlanks(args));
    if (name.empty()) return;
    m.StoreUndo(kUndoModelChanges, 0);
    a.Put("%d", m.AddZone(name));
  } else if (Is(what, "obj", 3)) {
    AddObjectRequest(s, args, a);
  } else if (Is(what, "node", 4)) {
    AddNodeRequest(s, args, a);
  } else if (Is(what, "plume", 5)) {
    AddPlumeRequest(s, args, a);
  } else if (Is(what, "bric", 4)) {
    AddBrickRequest(s, args, a);
  } else if (Is(what, "cyli", 4)) {
    AddRoundRequest(s, args, false);
  } else if (Is(what, "cone", 4)) {
    AddRoundRequest(s, args, true);
  }
}

}  // namespace olx::scripting::query
