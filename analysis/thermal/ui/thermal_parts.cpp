#include "analysis/thermal/ui/thermal_parts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <ctime>
#include <functional>

#include "analysis/insolation/grid_comfort.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/adjacency_file.h"
#include "analysis/thermal/thermal_engine.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/escape.h"
#include "common/length_units.h"
#include "common/undo_step_codes.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/undo_store.h"

namespace olx::app {

namespace {

// The views hear that the adjacencies and shading tables are new.
constexpr int kNotifyAdjacencies = 209;

void PaintPendingWindows() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

ThermalAnswer FromResult(int result) {
  if (result == kResultOk) return ThermalAnswer::kOk;
  if (result == kResultThird) return ThermalAnswer::kSettings;
  return ThermalAnswer::kCancel;
}

// A window shown again in front of the main window and active.
void BackInFront(QWidget* window) {
  if (!window || !window->isVisible()) return;
  window->raise();
  window->activateWindow();
}

int ToResult(ThermalAnswer answer) {
  switch (answer) {
    case ThermalAnswer::kOk: return kResultOk;
    case ThermalAnswer::kSettings: return kResultThird;
    default: return kResultCancel;
  }
}

}  // namespace

ThermalParts::ThermalParts(ProgramInterface& program, QWidget* frame)
    : program_(program), frame_(frame), engine_(TheThermalEngine()) {
  ThermalLinks& l = engine_.links;
  l.model = &program.Model();
  l.analysis = &program.Analysis();
  l.elements = &program.Library();
  l.schedules = &program.Schedules();
  // The program starts pricing in the user's currency; a model read later
  // brings its own.
  engine_.currency = program.Settings().currency.substr(0, 4);
  // The engine's long runs show their bar whoever started them: the menu,
  // a script or a peer's command (the model shows no bar of its own while
  // a remote command runs); Esc, the stop flag and the status texts are
  // the program's.
  feedback_ = std::make_unique<WorkFeedback>(program.Feedback().Flag());
  feedback_->escape = [&program] { return program.Feedback().escape && program.Feedback().escape(); };
  feedback_->step = [&program](int step) { program.Feedback().Step(step); };
  feedback_->status = [&program](const char* message, const char* detail) { program.Feedback().Status(message, detail); };
  feedback_->progress = [&program](float fraction) { program.Status().SetProgress(fraction); };
  l.feedback = feedback_.get();
  ThermalHost& h = engine_.host;
  h.ask = [this, &program](const std::string& text, ThermalButtons buttons, ThermalAnswer unattended) {
    const int set = buttons == ThermalButtons::kOkCancelSettings ? kSetOkCancelSettings : kSetOkCancel;
    QWidget* over = QApplication::activeWindow();
    if (over && !qobject_cast<QDialog*>(over)) askedOver_ = over;
    const ThermalAnswer answer = FromResult(program.Messages().Show(text, set, kKindQuestion, ToResult(unattended)));
    BackInFront(askedOver_);
    // What the box covered (the error log, the results) is painted before
    // the work the answer starts.
    PaintPendingWindows();
    return answer;
  };
  h.message = [&program](const std::string& text) { program.Messages().Show(text, kSetOk, kKindWarning); };
  h.warning = [&program](int code, int a, int b) {
    ErrorLog* log = program.Messages().Log();
    if (!log) return 0;
    const int before = log->WarningCount();
    const int result = log->AddWarning(code, a, b);
    // The log opens with its first line: painted at once, not when the
    // work that found the line ends.
    if (before == 0 && log->WarningCount() > 0) PaintPendingWindows();
    return result;
  };
  h.warningCount = [&program] {
    ErrorLog* log = program.Messages().Log();
    return log ? log->WarningCount() : 0;
  };
  // Both are offered by a question of a running calculation (a page's
  // Recalculate runs outside any command): nested in it, never refused. Their
  // dialogs are the main window's, which then covers the window the question
  // was asked over (the results window): that one comes back in front.
  // Right after a box the window manager may not have handed the keyboard
  // back yet (no window is active): the window the question was asked over
  // is the one to bring back.
  auto withinCalculation = [this, &program](int command) {
    QPointer<QWidget> asking = askedOver_ ? askedOver_.data() : QApplication::activeWindow();
    const int done = program.Dispatcher().DoCommandWithinCalculation(command, 0);
    BackInFront(asking);
    return done;
  };
  h.adjacencySettings = [withinCalculation] { return withinCalculation(cmd::kInterZonalAdjacencies); };
  h.chooseWeatherFile = [withinCalculation] { return withinCalculation(cmd::kSelectWeatherFile); };
  h.clock = [] { return std::int32_t(std::time(nullptr)); };
  h.showDay = [&program](bool) { program.RedrawViews(); };
  // Grid comfort takes the day's zone temperatures from the engine.
  TheComfortZoneDays() = [this](int day, bool ask) { return ComfortDay(day, ask); };
}

ThermalParts::~ThermalParts() {
  TheComfortZoneDays() = nullptr;
  engine_.links = ThermalLinks{};
  engine_.host = ThermalHost{};
}

int ThermalParts::ComfortDay(int day, bool ask) {
  ThermalAnalysisClass& e = Engine();
  if (ask) {
    if (!e.CheckAdjacencies(0) || !e.CheckClimateLoaded()) return 0;
  } else {
    if (e.GraphDay() == day) return 1;
    std::vector<AdjacencyRecord> records;
    if (!e.Climate().IsLoaded() || !e.ReadAdjacencyRecords(records)) return 0;
  }
  e.SetGraphDay(day);
  return e.CalcDailyTemperatures() == 1 ? 1 : 0;
}

ThermalAnalysisClass& ThermalParts::Engine() {
  engine_.links.modelPath = program_.CurrentFile();
  return engine_;
}

int ThermalParts::InterZonalAdjacencies() {
  Model3DClass& model = program_.Model();
  AdjacencyValues values = ReadAdjacencyValues(model, ShadingMaskAccuracy());
  // Nobody to ask (another program's or a script's command): the settings
  // as the dialog would have shown them.
  if (!program_.Messages().MayAsk()) {
    program_.Messages().NotAsked("Inter-Zonal Adjacencies", "the current settings were taken");
  } else {
    AdjacencyDialog dialog(values, GlobalLengthUnits, frame_);
    dialog.SetHelp(HelpTopicShower(program_));
    if (dialog.exec() != QDialog::Accepted) return 0;
    values = dialog.Values();
  }
  program_.Undo().StoreUndo(kUndoModelChanges, 0);
  ApplyAdjacencyValues(values, model, ShadingMaskAccuracy());
  PaintPendingWindows();  // what the dialog covered, before the work
  int done = 0;
  {
    CalculationGuard guard;
    done = Engine().CalcInterZonalAdjacencies();
  }
  if (done && values.autoSave) program_.Dispatcher().DoCommand(cmd::kSaveAfterCalculation, 0);
  model.UpdateInterface(kNotifyAdjacencies);
  program_.CalculationEnded();
  return done;
}

std::unique_ptr<ThermalParts> InstallThermalParts(ProgramInterface& program, WindowInterface& window,
                                                  CommandSet& commands) {
  auto parts = std::make_unique<ThermalParts>(program, window.Frame());
  ThermalParts* p = parts.get();
  commands.Bind(cmd::kInterZonalAdjacencies, [p](int) { return Recorded(p->InterZonalAdjacencies()); });
  return parts;
}

}  // namespace olx::app
