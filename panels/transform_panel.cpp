/*
 * Turns the numbers typed on the transform page into changes to the selected objects. A kind first
 * picks the labels and starting texts; the texts are then parsed into one transform record, with
 * angles going from degrees to radians, and that record is applied to the selection or to copies
 * of it. Typed orientations and polar arrays have their own routes to the model. Each edit stores
 * a single undo step before touching an object, and except for a spin the undo sink is detached
 * during the work, so nested edits add no steps of their own. The sink must be put back before
 * returning.
 */
#include "panels/transform_panel.h"
#include "common/angles.h"

#include <cmath>
#include <vector>

#include "canvas/edit_cursor.h"
#include "canvas/selection_editing.h"
#include "common/evaluator.h"
#include "common/geometry.h"
#include "common/length_units.h"
#include "common/numeric_edit.h"
#include "common/undo_step_codes.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/object_copies.h"
#include "model/object_transforms.h"

namespace {

// Stored as the argument of the "add objects" step by both ways of making an array.
constexpr int kArrayCommand = 5016;
// The undo step of turning objects to an orientation (a rotation, kept
// whole).
constexpr int kReorientStep = 5011;
constexpr int kReorientArgument = 2;
// Marks the source objects while a polar array runs; it is taken off again before PolarArray
// returns.
constexpr int32_t kTagArrayMark = 8192;
// A polar array of more copies than this shows its progress, moved on at
// every so many copies.
constexpr int kPolarProgressFrom = 100;
constexpr int kPolarProgressEvery = 21;

enum class Read { kLength, kAngle, kNumber, kCount };

// Writes `out` only on success. Lengths go through the display units; the rest are evaluated as
// expressions, and when the evaluator reports an error the leading number is taken instead. An
// angle of 90 comes out as about 1.5708, and a count of 3.9 as 3.
bool ReadText(const std::string& text, Read how, const LengthUnits& units, float& out) {
  if (text.empty() || !IsNumericText(text, 4)) return false;
  double v = 0.0;
  if (how == Read::kLength) {
    v = ParseLengthText(units, text);
    if (!IsUsableLength(v)) return false;
  } else {
    v = GlobalEvaluator.EvaluateText(text);
    if (GlobalEvaluator.GetError() != 0) v = LeadingNumber(text);
    if (how == Read::kAngle) v *= kRadiansPerDegree;
    if (how == Read::kCount) v = std::trunc(v);
  }
  if (!std::isfinite(v)) return false;
  out = float(v);
  return true;
}

}  // namespace

const char* const kTransformKindNames[kPanelKindCount] = {
    "Move", "Rotate - Axis", "Rotate - Polar", "Scale", "Mirror", "Extrude - Vector", "Extrude - Normal",
    "Revolve", "Spin About Centre"};

// A kind outside the list falls through the switch and gives the default layout: no labels, no
// open entries and no array.
TransformLayout TransformLayoutFor(int kind, const LengthUnits& units) {
  TransformLayout l;
  const std::string zero = FormatLengthText(units, 0.0f);
  auto three = [&](const char* a, const char* b, const char* c, const std::string& text, TransformEntryKeys keys) {
    l.labels[0] = a;
    l.labels[1] = b;
    l.labels[2] = c;
    for (int i = 0; i < 3; ++i) {
      l.edits[i] = true;
      l.texts[i] = text;
      l.keys[i] = keys;
    }
  };
  // Move to Mirror, the same limit that ApplyPanelTransform enforces when copies are asked for.
  l.createArray = kind >= 0 && kind <= 4;
  switch (kind) {
    case kPanelMove: three("X Move:", "Y Move:", "Z Move:", zero, kEntryDistance); l.vectors = true; break;
    case kPanelRotateAxis: three("X Angle:", "Y Angle:", "Z Angle:", "0.0\xB0", kEntryAngle); l.vectors = true; break;
    case kPanelRotatePolar:
      three("Azimuth:", "Altitude:", "", "0.0\xB0", kEntryAngle);
      // The helper opened all three entries, so the third is closed again. Its leftover text does
      // no harm, since BuildPanelTransform does not read that entry for this kind.
      l.edits[2] = false;
      l.keys[2] = kEntryPlain;
      l.vectors = true;
      break;
    case kPanelScale: three("X Scale:", "Y Scale:", "Z Scale:", "1.000", kEntryValue); l.vectors = true; break;
    case kPanelMirror:
      l.labels[0] = "About:";
      l.planeChoice = true;
      l.fourthChoice = "Cutting Plane";
      l.vectors = true;
      break;
    case kPanelExtrudeVector: three("X Dist:", "Y Dist:", "Z Dist:", zero, kEntryDistance); l.cap = true; break;
    case kPanelExtrudeNormal:
      l.labels[0] = "Length:";
      l.edits[0] = true;
      l.texts[0] = zero;
      l.keys[0] = kEntryDistance;
      l.cap = true;
      break;
    case kPanelRevolve:
      l.labels[0] = "About:";
      l.labels[1] = "Angle:";
      l.labels[2] = "Segs:";
      l.edits[1] = l.edits[2] = true;
      l.texts[1] = "0.0\xB0";
      l.texts[2] = "0";
      l.keys[1] = kEntryAngle;
      l.keys[2] = kEntryCount;
      l.planeChoice = true;
      break;
    case kPanelSpin:
      l.labels[0] = "Angle:";
      l.edits[0] = true;
      l.texts[0] = "0.0\xB0";
      l.keys[0] = kEntryAngle;
      break;
    default: break;
  }
  return l;
}

