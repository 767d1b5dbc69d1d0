/*
 * Cuts the selected objects at the plane of the model's cutting-plane object, or stretches them
 * onto it. Trimming and inserting first collect new node orders for all objects in one plan and
 * then apply it in one go; a profile collects crossing points and turns them into line objects
 * afterwards; extending moves nodes in place. CutByPlane and ExtendToPlane both store the undo
 * step and take a snapshot before the first change, and the snapshot puts the model back when Esc
 * stops the work.
 */
#include "model/plane_trim.h"

#include <cmath>

#include "common/geometry.h"
#include "common/undo_step_codes.h"
#include "model/node_table_plan.h"
#include "model/operation_snapshot.h"

namespace {

// Shared by the on-plane and same-side tests, so that both agree on which nodes count as lying on
// the plane.
constexpr float kPlaneTolerance = 0.1f;
constexpr float kQuarterPi = 0.78539816f;

Vector3D ViewAxis(int viewKind) {
  if (viewKind == 1) return {1000.0f, 0.0f, 0.0f};
  if (viewKind == 2) return {0.0f, 1000.0f, 0.0f};
  return {0.0f, 0.0f, 1000.0f};
}

// The sign turns the outer side round for a reversed object.
float SideFactor(const ObjectData& o) { return (o.flags & kObjReversed) ? -1000.0f : 1000.0f; }

}  // namespace

int FindCuttingPlane(Model3DClass& m, int viewKind, CuttingPlane& out) {
  const int p = m.cuttingPlane;
  if (!m.IsValidObject(p)) {
    m.ShowMessage("No cutting plane defined.\nAssign an object as the cutting plane and try again.",
                  MessageSink::kButtonsOk, MessageSink::kIconStop);
    return 0;
  }
  const ObjectData& o = m.objects[p];
  if (o.NodeCount() < 2) return -1;
  out.object = p;
  if ((o.flags & (kObjSurface | kObjClosed)) == (kObjSurface | kObjClosed) && o.NodeCount() >= 3) {
    m.GetObjectPlane(p, out.plane);
    // `outside` only marks a side of the plane, so its distance of 1000 has no effect on where the
    // cut falls.
    if (!m.GetObjectNormalPoint(p, out.outside, 1000.0f)) out.outside = o.center + out.plane.Normal() * 1000.0f;
    return 1;
  }
  const Vector3D p1 = m.nodes[o.firstNode].position, p2 = m.nodes[o.firstNode + 1].position;
  // The third point lies along the view axis from the second, so the plane holds both the segment
  // and the view direction. In plan view, a line drawn in x and y therefore gives a vertical
  // plane.
  if (!CalcPlaneFromPoints(out.plane, p1, p2, p2 + ViewAxis(viewKind))) return -1;  // a segment along the view axis
  out.outside = o.center + out.plane.Normal() * SideFactor(o);
  return 1;
}

bool CutObjectOutline(const Model3DClass& m, int object, const PlaneEquation& plane, const Vector3D& outside,
                      bool removeOutside, NodeTablePlan& plan, std::vector<Vector3D>* crossings) {
  const ObjectData& o = m.objects[object];
  const int count = o.NodeCount();
  if (count < 1) return false;
  const bool closed = (o.flags & kObjClosed) != 0;
  auto at = [&](int k) { return m.nodes[o.firstNode + k].position; };
  std::vector<char> marked(size_t(count), 0);
  std::vector<char> cutAfter(size_t(count), 0);
  std::vector<Vector3D> cut(static_cast<size_t>(count));
  bool changed = false;
  for (int k = count - 1; k >= 0; --k) {
    // The last node of an open outline has no next one. A closed outline wraps to node 0, but a
    // single node must not form an edge with itself.
    const int next = k + 1 < count ? k + 1 : (closed && count > 1 ? 0 : -1);
    if (IsPointOnPlane(plane, at(k), kPlaneTolerance)) {
      // A node on the plane serves as the cut itself: its edges get no crossing, which would
      // double it, and the trim below keeps it.
      marked[size_t(k)] = 1;
    } else if (next >= 0) {
      if (IsPointOnPlane(plane, at(next), kPlaneTolerance)) {
        marked[size_t(next)] = 1;
      } else if (!ArePointsOnSameSide(plane, at(k), at(next), kPlaneTolerance)) {
        cut[size_t(k)] = IntersectLineWithPlane(plane, at(k), at(next));
        cutAfter[size_t(k)] = 1;
        if (crossings) crossings->push_back(cut[size_t(k)]);
        changed = true;
      }
    }
  }
  std::vector<int32_t> sequence;
  for (int k = 0; k < count; ++k) {
    // For a square with corners (0,0), (10,0), (10,10), (0,10) cut at x = 6 with the outside at
    // larger x, the sequence becomes corner 0, cut (6,0), cut (6,10), corner 3.
    const bool drop = removeOutside && !marked[size_t(k)] && ArePointsOnSameSide(plane, at(k), outside, kPlaneTolerance);
    if (drop) changed = true;
    else sequence.push_back(o.firstNode + k);
    if (cutAfter[size_t(k)]) {
      plan.positions.push_back(cut[size_t(k)]);
      // New points are written as negative numbers counted from 1, since 0 is a valid node index:
      // the first entry of `positions` is -1. The list is shared by all objects of the plan, so
      // the numbers run on from one object to the next.
      sequence.push_back(-int32_t(plan.positions.size()));
    }
  }
  // Nothing has been added to `positions` in this case, so the plan is still as it came in.
  if (!changed) return false;
  plan.changed[size_t(object)] = 1;
  plan.sequences[size_t(object)] = std::move(sequence);
  return true;
}

