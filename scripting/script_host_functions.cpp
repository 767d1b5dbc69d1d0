// The host functions scripts call: output, input and control (print,
// printf, scanf, pause, getUserInput, getcwd, shell, script), the command
// language (cmd, set, get, add), reports and the spreadsheet link. They run
// on the script's thread: what they read of the script happens there, and
// what they ask of the program is carried out on the main thread
// (OnMainThread, the script waiting, or LaterOnMainThread for output).
#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "common/text_compare.h"
#include "scripting/script_host.h"
#include "scripting/script_interpreter.h"
#include "scripting/script_state.h"

namespace olx::scripting {

namespace {

// The joined argument text holds at most this many characters.
constexpr std::size_t kArgumentText = 511;
// A command's text is joined further, so that the command language sees a
// command that is too long and refuses it rather than run it cut short.
constexpr std::size_t kCommandText = 65536;
// Output text goes to the main thread in pieces of at most this many bytes.
constexpr std::size_t kOutputPiece = std::size_t(64) << 10;
// The default text of getUserInput: at most what the dialog's input line
// holds.
constexpr std::size_t kInputTextLength = 32767;
// The longest path the system takes.
constexpr std::size_t kLongestPath = 4095;

// A host function's error is thrown where it is found and raised as the
// script's error (with its name and line) by CallHostFunction, once the
// function's own objects are gone: Lua's errors jump over C++ destructors.
struct HostError {
  std::string message;
};

[[noreturn]] void Raise(lua_State*, const std::string& message) { throw HostError{message}; }

// The user stopped the script (Esc at a key pause, Cancel at the shell
// prompt): raised as "script aborted by user." by CallHostFunction.
struct UserAbort {};

// What the script holds outside its state went beyond its memory: raised by
// CallHostFunction as the memory error an allocation beyond it raises.
struct OutOfScriptMemory {};

int CallHostFunction(lua_State* L) {
  const auto function = reinterpret_cast<lua_CFunction>(lua_touserdata(L, lua_upvalueindex(1)));
  // A stopped script does nothing more, even where it caught the stop.
  if (RunStopped(StateOf(L))) return EndStoppedRun(L, 1);
  enum { kError, kStopped, kAborted, kMemory } how = kError;
  try {
    return function(L);
  } catch (const HostError& e) {
    luaL_where(L, 1);
    lua_pushlstring(L, e.message.data(), e.message.size());
    lua_concat(L, 2);
  } catch (const RunStoppedError&) {
    how = kStopped;
  } catch (const UserAbort&) {
    how = kAborted;
  } catch (const OutOfScriptMemory&) {
    how = kMemory;
  }
  if (how == kStopped) return EndStoppedRun(L, 1);
  if (how == kAborted) AbortScript(L, 1);
  if (how == kMemory) {
    // Beyond the limit, the allocator refuses this and Lua raises its
    // memory error.
    lua_newuserdatauv(L, StateOf(L).limit, 0);
    lua_pushliteral(L, "not enough memory");
  }
  return lua_error(L);
}

// A string argument as its bytes (NULs included); "" when it is no string
// or number.
std::string StringArgument(lua_State* L, int index) {
  if (index < 1 || !lua_isstring(L, index)) return std::string();
  std::size_t length = 0;
  const char* s = lua_tolstring(L, index, &length);
  return std::string(s, length);
}

// A string argument read as a C string (up to a NUL) and cut at `limit`
// characters, as a printed line is; "" when it is no string or number. A
// text of megabytes is never copied whole.
std::string CutArgument(lua_State* L, int index, std::size_t limit) {
  if (index < 1 || !lua_isstring(L, index)) return std::string();
  std::size_t length = 0;
  const char* s = lua_tolstring(L, index, &length);
  return std::string(s, strnlen(s, std::min(length, limit)));
}

// Why a file name the script gives cannot name a file: read as a C string
// one holding a NUL would name another file, and one longer than a path
// can be names none (and copied into messages it would fill the output
// window); null when it can.
const char* FileNameRefusal(lua_State* L, int index) {
  if (index < 1 || !lua_isstring(L, index)) return nullptr;
  std::size_t length = 0;
  const char* s = lua_tolstring(L, index, &length);
  if (strnlen(s, length) != length) return "holds a NUL character";
  if (length > kLongestPath) return "is longer than 4095 characters";
  return nullptr;
}

// Writes the text to the script output (in pieces, in order with the
// script's other work on the main thread).
void WriteOutput(lua_State* L, std::string_view text, bool flush) {
  do {
    const std::string_view piece = text.substr(0, kOutputPiece);
    text.remove_prefix(piece.size());
    const bool last = text.empty();
    LaterOnMainThread(
        L,
        [piece = std::string(piece), flush, last](ScriptHost& h) {
          h.Output().Write(piece);
          if (flush && last) h.Output().Flush();
        },
        piece.size());
  } while (!text.empty());
}

void AddOutputLine(lua_State* L, const std::string& line) {
  LaterOnMainThread(L, [line](ScriptHost& h) { h.Output().AddLine(line); }, line.size());
}

// The arguments turned into texts by the script's own tostring and joined
// with the separator (a blank when it is empty); cut at `limit` characters.
std::string ArgsToText(lua_State* L, const std::string& separator, std::size_t limit = kArgumentText) {
  const int n = lua_gettop(L);
  const std::string sep = separator.empty() ? " " : separator;
  std::string text;
  for (int i = 1; i <= n; ++i) {
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, i);
    // Protected: an error in the script's tostring (or a stop) must not jump
    // over this function's objects; it is raised again once they are gone.
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
      const char* message = lua_tostring(L, -1);
      throw HostError{message ? message : "error in function 'tostring'."};
    }
    std::size_t length = 0;
    const char* s = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    if (!s) Raise(L, "invalid paramater in function 'tostring'.");
    if (i > 1) text += sep;
    text.append(s, length);
    lua_pop(L, 1);
    if (text.size() >= limit) break;
  }
  if (text.size() > limit) text.resize(limit);
  return text;
}