int TransformCommandCode(int kind) {
  // Indexed by kind, so the order must follow TransformPanelKind. The two rotations share a code,
  // and so do the two extrusions.
  static const int codes[kPanelKindCount] = {5010, 5011, 5011, 5013, 5014, 5015, 5015, 5017, 5003};
  return kind >= 0 && kind < kPanelKindCount ? codes[kind] : 0;
}

// Everything is parsed into locals first, and `t` is written only after the last check, so a
// refusal leaves the caller's record as it was.
bool BuildPanelTransform(int kind, const std::string texts[3], int choice, const LengthUnits& units,
                         TransformData& t, std::string& message) {
  if (kind < 0 || kind >= kPanelKindCount) {
    message = "Unknown transformation type.";
    return false;
  }
  Read how[3] = {Read::kNumber, Read::kNumber, Read::kNumber};
  // Entries a kind does not use are skipped, so text left in them cannot make the build fail;
  // their values stay 0.
  bool used[3] = {true, true, true};
  switch (kind) {
    case kPanelMove: case kPanelExtrudeVector: how[0] = how[1] = how[2] = Read::kLength; break;
    case kPanelRotateAxis: how[0] = how[1] = how[2] = Read::kAngle; break;
    case kPanelRotatePolar: how[0] = how[1] = Read::kAngle; used[2] = false; break;
    case kPanelScale: break;
    case kPanelMirror: used[0] = used[1] = used[2] = false; break;
    case kPanelExtrudeNormal: how[0] = Read::kLength; used[1] = used[2] = false; break;
    case kPanelRevolve: used[0] = false; how[1] = Read::kAngle; how[2] = Read::kCount; break;
    case kPanelSpin: how[0] = Read::kAngle; used[1] = used[2] = false; break;
  }
  float values[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    if (!used[i]) continue;
    if (!ReadText(texts[i], how[i], units, values[i])) {
      message = "'" + texts[i] + "' is not a number.";
      return false;
    }
  }
  // The count is already truncated here, so "0.9" has become 0 and is refused while "1.9" passes
  // as 1.
  if (kind == kPanelRevolve && values[2] < 1.0f) {
    message = "The number of segments must be at least 1.";
    return false;
  }
  // Also in TransformPanelKind order. Spin is recorded as a rotation, but ApplyPanelTransform
  // handles it apart and reads only values[0].
  static const int32_t kinds[kPanelKindCount] = {kTransformMove, kTransformRotate, kTransformTurn, kTransformScale,
                                                 kTransformMirror, kTransformExtrude, kTransformExtrudeNormal,
                                                 kTransformRevolve, kTransformRotate};
  t.kind = kinds[kind];
  for (int i = 0; i < 3; ++i) t.values[i] = values[i];
  if (kind == kPanelMirror) {
    // Mirror has no typed numbers, so the first value carries the plane choice instead. The flag
    // is cleared as well as set because the other flags in `t` are kept from the caller.
    t.values[0] = float(choice);
    if (choice > 2) t.flags |= kTransformAboutEach;
    else t.flags &= ~kTransformAboutEach;
  }
  if (kind == kPanelRevolve) t.values[0] = float(choice);
  return true;
}

