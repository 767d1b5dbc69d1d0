#include "app/window/climate_hooks.h"

#include <string>

#include "analysis/solar/climate.h"
#include "app/file_commands.h"
#include "app/import_export.h"
#include "app/program.h"
#include "common/sun_position.h"

namespace olx::app {

void ConnectClimateLoading(OrieluxProgram& program, FileCommandHost& files, ImportExportContext& io) {
  auto load = [&program](const std::string& path, int mode) {
    return LoadWeatherFile(TheCurrentClimate(), path, mode, SunPosition, program.Model());
  };
  auto loaded = [&program](const std::string&) {
    const std::string text = std::string("Climate: ") + TheCurrentClimate().data.name;
    program.Status().ShowStatus(text.c_str(), "");
  };
  files.loadWeather = load;
  files.climateLoaded = loaded;
  // Other subsystems' readers stay in place; weather files come here.
  auto priorReader = io.foreignReader;
  auto priorHas = io.hasForeign;
  io.hasForeign = [priorHas](int code, bool import) {
    return (import && code == kFileWeather) || (priorHas && priorHas(code, import));
  };
  io.foreignReader = [priorReader, load, loaded](int code, const std::string& path, int mode) {
    if (code != kFileWeather) return priorReader ? priorReader(code, path, mode) : 0;
    if (!load(path, mode)) return 0;
    loaded(path);
    return 1;
  };
}

}  // namespace olx::app
