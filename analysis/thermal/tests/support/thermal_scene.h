#pragma once
// What the thermal engine's tests and benchmark share: a fresh model with
// an element library of a few constructions, a schedule library, a climate
// year to fill, a site, shading tables, a quiet feedback, and the engine
// linked to all of them with a host that records the questions, messages and
// warnings and answers as told. Boxes are built with the model tests'
// builders; element 0 is the opaque fabric they use.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/analysis.h"
#include "model/library_element_properties.h"
#include "model/model3d.h"

namespace thermaltest {

// Element indices of the scene's library.
enum Element : int {
  kFabric = 0,     // opaque: U 0.5, admittance 3.0, decrement 1, lag 0, absorption 0
  kGlazing = 1,    // window: U 3.0, shading coefficient 0.8, transparency 0.8, gain factors 0.6/0.7
  kHeater = 2,     // appliance: 1000 W
  kLagged = 3,     // opaque: U 1.0, admittance 4.0, decrement 0.3, lag 6 h, absorption 0.7
  kPartitionWall = 4,
  kLamp = 5,       // light: 100 W
  kAltFabric = 6,  // opaque alternate: U 1.0, decrement 1
};

struct Question {
  std::string text;
  ThermalButtons buttons;
};

class ThermalScene {
 public:
  ThermalScene();
  ~ThermalScene();

  // A thermal zone (flag 64) with the calculation's neutral settings: no
  // air change, no gains, band 18-26, system None always on.
  int AddThermalZone(const char* name);
  // The 5 x 4 x 3 m box (six surfaces of kFabric) at the corner, lifted
  // off the ground by `lift` mm; its first object.
  int AddBoxRoom(int zone, float x, float y, float lift, float w = 5000, float d = 4000, float h = 3000);
  // Every hour of the year at the temperature; no sun, no wind.
  void SetConstantClimate(float celsius);
  // Every hour of the year at the temperature of the day and hour; no sun,
  // no wind.
  void FillClimate(const std::function<float(int day, int hour)>& temperature);
  // Marks the climate as loaded (as a weather file does).
  void MarkClimateLoaded();
  // The real weather year of the repository's sample.
  bool LoadSampleWeather();
  // Runs the adjacency calculation; the engine's result.
  int Adjacencies();

  std::unique_ptr<LibraryClass> elements;
  std::unique_ptr<LibraryElementProperties> properties;
  ScheduleClass schedules;
  Model3DClass model;
  AnalysisClass analysis;
  std::unique_ptr<CurrentClimate> climate;
  SunPositionClass sun;
  ShadingTableSet tables;
  std::atomic<int> flag{0};
  WorkFeedback feedback;
  ThermalAnalysisClass engine;

  // What the host saw.
  std::vector<Question> questions;
  std::deque<ThermalAnswer> answers;  // OK when empty
  std::vector<std::string> messages;
  std::vector<std::vector<int>> warnings;  // {code, a, b}
  std::vector<std::string> statuses;
  std::int32_t clock = 1700000000;
};

// An element record of the type with the properties given by index.
ElementRecord MakeElement(int type, const char* name, std::initializer_list<std::pair<int, float>> properties);

}  // namespace thermaltest
