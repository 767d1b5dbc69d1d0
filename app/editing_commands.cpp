/*
 * Carries out the editing commands: clipboard, delete, offset, node types, alignment, transforms
 * and the drawing tools. A typical method checks the selection, asks for a value, stores undo
 * where it edits nodes itself, makes the change and then redraws. All share h_, which holds the
 * model and the cursor, used without a test, and optional callbacks, each tested before it is
 * called. Questions come before the first change to objects, so a cancel leaves them as they were.
 * BindEditingCommands ties command numbers to the methods and wraps each result as Recorded or
 * Direct.
 */
#include "app/editing_commands.h"

#include "commands/message_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "commands/pending_commands.h"
#include "canvas/canvas3d.h"
#include "canvas/curves.h"
#include "canvas/edit_cursor.h"
#include "canvas/selection_editing.h"
#include "common/evaluator.h"
#include "common/undo_step_codes.h"
#include "model/model3d.h"
#include "model/modelling_operations.h"
#include "model/object_transforms.h"

namespace olx::app {

namespace {

// The drawing commands: element type and the flags of the new object.
struct DrawToolRow {
  int command;
  int type;
  int32_t flags;
};
// DrawTool looks rows up here and BindEditingCommands binds one command per row. The 2444 of the
// four child rows is repeated in DrawTool for kDrawChild, so the two places have to agree.
constexpr DrawToolRow kDrawTools[] = {
    {cmd::kDrawPoint, kPointType, 1},   {cmd::kDrawLine, kLineType, 0},    {cmd::kDrawPlane, kCeiling, 12},
    {cmd::kDrawPartition, kLineType, 32}, {cmd::kDrawZone, kFloor, 4140}, {cmd::kDrawLight, kLight, 2},
    {cmd::kDrawSpeaker, kSpeaker, 2},   {cmd::kDrawAppliance, kAppliance, 2}, {cmd::kDrawCamera, kCamera, 2},
    {cmd::kDrawWindow, kWindow, 2444},  {cmd::kDrawVoid, kVoid, 2444},    {cmd::kDrawPanel, kPanel, 2444},
    {cmd::kDrawDoor, kDoor, 2444},
};

}  // namespace

// Guard called before any question or change. The verb goes into the refusal message, and false
// tells the caller to return 0.
bool EditingCommands::HasSelection(const char* verb) {
  if (h_.model->selectedCount > 0) return true;
  // The catalogue's refusal, titled as every catalogue message is.
  h_.model->ShowMessage(CatalogueText(verb, 9), MessageSink::kButtonsOk, kKindAborting);
  return false;
}

// text carries the default in and the answer out. With no message sink, or under remote control,
// nobody is asked and the default stands; false means the caller must give up.
bool EditingCommands::Prompt(const std::string& title, const std::string& prompt, std::string& text) {
  MessageSink* messages = h_.model->Messages();
  if (!messages || h_.model->IsRemote()) return true;  // a script takes the default
  return messages->InputText(title, prompt, text);
}

// Takes any expression the evaluator accepts. value is written only on success, so a caller's
// earlier number survives a failed read.
bool EditingCommands::ReadNumber(const std::string& text, float& value) const {
  ExpressionEvaluator evaluator;
  const double v = evaluator.EvaluateText(text);
  if (evaluator.GetError() != 0 || !std::isfinite(v)) return false;
  value = float(v);
  return true;
}

// Delete can still refuse after the file is written; the clipboard then holds the objects although
// they were not removed.
int EditingCommands::Cut() {
  if (!HasSelection("cut")) return 0;
  // The selection goes only once it is safely in the clipboard file.
  if (!WriteCutPasteFile(*h_.model, CutPasteFilePath(), h_.transfer)) return 0;
  return Delete();
}

int EditingCommands::Copy() {
  if (!HasSelection("copy")) return 0;
  if (!WriteCutPasteFile(*h_.model, CutPasteFilePath(), h_.transfer)) return 0;
  h_.model->ShowStatus(nullptr, " Selected objects copied.");
  return 1;
}

int EditingCommands::Paste() {
  // The paste redraws the view itself before it names what it pasted on the
  // status bar; a second redraw here would put "Idle" over that.
  return PasteCutPasteFile(*h_.model, h_.transfer);
}

int EditingCommands::Delete() {
  // The beforeDelete hook may change the display mode, so the mode is noted first; the redraw then
  // happens even if DeleteSelection goes on to refuse.
  const int shown = h_.model->displayMode;
  if (h_.beforeDelete && !h_.beforeDelete()) return 0;
  // Cleared particles take their display with them.
  if (h_.model->displayMode != shown && h_.redraw) h_.redraw();
  const int r = DeleteSelection(*h_.cursor);
  // A refused delete changed nothing and says why in the status bar, which a
  // redraw would clear.
  if (r && h_.redraw) h_.redraw();
  return r;
}

int EditingCommands::Duplicate() {
  if (!HasSelection("duplicate")) return 0;
  const int r = DuplicateSelection(*h_.cursor);
  if (h_.redraw) h_.redraw();
  return r;
}

int EditingCommands::MathFunction() {
  h_.model->ShowMessage(NotAvailableText("Drawing objects from a math function"), MessageSink::kButtonsOk,
                        MessageSink::kIconWarning);
  return 0;
}

// Offers the last distance as the default, and stores the new one before the zero test, so an
// entered 0 does nothing now and is offered next time.
int EditingCommands::Offset() {
  Model3DClass& m = *h_.model;
  if (!HasSelection("offset")) return 0;
  std::string text = h_.formatLength ? h_.formatLength(m.offsetDistance) : std::to_string(m.offsetDistance);
  if (!Prompt("Offset", "Enter offset distance (+/- to swap sides):", text)) return 0;
  float distance = 0.0f;
  const bool ok = h_.readLength ? h_.readLength(text, distance) : ReadNumber(text, distance);
  if (!ok) {
    m.ShowMessage("The offset distance \"" + text + "\" is not a number.", MessageSink::kButtonsOk,
                  MessageSink::kIconWarning);
    return 0;
  }
  m.offsetDistance = distance;
  if (distance == 0.0f) return 0;
  const int before = m.objects.Count();
  OffsetObject(m, -1, distance, h_.cursor->canvas.view.kind);
  if (m.objects.Count() > before) {
    if (h_.redraw) h_.redraw();
    // The copies are the new selection: the count and the side panel follow.
    m.UpdateInterface(kEventObjectChanged);
  }
  return 1;
}

// Returns 0 for an unknown type, kNodeTypeCancelled when no usable radius is given, and 1
// otherwise, even with no nodes to change; the binding depends on telling the cancel from the
// rest.
int EditingCommands::NodeType(int type) {
  Model3DClass& m = *h_.model;
  if (type != kNodeEditable && (type < kNodeFillet || type > kNodeSpline)) return 0;
  // Asks for the radius only when fillet is not already the drawing type, so a repeat while
  // drawing does not ask again.
  if (type == kNodeFillet && m.drawNodeType != kNodeFillet) {
    std::string text = h_.formatLength ? h_.formatLength(m.filletRadius) : std::to_string(m.filletRadius);
    if (!Prompt("Fillet", "Enter fillet radius:", text)) return kNodeTypeCancelled;
    float radius = 0.0f;
    const bool ok = h_.readLength ? h_.readLength(text, radius) : ReadNumber(text, radius);
    if (!ok || !(radius > 0.0f)) return kNodeTypeCancelled;
    m.filletRadius = radius;
  }
  // While objects are being drawn, the type applies to nodes still to come, and existing nodes
  // stay as they are.
  if (h_.cursor->toolMode == kToolAddObject) {
    m.drawNodeType = type;
    return 1;
  }
  if (!m.nodeEditing || m.selectedNodeCount <= 0) return 1;
  // Undo has to be taken before the loop, while the nodes still have their old types.
  m.StoreUndo(kUndoNodeProperties, 0);
  int changed = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    ObjectData& o = m.objects[i];
    if (o.state != kSelected) continue;
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      NodeData& d = m.nodes[n];
      if (d.state != kSelected) continue;
      d.type = type;
      if (type == kNodeFillet) d.modifier = m.filletRadius;
      // The curved flag is only set here; changing to a type below kNodeFillet does not clear it.
      if (type >= kNodeFillet) o.flags |= kObjCurved;
      ++changed;
    }
  }
  m.modified = 1;
  if (changed && h_.redraw) h_.redraw();
  return 1;
}

