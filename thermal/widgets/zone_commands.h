#pragma once
// The thermal zones' commands in the main program: Zone Management (7000).
#include "thermal/widgets/zone_dialog.h"

namespace olx::app {
class CommandSet;
}

namespace olx::thermal {

class ZoneCommands {
 public:
  explicit ZoneCommands(ZoneDialogHost host) : host_(std::move(host)) {}
  // Shows the dialog modally; 1 after OK.
  int ZoneManagement();
  // Which zones the next showing selects (see ZoneManagement::StartSelection).
  int startSelection = -1;

 private:
  ZoneDialogHost host_;
};

void BindZoneCommands(olx::app::CommandSet& set, ZoneCommands& commands);

}  // namespace olx::thermal
