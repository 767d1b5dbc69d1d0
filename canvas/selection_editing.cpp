#include "canvas/selection_editing.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_sketch.h"
#include "common/geometry.h"
#include "model/model3d.h"
#include "model/modelling_operations.h"
#include "model/object_copies.h"
#include "model/object_transforms.h"

namespace {

constexpr int kProgressAbove = 100;
constexpr int kLinkProgressAbove = 250;

bool Selected(const Model3DClass& m, int i) { return m.objects[i].state == kSelected; }

int CountSelected(const Model3DClass& m) {
  int n = 0;
  for (int i = 0; i < m.objects.Count(); ++i) n += Selected(m, i);
  return n;
}

// Runs a model routine that records an undo step of its own inside an
// operation that has recorded one already: the operation stays one step.
template <class F>
auto WithoutOwnUndo(Model3DClass& m, F&& f) {
  UndoSink* undo = m.Undo();
  m.SetUndoSink(nullptr);
  auto r = f();
  m.SetUndoSink(undo);
  return r;
}

// Recounts the selection after an operation changed selection bytes.
void Recount(Model3DClass& m) {
  int objects = 0, nodes = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (m.objects[i].state == kBeingSelected) m.objects[i].state = kSelected;
    else if (m.objects[i].state == kBeingDeselected) m.objects[i].state = kNotSelected;
    objects += Selected(m, i);
  }
  for (int n = 0; n < m.nodes.Count(); ++n) nodes += m.nodes[n].state == kSelected;
  m.selectedCount = objects;
  m.selectedNodeCount = nodes;
}

// The nudge step: the cursor's snap-grid spacing (the "Grid:" box of the
// snaps bar), the same along every axis; not the spacing of the drawn grid.
float NudgeStep(const EditCursorClass& c) {
  const float s = c.canvas.view.snapStep;
  return s > 0.0f && std::isfinite(s) ? s : 100.0f;
}

// Whether the transform takes the objects far out of the perspective
// view: a move or extrusion longer than 10 times the diagonal of the model
// extents, or a scale by more than 25 along any axis.
bool LeavesThePerspective(const Canvas3DClass& v, const TransformData& t) {
  if (v.view.kind != kPerspective) return false;
  const Vector3D d = v.view.modelMax - v.view.modelMin;
  const Vector3D o(t.values[0], t.values[1], t.values[2]);
  switch (t.kind) {
    case kTransformMove:
    case kTransformExtrude:
    case kTransformExtrudeNormal: return Dot(o, o) > 100.0 * Dot(d, d);
    case kTransformScale: return o.x > 25.0f || o.y > 25.0f || o.z > 25.0f;
    default: return false;
  }
}

}  // namespace

int TransformSelection(EditCursorClass& c, const TransformData& t, int copies, UndoSink* stepSink) {
  Model3DClass& m = c.model;
  const int selected = CountSelected(m);
  const bool status = selected > kProgressAbove;
  if (status) {
    m.ShowStatus("Transforming Objects", " Please wait...");
    m.StepProgress(-2);
  }
  if (t.kind > kTransformMirror) copies = 0;
  int done = 0;
  // Extrusions and revolves add objects and change what is selected: walked
  // backwards (the new ones are not visited) and counted anew afterwards.
  if (t.kind == kTransformExtrude || t.kind == kTransformExtrudeNormal || t.kind == kTransformRevolve) {
    for (int i = m.objects.Count() - 1; i >= 0; --i) {
      if (!Selected(m, i)) continue;
      if (ApplyTransform(m, t, i) < 0) break;  // Cancel at the virtual-polyline question
      if (m.IsValidObject(i)) m.ResetZoneCalculation(m.objects[i].zone);
      ++done;
      if (status) m.StepProgress(1);
      if (c.host.CheckForEscape()) break;
    }
    Recount(m);
  } else if (copies <= 0) {
    // Objects are neither added nor removed: the children come from an index.
    ChildIndexScope children(m);
    for (int i = 0; i < m.objects.Count(); ++i) {
      if (!Selected(m, i)) continue;
      if (c.host.CheckForEscape()) break;
      ApplyTransform(m, t, i);
      m.InvalidateObjectZone(i);
      ++done;
      if (status) m.StepProgress(1);
    }
  } else {
    const int count = m.objects.Count();
    for (int i = 0; i < count; ++i) {
      if (!Selected(m, i)) continue;
      if (c.host.CheckForEscape()) break;
      if (copies <= 0) {
        ApplyTransform(m, t, i);
        m.InvalidateObjectZone(i);
      } else {
        // Each copy takes the selection from its source, as any duplicate
        // does: the original stays in place and the last copy is selected.
        int source = i;
        for (int k = 0; k < copies; ++k) {
          const int copy = WithoutOwnUndo(m, [&] { return DuplicateObject(m, source, 0.0f, 0.0f, 0.0f, 0); });
          if (copy < 0) break;
          ApplyTransform(m, t, copy);
          m.InvalidateObjectZone(copy);
          if (k + 1 < copies) m.objects[copy].state = kSelected;  // the source of the next
          source = copy;
        }
      }
      ++done;
      if (status) m.StepProgress(1);
    }
    if (copies > 0) Recount(m);
  }
  m.UpdateLinks(selected > kLinkProgressAbove ? 1 : 0);
  if (status) {
    m.StepProgress(0);
    m.ShowStatus(nullptr, "");
  }
  // Out of sight in the perspective view: the extents and the view follow.
  if (done > 0 && LeavesThePerspective(c.canvas, t)) {
    if (UndoSink* undo = stepSink ? stepSink : m.Undo()) undo->KeepViewBeforeRefit();
    m.UpdateExtents();
    c.canvas.ViewKey(-99, 0);
  }
  return done;
}

