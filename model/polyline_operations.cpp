/*
 * Breaks, joins and intersects polylines held as ranges in one shared node array. Each break piece
 * and each joined line starts as a copy of a source record and is then filled node by node, with
 * geometry recomputed once its nodes are in place. Join and intersect resolve their two lines
 * first, then choose which ends face each other, by node selection in node editing mode or else by
 * distance. Indices and references into the model go stale when objects or nodes are added or
 * deleted, so the order of steps matters throughout.
 */
#include "model/polyline_operations.h"
#include "model/model_interface.h"

#include <cmath>
#include <vector>

#include "common/geometry.h"
#include "model/operation_snapshot.h"

namespace {


// New nodes are plain whatever curve type the drawing tool has.
int AppendPlainNode(Model3DClass& m, int object, const Vector3D& p) {
  // The type is swapped only for this call and put back, so an edit leaves the drawing tool's
  // setting alone.
  const int32_t kept = m.drawNodeType;
  m.drawNodeType = kNodeEditable;
  const int node = m.AddObjectNode(object, m.objects[object].NodeCount(), p.x, p.y, p.z);
  m.drawNodeType = kept;
  return node;
}

// A new line carrying the source's record (not its node range); -1 when it
// cannot be made.
int NewLineLike(Model3DClass& m, int source, int32_t flags) {
  // The record is copied first and its flags cleared afterwards, since the copy would bring the
  // source's closed and parent flags back.
  const int line = m.AddObject(kLineType, flags);
  if (line < 0) return -1;
  m.CopyObjectRecord(source, line, 0);
  ObjectData& o = m.objects[line];
  o.flags &= ~(kObjClosed | kObjOwnZone | kObjHasChildren | kObjExtrusionParent);
  o.state = kSelected;
  return line;
}

// Valid, distinct indices pass unchanged; otherwise a and b are overwritten with the two selected
// objects, lower index first.
bool TwoSelected(Model3DClass& m, int& a, int& b) {
  if (m.IsValidObject(a) && m.IsValidObject(b) && a != b) return true;
  if (m.selectedCount != 2) return false;
  a = b = -1;
  for (int i = 0; i < m.objects.Count() && b < 0; ++i)
    if (m.objects[i].state == kSelected) (a < 0 ? a : b) = i;
  return m.IsValidObject(a) && m.IsValidObject(b);
}

bool NodeSelected(const Model3DClass& m, int node) { return m.nodes[node].state != kNotSelected; }

// The object keeps its nodes up to the first break, and each break node is doubled so that
// neighbouring pieces still touch. With nodes 0 to 4 and node 2 selected, the object keeps 0, 1, 2
// and a new line gets 2, 3, 4, plus 0 again if the object was closed.
void BreakOne(Model3DClass& m, int object) {
  // Read once and used until the end, so this relies on nodes added to the new pieces not shifting
  // the object's own range.
  const int first = m.objects[object].firstNode, last = m.objects[object].lastNode;
  const bool closed = (m.objects[object].flags & kObjClosed) != 0;
  int piece = object;  // the piece nodes go to; the object itself before the first break
  int firstBreak = -1;
  std::vector<int> pieces;
  for (int v = first + 1; v < last; ++v) {
    const Vector3D p = m.nodes[v].position;
    if (NodeSelected(m, v)) {
      if (piece == object) firstBreak = v;
      else if (piece >= 0) AppendPlainNode(m, piece, p);
      piece = NewLineLike(m, object, 0);  // -1: skipped, its nodes are not copied
      if (piece >= 0) {
        AppendPlainNode(m, piece, p);
        pieces.push_back(piece);
      }
    } else if (piece != object && piece >= 0) {
      AppendPlainNode(m, piece, p);
    }
  }
  if (closed && piece != object && piece >= 0) AppendPlainNode(m, piece, m.nodes[first].position);
  if (firstBreak >= 0) {
    // Trimmed from the end backwards, so the indices still to be deleted stay valid.
    for (int n = last - 1; n > firstBreak; --n) m.DeleteObjectNode(object, n);
    m.objects[object].flags &= ~kObjClosed;
    m.InvalidateObjectZone(object);
    m.UpdateObjectGeometry(object);
  }
  for (int p : pieces) m.UpdateObjectGeometry(p);
}

}  // namespace

