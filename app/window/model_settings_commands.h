#pragma once
// The model settings dialog in the main window and the commands that open it
// (grid, bitmap and view settings, model settings, date/time/location, the
// analysis grid's settings), with the location pop-up's weather file and
// date and time presets and the analysis grid's reset. The window makes one
// ModelSettingsCommands and binds its commands through
// BindModelSettingsCommands.
#include <functional>
#include <memory>

class ModelCanvas;
class QWidget;

namespace olx::app {

class CommandSet;
class GridParts;
class MainWindow;
class ModelSettingsDialog;
class OrieluxProgram;

class ModelSettingsCommands {
 public:
  ModelSettingsCommands(OrieluxProgram& program, MainWindow* window, std::function<void()> redraw);
  ~ModelSettingsCommands();

  // Shows the dialog at a page (see ModelSettingsDialog::ShowAt): 1 after
  // OK, 2 after Cancel.
  int Show(int page);
  int DatePreset(int argument);
  int ResetGridValues(int argument);
  int SelectWeatherFile();
  ModelSettingsDialog& Dialog() { return *dialog_; }

 private:
  OrieluxProgram& program_;
  MainWindow* window_;
  std::function<void()> redraw_;
  ModelSettingsDialog* dialog_;
};

void BindModelSettingsCommands(CommandSet& set, ModelSettingsCommands& commands);

}  // namespace olx::app
