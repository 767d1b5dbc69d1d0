#pragma once
// A small model for the panel tests: zones, walls made by extruding plan
// lines (their height is the extrusion vector), and the real undo store in
// a private run folder.
#include <string>
#include <vector>

#include "common/private_folder.h"
#include "model/model3d.h"
#include "model/undo_store.h"

struct PanelModel {
  PanelModel();
  ~PanelModel();
  int Zone(const char* name);
  // A wall drawn as a plan line from a to b and extruded up by height.
  int Wall(int zone, Vector3D a, Vector3D b, float height);
  int Surface(int zone, int type, const std::vector<Vector3D>& points);
  void Select(std::initializer_list<int> objects);
  // The highest node z of the object's extruded sides.
  float SideTop(int parent) const;

  Model3DClass model;
  RunFolder run;
  UndoClass undo;
};