// The first three choices build a plane through the origin `o` and two points 1000 away: choice 0
// spans X and Y, choice 1 X and Z, choice 2 Y and Z.
void MirrorPlaneFor(const Model3DClass& model, int choice, const Vector3D& o, PlaneEquation& plane) {
  switch (choice) {
    case 0: CalcPlaneFromPoints(plane, o, o + Vector3D{1000, 0, 0}, o + Vector3D{0, 1000, 0}); break;
    case 1: CalcPlaneFromPoints(plane, o, o + Vector3D{1000, 0, 0}, o + Vector3D{0, 0, 1000}); break;
    case 2: CalcPlaneFromPoints(plane, o, o + Vector3D{0, 1000, 0}, o + Vector3D{0, 0, 1000}); break;
    default: {
      PlaneEquation cut;
      // The object's plane is read into a local first, so a failed read cannot disturb the
      // caller's plane.
      if (model.IsValidObject(model.cuttingPlane) && model.GetObjectPlane(model.cuttingPlane, cut)) plane = cut;
      break;
    }
  }
}

int ApplyPanelTransform(EditCursorClass& cursor, int kind, const TransformData& t, int copies) {
  Model3DClass& m = cursor.model;
  // The refusals come before StoreUndo, so a call that does nothing leaves no undo step behind.
  if (m.selectedCount <= 0 || kind < 0 || kind >= kPanelKindCount) return 0;
  if (copies > 0 && kind > kPanelMirror) return 0;  // Create Array is for kinds 0-4
  // A spin is an orientation change: its own code (5003) keeps no step in
  // the store, so it is kept as the rotation step of a reorientation.
  if (copies > 0) m.StoreUndo(kUndoAddObjects, kArrayCommand);
  else if (kind == kPanelSpin) m.StoreUndo(kReorientStep, kReorientArgument);
  else m.StoreUndo(TransformCommandCode(kind), kind);
  if (kind == kPanelSpin) {
    int count = 0;
    for (int i = 0; i < m.GetObjectCount(); ++i) {
      if (m.objects[i].state != kSelected) continue;
      // Here values[0] is the turn in radians about the object's own normal. Links are updated
      // once after the loop, not for each object.
      count += ReorientObject(m, i, 0, 0.0f, 0.0f, t.values[0], 0.0f);
    }
    m.UpdateLinks(1);
    m.modified = 1;
    return count;
  }
  // The caller's step covers the whole transform.
  UndoSink* undo = m.Undo();
  // The detached sink is still handed to TransformSelection as an argument. A return added between
  // here and the restore below would leave the model without undo.
  m.SetUndoSink(nullptr);
  const int count = TransformSelection(cursor, t, copies, undo);
  m.SetUndoSink(undo);
  return count;
}

// Both texts are checked before the undo step is stored. The numbers are read directly, not
// through the evaluator that ReadText uses.
bool ApplyOrientationTexts(Model3DClass& model, const std::string& azimuth, const std::string& altitude,
                           float northAngle) {
  if (azimuth.empty() || altitude.empty() || !IsNumericText(azimuth, 4) || !IsNumericText(altitude, 4)) return false;
  if (model.selectedCount <= 0) return false;
  const double az = LeadingNumber(azimuth), alt = LeadingNumber(altitude);
  if (!std::isfinite(az) || !std::isfinite(alt)) return false;
  model.StoreUndo(kReorientStep, kReorientArgument);
  UndoSink* undo = model.Undo();
  model.SetUndoSink(nullptr);
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    if (model.objects[i].state != kSelected) continue;
    // The argument 1 asks for an absolute azimuth and altitude with the north angle, where a spin
    // passes 0 and a turn.
    ReorientObject(model, i, 1, float(az * kRadiansPerDegree), float(alt * kRadiansPerDegree), 0.0f, northAngle);
  }
  model.UpdateLinks(1);
  model.SetUndoSink(undo);
  model.modified = 1;
  return true;
}

