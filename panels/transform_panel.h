#pragma once
// The numeric transform page's rules: the layout of its three entries for
// each of the nine kinds, the transform record built from the typed texts,
// the mirror plane by choice, applying to the selection (or to copies with
// Create Array), the orientation typed as azimuth and altitude, and the
// polar array.
#include <string>

#include "model/model_records.h"

class EditCursorClass;
class LengthUnits;
class Model3DClass;

// The nine kinds, by the item index of the kind list.
enum TransformPanelKind : int {
  kPanelMove = 0, kPanelRotateAxis, kPanelRotatePolar, kPanelScale, kPanelMirror, kPanelExtrudeVector,
  kPanelExtrudeNormal, kPanelRevolve, kPanelSpin, kPanelKindCount
};

extern const char* const kTransformKindNames[kPanelKindCount];

// How an entry's keys step and rewrite it (Page Up, Page Down, Enter).
enum TransformEntryKeys : int { kEntryPlain = 0, kEntryDistance, kEntryAngle, kEntryValue, kEntryCount };

struct TransformLayout {
  const char* labels[3] = {"", "", ""};  // an empty label is hidden
  bool edits[3] = {false, false, false};
  std::string texts[3];
  TransformEntryKeys keys[3] = {kEntryPlain, kEntryPlain, kEntryPlain};
  bool planeChoice = false;        // the axis/plane list
  const char* fourthChoice = "";   // its fourth item ("Cutting Plane" or empty)
  bool vectors = false;            // "Transform Vectors"
  bool cap = false;                // "Cap Extrusions"
  bool createArray = false;        // "Create Array" enabled
};

TransformLayout TransformLayoutFor(int kind, const LengthUnits& units);

// The command code recorded with the undo step and used by Repeat.
int TransformCommandCode(int kind);

// The transform record from the typed texts: lengths read in the display
// units, angles in degrees (stored in radians), other numbers through the
// evaluator. False with a message for a text that does not read as a
// number or a kind out of range; the record is then unchanged.
bool BuildPanelTransform(int kind, const std::string texts[3], int choice, const LengthUnits& units,
                         TransformData& t, std::string& message);

// The mirror plane of a choice (0 Z, 1 X, 2 Y about the origin, 3 the
// cutting plane); the cutting plane keeps `plane` as it is when there is
// none.
void MirrorPlaneFor(const Model3DClass& model, int choice, const Vector3D& origin, PlaneEquation& plane);

// Applies the page's transform to the selected objects: copies > 0 (Create
// Array, kinds 0-4 only) makes that many transformed copies under one
// "add objects" step; otherwise one step of the command's code. Spin turns
// each object about its own centre and normal. The number of objects
// transformed, 0 with nothing selected or a refused array.
int ApplyPanelTransform(EditCursorClass& cursor, int kind, const TransformData& t, int copies);

// The typed orientation (degrees, the degree sign allowed) applied to every
// selected object; false (nothing changed) when a text holds a letter in
// its first four characters or nothing is selected.
bool ApplyOrientationTexts(Model3DClass& model, const std::string& azimuth, const std::string& altitude,
                           float northAngle);

// Copies of the selection turned about the chosen axis (0 Z, 1 X, 2 Y) in
// steps of the increment, n rings (at least 1), with the flags, plane and
// origin of `base` (about each copy's own centre when its flags say so);
// the copies of an array share the first copy's group when `group`. One
// "add objects" undo step; every zone's cached volume is dropped; a long
// array shows its progress; Esc (the model's poll) keeps the copies made so
// far. The number of copies made.
int PolarArray(Model3DClass& model, int axis, float incrementDegrees, int n, bool group, const TransformData& base,
               bool* cancelled = nullptr);
