#pragma once
// Weather files into the program's climate: the import of type 20 (open,
// drop, the command line and the climate file dialog) read through the
// solar library's loader, and the status line names the climate loaded.
namespace olx::app {

class ProgramInterface;

// Adds the weather-file reader to the program's file types; the number to
// remove it with.
int AddClimateLoading(ProgramInterface& program);

}  // namespace olx::app
