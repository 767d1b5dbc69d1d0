/*
 * Builds a complete small world for a thermal engine: an element library, a reset model, a climate
 * year and a site, all hung on the engine's links, with host callbacks that write what the engine
 * says into lists on the scene. A test adds zones and boxes, fills the climate, runs the adjacency
 * calculation and then calls the engine, which reaches the scene's own objects through those
 * links. The library is filled in a fixed order because the Element constants are its positions.
 */
#include "analysis/thermal/tests/support/thermal_scene.h"

#include <cmath>
#include <cstring>

#include "analysis/thermal/thermal_records.h"
#include "common/weather_file.h"
#include "libraries/element_record.h"
#include "model/element_properties.h"
#include "model/tests/support/ray_test_models.h"

namespace thermaltest {

// Starts from the initialised record, so a property not listed keeps what InitElementRecord gave
// it. The indices are not checked against the array.
ElementRecord MakeElement(int type, const char* name, std::initializer_list<std::pair<int, float>> properties) {
  ElementRecord e;
  InitElementRecord(e);
  e.type = type;
  std::memset(e.name, 0, sizeof e.name);
  // Copies one byte less than the field holds, so a longer name is cut and the zeroed last byte
  // still ends it.
  std::strncpy(e.name, name, sizeof e.name - 1);
  for (const auto& [index, value] : properties) e.properties[index] = value;
  return e;
}

ThermalScene::ThermalScene() : analysis(&model), feedback(flag) {
  using namespace ElementProp;
  elements = std::make_unique<LibraryClass>();
  elements->AddElement(MakeElement(kElementWall, "Fabric", {{kUValue, 0.5f}, {kAdmittance, 3.0f}, {kDecrementFactor, 1.0f}}), 0);
  elements->AddElement(MakeElement(kElementWindow, "Glazing",
                                   {{kUValue, 3.0f}, {kAdmittance, 3.0f}, {kShadingCoefficient, 0.8f},
                                    {kTransparency, 0.8f}, {kRefractiveIndex, 1.52f}, {kAltSolarGainHeavy, 0.6f},
                                    {kAltSolarGainLight, 0.7f}}),
                       0);
  elements->AddElement(MakeElement(kElementAppliance, "Heater", {{kHeatOutput, 1000.0f}}), 0);
  elements->AddElement(MakeElement(kElementWall, "Lagged",
                                   {{kUValue, 1.0f}, {kAdmittance, 4.0f}, {kDecrementFactor, 0.3f}, {kThermalLag, 6.0f},
                                    {kSolarAbsorption, 0.7f}}),
                       0);
  elements->AddElement(MakeElement(kElementPartition, "Partition", {{kUValue, 1.5f}, {kAdmittance, 2.0f}}), 0);
  elements->AddElement(MakeElement(kElementLight, "Lamp", {{kElectricity, 100.0f}}), 0);
  elements->AddElement(MakeElement(kElementWall, "AltFabric", {{kUValue, 1.0f}, {kDecrementFactor, 1.0f}}), 0);
  properties = std::make_unique<LibraryElementProperties>(*elements);
  SetElementProperties(properties.get());
  raytest::ResetModel(model);
  climate = std::make_unique<CurrentClimate>();
  sun.SetLocation(0.7853982f, 0.0f, 0.0f);  // 45 degrees north on the meridian
  engine.links.model = &model;
  engine.links.analysis = &analysis;
  engine.links.elements = elements.get();
  engine.links.schedules = &schedules;
  engine.links.climate = climate.get();
  engine.links.sun = &sun;
  engine.links.tables = &tables;
  engine.links.feedback = &feedback;
  // Answers are used up from the front, one for each question; with none queued the host says OK
  // and ignores the third argument.
  engine.host.ask = [this](const std::string& text, ThermalButtons buttons, ThermalAnswer) {
    questions.push_back({text, buttons});
    if (answers.empty()) return ThermalAnswer::kOk;
    const ThermalAnswer a = answers.front();
    answers.pop_front();
    return a;
  };
  engine.host.message = [this](const std::string& text) { messages.push_back(text); };
  engine.host.warning = [this](int code, int a, int b) {
    warnings.push_back({code, a, b});
    return 0;
  };
  engine.host.clock = [this] { return clock; };
  feedback.status = [this](const char* message, const char*) { statuses.push_back(message ? message : ""); };
}

// The provider was handed to a free function, not to the model, so it has to be withdrawn here,
// before the members, and properties with them, are destroyed.
ThermalScene::~ThermalScene() { SetElementProperties(nullptr); }

int ThermalScene::AddThermalZone(const char* name) {
  const int zone = raytest::AddZone(model, name, kZoneThermal);
  ZoneData& z = model.zones[zone];
  z.values[kValueInfiltration] = 0.0f;
  z.values[7] = 0.0f;  // no wind-driven ventilation
  z.values[kValueSensibleGains] = 0.0f;
  z.systemType = kSystemNone;
  return zone;
}

int ThermalScene::AddBoxRoom(int zone, float x, float y, float lift, float w, float d, float h) {
  return raytest::AddBox(model, zone, {x, y, lift}, {x + w, y + d, lift + h});
}

void ThermalScene::SetConstantClimate(float celsius) {
  FillClimate([celsius](int, int) { return celsius; });
}

// Temperatures are stored in tenths of a degree as 16-bit integers: 21.46 becomes 214.6 and is
// kept as 215. Clearing the record first removes sun and wind left by an earlier fill.
void ThermalScene::FillClimate(const std::function<float(int day, int hour)>& temperature) {
  for (int d = 0; d < kDaysInYear; ++d)
    for (int h = 0; h < kHoursInDay; ++h) {
      HourRecord& r = climate->data.hourly[d][h];
      std::memset(&r, 0, sizeof r);
      r.slot[kSlotTemperature] = std::int16_t(std::lround(temperature(d, h) * 10.0f));
    }
  MarkClimateLoaded();
}

void ThermalScene::MarkClimateLoaded() { climate->path = "test-climate.wea"; }

// Reads into a record of its own, so a failed read leaves climate and sun as they were. The file's
// degrees become radians for the sun.
bool ThermalScene::LoadSampleWeather() {
  auto record = std::make_unique<LocationData>();
  if (!ReadWeatherFile(std::string(ORIELUX_SOURCE_DATA_DIR) + "/samples/tmy_45_8.wea", *record).Ok()) return false;
  std::memcpy(climate->data.hourly, record->hourly, sizeof record->hourly);
  climate->path = "tmy_45_8.wea";
  sun.SetLocation(record->latitude * 0.017453292f, record->longitude * 0.017453292f,
                  record->timeZoneMeridian * 0.017453292f);
  return true;
}

int ThermalScene::Adjacencies() { return engine.CalcInterZonalAdjacencies(); }

}  // namespace thermaltest