int MoveSelectedNodes(EditCursorClass& c, const TransformData& t) {
  Model3DClass& m = c.model;
  int moved = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (!Selected(m, i)) continue;
    TransformData local = t;
    if (t.flags & kTransformAboutEach) local.origin = m.objects[i].center;
    // The positions are kept so that a refused node puts the whole object
    // back exactly (an inverse transform would not).
    std::vector<std::pair<int, Vector3D>> kept;
    bool refused = false;
    const ObjectData& o = m.objects[i];
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      if (m.nodes[n].state != kSelected) continue;
      kept.emplace_back(n, m.nodes[n].position);
      if (NodeData& d = m.nodes[n]; d.type == kNodeLinked && m.IsValidNode(d.link))
        kept.emplace_back(d.link, m.nodes[d.link].position);
      const Vector3D q = TransformPoint(local, m.nodes[n].position);
      if (!m.SetNodePosition(n, i, q.x, q.y, q.z)) {
        refused = true;
        break;
      }
    }
    if (refused) {
      for (auto it = kept.rbegin(); it != kept.rend(); ++it) m.nodes[it->first].position = it->second;
      continue;
    }
    int count = 0;
    for (const auto& k : kept) count += m.IsValidNode(k.first);
    if (!kept.empty()) {
      m.UpdateObjectGeometry(i);
      m.InvalidateObjectZone(i);
      moved += count;
    }
  }
  return moved;
}

int NudgeSelection(EditCursorClass& c, int direction) {
  if (direction == 0 || direction > 3 || direction < -3) return 0;
  Model3DClass& m = c.model;
  const int axis = std::abs(direction) - 1;
  TransformData t;
  t.kind = kTransformMove;
  t.values[axis] = direction > 0 ? NudgeStep(c) : -NudgeStep(c);
  // The grid tool nudges the grid, never the model's selection.
  if (c.toolMode == kToolGridNodes) {
    if (c.host.grid) c.host.grid->Nudge(direction, Vector3D(t.values[0], t.values[1], t.values[2]));
    return 1;
  }
  if (c.dragState != kDragNudge) {
    c.canvas.cursorPoint = {};
    c.dragState = kDragNudge;
  }
  // Recorded before the move; the store keeps a series of nudges as one step.
  m.StoreUndo(kUndoNudge, -1);
  if (c.toolMode == kToolRectangle) {
    const Vector3D d(t.values[0], t.values[1], t.values[2]);
    c.rectangle[0] += d;
    c.rectangle[1] += d;
  } else if (m.nodeEditing && m.selectedNodeCount > 0) {
    MoveSelectedNodes(c, t);
    m.UpdateLinks(CountSelected(m) > kLinkProgressAbove ? 1 : 0);
  } else {
    TransformSelection(c, t, 0);
  }
  c.canvas.cursorPoint += Vector3D(t.values[0], t.values[1], t.values[2]);
  m.UpdateInterface(kEvNudgeEnded);
  c.host.Redraw();
  // After the redraw, which writes its own status: the nudge names itself
  // with the running total in the cursor position text.
  c.ShowModeStatus(kDragNudge, c.GetCursorPositionText().c_str());
  if (c.toolMode == kToolRectangle) c.dragState = kDragNone;
  m.UpdateInterface(kEvSunPathRefresh);
  return 1;
}