// The kind is the offset from kTransformTool: one below gives -1, the origin move, and three above
// gives 3. toolStarted is not told when StartTool refuses.
int EditingCommands::TransformTool(int command) {
  const int kind = command - cmd::kTransformTool;
  if (!h_.cursor->StartTool(kToolTransform, kind, 0)) return 0;
  if (h_.toolStarted) h_.toolStarted(command, 1);
  return 1;
}

int EditingCommands::OriginKind(int command) {
  EditCursorClass& c = *h_.cursor;
  const bool active = c.toolMode == kToolTransform;
  // Called once before the origin changes and once after, and only when a transform tool is
  // active, so that the overlay follows the marker.
  if (active) c.DrawToolOverlay(-1);
  if (command == cmd::kOriginSelectionCentre) {
    c.transform.flags = (c.transform.flags | kTransformAboutSelection) & ~kTransformAboutEach;
    Vector3D sum;
    int n = 0;
    for (int i = 0; i < h_.model->objects.Count(); ++i) {
      if (h_.model->objects[i].state != kSelected) continue;
      sum += h_.model->objects[i].center;
      ++n;
    }
    if (n > 0) {
      // A plain mean of object centres, not weighted by size: x of 100 and 400 gives 250. With
      // nothing selected the marker stays.
      const Vector3D centre = sum * (1.0f / float(n));
      c.SetOriginMarker(centre.x, centre.y, centre.z);
    }
  } else if (command == cmd::kOriginObjectCentre) {
    c.transform.flags = (c.transform.flags | kTransformAboutEach) & ~kTransformAboutSelection;
  } else {
    c.transform.flags &= ~(kTransformAboutEach | kTransformAboutSelection);
  }
  if (active) c.DrawToolOverlay(-1);
  if (h_.toolStarted) h_.toolStarted(command, 1);
  return 1;
}

