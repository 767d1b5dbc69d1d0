// set.locn and set.loca: the site's name and position, as the place search
// and the weather program's peers send them ("setlocname", "setlocation").
#include "commands/interface_events.h"
#include "common/angles.h"
#include "commands/program_interface.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "scripting/command_text.h"
#include "scripting/script_command.h"

namespace olx::scripting {

namespace {


}  // namespace

int ScriptInterpreter::SiteName(const Command& c) {
  if (!testMode) SunPosition.SetPlaceName(std::string(c.args).c_str());  // cut to 31 characters
  return 1;
}

int ScriptInterpreter::SitePosition(const Command& c) {
  SunPositionClass& site = SunPosition;
  // Numbers left out keep the site's own; the redraw flag defaults to 0.
  float v[4] = {site.latitude / kRadiansPerDegreeF, site.longitude / kRadiansPerDegreeF, site.meridian / kRadiansPerDegreeF, 0.0f};
  ReadFloats(c.args, v, 4);
  if (testMode) return 1;
  // A position off the globe changes nothing.
  if (v[0] < -90.0f || v[0] > 90.0f || v[1] < -180.0f || v[1] > 180.0f || v[2] < -180.0f || v[2] > 180.0f) return 0;
  // The open model settings dialog takes the position; it applies it when
  // the user accepts it.
  if (window_.showSiteInDialog && window_.showSiteInDialog(v[0], v[1], v[2])) return 1;
  site.SetLocation(v[0] * kRadiansPerDegreeF, v[1] * kRadiansPerDegreeF, v[2] * kRadiansPerDegreeF);
  Model3DClass& m = program_.Model();
  m.UpdateInterface(olx::app::kEvSunDragged);  // the site labels and the date and time boxes
  if (int(v[3]) > 0) {
    if (m.displayMode == 1) program_.RedrawViews();
    m.UpdateInterface(olx::app::kEvSunPath);  // the sun-path window, when it is shown
  }
  return 1;
}

}  // namespace olx::scripting
