/*
 * Binds actions that only show a warning and return Recorded(0), for one given number or for the
 * Calculate rows still unbound.
 */
#include "commands/pending_commands.h"

#include "commands/command_dispatcher.h"
#include "commands/command_table.h"
#include "commands/message_catalogue.h"

namespace olx::app {

std::string NotAvailableText(const std::string& what) {
  return what + " is not available in this version of ORIELUX.";
}

void BindNotAvailable(CommandSet& set, int command, std::string what, MessageService* messages) {
  // The text is built once, here; the action keeps the bare `messages` pointer, so the service
  // must outlive the binding.
  set.Bind(command, [messages, text = NotAvailableText(what)](int) {
    if (messages) messages->Show(text, kSetOk, kKindWarning);
    return Recorded(0);
  });
}

std::string NotAvailableYetText(int command, int argument) {
  const CommandEntry* e = FindCommand(command, argument);
  std::string what = e ? PlainCaption(e->caption) : "Command " + std::to_string(command);
  return what + " is not available yet in this version of ORIELUX.";
}

std::vector<int> BindPendingCalculateCommands(CommandSet& set, MessageService* messages) {
  std::vector<int> bound;
  CommandDispatcher& d = set.Dispatcher();
  for (const CommandEntry& e : CommandTable()) {
    if (e.command < kFirstCalculateCommand || e.command > kLastCalculateCommand) continue;
    // Binding a number twice throws, so bound ones are skipped. That also covers a number listed
    // with several arguments: its first row binds it, and the argument given at run time picks the
    // caption.
    if (e.selectsNothing || d.IsBound(e.command)) continue;
    const int command = e.command;
    set.Bind(command, [command, messages](int argument) {
      if (messages) messages->Show(NotAvailableYetText(command, argument), kSetOk, kKindWarning);
      return Recorded(0);
    });
    bound.push_back(command);
  }
  return bound;
}

}  // namespace olx::app
