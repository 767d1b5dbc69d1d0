/*
 * Runs the commands behind the model settings, project information, date presets, grid reset and
 * import scale. The constructor fills a host structure with pointers and callbacks, through which
 * the settings dialog reaches the model, the sun position, the grid and the window. It then
 * applies the stored defaults and registers the object as a listener of the program. The commands
 * work largely on shared globals such as SunPosition and TheGrid, so each one refreshes the window
 * or the canvas after a change. BindModelSettingsCommands connects the command numbers to these
 * methods.
 */
#include "app/window/model_settings_commands.h"

#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "app/calculate_commands.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "app/file_commands.h"
#include "app/interface_callbacks.h"
#include "commands/message_catalogue.h"
#include "app/program.h"
#include "exchange/import_export.h"
#include "exchange/radiance_settings.h"
#include "commands/program_interface.h"
#include "commands/user_settings.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/main_window.h"
#include "app/project_files.h"
#include "app/window/import_scale_dialog.h"
#include "app/window/project_dialogs.h"
#include "app/window/model_settings_dialog.h"
#include "common/widgets/window_place_widget.h"
#include "canvas/model_canvas.h"
#include "common/length_units.h"
#include "common/locate_file.h"
#include "common/settings.h"
#include "common/sun_position.h"

namespace olx::app {

ModelSettingsCommands::ModelSettingsCommands(OrieluxProgram& program, MainWindow* window, std::function<void()> redraw)
    : program_(program), window_(window), redraw_(std::move(redraw)) {
  // The callbacks below hold references or pointers to the program, the window and this object,
  // not copies, so all three must still exist whenever the dialog calls one.
  ModelSettingsHost h;
  h.model = &program.Model();
  h.site = &SunPosition;
  h.view = &window->Canvas().canvas;
  h.grid = &TheGrid;
  h.background = &window->Canvas().background;
  h.messages = &program.Messages();
  h.help = program.Help();
  h.units = [] { return std::cref(GlobalLengthUnits); };
  // The canvas redraw is optional, but the sun path event and the window's time and date boxes are
  // updated even when no redraw function was given.
  h.redraw = [this] {
    if (redraw_) redraw_();
    program_.Model().UpdateInterface(kEvSunPath);
    window_->ShowTime();
    window_->ShowDate();
  };
  h.scriptEvent = [&program](int kind) { program.Interface().FireScriptEvent(kind); };
  h.dispatch = [&program](int command, int argument) { return program.Dispatcher().DoCommand(command, argument); };
  // With no file chooser hooked in, the answer is an empty string, the same type of result as a
  // chosen path.
  h.chooseFile = [&program](const std::string& title, const std::string& filter) {
    return program.Hooks().chooseFile ? program.Hooks().chooseFile(title, filter, false) : std::string();
  };
  h.loadClimate = [window] { return window->Files().LoadClimateFile(0); };
  h.runHelper = [](const std::string& name, const std::string& parameters) {
    return RunHelperProgram(name, parameters, 1);
  };
  // A setting that was never stored and a stored "@" both reach the dialog as an empty path.
  h.mapProgram = [] {
    const std::string path = ReadSettingText(kMapProgram, "");
    return path == "@" ? std::string() : path;  // "@" stands for none
  };
  h.startProgram = [](const std::string& path, const std::string& parameters) {
    return StartProgram(path, parameters);
  };
  h.storeView = [&program] { program.Undo().StoreView(0); };
  h.gridChanged = [window] { window->Grid().Refresh(); };
  dialog_ = new ModelSettingsDialog(std::move(h), window);
  // The start-up defaults that "Set as Default" wrote.
  ApplyStoredDefaults();
  ParseRadianceData(program.Settings().radData, TheRadianceSettings());
  // Project information belongs to the open project when the model files are a ProjectFiles;
  // otherwise the dialog works on this object's own copy.
  ProjectInfo* info = &ownInfo_;
  if (auto* project = dynamic_cast<ProjectFiles*>(program.ModelFiles())) info = &project->Project().contents.project;
  projectInfo_ = new ProjectInfoDialog(*info, program.Model(), window);
  projectInfo_->notesChanged = [&program] { program.Interface().ProjectNotesChanged(); };
  projectInfo_->SetHelp(HelpTopicShower(program));
  // Registered last, once dialog_ exists, because ShowTime and ShowDate use it without a null
  // check.
  program.AddListener(this);
}

void ModelSettingsCommands::ApplyStoredDefaults() {
  const UserSettings& stored = program_.Settings();
  ApplyStoredGridDefaults();
  ApplyLocationDefaults(stored.location, SunPosition, program_.Model());
  ApplyDateTimeDefaults(stored.dateTime, SunPosition);
}

// Takes the canvas and the model but not SunPosition, so the grid defaults can be applied without
// the location and date ones.
void ModelSettingsCommands::ApplyStoredGridDefaults() {
  ApplyGridDefaults(program_.Settings().gridSettings, window_->Canvas().canvas, program_.Model());
}

void ModelSettingsCommands::ShowTime() { dialog_->FollowSiteTime(); }

void ModelSettingsCommands::ShowDate() { dialog_->FollowSiteDate(); }

// The modal form returns the dialog's own result; the other loads the controls, shows the dialog
// and returns 1 without waiting for an answer.
int ModelSettingsCommands::ShowProjectInfo(bool modal) {
  if (modal) return projectInfo_->ShowModal();
  projectInfo_->LoadControls();
  projectInfo_->show();
  return 1;
}

// The program holds a pointer to this object from AddListener, so it has to be taken back while
// the program still exists.
ModelSettingsCommands::~ModelSettingsCommands() { program_.RemoveListener(this); }

// Only a result of 1 refreshes the side panel; every result is passed on unchanged.
int ModelSettingsCommands::Show(int page) {
  const int result = dialog_->ShowAt(page);
  if (result == 1) window_->UpdateInfoDisplay();  // the side panel shows the settings taken
  return result;
}

int ModelSettingsCommands::DatePreset(int argument) {
  DatePresetSources sources;
  sources.graphDay = [] { return TheCurrentClimate().GetGraphDay(); };
  // The shading design date is the start of the analysis period, which the
  // shading-device dialog and the other period dialogs share.
  sources.designDate = [this](int& day, float& hour) {
    const AnalysisSettings& period = program_.Analysis().settings;
    day = period.startDay;
    hour = period.startHour;
    return true;
  };
  // SunPosition has to be changed first, since the event and the two boxes after it report the new
  // date and time.
  ApplyDatePreset(SunPosition, argument, sources);
  program_.Model().UpdateInterface(kEvSunDragged);
  window_->ShowTime();
  window_->ShowDate();
  const int mode = program_.Model().displayMode;
  // Only display modes 1 and 9 need the canvas redrawn here; in mode 0, for example, just the
  // event and the boxes follow the new date.
  if ((mode == 1 || mode == 9) && redraw_) redraw_();
  return 1;
}

int ModelSettingsCommands::ResetGridValues(int argument) {
  TheGrid.ClearValues();
  // A negative argument keeps the titles: -1 clears the values alone, while 0 clears the values
  // and resets the titles.
  if (argument >= 0) TheGrid.ResetTitles();
  window_->Grid().Refresh();
  return 1;
}

int ModelSettingsCommands::AskImportScale(int argument) {
  // The scale asked for is the one the file readers multiply by: the file
  // context's, shared with the DXF options.
  importScale_ = ::ImportExport.ImportScale();
  ImportScaleDialog dialog(importScale_, argument < 0, program_.Messages(), window_);
  window_->activateWindow();
  CentreControlOn(window_, &dialog);
  const int r = dialog.Run();
  // A result of 2 leaves the shared scale as it was. Any other result stores the dialog's scale,
  // and importScale_ takes the value the setter returns.
  if (r != 2) importScale_ = ::ImportExport.SetImportScale(dialog.Scale());
  return r;
}

int ModelSettingsCommands::SelectWeatherFile() { return window_->Files().LoadClimateFile(0); }

// The bindings capture c by reference, so it must outlive their use in the set. Only the date
// preset, grid reset and import scale read the command's argument; the settings pages ignore it.
void BindModelSettingsCommands(CommandSet& set, ModelSettingsCommands& c) {
  set.Bind(cmd::kGridSettings, [&c](int) { return Recorded(c.Show(kPageGrid)); });
  set.Bind(cmd::kBackgroundSettings, [&c](int) { return Recorded(c.Show(kPageBitmap)); });
  set.Bind(cmd::kViewSettings, [&c](int) { return Recorded(c.Show(kPageView)); });
  set.Bind(cmd::kModelSettings, [&c](int) { return Recorded(c.Show(-1)); });
  set.Bind(cmd::kDateTimeLocation, [&c](int) { return Recorded(c.Show(kPageLocation)); });
  set.Bind(cmd::kAnalysisGridSettings, [&c](int) { return Recorded(c.Show(kPageAnalysis)); });
  set.Bind(cmd::kSelectWeatherFile, [&c](int) { return Recorded(c.SelectWeatherFile()); });
  set.Bind(cmd::kDatePreset, [&c](int a) { return Recorded(c.DatePreset(a)); });
  set.Bind(cmd::kResetGridValues, [&c](int a) { return Recorded(c.ResetGridValues(a)); });
  set.Bind(cmd::kProjectInfo, [&c](int) { return Recorded(c.ShowProjectInfo(true)); });
  set.Bind(cmd::kImportScale, [&c](int a) { return Recorded(c.AskImportScale(a)); });
}

}  // namespace olx::app
