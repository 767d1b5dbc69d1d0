#pragma once
// Objects and zones as plain text: the ZONE and ENTITY blocks that Cut and
// Copy write to the transfer file and Paste reads back, and the reader that
// opens and imports text model files (ZONE, ENTITY and ELEMENT blocks) and
// hands DXF, STL, Radiance scene and segment files to their importers.
//
//   // ORIELUX TEMPORARY CUT/PASTE FILE      three comment lines, one empty
//   ZONE {                                   keyword, "{", key lines, "}"
//   	newname:    Kitchen
//   	...
//   	}
//   ENTITY {
//   	flags:      4
//   	vertex:     0.000 0.000 0.000
//   	node:       0  1.000  0  -1
//   	...
//   	}
//
// The reader parses the whole file before it changes the model: a file cut
// short or not of this format is refused with nothing added, and a paste is
// one undo step.
#include <cstdio>
#include <string>

#include "model/model_interface.h"

class Model3DClass;
class LibraryClass;
class ScheduleClass;

// The readers of other file formats that text files may turn out to be.
class ForeignImporter {
 public:
  enum Kind { kDxf, kStl, kRadiance, kSegment };
  virtual ~ForeignImporter() = default;
  // Reads the file in the reader's mode (negative paste, 0 import, 1 open
  // as a new model): 1 when read, 0 otherwise.
  virtual int Import(Model3DClass& model, Kind kind, const std::string& path, int mode) = 0;
  static const char* KindName(Kind kind);
};

// The importer until those readers exist: says so and reads nothing.
class UnsupportedImporter : public ForeignImporter {
 public:
  int Import(Model3DClass& model, Kind kind, const std::string& path, int mode) override;
};

// What the writer and reader use beside the model (none owned; each may be
// null: no element names, no schedule names, no foreign formats).
struct TextTransferContext {
  LibraryClass* elements = nullptr;
  ScheduleClass* schedules = nullptr;
  ForeignImporter* importer = nullptr;
  std::string applicationTitle = "Orielux";
};

// "Orielux.tmp" in the user's private folder ("" when there is none).
std::string CutPasteFilePath();

// Writes the selected objects, and the zones all of whose objects (two or
// more) are selected when the user agrees, to the file (replaced whole, or
// left as it was on failure). 1 on success; 0 when cancelled or on a write
// error (after the message).
int WriteCutPasteFile(Model3DClass& model, const std::string& fileName,
                      const TextTransferContext& context);

// One ZONE block (newFlag: "newname:" and "newcolor:" keys) and one ENTITY
// block. zoneRef < 0 writes the object's "zone:" line. linkLine is the
// ready "link:"/"abslink:" value pair or "" and groupPosition the group
// key's position in the file (-1 none). A failed write sets the model's
// writeError. Both return 1.
int WriteZoneBlock(Model3DClass& model, std::FILE* stream, int zone, int newFlag,
                   const TextTransferContext& context);
int WriteEntityBlock(Model3DClass& model, std::FILE* stream, int object, int zoneRef,
                     const std::string& linkLine, int groupPosition,
                     const TextTransferContext& context);

// Reads a text model file: mode negative pastes, 0 imports, 1 opens it as
// a new model. 1 when read, 0 otherwise (the model then unchanged).
int ReadTextModelFile(Model3DClass& model, const std::string& fileName, int mode,
                      const TextTransferContext& context);

// The Paste command: reads the transfer file (one undo step) and tells the
// interface (code 290).
int PasteCutPasteFile(Model3DClass& model, const TextTransferContext& context);

// A zone name that no zone of the model has: "Kitchen" -> "Kitchen(1)",
// "Zone 3" -> "Zone 4", ... up to 999.
std::string MakeUniqueZoneName(const Model3DClass& model, const std::string& name);
