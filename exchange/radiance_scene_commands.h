#pragma once
// The command lines of a Radiance scene ("!xform -rz 90 chair.rad",
// "!gensky 3 21 12 | xform -rz 30"): text taken from a file, so they are
// never handed to a shell. A line is split into words the way sh splits
// plain words and quotes, and runs only when it is a pipeline of Radiance's
// own scene generators, each started by its path in the Radiance folder's
// bin with its argument list. Anything else a shell would do (redirection,
// expansions, several commands, other programs) leaves the line unrun, and
// the reader names it. xform always runs with -c, so that commands inside
// the files it reads come back as lines of its output (vetted in turn)
// instead of being started by xform through a shell.
#include <string>
#include <vector>

class WorkFeedback;

namespace olx::exchange {

// The programs a scene's command line may run: the generators that only
// read their arguments and files and write a scene to their output.
const std::vector<std::string>& RadianceScenePrograms();

struct RadianceCommandStage {
  std::string program;  // a name of RadianceScenePrograms()
  std::vector<std::string> args;
};

struct RadianceCommand {
  std::vector<RadianceCommandStage> stages;  // a pipeline, first to last
  // Why the line is not run ("" when it may be): a sentence ending such as
  // "it redirects with '>', which only a shell does".
  std::string refused;
  // A quote that is never closed: the line is damaged, not merely unrun.
  bool unterminated = false;
};

// The text of a "!" line without its "!" (lines joined by backslash-newline
// allowed), vetted. A program named by a path runs only when the path is
// that generator in radianceFolder's bin (xform names itself so in the
// commands it writes out).
RadianceCommand ParseRadianceCommand(const std::string& text, const std::string& radianceFolder = "");

struct RadianceCommandOutput {
  bool ok = false;
  bool cancelled = false;   // Esc (the processes are ended)
  bool tooLong = false;     // ended after maxSeconds
  bool tooMuch = false;     // ended after maxBytes of output
  std::string output;       // the scene text the last stage wrote
  std::string error;        // why it failed, in words that quote no file it read
};

// The folder that holds bin/xform from the program's stored Radiance folder
// ("RAYPATH"), or "" when Radiance is not set up there.
std::string ConfiguredRadianceFolder();

// What all the command lines of one scene may cost together (each run's own
// limits are those of RunRadianceCommand): a few lines could otherwise
// write gigabytes, or a file that runs xform on itself start runs by the
// hundred thousand. Tests lower them.
struct RadianceSceneLimits {
  size_t totalBytes = size_t(256) << 20;  // the output of every run
  int runs = 1000;
  int seconds = 300;  // every run, start to end
};
RadianceSceneLimits& SceneCommandLimits();

// Why the command must not run because one of its arguments names a pipe, a
// device or a socket (looked up from workFolder): a generator reading one
// waits for ever or never ends. "" when none does.
std::string SpecialFileArgument(const RadianceCommand& command, const std::string& workFolder);

// Runs a vetted command (no stage refused) with the programs of
// <radianceFolder>/bin in workFolder, RAYPATH ".:<radianceFolder>/lib", no
// input; at most `maxSeconds` and `maxBytes` of output. Esc (through the
// feedback) ends it.
RadianceCommandOutput RunRadianceCommand(const RadianceCommand& command, const std::string& radianceFolder,
                                         const std::string& workFolder, WorkFeedback* feedback,
                                         double maxSeconds = 120, size_t maxBytes = size_t(256) << 20);

}  // namespace olx::exchange
