#pragma once
// The thermal exports in the main program: File > Export and the quick
// exports write EnergyPlus and HTB2 files through the program's file
// registry, after their option dialogs; the settings saved as defaults are
// read at start. The simulators' launchers start by argument list.
#include <memory>
#include <string>

#include "commands/widgets/installed_part.h"

class QWidget;
struct ThermalExportRun;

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

  // Whether the part writes the file code (14, 41).
  static bool Writes(int code);
  // Writes the code's file: 1 when written.
  int Write(int code, const std::string& path);
  // The code's option dialog: 0 cancelled.
  int Options(int code);
  // A run over the program's engine, project and settings.
  ThermalExportRun MakeRun();

 private:
  ProgramInterface& program_;
  QWidget* frame_;
  ThermalParts& thermal_;
  int handlers_ = 0;
};

std::unique_ptr<ThermalExportParts> InstallThermalExportParts(ProgramInterface& program, WindowInterface& window,
                                                              CommandSet& commands, ThermalParts& thermal);

}  // namespace olx::app
