#pragma once
// Import and export by file-type code. Every file the program reads or
// writes outside its own model file is named by a small code shared with the
// file dialogs' filters; ImportFileByType and ExportFileByType turn a code
// and a path into the call of the right reader or writer. Readers and
// writers that belong to subsystems not present in this build are listed but
// refused with a message naming the format, so that nothing is silently
// written in another format or read as something else.
#include <functional>
#include <string>

#include "commands/file_types.h"
#include "model/text_transfer.h"

class Model3DClass;
class Draw3DClass;
struct ModelProject;

namespace olx::app {

class MessageService;


// How one direction of a code is served.
enum class Route {
  kNone,     // not this routine's (the open, save and library commands do it)
  kHere,     // read or written here
  kPending,  // its reader or writer belongs to a subsystem not yet present
};

struct FileTypeInfo {
  int code;
  const char* kind;        // "DXF drawing", for messages
  const char* extensions;  // lower case, blank separated ("" any)
  Route import;
  Route exportRoute;
  const char* forcedExtension;  // the export's extension, "" to keep the name's
};

// The table entry of a code; null for a code the table does not list.
const FileTypeInfo* FindFileType(int code);
// Every listed code, in code order.
const FileTypeInfo* FileTypes(int& count);

// What the dispatch needs of the program. Every hook is optional; a missing
// reader or writer counts as pending.
struct ImportExportContext {
  Model3DClass* model = nullptr;
  MessageService* messages = nullptr;
  // The model-file project the old-model import reads into.
  ModelProject* project = nullptr;
  TextTransferContext text;
  // The model view (image exports).
  Draw3DClass* view = nullptr;

  // Readers of other subsystems, by code; each returns 1 when read.
  std::function<int(int code, const std::string& path, int mode)> foreignReader;
  // Writers of other subsystems, by code; 1 when written.
  std::function<int(int code, const std::string& path)> foreignWriter;
  // Whether a foreign reader or writer exists for the code.
  std::function<bool(int code, bool import)> hasForeign;
  // The model's background picture; 1 when loaded.
  std::function<int(const std::string& path)> loadBackground;
  // Runs the script manager with the file (command 10100 with 1).
  std::function<int(const std::string& path)> runScript;
  // The option dialog of an exchange format: 0 cancelled, else its result.
  std::function<int(int code, int browserFlag)> optionsDialog;
  // The option dialog before the file at the path is imported (a DXF
  // drawing's units proposed); without it, optionsDialog.
  std::function<int(int code, const std::string& path)> importOptionsDialog;

  // After a replacing read: caption back to the application title and the
  // model's file name emptied.
  std::function<void()> modelReplaced;
  // After something was loaded with redraw: extents, fit (key -99), redraw.
  std::function<void(bool geometry)> loadedRedraw;
  // After a weather file was read as the climate (see FileCommandHost).
  std::function<void(const std::string& path)> climateLoaded;
};

// Reads the file by code. mode 0 adds to the model, 1 replaces it. Returns
// the code for codes 5, 6, 9 to 13, 19, 20, 32, 36 and 37 when something
// was read, 0 otherwise (including refused and pending codes).
int ImportFileByType(ImportExportContext& ctx, int code, const std::string& path, int mode, int redraw);

// Writes the file by code; the path's extension is replaced where the format
// forces one. A code without a writer (an import-only or unknown type) is
// refused with a message and nothing is written. Returns the code when
// written, 0 when refused or failed (after a message).
int ExportFileByType(ImportExportContext& ctx, int code, const std::string& path);

// The option dialog of an exchange format before its export (or DXF
// import): 0 for a code without one or when cancelled, else its result.
int ShowExportOptionsDialog(ImportExportContext& ctx, int code, int browserFlag);

// The option dialog of an exchange format before the file is imported
// (DXF): 0 when cancelled, else its result.
int ShowImportOptionsDialog(ImportExportContext& ctx, int code, const std::string& path);

// The path an export writes for the code (forced extension applied).
std::string ExportPathFor(int code, const std::string& path);

// Writes the whole model as an ASCII model file (ZONE and ENTITY blocks):
// 1 when written; the file is replaced whole or left as it was.
int WriteTextModelFile(Model3DClass& model, const std::string& path, const TextTransferContext& context);

// The message for a code whose reader or writer is not in this build.
std::string PendingFormatText(int code, bool import);
// The message for a code that nothing here writes.
std::string NotExportFormatText(int code);

}  // namespace olx::app
