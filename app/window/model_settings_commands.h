#pragma once
// The model settings dialog in the main window and the commands that open it
// (grid, bitmap and view settings, model settings, date/time/location, the
// analysis grid's settings), with the location pop-up's weather file and
// date and time presets and the analysis grid's reset. The window makes one
// ModelSettingsCommands and binds its commands through
// BindModelSettingsCommands.
#include <functional>
#include <memory>

#include "commands/interface_events.h"
#include "model/project_info.h"

class ModelCanvas;
class QWidget;

namespace olx::app {

class CommandSet;
class GridParts;
class MainWindow;
class ModelSettingsDialog;
class ProjectInfoDialog;
class OrieluxProgram;

class ModelSettingsCommands : public InterfaceListener {
 public:
  ModelSettingsCommands(OrieluxProgram& program, MainWindow* window, std::function<void()> redraw);
  ~ModelSettingsCommands() override;

  // Shows the dialog at a page (see ModelSettingsDialog::ShowAt): 1 after
  // OK, 2 after Cancel.
  int Show(int page);
  int DatePreset(int argument);
  int ResetGridValues(int argument);
  int SelectWeatherFile();
  // The project information: modal (1 after Close), or shown beside the
  // window after a model opened.
  int ShowProjectInfo(bool modal);
  ProjectInfoDialog& ProjectInfoView() { return *projectInfo_; }
  // The import-scale question: 6 import, 7 open, 2 cancelled.
  int AskImportScale(int argument);
  // The scale geometry imports multiply their points by.
  float ImportScale() const { return importScale_; }
  ModelSettingsDialog& Dialog() { return *dialog_; }
  // The defaults "&Set as Default" stored (the grid, the site, the date and
  // time) put into the view, the model and the sun: at start-up and for
  // every new model.
  void ApplyStoredDefaults();
  // Only the stored drawing grid and extents.
  void ApplyStoredGridDefaults();
  // The site's time and date changed: an open dialog shows them.
  void ShowTime() override;
  void ShowDate() override;

 private:
  OrieluxProgram& program_;
  MainWindow* window_;
  std::function<void()> redraw_;
  ModelSettingsDialog* dialog_;
  float importScale_ = 1.0f;
  ProjectInfo ownInfo_;  // when the model files keep none
  ProjectInfoDialog* projectInfo_;
};

void BindModelSettingsCommands(CommandSet& set, ModelSettingsCommands& commands);

}  // namespace olx::app
