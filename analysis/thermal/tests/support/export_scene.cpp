/*
 * Sets up fixed models for the thermal exports to write out. The constructor pins the time zone
 * and fills the element library, a schedule, the weather and the north angle; one of the Build
 * methods then makes the geometry and zone settings, finds the adjacencies and gives the windows
 * shading tables. Run comes last and hands over the engine with a fixed title, path and time,
 * noting program launches in a list instead of starting anything.
 */
#include "analysis/thermal/tests/support/export_scene.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "analysis/thermal/thermal_records.h"
#include "libraries/schedule_record.h"
#include "model/tests/support/ray_test_models.h"

namespace thermaltest {

// The record starts zeroed and the copy leaves out the last byte, so a name that is too long is
// cut but still terminated.
LayerMaterialRecord Layer(const char* name, float width, float density, float heat, float conductivity, int hatch) {
  LayerMaterialRecord l{};
  l.width = width;
  l.density = density;
  l.specificHeat = heat;
  l.conductivity = conductivity;
  std::strncpy(l.name, name, sizeof l.name - 1);
  l.hatch = hatch;
  return l;
}

namespace {

// Replaces the layers from the first on, in the order given, with layerCount serving as the write
// index. The element must exist and the list must fit the record's array, as neither is checked
// here.
void SetLayers(LibraryClass& lib, int e, std::initializer_list<LayerMaterialRecord> layers) {
  ElementRecord* r = lib.GetElement(e);
  r->layerCount = 0;
  for (const LayerMaterialRecord& l : layers) r->layers[r->layerCount++] = l;
}

}  // namespace

// The build must define the macro; the path steps up from that directory to reach the analysis
// tree beside it.
std::string GoldenDir() { return std::string(ORIELUX_SOURCE_DATA_DIR) + "/../analysis/thermal/tests/data/exports"; }

ExportScene::ExportScene() {
  // Applies to the whole test process and replaces a zone already set. Together with the fixed
  // time in Run it makes local times come out the same on any machine; tzset makes the C library
  // take up the change.
  setenv("TZ", "UTC", 1);
  tzset();
  using namespace ElementProp;
  std::strcpy(elements->GetElement(kFabric)->name, "Brick Wall (new)");
  elements->GetElement(kFabric)->properties[kSolarAbsorption] = 0.6f;
  elements->GetElement(kFabric)->properties[kEmissivityExternal] = 0.9f;
  SetLayers(*elements, kFabric, {Layer("105 Brick", 105, 1700, 800, 0.84f, 30), Layer("50 Mineral wool", 50, 25, 1030, 0.035f, 90),
                                 Layer("13 Plaster", 13, 1300, 1000, 0.5f, 40)});
  SetLayers(*elements, kGlazing, {Layer("Glass", 6, 2500, 840, 1.05f, 75), Layer("Air gap", 12, 1.2f, 1000, 0.025f, 5),
                                  Layer("Glass", 6, 2500, 840, 1.05f, 75)});
  SetLayers(*elements, kLagged, {Layer("200 Concrete", 200, 2100, 840, 1.4f, 50)});
  SetLayers(*elements, kPartitionWall, {Layer("75 Stud", 75, 600, 1200, 0.13f, 60)});
  SetLayers(*elements, kAltFabric, {Layer("Plaster", 13, 1300, 1000, 0.5f, 40), Layer("Cavity", 50, 1.2f, 1000, 0.025f, 5),
                                    Layer("Plaster", 13, 1300, 1000, 0.5f, 40)});
  ScheduleRecord s;
  InitScheduleRecord(s, 0);
  std::strcpy(s.name, "Office Hours");
  for (int t = 0; t < 12; ++t) {
    std::snprintf(s.dayTypes[t].name, sizeof s.dayTypes[t].name, "Day%d", t);
    // The twelve day types are alike: hours 8 to 17 hold 10000, and from hour 18 on the value is
    // 2500 again.
    for (int h = 0; h < 24; ++h) s.dayTypes[t].values[h] = h >= 8 && h < 18 ? 10000 : 2500;
  }
  schedules.AddSchedule(s);
  LoadSampleWeather();
  sun.northAngle = 0.0f;
}

void ExportScene::BuildHouseModel() {
  raytest::BuildHouse(model);
  // The loft and the terrace are not thermal; the two rooms are.
  ZoneData& living = model.zones[1];
  living.values[kValueInfiltration] = 0.5f;
  living.values[7] = 0.1f;
  living.values[kValueSensibleGains] = 10.0f;
  living.values[11] = 2.0f;
  living.values[kValueComfortLower] = 19.0f;
  living.values[kValueComfortUpper] = 25.0f;
  living.occupants = 4;
  living.occupantActivity = 1;
  living.occupantSchedule = 0;
  living.ventilationSchedule = 0;
  living.sensibleSchedule = -1;
  living.systemType = kSystemMixedMode;
  living.systemWeekdayStart = 8;
  living.systemWeekdayStop = 18;
  // Start lies after stop here, so the weekend period runs over midnight; the other periods set in
  // these models start and stop on the same day.
  living.systemWeekendStart = 22;
  living.systemWeekendStop = 6;
  ZoneData& kitchen = model.zones[2];
  kitchen.values[kValueInfiltration] = 1.0f;
  kitchen.values[kValueSensibleGains] = 0.0f;
  kitchen.values[11] = 0.0f;
  kitchen.values[kValueComfortLower] = 18.0f;
  kitchen.values[kValueComfortUpper] = 26.0f;
  kitchen.systemType = 4;  // heating only
  kitchen.systemWeekdayStart = 7;
  kitchen.systemWeekdayStop = 22;
  kitchen.systemWeekendStart = 9;
  kitchen.systemWeekendStop = 23;
  // Doors keep what BuildHouse gave them, and the other opaque objects change only their alternate
  // material. The loop runs before the point and the partition are added, so it does not touch
  // those.
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    ObjectData& d = model.objects[o];
    if (d.type == kElementWindow) d.material = d.alternate = kGlazing;
    else if (d.type != kElementDoor) d.alternate = kAltFabric;
  }
  // A daylight point and a partition in the living room.
  raytest::AddObjectWithNodes(model, 1, kElementPoint, kObjPoint, {{3000, 2500, 850}}, kFabric);
  raytest::AddSurface(model, 1, kElementPartition, {{3000, 1000, 0}, {3000, 3000, 0}, {3000, 3000, 2400}, {3000, 1000, 2400}},
                      kPartitionWall);
  // Must follow the last added object: AddWindowTables walks the objects present at that moment,
  // and a window added later would get no table.
  Adjacencies();
  AddWindowTables();
}

