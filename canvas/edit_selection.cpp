// Selection of objects and nodes in two phases: rules mark, a commit turns
// the marks into states and redraws only the objects that changed.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/screen_projector.h"
#include "canvas/model_sketch.h"
#include "common/geometry.h"
#include "model/model3d.h"

namespace {

// Models with 251 or more objects get the wait message and the progress calls in UpdateSelection;
// 250 still run without them.
constexpr int kBusyObjectCount = 250;
// Caps how many characters of the typed index list mode -9 will parse.
constexpr size_t kMaxIndexListLength = 65536;

bool IsMarkedOrSelected(uint8_t state) { return state == kSelected || state == kBeingSelected; }

}  // namespace

// Applies one rule result to one object as a pending mark. A hit adds the object unless the
// modifier is 17, which turns a hit on a selected object into a deselection. A miss deselects only
// with modifier 0, so any other modifier keeps the existing selection. An object already marked
// kBeingDeselected can be hit again and goes back to kBeingSelected, which lets callers clear
// first and then mark.
void EditCursorClass::MarkObjectSelection(int object, int hit, int modifier, int withGroup) {
  ObjectData* o = model.GetObject(object);
  if (!o) return;
  int state = -1;
  if (o->state == kSelected) {
    if (hit && modifier == 17) state = kBeingDeselected;
    else if (!hit && modifier == 0) state = kBeingDeselected;
  } else if (o->state != kBeingSelected && hit && modifier != 17) {
    state = kBeingSelected;
  }
  if (state < 0) return;
  model.SetObjectSelection(object, state);
  // The group gets the same mark as the object, and only when this object's own mark changed.
  if (withGroup && model.IsValidObject(o->group)) model.SetGroupSelection(o->group, state);
}

// Tests an object's nodes, in pixels, against the drag rectangle. Dragging rightwards or straight
// down (X2 >= X1) demands that every node lies inside; dragging leftwards accepts any node inside
// or any edge crossing the rectangle. An object without nodes therefore passes the first test and
// fails the second.
int EditCursorClass::IsObjectInRubberBand(int object) {
  const ObjectData* o = model.GetObject(object);
  if (!o) return 0;
  const int nodeCount = model.nodes.Count();
  // lastNode is exclusive. Both ends are clamped so that a stale range cannot index outside the
  // node array.
  const int first = std::max(0, o->firstNode), end = std::min(o->lastNode, nodeCount);
  const bool window = canvas.rubberX2 >= canvas.rubberX1;
  PrepareNodePixels();
  float p[2], previous[2] = {0.0f, 0.0f}, firstPixel[2] = {0.0f, 0.0f};
  for (int n = first; n < end; ++n) {
    const NodePixel& q = NodePixelOf(n);
    p[0] = q.x;
    p[1] = q.y;
    const int inside = canvas.InDragRectangle(p[0], p[1]);
    if (window) {
      if (!inside) return 0;
      continue;
    }
    if (inside) return 1;
    // Catches a long edge that passes through the rectangle while both of its end nodes lie
    // outside. The first node has no previous point to join to.
    if (n > first && canvas.SegmentCrossesRect(previous[0], previous[1], p[0], p[1])) return 1;
    if (n == first) {
      firstPixel[0] = p[0];
      firstPixel[1] = p[1];
    }
    previous[0] = p[0];
    previous[1] = p[1];
  }
  if (window) return 1;  // every node inside (or none at all)
  // A closed object also has an edge from its last node back to its first. With two nodes that
  // edge would repeat the one already tested, hence the count above 2.
  if ((o->flags & kObjClosed) && end - first > 2 &&
      canvas.SegmentCrossesRect(previous[0], previous[1], firstPixel[0], firstPixel[1]))
    return 1;
  return 0;
}

