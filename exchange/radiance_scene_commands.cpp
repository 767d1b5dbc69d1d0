/*
 * Runs the generator command lines of Radiance scenes without a shell. ParseRadianceCommand splits
 * the text into stages and settles what can be refused from the words alone; SpecialFileArgument
 * then looks at the files the arguments name, and RunRadianceCommand starts the stages as joined
 * processes and collects what the last one writes. A refusal travels in the command's `refused`
 * text, and a command carrying one is not started. Errors come back as phrases beginning with "it"
 * or "the program", ready to be put into a longer message.
 */
#include "exchange/radiance_scene_commands.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "common/file_helpers.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/work_feedback.h"
#include "exchange/radiance_export.h"

namespace olx::exchange {

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string ProgramList() {
  std::string list;
  for (const std::string& p : RadianceScenePrograms()) list += (list.empty() ? "" : ", ") + p;
  return list;
}

// xform runs with -c (commands in the files it reads are written out, not
// started through a shell): "-e" among its leading options goes, -c ends
// them, and an argument file (-f), which could hold anything, is refused.
std::string VetXform(std::vector<std::string>& args) {
  // The whole list is searched, not just the leading options, and before anything is changed, so a
  // refusal leaves the arguments as they were.
  if (std::find(args.begin(), args.end(), "-f") != args.end())
    return "it gives xform an argument file (-f), whose lines could start other programs";
  std::vector<std::string> out;
  size_t i = 0;
  // xform's leading options: -m and -n take a value; -c, -e and -I none.
  while (i < args.size()) {
    const std::string& a = args[i];
    // An -m or -n without a value falls through to the break and stays in the tail, for xform
    // itself to complain about.
    if ((a == "-m" || a == "-n") && i + 1 < args.size()) {
      out.push_back(a);
      out.push_back(args[i + 1]);
      i += 2;
    } else if (a == "-c" || a == "-I") {
      out.push_back(a);
      ++i;
    } else if (a == "-e") {
      ++i;
    } else {
      break;
    }
  }
  // The arguments "-e -m glass -t 0 0 1 a.rad" become "-m glass -c -t 0 0 1 a.rad": the loop stops
  // at -t, and the rest follows -c untouched.
  out.push_back("-c");
  out.insert(out.end(), args.begin() + long(i), args.end());
  args = std::move(out);
  return "";
}

// Why a stage failed, in words of our own and of the command line alone.
// Radiance's programs quote what they could not read (xform the word it
// took for a type, a calculation file's line with a caret under it, a data
// file's bad value), so a scene naming any file the user may read would
// show its lines: their messages are never shown. Kept from them are the
// file they name, when it is one of the stage's own arguments in one of
// the shapes they name files in ("(FILE)", "FILE, line N", "FILE: ...",
// "cannot open/find file "FILE"", the name perhaps after the folder it
// was found in), and the line number.
std::string FailureText(const RadianceCommandStage& stage, const std::string& messages, bool crashed, int exitCode) {
  std::string text =
      stage.program + (crashed ? " ended abnormally" : " stopped (exit code " + std::to_string(exitCode) + ")");
  // Gives the whole line around a position. On a last line without a newline, find returns npos
  // and the huge length makes substr take the rest.
  auto lineOf = [&messages](size_t at) {
    const size_t start = messages.rfind('\n', at);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return messages.substr(from, messages.find('\n', at) - from);
  };
  for (const std::string& a : stage.args) {
    // An empty argument would match at every position, and one with a newline cannot fit the
    // one-line shapes tested below.
    if (a.empty() || a.find('\n') != std::string::npos) continue;
    for (size_t at = messages.find(a); at != std::string::npos; at = messages.find(a, at + 1)) {
      // The name may follow the folder the program found it in ("./a.cal").
      size_t start = at;
      while (start > 0 && !std::strchr(" \t\n\"'(", messages[start - 1])) --start;
      // For the argument "a.cal", the text "./a.cal" passes because a '/' stands before the match,
      // while "extra.cal" does not: there the match is just the tail of another name.
      if (start < at && messages[at - 1] != '/') continue;
      const char before = start == 0 ? '\n' : messages[start - 1];
      const size_t end = at + a.size();
      const char after = end < messages.size() ? messages[end] : '\n';
      const bool bracketed = before == '(' && after == ')';
      const bool quoted = before == '"' && after == '"';
      const bool leading = before == '\n' && (after == ':' || after == ',');
      if (!bracketed && !quoted && !leading) continue;
      const std::string line = lineOf(at);
      // The line is searched for this word but never returned; the text is built from fixed words
      // and the argument.
      if (line.find("cannot") != std::string::npos) return text + ": it cannot open the file \"" + a + "\"";
      if (quoted) continue;  // a quoted word is the file only when it cannot be opened
      long number = 0;
      if (messages.compare(end, 7, ", line ") == 0) number = std::strtol(messages.c_str() + end + 7, nullptr, 10);
      return text + " on what it read " + (number > 0 ? "at line " + std::to_string(number) + " of" : "from") +
             " the file \"" + a + "\"";
    }
  }
  // Leaving out the first letter matches both "Usage:" and "usage:".
  if (messages.find("sage:") != std::string::npos) return text + ": its arguments are not those it takes";
  return text;
}

}  // namespace

