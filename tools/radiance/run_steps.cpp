/*
 * Builds the steps of a run plan and puts them into words in two ways: a caption for the log and
 * progress display, and shell text for a script that repeats the run on its own. Each maker fills
 * only the fields its kind uses. PipelineText serves both forms, so the command shown is the
 * command the script holds. ScriptText writes the environment first and then StepScript's text for
 * each step in order. Words taken from the plan pass through ShellQuote before they enter a
 * command.
 */
#include "tools/radiance/run_steps.h"

#include <cctype>
#include <utility>

#include "tools/radiance/tool_state.h"

namespace lumora {

namespace {

const char* const kRule = "===========================================";  // 43 signs

std::string Upper(std::string text) {
  // The cast is needed because toupper is undefined for negative values, which a plain char can
  // hold for bytes above 127.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A delete pattern with its one '*' left to the shell, the rest quoted.
std::string QuotedPattern(const std::string& pattern) {
  // "my run*.hdr" becomes 'my run'*'.hdr'. Only the first star stays outside the quotes; a second
  // one would be matched literally.
  const std::size_t star = pattern.find('*');
  if (star == std::string::npos) return ShellQuote(pattern);
  std::string out;
  if (star > 0) out += ShellQuote(pattern.substr(0, star));
  out += '*';
  if (star + 1 < pattern.size()) out += ShellQuote(pattern.substr(star + 1));
  return out;
}

std::string CommandWords(const Command& c) {
  std::string line = ShellQuote(c.program);
  for (const std::string& a : c.arguments) line += " " + ShellQuote(a);
  return line;
}

// Input goes to the first program and output comes from the last: 'a' < 'in' | 'b' > 'out'.
std::string PipelineText(const Step& step) {
  std::string line;
  for (std::size_t i = 0; i < step.pipeline.size(); ++i) {
    if (i) line += " | ";
    line += CommandWords(step.pipeline[i]);
    if (i == 0 && !step.input.empty()) line += " < " + ShellQuote(step.input);
  }
  if (!step.output.empty()) line += " > " + ShellQuote(step.output);
  return line;
}

}  // namespace

Step Section(const std::string& text) {
  Step s;
  s.kind = StepKind::kSection;
  s.text = Upper(text);
  return s;
}

Step Echo(const std::string& text) {
  Step s;
  s.kind = StepKind::kEcho;
  s.text = text;
  return s;
}

Step Run(Command command, const std::string& output, const std::string& input) {
  return Pipe({std::move(command)}, output, input);
}

// Does not fill makes: a caller whose programs write files besides output must add their patterns,
// or a failed step leaves them behind.
Step Pipe(std::vector<Command> pipeline, const std::string& output, const std::string& input) {
  Step s;
  s.kind = StepKind::kRun;
  s.pipeline = std::move(pipeline);
  s.output = output;
  s.input = input;
  return s;
}

Step Delete(const std::string& pattern) {
  Step s;
  s.kind = StepKind::kDelete;
  s.file = pattern;
  return s;
}

Step Rename(const std::string& from, const std::string& to) {
  Step s;
  s.kind = StepKind::kRename;
  s.file = from;
  s.target = to;
  return s;
}

Step ShowPicture(const std::string& file) {
  Step s;
  s.kind = StepKind::kShowPicture;
  s.file = file;
  return s;
}

Step ShowConverted(const std::string& viewer, const std::string& file) {
  Step s;
  s.kind = StepKind::kShowConverted;
  s.viewer = viewer;
  s.file = file;
  return s;
}

Step OpenText(const std::string& file) {
  Step s;
  s.kind = StepKind::kOpenText;
  s.file = file;
  return s;
}

Step Pause() {
  Step s;
  s.kind = StepKind::kPause;
  return s;
}

Step ReportSkyIlluminance(const std::string& file) {
  Step s;
  s.kind = StepKind::kSkyIlluminance;
  s.file = file;
  return s;
}

// Inside single quotes the shell changes nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens it again. "it's" becomes 'it'\''s', and an empty
// word becomes '' and stays an argument.
std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string RadianceBinFolder(const std::string& radianceFolder) { return radianceFolder + "/bin"; }
std::string RadianceLibFolder(const std::string& radianceFolder) { return radianceFolder + "/lib"; }
// The dot comes first, so a file in the run's folder is found before one of the same name in the
// library.
std::string RayPathValue(const std::string& radianceFolder) { return ".:" + RadianceLibFolder(radianceFolder); }

// Steps that only print or wait are left out of the numbering shown as "step k of n".
bool CountsAsStep(const Step& step) {
  return step.kind != StepKind::kSection && step.kind != StepKind::kEcho && step.kind != StepKind::kPause;
}

std::string StepCaption(const Step& step) {
  switch (step.kind) {
    case StepKind::kSection:
    case StepKind::kEcho: return step.text;
    case StepKind::kRun: return PipelineText(step);
    case StepKind::kDelete: return "delete " + step.file;
    case StepKind::kRename: return "rename " + step.file + " to " + step.target;
    case StepKind::kShowPicture: return "show " + step.file;
    case StepKind::kShowConverted: return "show " + step.file + " with " + step.viewer;
    case StepKind::kOpenText: return "open " + step.file;
    case StepKind::kPause: return "pause";
    case StepKind::kSkyIlluminance: return "sky illuminance from " + step.file;
    case StepKind::kRemoveScript: return "remove the script";
  }
  return {};
}

// The script runs under "set -e", so a command whose failure should not stop it has to end with
// success by itself. Each text ends with a line break because ScriptText joins them directly. A
// run step must have at least one program, since front() is read.
std::string StepScript(const Step& step, const RunPlan& plan) {
  switch (step.kind) {
    case StepKind::kSection:
      return std::string("# ") + kRule + "\necho " + ShellQuote("LUMORA: " + step.text) + "\n# " + kRule + "\n";
    case StepKind::kEcho:
      return "echo " + ShellQuote(step.text) + "\n";
    case StepKind::kRun: {
      // A failed program leaves no cut output behind and stops the script.
      // Of the further files it writes, only those it made or changed go
      // (newer than a stamp taken before it): pictures of other runs that
      // share the run name's start stay.
      const std::string failed = "echo " + ShellQuote("LUMORA: FAILED: " + step.pipeline.front().program) + " >&2";
      std::string remove;
      if (!step.output.empty()) remove += "  rm -f -- " + ShellQuote(step.output) + "\n";
      std::string stamp, names;
      // Makes of "a*" and "b" give -name 'a*' -o -name 'b'. The quotes keep the star from the
      // shell, so find does the matching.
      for (const std::string& m : step.makes) names += (names.empty() ? "-name " : " -o -name ") + ShellQuote(m);
      if (!names.empty()) {
        stamp = "lumora_stamp=$(mktemp ./.lumora-stamp.XXXXXX)\n";
        // The parentheses make -newer apply to all the names, and -maxdepth 1 keeps files in
        // subfolders out of reach.
        remove += "  find . -maxdepth 1 -newer \"$lumora_stamp\" \\( " + names + " \\) -exec rm -f -- {} +\n" +
                  "  rm -f -- \"$lumora_stamp\"\n";
      }
      // As the condition of an "if", a failing pipeline does not trigger "set -e", so the removal
      // and the message still run before "exit 1".
      return stamp + "if ! " + PipelineText(step) + "; then\n" + remove + "  " + failed + "\n  exit 1\nfi\n" +
             (names.empty() ? "" : "rm -f -- \"$lumora_stamp\"\n");
    }
    case StepKind::kDelete:
      // The "--" keeps a name that starts with '-' from being read as an option, and -f makes a
      // missing file no error.
      return "rm -f -- " + QuotedPattern(step.file) + "\n";
    case StepKind::kRename:
      return "mv -f -- " + ShellQuote(step.file) + " " + ShellQuote(step.target) + "\n";
    case StepKind::kShowPicture:
      if (plan.viewerProgram.empty()) return "echo " + ShellQuote("Picture: " + step.file) + "\n";
      // An "if" whose test fails ends with status 0, so a missing picture does not stop the
      // script.
      return "if [ -e " + ShellQuote(step.file) + " ]; then " + ShellQuote(plan.viewerProgram) + " " +
             ShellQuote("-view") + " " + ShellQuote(step.file) + "; fi\n";
    case StepKind::kShowConverted:
      return "if [ -e " + ShellQuote(step.file) + " ]; then " +
             ShellQuote(step.viewer.empty() ? std::string("xdg-open") : step.viewer) + " " + ShellQuote(step.file) +
             "; fi\n";
    case StepKind::kOpenText:
      // Without "|| true" a desktop that cannot open the file would end the script.
      return ShellQuote("xdg-open") + " " + ShellQuote(step.file) + " || true\n";
    case StepKind::kPause:
      // read fails at the end of input, for instance when no terminal is attached; the script goes
      // on then.
      return "printf '%s' " + ShellQuote("Press Enter to continue . . . ") + "\nread -r lumora_answer || true\n";
    case StepKind::kSkyIlluminance:
      // The weights add up to 1, so the values 100 100 100 give 179 * 100 = 17900 lux.
      return "awk '{ printf \"LUMORA: SKY ILLUMINANCE %.0f LUX\\n\", 179 * (0.265 * $1 + 0.670 * $2 + 0.065 * "
             "$3) }' " +
             ShellQuote(step.file) + "\n";
    case StepKind::kRemoveScript:
      return "rm -f -- \"$0\"\n";
  }
  return {};
}

std::string ScriptText(const RunPlan& plan) {
  std::string t = "#!/bin/sh\n";
  t += std::string("# ") + kRule + "\n# RADIANCE Control Panel Batch File.\n";
  t += "# Written by Lumora " + std::string(kProgramVersion) + ": rerun it with  sh " + ShellQuote(plan.name) + "\n";
  t += "# Every name is quoted; the shell never reads a file's contents as commands.\n";
  t += std::string("# ") + kRule + "\n";
  // Any later command that fails ends the script, unless its step text catches the failure.
  t += "set -e\n";
  if (!plan.quiet) t += "set -x\n";
  // The steps name files relative to the script's folder, so the script works from whichever
  // folder it is called.
  t += "cd -- \"$(dirname -- \"$0\")\"\n";
  t += std::string("# ") + kRule + "\necho " + ShellQuote("LUMORA: SETTING UP ENVIRONMENT VARIABLES...") + "\n# " +
       kRule + "\n";
  t += "RAYPATH=" + ShellQuote(RayPathValue(plan.radianceFolder)) + "\nexport RAYPATH\n";
  // The folder is quoted apart from "$PATH", which must stay in double quotes to be expanded when
  // the script runs.
  t += "PATH=" + ShellQuote(RadianceBinFolder(plan.radianceFolder)) + ":\"$PATH\"\nexport PATH\n";
  for (const Step& step : plan.steps) t += StepScript(step, plan);
  return t;
}

}  // namespace lumora
