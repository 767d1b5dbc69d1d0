/*
 * Runs the commands that change the selected objects, pick the current zone or schedule, and step
 * the sun's time and date. An editing command first checks the selection or cutting plane, then
 * asks for input where it needs some, calls the model operation, and lastly redraws or tells the
 * interface what changed. A refused check or a cancelled prompt returns 0 before the model's
 * geometry is touched. The binding function at the end connects each method to its command number
 * and wraps the result for the dispatcher. The model and messages pointers must be set, while the
 * callbacks are tested before use.
 */
#include "app/modify_commands.h"
#include "common/angles.h"

#include <cmath>

#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "common/evaluator.h"
#include "common/geometry.h"
#include "common/numeric_edit.h"
#include "common/spin_keys.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/morph_objects.h"
#include "model/node_float.h"
#include "model/plane_trim.h"
#include "model/polyline_operations.h"

namespace olx::app {

namespace {

constexpr int kErrorNothingSelected = 9;
constexpr int kErrorNoCuttingPlane = 10;
constexpr int kEventScriptTime = -295;
constexpr int kEventScriptDate = -296;

// Gives 0.0 for a text the evaluator rejects and for an infinite or NaN result, so callers can
// convert the value without testing for NaN.
double Evaluate(const std::string& text) {
  ExpressionEvaluator evaluator;
  const double v = evaluator.EvaluateText(text);
  return evaluator.GetError() != 0 || !std::isfinite(v) ? 0.0 : v;
}

// An angle that rounds to zero (a north of 0 negated, 90 - 90 in floats)
// reads 0.0, not -0.0.
std::string DegreesText(double degrees) {
  // 0.05 is half of the last printed decimal: -0.04 would print as -0.0 and is set to zero, while
  // -0.06 still prints as -0.1.
  if (std::fabs(degrees) < 0.05) degrees = 0.0;
  return FormatInCLocale("%0.1f\xB0", degrees);
}

}  // namespace

bool ModifyCommands::HasSelection(const char* verb) {
  if (h_.model->selectedCount > 0) return true;
  h_.messages->ShowErrorMessage(verb, kErrorNothingSelected);
  return false;
}

// The plane is an object index held by the model, so it is tested at each use before an operation
// relies on it.
bool ModifyCommands::HasCuttingPlane() {
  if (h_.model->IsValidObject(h_.model->cuttingPlane)) return true;
  h_.messages->ShowErrorMessage("", kErrorNoCuttingPlane);
  return false;
}

bool ModifyCommands::HasTwoObjects(const char* verb) {
  // An empty selection gets the general error from HasSelection; the message below is for one
  // object or for three and more.
  if (!HasSelection(verb)) return false;
  if (h_.model->selectedCount == 2) return true;
  h_.messages->Show(std::string("Please select exactly two objects to ") + verb + " and try again.", kSetOk,
                    kKindWarning);
  return false;
}

// The caller puts the default into text beforehand, and the same string carries the answer back.
// False means cancelled, and callers then return 0.
bool ModifyCommands::Prompt(const std::string& title, const std::string& prompt, std::string& text) {
  if (h_.model->IsRemote()) return true;  // a script takes the default
  return h_.messages->InputText(title, prompt, text);
}

void ModifyCommands::Redraw() {
  if (h_.redraw) h_.redraw();
}

int ModifyCommands::MergeTriangles() {
  Model3DClass& m = *h_.model;
  if (!HasSelection("merge")) return 0;
  // Counted before the merge because the number merged is the drop in objects: 12 before and 9
  // after reports 3 triangles.
  const int before = m.objects.Count();
  const int r = MergeCoplanarTriangles(m, 1);
  Redraw();
  if (!r) {
    // Stopped with Esc: the model is as it was. The redraw put its own text
    // over the merge's word on the status bar, so it is said again.
    m.ShowStatus(nullptr, kMergeAbortedText);
    return 0;
  }
  // What the merge did, or why it did nothing.
  const int merged = before - m.objects.Count();
  if (merged > 0) {
    const std::string text = " " + std::to_string(merged) + (merged == 1 ? " triangle" : " triangles") +
                             " merged into the selected surfaces.";
    m.ShowStatus(nullptr, text.c_str());
  } else {
    h_.messages->Show("No coincident triangles were merged.\nA triangle is merged into a selected surface when both "
                      "are selected, lie in one plane and share an edge.",
                      kSetOk, kKindMessage);
  }
  return r;
}

int ModifyCommands::Morph(int facets) {
  Model3DClass& m = *h_.model;
  if (!HasTwoObjects(facets ? "skin" : "morph between")) return 0;
  std::string text = std::to_string(m.morphSteps);
  if (!Prompt(facets ? "Generate Facet Skin..." : "Morph Between...", "Enter number of interim steps:", text)) return 0;
  // The fraction is cut off and the value limited while it is still a double, since converting an
  // out-of-range double to int is undefined. So 2.9 gives 2, -0.5 gives 0 and 1e12 gives 100000.
  const double value = std::trunc(Evaluate(text));
  const int steps = value > 100000.0 ? 100000 : (value < -100000.0 ? -100000 : int(value));
  // Stored ahead of the test below, so the next prompt offers the number last entered, even one
  // that was too small to run.
  m.morphSteps = steps;
  if (steps < 1) return 0;
  const int r = MorphObjects(m, steps, facets);
  if (r) {
    Redraw();
    // The new objects are selected in place of the two: the status bar's
    // counts follow.
    m.UpdateInterface(kEvObjectCounts);
  }
  return r;
}

int ModifyCommands::Trim() {
  if (!HasCuttingPlane() || !HasSelection("trim")) return 0;
  // The captions must be set before Show, which is told to keep them. The answers still arrive as
  // the standard results: Yes stands for Trim and No for Profile.
  h_.messages->SetCustomButtons(ThreeChoiceButtons("&Trim", "&Profile", "&Cancel"));
  const int answer = h_.messages->Show(
      "Trimming selection...\nSelect 'Trim' to physically cut selected objects or 'Profile'\nto create lines forming "
      "a sectional profile.",
      kSetKeepCaptions, kKindQuestion, kResultYes);  // nobody to ask: the form's default, "&Trim"
  // Cancel, or any other answer, leaves here before the model is touched.
  if (answer != kResultYes && answer != kResultNo) return 0;
  const int r = CutByPlane(*h_.model, answer == kResultYes ? kCutTrim : kCutProfile, h_.cursor->canvas.view.kind,
                           &h_.cursor->transform.plane);
  Redraw();
  // A profile puts its new lines in the place of the selection and a trim
  // changes the objects' nodes: the status bar and the Selection page follow.
  h_.model->UpdateInterface(kEvObjects);
  return r;
}

int ModifyCommands::Extend() {
  if (!HasCuttingPlane() || !HasSelection("extend")) return 0;
  // The side views and planes come from the editing cursor, so h_.cursor must be set here, as in
  // Trim and OrientTowardsOrigin.
  const int r = ExtendToPlane(*h_.model, h_.cursor->canvas.view.kind, &h_.cursor->transform.plane);
  Redraw();
  return r;
}

int ModifyCommands::Break() {
  if (!HasSelection("break")) return 0;
  const int r = BreakAtSelectedNodes(*h_.model, -1);
  Redraw();
  return r;
}

int ModifyCommands::Intersect() {
  if (!HasTwoObjects("intersect")) return 0;
  // The undo step is stored after the check, so a refused selection leaves no step, and before the
  // operation, so that it precedes the change.
  h_.model->StoreUndo(kUndoIntersect, -1);
  return IntersectTwoLines(*h_.model, -1, -1);
}

int ModifyCommands::Join() {
  if (!HasTwoObjects("join")) return 0;
  h_.model->StoreUndo(kUndoJoin, -1);
  return JoinTwoLines(*h_.model, -1, -1);
}

int ModifyCommands::FloatOrDrop(int mode) {
  // Only selected nodes of selected objects move: without them the user is
  // told so before being asked for a distance.
  const Model3DClass& m = *h_.model;
  bool nodes = false;
  // Node mode is part of the loop condition: outside it no object is looked at, and the user gets
  // the same message as for no selected nodes. Both loops stop at the first hit.
  for (int i = 0; m.nodeEditing && !nodes && i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    if (o.state != kSelected) continue;
    for (int n = o.firstNode; !nodes && n < o.lastNode; ++n) nodes = m.nodes[n].state == kSelected;
  }
  const char* const noNodes =
      "ERROR: No selected nodes found.\nTo use this function, enter node mode and select the nodes you want to be "
      "floated/dropped.";
  if (!nodes) {
    h_.messages->Show(noNodes, kSetOk, kKindWarning);
    return 0;
  }
  std::string text = h_.formatLength ? h_.formatLength(0.0f) : "0";
  if (!Prompt("Float/Drop Nodes", "Enter offset distance:", text)) return 0;
  float distance = 0.0f;
  // Without a length reader the text is evaluated as a plain number and the comma expression
  // yields true, so an unreadable text counts as 0 there. With a reader, such a text is refused
  // below.
  const bool ok = h_.readLength ? h_.readLength(text, distance) : (distance = float(Evaluate(text)), true);
  // The finite test is needed even after Evaluate, because narrowing to float can overflow: 1e39
  // is finite as a double but beyond the range of a float.
  if (!ok || !std::isfinite(distance)) {
    h_.messages->Show("The offset distance \"" + text + "\" is not a length.", kSetOk, kKindWarning);
    return 0;
  }
  // Any nonzero mode is passed on as 1. The result is a count of nodes, and the command itself
  // reports just 1 or 0.
  const int moved = h_.model->nodeEditing ? FloatNodes(*h_.model, distance, mode ? 1 : 0) : 0;
  if (moved > 0) {
    Redraw();
    h_.model->UpdateInterface(kEvNodeData);  // the node panel shows the heights they now have
    return 1;
  }
  h_.messages->Show(noNodes, kSetOk, kKindWarning);
  return 0;
}

// This method hides the free function of the same name, so the call inside needs its leading
// colons. A missing Ctrl callback counts as the key not being held.
int ModifyCommands::OrientTowardsOrigin() {
  if (!HasSelection("orient")) return 0;
  ::OrientTowardsOrigin(*h_.model, h_.cursor->transform.origin, h_.ctrlHeld && h_.ctrlHeld());
  Redraw();
  h_.model->UpdateInterface(kEvObjects);  // the panels show the azimuths and altitudes they now have
  return 1;
}

int ModifyCommands::MakeSelectedZoneCurrent() {
  Model3DClass& m = *h_.model;
  if (!HasSelection("take the current zone from")) return 0;
  const int zone = m.GetSelectionZone(0);
  // The zone is tested before it is stored, so a mixed selection leaves the current zone as it
  // was.
  if (!m.IsValidZone(zone)) {
    h_.messages->Show("The selected objects lie in more than one zone.\nSelect objects of one zone only to make "
                      "that zone the current one.",
                      kSetOk, kKindWarning);
    return 0;
  }
  m.currentZone = zone;
  if (h_.currentZoneChanged) h_.currentZoneChanged(zone);
  return 1;
}

int ModifyCommands::ChooseSchedule() {
  const int count = h_.scheduleCount ? h_.scheduleCount() : 0;
  // Three cases: 3 becomes the choice, -1 leaves the earlier choice alone, and anything lower,
  // such as -2, clears it to -1.
  auto take = [this](int chosen) {
    if (chosen >= 0) scheduleChoice_ = chosen;
    else if (chosen < -1) scheduleChoice_ = -1;
  };
  if (count > 0) {
    if (!h_.pickSchedule) return 0;
    const std::optional<int> chosen = h_.pickSchedule(scheduleChoice_);
    if (!chosen) return 0;  // cancelled
    take(*chosen);  // OK with nothing chosen (-1) keeps the choice
    return 1;
  }
  if (!h_.scheduleEditor) return 0;
  const int current = h_.scheduleEditor();
  // The count is asked for again because the editor was opened with no schedules and may have
  // added some. Without a schedule and a current item, the choice stays as it was and 0 is
  // returned.
  if ((h_.scheduleCount ? h_.scheduleCount() : 0) > 0 && current >= 0) {
    take(current);
    return 1;
  }
  return 0;
}

// Works out an azimuth and altitude in degrees and hands them on as texts. Argument 0 takes the
// sun's direction, 1 and 2 take fixed plan directions corrected for north, and 3 points straight
// up with azimuth 0. With north at 30, argument 1 gives 60.0 and argument 2 gives -30.0.
int ModifyCommands::Orientation(int argument, bool apply) {
  const double north = double(SunPosition.northAngle) * kDegreesPerRadian;
  double azimuth = 0.0, altitude = 0.0;
  switch (argument) {
    case 0: {
      Vector3D low, high;
      if (h_.model->View()) h_.model->View()->GetModelExtents(low, high);
      // The lower limit keeps a tiny or flat model from giving a distance near zero: extents 300
      // apart give 1000, extents 4500 apart give 4500.
      const float diagonal = std::max(1000.0f, Distance3D(low, high));
      const Vector3D origin(0.0f, 0.0f, 0.0f);
      Vector3D sun;
      SunPosition.PointTowardsSun(&sun, 0.0f, 0.0f, 0.0f, diagonal);
      // Turns a plan angle into an azimuth relative to north: a plan angle of 30 with north at 10
      // gives 90 - 30 - 10 = 50.
      azimuth = 90.0 - double(AngleInPlan(origin, sun)) * kDegreesPerRadian - north;
      altitude = double(AngleOfElevation(origin, sun)) * kDegreesPerRadian;
      break;
    }
    case 1: azimuth = 90.0 - north; break;
    case 2: azimuth = -north; break;
    case 3: altitude = 90.0; break;
    default: return 1;  // other arguments leave the fields
  }
  if (h_.orientation) h_.orientation(DegreesText(azimuth), DegreesText(altitude), apply);
  if (apply) Redraw();
  return 1;
}

int ModifyCommands::TimeStep(int direction) {
  // Stepping back needs an hour after sunrise, and stepping on needs one before sunset. At sunset
  // itself a forward step does nothing, as does direction 0, yet the command still returns 1.
  const bool can = (direction < 0 && SunPosition.hour > SunPosition.sunrise) ||
                   (direction >= 1 && SunPosition.hour < SunPosition.sunset);
  if (!can) return 1;
  // The sun path is redrawn on both sides of the step; this first call must come while the old
  // hour is still set.
  if (h_.redrawSunPath) h_.redrawSunPath();
  // The step counts from the time shown (an empty text would read as 0:00
  // and land on sunrise).
  std::string text = SunPosition.GetTimeText(SunPosition.hour, 0);
  SpinTimeEdit(text, SunPosition, direction, h_.spinKeys ? h_.spinKeys() : SpinKeys{});
  if (h_.showTime) h_.showTime();
  if (h_.redrawSunPath) h_.redrawSunPath();
  h_.model->UpdateInterface(kEventScriptTime);
  return 1;
}

// Follows the same order as TimeStep but has no limit test, so every direction is passed on to
// SpinDateEdit.
int ModifyCommands::DateStep(int direction) {
  if (h_.redrawSunPath) h_.redrawSunPath();
  std::string text;
  SpinDateEdit(text, SunPosition, direction, h_.spinKeys ? h_.spinKeys() : SpinKeys{});
  if (h_.showDate) h_.showDate();
  if (h_.redrawSunPath) h_.redrawSunPath();
  h_.model->UpdateInterface(kEventScriptDate);
  return 1;
}

// The lambdas hold the commands object by reference, so it must outlive the bindings in the set.
void BindModifyCommands(CommandSet& set, ModifyCommands& c) {
  set.Bind(cmd::kScheduleChoice, [&c](int) { return Direct(c.ChooseSchedule()); });
  set.Bind(cmd::kMergeTriangles, [&c](int) { return Recorded(c.MergeTriangles()); });
  set.Bind(cmd::kMorphBetween, [&c](int) { return Recorded(c.Morph(0)); });
  set.Bind(cmd::kMorphFacets, [&c](int) { return Recorded(c.Morph(1)); });
  set.Bind(cmd::kTrimSelection, [&c](int) {
    // The result is kept in a variable so that the operation runs once. Trim, Extend, Break,
    // Intersect and Join return Direct(0) when nothing was done, whereas the other editing
    // commands pass even a 0 through Recorded.
    const int r = c.Trim();
    return r ? Recorded(r) : Direct(0);
  });
  set.Bind(cmd::kExtendSelection, [&c](int) {
    const int r = c.Extend();
    return r ? Recorded(r) : Direct(0);
  });
  set.Bind(cmd::kBreakLines, [&c](int) {
    const int r = c.Break();
    return r ? Recorded(r) : Direct(0);
  });
  set.Bind(cmd::kIntersectLines, [&c](int) {
    const int r = c.Intersect();
    return r ? Recorded(r) : Direct(0);
  });
  set.Bind(cmd::kJoinLines, [&c](int) {
    const int r = c.Join();
    return r ? Recorded(r) : Direct(0);
  });
  set.Bind(cmd::kFloatNodes, [&c](int mode) { return Recorded(c.FloatOrDrop(mode)); });
  set.Bind(cmd::kOrientTowardsOrigin, [&c](int) { return Recorded(c.OrientTowardsOrigin()); });
  set.Bind(cmd::kMakeSelectedZoneCurrent, [&c](int) { return Recorded(c.MakeSelectedZoneCurrent()); });
  // Both orientation commands take the same argument; this one also has the angles applied and the
  // view redrawn, the next one just fills in the texts.
  set.Bind(cmd::kApplyOrientation, [&c](int argument) { return Recorded(c.Orientation(argument, true)); });
  set.Bind(cmd::kAlignWithSun, [&c](int argument) { return Recorded(c.Orientation(argument, false)); });
  set.Bind(cmd::kTimeStep, [&c](int direction) { return Recorded(c.TimeStep(direction)); });
  set.Bind(cmd::kDateStep, [&c](int direction) { return Recorded(c.DateStep(direction)); });
}

}  // namespace olx::app
