// The subsystems the main window installs, each through its one entry: the
// entry binds the subsystem's commands in the window's command set and
// places its pages, docks, menus and canvas hooks. The order matters only
// where a part builds on another (the analyses over the grid, solar stress
// in the overshadowing window); they go in the reverse order.
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/grid/ui/cfd_parts.h"
#include "analysis/grid/ui/grid_parts.h"
#include "analysis/insolation/ui/insolation_parts.h"
#include "analysis/lighting/ui/lighting_parts.h"
#include "analysis/solar/ui/solar_parts.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "app/frame_layout.h"
#include "app/program.h"
#include "scripting/script_interpreter.h"
#include "app/file_commands.h"
#include "app/window/program_file_types.h"
#include "app/window/main_window.h"
#include "app/window/number_box_bindings.h"
#include "app/window/thermal_report_commands.h"
#include "commands/command_dispatcher.h"
#include "common/sun_position.h"
#include "exchange/widgets/exchange_installation.h"
#include "opengl/widgets/opengl_parts.h"
#include "panels/widgets/parametric_parts.h"
#include "scripting/widgets/script_host_parts.h"
#include "scripting/widgets/scripting_parts.h"
#include "thermal/widgets/zone_commands.h"

namespace olx::app {

void MainWindow::InstallParts() {
  CommandSet& commands = *windowCommands_;
  SolarParts& solar = Install(InstallSolarParts(program_, *this, commands));
  GridParts& grid = Install(InstallGridParts(program_, *this, commands));
  Install(InstallProgramFileTypes(program_, grid, *Files().Host().io));
  Install(InstallCfdParts(program_, *this, commands));
  Install(InstallLightingParts(program_, *this, commands, grid));
  Install(InstallInsolationParts(program_, *this, commands, grid, solar));
  Install(InstallAcousticsParts(program_, *this, commands));
  Install(InstallParametricParts(program_, *this, commands));
  Install(olx::thermal::InstallZoneParts(program_, *this, commands));
  Install(olx::exchange::InstallExchangeParts(program_, *this, commands));
  Install(InstallThermalParts(program_, *this, commands));
  Part<InsolationParts>()->checkAdjacencies = [this] { return Part<ThermalParts>()->Engine().CheckAdjacencies(0); };
  BindThermalReportCommands(commands, program_, *this,
                            Install(InstallThermalExportParts(program_, *this, commands, *Part<ThermalParts>())));
  Install(InstallResultsParts(program_, *this, commands, *Part<ThermalParts>(), &solar, Part<olx::thermal::ZoneCommands>()));
  Install(InstallAcousticPages(program_, *this, commands, *Part<ResultsParts>()));
  OpenGLParts& openGL = Install(InstallOpenGLParts(program_, *this, commands));
  SetGLView(&openGL);
  // The VRML export simulates the OpenGL view from its current record.
  Part<olx::exchange::ExchangeParts>()->ReadOpenGLViewFrom([&openGL](olx::exchange::VrmlExportInputs& in) {
    const DrawGLClass& gl = openGL.View().Renderer();
    in.gl = gl.view;
    // Before the first frame the record's own sketch sizes stand.
    in.glJitter = gl.jitterSize > 1.0f ? gl.jitterSize : gl.view.jitter;
    in.glExtension = gl.extensionSize > 1.0f ? gl.extensionSize : gl.view.extension;
  });
  openGL.View().Host().siteLabels = [](std::string& latitude, std::string& longitude) {
    latitude = LatitudeLabel(SunPosition.latitude);
    longitude = LongitudeLabel(SunPosition.longitude, SunPosition.meridian);
  };
  Install(olx::scripting::InstallScriptingParts(program_, *this, commands, program_.CommandLanguage(), grid,
                                                &openGL.View()))
      .ConnectResults(*Part<ResultsParts>());
  Part<olx::scripting::ScriptingParts>()->ConnectAcoustics(*Part<AcousticPages>());
  Part<olx::scripting::ScriptingParts>()->ConnectSunPath(solar.Overshadowing());
  // calc.insol on the surfaces checks the adjacency tables as the menu does.
  program_.CommandLanguage().Window().checkAdjacencies = Part<InsolationParts>()->checkAdjacencies;
  // get.app.path answers the program's install folder (a registered one first).
  program_.CommandLanguage().queryWindow.installFolder = [this] { return program_.InstallFolder(); };
  Install(olx::scripting::InstallScriptHostParts(program_, *this, commands, program_.CommandLanguage()));
  // The number boxes the parts placed step with Page Up and Down.
  BindWindowNumberBoxes(*this, [this] {
    LengthUnits units;
    units.SetUnitMode(program_.Settings().units);
    return units;
  });
}

GridParts& MainWindow::Grid() { return *Part<GridParts>(); }

}  // namespace olx::app
