#include "scripting/script_interpreter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>

#include "analysis/solar/sky_models.h"
#include "canvas/edit_cursor.h"
#include "common/escape.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "common/text_compare.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"

namespace olx::scripting {

namespace {

// The longest pause a command may ask for: a peer's "pause 999999999" must
// not hold the interpreter for ever.
constexpr unsigned kLongestPauseMs = 60000;

}  // namespace

ScriptInterpreter::ScriptInterpreter(olx::app::ProgramInterface& program) : program_(program) {}

int ScriptInterpreter::AnalysisSkyModel() { return program_.Analysis().settings.skyModel == kSkyUniform ? kSkyUniform : kSkyOvercast; }

ScriptInterpreter::~ScriptInterpreter() = default;

bool ScriptInterpreter::PumpMessagesFor(unsigned milliseconds) {
  if (milliseconds == 0) return true;
  if (!QCoreApplication::instance()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return true;
  }
  // A nested loop that sleeps until an event or the timer: user input,
  // timers and other programs' messages are served meanwhile. An Esc that
  // the program takes as a stop (a script's pause watches for it) ends it.
  QEventLoop loop;
  QTimer::singleShot(int(milliseconds), &loop, &QEventLoop::quit);
  const unsigned pressed = EscapePresses();
  bool stopped = false;
  QTimer poll;
  poll.setInterval(kEscapePollIntervalMs);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (EscapePresses() == pressed) return;
    stopped = true;
    loop.quit();
  });
  poll.start();
  loop.exec();
  return !stopped;
}

bool ScriptInterpreter::RunsWhileModal(std::string_view text) {
  const CommandWord* w = FindCommandWord(words::Families(), text);
  return w && (w->id == int(Family::kSiteName) || w->id == int(Family::kSitePosition));
}

int ScriptInterpreter::ExecuteRemote(std::string_view text) {
  Model3DClass& m = program_.Model();
  // A depth count, not a flag: a command that lets another one in (a pause)
  // keeps the automation state until the outermost one ends.
  struct Depth {
    ScriptInterpreter& s;
    Model3DClass& m;
    Depth(ScriptInterpreter& interpreter, Model3DClass& model) : s(interpreter), m(model) {
      if (s.remoteDepth_++ == 0) s.savedAutomation_ = m.remoteCommand;
      m.remoteCommand = kRemoteCommand;
    }
    ~Depth() {
      if (--s.remoteDepth_ == 0) m.remoteCommand = s.savedAutomation_;
    }
  } depth(*this, m);
  return ExecuteScriptCommand(text);
}

int ScriptInterpreter::ExecuteScriptCommand(std::string_view text) {
  // The text up to a NUL. Blanks at the end are no part of a name or path:
  // a shortcut's command text (which keeps one from its line's end) and a
  // peer's text give the same result.
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // A command longer than the language allows is refused whole: cut, its
  // path could name another file (a save would replace it and say done).
  if (text.size() > kCommandLength) {
    program_.Messages().Show(olx::app::CommandTooLongText(text), olx::app::kSetOk, olx::app::kKindError);
    return -1;
  }
  char buffer[kCommandLength + 1];
  const std::size_t n = text.size();
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  lastRefused_ = false;
  Command c;
  c.text = std::string_view(buffer, n);
  c.args = NextWord(c.text);

  try {
    // Adding an object or nodes ends before any command, whatever it is.
    if (EditCursorClass* cursor = window_.cursor; cursor && cursor->GetToolMode() == kToolAddObject)
      cursor->StartTool(-1, 0, 0);

    if (const CommandWord* w = FindCommandWord(words::ControlWords(), c.text)) return Control(w->id, c);
    return Families(c);
  } catch (const std::bad_alloc&) {
    Log("ERROR: Out of memory running \"" + std::string(c.text.substr(0, 64)) + "\".");
    return -1;
  } catch (const std::exception& e) {
    Log("ERROR: \"" + std::string(c.text.substr(0, 64)) + "\" failed: " + e.what());
    return -1;
  }
}

