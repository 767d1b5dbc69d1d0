/*
 * Registers one set of handlers for the file types the main window serves itself, and withdraws it
 * when the object goes. One handler says which type codes can be read or written, the reader fills
 * the shared analysis grid and brings up its page, and the writer sends a code either to the
 * export dispatch or to the grid's own writers. The handlers keep references to the program, the
 * grid parts and the export context, so those must outlive this object.
 */
#include "app/window/program_file_types.h"

#include <QComboBox>

#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/import_export.h"
#include "commands/file_types.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"

namespace olx::app {
namespace {

bool WrittenByTheDispatch(int code) {
  return code == kFileAsciiModel || code == kFileBitmap || code == kFileMetafile || code == kFileJpeg;
}

}  // namespace

ProgramFileTypes::ProgramFileTypes(ProgramInterface& program, GridParts& grid, ImportExportContext& io)
    : program_(program) {
  ForeignFileHandlers h;
  h.handles = [](int code, bool import) {
    // Reading is limited to grid files; the text grid and the dispatch's types can be written but
    // not read back.
    if (import) return code == kFileGrid;
    return code == kFileGrid || code == kFileText || WrittenByTheDispatch(code);
  };
  h.read = [&grid](int code, const std::string& path, int) {
    if (code != kFileGrid || !TheGrid.LoadFile(path, kLoadReplace)) return 0;  // the reader said why
    // The loaded grid is shown with its page pressed into view. (Not through
    // the grid-show command: that fits a grid with the default extents to
    // the model, which would move the nodes just read.)
    TheGrid.header.shownInViews = 1;
    TheModelLegend.Invalidate();
    grid.ShowPage();
    grid.RefreshPages();
    return 1;
  };
  h.write = [&program, &grid, &io](int code, const std::string& path) {
    // The dispatch's types need no grid, so they go first: below the node check, a picture of a
    // model without an analysis grid would be refused.
    if (WrittenByTheDispatch(code)) return ExportFileByType(io, code, path) ? 1 : 0;
    if (!TheGrid.HasNodes()) {
      program.Messages().Show("There is no analysis grid to save.", kSetOk, kKindWarning);
      return 0;
    }
    if (code == kFileGrid) return TheGrid.WriteGridFile(path);
    const std::string title = grid.Panel().dataCombo->currentText().toLatin1().toStdString();
    return TheGrid.ExportText(path, title.c_str());
  };
  handlers_ = program.ForeignFiles().Add(std::move(h));
}

ProgramFileTypes::~ProgramFileTypes() { program_.ForeignFiles().Remove(handlers_); }

std::unique_ptr<ProgramFileTypes> InstallProgramFileTypes(ProgramInterface& program, GridParts& grid,
                                                          ImportExportContext& io) {
  return std::make_unique<ProgramFileTypes>(program, grid, io);
}

}  // namespace olx::app