// Splits a text into values: numbers where a value starts with a digit or
// a minus sign and a digit, strings otherwise; a double quote takes what
// follows as it is up to the next quote or line feed. `blankEnds`: a blank
// also ends a value (scanf), else only a comma or a tab does (get).
int PushValues(lua_State* L, const std::string& text, bool blankEnds) {
  int pushed = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && (text[i] == ',' || (blankEnds ? IsBlank(static_cast<unsigned char>(text[i])) : (text[i] == ' ' || text[i] == '\t'))))
      ++i;
    if (i >= n) break;
    std::string value;
    bool quoted = false;
    while (i < n) {
      const char c = text[i];
      if (c == ',' || c == '\t' || (blankEnds && IsBlank(static_cast<unsigned char>(c)))) break;
      if (c == '"') {
        quoted = true;
        ++i;
        while (i < n && text[i] != '"' && text[i] != '\n') value += text[i++];
        if (i < n && text[i] == '"') ++i;
        continue;
      }
      value += c;
      ++i;
    }
    if (!blankEnds)
      while (!value.empty() && !quoted && IsBlank(static_cast<unsigned char>(value.back()))) value.pop_back();
    if (value.empty() && !quoted) continue;
    if (!lua_checkstack(L, 2)) break;
    const bool number = !quoted && !value.empty() &&
                        (std::isdigit(static_cast<unsigned char>(value[0])) ||
                         (value[0] == '-' && value.size() > 1 && std::isdigit(static_cast<unsigned char>(value[1]))));
    if (number)
      lua_pushnumber(L, std::strtod(value.c_str(), nullptr));
    else
      lua_pushlstring(L, value.data(), value.size());
    ++pushed;
  }
  return pushed;
}

// The lines waiting in the output window are shown before the script asks
// its user anything (they may be what the question is about).
void ShowOutputBeforeAsking(ScriptHost& h) {
  if (ScriptOutputWindow* window = h.Window()) {
    window->BatchLines(false);
    window->BatchLines(true);
  }
}

bool WordIs(std::string_view text, std::string_view word, std::size_t letters) {
  return text.size() >= letters && EqualsIgnoringCase(text.substr(0, letters), word.substr(0, letters));
}

