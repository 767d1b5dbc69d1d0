#pragma once
// The table of the main program's numbered commands: every menu item, tool
// button, key and `menu.` word becomes a (command, argument) pair from here.
// It is data only; what a command does is bound by the dispatcher.
#include <span>
#include <string>

namespace olx::app {

// How a command ends when it completes normally: recorded as the last
// command (for Repeat Last) or returning at once.
enum class CommandEnding { kRecorded, kDirect };

// Where the caption comes from.
enum class CommandSource {
  kMenu,      // a main-menu item (maybe also a button or pop-up)
  kPanel,     // only a side-panel control, tool button or pop-up item
  kWord,      // only a word of the command language (caption is the word)
  kInternal,  // asked for by other commands, dialogs or analyses
};

struct CommandEntry {
  int command;
  int argument;          // the argument this caption carries (0 when none)
  const char* caption;   // with its '&' accelerator
  const char* shortcut;  // as shown ("Ctrl+O", "F5"); "" when none
  CommandEnding ending;
  CommandSource source;
  bool selectsNothing = false;  // listed, but no action behind the number
};

// Every entry, in family order; a command with several argument captions
// has one entry per argument.
std::span<const CommandEntry> CommandTable();

// The first entry of the number, or null when the table does not list it.
const CommandEntry* FindCommand(int command);
// The entry of the exact pair, else the number's first entry, else null.
const CommandEntry* FindCommand(int command, int argument);
// Whether the table lists the number.
bool IsKnownCommand(int command);
// The number under which a command is recorded for Repeat Last (the quick
// duplicate records the duplicate dialog, an orientation choice records
// the applying command).
int RecordedCommandNumber(int command);
// The family by thousands: 1 file ... 11 help, 12 panel help; 0 unknown.
int CommandFamily(int command);
// The caption without '&' accelerators and without a trailing "...".
std::string PlainCaption(const char* caption);

}  // namespace olx::app
