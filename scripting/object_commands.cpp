// object., select., display., selection. and redr: one object by its index,
// the selection and its editing operations, and the model view's display.
// The operations are the model's and the editing cursor's own, which the
// menus use; the transform settings they leave are the window tools' ones.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "common/angles.h"

#include "analysis/solar/shape_verbs.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/selection_editing.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "common/sun_position.h"
#include "common/undo_step_codes.h"
#include "model/model3d.h"
#include "model/modelling_operations.h"
#include "model/morph_objects.h"
#include "model/object_copies.h"
#include "model/object_transforms.h"
#include "model/selection_count.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace cmd = olx::app::cmd;

namespace {


// The undo step a transform of the kind is recorded as.
int UndoStepOf(int kind) {
  switch (kind) {
    case kTransformMove: return cmd::kTransformTool;
    case kTransformScale: return cmd::kTransformScale;
    case kTransformMirror: return cmd::kTransformMirror;
    case kTransformExtrude:
    case kTransformExtrudeNormal: return cmd::kTransformExtrude;
    case kTransformRevolve: return cmd::kTransformRevolve;
    default: return cmd::kTransformRotate;
  }
}

// The rotate verbs' kinds: "rotaterev" the reversed turn, "rotateaxi" the
// rotation about the axes, "rotate" the turn.
int RotateKind(int reverse, int axis) { return reverse ? -kTransformTurn : axis ? kTransformRotate : kTransformTurn; }

// A nudge of `step` along the axis of the direction (+-1 x, +-2 y, +-3 z;
// other directions move by nothing).
Vector3D NudgeOffset(int direction, float step) {
  Vector3D d;
  const float s = direction < 0 ? -step : step;
  switch (direction < 0 ? -direction : direction) {
    case 1: d.x = s; break;
    case 2: d.y = s; break;
    case 3: d.z = s; break;
    default: break;
  }
  return d;
}

// One object's transform with its linked children following, selected or
// not: the model leaves a selected child to the caller's walk over the
// selection, and a transform of one object has no such walk.
void TransformWithChildren(Model3DClass& m, const TransformData& t, int object) {
  std::vector<int> held;  // selected descendants, unselected while it runs
  std::vector<int> todo{object};
  std::vector<char> seen(size_t(m.objects.Count()), 0);
  seen[size_t(object)] = 1;
  while (!todo.empty()) {
    const int parent = todo.back();
    todo.pop_back();
    m.ForEachLinkedChild(parent, [&](int child) {
      if (seen[size_t(child)]) return;
      seen[size_t(child)] = 1;
      todo.push_back(child);
      if (m.objects[child].state == kSelected) held.push_back(child);
    });
  }
  for (int child : held) m.objects[child].state = kNotSelected;
  ApplyTransform(m, t, object);
  for (int child : held)
    if (m.IsValidObject(child)) m.objects[child].state = kSelected;
}

}  // namespace