// ---------------------------------------------------------------------------
// Output, input and control.

int Alert(lua_State* L) {
  if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
    // Up to its first NUL, as a C string is written.
    const char* text = lua_tostring(L, 1);
    WriteOutput(L, std::string_view(text), false);
  } else {
    WriteOutput(L, "error: unresolved error message - cannot display.", false);
  }
  return 0;
}

int Print(lua_State* L) {
  const std::string text = ArgsToText(L, StateOf(L).delimiter);
  WriteOutput(L, text, true);
  return 0;
}

int Printf(lua_State* L) {
  const int n = lua_gettop(L);
  lua_getglobal(L, "format");
  lua_insert(L, 1);
  if (lua_pcall(L, n, LUA_MULTRET, 0) != LUA_OK) return lua_error(L);
  const int results = lua_gettop(L);
  lua_getglobal(L, "print");
  lua_insert(L, 1);
  if (lua_pcall(L, results, LUA_MULTRET, 0) != LUA_OK) return lua_error(L);
  return lua_gettop(L);
}

int Scanf(lua_State* L) {
  const std::string text = ArgsToText(L, " ");
  if (text.size() <= 1) return 0;
  const int n = lua_gettop(L);
  const int pushed = PushValues(L, text, true);
  (void)n;
  return pushed;
}

void ShowStatus(lua_State* L, const std::string& detail) {
  LaterOnMainThread(L, [detail](ScriptHost& h) { h.Status("Executing script...", detail); }, detail.size());
}

int Pause(lua_State* L) {
  const double value = lua_gettop(L) >= 1 ? lua_tonumber(L, 1) : 0.0;
  const long ms = std::isfinite(value) ? long(std::fmax(-1.0, std::fmin(value, 86400000.0))) : 0;
  if (ms <= 0) {
    int key = 0;
    OnMainThread(L, [&key](ScriptHost& h) {
      h.Status("Executing script...", "Script paused - press any key to continue...");
      ShowOutputBeforeAsking(h);
      key = h.links.waitForKey ? h.links.waitForKey() : 0;
      h.Status("Executing script...", "");
    });
    if (key == 27) throw UserAbort{};
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  long shown = ms / 100 + 1;
  for (;;) {
    const long elapsed = long(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (elapsed >= ms) break;
    const long remaining = ms - elapsed;
    if (remaining / 100 < shown) {
      shown = remaining / 100;
      char detail[64];
      std::snprintf(detail, sizeof detail, "Script paused - (%0.1f seconds)...", double(shown) * 0.1);
      ShowStatus(L, detail);
    }
    if (RunStopped(StateOf(L))) throw UserAbort{};
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(remaining, 5)));
  }
  ShowStatus(L, "");
  return 0;
}

int GetUserInput(lua_State* L) {
  const int n = lua_gettop(L);
  // The prompt is cut as a printed line is: a prompt of megabytes would
  // hold the dialog's layout, and the program with it.
  const std::string text = CutArgument(L, n, kInputTextLength);
  const std::string prompt = CutArgument(L, n - 1, kArgumentText);
  std::optional<std::string> answer;
  OnMainThread(L, [&](ScriptHost& h) {
    ShowOutputBeforeAsking(h);
    if (h.links.userInput) answer = h.links.userInput(prompt, text);
  });
  if (!answer) return 0;
  lua_pushlstring(L, answer->data(), answer->size());
  return 1;
}

int GetCwd(lua_State* L) {
  std::string folder = StateOf(L).folder;
  if (folder.empty()) {
    std::error_code ec;
    folder = std::filesystem::current_path(ec).string();
  }
  if (folder.size() > 259) folder.resize(259);
  lua_pushstring(L, folder.c_str());
  return 1;
}

