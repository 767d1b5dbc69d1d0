/*
 * Hooks weather files into the view host. The same two functions serve its direct loading hooks
 * and its foreign file reader, with the earlier reader as fallback. They hold the program by
 * reference, so it must outlive them.
 */
#include "app/window/climate_hooks.h"

#include <string>

#include "analysis/solar/climate.h"
#include "app/model_view_parts.h"
#include "app/program.h"
#include "common/sun_position.h"

namespace olx::app {

void ConnectClimateLoading(OrieluxProgram& program, ModelViewHost& parts) {
  auto load = [&program](const std::string& path, int mode) {
    return LoadWeatherFile(TheCurrentClimate(), path, mode, SunPosition, program.Model());
  };
  auto loaded = [&program](const std::string&) {
    const std::string text = std::string("Climate: ") + TheCurrentClimate().data.name;
    program.Status().ShowStatus(text.c_str(), "");
  };
  parts.loadWeather = load;
  parts.climateLoaded = loaded;
  // Other subsystems' readers stay in place; weather files come here.
  auto priorReader = parts.foreignReader;
  auto priorHas = parts.hasForeign;
  // Weather is claimed for import only; an export query goes to the earlier function.
  parts.hasForeign = [priorHas](int code, bool import) {
    return (import && code == kFileWeather) || (priorHas && priorHas(code, import));
  };
  // The climate is announced only after a successful load; failure returns 0.
  parts.foreignReader = [priorReader, load, loaded](int code, const std::string& path, int mode) {
    if (code != kFileWeather) return priorReader ? priorReader(code, path, mode) : 0;
    if (!load(path, mode)) return 0;
    loaded(path);
    return 1;
  };
}

}  // namespace olx::app