bool ApplyCutPlan(Model3DClass& m, NodeTablePlan& plan) {
  std::vector<int> points;
  for (size_t i = 0; i < plan.changed.size(); ++i) {
    if (!plan.changed[i]) continue;
    const size_t n = plan.sequences[i].size();
    if (n == 0) plan.removed[i] = 1;
    else if (n == 1) points.push_back(int(i));
  }
  // Done while the old object indices still hold. The flags change even if applying the plan then
  // fails, so on false the caller has to restore the model, as CutByPlane does.
  for (int i : points) {  // as the last but one node's deletion does
    m.objects[i].flags &= ~(kObjSurface | kObjClosed);
    m.objects[i].flags |= kObjPoint;
  }
  const int count = int(plan.changed.size());
  if (!ApplyNodeTablePlan(m, plan)) return false;
  // Removed objects close up the table, so later indices move down: with object 1 removed, the
  // changed object 3 is updated as object 2.
  int shift = 0;
  for (int i = 0; i < count; ++i) {
    if (plan.removed[size_t(i)]) ++shift;
    else if (plan.changed[size_t(i)]) m.UpdateObjectGeometry(i - shift);
  }
  return true;
}

int CutByPlane(Model3DClass& m, int mode, int viewKind, PlaneEquation* planeOut) {
  if (mode < -1) return 1;
  CuttingPlane cp;
  const int found = FindCuttingPlane(m, viewKind, cp);
  if (found == 0) return 0;
  // A plane object that defines no plane counts as nothing to do and reports 1, while a missing
  // one reports 0.
  if (found < 0) return 1;
  if (planeOut) *planeOut = cp.plane;
  m.ShowStatus("Cutting Objects", "");
  m.StepProgress(-2);
  m.StoreUndo(mode == kCutProfile ? kUndoAddObjects : kUndoTrimSelection, -1);
  const ModelTablesSnapshot before(m);
  NodeTablePlan plan(m);
  std::vector<std::vector<Vector3D>> segments;
  bool stopped = false;
  for (int i = m.objects.Count() - 1; i >= 0; --i) {
    if (i == cp.object || m.objects[i].state != kSelected) continue;
    if (OperationEscaped(m)) {
      stopped = true;
      break;
    }
    m.StepProgress(1);
    if (mode == kCutProfile) {
      // Deselected so that only the new profile lines end up selected.
      m.objects[i].state = kNotSelected;
      // The outline change goes into a throwaway plan, because a profile needs just the crossings.
      NodeTablePlan scratch(m);
      std::vector<Vector3D> crossings;
      CutObjectOutline(m, i, cp.plane, cp.outside, false, scratch, &crossings);
      // Crossings pair within one object; an odd one left over has no
      // partner on this object and makes no segment.
      for (size_t k = 0; k + 1 < crossings.size(); k += 2) segments.push_back({crossings[k], crossings[k + 1]});
      continue;
    }
    CutObjectOutline(m, i, cp.plane, cp.outside, mode == kCutTrim, plan, nullptr);
  }
  // Applied once after the loop, since each sequence names nodes by their place in the unchanged
  // table.
  if (!stopped && mode != kCutProfile && !ApplyCutPlan(m, plan)) stopped = true;
  if (!stopped && mode == kCutProfile) {
    // The lines are added only now, so the loop over the objects does not meet them. The first
    // line created lends its index as the group of all of them; a line the model refuses is
    // skipped.
    int head = -1;
    const int32_t keptNodeType = m.drawNodeType;
    m.drawNodeType = kNodeEditable;
    for (const auto& s : segments) {
      const int line = m.AddObject(kLineType, 0);
      if (line < 0) continue;
      m.AddObjectNode(line, 0, s[0].x, s[0].y, s[0].z);
      m.AddObjectNode(line, 1, s[1].x, s[1].y, s[1].z);
      if (head < 0) head = line;
      m.objects[line].group = head;
      m.objects[line].state = kSelected;
      m.UpdateObjectGeometry(line);
    }
    m.drawNodeType = keptNodeType;
  }
  // Also covers a plan that could not be applied, where object flags may already have changed.
  if (stopped) before.Restore(m);
  // Object states were written directly above or put back by the snapshot, so the count is taken
  // afresh.
  RecountSelectedObjects(m);
  m.StepProgress(0);
  m.ShowStatus(nullptr, "");
  if (m.View()) m.View()->Redraw(1);
  return stopped ? 0 : 1;
}

