#include "thermal/widgets/zone_commands.h"

#include "app/command_dispatcher.h"
#include "app/command_ids.h"
#include "common/widgets/window_place_widget.h"

namespace olx::thermal {

int ZoneCommands::ZoneManagement() {
  if (!host_.model) return 0;
  TDlgZones dialog(host_, startSelection);
  if (host_.parent) CentreControlOn(host_.parent, &dialog);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

void BindZoneCommands(olx::app::CommandSet& set, ZoneCommands& commands) {
  set.Bind(olx::app::cmd::kZoneManagement,
           [&commands](int) { return olx::app::Recorded(commands.ZoneManagement()); });
}

}  // namespace olx::thermal