int ScriptInterpreter::Object(const Command& c) {
  Model3DClass& m = program_.Model();
  int object = -1;
  ReadInts(c.args, &object, 1);
  if (!m.IsValidObject(object)) return 0;
  const CommandWord* w = FindCommandWord(words::ObjectVerbs(), c.verb);
  if (!w) return 0;
  const std::string_view rest = NextWord(c.args);
  const ObjectVerb verb = ObjectVerb(w->id);
  const bool needsValues = verb >= ObjectVerb::kMove && verb <= ObjectVerb::kRevolve;
  if (testMode || (needsValues && rest.empty())) return 2;

  TransformData t = window_.cursor ? window_.cursor->transform : transforms.transform;
  float v[3] = {0.0f, 0.0f, 0.0f};
  const float north = SunPosition.northAngle;
  auto apply = [&](int kind) {
    t.kind = kind;
    for (int i = 0; i < 3; ++i) t.values[i] = v[i];
    if (kind != kTransformRevolve) m.StoreUndo(UndoStepOf(kind), 0);  // a revolve records its own
    TransformWithChildren(m, t, object);
    // A second extrusion only changes the vector: its sides reach it
    // through their node links, as after the selection's extrude.
    if (kind == kTransformExtrude || kind == kTransformExtrudeNormal) m.UpdateLinks(0);
    // The new sides take the base's record, its selected state with it:
    // the counts follow the states again.
    if (kind == kTransformExtrude || kind == kTransformExtrudeNormal || kind == kTransformRevolve) RecountSelection(m);
    m.UpdateInterface(olx::app::kEvObjects);
    return 2;
  };
  switch (verb) {
    case ObjectVerb::kLink: {
      int other = -1;
      ReadInts(rest, &other, 1);
      if (!m.IsValidObject(other) || other == object) return 2;
      m.StoreUndo(kUndoModelChanges, 0);
      m.LinkObjects(object, other, 384);
      return 2;
    }
    case ObjectVerb::kOrient:
      ReadFloats(rest, v, 2);
      m.StoreUndo(kUndoModelChanges, 0);
      ReorientObject(m, object, 1, v[0] * kRadiansPerDegreeF, v[1] * kRadiansPerDegreeF, 0.0f, north);
      return 2;
    case ObjectVerb::kNormal: {
      ReadFloats(rest, v, 1);
      float azimuth = 0.0f, altitude = 0.0f;
      switch (int(v[0])) {
        case 0: azimuth = SunPosition.azimuth, altitude = SunPosition.altitude; break;  // towards the sun
        // The model's x and y axes, as the menu's presets: the angles are
        // the site's, which the turn adds the north angle to.
        case 1: azimuth = 1.5707964f - north; break;
        case 2: azimuth = -north; break;
        case 3: altitude = 1.5707964f; break;                                          // up
        default: break;
      }
      m.StoreUndo(kUndoModelChanges, 0);
      ReorientObject(m, object, 1, azimuth, altitude, 0.0f, north);
      return 2;
    }
    case ObjectVerb::kSpin:
      ReadFloats(rest, v, 1);
      m.StoreUndo(kUndoModelChanges, 0);
      ReorientObject(m, object, 0, 0.0f, 0.0f, v[0] * kRadiansPerDegreeF, north);
      return 2;
    case ObjectVerb::kXform: {
      const int kind = LookupKeyword(rest, words::kTransformKinds);
      if (kind < 0 || kind > kTransformRevolve || ReadFloats(NextWord(rest), v, 3) == 0) return 2;
      return apply(kind);
    }
    case ObjectVerb::kMove:
      ReadFloats(rest, v, 3);
      return apply(kTransformMove);
    case ObjectVerb::kScale:
      v[0] = v[1] = v[2] = 1.0f;
      ReadFloats(rest, v, 3);
      return apply(kTransformScale);
    case ObjectVerb::kExtrude:
      return apply(ReadFloats(rest, v, 3) < 2 ? kTransformExtrudeNormal : kTransformExtrude);
    case ObjectVerb::kRotateReverse:
    case ObjectVerb::kRotateAxis:
    case ObjectVerb::kRotate:
      ReadFloats(rest, v, 3);
      for (float& a : v) a *= kRadiansPerDegreeF;
      return apply(RotateKind(verb == ObjectVerb::kRotateReverse, verb == ObjectVerb::kRotateAxis));
    case ObjectVerb::kNudge: {
      // The nudge keys' step: the snap grid's.
      const float step = window_.cursor ? window_.cursor->canvas.view.snapStep : transforms.nudgeStep;
      const Vector3D d = NudgeOffset(ReadWhole(rest, 0), step > 0.0f && std::isfinite(step) ? step : 100.0f);
      v[0] = d.x, v[1] = d.y, v[2] = d.z;
      return apply(kTransformMove);
    }
    case ObjectVerb::kRevolve:
      ReadFloats(rest, v, 3);
      v[1] *= kRadiansPerDegreeF;
      return apply(kTransformRevolve);
    case ObjectVerb::kDuplicate: {
      Vector3D& offset = window_.cursor ? window_.cursor->duplicateOffset : transforms.duplicateOffset;
      float d[3] = {offset.x, offset.y, offset.z};
      ReadFloats(rest, d, 3);
      offset = {d[0], d[1], d[2]};
      int link = 0;
      std::string_view tail = rest;
      for (int i = 0; i < 3; ++i) tail = NextWord(tail);
      ReadInts(tail, &link, 1);
      DuplicateObject(m, object, d[0], d[1], d[2], link);
      m.UpdateInterface(olx::app::kEvObjects);
      return 2;
    }
  }
  return 0;
}

