#pragma once
// What the program's import and export dispatch calls for the formats of
// this library: the readers by file-type code (DXF 11, 3DS 12, HP-GL 36),
// the DXF writer (11), and the importer that the text model reader hands
// DXF, STL, Radiance scene and segment files to.
#include <string>

#include "exchange/import_export.h"
#include "exchange/import_run.h"
#include "model/text_transfer.h"

class LibraryClass;
class Model3DClass;
class WorkFeedback;

namespace olx::exchange {

// The dispatch's file-type codes served here.
inline constexpr int kDxfFileCode = 11;
inline constexpr int k3dsFileCode = 12;
inline constexpr int kHpglFileCode = 36;
// Written by the program's installation (they need the site, views and grid).
inline constexpr int kRadianceFileCode = 13;
inline constexpr int kPovRayFileCode = 17;
inline constexpr int kOctreeFileCode = 18;
inline constexpr int kCfdOutputFileCode = 50;
inline constexpr int kCfdGeometryFileCode = 51;

// Whether a reader (import) or writer of the code is here.
bool ServesFileCode(int code, bool import);

// Reads the file of the code into the model (mode 0 adds as one undo step,
// 1 replaces the model): 1 when read, 0 after a message.
int ImportFileByCode(ImportExportClass& io, Model3DClass& model, LibraryClass* library, int code,
                     const std::string& path, int mode, WorkFeedback& feedback);

// Writes the model by code (the DXF writer; sunPath null leaves out the
// "Sunpath" layer): 1 when written, 0 after a message.
int ExportFileByCode(ImportExportClass& io, Model3DClass& model, int code, const std::string& path,
                     const DxfSunPath* sunPath, WorkFeedback& feedback);

// The importer of the text model reader (model/text_transfer.h): each file
// one import run over the model's own feedback.
class ExchangeImporter : public ForeignImporter {
 public:
  ExchangeImporter(ImportExportClass& io, LibraryClass* library) : io_(io), library_(library) {}
  int Import(Model3DClass& model, Kind kind, const std::string& path, int mode) override;

 private:
  ImportExportClass& io_;
  LibraryClass* library_;
};

}  // namespace olx::exchange
