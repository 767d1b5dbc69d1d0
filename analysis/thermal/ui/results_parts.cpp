#include "analysis/thermal/ui/results_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>

#include <functional>
#include <utility>

#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/solar/ray_cost_settings.h"
#include "analysis/solar/ui/overshadowing_parts.h"
#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "analysis/solar/ui/solar_parts.h"
#include "analysis/thermal/resource_run.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/drawing_output.h"
#include "common/file_dialog.h"
#include "common/file_helpers.h"
#include "common/widgets/window_place_widget.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "thermal/widgets/zone_commands.h"

namespace olx::app {

namespace {
constexpr int kPickSchedules = 2;  // the pick list's schedule mode
}

ResultsParts::ResultsParts(ProgramInterface& program, WindowInterface& w, ThermalParts& thermal, SolarParts* solar,
                           olx::thermal::ZoneCommands* zones)
    : program_(program), window(w), thermalParts_(thermal), solarParts_(solar), zones_(zones), graph_(thermal.Engine()) {
  const UserSettings& u = program.Settings();
  graph_.colours.background = TColor(u.canvasColour);
  graph_.colours.text = TColor(u.defaultColour);
  graph_.colours.highlight = TColor(u.selectedColour);
  graph_.colours.grid = TColor(u.gridColour);
  graph_.colours.invalid = TColor(u.invalidColour);
  graph_.library = &program.Library();

  ResultsWindowHost h;
  // The dialogs of the main window's commands hand the keyboard back to the
  // main window, which then covers this one: the results window the user
  // pressed the button in comes back in front.
  auto keepInFront = [this](const std::function<int()>& run) {
    const bool active = window_ && window_->isActiveWindow();
    const int done = run();
    if (active && window_->isVisible()) {
      window_->raise();
      window_->activateWindow();
    }
    return done;
  };
  h.doCommand = [&program, keepInFront](int command, int argument) {
    return keepInFront([&] { return program.Dispatcher().DoCommand(command, argument); });
  };
  h.showHelp = HelpTopicShower(program);
  h.inputText = [&program](const std::string& title, const std::string& prompt, std::string& text) {
    return program.Messages().InputText(title, prompt, text);
  };
  h.status = [&program](const std::string& detail) { program.Model().ShowStatus(nullptr, detail.c_str()); };
  h.message = [&program](const std::string& text) { program.Messages().Show(text, kSetOk, kKindWarning); };
  h.loadClimate = [&program, keepInFront] {
    return keepInFront([&] { return program.Dispatcher().DoCommand(cmd::kSelectWeatherFile, 0); });
  };
  QMainWindow* frame = w.Frame();
  h.raiseMainWindow = [frame] {
    if (frame && frame->isVisible()) {
      frame->raise();
      frame->activateWindow();
    }
  };
  h.customScale = [this, keepInFront](int kind, float& minimum, float& maximum) {
    return keepInFront([&] { return ChooseColourScale(kind, minimum, maximum); });
  };
  h.chooseImageFile = [](std::string& path, int& filter) {
    const std::string filters = GetFileFilter(kFileMetafile) + GetFileFilter(kFileBitmap) + GetFileFilter(kFileJpeg) +
                                GetFileFilter(kFileAll);
    filter = ShowFileDialog(path, kFileDialogSave, filters, 1, "Save Displayed Graph");
    return filter > 0;
  };
  h.choosePrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, window_);
    return dialog.exec() == QDialog::Accepted;
  };
  // A window of its own (not a child of the main window): the program owns
  // it through these parts and takes it down with them.
  window_ = new TFormGraph(graph_, std::move(h), nullptr);

  ResultsPageContext c;
  c.window = window_;
  c.program = &program;
  c.engine = [this]() -> ThermalAnalysisClass& { return thermalParts_.Engine(); };
  c.zoneSettings = [this, &program, keepInFront](int start) {
    if (zones_) zones_->startSelection = start;
    keepInFront([&] { return program.Dispatcher().DoCommand(cmd::kZoneManagement, 0); });
  };
  c.costSettings = [this, keepInFront] {
    keepInFront([this] {
      CostSettings();
      return 1;
    });
  };
  c.modifiers = [this] { return modifiers ? modifiers() : QGuiApplication::queryKeyboardModifiers(); };
  thermal_ = new ThermalPage(c);
  solar_ = new SolarPage(c);
  costs_ = new CostsPage(c);
  resources_ = new ResourcePage(c);
  window_->SetPage(kPageThermal, thermal_, thermal_);
  window_->SetPage(kPageSolar, solar_, solar_);
  window_->SetPage(kPageCosts, costs_, costs_);
  window_->SetPage(kPageResources, resources_, resources_);
  program.Model().SetOption2(kOpt2Overshadowing, 1);
  program.AddListener(this);

  // The results file as an export (file type 31).
  ForeignFileHandlers files;
  files.handles = [](int code, bool import) { return code == kFileCsv && !import; };
  files.write = [this](int, const std::string& path) {
    // The file is a results file whoever names it: a script's or another
    // program's export gives the name without the menu's forced extension.
    std::string file = path;
    if (!HasExtensionOfType(file, kFileCsv)) SetFileExtension(file, "csv", 1);
    return WriteResultsFile(file);
  };
  foreignId_ = program.ForeignFiles().Add(std::move(files));
}