int ScriptInterpreter::Select(const Command& c) {
  EditCursorClass* cursor = window_.cursor;
  if (!cursor) return 0;
  const int mode = LookupKeyword(c.verb, words::kSelectionModes);
  const int value = ReadWhole(c.args, 0);
  // Objects by index: an index of no object is refused before anything
  // changes, as every word that takes an index does.
  if (mode == -9 || mode == -10) {
    const Model3DClass& m = program_.Model();
    std::string missing;
    auto check = [&](long index) {
      if (index >= 0 && index < m.GetObjectCount()) return;
      missing += (missing.empty() ? "" : ", ") + std::to_string(index);
    };
    if (mode == -10) {
      check(value);
    } else {
      // The list as the cursor reads it: whole numbers between commas and
      // blanks (other words are passed over).
      const std::string list(c.args);
      std::size_t at = 0;
      while (at < list.size()) {
        at = list.find_first_not_of(", \t\r\n\v\f", at);
        if (at == std::string::npos) break;
        const std::size_t end = std::min(list.find_first_of(", \t\r\n\v\f", at), list.size());
        const std::string token = list.substr(at, end - at);
        char* stop = nullptr;
        errno = 0;
        const long index = std::strtol(token.c_str(), &stop, 10);
        if (stop && *stop == '\0' && errno == 0) check(index);
        else if (errno == ERANGE) missing += (missing.empty() ? "" : ", ") + token;
        at = end;
      }
    }
    if (!missing.empty()) {
      const int count = m.GetObjectCount();
      Log("The selection was left as it was: the model has no object " + missing +
          (count > 0 ? " (its objects are 0 to " + std::to_string(count - 1) + ")." : " (it has no objects)."));
      return 0;
    }
  }
  if (mode == -9) cursor->text = std::string(c.args);
  cursor->UpdateSelection(mode, value);
  return 1;
}

int ScriptInterpreter::Display(const Command& c) {
  const int mode = LookupKeyword(c.verb, words::kDisplayModes);
  // A word that is not a display mode changes nothing.
  if (mode < 0 || mode > 10) return 0;
  program_.Dispatcher().DoCommand(cmd::kDisplayMode, mode);
  return 1;
}

int ScriptInterpreter::Redraw() {
  if (window_.redrawView)
    window_.redrawView();
  else
    program_.RedrawViews();
  return 1;
}

int ScriptInterpreter::TransformSelected(const TransformData& t) {
  EditCursorClass& cursor = *window_.cursor;
  // The tools show the values used last.
  cursor.transform.kind = t.kind;
  for (int i = 0; i < 3; ++i) cursor.transform.values[i] = t.values[i];
  Model3DClass& m = program_.Model();
  if (t.kind != kTransformRevolve) m.StoreUndo(UndoStepOf(t.kind), 0);
  TransformData applied = cursor.transform;
  TransformSelection(cursor, applied, 0);
  m.UpdateInterface(olx::app::kEvObjects);
  return 1;
}

int ScriptInterpreter::ReorientSelected(int useAngles, float azimuth, float altitude, float spin) {
  Model3DClass& m = program_.Model();
  if (m.selectedCount <= 0) return 0;
  m.StoreUndo(kUndoModelChanges, 0);
  int count = 0;
  for (int i = 0; i < m.GetObjectCount(); ++i)
    if (m.objects[i].state == kSelected)
      count += ReorientObject(m, i, useAngles, azimuth, altitude, spin, SunPosition.northAngle);
  m.UpdateInterface(olx::app::kEvObjects);
  return count;
}

