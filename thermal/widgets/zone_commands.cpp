/*
 * Ties the zone dialog to the main program. InstallZoneParts wraps the program's and the window's
 * services into a ZoneDialogHost of callbacks, gives it to a ZoneCommands object and binds the
 * command to that; running the command then builds a new dialog from the stored host and runs it
 * modally.
 */
#include "thermal/widgets/zone_commands.h"

#include <QMainWindow>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/widgets/window_place_widget.h"

namespace olx::thermal {

namespace {
constexpr int kPickSchedules = 2;  // the pick list's schedule mode
}

int ZoneCommands::ZoneManagement() {
  if (!host_.model) return 0;
  TDlgZones dialog(host_, startSelection);
  if (host_.parent) CentreControlOn(host_.parent, &dialog);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

std::unique_ptr<ZoneCommands> InstallZoneParts(olx::app::ProgramInterface& program, olx::app::WindowInterface& window,
                                               olx::app::CommandSet& set) {
  ZoneDialogHost h;
  h.parent = window.Frame();
  h.model = &program.Model();
  h.undo = &program.Undo();
  h.schedules = &program.Schedules();
  h.pickSchedule = [&window](int start) { return window.PickFromList(kPickSchedules, start); };
  h.listSelection = [&window] { return window.SelectedZones(); };
  h.changed = [&window] { window.RedrawCanvas(); };
  h.showHelp = [&program](const std::string& topic) {
    if (program.Help()) program.Help()->ShowHelpTopic(topic);
  };
  // Runs anew on each call, so a colour changed in the settings counts at once. The selection
  // colour is reserved only while highlightStyle is 1.
  h.reservedColours = [&program] {
    const olx::app::UserSettings& s = program.Settings();
    // The names end as the questions have them: two blanks after the first two.
    std::vector<std::pair<int32_t, std::string>> colours = {{s.invalidColour, "Error Indicator color. "},
                                                            {s.canvasColour, "background color. "}};
    if (s.highlightStyle == 1) colours.emplace_back(s.selectedColour, "Object Selection color.");  // "By Color"
    return colours;
  };
  h.ask = [&program](const std::string& question) {
    return program.Messages().Show(question, olx::app::kSetOkCancel, olx::app::kKindQuestion) == olx::app::kResultOk;
  };
  auto parts = std::make_unique<ZoneCommands>(std::move(h));
  // The binding keeps a plain pointer: it survives the move of the unique_ptr to the caller, but
  // the caller must keep the part alive as long as the command can run.
  ZoneCommands* z = parts.get();
  set.Bind(olx::app::cmd::kZoneManagement, [z](int from) {
    // Other arguments leave the earlier start selection in place.
    if (from == kZoneDialogFromList) z->startSelection = kZoneDialogFromList;
    return olx::app::Recorded(z->ZoneManagement());
  });
  return parts;
}

}  // namespace olx::thermal