int Shell(lua_State* L) {
  const int n = lua_gettop(L);
  if (n < 2) return 0;
  std::size_t operationLength = 0, fileLength = 0;
  const char* operationText = lua_isstring(L, n) ? lua_tolstring(L, n, &operationLength) : "";
  const char* fileText = lua_isstring(L, n - 1) ? lua_tolstring(L, n - 1, &fileLength) : "";
  if (fileLength == 0 || fileText[0] == '\0') return 0;
  // The question shows the command whole, or it is not asked: cut short
  // it would not show what starts, and read as a C string a name holding a
  // NUL would start another file.
  if (operationLength + 1 + fileLength > kArgumentText) {
    AddOutputLine(L, "warning: shell command not run: it is longer than 511 characters.");
    return 0;
  }
  const std::string operation(operationText, operationLength), file(fileText, fileLength);
  if (operation.find('\0') != std::string::npos || file.find('\0') != std::string::npos) {
    AddOutputLine(L, "warning: shell command not run: it holds a NUL character.");
    return 0;
  }
  const std::string question = "Allow script to run following shell command ?\n\n" + operation + " " + file;
  const std::string path = ResolveScriptPath(StateOf(L), file);
  int answer = 1;
  OnMainThread(L, [&](ScriptHost& h) {
    // Without a prompt nobody can allow it: No.
    ShowOutputBeforeAsking(h);
    answer = h.links.confirmShell ? h.links.confirmShell(question) : 1;
    if (answer == 0 && h.links.startFile && !h.links.startFile(operation, path))
      h.Output().AddLine("warning: could not start '" + file + "'.");
  });
  if (answer == 2) throw UserAbort{};
  return 0;
}

int Script(lua_State* L) {
  ScriptState& s = StateOf(L);
  const int n = lua_gettop(L);
  if (n < 1) return 0;
  const std::string value = lua_isstring(L, n) ? lua_tostring(L, n) : "";
  // A folder or sound named with a NUL inside, or longer than a path, is
  // refused.
  const char* refusal = FileNameRefusal(L, n);
  const std::string option = n >= 2 && lua_isstring(L, n - 1) ? lua_tostring(L, n - 1) : "";
  // The run keeps its own copy of the delay and the delimiter; the host's
  // follows for the runs after it.
  if (WordIs(option, "dela", 4)) {
    const long delay = std::atol(value.c_str());
    if (delay >= 0 && delay <= 4999) {
      s.lineDelay = int(delay);
      LaterOnMainThread(L, [delay](ScriptHost& h) { h.lineDelay = int(delay); }, 0);
    }
  } else if (WordIs(option, "tra", 3) || WordIs(option, "bre", 3)) {
    // accepted; no effect
  } else if (WordIs(option, "deli", 4)) {
    if (value.empty())
      s.delimiter = " ";
    else if (std::isdigit(static_cast<unsigned char>(value[0])))
      s.delimiter = std::string(1, char(std::atoi(value.c_str()) & 0xFF));
    else
      s.delimiter = value.substr(0, 7);
    LaterOnMainThread(L, [delimiter = s.delimiter](ScriptHost& h) { h.delimiter = delimiter; }, 0);
  } else if (WordIs(option, "dir", 3)) {
    // The language's folder changes, not the program's.
    if (refusal) {
      AddOutputLine(L, std::string("error: invalid directory: its name ") + refusal + ".");
    } else if (value.empty()) {
      AddOutputLine(L, "error: invalid directory.");
    } else {
      const std::string folder = ResolveScriptPath(s, value);
      std::string now;
      OnMainThread(L, [&](ScriptHost& h) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
          h.Output().AddLine("error: directory '" + value + "' does not exist.");
        } else {
          h.SetFolder(std::filesystem::weakly_canonical(folder, ec).string());
          now = h.folder;
        }
      });
      if (!now.empty()) s.folder = now;
    }
  } else if (WordIs(option, "play", 4)) {
    if (refusal) {
      AddOutputLine(L, std::string("warning: the sound cannot be played: its name ") + refusal + ".");
    } else if (!value.empty()) {
      const std::string path = ResolveScriptPath(s, value);
      OnMainThread(L, [&](ScriptHost& h) {
        // The program is built without a sound library: say so, so that a
        // script's author does not look for a fault in the file.
        if (!h.links.playSound)
          h.Output().AddLine("warning: the sound '" + value + "' cannot be played: this program has no sound output.");
        else if (h.links.playSound(path))
          h.soundPlaying = true;
        else
          h.Output().AddLine("warning: the sound '" + value + "' cannot be played.");
      });
    }
  } else if (WordIs(option, "stop", 4)) {
    OnMainThread(L, [](ScriptHost& h) {
      if (h.links.stopSound) h.links.stopSound();
      h.soundPlaying = false;
    });
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The command language.

// Where a text holds a NUL before the NULs that may end it as a C string;
// npos when it holds none.
std::size_t InnerNul(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '\0') --end;
  return text.substr(0, end).find('\0');
}