int DuplicateSelection(EditCursorClass& c) {
  Model3DClass& m = c.model;
  const int n = m.objects.Count();
  const int link = m.IsOptionSet(4) ? 1 : 0;
  int z = -1;
  for (int i = 0; i < n; ++i) {
    if (!Selected(m, i)) continue;
    const ObjectData& o = m.objects[i];
    if (o.flags & kObjOwnZone) z = o.zone;
  }
  for (int i = 0; i < n && z > 0; ++i)
    if (Selected(m, i) && m.objects[i].zone > 0 && m.objects[i].zone != z) z = -1;
  if (z > 0) {
    // Asked by another program or a script, No: the copies stay in the
    // zone they were copied from, no zone is made behind the caller's back
    // and the zone keeps one zone-making object.
    const int answer = m.ShowMessage(
        "Selection appears to contain a single zone.  Would you like to duplicate the zone properties as well ?",
        MessageSink::kButtonsYesNoCancel, MessageSink::kIconQuestion, MessageSink::kResultNo);
    if (answer == MessageSink::kResultCancel) return 0;
    if (answer != MessageSink::kResultYes) {
      z = 0;
    }
  }
  m.ShowStatus("Duplicating Objects", " Please wait...");
  const int selected = CountSelected(m);
  if (selected > kProgressAbove) m.StepProgress(-2);
  m.StoreUndo(kUndoDuplicate, 0);
  if (z > 0) {
    std::string name = m.GetZoneName(z, 0);
    if (name.size() < 34) name += "-copy";
    const int zone = WithoutOwnUndo(m, [&] { return m.AddZone(name); });
    if (zone > 0) {
      m.CopyZoneRecord(z, zone);
      std::string answer = name;
      if (!m.IsRemote() && m.Messages() &&
          !m.Messages()->InputText("Rename Zone", "Enter name of duplicate zone:", answer))
        answer = name;
      if (answer.size() > 39) answer.resize(39);
      m.SetZoneName(zone, answer);
      m.SetZoneFlag(zone, 64);
      m.UpdateInterface(kEventZonesChanged);
      z = zone;
    } else {
      z = 0;
    }
  }
  const Vector3D d = c.duplicateOffset;
  for (int i = 0; i < n; ++i) {
    if (!Selected(m, i)) continue;
    const int32_t sourceFlags = m.objects[i].flags;
    const int copy = WithoutOwnUndo(m, [&] { return DuplicateObject(m, i, d.x, d.y, d.z, link); });
    if (copy >= 0 && z > 0) {
      SetObjectZone(m, copy, z);
      if (sourceFlags & kObjOwnZone) m.objects[copy].flags |= kObjOwnZone;
    }
    m.InvalidateObjectZone(i);
    if (selected > kProgressAbove) m.StepProgress(1);
    if (c.host.CheckForEscape()) break;
  }
  Recount(m);
  if (selected > kProgressAbove) m.StepProgress(0);
  m.ShowStatus(nullptr, "");
  m.UpdateLinks(1);
  return 1;
}

int CreateLightsAtCentres(EditCursorClass& c, int type) {
  Model3DClass& m = c.model;
  const int n = m.objects.Count();
  m.StoreUndo(kUndoLightsAtCentres, 0);
  int head = -1, made = 0;
  for (int i = 0; i < n; ++i) {
    if (!Selected(m, i)) continue;
    const Vector3D centre = m.objects[i].center;
    const int32_t keptType = m.drawNodeType;
    m.drawNodeType = kNodeEditable;
    const int light = m.AddObject(type, kObjLine);
    if (light >= 0) {
      m.AddObjectNode(light, 0, centre.x, centre.y, centre.z);
      m.AddObjectNode(light, 1, centre.x, centre.y, centre.z - 1000.0f);
      m.objects[light].flags = kObjLine;
      if (head < 0) head = light;
      m.objects[light].group = head;
      m.objects[light].state = kSelected;
      m.objects[i].state = kNotSelected;
      m.UpdateObjectGeometry(light);
      ++made;
    }
    m.drawNodeType = keptType;
  }
  Recount(m);
  return made;
}