// There are two ways to ask: custom buttons that answer as Yes and No when h_.messages is set,
// else a plain Yes/No/Cancel box whose text explains the buttons. Both settle allAxes, and a
// cancel returns before AlignToGrid.
int EditingCommands::Align() {
  Model3DClass& m = *h_.model;
  if (!HasSelection("align")) return 0;
  const char* kQuestion =
      "Aligning selection...\nAlign will adjust the nodes of all selected object to the nearest multiple of the "
      "current snap setting. Select the axis you wish to align.";
  bool allAxes = true;
  if (h_.messages) {
    h_.messages->SetCustomButtons(ThreeChoiceButtons("&All Axis", "&X && Y Only", "&Cancel"));
    // Nobody to ask (another program or a script): the form's default,
    // "&All Axis", is taken.
    const int answer = h_.messages->Show(kQuestion, kSetKeepCaptions, kKindQuestion, kResultYes);
    if (answer != kResultYes && answer != kResultNo) return 0;
    allAxes = answer == kResultYes;
  } else {
    const int answer = m.ShowMessage(std::string(kQuestion) + "\n\nYes: all axes; No: X and Y only.",
                                     MessageSink::kButtonsYesNoCancel, MessageSink::kIconQuestion,
                                     MessageSink::kResultCancel);
    if (answer == MessageSink::kResultCancel) return 0;
    allAxes = answer == MessageSink::kResultYes;
  }
  const float step = h_.snapGrid ? h_.snapGrid() : 100.0f;
  return AlignToGrid(*h_.cursor, step, allAxes ? 1 : 0);
}

