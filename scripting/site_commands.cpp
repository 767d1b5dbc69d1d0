// set.locn and set.loca: the site's name and position, as the place search
// and the weather program's peers send them ("setlocname", "setlocation").
#include "commands/interface_events.h"
#include "commands/program_interface.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "scripting/command_text.h"
#include "scripting/script_command.h"

namespace olx::scripting {

namespace {

constexpr float kDegree = 0.017453292519943295f;

}  // namespace

int ScriptInterpreter::SiteName(const Command& c) {
  if (!testMode) SunPosition.SetPlaceName(std::string(c.args).c_str());  // cut to 31 characters
  return 1;
}

int ScriptInterpreter::SitePosition(const Command& c) {
  SunPositionClass& site = SunPosition;
  // Numbers left out keep the site's own; the redraw flag defaults to 0.
  float v[4] = {site.latitude / kDegree, site.longitude / kDegree, site.meridian / kDegree, 0.0f};
  ReadFloats(c.args, v, 4);
  if (testMode) return 1;
  // A position off the globe changes nothing.
  if (v[0] < -90.0f || v[0] > 90.0f || v[1] < -180.0f || v[1] > 180.0f || v[2] < -180.0f || v[2] > 180.0f) return 0;
  // The open model settings dialog takes the position; it applies it when
  // the user accepts it.
  if (window_.showSiteInDialog && window_.showSiteInDialog(v[0], v[1], v[2])) return 1;
  site.SetLocation(v[0] * kDegree, v[1] * kDegree, v[2] * kDegree);
  Model3DClass& m = program_.Model();
  m.UpdateInterface(olx::app::kEvSunDragged);  // the site labels and the date and time boxes
  if (int(v[3]) > 0) {
    if (m.displayMode == 1) program_.RedrawViews();
    m.UpdateInterface(olx::app::kEvSunPath);  // the sun-path window, when it is shown
  }
  return 1;
}

}  // namespace olx::scripting