const std::vector<std::string>& RadianceScenePrograms() {
  // The parser accepts these names and no others, and the refusal messages list them from here, so
  // a change to the list reaches both.
  static const std::vector<std::string> programs = {"xform",  "gensky", "gendaylit", "genbox",
                                                    "genrev", "genworm", "gensurf",  "genprism"};
  return programs;
}

RadianceCommand ParseRadianceCommand(const std::string& text, const std::string& radianceFolder) {
  // Reads the quoting as sh does, but refuses what a shell would expand. "genbox m 'a b' 1 2 3 |
  // xform -t 0 0 1" gives two stages, the first with "a b" as one argument, the second with -c put
  // before -t. After a refusal `stages` may already hold the earlier stages, so callers must test
  // `refused` first.
  RadianceCommand c;
  std::vector<std::vector<std::string>> stages(1);
  std::string word;
  bool inWord = false;
  auto refuse = [&c](const std::string& why) {
    // The first reason is kept while the scan goes on; an unclosed quote found later still
    // replaces it.
    if (c.refused.empty()) c.refused = why;
  };
  auto endWord = [&] {
    // The flag, not the word's length, tells whether there is a word, so '' counts as an empty
    // argument.
    if (inWord) stages.back().push_back(word);
    word.clear();
    inWord = false;
  };
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char ch = text[i];
    if (ch == '\\') {
      if (i + 1 >= n) {
        word += ch;
        inWord = true;
        continue;
      }
      const char next = text[++i];
      if (next == '\n') continue;  // the line goes on
      if (next == '\r' && i + 1 < n && text[i + 1] == '\n') {
        ++i;
        continue;
      }
      word += next;
      inWord = true;
      continue;
    }
    if (ch == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string::npos) {
        c.unterminated = true;
        break;
      }
      // Nothing is special between single quotes, and the piece joins the word around it: a'b c'd
      // is the one word "ab cd".
      word += text.substr(i + 1, end - i - 1);
      inWord = true;
      i = end;
      continue;
    }
    if (ch == '"') {
      inWord = true;
      for (++i; i < n && text[i] != '"'; ++i) {
        // Inside double quotes a backslash escapes just these characters and is kept before
        // others, so "\t" stays two characters. An escaped '$' is taken here and does not reach
        // the refusal below.
        if (text[i] == '\\' && i + 1 < n && std::strchr("$`\"\\\n", text[i + 1])) {
          if (text[i + 1] != '\n') word += text[i + 1];
          ++i;
          continue;
        }
        if (text[i] == '$' || text[i] == '`')
          refuse(std::string("it uses '") + text[i] + "' inside quotes, which only a shell expands");
        word += text[i];
      }
      if (i >= n) {
        c.unterminated = true;
        break;
      }
      continue;
    }
    if (IsBlankChar(ch)) {
      endWord();
      continue;
    }
    if (ch == '#' && !inWord) break;  // a comment, as sh reads it
    if (ch == '|') {
      endWord();
      // Catches a leading '|' as well as "||", so the stages before the last have at least one
      // word.
      if (stages.back().empty()) refuse("one of its commands is empty");
      stages.emplace_back();
      continue;
    }
    if (std::strchr(";&<>()`$*?[]{}", ch) || (ch == '~' && !inWord))
      refuse(std::string("it uses '") + ch + "', which only a shell understands");
    word += ch;
    inWord = true;
  }
  if (c.unterminated) {
    c.refused = "a quote in it is never closed";
    return c;
  }
  endWord();
  if (stages.back().empty()) refuse(stages.size() > 1 ? "it ends with '|'" : "it names no program");
  if (!c.refused.empty()) return c;
  const std::vector<std::string>& allowed = RadianceScenePrograms();
  for (std::vector<std::string>& words : stages) {
    RadianceCommandStage s;
    // front() is valid because empty stages were refused above.
    s.program = words.front();
    s.args.assign(words.begin() + 1, words.end());
    // xform copies its arguments into a table of 256.
    if (s.args.size() > 200) {
      c.refused = "it gives \"" + s.program + "\" more than 200 arguments";
      return c;
    }
    if (const size_t slash = s.program.rfind('/'); slash != std::string::npos) {
      const std::string name = s.program.substr(slash + 1);
      // The path is compared as text, so another spelling of the same folder is refused. An
      // accepted one is cut to its bare name, and the run puts its own folder in front again.
      if (radianceFolder.empty() || s.program != radianceFolder + "/bin/" + name) {
        c.refused = "it names the program \"" + s.program +
                    "\" by a path; only Radiance's scene generators run (" + ProgramList() + ")";
        return c;
      }
      s.program = name;
    }
    if (std::find(allowed.begin(), allowed.end(), s.program) == allowed.end()) {
      c.refused = "it runs \"" + s.program + "\", which is not one of Radiance's scene generators (" +
                  ProgramList() + ")";
      return c;
    }
    if (s.program == "xform") {
      if (std::string why = VetXform(s.args); !why.empty()) {
        c.refused = why;
        return c;
      }
    }
    c.stages.push_back(std::move(s));
  }
  return c;
}