// Runs one selection rule, chosen by mode, over the objects and then commits the marks. Negative
// modes are commands, 6 clears the current zone, and any unlisted mode means the rubber band. The
// meaning of value depends on the mode: a zone, material, type, schedule, object index, tag mask
// or direction.
int EditCursorClass::UpdateSelection(int mode, int value) {
  objectUnderCursor = -1;
  const int count = model.objects.Count();
  const bool busy = count > kBusyObjectCount;
  if (busy) host.ShowStatus("Updating Selection", " Please wait...");
  const int modifier = host.ModifierKey();
  // The passes that work out each object's place on the screen take long
  // over a big model: they move the progress bar, which is hidden again at
  // the end.
  WorkFeedback& feedback = model.Feedback();
  bool progressShown = false;
  auto progress = [&](int i) {
    if (!busy || i % 21 != 0) return;
    feedback.Progress(float(i) / float(count));
    progressShown = true;
  };

  // Remembers the selection as it stands before the rule changes it. Mode -12 must skip this,
  // because it swaps the current selection with the one remembered by an earlier call.
  if (mode != -12) {
    for (int i = 0; i < count; ++i) {
      ObjectData& o = model.objects[i];
      if (o.state == kSelected) o.tags |= kTagWasSelected;
      else o.tags &= ~kTagWasSelected;
    }
  }
  auto editable = [this](int i) { return model.IsZoneEditable(model.objects[i].zone) != 0; };
  // Keeps the pick mark in step with the new state. SelectNextObject steps through objects
  // carrying this tag, and committing leaves the tag alone, so the picked set outlives later
  // changes of the current object.
  auto pickMark = [this](int i) {
    ObjectData& o = model.objects[i];
    if (IsMarkedOrSelected(o.state)) o.tags |= kTagPickMark;
    else o.tags &= ~kTagPickMark;
  };
  auto mark = [&](int i, bool hit) {
    MarkObjectSelection(i, hit ? 1 : 0, modifier, 0);
    pickMark(i);
  };
  // Needed by modes that call mark for hits alone: without misses, nothing else would drop the old
  // selection. An object hit afterwards returns from kBeingDeselected to kBeingSelected.
  auto deselectAll = [&] {
    for (int i = 0; i < count; ++i) {
      ObjectData& o = model.objects[i];
      if (o.state == kSelected) model.SetObjectSelection(i, kBeingDeselected);
      o.tags &= ~kTagPickMark;
    }
  };

  switch (mode) {
    case -1:
      for (int i = 0; i < count; ++i) {
        ObjectData& o = model.objects[i];
        // A mark that was not yet committed is simply withdrawn; a selected object has to go
        // through the commit so that it is redrawn.
        if (o.state == kBeingSelected) o.state = kNotSelected;
        else if (o.state == kSelected) model.SetObjectSelection(i, kBeingDeselected);
        o.tags &= ~kTagPickMark;
      }
      break;
    case -2:
      for (int i = 0; i < count; ++i)
        if (editable(i) && model.objects[i].state != kSelected) {
          model.objects[i].state = kBeingSelected;
          pickMark(i);
        }
      break;
    case -3:
      for (int i = 0; i < count; ++i) {
        if (!editable(i)) continue;
        ObjectData& o = model.objects[i];
        // The two tests are exclusive, so an object just marked for deselection is not selected
        // again in the same pass.
        if (o.state == kSelected) model.SetObjectSelection(i, kBeingDeselected);
        else if (o.state == kNotSelected) o.state = kBeingSelected;
        pickMark(i);
      }
      break;
    case -4:
    case -5: {
      // Work from the selection as it stood, so that marking one object
      // does not feed the next.
      for (int i = 0; i < count; ++i) {
        const ObjectData& o = model.objects[i];
        if (!(o.tags & kTagWasSelected)) continue;
        if (mode == -4 && (o.flags & kObjHasChildren)) {
          // link holds the parent's index, so the children are found by scanning all objects for
          // links back to i.
          for (int c = 0; c < count; ++c)
            if ((model.objects[c].flags & kObjLinkedChild) && model.objects[c].link == i) mark(c, true);
          // Passing the starting object as a miss moves the selection on to its relatives with
          // modifier 0 and leaves it selected with any other modifier.
          mark(i, false);
        } else if (mode == -5 && (o.flags & kObjLinkedChild)) {
          const int parent = o.link;
          // Siblings may mark the same parent several times; a repeated hit changes nothing.
          if (model.IsValidObject(parent) && (model.objects[parent].flags & kObjHasChildren)) mark(parent, true);
          mark(i, false);
        }
      }
      break;
    }
    case -6:
      // A zone that cannot be edited leaves the selection as it was, instead of counting every
      // object as a miss.
      if (!model.IsZoneEditable(value)) break;
      for (int i = 0; i < count; ++i) mark(i, model.objects[i].zone == value);
      break;
    case -7:
    case -8:
      for (int i = 0; i < count; ++i) {
        if (!editable(i)) continue;
        const ObjectData& o = model.objects[i];
        // A negative value matches every editable object, whatever its material or alternate.
        mark(i, value < 0 || (mode == -7 ? o.material : o.alternate) == value);
      }
      break;
    case -9: {
      if (modifier == 0) deselectAll();
      // Only whole numbers name objects: other tokens are skipped rather
      // than read as object 0.
      const std::string list = text.substr(0, kMaxIndexListLength);
      size_t at = 0;
      while (at < list.size()) {
        while (at < list.size() && (list[at] == ',' || std::isspace(static_cast<unsigned char>(list[at])))) ++at;
        size_t end = at;
        while (end < list.size() && list[end] != ',' && !std::isspace(static_cast<unsigned char>(list[end]))) ++end;
        if (end > at) {
          const std::string token = list.substr(at, end - at);
          char* stop = nullptr;
          // strtol sets errno on overflow but does not clear it on success, so an old error would
          // otherwise reject a good number.
          errno = 0;
          const long index = std::strtol(token.c_str(), &stop, 10);
          // The whole token must be a number within range. With 10 objects, "3, 7x,12" marks
          // object 3: 7x stops at the x, and 12 is past the end.
          if (stop && *stop == '\0' && errno == 0 && index >= 0 && index < count) mark(int(index), true);
        }
        at = end;
      }
      break;
    }
    case -10:
      if (modifier == 0) deselectAll();
      if (model.IsValidObject(value)) mark(value, true);
      break;
    case -12:
      // Swaps the current and the remembered selection. Objects in just one of the two change
      // sides and flip their tag, so running this mode twice in a row brings the first selection
      // back.
      for (int i = 0; i < count; ++i) {
        ObjectData& o = model.objects[i];
        const bool selected = o.state == kSelected;
        const bool remembered = (o.tags & kTagWasSelected) != 0;
        if (selected && remembered) {
          o.state = kBeingSelected;
        } else if (remembered) {
          o.state = kSelected;
          o.tags &= ~kTagWasSelected;
          // This object goes straight to kSelected, which the commit would not see as a change.
          // The list tells it to redraw the object and report the change.
          restored_.push_back(i);
        } else if (selected) {
          o.tags |= kTagWasSelected;
          model.SetObjectSelection(i, kBeingDeselected);
        } else {
          o.state = kNotSelected;
        }
      }
      break;
    case -13:
      for (int i = 0; i < count; ++i) {
        const ObjectData& o = model.objects[i];
        bool hit;
        // Modifier 18 ignores value and picks single nodes and multi-node objects that are neither
        // lines nor closed. As the modifier is not 0, misses stay selected.
        if (modifier == 18) {
          const int n = o.NodeCount();
          hit = n == 1 || (n > 1 && !(o.flags & (kObjLine | kObjClosed)));
        } else {
          hit = o.type == value;
        }
        if (editable(i)) mark(i, hit);
      }
      break;
    case -14:
      for (int i = 0; i < count; ++i)
        if (editable(i)) mark(i, value < 0 || model.objects[i].schedule == value);
      break;
    case -15:
      for (int i = 0; i < count; ++i) {
        progress(i);
        if (!editable(i)) continue;
        const float altitude = model.GetObjectOrientation(i, 1);
        const float azimuth = model.GetObjectOrientation(i, 0);
        const float halfPi = 1.5707963f, pi = 3.1415927f;
        // Compares angles around the circle. For -3.1 and pi the plain difference is about 6.24,
        // but the shorter way round is about 0.04, which counts as near.
        auto near = [](float a, float b, float tolerance) {
          float d = std::fabs(a - b);
          while (d > 2.0f * 3.1415927f) d -= 2.0f * 3.1415927f;
          return std::min(d, std::fabs(2.0f * 3.1415927f - d)) < tolerance;
        };
        bool hit = false;
        // Level means within 30 degrees of horizontal. Cases 0 and 1 accept altitudes within 1
        // radian of straight up or down, so a tilt of 0.55 radians matches no direction.
        const bool level = std::fabs(altitude) < 0.5235988f;
        switch (value) {
          case 0: hit = std::fabs(altitude - halfPi) < 1.0f; break;
          case 1: hit = std::fabs(altitude + halfPi) < 1.0f; break;
          case 2: hit = level && near(azimuth, 0.0f, 0.7853982f); break;
          case 3: hit = level && near(azimuth, pi, 0.7853982f); break;
          case 4: hit = level && near(azimuth, halfPi, 0.7853982f); break;
          case 5: hit = level && near(azimuth, -halfPi, 0.7853982f); break;
          default: break;
        }
        mark(i, hit);
      }
      break;
    case -16:
      for (int i = 0; i < count; ++i)
        if (editable(i)) mark(i, (model.objects[i].tags & value) != 0);
      break;
    case -17:
      if (modifier == 0) deselectAll();
      for (int i = 0; i < count; ++i) {
        const ObjectData& o = model.objects[i];
        if (!editable(i)) continue;
        // Both flags must be set before a near-zero area counts; open or non-surface objects are
        // left out.
        const bool flat = (o.flags & (kObjSurface | kObjClosed)) == (kObjSurface | kObjClosed);
        if (flat && o.NodeCount() > 2 && std::fabs(model.GetObjectArea(i)) < 1e-6f) mark(i, true);
      }
      break;
    case -18:
      for (int i = 0; i < count; ++i) {
        const int zone = model.objects[i].zone;
        // Objects in zones that cannot be edited count as misses here rather than being skipped,
        // so modifier 0 deselects them too.
        mark(i, model.IsZoneFlagSet(zone, kZoneDialogSelected) && model.IsZoneEditable(zone));
      }
      break;
    case 6:
      for (int i = 0; i < count; ++i) {
        ObjectData& o = model.objects[i];
        if (o.zone == model.currentZone && o.state == kSelected) model.SetObjectSelection(i, kBeingDeselected);
        if (!IsMarkedOrSelected(o.state)) o.tags &= ~kTagPickMark;
      }
      break;
    default: {
      // The rubber band.
      int firstNew = -1;
      for (int i = 0; i < count; ++i) {
        progress(i);
        if (!editable(i)) continue;
        const uint8_t before = model.objects[i].state;
        MarkObjectSelection(i, IsObjectInRubberBand(i), modifier, 1);
        pickMark(i);
        if (firstNew < 0 && before != kBeingSelected && model.objects[i].state == kBeingSelected) firstNew = i;
        // Escape is polled once per 256 objects. Stopping early does not undo anything: the marks
        // made so far are committed below.
        if ((i & 255) == 255 && host.CheckForEscape()) break;
      }
      if (firstNew >= 0) model.currentObject = firstNew;
      break;
    }
  }
  CommitSelection(0);
  if (progressShown) feedback.Progress(-1.0f);
  if (busy) host.ShowStatus(nullptr, "");
  return 1;
}