int ScriptInterpreter::Selection(const Command& c) {
  const CommandWord* w = FindCommandWord(words::SelectionVerbs(), c.verb);
  if (!w) return 0;
  const SelectionVerb verb = SelectionVerb(w->id);
  const int result = w->result[0] == '2' ? 2 : w->result[0] == '1' ? 1 : 0;
  if (verb == SelectionVerb::kUpdate) {
    if (window_.updateInfoDisplay) window_.updateInfoDisplay();
    return 1;
  }
  if (testMode) return result;
  Model3DClass& m = program_.Model();
  const std::string_view a = c.args;
  float v[3] = {0.0f, 0.0f, 0.0f};
  // The model's own operations first; the others act through the editing
  // cursor, which a program without its window does not have.
  switch (verb) {
    case SelectionVerb::kGeometry:
      m.UpdateAllObjectGeometry();
      return 1;
    case SelectionVerb::kMorph: {
      const int steps = ReadWhole(a, 0);
      if (steps > 0) transforms.morphSteps = steps;
      MorphObjects(m, transforms.morphSteps > 0 ? transforms.morphSteps : m.morphSteps, 0);
      m.UpdateInterface(olx::app::kEvObjects);
      return 2;
    }
    case SelectionVerb::kInterpolate: {
      int ab[2] = {-1, -1};
      float f = 0.5f;
      const int read = ReadInts(a, ab, 2);
      if (read == 2) {
        std::string_view tail = NextWord(NextWord(a));
        ReadFloats(tail, &f, 1);
      }
      if (!m.IsValidObject(ab[0]) || !m.IsValidObject(ab[1])) return 0;
      InterpolateObjects(m, ab[0], ab[1], f);
      m.UpdateInterface(olx::app::kEvObjects);
      return 2;
    }
    case SelectionVerb::kInflate:
      // One undo step for the whole selection; objects without two nodes
      // are left alone.
      InflateSelection(m);
      return 2;
    case SelectionVerb::kFlatten: {
      // The mode picks the plane through the end nodes (0: with the
      // vertical, otherwise with x); one undo step, refusals named once.
      int mode = 0;
      ReadInts(a, &mode, 1);
      if (FlattenSelection(m, mode) > 0) m.UpdateInterface(olx::app::kEvObjects);
      return 2;
    }
    case SelectionVerb::kOrient:
      ReadFloats(a, v, 2);
      ReorientSelected(1, v[0] * kRadiansPerDegreeF, v[1] * kRadiansPerDegreeF, 0.0f);
      return 2;
    case SelectionVerb::kSpin:
      ReadFloats(a, v, 1);
      ReorientSelected(0, 0.0f, 0.0f, v[0] * kRadiansPerDegreeF);
      return 2;
    case SelectionVerb::kNormal:
      ReadFloats(a, v, 1);
      program_.Dispatcher().DoCommand(cmd::kApplyOrientation, int(v[0]));
      return 2;
    default: break;
  }
  EditCursorClass* cursor = window_.cursor;
  if (!cursor) return 0;
  TransformData t = cursor->transform;
  auto transform = [&](int kind) {
    t.kind = kind;
    for (int i = 0; i < 3; ++i) t.values[i] = v[i];
    TransformSelected(t);
    return result;
  };
  switch (verb) {
    case SelectionVerb::kUnlink: UnlinkSelection(*cursor); return 1;
    case SelectionVerb::kLink: LinkSelection(*cursor, ReadWhole(a, 0)); return 1;
    case SelectionVerb::kDelete: DeleteSelection(*cursor); return 2;
    case SelectionVerb::kReverse: ReverseNormals(*cursor); return 2;
    case SelectionVerb::kGroup: GroupSelection(*cursor, ReadWhole(a, 0)); return 1;
    case SelectionVerb::kUngroup: UngroupSelection(*cursor); return 1;
    case SelectionVerb::kXform: {
      const int kind = LookupKeyword(a, words::kTransformKinds);
      if (kind < 0 || kind > kTransformRevolve || ReadFloats(NextWord(a), v, 3) == 0) return 2;
      return transform(kind);
    }
    case SelectionVerb::kRotateReverse:
    case SelectionVerb::kRotateAxis:
    case SelectionVerb::kRotate:
      ReadFloats(a, v, 3);
      for (float& x : v) x *= kRadiansPerDegreeF;
      return transform(RotateKind(verb == SelectionVerb::kRotateReverse, verb == SelectionVerb::kRotateAxis));
    case SelectionVerb::kMove:
      ReadFloats(a, v, 3);
      return transform(kTransformMove);
    case SelectionVerb::kScale:
      v[0] = v[1] = v[2] = 1.0f;
      ReadFloats(a, v, 3);
      return transform(kTransformScale);
    case SelectionVerb::kExtrude:
      return transform(ReadFloats(a, v, 3) < 2 ? kTransformExtrudeNormal : kTransformExtrude);
    case SelectionVerb::kRevolve:
      ReadFloats(a, v, 3);
      v[1] *= kRadiansPerDegreeF;
      return transform(kTransformRevolve);
    case SelectionVerb::kNudge:
      NudgeSelection(*cursor, ReadWhole(a, 0));
      return 2;
    case SelectionVerb::kDuplicate: {
      float d[3] = {cursor->duplicateOffset.x, cursor->duplicateOffset.y, cursor->duplicateOffset.z};
      ReadFloats(a, d, 3);
      cursor->duplicateOffset = {d[0], d[1], d[2]};
      DuplicateSelection(*cursor);
      return 2;
    }
    default: return 0;
  }
}

}  // namespace olx::scripting