int DeleteSelection(EditCursorClass& c) {
  Model3DClass& m = c.model;
  // While an object is drawn (its nodes shown, none selected) Delete only
  // ends the drawing: no question about nodes, nothing deleted.
  if (c.toolMode == kToolAddObject) {
    c.StartTool(kToolSelect, 0, 0);
    return 1;
  }
  const int selected = CountSelected(m);
  bool nodes = m.nodeEditing != 0;
  int selectedNodes = 0;
  for (int i = 0; i < m.objects.Count() && nodes; ++i)
    if (Selected(m, i))
      for (int n = m.objects[i].firstNode; n < m.objects[i].lastNode; ++n) selectedNodes += m.nodes[n].state == kSelected;
  if (selected == 0 || (nodes && selectedNodes == 0)) {
    if (!nodes || selected == 0) {
      m.ShowStatus(nullptr, " Delete failed, nothing selected...");
      return 0;
    }
    const int answer = m.ShowMessage("No nodes curently selected.\nDelete selected object(s) instead?",
                                     MessageSink::kButtonsOkCancel, MessageSink::kIconQuestion,
                                     MessageSink::kResultCancel);
    if (answer != MessageSink::kResultOk) {
      m.ShowStatus(nullptr, " Delete failed, nothing selected...");
      return 0;
    }
    nodes = false;
  }
  bool zones = false;
  if (!nodes) {
    m.ShowStatus("Checking Model Links", "Please wait...");
    for (int z = 0; z < m.zones.Count(); ++z) m.zones[z].flags &= ~kZoneDialogSelected;
    for (int i = 0; i < m.objects.Count(); ++i)
      if (Selected(m, i) && m.IsValidZone(m.objects[i].zone)) m.zones[m.objects[i].zone].flags |= kZoneDialogSelected;
    for (int i = 0; i < m.objects.Count(); ++i)
      if (!Selected(m, i) && m.IsValidZone(m.objects[i].zone))
        m.zones[m.objects[i].zone].flags &= ~kZoneDialogSelected;
    bool any = false;
    for (int z = 1; z < m.zones.Count(); ++z) any = any || (m.zones[z].flags & kZoneDialogSelected);
    if (any) {
      // Asked by another program or a script, the question takes the
      // form's default, Yes: a zone left with none of its objects goes too.
      const int answer =
          m.ShowMessage("One or more zones have all their objects selected.\nDelete these zones as well?",
                        MessageSink::kButtonsYesNoCancel, MessageSink::kIconQuestion, MessageSink::kResultYes);
      if (answer == MessageSink::kResultCancel) {
        for (int z = 0; z < m.zones.Count(); ++z) m.zones[z].flags &= ~kZoneDialogSelected;
        m.ShowStatus(nullptr, "");
        return 0;
      }
      zones = answer == MessageSink::kResultYes;
    }
    // The marks are scratch: cleared before the step is taken unless the
    // zones go, so that undo gives back the zones as they were.
    if (!zones)
      for (int z = 0; z < m.zones.Count(); ++z) m.zones[z].flags &= ~kZoneDialogSelected;
    m.StoreUndo(zones ? kUndoDeleteModel : kUndoDeleteObjects, 0);
  } else {
    m.StoreUndo(kUndoDeleteNodes, 0);
  }
  m.ShowStatus("Deleting Selection", "Please wait...");
  m.StepProgress(-2);
  for (int i = m.objects.Count() - 1; i >= 0; --i) {
    if (!m.IsValidObject(i) || !Selected(m, i)) continue;
    if (!nodes) {
      m.InvalidateObjectZone(i);
      m.StepProgress(1);
      if (m.DeleteObject(i) <= 0 || c.host.CheckForEscape()) break;
      continue;
    }
    if (c.host.CheckForEscape()) break;
    m.StepProgress(1);
    m.InvalidateObjectZone(i);
    bool removed = false, gone = false;
    for (int n = m.objects[i].firstNode; m.IsValidObject(i) && n < m.objects[i].lastNode;) {
      if (m.nodes[n].state != kSelected) {
        ++n;
        continue;
      }
      // Its last node takes the object with it; sides of an extruded
      // outline that go with a corner come after it and leave its nodes
      // where they are, so the walk goes on.
      gone = m.objects[i].NodeCount() == 1 || (m.objects[i].flags & kObjPoint);
      if (!m.DeleteObjectNode(i, n) || gone) break;
      removed = true;
    }
    // Its area or length, centre and plane are those of the nodes it kept.
    if (removed && !gone) m.UpdateObjectGeometry(i);
  }
  if (zones) {
    for (int z = m.zones.Count() - 1; z >= 1; --z)
      if ((m.zones[z].flags & kZoneDialogSelected) && m.DeleteZone(z, 1) < 0) break;
    for (int z = 0; z < m.zones.Count(); ++z) m.zones[z].flags &= ~kZoneDialogSelected;
  }
  m.UpdateLinks(1);
  CompactNodeTable(m);
  Recount(m);
  if (c.toolMode != kToolSelect) c.StartTool(kToolSelect, 0, 0);
  m.StepProgress(0);
  m.UpdateInterface(kEvEditSelection);
  c.host.Redraw();
  m.ShowStatus(nullptr, "");
  return 1;
}

