#pragma once
// The shading calculations of the main program: "Inter-Zonal Adjacencies..."
// (command 9001) shows its settings dialog and, with an overshadowing
// accuracy chosen, computes the shading table of every surface with progress
// and Esc, recorded for undo, then saves the tables beside the model file.
class QWidget;

namespace olx::app {

class CommandSet;
class ProgramInterface;

void BindShadingCommands(CommandSet& set, ProgramInterface& program, QWidget* window);

}  // namespace olx::app