RadianceSceneLimits& SceneCommandLimits() {
  // One object for the whole process: a change made through the reference holds for later readers.
  static RadianceSceneLimits limits;
  return limits;
}

std::string SpecialFileArgument(const RadianceCommand& command, const std::string& workFolder) {
  for (const RadianceCommandStage& s : command.stages) {
    for (const std::string& a : s.args) {
      if (a.empty()) continue;
      // Arguments are tried as paths without knowing which ones are files; a number such as "1.5"
      // normally fails stat and is passed over. Relative names start at the work folder, which is
      // where the programs run.
      const std::string path = a.front() == '/' ? a : workFolder + "/" + a;
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) continue;
      return "it gives \"" + s.program + "\" the file \"" + a + "\", which " + UserFileProblem(path);
    }
  }
  return "";
}

std::string ConfiguredRadianceFolder() {
  const std::string folder = NormaliseRadiancePath(ReadSetting(::orielux_settings::kRadianceFolder));
  if (folder.empty()) return "";
  // One program stands for the installation here; RunRadianceCommand checks the ones it needs. An
  // empty result means either no setting or no executable xform.
  return QFileInfo(QString::fromStdString(folder + "/bin/xform")).isExecutable() ? folder : "";
}

RadianceCommandOutput RunRadianceCommand(const RadianceCommand& command, const std::string& radianceFolder,
                                         const std::string& workFolder, WorkFeedback* feedback, double maxSeconds,
                                         size_t maxBytes) {
  RadianceCommandOutput r;
  if (!command.refused.empty() || command.stages.empty()) {
    r.error = command.refused.empty() ? "it names no program" : command.refused;
    return r;
  }
  const QString bin = QString::fromStdString(radianceFolder + "/bin/");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The current folder comes first, so a file beside the scene is found before one of the same
  // name in Radiance's library.
  env.insert("RAYPATH", QString::fromStdString(".:" + radianceFolder + "/lib"));
  env.insert("PATH", bin + ":" + env.value("PATH"));
  const size_t count = command.stages.size();
  std::vector<std::unique_ptr<QProcess>> stages;
  std::vector<std::unique_ptr<QTemporaryFile>> errors;
  for (size_t i = 0; i < count; ++i) {
    const QString program = bin + QString::fromStdString(command.stages[i].program);
    // The programs are checked before the first one starts, so a missing one leaves nothing
    // running.
    if (!QFileInfo(program).isExecutable()) {
      r.error = "the program " + program.toStdString() + " is not there";
      return r;
    }
    stages.push_back(std::make_unique<QProcess>());
    // What each program says goes to a file of its own: a pipe nobody reads
    // could fill and stop it.
    errors.push_back(std::make_unique<QTemporaryFile>());
    if (!errors.back()->open()) {
      r.error = "no temporary file could be made for its messages";
      return r;
    }
    stages.back()->setStandardErrorFile(errors.back()->fileName());
    stages.back()->setProcessEnvironment(env);
    stages.back()->setWorkingDirectory(QString::fromStdString(workFolder));
  }
  // A first program that reads its standard input meets the end at once instead of waiting for
  // ever.
  stages.front()->setStandardInputFile(QProcess::nullDevice());
  // Qt needs the pipes set up before the processes start. The last stage's output stays
  // unconnected and is read below.
  for (size_t i = 0; i + 1 < count; ++i) stages[i]->setStandardOutputProcess(stages[i + 1].get());
  for (size_t i = 0; i < count; ++i) {
    QStringList args;
    for (const std::string& a : command.stages[i].args) args << QString::fromStdString(a);
    // The arguments go over as a list, so blanks and quotes in them are not interpreted again.
    stages[i]->start(bin + QString::fromStdString(command.stages[i].program), args, QIODevice::ReadOnly);
  }
  auto endAll = [&stages] {
    for (auto& p : stages) {
      if (p->state() != QProcess::NotRunning) {
        // Killed processes are waited for, so that they are gone before their QProcess objects are
        // destroyed.
        p->kill();
        p->waitForFinished(2000);
      }
    }
  };
  for (auto& p : stages) {
    if (!p->waitForStarted(10000)) {
      r.error = "the program " + p->program().toStdString() + " could not be started";
      endAll();
      return r;
    }
  }
  QProcess& last = *stages.back();
  QElapsedTimer clock;
  clock.start();
  while (last.state() != QProcess::NotRunning) {
    // The wait is at most 100 ms, so the size, cancel and time checks also run while the program
    // is silent.
    last.waitForReadyRead(100);
    const QByteArray part = last.readAllStandardOutput();
    r.output.append(part.constData(), size_t(part.size()));
    // The test follows the append, so the output may pass the limit by one portion. The shift
    // gives whole megabytes: 67108864 >> 20 is 64.
    if (r.output.size() > maxBytes) {
      endAll();
      r.tooMuch = true;
      r.error = "it writes more than " + std::to_string(maxBytes >> 20) + " MB";
      return r;
    }
    if (feedback && feedback->Cancelled()) {
      endAll();
      r.cancelled = true;
      r.error = "it was stopped";
      return r;
    }
    if (clock.elapsed() > qint64(maxSeconds * 1000)) {
      endAll();
      r.tooLong = true;
      r.error = "it ran for more than " + std::to_string(qint64(maxSeconds)) + " seconds";
      return r;
    }
  }
  // Fetches what arrived between the last read and the program's end, which is why the size is
  // tested once more below.
  const QByteArray rest = last.readAllStandardOutput();
  r.output.append(rest.constData(), size_t(rest.size()));
  // The loop watched just the last stage. Earlier ones get up to ten seconds each to finish; one
  // that endAll then has to kill counts as crashed below.
  for (auto& p : stages) p->waitForFinished(10000);
  endAll();
  if (r.output.size() > maxBytes) {
    r.tooMuch = true;
    r.error = "it writes more than " + std::to_string(maxBytes >> 20) + " MB";
    return r;
  }
  std::string why;
  // All stages are looked at: an earlier one may fail while the last still exits with 0 after
  // reading a cut-off scene.
  for (size_t i = 0; i < count; ++i) {
    const bool crashed = stages[i]->exitStatus() != QProcess::NormalExit;
    if (!crashed && stages[i]->exitCode() == 0) continue;
    errors[i]->seek(0);
    const QByteArray said = errors[i]->read(64 * 1024);
    why += (why.empty() ? ": " : "; ") +
           FailureText(command.stages[i], said.toStdString(), crashed, stages[i]->exitCode());
  }
  if (!why.empty()) {
    // The output collected so far stays in the result, so callers must go by `ok`, which is set on
    // the full path alone.
    r.error = "it failed" + why;
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace olx::exchange