int ReverseNormals(EditCursorClass& c) {
  Model3DClass& m = c.model;
  m.ShowStatus("Reversing Normals", " Please wait...");
  // Recorded (the flag and the normal change together), so the toggle can
  // be taken back.
  m.StoreUndo(kUndoReverseNormals, 0);
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (!Selected(m, i)) continue;
    m.ClearZoneFlag(m.objects[i].zone, kZoneCalcDone);
    m.objects[i].flags ^= kObjReversed;
    m.UpdateObjectNormal(i);  // before the Esc poll: flag and normal agree
    if (c.host.CheckForEscape()) break;
  }
  m.modified = 1;
  c.host.Redraw();
  m.ShowStatus(nullptr, " Normals reversed.");
  return 1;
}

int MoveSelectionToZone(EditCursorClass& c, int zone, int report) {
  Model3DClass& m = c.model;
  if (!m.IsValidZone(zone)) return 0;
  m.StoreUndo(kUndoMoveToZone, 0);
  const int editable = m.IsZoneEditable(zone);
  int moved = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (!Selected(m, i)) continue;
    if (m.objects[i].zone != zone) ++moved;
    SetObjectZone(m, i, zone);
    // Deselected afterwards, so that children picked up along the way are
    // seen once.
    if (!editable) m.objects[i].state = kBeingDeselected;
  }
  Recount(m);
  if (report && moved > 0) {
    c.host.Redraw();
    if (!editable) m.UpdateInterface(kEventDeselected);
    const std::string detail = " " + std::to_string(moved) + " object(s) moved to " + m.GetZoneName(zone, 0);
    m.ShowStatus(nullptr, detail.c_str());
  }
  return moved;
}

int GroupSelection(EditCursorClass& c, int restore) {
  Model3DClass& m = c.model;
  int first = -1;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (!Selected(m, i)) continue;
    if (first < 0) first = i;
    ObjectData& o = m.objects[i];
    const float kept = o.attributes[3];
    o.group = restore && std::isfinite(kept) && std::fabs(kept) < 2e9f ? int32_t(kept) : first;
    if (o.group >= m.objects.Count() || o.group < -1) o.group = first;  // a stale key names nothing
  }
  if (first < 0) {
    m.ShowStatus(nullptr, "Group: Nothing selected.");
    return 0;
  }
  m.modified = 1;
  m.ShowStatus(nullptr, "Selected objects grouped.");
  return 1;
}

int UngroupSelection(EditCursorClass& c) {
  Model3DClass& m = c.model;
  int count = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (!Selected(m, i)) continue;
    ObjectData& o = m.objects[i];
    o.attributes[3] = float(o.group);
    o.group = -1;
    ++count;
  }
  if (count == 0) {
    m.ShowStatus(nullptr, "UnGroup: Nothing selected.");
    return 0;
  }
  m.modified = 1;
  m.ShowStatus(nullptr, "Selected objects ungrouped.");
  return 1;
}

int TagSelection(EditCursorClass& c, int32_t filter, int32_t bits, int mode) {
  Model3DClass& m = c.model;
  if (mode == 0) mode = c.host.ModifierKey();
  for (int i = 0; i < m.objects.Count(); ++i) {
    ObjectData& o = m.objects[i];
    if (mode == -1) {
      o.tags &= ~bits;
    } else if (mode == 17) {
      if (Selected(m, i)) o.tags &= ~bits;
    } else if (Selected(m, i) && (filter <= 0 || (o.flags & filter))) {
      o.tags |= bits;
    } else if (mode != 16) {
      o.tags &= ~bits;
    }
  }
  m.modified = 1;
  return 1;
}