int BreakAtSelectedNodes(Model3DClass& m, int object) {
  // With a valid index only the selection count is refreshed; the undo step, links and interface
  // update are left to the caller.
  if (m.IsValidObject(object)) {
    BreakOne(m, object);
    RecountSelectedObjects(m);
    return 1;
  }
  m.StoreUndo(kUndoBreak, 0);
  for (int i = 0; i < m.objects.Count(); ++i)
    if (m.objects[i].state == kSelected) BreakOne(m, i);
  RecountSelectedObjects(m);
  m.UpdateLinks(1);
  m.UpdateInterface(kEventSelectionChanged);
  return 1;
}

int JoinTwoLines(Model3DClass& m, int a, int b) {
  if (!TwoSelected(m, a, b)) return 0;
  const ObjectData& A = m.objects[a];
  const ObjectData& B = m.objects[b];
  if (A.NodeCount() < 1 || B.NodeCount() < 1) return 0;
  int forwardA = -1, forwardB = -1;  // 1: walked from the first node; -1 undecided
  // A must end at the joint and B must start there, so a selected first node reverses A but keeps
  // B forward. If either line stays undecided, the distances below decide both.
  if (m.nodeEditing) {
    if (NodeSelected(m, A.firstNode)) forwardA = 0;
    if (NodeSelected(m, A.lastNode - 1)) forwardA = 1;
    if (NodeSelected(m, B.firstNode)) forwardB = 1;
    if (NodeSelected(m, B.lastNode - 1)) forwardB = 0;
  }
  const int line = NewLineLike(m, a, kObjPoint);
  if (line < 0) return 0;  // A and B stay as they are
  // Fetched again because adding the new line may have moved the object records.
  const ObjectData& a2 = m.objects[a];
  const ObjectData& b2 = m.objects[b];
  if (forwardA < 0 || forwardB < 0) {
    const Vector3D af = m.nodes[a2.firstNode].position, al = m.nodes[a2.lastNode - 1].position;
    const Vector3D bf = m.nodes[b2.firstNode].position, bl = m.nodes[b2.lastNode - 1].position;
    const float d[4] = {Distance3D(af, bf), Distance3D(af, bl), Distance3D(al, bf), Distance3D(al, bl)};
    const int pick[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    int best = 0;
    // For A from x = 0 to 10 and B from 12 to 20 the distances are 12, 20, 2 and 10, so entry 2
    // wins and both lines run forward: 0, 10, 12, 20.
    for (int k = 1; k < 4; ++k)
      if (d[k] <= d[best]) best = k;  // of equal distances the later wins
    forwardA = pick[best][0];
    forwardB = pick[best][1];
  }
  // Positions are gathered before anything is appended, since appending may move the node array
  // being read.
  std::vector<Vector3D> points;
  auto take = [&](int object, bool forward) {
    const int f = m.objects[object].firstNode, l = m.objects[object].lastNode;
    if (forward)
      for (int n = f; n < l; ++n) points.push_back(m.nodes[n].position);
    else
      for (int n = l - 1; n >= f; --n) points.push_back(m.nodes[n].position);
  };
  take(a, forwardA == 1);
  take(b, forwardB == 1);
  for (const Vector3D& p : points) AppendPlainNode(m, line, p);
  // Runs over the whole new line, not just the joint, and drops the later node of each pair closer
  // than 1. Going backwards, nodes at 0, 0.6 and 1.2 all collapse into the one at 0.
  for (int k = m.objects[line].NodeCount() - 1; k >= 1; --k) {
    const int n = m.objects[line].firstNode + k;
    if (Distance3D(m.nodes[n].position, m.nodes[n - 1].position) < 1.0f) m.DeleteObjectNode(line, n);
  }
  // The higher index goes first so the lower one still names its object. The new line, added last,
  // is then found at the end again.
  m.DeleteObject(std::max(a, b));
  m.DeleteObject(std::min(a, b));
  const int joined = m.objects.Count() - 1;
  m.UpdateObjectGeometry(joined);
  RecountSelectedObjects(m);
  m.UpdateLinks(1);
  m.UpdateInterface(kEventSelectionChanged);
  if (m.View()) m.View()->Redraw(1);
  return 1;
}

int IntersectTwoLines(Model3DClass& m, int a, int b) {
  if (!TwoSelected(m, a, b)) return 0;
  const ObjectData& A = m.objects[a];
  const ObjectData& B = m.objects[b];
  if (A.NodeCount() < 2 || B.NodeCount() < 2) return 0;
  int eA = -1, nA = -1, eB = -1, nB = -1;
  // Leaves the end undecided when both or neither of a line's end nodes are selected; n is the
  // neighbour that gives the end segment its direction.
  auto selectedEnd = [&](const ObjectData& o, int& e, int& n) {
    const bool f = NodeSelected(m, o.firstNode), l = NodeSelected(m, o.lastNode - 1);
    if (f && !l) e = o.firstNode, n = o.firstNode + 1;
    else if (l && !f) e = o.lastNode - 1, n = o.lastNode - 2;
  };
  if (m.nodeEditing) {
    selectedEnd(A, eA, nA);
    selectedEnd(B, eB, nB);
  }
  if (eA < 0 || eB < 0) {
    const Vector3D af = m.nodes[A.firstNode].position, al = m.nodes[A.lastNode - 1].position;
    const Vector3D bf = m.nodes[B.firstNode].position, bl = m.nodes[B.lastNode - 1].position;
    const float d[4] = {Distance3D(af, bf), Distance3D(af, bl), Distance3D(al, bf), Distance3D(al, bl)};
    int best = 0;
    for (int k = 1; k < 4; ++k)
      if (d[k] < d[best]) best = k;  // of equal distances the earlier wins
    const bool aLast = best >= 2, bLast = best == 1 || best == 3;
    if (eA < 0) eA = aLast ? A.lastNode - 1 : A.firstNode, nA = aLast ? A.lastNode - 2 : A.firstNode + 1;
    if (eB < 0) eB = bLast ? B.lastNode - 1 : B.firstNode, nB = bLast ? B.lastNode - 2 : B.firstNode + 1;
  }
  const Vector3D pa = m.nodes[eA].position, qa = m.nodes[nA].position;
  const Vector3D pb = m.nodes[eB].position, qb = m.nodes[nB].position;
  // The plane of the end points; when A's end lies on B's line, the plane
  // through A's other node.
  PlaneEquation p1;
  // For A ending (0,0,0), (4,0,0) and B ending (6,-5,0), (6,-2,0), p1 is the plane z = 0, p2 is x
  // = 6, and both ends move to (6,0,0).
  bool spanned = CalcPlaneFromPoints(p1, pa, pb, qb) || CalcPlaneFromPoints(p1, qa, pb, qb);
  // The plane through B's end segment that stands square to the plane of
  // the end points: through B's two nodes and B's end moved off that plane.
  PlaneEquation p2;
  if (spanned) spanned = CalcPlaneFromPoints(p2, qb, pb, pb + p1.Normal() * 1000.0f);
  Vector3D direction = pa - qa;
  // The direction is normalised before the dot product, so the limit does not depend on the
  // segment's length; without a spanned plane p2 is never read.
  const bool crosses = spanned && NormaliseVector(direction) && std::fabs(Dot(direction, p2.Normal())) > 1e-4;
  if (!crosses) {
    m.ShowMessage("The two lines do not cross: their end segments are parallel or lie on one line.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  // The point may lie beyond A's end or short of it, so segments are extended or cut back. A keeps
  // its direction, while B's end segment tilts if the lines are skew.
  const Vector3D meet = IntersectLineWithPlane(p2, qa, pa);
  m.nodes[eA].position = meet;
  m.nodes[eB].position = meet;
  m.UpdateObjectGeometry(a);
  m.UpdateObjectGeometry(b);
  m.modified = 1;
  m.UpdateLinks(1);
  m.UpdateInterface(kEventSelectionChanged);
  m.InvalidateObjectZone(b);
  if (m.View()) m.View()->Redraw(1);
  return 1;
}