// Each mode has its own saved setting and default. The text is saved as typed, so an expression
// such as 10/2 is offered again as an expression.
int EditingCommands::Simplify(int byAngle) {
  const char* name = byAngle ? "SimplifyAngle" : "SimplifyCount";
  std::string text = h_.readSetting ? h_.readSetting(name, byAngle ? "5.0" : "3") : (byAngle ? "5.0" : "3");
  if (!Prompt(byAngle ? "Simplify by Angle" : "Simplify by Node Count",
              byAngle ? "Delete nodes making an angle of less than (degrees):"
                      : "Leave every Xth node (you can use fractions):",
              text))
    return 0;
  if (h_.writeSetting) h_.writeSetting(name, text);
  float value = 0.0f;
  if (!ReadNumber(text, value) || !(value > 0.0f)) return 0;
  // The operation redraws before it says how many nodes went: another
  // redraw here would clear that.
  return SimplifyObjects(*h_.model, byAngle, value);
}

int EditingCommands::ReverseNormals() {
  if (!HasSelection("reverse")) return 0;
  // The leading :: picks the free function; without it the name would find this method, which
  // takes no argument.
  return ::ReverseNormals(*h_.cursor);
}

int EditingCommands::LightsAtCentres() {
  if (!HasSelection("add lights to")) return 0;
  const int made = CreateLightsAtCentres(*h_.cursor, kLight);
  if (h_.redraw) h_.redraw();
  // The lights are selected in place of their surfaces: the counts follow.
  if (made > 0) h_.model->UpdateInterface(kEvObjectCounts);
  return made;
}

int EditingCommands::MoveToZone(int zone) {
  if (!HasSelection("move")) return 0;
  return MoveSelectionToZone(*h_.cursor, zone, 1);
}

int EditingCommands::MoveToCurrentZone() { return MoveToZone(h_.model->currentZone); }

int EditingCommands::MoveToPickedZone() {
  if (!HasSelection("move")) return 0;
  if (!h_.pickList) return 0;
  const int zone = h_.pickList(0);
  if (zone < 0) return 0;
  return MoveSelectionToZone(*h_.cursor, zone, 1);
}

// Looks the command up, sets the model's drawType before starting the tool, and tells toolStarted
// whether it started. After the door command, kDrawChild gives another door.
int EditingCommands::DrawTool(int command) {
  Model3DClass& m = *h_.model;
  int type = -1;
  int32_t flags = 0;
  for (const DrawToolRow& t : kDrawTools) {
    if (t.command == command) {
      type = t.type;
      flags = t.flags;
    }
  }
  if (command == cmd::kDrawChild) {
    // Before any child-object command there is no child type to draw.
    if (lastChildType_ < 0) return 0;
    type = lastChildType_;
    flags = 2444;
  }
  if (type < 0) return 0;
  // Remembered by command number, so the child commands have to stay one unbroken range.
  if (command >= cmd::kDrawWindow && command <= cmd::kDrawDoor) lastChildType_ = type;
  m.drawType = type;
  const int started = h_.cursor->StartTool(kToolAddObject, flags, 0);
  if (h_.toolStarted) h_.toolStarted(command, started);
  return 1;
}

int EditingCommands::InsertNodeTool() {
  h_.cursor->StartTool(kToolAddNode, 0, 0);
  if (h_.toolStarted) h_.toolStarted(cmd::kInsertNode, 1);
  return 1;
}

int EditingCommands::DeleteNodes() {
  if (!h_.model->nodeEditing) return 0;
  return Delete();
}

