#pragma once
// Calculate > "UK Part-L Compliance...": the adjacency check, the Part L
// dialog over the project's texts and the one Part L options word, and on
// "&Generate" the report shown in the desktop's browser; "UK Domestic &SAP
// Rating..." (the SAP figures in a new workbook); Display > Object
// Attribute Values > "&Export Values..." (the attribute file).
namespace olx::app {

class CommandSet;
class MainWindow;
class OrieluxProgram;
class ThermalExportParts;

void BindThermalReportCommands(CommandSet& set, OrieluxProgram& program, MainWindow& window,
                               ThermalExportParts& exports);

}  // namespace olx::app
