#pragma once
// The reference models of the thermal exports' tests and benchmark: the
// thermal scene's library with construction layers (the fabric named
// "Brick Wall (new)"), the repository's weather year, and models with zones
// of gains, schedules, shading tables and adjacencies, exported with a fixed
// clock, title and model path so that files repeat byte for byte.
#include <string>

#include "analysis/thermal/export_text.h"
#include "analysis/thermal/tests/support/thermal_scene.h"

namespace thermaltest {

class ExportScene : public ThermalScene {
 public:
  ExportScene();
  // Two thermal zones sharing a wall (with windows, a door, a daylight
  // point and a partition), a loft that only shades, a concave terrace.
  void BuildHouseModel();
  // One room on the ground with a south window ("Living Room 1").
  void BuildRoomModel();
  // `rooms` box rooms of ten surfaces each in rows (the benchmark's town).
  void BuildRoomsModel(int rooms);
  // Shading tables for every window: the upper half of the sky shaded.
  void AddWindowTables();
  // A run with the fixed clock, title and model path; questions go to the
  // scene's host.
  ThermalExportRun Run();
  // Every launch asked for: "program|file".
  std::vector<std::string> launches;
};

// The reference models the exports' golden files are written from.
struct ExportReference {
  const char* name;
  void (ExportScene::*build)();
};
inline const ExportReference kExportReferences[] = {{"house", &ExportScene::BuildHouseModel},
                                                    {"room", &ExportScene::BuildRoomModel}};

// A construction layer as libraries give it (width in mm, density in
// kg/m3, specific heat in J/kg K, conductivity in W/m K, hatch code).
LayerMaterialRecord Layer(const char* name, float width, float density, float heat, float conductivity, int hatch);

// The folder of the committed golden files.
std::string GoldenDir();

}  // namespace thermaltest
