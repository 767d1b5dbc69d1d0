#pragma once
// A small model on a recording canvas, with helpers that add objects the
// way the drawing tools leave them.
#include <gtest/gtest.h>

#include <vector>

#include "canvas/model_sketch.h"
#include "model/model3d.h"
#include "recording_canvas.h"

// Element properties and profiles set per element index.
class TableSymbolSource : public ElementSymbolSource {
 public:
  float Property(int element, int index) const override {
    if (element < 0 || element >= 8 || index < 0 || index >= 32) return 0.0f;
    return properties[element][index];
  }
  float Profile(int element, int k) const override {
    if (element < 0 || element >= 8 || k < 0 || k >= 19) return 0.0f;
    return profiles[element][k];
  }
  float properties[8][32] = {};
  float profiles[8][19] = {};
};

class CanvasFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    model.NewModel();
    std::string name = "Room";
    zone = model.AddZone(name);
    model.zones[zone].color = 0x00AA00;
    sketch.elements = &symbols;
  }
  // An object of the type and flags with the given nodes, in the zone.
  int Add(int type, int32_t flags, const std::vector<Vector3D>& points, int material = 0) {
    model.currentZone = zone;
    const int o = model.AddObject(type, flags);
    for (size_t k = 0; k < points.size(); ++k)
      model.AddObjectNode(o, int(k), points[k].x, points[k].y, points[k].z);
    model.objects[o].zone = zone;
    model.objects[o].tags &= ~kTagNeedsUpdate;
    model.objects[o].material = material;
    model.UpdateObjectGeometry(o);
    return o;
  }
  int Square(float size = 1000.0f, float z = 0.0f) {
    return Add(kWall, kObjSurface | kObjClosed,
               {{0, 0, z}, {size, 0, z}, {size, size, z}, {0, size, z}});
  }
  int LineCount() const { return canvas.Count("LineTo3D"); }

  Model3DClass model;
  RecordingCanvas canvas;
  TableSymbolSource symbols;
  ModelSketch sketch{model, canvas};
  int zone = 0;
};