int ExtendToPlane(Model3DClass& m, int viewKind, PlaneEquation* planeOut) {
  if (m.selectedCount <= 0) {
    m.ShowMessage("Nothing currently selected.\nPlease select the object(s) you wish to extend and try again.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  CuttingPlane cp;
  const int found = FindCuttingPlane(m, viewKind, cp);
  if (found == 0) return 0;
  if (found < 0) return 1;
  if (planeOut) *planeOut = cp.plane;
  const float d = SideFactor(m.objects[cp.object]);
  const Vector3D normal = cp.plane.Normal();
  m.ShowStatus("Extending Objects", "");
  m.StepProgress(-2);
  m.StoreUndo(kUndoExtendSelection, -1);
  const ModelTablesSnapshot before(m);
  // Steep enough: the segment makes less than 45 degrees with the normal
  // (either way), so that its crossing with the plane lies near.
  auto steep = [&](const Vector3D& from, const Vector3D& vertex) {
    const float angle = AngleAtVertex(vertex, from, vertex + normal * d);
    // A segment 30 degrees off the normal passes and one 60 degrees off does not. One parallel to
    // the plane, at 90 degrees, is refused before a crossing is computed.
    return angle < kQuarterPi || angle > 3.0f * kQuarterPi;
  };
  auto moveTo = [&](int node, const Vector3D& p) {
    m.nodes[node].position = p;
    m.nodes[node].type = kNodeEditable;
  };
  bool stopped = false;
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (i == cp.object || m.objects[i].state != kSelected) continue;
    if (OperationEscaped(m)) {
      stopped = true;
      break;
    }
    m.StepProgress(1);
    const ObjectData& o = m.objects[i];
    const int first = o.firstNode, count = o.NodeCount();
    if (count < 2) continue;
    if (!(o.flags & kObjClosed)) {
      const int last = o.lastNode - 1;
      // Only one end of an open line moves, the last one on a tie. It slides along its own
      // segment, so the direction stays, and a line that already passes through the plane is
      // pulled back to it.
      const bool useLast = DistanceToPlane(cp.plane, m.nodes[last].position) <=
                           DistanceToPlane(cp.plane, m.nodes[first].position);
      const int e = useLast ? last : first, b = useLast ? last - 1 : first + 1;
      const Vector3D pe = m.nodes[e].position, pb = m.nodes[b].position;
      if (steep(pe, pb)) moveTo(e, IntersectLineWithPlane(cp.plane, pe, pb));
    } else {
      for (int k = 0; k < count; ++k) {
        const int n = first + k, next = first + (k + 1) % count;
        // Positions are read afresh for each edge, so a node just moved onto the plane makes the
        // next edge skip. A rectangle reaching to x = 10 with the plane at x = 15 has nodes 1 and
        // 2 moved once each and becomes 15 wide.
        const Vector3D pn = m.nodes[n].position, pm = m.nodes[next].position;
        if (IsPointOnPlane(cp.plane, pn, kPlaneTolerance) || IsPointOnPlane(cp.plane, pm, kPlaneTolerance)) continue;
        if (!steep(pn, pm)) continue;
        const Vector3D x = IntersectLineWithPlane(cp.plane, pn, pm);
        const bool nextNearer = DistanceToPlane(cp.plane, pm) <= DistanceToPlane(cp.plane, pn);
        moveTo(nextNearer ? next : n, x);
      }
    }
    m.UpdateObjectGeometry(i);
  }
  if (stopped) before.Restore(m);
  else m.modified = 1;
  m.StepProgress(0);
  m.UpdateLinks(1);
  m.ShowStatus(nullptr, "");
  if (m.View()) m.View()->Redraw(1);
  return stopped ? 0 : 1;
}
