#include "analysis/solar/ui/shading_design_parts.h"

#include <QDialog>
#include <QGuiApplication>

#include "analysis/solar/shading_design_settings.h"
#include "analysis/solar/shading_device.h"
#include "analysis/solar/sun_projection.h"
#include "analysis/solar/ui/options_dialog_run.h"
#include "analysis/solar/ui/shading_design_dialogs.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/length_units.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/sun_position.h"

namespace olx::app {

namespace {

constexpr int kNotifyAnalysisDone = 208;
constexpr const char* kNoSunPathsMessage =
    "No sun-path crosses the selected surfaces as seen from the transformation origin.\nThe paths are drawn as "
    "the eye at the transformation origin sees the sun through each surface: put the origin where the eye is, "
    "behind the surface (Modify > Transform > Set Interactively), and try again.";
constexpr const char* kSelectWindowMessage =
    "Select a single window (a planar surface) to design a shading device for.";

int DesignShading(ProgramInterface& program, const ShadingDesignHost& host) {
  Model3DClass& model = program.Model();
  if (SelectedWindow(model) < 0) {
    model.ShowMessage(kSelectWindowMessage, MessageSink::kButtonsOk, MessageSink::kIconInformation);
    return 0;
  }
  AnalysisSettings& period = program.Analysis().settings;
  ShadingDeviceDialog dialog(ReadShadeData(), period, SunPosition, GlobalLengthUnits, host.window);
  dialog.SetHelp(HelpTopicShower(program));
  // The question about a very large shade is the program's: while a peer's
  // or a script's command runs it takes its safe answer, Cancel.
  dialog.SetQuestion([&program](const std::string& text) {
    return program.Messages().Show(text, kSetOkCancel, kKindWarning) == kResultOk;
  });
  if (!ConfirmOptions(dialog, program.Messages(), "Design Shading Device")) return 0;
  ShadingDeviceDialog::Outcome o = dialog.Result();
  period.startDay = o.startPosition;
  period.stopDay = o.stopPosition;
  period.startHour = o.request.fromHour;
  period.stopHour = o.request.toHour;
  if (o.updateSun) SunPosition.SetDayAndHour(period.startDay + 1, period.startHour);
  const bool ctrl = host.ctrlHeld ? host.ctrlHeld() : false;
  // The pergola sets the program's hour too; the notice (208) brings the
  // main window's date and time up to the program's sun.
  const int done =
      DesignShadingDevice(model, o.request.kind, o.request.design, o.request.options, period, ctrl, &SunPosition);
  model.UpdateInterface(kNotifyAnalysisDone);
  if (host.redraw) host.redraw();
  // The offsets as the design used them (0 or less became 100).
  o.stored.topOffset = o.request.options.topOffset;
  o.stored.sideOffset = o.request.options.sideOffset;
  o.stored.angle = o.request.options.shadeAngle;
  WriteShadeData(o.stored);
  return done;
}

int ProjectPaths(ProgramInterface& program, const ShadingDesignHost& host, int mode) {
  // The paths are drawn onto the selected surfaces: without one the user
  // learns why nothing appears.
  if (SelectedSurfaces(program.Model()).empty()) {
    program.Model().ShowMessage(CatalogueText("project the sun-paths onto", 9), MessageSink::kButtonsOk,
                                MessageSink::kIconWarning);
    return 0;
  }
  const Vector3D origin = host.transformOrigin ? host.transformOrigin() : Vector3D();
  const int before = program.Model().GetObjectCount();
  const int made = ProjectSunPaths(program.Model(), SunPosition, origin, mode, 1);
  if (made != 0 && host.redraw) host.redraw();
  // The paths are seen from the transformation origin: from a point in the
  // surface's plane, or where the sun's rays through the surface never
  // reach, none crosses it.
  if (program.Model().GetObjectCount() == before)
    program.Model().ShowMessage(kNoSunPathsMessage, MessageSink::kButtonsOk, MessageSink::kIconInformation);
  return made;
}

int SolarProfile(ProgramInterface& program, const ShadingDesignHost& host) {
  // The profile is drawn onto the selected surfaces: without one nothing
  // would appear, so the user learns why before choosing dates.
  if (SelectedSurfaces(program.Model()).empty()) {
    program.Model().ShowMessage(CatalogueText("project the sun-paths onto", 9), MessageSink::kButtonsOk,
                                MessageSink::kIconWarning);
    return 0;
  }
  AnalysisSettings& period = program.Analysis().settings;
  SolarProfileDialog dialog(ReadSettingFloat(orielux_settings::kShadeStart),
                            ReadSettingFloat(orielux_settings::kShadeStop), period, host.window);
  dialog.SetHelp(HelpTopicShower(program));
  if (!ConfirmOptions(dialog, program.Messages(), "Shading Profile")) return 0;
  const SolarProfileDialog::Outcome o = dialog.Result();
  const int keptStart = period.startDay, keptStop = period.stopDay;
  period.startDay = o.startDay;
  period.stopDay = o.stopDay;
  period.startHour = o.fromHour;
  period.stopHour = o.toHour;
  const Vector3D point = host.cursorPoint ? host.cursorPoint() : Vector3D();
  const int day = CreateSolarProfile(program.Model(), SunPosition, period, point);
  if (day >= 0) SunPosition.SetDay(day);
  program.Model().UpdateInterface(kNotifyAnalysisDone);
  if (host.redraw) host.redraw();
  WriteSettingFloat(orielux_settings::kShadeStart, float(o.startDay));
  WriteSettingFloat(orielux_settings::kShadeStop, float(o.stopDay));
  // The analysis keeps the dialog's hours but its own days.
  period.startDay = keptStart;
  period.stopDay = keptStop;
  return day >= 0 ? 1 : 0;
}

}  // namespace

void BindShadingDesignCommands(CommandSet& set, ProgramInterface& program, ShadingDesignHost host) {
  set.Bind(cmd::kDesignShadingDevice, [&program, host](int) { return Recorded(DesignShading(program, host)); });
  set.Bind(cmd::kProjectHourlySunPath, [&program, host](int) { return Recorded(ProjectPaths(program, host, 0)); });
  set.Bind(cmd::kProjectHourlyAnalemma, [&program, host](int) { return Recorded(ProjectPaths(program, host, 1)); });
  set.Bind(cmd::kProjectAnnualSunPath, [&program, host](int) { return Recorded(ProjectPaths(program, host, -1)); });
  set.Bind(cmd::kSolarProfile, [&program, host](int) { return Recorded(SolarProfile(program, host)); });
}

}  // namespace olx::app
