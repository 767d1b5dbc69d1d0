/*
 * Registers a reader that claims weather files for import only, loads them into the current
 * climate and names it on the status line; it keeps a reference to the program, which must outlive
 * the registration.
 */
#include "analysis/solar/ui/climate_parts.h"

#include <string>

#include "analysis/solar/climate.h"
#include "commands/file_types.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "common/sun_position.h"

namespace olx::app {

int AddClimateLoading(ProgramInterface& program) {
  ForeignFileHandlers h;
  h.handles = [](int code, bool import) { return import && code == kFileWeather; };
  h.read = [&program](int, const std::string& path, int mode) {
    // A failed load returns before the climate's name is announced.
    if (!LoadWeatherFile(TheCurrentClimate(), path, mode, SunPosition, program.Model())) return 0;
    const std::string text = std::string("Climate: ") + TheCurrentClimate().data.name;
    program.Status().ShowStatus(text.c_str(), "");
    return 1;
  };
  return program.ForeignFiles().Add(std::move(h));
}

}  // namespace olx::app