// Turns pending marks into final states, redraws what changed and recounts the selection from
// scratch. A nonzero keepCurrent preserves the current object when nothing is selected and holds
// back the interface updates.
void EditCursorClass::CommitSelection(int keepCurrent) {
  if (model.nodeEditing) model.SetNodeMode(0, 0);
  const bool redraw = !model.IsRemote() && canvas.sketch && canvas.Canvas();
  auto drawObject = [this](int object, int mode) { canvas.sketch->DrawObject(object, mode); };
  const bool widePen = model.highlightWidth > 1;
  bool changed = false;
  const int count = model.objects.Count();
  // Deselected objects first, so that the selected ones are drawn on top.
  for (int i = 0; i < count; ++i) {
    ObjectData& o = model.objects[i];
    if (o.state != kBeingDeselected) continue;
    // The erase comes before the state change and the normal redraw, while the object still has
    // its pending state.
    if (redraw && widePen) drawObject(i, kDrawErase);
    o.state = kNotSelected;
    if (redraw) drawObject(i, kDrawNormal);
    changed = true;
  }
  int selected = 0, firstNew = -1, firstSelected = -1;
  for (int i = 0; i < count; ++i) {
    ObjectData& o = model.objects[i];
    if (o.state == kBeingSelected) {
      o.state = kSelected;
      if (firstNew < 0) firstNew = i;
      changed = true;
      if (redraw) drawObject(i, kDrawNormal);
    }
    if (o.state == kSelected) {
      ++selected;
      if (firstSelected < 0) firstSelected = i;
    }
  }
  for (int i : restored_) {
    // An entry is skipped if its object has gone or is no longer selected.
    if (i >= count || model.objects[i].state != kSelected) continue;
    changed = true;
    if (redraw) drawObject(i, kDrawNormal);
  }
  restored_.clear();
  model.selectedCount = selected;
  // The lowest newly selected index becomes current, otherwise the lowest selected one. With 4
  // selected and 9 just added, 9 is current; with nothing added, 4 is.
  if (firstNew >= 0) model.currentObject = firstNew;
  else if (firstSelected >= 0) model.currentObject = firstSelected;
  model.currentNode = -1;
  if (selected == 0 && !keepCurrent) model.currentObject = -1;
  if (changed) {
    host.Repaint();
    if (widePen) canvas.SetPen(canvas.Canvas() ? canvas.Canvas()->pen.colour : clBlack, psSolid, 1);
    if (!keepCurrent) {
      model.UpdateInterface(kEvEditSelection);
      model.UpdateInterface(kEvSunPathRefresh);
    }
  }
}

