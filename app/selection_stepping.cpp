#include "app/selection_stepping.h"

#include "canvas/edit_cursor.h"
#include "model/model3d.h"

namespace olx::app {

namespace {

// The next object from `start` in `direction` (wrapping round, `start`
// itself last) that passes `ok`; -1 when none does.
template <class Ok>
int NextObjectFrom(const Model3DClass& m, int start, int direction, Ok ok) {
  const int count = m.objects.Count();
  for (int step = 1; step <= count; ++step) {
    int i = direction > 0 ? start + step : start - step;
    i = ((i % count) + count) % count;
    if (ok(m.objects[i])) return i;
  }
  return -1;
}

}  // namespace

int StepObjectSelection(Model3DClass& m, EditCursorClass& cursor, int direction, bool add) {
  const int count = m.objects.Count();
  if (count == 0) return -1;
  const int current = m.currentObject;
  const int start = m.IsValidObject(current) ? current : (direction > 0 ? -1 : count);
  const int target =
      NextObjectFrom(m, start, direction, [&m](const ObjectData& o) { return m.IsZoneEditable(o.zone) != 0; });
  if (target < 0) return -1;
  m.SelectObject(target, add ? 1 : 0);
  cursor.CommitSelection(0);
  m.currentObject = target;
  m.currentNode = -1;
  return target;
}

int StepNodeSelection(Model3DClass& m, EditCursorClass& cursor, int direction) {
  if (m.objects.Count() == 0) return -1;
  if (!m.nodeEditing) m.SetNodeMode(1, 1);
  const bool next = direction > 0;
  auto selected = [](const ObjectData& o) { return o.state == kSelected; };
  // The first node (next) or last node (previous) of an object.
  auto end = [&m, next](int object) { return m.GetObjectNode(object, next ? 0 : -1); };
  const int object = m.currentObject;
  int node = -1;
  if (!m.IsValidObject(object)) {
    const int first = NextObjectFrom(m, next ? -1 : 0, direction, selected);
    if (first >= 0) node = end(first);
  } else {
    const ObjectData& o = m.objects[object];
    const int current = m.currentNode;
    if (current >= o.firstNode && current < o.lastNode) {
      const int p = next ? m.NextObjectNode(object, current) : m.PreviousObjectNode(object, current);
      if (p < 0 || (next ? p <= current : p >= current)) {
        // Past the object's end: on to the next selected object, or round
        // to this object's own end.
        const int other = NextObjectFrom(m, object, direction, selected);
        node = other >= 0 && other != object ? end(other) : end(object);
      } else {
        node = p;
      }
    } else {
      node = end(object);
    }
  }
  if (node < 0) return -1;
  cursor.SelectNodes(node);
  return node;
}

}  // namespace olx::app
