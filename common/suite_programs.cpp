/*
 * Finds and starts companion programs, or passes a file to one that is already running.
 * StartSuiteProgram tries the running program's surroundings first and falls back on
 * RunHelperProgram, reporting a reason for most failures through the caller's callback.
 * OpenInSuiteProgram works apart from that search: it knows the program only through the two
 * callbacks it is given, and uses a per-process table of start times to avoid starting a slow
 * program twice.
 */
#include "common/suite_programs.h"

#include <QByteArray>
#include <QThread>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "common/instance_hand_off.h"
#include "common/locate_file.h"
#include "common/program_paths.h"
#include "common/settings.h"

namespace olx {
namespace {

namespace fs = std::filesystem;

bool IsProgramFile(const fs::path& p) {
  // The error code makes a missing or unreadable path count as no program instead of throwing. The
  // regular-file test is needed because folders commonly carry execute permission too.
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::string DropExe(std::string name) {
  // The suffix is matched in any case, so "Lumora.EXE" becomes "Lumora"; a name that is just
  // ".exe" is left whole.
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".exe") name.resize(name.size() - 4);
  }
  return name;
}

using StartClock = std::chrono::steady_clock;

// When this process last started each program through OpenInSuiteProgram.
std::map<std::string, StartClock::time_point>& LastStarts() {
  static std::map<std::string, StartClock::time_point> starts;
  return starts;
}

}  // namespace

std::string FindSuiteProgram(const std::string& program, const std::string& programFolder) {
  if (program.empty() || program.find('/') != std::string::npos || programFolder.empty()) return {};
  const std::string name = DropExe(program);
  const fs::path folder(programFolder);
  if (IsProgramFile(folder / name)) return (folder / name).string();
  // A build tree keeps each program in its own folder: <build>/app/window
  // for the main program, <build>/tools/<tool>/ui for the companions.
  const fs::path tools = folder.parent_path().parent_path() / "tools";
  // With the error code, a missing tools folder gives an empty loop, as in an installed copy, and
  // the search ends with "". Folder order is unspecified, so program names should be unique among
  // the tools.
  std::error_code ec;
  for (const fs::directory_entry& tool : fs::directory_iterator(tools, ec)) {
    const fs::path candidate = tool.path() / "ui" / name;
    if (IsProgramFile(candidate)) return candidate.string();
  }
  return {};
}

int StartSuiteProgram(const std::string& program, const std::string& parameters, Qt::KeyboardModifiers modifiers,
                      const std::function<void(const std::string&)>& report, const std::string& startedBy,
                      const std::string& programFolder) {
  auto say = [&](const std::string& text) {
    if (report) report(text);
  };
  if (program.empty() || program == ".") {
    say("No program is set for this tool.");
    return 0;
  }
  if (program.find('/') != std::string::npos) {
    if (!IsProgramFile(program)) {
      say("The tool cannot be started: the program\n" + program + "\ndoes not exist or cannot be run.");
      return 0;
    }
    if (StartProgram(program, parameters)) return 1;
    say("The program\n" + program + "\ncould not be started.");
    return 0;
  }
  // A program that is found but does not start is not reported here; the search goes on with
  // RunHelperProgram.
  if (!(modifiers & Qt::ControlModifier)) {
    const std::string found = FindSuiteProgram(program, programFolder);
    if (!found.empty() && StartProgram(found, parameters)) return 1;
  }
  if (RunHelperProgram(program, parameters, 1, modifiers)) return 1;
  // Ctrl asks where the program is even when one is remembered: cancelling
  // that is the user's choice, and the remembered program is still there.
  if (modifiers & Qt::ControlModifier) {
    // The remembered path is looked up under the name as given, any ".exe" included. When it can
    // still run, 0 is returned without a message.
    const std::string remembered = ReadSettingText(program, "");
    if (!remembered.empty() && IsProgramFile(remembered)) return 0;
  }
  say("The program \"" + DropExe(program) + "\" is not installed: it was not found beside " + startedBy +
      " or on the search path.");
  return 0;
}

int StartSuiteProgram(const std::string& program, const std::string& parameters, Qt::KeyboardModifiers modifiers,
                      const std::function<void(const std::string&)>& report, const std::string& startedBy) {
  return StartSuiteProgram(program, parameters, modifiers, report, startedBy, ProgramFolder());
}

SuiteOpen OpenInSuiteProgram(const std::string& program, const std::function<bool()>& handOver,
                             const std::function<int()>& start, int startingMs) {
  if (handOver && handOver()) return SuiteOpen::kHandedOver;
  auto& starts = LastStarts();
  // Waiting makes sense only with a hand-over to repeat. If the program was started 3 seconds ago
  // and startingMs is 10000, this polls for up to about 7 seconds more, blocking the calling
  // thread, and then starts it again.
  if (const auto last = starts.find(program); last != starts.end() && handOver) {
    // Started a moment ago: it serves once it is up (a fraction of a second
    // as a rule); a second start would only hand over and end.
    const StartClock::time_point until = last->second + std::chrono::milliseconds(startingMs);
    while (StartClock::now() < until) {
      QThread::msleep(100);
      if (handOver()) return SuiteOpen::kHandedOver;
    }
  }
  if (!start || !start()) return SuiteOpen::kFailed;
  // Only a successful start is recorded, so a failed one does not make the next call wait.
  starts[program] = StartClock::now();
  return SuiteOpen::kStarted;
}

bool HandFileToSuiteProgram(const std::string& program, const std::string& file, int timeoutMs) {
  // Dropping the suffix lets "Lumora.exe" and "Lumora" reach the same instance.
  return InstanceHandOff::HandOver(QByteArray::fromStdString(DropExe(program)), {file}, timeoutMs);
}

}  // namespace olx