// Marks nodes of selected objects in editable zones; CommitNodeSelection must follow to make the
// marks final. Modes of 0 and above name a single node.
void EditCursorClass::SelectNodeRange(int mode, int modifier) {
  const int nodeCount = model.nodes.Count();
  for (int i = 0; i < model.objects.Count(); ++i) {
    const ObjectData& o = model.objects[i];
    if (o.state != kSelected || !model.IsZoneEditable(o.zone)) continue;
    for (int n = std::max(0, o.firstNode); n < o.lastNode && n < nodeCount; ++n) {
      NodeData& node = model.nodes[n];
      switch (mode) {
        case -11: {
          float p[2];
          canvas.ModelToScreen(p, node.position.x, node.position.y, node.position.z);
          if (canvas.InDragRectangle(p[0], p[1])) {
            // Same modifier rules as for objects: 17 removes nodes inside the rectangle, 0 also
            // drops those outside, and others just add.
            if (node.state != kSelected && modifier != 17) node.state = kBeingSelected;
            else if (node.state == kSelected && modifier == 17) node.state = kBeingDeselected;
          } else if (node.state == kSelected && modifier == 0) {
            node.state = kBeingDeselected;
          }
          break;
        }
        case -3:
          if (node.state == kSelected) node.state = kBeingDeselected;
          else if (node.state == kNotSelected) node.state = kBeingSelected;
          break;
        case -2:
          if (node.state == kNotSelected) node.state = kBeingSelected;
          break;
        case -1:
          if (node.state == kSelected) node.state = kBeingDeselected;
          break;
        default:
          // The named node is selected and the other selected nodes are dropped. If it was
          // selected already, the second branch deselects it too, so repeating the call toggles
          // it.
          if (n == mode && node.state != kSelected) node.state = kBeingSelected;
          else if (node.state == kSelected) node.state = kBeingDeselected;
          break;
      }
    }
  }
}

