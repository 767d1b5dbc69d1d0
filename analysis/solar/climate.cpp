#include "analysis/solar/climate.h"
#include "common/angles.h"

#include <cctype>
#include <cstring>

#include "common/sun_position.h"
#include "common/weather_file.h"
#include "common/wind_rose.h"
#include "model/model3d.h"

namespace {

// Weather data the weather program reads but this program does not: hourly
// tables of other programs, by their usual extensions.
bool IsOtherWeatherForm(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == "csv" || ext == "epw" || ext == "wfl";
}

}  // namespace

CurrentClimate::CurrentClimate() {
  std::memset(data.name, 0, sizeof data.name);
  std::memset(data.place, 0, sizeof data.place);
  std::strcpy(data.name, kClimateNotLoaded);
}

CurrentClimate& TheCurrentClimate() {
  static CurrentClimate climate;
  return climate;
}

void ForgetCurrentClimate() {
  TheCurrentClimate() = CurrentClimate();
  TheWindRose().maximum = 0.0f;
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
    std::string text = result.status == WeatherFileStatus::WrongSignature
                           ? "Load aborted. This is not a valid climate file."
                           : "Load aborted. " + result.reason;
    // Hourly weather of another program (a TMY3 or EnergyPlus file, say)
    // comes in through the weather program, which saves it as a climate file.
    if (result.status == WeatherFileStatus::WrongSignature && IsOtherWeatherForm(path))
      text += "  Open weather data of this kind in Tools > Weather Analysis... and save it there as a climate "
              "file (.WEA).";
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
