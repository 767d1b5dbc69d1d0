#include "analysis/solar/climate.h"
#include "common/angles.h"

#include <cstring>

#include "common/sun_position.h"
#include "common/weather_file.h"
#include "common/wind_rose.h"
#include "model/model3d.h"

namespace {
}

CurrentClimate::CurrentClimate() {
  std::memset(data.name, 0, sizeof data.name);
  std::memset(data.place, 0, sizeof data.place);
  std::strcpy(data.name, kClimateNotLoaded);
}

CurrentClimate& TheCurrentClimate() {
  static CurrentClimate climate;
  return climate;
}

void ForgetClimate(CurrentClimate& climate) {
  climate = CurrentClimate();
  TheWindRose().maximum = 0.0f;  // worked out again (from no climate) at its next drawing
}

int CurrentClimate::SetGraphDay(int day) {
  graphDay = std::int16_t(LocationData::NormaliseGraphDay(day));
  return graphDay;
}

int LoadWeatherFile(CurrentClimate& climate, const std::string& path, int updateMode, SunPositionClass& sun,
                    Model3DClass& model) {
  auto read = std::make_unique<LocationData>();
  const WeatherFileResult result = ReadWeatherFile(path, *read);
  if (!result.Ok()) {
    const std::string text = result.status == WeatherFileStatus::WrongSignature
                                 ? "Load aborted. This is not a valid climate file."
                                 : "Load aborted. " + result.reason;
    model.ShowMessage(text, MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  std::memcpy(climate.data.hourly, read->hourly, sizeof read->hourly);
  std::memcpy(climate.data.name, read->name, sizeof read->name);
  std::memcpy(climate.data.place, read->place, sizeof read->place);
  climate.path = path;
  // A rose worked out from the climate before would be drawn under the new
  // climate's name: it is worked out again at its next drawing.
  TheWindRose().maximum = 0.0f;
  if (updateMode == kWeatherKeepSite) return 1;
  if (updateMode == 0 &&
      model.ShowMessage("Climate data successfully loaded.\n\nUpdate global position to match climate file?",
                        MessageSink::kButtonsYesNo, MessageSink::kIconQuestion,
                        MessageSink::kResultNo) == MessageSink::kResultYes)
    updateMode = 1;
  if (updateMode != 0) {
    sun.SetLocation(read->latitude * kRadiansPerDegreeF, read->longitude * kRadiansPerDegreeF, read->timeZoneMeridian * kRadiansPerDegreeF);
    sun.SetPlaceName(read->name);
  }
  return 1;
}