// Toggles as a group: the first pass finds whether each selected node already has the flag, the
// second clears it from all if so and sets it on all if not. Two of three flagged gives three
// flagged; a repeat gives none.
int EditingCommands::SmoothNodes() {
  Model3DClass& m = *h_.model;
  if (!m.nodeEditing || m.selectedNodeCount <= 0) return 0;
  bool every = true;
  for (int i = 0; i < m.objects.Count() && every; ++i) {
    const ObjectData& o = m.objects[i];
    if (o.state != kSelected) continue;
    for (int n = o.firstNode; n < o.lastNode; ++n)
      if (m.nodes[n].state == kSelected && !(m.nodes[n].flags & kNodeSmoothHandle)) every = false;
  }
  m.StoreUndo(kUndoNodeProperties, 0);
  for (int i = 0; i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    if (o.state != kSelected) continue;
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      NodeData& d = m.nodes[n];
      if (d.state != kSelected) continue;
      d.flags = every ? (d.flags & ~kNodeSmoothHandle) : (d.flags | kNodeSmoothHandle);
    }
  }
  m.modified = 1;
  if (!every && h_.redraw) h_.redraw();
  return 1;
}

// Collects the curves first and renders them second, since rendering adds objects and would
// lengthen the list being walked. Undo is stored once, ahead of the first curve, for the whole
// run.
int EditingCommands::RenderCurves() {
  Model3DClass& m = *h_.model;
  if (h_.readSetting) {
    float stored = 0.0f;
    if (ReadNumber(h_.readSetting("CurvePoints", ""), stored) && stored > 0.0f) m.curvePoints = stored;
  }
  std::vector<int> curves;
  for (int i = 0; i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    if (o.state != kSelected || !(o.flags & kObjCurved)) continue;
    const ObjectData* t = m.GetObject(o.target);
    // Skips a curve whose target is a linked child that links back to it; a curve that is its own
    // target is kept.
    if (o.target != i && t && (t->flags & kObjLinkedChild) && t->link == i) continue;  // rendered already
    curves.push_back(i);
  }
  if (curves.empty()) return 0;
  // One answer for every curve of the selection, asked before anything changes.
  float points = m.curvePoints;
  // No count set yet: the first curve's panelArea is used if it lies in 3 to 1000, rounded down,
  // so 12.7 offers 12; otherwise 10 is offered.
  if (!(points > 0.0f)) {
    const float own = m.objects[curves.front()].panelArea;
    points = (own >= 3.0f && own <= 1000.0f) ? std::floor(own) : 10.0f;
  }
  char offered[32];
  std::snprintf(offered, sizeof(offered), "%g", double(points));
  std::string text = offered;
  if (!Prompt("Render Curved Polyline", "Enter number of points per curve:", text)) return 0;
  // Fewer than 3 points ends the command, while too many are cut: 2000 becomes 1000.
  if (!ReadNumber(text, points) || points < 3.0f) return 0;
  m.curvePoints = std::min(points, 1000.0f);
  m.StoreUndo(kUndoModelChanges, 0);
  int rendered = 0;
  for (int object : curves) {
    const int before = m.objects.Count();
    if (RenderCurvedPolyline(m, object, 0, false) && m.objects.Count() > before) ++rendered;
  }
  if (rendered && h_.writeSetting) {
    char text[32];
    std::snprintf(text, sizeof(text), "%f", double(m.curvePoints));
    h_.writeSetting("CurvePoints", text);
  }
  if (rendered) {
    if (h_.redraw) h_.redraw();
    m.UpdateInterface(kEventObjectChanged);
  }
  return rendered;
}

// The origin is copied before anything moves. ResetOrigin is given that point as the new world
// origin, so the marker is then set to 0, 0, 0 to stay on it.
int EditingCommands::ResetWorldOrigin() {
  Model3DClass& m = *h_.model;
  EditCursorClass& c = *h_.cursor;
  if (m.ShowMessage("Reset world origin to the current transformation origin?", MessageSink::kButtonsOkCancel,
                    MessageSink::kIconQuestion, MessageSink::kResultCancel) != MessageSink::kResultOk)
    return 0;
  const Vector3D o = c.transform.origin;
  m.ResetOrigin(o.x, o.y, o.z);
  c.SetOriginMarker(0.0f, 0.0f, 0.0f);
  if (h_.redraw) h_.redraw();
  return 1;
}

