#pragma once
// The one dispatcher of numbered commands: menus, buttons, keys, the command
// entry box and the command language all hand it a (command, argument) pair.
// Commands are bound to handlers as their subsystems are built; a listed
// command without a handler says so instead of silently doing nothing.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace olx::app {

// What a handler reports: its result and whether it ends through the common
// ending (recorded for Repeat Last, abort flag cleared) or returns at once.
struct CommandResult {
  int value = 0;
  bool direct = false;
};
inline CommandResult Recorded(int value) { return {value, false}; }
inline CommandResult Direct(int value) { return {value, true}; }

// Help lookups of context-help mode.
class HelpService {
 public:
  virtual ~HelpService() = default;
  // A topic path of the help tree ("Introduction/index.htm").
  virtual int ShowHelpTopic(const std::string& topic) = 0;
  // The short help of a command or control number.
  virtual int ShowHelpContext(int context) = 0;
};

// The window's part in the dispatcher's rules (all optional).
struct DispatcherHooks {
  // Leaving context-help mode: default cursor, command entry box focused,
  // side panels enabled, status texts back to their defaults.
  std::function<void()> helpModeEnded;
  // Entering it: the help cursor.
  std::function<void()> helpModeStarted;
  // A command that cannot run: not built yet, or refused while busy.
  std::function<void(const std::string&)> report;
  // Called with true when the outermost command starts and false when it
  // ends (the message server answers busy meanwhile).
  std::function<void(bool)> busyChanged;
  // After the outermost command's handler returned: its number and argument.
  std::function<void(int command, int argument)> commandDone;
  // 1 while a calculation runs (then no new outside command starts).
  std::function<bool()> calculationRunning;
};

// Whether Repeat Last may run the pair again: the table lists it as a
// recorded command with an action behind it.
bool IsRepeatable(int command, int argument);

// The help topics of the side-panel pages 0 to 8.
const char* PanelHelpTopic(int page);

class CommandDispatcher {
 public:
  using Handler = std::function<CommandResult(int argument)>;

  CommandDispatcher();

  void SetHelpService(HelpService* help) { help_ = help; }
  DispatcherHooks& Hooks() { return hooks_; }

  // Binds a handler to a command number. A number has one handler: binding
  // a number that is bound already throws std::logic_error and keeps the
  // first handler (two parts claiming one command is a wiring fault, found
  // when the parts are installed rather than by the later one winning).
  void Bind(int command, Handler handler);
  void Unbind(int command) { handlers_.erase(command); }
  bool IsBound(int command) const { return handlers_.count(command) != 0; }
  // Whether a menu item or button of the command can do anything: bound,
  // or listed as selecting nothing (those are help lookups only).
  bool IsAvailable(int command) const;

  // Runs the pair and returns its result.
  int DoCommand(int command, int argument);

  // Dispatcher state.
  int ContextHelpMode() const { return contextHelp_; }
  void SetContextHelpMode(int on) { contextHelp_ = on ? 1 : 0; }
  int LastCommand() const { return lastCommand_; }
  int LastArgument() const { return lastArgument_; }
  void SetLastCommand(int command, int argument) {
    lastCommand_ = command;
    lastArgument_ = argument;
  }
  // How deep commands are nested right now (0 when none runs).
  int Depth() const { return depth_; }
  // A command that a running calculation offers the user itself (the
  // weather file its climate check asks for, the settings its question
  // offers): run nested in the calculation, not refused as busy.
  int DoCommandWithinCalculation(int command, int argument);

 private:
  int HelpLookup(int command, int argument);
  int CommonEnding(int command, int argument, int result);

  std::map<int, Handler> handlers_;
  HelpService* help_ = nullptr;
  DispatcherHooks hooks_;
  int contextHelp_ = 0;
  // The last command and its argument, for Repeat Last.
  int lastCommand_ = 0;
  int lastArgument_ = 0;
  int depth_ = 0;
};

// The commands one part of the program bound, unbound together when the set
// goes: a window or a subsystem that is taken down takes its commands with
// it, and may be installed again. The dispatcher must outlive the set.
class CommandSet {
 public:
  explicit CommandSet(CommandDispatcher& dispatcher) : dispatcher_(dispatcher) {}
  ~CommandSet();
  CommandSet(const CommandSet&) = delete;
  CommandSet& operator=(const CommandSet&) = delete;

  void Bind(int command, CommandDispatcher::Handler handler);
  CommandDispatcher& Dispatcher() const { return dispatcher_; }
  const std::vector<int>& Commands() const { return bound_; }

 private:
  CommandDispatcher& dispatcher_;
  std::vector<int> bound_;
};

}  // namespace olx::app
