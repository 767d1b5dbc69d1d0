#pragma once
// One import of a foreign geometry file into the model, as a whole: the
// reader runs with the file context bound to the model, its element library
// and the feedback; everything it adds (zones, objects with their element
// types, flags, materials and groups) is one undo step; a file that cannot
// be read leaves the model exactly as it was (nothing half-added), and Esc
// keeps what was read. A replacing import reads into a fresh model that
// takes the place of the current one only on success.
#include <string>

class ImportExportClass;
class LibraryClass;
class Model3DClass;
class WorkFeedback;

enum class ForeignFormat { kDxf, k3ds, kStl, kRadiance, kSegment, kHpgl };

// The text shown for a format in messages ("DXF", "3DS", ...).
const char* ForeignFormatName(ForeignFormat format);

// mode < 0 pastes and 0 adds to the model (each one undo step); mode > 0
// replaces the model by what the file holds. With mode 1 the 3DS and HP-GL
// readers also start the element library afresh (as any non-zero mode does
// for HP-GL). library may be null (no materials then). Returns 1 when
// something was read, 0 after a message (model and library unchanged).
int ImportForeignFile(ImportExportClass& io, Model3DClass& model, LibraryClass* library, ForeignFormat format,
                      const std::string& path, int mode, WorkFeedback& feedback);
