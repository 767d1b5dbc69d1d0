/*
 * Ties three tag commands to a selection; any other number counts as enabled.
 */
#include "commands/tag_items.h"

#include "commands/command_ids.h"

namespace cmd = olx::app::cmd;

bool TagItemEnabled(int command, int selectedObjects) {
  if (command == cmd::kTagSelected || command == cmd::kAddTag || command == cmd::kRemoveTag)
    return selectedObjects > 0;
  return true;
}
