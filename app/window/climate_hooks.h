#pragma once
// Weather files into the program's climate: the climate file dialog, the
// import of type 20 (open, drop and the command line) read through the
// solar library's loader, and the status line names the climate loaded.
namespace olx::app {

class OrieluxProgram;
struct ModelViewHost;

void ConnectClimateLoading(OrieluxProgram& program, ModelViewHost& parts);

}  // namespace olx::app