void ExportScene::BuildRoomModel() {
  raytest::BuildBoxRoomWithWindow(model);
  std::strcpy(model.zones[1].name, "Living Room 1");
  ZoneData& z = model.zones[1];
  z.values[kValueInfiltration] = 0.75f;
  z.values[kValueSensibleGains] = 5.0f;
  z.values[11] = 1.0f;
  z.occupants = 2;
  z.systemType = kSystemFullAirConditioning;
  z.systemWeekdayStart = 9;
  z.systemWeekdayStop = 17;
  z.systemWeekendStart = 10;
  z.systemWeekendStop = 16;
  for (int o = 0; o < model.GetObjectCount(); ++o)
    if (model.objects[o].type == kElementWindow) model.objects[o].material = model.objects[o].alternate = kGlazing;
  Adjacencies();
  AddWindowTables();
}

// Lays the rooms on a grid of ten to a row, 5 m apart in x and 4 m in y: "Room 12" has i = 11 and
// starts at x = 5000, y = 4000.
void ExportScene::BuildRoomsModel(int rooms) {
  raytest::ResetModel(model);
  const int row = 10;
  for (int i = 0; i < rooms; ++i) {
    const int zone = AddThermalZone(("Room " + std::to_string(i + 1)).c_str());
    const float x = float(i % row) * 5000.0f, y = float(i / row) * 4000.0f;
    const int first = AddBoxRoom(zone, x, y, 0.0f);
    for (int k = 0; k < 3; ++k) {
      // Three windows 1 m wide with gaps of 0.5 m: they start 500, 2000 and 3500 from the room's
      // corner. They lie in the plane of the wall at the room's lower y, which is object first +
      // 2, the one they are linked to.
      const float x0 = x + 500.0f + 1500.0f * float(k);
      const int w = raytest::AddSurface(model, zone, kElementWindow,
                                        {{x0, y, 900}, {x0 + 1000, y, 900}, {x0 + 1000, y, 2100}, {x0, y, 2100}}, kGlazing);
      raytest::LinkOpening(model, first + 2, w);
    }
    raytest::AddObjectWithNodes(model, zone, kElementPoint, kObjPoint, {{x + 2500, y + 2000, 850}}, kFabric);
  }
  Adjacencies();
  AddWindowTables();
}

// Each window gets a table of its own with the same pattern, and its shadingMask holds that
// table's index.
void ExportScene::AddWindowTables() {
  tables.CreateTables();
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    if (model.objects[o].type != kElementWindow) continue;
    const int t = tables.AddTable(o);
    ShadingTable* table = tables.Table(t);
    // Dividing by the column count gives the row, so the first five rows hold 0 and the rest 100.
    for (int c = 0; c < kShadingCells; ++c) table->cells[c] = c / kShadingColumns >= 5 ? 100 : 0;
    model.objects[o].shadingMask = t;
  }
}

// The result points at this scene's engine and its launch callback captures the scene, so the
// scene must outlive the run.
ThermalExportRun ExportScene::Run() {
  ThermalExportRun run;
  run.engine = &engine;
  // The title holds <, > and &, which markup output has to escape.
  run.projectTitle = "Reference <House> & Co";
  run.modelPath = "/models/reference.olx";
  run.now = 1700000000;
  // Records "program|file" and returns 1 without starting a program, so a test can look up what
  // would have been launched.
  run.launch = [this](const std::string& program, const std::string& file) {
    launches.push_back(program + "|" + file);
    return 1;
  };
  return run;
}

}  // namespace thermaltest