ResultsParts::~ResultsParts() {
  program_.RemoveListener(this);
  if (foreignId_ >= 0) program_.ForeignFiles().Remove(foreignId_);
  delete window_.data();
}

int ResultsParts::ShowResults(int page) {
  if (window_->centreOnOpen && window.Frame()) CentreControlOn(window.Frame(), window_);
  window_->ShowPage(page);
  window_->show();
  window_->raise();
  return 1;
}

int ResultsParts::ShowResources(int kind) {
  if (kind >= 0 && kind < resources_->ComboBoxResource->count()) resources_->ComboBoxResource->setCurrentIndex(kind);
  return ShowResults(kPageResources);
}

void ResultsParts::RefreshShownPage() {
  if (window_ && window_->isVisible()) window_->PageControlGraphChange();
}

void ResultsParts::ZonesChanged() { RefreshShownPage(); }
void ResultsParts::ShowDate() {
  if (window_ && window_->isVisible()) graph_.Redraw();
}
void ResultsParts::ModelLoaded(bool newModel) {
  // A new model prices in the user's currency; one read from a file took
  // the file's own (or the user's for a file without one).
  if (newModel && program_.CurrentFile().empty())
    thermalParts_.Engine().currency = program_.Settings().currency.substr(0, 4);
  // The gains table belonged to the model before: the model just read has
  // none until it is calculated.
  if (newModel) thermalParts_.Engine().FreeResultBuffer();
  if (newModel && window_) {
    // What the shown page works out afresh for the model just read (the
    // reverberation page calculates its adjacencies) is no change of the
    // user's: the model stays as read.
    Model3DClass& m = program_.Model();
    const int modified = m.modified;
    window_->ForgetResults();
    // The engine took the comfort model and the discomfort count from the
    // model read: the open window shows them, so that its next Recalculate
    // does not put the last model's choices into this one.
    if (thermal_) thermal_->WindowShown();
    m.modified = modified;
    return;
  }
  RefreshShownPage();
}

int ResultsParts::WriteResultsFile(const std::string& path) {
  return thermalParts_.Engine().SaveResultsFile(path, 1);
}

int ResultsParts::SaveResults() {
  ThermalAnalysisClass& e = thermalParts_.Engine();
  std::string path = program_.CurrentFile();
  if (path.size() > 1) SetFileExtension(path, "", 1);
  const std::string filters =
      GetFileFilter(kFileCsv) + GetFileFilter(kFileMetafile) + GetFileFilter(kFileBitmap) + GetFileFilter(kFileAll);
  const int filter = ShowFileDialog(path, kFileDialogSave, filters, 1, "Save Results");
  if (filter <= 0 || path.size() < 2) return 0;
  const bool picture = filter == 2 || filter == 3 || HasFileExtension(path, "svg") || HasFileExtension(path, "bmp") ||
                       HasFileExtension(path, "png");
  if (picture) {
    const bool vector = filter == 2 || HasFileExtension(path, "svg");
    if (window_) window_->LayOutUnshown();
    if (!SaveImage(graph_.drawing, QString::fromStdString(path), vector ? kVectorFile : kPictureFile)) return 0;
    program_.Model().ShowStatus(nullptr, vector ? "Results saved as metafile." : "Results saved as bitmap.");
    return 1;
  }
  if (filter == 1) SetFileExtension(path, "csv", 0);
  return e.SaveResultsFile(path, 1);
}

