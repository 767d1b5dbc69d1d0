#pragma once
// The file types the main window itself reads and writes, added to the
// program's registry of readers and writers so that every route that asks
// it (the command language's export, File > Import and Export, dropped
// files) finds them:
// - grid files (type 6) read into the analysis grid, which is then shown
//   with its side-panel page, and written from it; the shown channel as a
//   text grid (type 30) under the title the grid panel's data box shows;
// - the ASCII model (10) and the model view's pictures (32, 33, 37),
//   written by the import and export dispatch.
#include <memory>

#include "commands/widgets/installed_part.h"

namespace olx::app {

class GridParts;
class ProgramInterface;
struct ImportExportContext;

class ProgramFileTypes : public InstalledPart {
 public:
  ProgramFileTypes(ProgramInterface& program, GridParts& grid, ImportExportContext& io);
  ~ProgramFileTypes() override;
  ProgramFileTypes(const ProgramFileTypes&) = delete;
  ProgramFileTypes& operator=(const ProgramFileTypes&) = delete;

 private:
  ProgramInterface& program_;
  int handlers_ = 0;
};

std::unique_ptr<ProgramFileTypes> InstallProgramFileTypes(ProgramInterface& program, GridParts& grid,
                                                          ImportExportContext& io);

}  // namespace olx::app
