// The canvas extents from the model.
#include "canvas/canvas3d.h"
#include "model/model3d.h"

// Rebuilds the box from nothing: nodes of shown objects, then two opposite corners of the
// background, then whatever extra adds. The grid snap comes after all of these so that it takes
// them into account.
void UpdateCanvasExtents(Model3DClass& model, Canvas3DClass& canvas, const BackgroundImage* background,
                         const std::function<void(Vector3D& min, Vector3D& max)>& extra) {
  canvas.ResetExtents();
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    const ObjectData& o = model.objects[i];
    // The aim node of a light, speaker or camera would stretch the view.
    if (!model.IsZoneShown(o.zone) || (o.flags & kObjLine)) continue;
    for (int n = o.firstNode; n < o.lastNode && n < model.GetNodeCount(); ++n)
      canvas.ExtendExtents(model.nodes[n].position);
  }
  if (background && background->ShownFor(model) && model.backgroundSize[0] > 0.0f) {
    const float x = model.backgroundPosition[0], y = model.backgroundPosition[1];
    canvas.ExtendExtents({x, y, 0.0f});
    canvas.ExtendExtents({x + model.backgroundSize[0], y + model.backgroundSize[1], 0.0f});
  }
  if (extra) extra(canvas.view.modelMin, canvas.view.modelMax);
  canvas.SnapExtentsToGrid();
  // The lower z is set to 0 after the snap, whatever the nodes gave, and ExtentsChanged comes last
  // so that it sees the final box.
  canvas.view.modelMin.z = 0.0f;
  canvas.ExtentsChanged();
}