// Ring j is a fresh copy of the unmoved sources turned by j times the increment, so rounding does
// not build up from ring to ring. Four rings at 30 degrees stand at 30, 60, 90 and 120.
int PolarArray(Model3DClass& model, int axis, float incrementDegrees, int n, bool group, const TransformData& base,
               bool* cancelled) {
  if (cancelled) *cancelled = false;
  n = std::max(n, 1);
  std::vector<int> marked;
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    ObjectData& o = model.objects[i];
    if (o.state == kSelected) {
      o.tags |= kTagArrayMark;
      marked.push_back(i);
    } else {
      // Old marks are taken off unselected objects too, or copiedWithParent could mistake one for
      // a parent that is being copied.
      o.tags &= ~kTagArrayMark;
    }
  }
  if (marked.empty()) return 0;
  // The copies join zones whose volumes and areas were worked out before.
  for (int i = 0; i < model.GetObjectCount(); ++i) model.InvalidateObjectZone(i);
  model.StoreUndo(kUndoAddObjects, kArrayCommand);
  model.ShowStatus("Creating Array", "Please wait...");
  UndoSink* undo = model.Undo();
  model.SetUndoSink(nullptr);
  WorkFeedback& feedback = model.Feedback();
  // Three objects in 40 rings give 120, over the limit of 100, so progress is shown and first
  // moves at 21 / 120 = 0.175. Children that go along with their parents are in the total but do
  // not advance the counter.
  const int total = n * int(marked.size());
  const bool counted = total > kPolarProgressFrom;
  if (counted) feedback.Step(-2);
  int counter = 0;
  TransformData t = base;
  t.kind = kTransformRotate;
  // Maps the axis list to a value index: 1 (X) to 0, 2 (Y) to 1, anything else to 2 (Z).
  const int valueIndex = axis == 1 ? 0 : axis == 2 ? 1 : 2;
  int made = 0, first = -1;
  bool stop = false;
  // A marked linked child of a marked parent goes along with the parent's
  // copy (re-linked to it), so it is not copied again on its own.
  auto copiedWithParent = [&model](int object) {
    if (model.IsOptionSet(kOptLinksOff)) return false;
    const int parent = model.objects[object].link;
    return model.IsChildOf(object, parent) && model.IsValidObject(parent) &&
           (model.objects[parent].tags & kTagArrayMark) && (model.objects[parent].flags & kObjHasChildren);
  };
  for (int j = 1; j <= n && !stop; ++j) {
    t.values[0] = t.values[1] = t.values[2] = 0.0f;
    t.values[valueIndex] = float(incrementDegrees * kRadiansPerDegree * j);
    // A copy leaves its source unselected: every ring starts from the
    // selection again, so that each parent takes its children along.
    for (int object : marked) model.objects[object].state = kSelected;
    for (int object : marked) {
      if (copiedWithParent(object)) continue;
      // New objects are appended, so every index from `before` up belongs to this copy: the copy
      // itself and the children made with it.
      const int before = model.GetObjectCount();
      const int copy = DuplicateObject(model, object, 0.0f, 0.0f, 0.0f, 0);
      if (copy > 0 && model.IsValidObject(copy)) {
        // The copy and the children that came with it turn together.
        for (int c = before; c < model.GetObjectCount(); ++c) {
          // The clean-up at the end visits only the sources, so a mark carried over to a copy has
          // to come off here.
          model.objects[c].tags &= ~kTagArrayMark;
          ApplyTransform(model, t, c);
        }
        // The first copy's index serves as the group number for all rings, not one group for each
        // ring.
        if (group && first < 0) first = copy;
        model.SetObjectGroup(copy, group ? first : -1);
        made += model.GetObjectCount() - before;
      }
      if (counted && ++counter % kPolarProgressEvery == 0) feedback.Progress(float(counter) / float(total));
      // Cancelling leaves the loops without returning, because the marks, the undo sink and the
      // links still have to be put right below.
      if (feedback.Cancelled()) {
        stop = true;
        break;
      }
    }
  }
  for (int object : marked)
    if (model.IsValidObject(object)) model.objects[object].tags &= ~kTagArrayMark;
  model.SetUndoSink(undo);
  model.UpdateLinks(1);
  model.modified = 1;
  if (counted) feedback.Progress(-1.0f);
  if (stop) {
    if (cancelled) *cancelled = true;
    model.ShowStatus("Array cancelled by user.", nullptr);
  } else {
    model.ShowStatus(nullptr, nullptr);
  }
  return made;
}
