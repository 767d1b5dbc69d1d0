#include "commands/command_dispatcher.h"

#include <stdexcept>

#include "commands/command_ids.h"
#include "commands/command_table.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "common/escape.h"

namespace olx::app {

const char* PanelHelpTopic(int page) {
  static const char* const kTopics[] = {
      "technical/panels/select.htm",  "technical/panels/zone.htm",    "technical/panels/materials.htm",
      "technical/panels/shadows.htm", "technical/panels/grid.htm",    "technical/panels/rays.htm",
      "technical/panels/objects.htm", "technical/panels/transform.htm", "technical/panels/export.htm"};
  if (page < 0 || page > 8) return nullptr;
  return kTopics[page];
}

CommandDispatcher::CommandDispatcher() {
  // Repeat Last and context help are the dispatcher's own.
  Bind(cmd::kRepeatLast, [this](int) {
    if (lastCommand_ != cmd::kRepeatLast && IsRepeatable(lastCommand_, lastArgument_))
      DoCommand(lastCommand_, lastArgument_);
    return Direct(1);
  });
  Bind(cmd::kContextHelp, [this](int) {
    contextHelp_ = 1;
    if (hooks_.helpModeStarted) hooks_.helpModeStarted();
    return Recorded(1);
  });
}

void CommandDispatcher::Bind(int command, Handler handler) {
  if (!handlers_.emplace(command, std::move(handler)).second)
    throw std::logic_error("command " + std::to_string(command) + " is bound twice");
}

CommandSet::~CommandSet() {
  for (int command : bound_) dispatcher_.Unbind(command);
}

void CommandSet::Bind(int command, CommandDispatcher::Handler handler) {
  dispatcher_.Bind(command, std::move(handler));
  bound_.push_back(command);
}

bool IsRepeatable(int command, int argument) {
  const CommandEntry* e = FindCommand(command, argument);
  return e && e->ending == CommandEnding::kRecorded && !e->selectsNothing;
}

bool CommandDispatcher::IsAvailable(int command) const {
  if (IsBound(command)) return true;
  const CommandEntry* e = FindCommand(command);
  return e && e->selectsNothing;
}

int CommandDispatcher::CommonEnding(int command, int argument, int result) {
  // Only what the table records for repeating becomes the last command (a
  // handler's ending cannot make, say, New Window repeat itself).
  const CommandEntry* entry = FindCommand(RecordedCommandNumber(command), argument);
  if (entry && entry->ending != CommandEnding::kRecorded) {
    AbortRequested = 0;
    return result;
  }
  lastCommand_ = RecordedCommandNumber(command);
  lastArgument_ = argument;
  AbortRequested = 0;
  return result;
}

int CommandDispatcher::HelpLookup(int command, int argument) {
  if (command == cmd::kPanelHelp) {
    const char* topic = PanelHelpTopic(argument);
    if (help_) {
      if (topic)
        help_->ShowHelpTopic(topic);
      else
        help_->ShowHelpContext(cmd::kPanelHelp);
    }
  } else if (command >= 1 && help_) {
    help_->ShowHelpContext(command);
  }
  contextHelp_ = 0;
  if (hooks_.helpModeEnded) hooks_.helpModeEnded();
  return 1;
}

int CommandDispatcher::DoCommand(int command, int argument) {
  if (contextHelp_) return HelpLookup(command, argument);

  // A command from outside (a timer, the message server) while a calculation
  // pumps events would run inside it: refuse it. Commands that a running
  // command dispatches itself (depth above 0) go on.
  if (depth_ == 0 && hooks_.calculationRunning && hooks_.calculationRunning()) {
    if (hooks_.report) hooks_.report("Busy: a calculation is running (press Esc to stop it).");
    return 0;
  }

  auto it = handlers_.find(command);
  if (it == handlers_.end()) {
    const CommandEntry* entry = FindCommand(command, argument);
    if (entry && !entry->selectsNothing) {
      // Listed but not built yet: say so, and leave Repeat Last alone.
      if (hooks_.report)
        hooks_.report("\"" + PlainCaption(entry->caption) + "\" (command " + std::to_string(command) +
                      ") is not available in this version.");
      return 0;
    }
    // 0 and 5000 are the program's own "nothing" (Enter in the entry box asks
    // 5000 for a selection's properties): only other numbers are reported.
    if (!entry && hooks_.report && command != 0 && command != cmd::kSelectionProperties)
      hooks_.report("Unknown command number " + std::to_string(command) + ".");
    // Numbers that select nothing still end through the common ending.
    return CommonEnding(command, argument, 0);
  }

  Handler handler = it->second;  // a handler may rebind itself
  if (depth_++ == 0 && hooks_.busyChanged) hooks_.busyChanged(true);
  CommandResult r;
  try {
    r = handler(argument);
  } catch (...) {
    if (--depth_ == 0 && hooks_.busyChanged) hooks_.busyChanged(false);
    throw;
  }
  if (--depth_ == 0 && hooks_.busyChanged) hooks_.busyChanged(false);
  if (depth_ == 0 && hooks_.commandDone) hooks_.commandDone(command, argument);
  if (r.direct) return r.value;
  return CommonEnding(command, argument, r.value);
}

int CommandDispatcher::DoCommandWithinCalculation(int command, int argument) {
  ++depth_;
  int result = 0;
  try {
    result = DoCommand(command, argument);
  } catch (...) {
    --depth_;
    throw;
  }
  --depth_;
  return result;
}

std::function<void(const std::string&)> HelpTopicShower(ProgramInterface& program) {
  return [&program](const std::string& topic) {
    if (HelpService* help = program.Help()) help->ShowHelpTopic(topic);
  };
}

std::function<void(const std::string&)> ConfirmationShower(ProgramInterface& program) {
  return [&program](const std::string& text) { program.Messages().Show(text, kSetOk, kKindConfirmation); };
}

}  // namespace olx::app