void ScriptInterpreter::Status(const char* message, const char* detail) {
  program_.Status().ShowStatus(message, detail);
}

void ScriptInterpreter::Log(const std::string& text) { program_.Messages().LogMessage(text); }

int ScriptInterpreter::Control(int word, const Command& c) {
  const std::string file = std::filesystem::path(program_.CurrentFile()).filename().string();
  const char* fileName = file.empty() ? nullptr : file.c_str();
  switch (ControlWord(word)) {
    case ControlWord::kScript:
      if (olx::app::ErrorLog* log = program_.Messages().Log()) log->Reset();
      sketchPenMode = 0;
      return 1;
    case ControlWord::kTest:
      testMode = 1;
      return 1;
    case ControlWord::kPause: {
      Status("Script paused...", "Please wait.");
      if (!MatchesWord(c.text, "paused", 6)) {
        const int ms = ReadWhole(c.args, 0);
        // Ended by Esc: a command the user stopped.
        if (ms > 0) {
          if (pausing) pausing(true);
          const bool waited = PumpMessagesFor(std::min<unsigned>(unsigned(ms), kLongestPauseMs));
          if (pausing) pausing(false);
          if (!waited) return -1;
        }
      }
      return 1;
    }
    case ControlWord::kAbort:
      Status(fileName, "Automation aborted.");
      EndHeldSketch();
      sketchPenMode = testMode = 0;
      return 1;
    case ControlWord::kDone:
      program_.Status().ShowMessage(fileName ? fileName : "Idle");
      EndHeldSketch();
      sketchPenMode = testMode = 0;
      return 1;
    case ControlWord::kEnd:
      Status(fileName, "Automation complete.");
      EndHeldSketch();
      sketchPenMode = testMode = 0;
      if (window_.updateInfoDisplay) window_.updateInfoDisplay();
      return 1;
  }
  return 0;
}

int ScriptInterpreter::Families(const Command& c) {
  const CommandWord* w = FindCommandWord(words::Families(), c.text);
  if (NamesMenuPath(c.text, w)) return RunMenuPath(FirstWord(c.text), FirstWord(c.args));
  if (!w) return 0;
  const int result = FamilyWord(*w, c);
  // The view's, the model files' and the display's words refuse a word they
  // do not have before they change anything, and none of their words is a
  // menu path: a whole path of theirs ("view.edit", "model.settings",
  // "display.attributes") runs its menu item.
  const Family family = Family(w->id);
  if (result == 0 && (family == Family::kView || family == Family::kModel || family == Family::kDisplay) &&
      NamesWholeMenuPath(c.text))
    return RunMenuPath(FirstWord(c.text), FirstWord(c.args));
  return result;
}

int ScriptInterpreter::FamilyWord(const CommandWord& w, const Command& c) {
  Command f = c;
  f.verb = c.text.substr(std::min<std::size_t>(std::size_t(w.significant), c.text.size()));
  switch (Family(w.id)) {
    case Family::kApp: return App(f);
    case Family::kMenu: return Menu(f);
    case Family::kWeather: return Weather(f);
    case Family::kModel: return ModelFiles(f);
    case Family::kSiteName: return SiteName(f);
    case Family::kSitePosition: return SitePosition(f);
    case Family::kSet: return Set(f);
    case Family::kObject: return Object(f);
    case Family::kSelect: return Select(f);
    case Family::kDisplay: return Display(f);
    case Family::kSelection: return Selection(f);
    case Family::kRedraw: return Redraw();
    case Family::kCalc: {
      const int result = Calc(f);
      lastRefused_ = result == 0 && IsCalcSubject(f.verb);
      return result;
    }
    case Family::kOpenGL: return OpenGL(f);
    case Family::kGrid: return Grid(f);
    case Family::kGrid3D: return Grid3D(f);
    case Family::kRay: return Ray(f);
    case Family::kRays: return Rays(f);
    case Family::kView: return View(f);
    case Family::kSunPath: return SunPath(f);
    case Family::kGraph: return Graph(f);
  }
  return 0;
}

}  // namespace olx::scripting
