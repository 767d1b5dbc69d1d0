#pragma once
// Finding and starting the suite's other programs, the same way from every
// program (the main program's Tools menu, the weather program's place
// search): beside the running program, else in a build tree, else where the
// user last found it or on the search path, else the user locates it. Always
// by argument list, never through a shell.
#include <Qt>

#include <functional>
#include <string>

namespace olx {

// Where a program of the suite is: beside this program (in `programFolder`),
// or (in a build tree) in <build>/tools/<tool>/ui; "" when neither. A name
// with a '/' is not looked for; a trailing ".exe" is dropped.
std::string FindSuiteProgram(const std::string& program, const std::string& programFolder);

// Starts a program of the suite with `parameters` (split as a command line
// is). A path (with a '/') that does not exist or cannot run is refused at
// once; a name is looked for with FindSuiteProgram in `programFolder`
// (skipped with Ctrl), then started through RunHelperProgram (the
// remembered place, the search path, the user's choice). 1 when started;
// else `report` gets a message saying why, naming `startedBy` (the running
// program's title) as where the program was looked for.
int StartSuiteProgram(const std::string& program, const std::string& parameters, Qt::KeyboardModifiers modifiers,
                      const std::function<void(const std::string&)>& report, const std::string& startedBy,
                      const std::string& programFolder);
// The same from the running program's own folder.
int StartSuiteProgram(const std::string& program, const std::string& parameters, Qt::KeyboardModifiers modifiers,
                      const std::function<void(const std::string&)>& report, const std::string& startedBy);

// What OpenInSuiteProgram did.
enum class SuiteOpen { kHandedOver, kStarted, kFailed };

// Opens a file in a program of the suite that keeps one instance per user
// (Lumora, Heatlens): `handOver` offers it to the running instance (true
// when taken), else `start` starts the program on it (1 when started). A
// program this process started less than `startingMs` ago that does not
// take files yet is still starting: it is offered the file again until that
// time is up rather than started a second time. The starts are remembered
// by `program`.
SuiteOpen OpenInSuiteProgram(const std::string& program, const std::function<bool()>& handOver,
                             const std::function<int()>& start, int startingMs = 10000);

// The running instance of `program` (its single-instance socket) takes
// `file`: true when it acknowledged. Never serves the socket itself.
bool HandFileToSuiteProgram(const std::string& program, const std::string& file, int timeoutMs = 2000);

}  // namespace olx