int EditCursorClass::SelectNodes(int mode) {
  if (!model.nodeEditing) return 0;
  SelectNodeRange(mode, host.ModifierKey());
  CommitNodeSelection(0);
  // A rubber band that leaves no node selected ends node editing.
  if (mode == -11 && model.selectedNodeCount == 0) {
    model.SetNodeMode(0, 1);
    model.UpdateInterface(kEvEditSelection);
  }
  return 1;
}

int EditCursorClass::IsNodeLocked(int node) const {
  const NodeData* n = model.GetNode(node);
  return n ? IsLockedNode(*n) : 0;
}

// Finalises node marks and draws or removes their handles. Drawing in XOR mode means a second
// identical drawing restores the background, so a handle is touched only when its node's state
// changes.
void EditCursorClass::CommitNodeSelection(int quiet) {
  canvas.SetPenMode(pmXor);
  int selected = 0, firstNew = -1, firstNewObject = -1, firstSelected = -1, firstSelectedObject = -1;
  const int nodeCount = model.nodes.Count();
  auto handle = [this](int n, int state) {
    const Vector3D& p = model.nodes[n].position;
    canvas.SetPen(IsNodeLocked(n) ? clGray : canvas.cursorColour, psSolid, 1);
    canvas.SetPenMode(pmXor);
    if (state) canvas.DrawNodeHandle(p.x, p.y, p.z, 1);
    else canvas.ToggleNodeHandle(p.x, p.y, p.z, 0);
  };
  for (int i = 0; i < model.objects.Count(); ++i) {
    const ObjectData& o = model.objects[i];
    if (o.state != kSelected) continue;
    for (int n = std::max(0, o.firstNode); n < o.lastNode && n < nodeCount; ++n) {
      NodeData& node = model.nodes[n];
      if (node.state == kBeingSelected) {
        node.state = kSelected;
        if (firstNew < 0) {
          firstNew = n;
          firstNewObject = i;
        }
        handle(n, 1);
      } else if (node.state == kBeingDeselected) {
        node.state = kNotSelected;
        handle(n, 0);
      }
      if (node.state == kSelected) {
        ++selected;
        if (firstSelected < 0) {
          firstSelected = n;
          firstSelectedObject = i;
        }
      }
    }
  }
  model.selectedNodeCount = selected;
  if (firstNew >= 0) {
    model.currentObject = firstNewObject;
    model.currentNode = firstNew;
  } else if (firstSelected >= 0) {
    model.currentObject = firstSelectedObject;
    model.currentNode = firstSelected;
  } else {
    // currentObject is left as it was, since its object can still be selected without any node.
    model.currentNode = -1;
  }
  // Leaving the pen in XOR mode would affect whatever is drawn next.
  canvas.SetPenMode(pmCopy);
  host.Repaint();
  if (!quiet) model.UpdateInterface(kEvEditSelection);
}