int RunCommand(lua_State* L, const char* prefix, const char* warning) {
  const std::string text = ArgsToText(L, " ", kCommandText);
  if (text.empty()) {
    AddOutputLine(L, warning);
    return 0;
  }
  const std::string command = prefix + text;
  int result = 0;
  OnMainThread(L, [&](ScriptHost& h) {
    // Refused as another program's command is: read as a C string it would
    // stop at the NUL, and a path cut short could name another file.
    if (const std::size_t nul = InnerNul(command); nul != std::string::npos) {
      std::size_t end = command.size();
      while (end > 0 && command[end - 1] == '\0') --end;
      h.Program().Messages().LogMessage(olx::app::CommandWithNulText(std::string_view(command).substr(0, end), nul));
      h.Output().AddLine("warning: command not run: it holds a NUL character.");
      result = -1;
      return;
    }
    // Refused by the language, which says so in the error log; the script
    // hears it too and goes on as after any failed command.
    if (command.size() > kArgumentText && command.find_last_not_of(" \t\r\n\v\f") >= kArgumentText)
      h.Output().AddLine("warning: command not run: it is longer than 511 characters.");
    result = h.RunScriptCommand(command);
    // A known word that had nothing to work on (its reason is in the error
    // log) is no unknown command: the script goes on as after a failure.
    if (result == 0 && h.Language().LastCommandRefused()) result = -1;
  });
  if (result == 0) Raise(L, "script aborted - unknown command.\n" + command);
  return 0;
}

int Cmd(lua_State* L) { return RunCommand(L, "", "warning: invalid parameter for 'cmd' function."); }
int Set(lua_State* L) { return RunCommand(L, "set.", "warning: invalid parameter for 'set' function."); }

// The answer of a property query ("" when it is not answered).
std::string Query(lua_State* L, const std::string& query) {
  std::string answer;
  OnMainThread(L, [&](ScriptHost& h) {
    if (h.propertyQuery) answer = h.propertyQuery(query);
  });
  return answer;
}

int Get(lua_State* L) {
  const std::string text = ArgsToText(L, " ");
  if (text.size() < 2) {
    AddOutputLine(L, "warning: invalid parameter(s) for 'get' function.");
    return 0;
  }
  const std::string answer = Query(L, "get." + text);
  lua_settop(L, 0);
  return PushValues(L, answer, false);
}

int Add(lua_State* L) {
  const std::string text = ArgsToText(L, " ");
  if (text.size() < 2) {
    AddOutputLine(L, "warning: invalid parameter(s) for 'add' function.");
    return 0;
  }
  const std::string answer = Query(L, "add." + text);
  lua_pushnumber(L, double(std::atol(answer.c_str())));
  return 1;
}

// ---------------------------------------------------------------------------
// Reports (their work on the main thread).

// False when the report could not be started.
bool OpenReport(ScriptHost& h) {
  if (h.Reports().Open() >= 1) {
    h.reportOpenCount = 1;
    return true;
  }
  return false;
}

bool OpenImplicitly(ScriptHost& h) {
  if (h.reportOpenCount > 0) return true;
  ReportClass& r = h.Reports();
  if (r.kind > kReportBoxed) r.kind = kReportPlain;
  return OpenReport(h);
}

