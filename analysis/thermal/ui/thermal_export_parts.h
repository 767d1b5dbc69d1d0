#pragma once
// The thermal exports in the main program: File > Export and the quick
// exports write EnergyPlus and HTB2 files through the program's file
// registry, after their option dialogs; the settings saved as defaults are
// read at start. The simulators' launchers start by argument list.
#include <Qt>
#include <functional>
#include <memory>
#include <string>

#include "analysis/thermal/part_l_report.h"
#include "commands/widgets/installed_part.h"

class QWidget;
struct ThermalExportRun;
struct NatHERSSettings;

namespace olx::app {

class CommandSet;
class ProgramInterface;
class ThermalParts;
class WindowInterface;

class ThermalExportParts : public InstalledPart {
 public:
  ThermalExportParts(ProgramInterface& program, QWidget* frame, ThermalParts& thermal);
  ~ThermalExportParts() override;
  ThermalExportParts(const ThermalExportParts&) = delete;
  ThermalExportParts& operator=(const ThermalExportParts&) = delete;

  // Whether the part writes the file code (14, 41, 42, 43).
  static bool Writes(int code);
  // Writes the code's file: 1 when written.
  int Write(int code, const std::string& path);
  // The code's option dialog: 0 cancelled.
  int Options(int code);
  // The ESP-r set for `path` with the shipped template, the configuration
  // then shown in the desktop's editor: 1 when written.
  int WriteEspr(ThermalExportRun& run, std::string path);
  // A run over the program's engine, project and settings.
  ThermalExportRun MakeRun();
  // The Part L report of the input (its template and project texts filled
  // in here) into `path` ("" the run's private folder), then shown in the
  // desktop's browser: 1 when written.
  int PartLReport(PartLInput input, std::string path);
  // The template: "Part-L-Header" when set, else the one shipped; with Ctrl
  // held (or when that cannot be read) the user locates one, remembered.
  static std::string PartLTemplate(Qt::KeyboardModifiers modifiers);
  // The stored NatHERS folder and header number applied to the settings.
  static void ApplyNatHersStored(NatHERSSettings& settings);
  // Shows a page or text file with the desktop's program; 1 when handed over.
  std::function<int(const std::string& path)> showDocument;
  // The painter of the report's solar zones on the model view (the
  // report's option to draw them); unset, nothing is drawn.
  std::function<PartLDrawing()> solarZonePainter;
  // The keyboard's modifiers (Ctrl chooses another template).
  std::function<Qt::KeyboardModifiers()> modifiers;
  // Starts Heatlens with the parameters (the top file, quoted) when no
  // running one takes the file: 1 when started, 0 after its message.
  std::function<int(const std::string& parameters)> startHeatlens;
  // The NatHERS options before export 42 (the program's dialog): 1 to go on,
  // 0 cancelled; unset, the stored choices are used.
  std::function<int()> natHersOptions;

 private:
  ProgramInterface& program_;
  QWidget* frame_;
  ThermalParts& thermal_;
  int handlers_ = 0;
};

std::unique_ptr<ThermalExportParts> InstallThermalExportParts(ProgramInterface& program, WindowInterface& window,
                                                              CommandSet& commands, ThermalParts& thermal);

}  // namespace olx::app