// Steps to the next or previous object with a pick mark, wrapping at the ends, and selects it.
// Returns 0 if there is no other marked object.
int EditCursorClass::SelectNextObject(int direction) {
  const int count = model.objects.Count();
  if (count == 0) return 0;
  const int current = model.currentObject;
  int found = -1;
  // Without a valid current object the search starts just outside the array, so the first object
  // tested is 0 going forwards or count - 1 going backwards.
  const int start = model.IsValidObject(current) ? current : (direction >= 0 ? -1 : count);
  for (int step = 1; step <= count; ++step) {
    int i = direction >= 0 ? start + step : start - step;
    // The remainder of a negative number is negative in C++, so count is added: from 0 backwards
    // among 5 objects, -1 becomes 4.
    i = ((i % count) + count) % count;
    if (model.objects[i].tags & kTagPickMark) {
      found = i;
      break;
    }
  }
  if (found < 0 || found == current) return 0;
  // Modifier 16 keeps the other selected objects; the previous current object and its group are
  // still dropped below.
  if (host.ModifierKey() != 16) {
    for (int i = 0; i < count; ++i) {
      ObjectData& o = model.objects[i];
      if (o.state == kSelected) model.SetObjectSelection(i, kBeingDeselected);
      else o.state = kNotSelected;
    }
  }
  if (model.IsValidObject(current) && model.objects[current].state == kSelected) {
    model.SetObjectSelection(current, kBeingDeselected);
    model.SetGroupSelection(model.objects[current].group, kBeingDeselected);
    model.currentObject = -1;
  }
  ObjectData& f = model.objects[found];
  // If the found object's zone cannot be edited, the deselections above are still committed but
  // nothing new is selected.
  if (model.IsZoneEditable(f.zone) && f.state != kSelected) {
    model.SetObjectSelection(found, kBeingSelected);
    model.SetGroupSelection(f.group, kBeingSelected);
    objectUnderCursor = found;
    model.currentObject = found;
    model.currentNode = -1;
  }
  CommitSelection(0);
  return 1;
}