int ReportOpen(lua_State* L) {
  const int n = lua_gettop(L);
  if (const char* refusal = FileNameRefusal(L, n)) {
    AddOutputLine(L, std::string("warning: report not opened: its file name ") + refusal + ".");
    Raise(L, "could not initialise report generator.");
  }
  const std::string name = n >= 1 && lua_isstring(L, n) ? lua_tostring(L, n) : "";
  const std::string word = n >= 2 && lua_isstring(L, n - 1) ? lua_tostring(L, n - 1) : "";
  const std::string path = ResolveScriptPath(StateOf(L), name);
  bool opened = false;
  OnMainThread(L, [&](ScriptHost& h) {
    ReportClass& r = h.Reports();
    if (name.size() > 1) {
      r.path = path;
      r.useTempFile = 0;
    } else {
      r.useTempFile = 1;
    }
    if (word.size() > 1) {
      if (WordIs(word, "box", 3)) r.kind = kReportBoxed;
      else if (WordIs(word, "textf", 5) || WordIs(word, "fil", 3)) r.kind = kReportTextFile;
      else if (WordIs(word, "htm", 3)) r.kind = kReportHtml;
      else if (WordIs(word, "exc", 3)) r.kind = kReportExcel;
      else r.kind = kReportPlain;
    }
    // A file named by the script is written there without a dialog.
    if (!r.useTempFile && (r.kind == kReportTextFile || r.kind == kReportHtml)) {
      auto saved = r.chooseFile;
      const std::string chosen = r.path;
      r.chooseFile = [chosen](const std::string&, const std::string&) { return chosen; };
      opened = r.Open() >= 1;
      r.chooseFile = std::move(saved);
      if (opened) h.reportOpenCount = 1;
      return;
    }
    opened = OpenReport(h);
  });
  if (!opened) Raise(L, "could not initialise report generator.");
  return 0;
}

int ReportAddLine(lua_State* L) {
  const int n = lua_gettop(L);
  // The text is read where the script keeps it (the script waits, holding
  // it): a long line is not copied, and the report bounds what it shows.
  std::string_view text;
  std::string style;
  auto textAt = [L](int i) {
    std::size_t length = 0;
    const char* s = lua_isstring(L, i) ? lua_tolstring(L, i, &length) : nullptr;
    return s ? std::string_view(s, length) : std::string_view();
  };
  if (n >= 2) {
    style = StringArgument(L, n);
    text = textAt(n - 1);
  } else if (n == 1) {
    text = textAt(1);
  }
  bool opened = true;
  OnMainThread(L, [&](ScriptHost& h) {
    opened = OpenImplicitly(h);
    if (opened) h.Reports().AddLine(text, style);
  });
  if (!opened) Raise(L, "could not initialise report generator.");
  return 0;
}

int ReportAddTable(lua_State* L) {
  const int n = lua_gettop(L);
  auto whole = [L](int i) { return i >= 1 ? int(std::fmax(-1e6, std::fmin(1e6, lua_tonumber(L, i)))) : 0; };
  const int footer = whole(n), header = whole(n - 1), columns = whole(n - 2);
  // The rows text is read where the script keeps it (the script waits,
  // holding it), up to its NUL as a C string; a table takes at most
  // kMaxTableRows rows of at most kMaxRowLength characters.
  const std::string_view rowsText(n >= 4 && lua_isstring(L, n - 3) ? lua_tostring(L, n - 3) : "");
  const std::string caption = n >= 5 && lua_isstring(L, n - 4) ? lua_tostring(L, n - 4) : "";
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < rowsText.size() && rows.size() < ReportClass::kMaxTableRows) {
    std::size_t end = rowsText.find('\n', start);
    if (end == std::string::npos) end = rowsText.size();
    std::string_view row = rowsText.substr(start, end - start);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    rows.emplace_back(row.substr(0, ReportClass::kMaxRowLength));
    start = end + 1;
  }
  const bool cut = start < rowsText.size();
  bool opened = true;
  OnMainThread(L, [&](ScriptHost& h) {
    h.StoppableWork([&] {
      opened = OpenImplicitly(h);
      if (!opened) return;
      h.Reports().AddTable(caption, rows, "|", columns, header, footer);
      ++h.reportOpenCount;
    });
  });
  if (!opened) Raise(L, "could not initialise report generator.");
  if (cut) {
    AddOutputLine(L, "warning: the table has more than " + std::to_string(ReportClass::kMaxTableRows) +
                         " rows: the rest are left out.");
  }
  return 0;
}

