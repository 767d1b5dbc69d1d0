#pragma once
// A run as a list of steps, the one form every command of the program makes:
// Radiance programs with argument lists (a pipeline of them, standard input
// from a file, standard output to a file) and the program's own steps
// (banners, deleting and renaming files, showing a picture, pausing). The
// same list is written as a POSIX sh script for the user to read and rerun
// (every word quoted, nothing of a file's contents read by the shell) and
// run by the run control (run_control.h), which starts every program by
// argument list, never through a shell.
#include <string>
#include <vector>

namespace lumora {

// One program of a pipeline: a lower-case Radiance program name (found in
// the Radiance folder's bin/, then on the search path) or a full path.
struct Command {
  std::string program;
  std::vector<std::string> arguments;
};

enum class StepKind {
  kSection,        // a banner: text (upper-cased when made)
  kEcho,           // a line of text in the output
  kRun,            // pipeline < input > output
  kDelete,         // files: pattern (one '*' at most)
  kRename,         // file -> target (an existing target is replaced)
  kShowPicture,    // a Radiance picture in the program's viewer, when it exists
  kShowConverted,  // another picture with the user's viewer program, when it exists
  kOpenText,       // a text file in the desktop's editor
  kPause,          // waits for Enter (scripts); the run window stays open
  kSkyIlluminance, // reads rtrace's output (file) and reports the sky's lux
  kRemoveScript,   // the script removes itself
};

struct Step {
  StepKind kind = StepKind::kEcho;
  std::string text;                // banner or echo text
  std::vector<Command> pipeline;   // kRun
  std::string input, output;       // kRun: standard input and output files ("" none)
  // kRun: further files the step writes (patterns), removed with the output
  // when the step fails or is cancelled, if they were made or changed by it.
  std::vector<std::string> makes;
  std::string file, target;        // the files of delete, rename, show, open, report
  std::string viewer;              // kShowConverted: the viewer program
};

// A run: where it runs, the Radiance folder its programs come from, and its
// steps. `name` is the script's file name ("LUM.sh", "CNV.sh").
struct RunPlan {
  std::string name;
  std::string folder;
  std::string radianceFolder;
  bool quiet = true;  // the script does not echo its commands
  // The program that shows pictures when a script is rerun by hand (this
  // program, which hands the picture to the running one).
  std::string viewerProgram;
  std::vector<Step> steps;
};

// Steps, made tersely.
Step Section(const std::string& text);
Step Echo(const std::string& text);
Step Run(Command command, const std::string& output = "", const std::string& input = "");
Step Pipe(std::vector<Command> pipeline, const std::string& output = "", const std::string& input = "");
Step Delete(const std::string& pattern);
Step Rename(const std::string& from, const std::string& to);
Step ShowPicture(const std::string& file);
Step ShowConverted(const std::string& viewer, const std::string& file);
Step OpenText(const std::string& file);
Step Pause();
Step ReportSkyIlluminance(const std::string& file);

// The word quoted for sh: in single quotes, a quote inside as '\''.
std::string ShellQuote(const std::string& word);
// The script: "#!/bin/sh", the banner comment, the environment (RAYPATH
// ".:<folder>/lib", <folder>/bin before PATH), then every step.
std::string ScriptText(const RunPlan& plan);
// One step's lines of the script (for tests).
std::string StepScript(const Step& step, const RunPlan& plan);
// The command line of a step as the run window shows it (quoted words).
std::string StepCaption(const Step& step);

// Steps that count towards "step k of n": the ones that do something.
bool CountsAsStep(const Step& step);

// The names a script or environment gives the Radiance folders.
std::string RadianceBinFolder(const std::string& radianceFolder);
std::string RadianceLibFolder(const std::string& radianceFolder);
// RAYPATH's value: ".:<folder>/lib".
std::string RayPathValue(const std::string& radianceFolder);

}  // namespace lumora
