/*
 * Turns file-type codes and the text reader's kinds into a ForeignFormat and hands the work on.
 * Both import paths end in ImportForeignFile, and the export path ends in
 * ImportExportClass::WriteDXFFile. Nothing is parsed or written here.
 */
#include "exchange/exchange_entry.h"

#include "model/model3d.h"

namespace olx::exchange {

bool ServesFileCode(int code, bool import) {
  if (import) return code == kDxfFileCode || code == k3dsFileCode || code == kHpglFileCode;
  return code == kDxfFileCode || code == kRadianceFileCode || code == kOctreeFileCode || code == kPovRayFileCode;
}

int ImportFileByCode(ImportExportClass& io, Model3DClass& model, LibraryClass* library, int code,
                     const std::string& path, int mode, WorkFeedback& feedback) {
  ForeignFormat format;
  switch (code) {
    case kDxfFileCode: format = ForeignFormat::kDxf; break;
    case k3dsFileCode: format = ForeignFormat::k3ds; break;
    case kHpglFileCode: format = ForeignFormat::kHpgl; break;
    // An unlisted code ends here, before the model is touched.
    default: return 0;
  }
  return ImportForeignFile(io, model, library, format, path, mode, feedback);
}

int ExportFileByCode(ImportExportClass& io, Model3DClass& model, int code, const std::string& path,
                     const DxfSunPath* sunPath, WorkFeedback& feedback) {
  // DXF is the only code written through this call; the other export codes ServesFileCode accepts
  // return 0 here.
  if (code != kDxfFileCode) return 0;
  return io.WriteDXFFile(model, path, sunPath, feedback);
}

int ExchangeImporter::Import(Model3DClass& model, Kind kind, const std::string& path, int mode) {
  ForeignFormat format = ForeignFormat::kDxf;
  switch (kind) {
    case kDxf: format = ForeignFormat::kDxf; break;
    case kStl: format = ForeignFormat::kStl; break;
    case kRadiance: format = ForeignFormat::kRadiance; break;
    case kSegment: format = ForeignFormat::kSegment; break;
  }
  // Import is given no feedback of its own, so the model's is used.
  return ImportForeignFile(io_, model, library_, format, path, mode, model.Feedback());
}

}  // namespace olx::exchange
