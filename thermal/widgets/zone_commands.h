#pragma once
// The thermal zones in the main program: Zone Management (7000).
#include <memory>

#include "commands/widgets/installed_part.h"
#include "thermal/widgets/zone_dialog.h"

namespace olx::app {
class CommandSet;
class ProgramInterface;
class WindowInterface;
}  // namespace olx::app

namespace olx::thermal {

// The command's argument from the zone list's own button: the dialog then
// opens on the zones chosen in that list.
inline constexpr int kZoneDialogFromList = -7000;

class ZoneCommands : public olx::app::InstalledPart {
 public:
  explicit ZoneCommands(ZoneDialogHost host) : host_(std::move(host)) {}
  // Shows the dialog modally; 1 after OK.
  int ZoneManagement();
  // Which zones the next showing selects (see ZoneManagement::StartSelection).
  int startSelection = -1;

 private:
  ZoneDialogHost host_;
};

// Installs the zone commands over the program's model and schedules and the
// window's zone list, and binds them.
std::unique_ptr<ZoneCommands> InstallZoneParts(olx::app::ProgramInterface& program, olx::app::WindowInterface& window,
                                               olx::app::CommandSet& commands);

}  // namespace olx::thermal