int AlignToGrid(EditCursorClass& c, float step, int includeZ) {
  Model3DClass& m = c.model;
  m.ShowStatus("Aligning Objects", "");
  m.StoreUndo(kUndoAlignToGrid, 0);
  m.StepProgress(-2);
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (!Selected(m, i)) continue;
    if (c.host.CheckForEscape()) break;
    m.StepProgress(1);
    ObjectData& o = m.objects[i];
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      NodeData& d = m.nodes[n];
      if (m.nodeEditing && d.state != kSelected) continue;
      d.position.x = RoundToStep(d.position.x, step);
      d.position.y = RoundToStep(d.position.y, step);
      if (includeZ) d.position.z = RoundToStep(d.position.z, step);
    }
    o.tags |= kTagNeedsUpdate;
    m.UpdateObjectGeometry(i);
  }
  m.modified = 1;
  m.UpdateLinks(1);
  c.host.Redraw();
  m.StepProgress(0);
  return 1;
}

int LinkSelection(EditCursorClass& c, int32_t kind) {
  Model3DClass& m = c.model;
  if (CountSelected(m) < 2) {
    m.ShowMessage("You must have at least two objects selected to establish a link.", MessageSink::kButtonsOk,
                  MessageSink::kIconStop);
    return 0;
  }
  int parent = -1;
  for (int i = 0; i < m.objects.Count() && parent < 0; ++i)
    if (Selected(m, i) && m.objects[i].type >= kRoof && m.objects[i].type <= kPartition) parent = i;
  for (int i = 0; i < m.objects.Count() && parent < 0; ++i)
    if (Selected(m, i)) parent = i;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (i == parent || !Selected(m, i)) continue;
    if (!m.LinkObjects(parent, i, kind)) {
      m.ShowMessage("Only compatible object types can be linked - ie: a window->wall, or a void->ceiling, etc.",
                    MessageSink::kButtonsOk, MessageSink::kIconStop);
      return 0;
    }
  }
  m.UpdateLinks(1);
  m.UpdateInterface(kEvEditSelection);
  c.host.Redraw();
  m.ShowStatus(nullptr, "Selected objects linked.");
  return 1;
}

int UnlinkSelection(EditCursorClass& c) {
  Model3DClass& m = c.model;
  int count = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (!Selected(m, i)) continue;
    ++count;
    if (m.objects[i].flags & kObjHasChildren) m.ReleaseChildren(i);
    if (m.objects[i].flags & kObjLinkedChild) m.UnlinkObject(i);
    else m.RemoveObjectConstraint(i, -1);
  }
  m.UpdateInterface(kEvEditSelection);
  // Redrawn before the status text, which a redraw would clear.
  c.host.Redraw();
  m.ShowStatus(nullptr, count ? "Selected objects unlinked." : "Unlink: Nothing selected.");
  return 1;
}

int FixLinks(EditCursorClass& c) {
  Model3DClass& m = c.model;
  m.StoreUndo(kUndoFixLinks, -1);
  m.ShowStatus("Checking Links", "");
  m.StepProgress(-2);
  int result = 1;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (!Selected(m, i)) continue;
    if (!m.FlattenObject(i)) result = 0;
    m.StepProgress(1);
    if (c.host.CheckForEscape()) break;
  }
  m.StepProgress(0);
  c.host.Redraw();
  m.ShowStatus(nullptr, "Links fixed...");
  return result;
}

void ChangeCuttingPlane(EditCursorClass& c, int object) {
  Model3DClass& m = c.model;
  auto draw = [&](int k, int mode) {
    if (c.canvas.sketch && m.IsValidObject(k)) c.canvas.sketch->DrawObject(k, mode);
  };
  const int old = m.cuttingPlane;
  const bool clearing = !m.IsValidObject(object);
  if (clearing && m.IsValidObject(old)) m.objects[old].state = kBeingDeselected;
  draw(old, kDrawErase);
  if (clearing && m.IsValidObject(old)) m.objects[old].state = kNotSelected;
  m.cuttingPlane = clearing ? -1 : object;
  draw(old, kDrawNormal);
}