int ResultsParts::ChooseColourScale(int kind, float& minimum, float& maximum) {
  if (solarParts_) {
    OvershadowingParts& o = solarParts_->Overshadowing();
    o.scaleMinimum = minimum;
    o.scaleMaximum = maximum;
    const int chosen = program_.Dispatcher().DoCommand(cmd::kCustomScaleChoice, kind);
    if (chosen >= 0) minimum = o.scaleMinimum, maximum = o.scaleMaximum;
    return chosen;
  }
  return RunColourScaleDialog(window_, kind, true, &maximum, &minimum, HelpTopicShower(program_));
}

void ResultsParts::CostSettings() {
  ThermalAnalysisClass& e = thermalParts_.Engine();
  ::CostSettings v;
  v.fuelOil = e.fuelPrices[0];
  v.kerosene = e.fuelPrices[1];
  v.naturalGas = e.fuelPrices[2];
  v.lpGas = e.fuelPrices[3];
  v.coal = e.coalPrice;
  v.baseRate = e.electricityBaseRate;
  v.buyBack = e.electricityBuyBackRate;
  v.baseSchedule = e.baseRateSchedule;
  v.buyBackSchedule = e.buyBackSchedule;
  ScheduleClass& schedules = program_.Schedules();
  auto name = [&schedules](int s) {
    const char* n = schedules.GetName(s);
    return std::string(n && s >= 0 ? n : kNoScheduleName);
  };
  // Each button's chooser starts at its own schedule and keeps it when
  // cancelled; a cleared choice is none.
  auto choose = [this](int start) {
    const int chosen = window.PickFromList(kPickSchedules, start);
    if (chosen == -999) return -1;
    return chosen < 0 ? start : chosen;
  };
  CostsDialog d(v, e.currency, name, choose, window_);
  d.SetHelp(HelpTopicShower(program_));
  CentreControlOn(window_, &d);
  const int result = d.exec();
  // The schedules chosen are taken at once, also after Cancel.
  e.baseRateSchedule = d.BaseSchedule();
  e.buyBackSchedule = d.BuyBackSchedule();
  if (result != QDialog::Accepted) return;
  const ::CostSettings out = d.Values();
  e.fuelPrices[0] = out.fuelOil;
  e.fuelPrices[1] = out.kerosene;
  e.fuelPrices[2] = out.naturalGas;
  e.fuelPrices[3] = out.lpGas;
  e.coalPrice = out.coal;
  e.electricityBaseRate = out.baseRate;
  e.electricityBuyBackRate = out.buyBack;
  program_.Model().modified = 1;
}

ThermalAnalysisClass& ResultsParts::Engine() { return thermalParts_.Engine(); }

std::unique_ptr<ResultsParts> InstallResultsParts(ProgramInterface& program, WindowInterface& window,
                                                  CommandSet& commands, ThermalParts& thermal, SolarParts* solar,
                                                  olx::thermal::ZoneCommands* zones) {
  auto parts = std::make_unique<ResultsParts>(program, window, thermal, solar, zones);
  ResultsParts* p = parts.get();
  ThermalParts* t = &thermal;
  commands.Bind(cmd::kThermalAnalysis, [p, t](int) {
    if (!t->Engine().CheckAdjacencies(0)) return Recorded(0);
    return Recorded(p->ShowResults(kPageThermal));
  });
  commands.Bind(cmd::kSolarExposure, [p](int) { return Recorded(p->ShowResults(kPageSolar)); });
  commands.Bind(cmd::kMaterialsReport, [p](int) { return Recorded(p->ShowResults(kPageCosts)); });
  commands.Bind(cmd::kResourceAnalysis, [p](int) { return Recorded(p->ShowResults(kPageResources)); });
  // The resource page's neighbours open it on one kind of use.
  const std::pair<int, int> kinds[] = {{cmd::kResourceEnergyUse, kResourceDailyEnergy},
                                       {cmd::kResourceLoadMatching, kResourceLoadMatching},
                                       {cmd::kResourceSolarCollection, kResourceSolarCollection},
                                       {cmd::kResourceElectricityUse, kResourceElectricity},
                                       {cmd::kResourceWaterUse, kResourceWater}};
  for (const auto& [command, kind] : kinds)
    commands.Bind(command, [p, kind](int) { return Recorded(p->ShowResources(kind)); });
  commands.Bind(cmd::kSaveResults, [p](int) { return Direct(p->SaveResults()); });
  return parts;
}

}  // namespace olx::app