int ReportClose(lua_State* L) {
  OnMainThread(L, [](ScriptHost& h) {
    h.StoppableWork([&h] {
      h.Reports().Close();
      h.reportOpenCount = 0;
    });
  });
  return 0;
}

// ---------------------------------------------------------------------------
// The spreadsheet link.

int Excel(lua_State* L) {
  const std::string text = ArgsToText(L, " ", kCommandText);
  if (text.size() <= 1) return 0;
  // Cut short, a file name would name another file.
  if (text.size() > kArgumentText) {
    AddOutputLine(L, "warning: spreadsheet operation not run: it is longer than 511 characters.");
    return 0;
  }
  if (InnerNul(text) != std::string::npos) {
    AddOutputLine(L, "warning: spreadsheet operation not run: it holds a NUL character.");
    return 0;
  }
  struct Operation {
    const char* word;
    std::size_t letters;
    int number;
  };
  static const Operation kOperations[] = {
      {"open", 4, kExcelOpen},       {"saveas", 6, kExcelSaveAs},     {"close", 4, kExcelClose},
      {"newbook", 7, kExcelNewBook}, {"newsheet", 8, kExcelNewSheet}, {"workbook", 8, kExcelWorkbook},
      {"range", 5, kExcelRange},     {"cell", 4, kExcelCell},         {"value", 5, kExcelValue},
      {"column", 6, kExcelColumn},   {"font", 4, kExcelFont},         {"quit", 4, kExcelQuit},
  };
  for (const Operation& op : kOperations) {
    if (!WordIs(text, op.word, op.letters)) continue;
    // The operand follows the operation's word and one blank.
    std::size_t word = 0;
    while (word < text.size() && !IsBlank(static_cast<unsigned char>(text[word]))) ++word;
    std::string operand = word < text.size() ? text.substr(word + 1) : std::string();
    if (op.number == kExcelSaveAs) operand = ResolveScriptPath(StateOf(L), operand);
    // The workbooks' cells are the script's memory too: they take at most
    // what its state leaves, and count against its limit afterwards.
    ScriptState& s = StateOf(L);
    const std::size_t room = s.limit > s.used ? s.limit - s.used : 0;
    std::size_t held = s.held;
    bool outOfRoom = false;
    OnMainThread(L, [&](ScriptHost& h) {
      h.StoppableWork([&] {
        h.Excel().memoryRoom = room;
        try {
          h.Excel().Command(op.number, operand);
        } catch (const std::exception& e) {
          h.Output().AddLine(std::string("warning: the spreadsheet link failed: ") + e.what());
        }
        held = h.Excel().HeldBytes();
        outOfRoom = h.Excel().OutOfRoom();
        h.Excel().memoryRoom = std::size_t(-1);
      });
    });
    s.held = held;
    if (outOfRoom) throw OutOfScriptMemory{};
    break;
  }
  return 0;
}

}  // namespace

void RegisterHostFunctions(lua_State* L, bool modelScript) {
  struct Entry {
    const char* name;
    lua_CFunction function;
    bool fileOnly;
  };
  static const Entry kFunctions[] = {
      {"_ALERT", Alert, false},          {"getUserInput", GetUserInput, true},
      {"reportOpen", ReportOpen, true},  {"reportAddLine", ReportAddLine, true},
      {"reportAddTable", ReportAddTable, true}, {"reportClose", ReportClose, true},
      {"getcwd", GetCwd, false},         {"pause", Pause, false},
      {"print", Print, false},           {"printf", Printf, false},
      {"scanf", Scanf, false},           {"script", Script, false},
      {"shell", Shell, false},           {"excel", Excel, false},
      {"cmd", Cmd, false},               {"set", Set, false},
      {"get", Get, false},               {"add", Add, false},
  };
  for (const Entry& e : kFunctions) {
    if (modelScript && e.fileOnly) continue;
    lua_pushlightuserdata(L, reinterpret_cast<void*>(e.function));
    lua_pushcclosure(L, CallHostFunction, 1);
    lua_setglobal(L, e.name);
  }
}

}  // namespace olx::scripting
