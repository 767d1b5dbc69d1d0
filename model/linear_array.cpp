#include "model/linear_array.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/model3d.h"
#include "model/object_copies.h"

namespace {

// What the run may have to put back after Esc: the three tables and the
// model fields that adding objects moves.
struct ModelSnapshot {
  RecordTable<ZoneData> zones;
  RecordTable<ObjectData> objects;
  RecordTable<NodeData> nodes;
  int32_t currentObject = -1;
  int32_t currentZone = 0;
  int32_t selectedCount = 0;
  int32_t selectedNodeCount = 0;
  int32_t modified = 0;

  explicit ModelSnapshot(const Model3DClass& m)
      : zones(m.zones), objects(m.objects), nodes(m.nodes), currentObject(m.currentObject),
        currentZone(m.currentZone), selectedCount(m.selectedCount), selectedNodeCount(m.selectedNodeCount),
        modified(m.modified) {}

  void Restore(Model3DClass& m) {
    m.zones = std::move(zones);
    m.objects = std::move(objects);
    m.nodes = std::move(nodes);
    m.currentObject = currentObject;
    m.currentZone = currentZone;
    m.selectedCount = selectedCount;
    m.selectedNodeCount = selectedNodeCount;
    m.modified = modified;
  }
};

// A marked linked child of a marked parent: the copy of the parent takes
// it along (re-linked to the copy), so the array must not copy it again.
bool CopiedWithParent(const Model3DClass& model, int object, int32_t mark) {
  if (model.IsOptionSet(kOptLinksOff)) return false;
  const int parent = model.objects[object].link;
  return model.IsChildOf(object, parent) && model.IsValidObject(parent) && (model.objects[parent].tags & mark) &&
         (model.objects[parent].flags & kObjHasChildren);
}

}  // namespace

int ArrayAxisCount(double typed) {
  if (!(typed >= 1.0)) return 1;  // below 1 and not-a-number alike
  return int(std::min(typed, 1.0e9));
}

LinearArrayResult RunLinearArray(Model3DClass& model, const LinearArrayRequest& request) {
  LinearArrayResult result;
  const int nx = ArrayAxisCount(request.counts[0]);
  const int ny = ArrayAxisCount(request.counts[1]);
  const int nz = ArrayAxisCount(request.counts[2]);
  const int n = model.GetObjectCount();

  int selected = 0;
  for (int f = 0; f < n; ++f)
    if (model.objects[f].state == kSelected) ++selected;
  result.selected = selected;

  // The size check comes before anything changes.
  const double positions = double(nx) * double(ny) * double(nz);
  const double toMake = (positions - 1.0) * double(selected);
  if (toMake > kMaxArrayObjects) {
    char text[256];
    std::snprintf(text, sizeof(text),
                  "An array of %.0f copies is too large.\n\nAt most %.0f objects can be added by one array.",
                  toMake, kMaxArrayObjects);
    result.refused = true;
    result.message = text;
    model.ShowMessage(result.message, MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return result;
  }

  // Esc puts the model back from this copy; taken before the marks change.
  ModelSnapshot before(model);

  model.StoreUndo(kUndoArrayStep, kArrayCommandCode);
  for (int f = 0; f < n; ++f) {
    ObjectData& o = model.objects[f];
    if (o.state == kSelected)
      o.tags |= kTagArraySource;
    else
      o.tags &= ~kTagArraySource;
    model.InvalidateObjectZone(f);
  }
  model.modified = 1;

  const double total = positions * double(std::max(selected, 1));
  const bool showProgress = total > 100.0;
  model.ShowStatus(kArrayStatus, "Please wait...");
  if (showProgress) model.StepProgress(-2);

  // Every copy goes through the undo sink otherwise; the one step above
  // already holds the state to go back to.
  UndoSink* undo = model.Undo();
  model.SetUndoSink(nullptr);

  const Vector3D& d = request.offset;
  int head = -1;
  long long made = 0;
  bool running = selected > 0;
  for (int k = 0; k < nz && running; ++k) {
    for (int j = 0; j < ny && running; ++j) {
      for (int i = 0; i < nx && running; ++i) {
        if (i == 0 && j == 0 && k == 0) continue;
        const float ox = float(i) * d.x, oy = float(j) * d.y, oz = float(k) * d.z;
        // A copy leaves its source unselected: the sources are selected
        // again, so that every parent takes its children along each time.
        for (int f = 0; f < n; ++f)
          if (model.objects[f].tags & kTagArraySource) model.objects[f].state = kSelected;
        for (int f = 0; f < n; ++f) {
          if (!(model.objects[f].tags & kTagArraySource)) continue;
          if (CopiedWithParent(model, f, kTagArraySource)) continue;
          const int count = model.GetObjectCount();
          const int e = DuplicateObject(model, f, ox, oy, oz, 0);
          if (model.IsValidObject(e)) {
            if (head < 0 && request.group) head = e;
            model.objects[e].group = request.group ? head : -1;
            result.copies += model.GetObjectCount() - count;
          }
          if (model.Feedback().Cancelled()) running = false;
          if (showProgress && ++made % 21 == 0) model.SetProgress(float(double(made) / total));
          if (!running) break;
        }
      }
    }
  }
  model.SetUndoSink(undo);
  if (showProgress) model.StepProgress(0);

  if (!running && selected > 0) {
    before.Restore(model);
    result.copies = 0;
    result.cancelled = true;
    model.ShowStatus(kArrayStatus, kArrayCancelledDetail);
  } else {
    model.ShowStatus(nullptr, nullptr);
  }
  return result;
}
