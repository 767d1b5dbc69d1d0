/*
 * Builds a model with a live undo store and fills it with zones, extruded walls and closed
 * surfaces. The model is made new before the undo store is tied to it and to the run folder. Wall
 * and Surface leave what they add unselected, so a test calls Select afterwards.
 */
#include "panels/tests/support/panel_model.h"

#include <algorithm>

#include "model/object_transforms.h"

PanelModel::PanelModel() : run(PrivateBaseFolder()) {
  model.NewModel();
  undo.SetModel(&model);
  undo.SetFolder(run.path());
}

// undo is declared after model and so destroyed first; clearing the sink keeps the model from
// holding a dead one.
PanelModel::~PanelModel() { model.SetUndoSink(nullptr); }

int PanelModel::Zone(const char* name) {
  std::string text = name;
  return model.AddZone(text);
}

int PanelModel::Wall(int zone, Vector3D a, Vector3D b, float height) {
  model.currentZone = zone;
  const int o = model.AddObject(kWall, 0);
  model.objects[o].zone = zone;
  model.AddObjectNode(o, 0, a.x, a.y, a.z);
  model.AddObjectNode(o, 1, b.x, b.y, b.z);
  model.UpdateObjectGeometry(o);
  UndoSink* sink = model.Undo();
  // The extrusion runs without a sink so that it records no undo step.
  model.SetUndoSink(nullptr);
  ExtrudeObject(model, o, 0.0f, 0.0f, height);
  model.SetUndoSink(sink);
  for (int i = 0; i < model.objects.Count(); ++i) model.objects[i].state = kNotSelected;
  model.selectedCount = 0;
  return o;
}

int PanelModel::Surface(int zone, int type, const std::vector<Vector3D>& points) {
  model.currentZone = zone;
  const int o = model.AddObject(type, kObjSurface | kObjClosed);
  model.objects[o].zone = zone;
  for (size_t k = 0; k < points.size(); ++k) model.AddObjectNode(o, int(k), points[k].x, points[k].y, points[k].z);
  model.UpdateObjectGeometry(o);
  model.objects[o].state = kNotSelected;
  return o;
}

void PanelModel::Select(std::initializer_list<int> objects) {
  int n = 0;
  for (int i = 0; i < model.objects.Count(); ++i) model.objects[i].state = kNotSelected;
  for (int o : objects) {
    model.objects[o].state = kSelected;
    ++n;
  }
  model.selectedCount = n;
}

float PanelModel::SideTop(int parent) const {
  // An object with no linked sides gives back -1e9.
  float top = -1e9f;
  for (int i = 0; i < model.objects.Count(); ++i) {
    const ObjectData& o = model.objects[i];
    if (o.link != parent) continue;
    for (int n = o.firstNode; n < o.lastNode; ++n) top = std::max(top, model.nodes[n].position.z);
  }
  return top;
}
