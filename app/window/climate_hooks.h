#pragma once
// Weather files into the program's climate: the climate file dialog, the
// import of type 20 (open, drop and the command line) read through the
// solar library's loader, and the status line names the climate loaded.
namespace olx::app {

class OrieluxProgram;
struct FileCommandHost;
struct ImportExportContext;

void ConnectClimateLoading(OrieluxProgram& program, FileCommandHost& files, ImportExportContext& io);

}  // namespace olx::app