int EditingCommands::ShowNumericTransform() { return h_.showPanelPage ? h_.showPanelPage(7) : 0; }

// The handlers keep a reference to c, so it must outlive the set. Command numbers from the loops
// are captured by value, because the loop variables are gone when a handler runs.
void BindEditingCommands(CommandSet& set, EditingCommands& c) {
  set.Bind(cmd::kCut, [&c](int) { return Direct(c.Cut()); });
  set.Bind(cmd::kCopy, [&c](int) { return Recorded(c.Copy()); });
  set.Bind(cmd::kPaste, [&c](int) { return Recorded(c.Paste()); });
  set.Bind(cmd::kDelete, [&c](int) { return Direct(c.Delete()); });
  set.Bind(cmd::kOffset, [&c](int) { return Recorded(c.Offset()); });
  set.Bind(cmd::kMathFunction, [&c](int) { return Direct(c.MathFunction()); });
  set.Bind(cmd::kNodeType, [&c](int type) {
    const int r = c.NodeType(type);
    return r == EditingCommands::kNodeTypeCancelled ? Direct(0) : Recorded(r);
  });
  set.Bind(cmd::kInsertNode, [&c](int) { return Recorded(c.InsertNodeTool()); });
  set.Bind(cmd::kDeleteNodes, [&c](int) { return Recorded(c.DeleteNodes()); });
  for (int command : {cmd::kOriginGlobal, cmd::kOriginSelectionCentre, cmd::kOriginObjectCentre})
    set.Bind(command, [&c, command](int) { return Recorded(c.OriginKind(command)); });
  // Kinds 2 and 6 are not bound in this loop. A refused start still yields 1, only as Direct
  // rather than Recorded.
  for (int kind : {-1, 0, 1, 3, 4, 5, 7}) {
    const int command = cmd::kTransformTool + kind;
    set.Bind(command, [&c, command](int) {
      const int started = c.TransformTool(command);
      return started ? Recorded(1) : Direct(1);
    });
  }
  set.Bind(cmd::kAlignToGrid, [&c](int) { return Recorded(c.Align()); });
  // An argument of 1 or more means by angle, anything less by node count.
  set.Bind(cmd::kSimplify, [&c](int argument) {
    const int r = c.Simplify(argument >= 1 ? 1 : 0);
    return r ? Recorded(r) : Direct(0);
  });
  set.Bind(cmd::kReverseNormals, [&c](int) { return Recorded(c.ReverseNormals()); });
  set.Bind(cmd::kLightsAtCentres, [&c](int) { return Recorded(c.LightsAtCentres()); });
  set.Bind(cmd::kMoveToZone, [&c](int) { return Recorded(c.MoveToPickedZone()); });
  set.Bind(cmd::kMoveToCurrentZone, [&c](int) { return Recorded(c.MoveToCurrentZone()); });
  for (const DrawToolRow& t : kDrawTools) {
    const int command = t.command;
    set.Bind(command, [&c, command](int) { return Recorded(c.DrawTool(command)); });
  }
  set.Bind(cmd::kDrawChild, [&c](int) { return Recorded(c.DrawTool(cmd::kDrawChild)); });
  set.Bind(cmd::kSmoothNodes, [&c](int) { return Recorded(c.SmoothNodes()); });
  set.Bind(cmd::kRenderPolyline, [&c](int) { return Recorded(c.RenderCurves()); });
  set.Bind(cmd::kResetWorldOrigin, [&c](int) { return Recorded(c.ResetWorldOrigin()); });
  set.Bind(cmd::kNumericTransform, [&c](int) { return Recorded(c.ShowNumericTransform()); });
}

}  // namespace olx::app
