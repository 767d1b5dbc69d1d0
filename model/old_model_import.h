#pragma once
// Import of version-3 model files ("zon", signature "ORIELUX_ver3.00"). The
// file is parsed in full into a fresh model, library, sun and view first; the
// open project is replaced only when every chunk was read, so a damaged
// file, an Esc or a lack of memory leaves it as it was.
#include <string>

#include <cstdint>

#include "common/chunk_file.h"
#include "libraries/element_record.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/old_model_records.h"

class LibraryClass;
class ScheduleClass;
class SunPositionClass;

enum class OldImportResult {
  kRead,
  kCannotOpen,   // "Load failed!  Could not open specified file."
  kNotOldModel,  // another signature
  kNotReset,     // the current model could not be given up (or reset)
  kCorrupt,      // cut short, or counts and indices that do not fit
  kOutOfMemory,  // "Could not allocate required arrays."
  kAborted,      // Esc: "Load aborted by user!"
  kTooLarge,     // larger than any version-3 model (kMaxOldModelFileSize)
};

// Version-3 models held at most a few thousand zones and objects: a file
// beyond this size is refused before it is read into memory.
inline constexpr std::uintmax_t kMaxOldModelFileSize = 256u * 1024 * 1024;

enum class OldChunkResult { kRead, kCorrupt, kOutOfMemory, kAborted };

// Imports the file into the project, as opening a model file does: the model
// (required), the element library, the sun, and in the project's contents
// the current view, the solar-profile times of the general settings and the
// project information (emptied); the analysis and exchange chunks of the
// previous file are dropped and the hooks hear ProjectReplaced. The schedule
// library (`schedules`, else the project's) is emptied. The path gets the extension "zon" when it has none.
// Every outcome is reported to the user (message or status) before the
// function returns.
OldImportResult ImportOldModelFile(ModelProject& project, std::string path,
                                   ScheduleClass* schedules = nullptr);

// 1 when the file was read and has replaced the current project; 0 when it
// could not be opened, is not a version-3 model, is damaged, memory ran out,
// the user aborted, or the current model could not be given up. Only on 1
// has anything changed.
int ReadOldModelFile(ModelProject& project, const std::string& path,
                     ScheduleClass* schedules = nullptr);

// --- The chunk readers. Each reads its fixed layout from `in` (the stored
// length fields of these chunks are not used) and leaves `in` after it.

// "ZONv30x" into `model`'s tables, freshly allocated with the capacities of
// the header; Esc (through the model's view hooks) is polled after every zone
// and object, progress goes to the model's interface. `times` receives the
// solar-profile step, start and stop. Capacities, counts, node ranges and
// zone indices are checked against the bytes left and each other.
OldChunkResult ReadOldZonesChunk(Model3DClass& model, ByteCursor& in, float times[3]);
// "LIBv300" into `library` (elements of the same name are replaced); `model`
// gives the Esc poll.
OldChunkResult ReadOldLibraryChunk(Model3DClass& model, LibraryClass& library, ByteCursor& in);
// "C3Dv300" into a view record.
OldChunkResult ReadOldViewChunk(ByteCursor& in, ViewRecord& view);
// "LOCv300" into the sun; SetDay runs with the day read.
OldChunkResult ReadOldLocationChunk(ByteCursor& in, SunPositionClass& sun);

// --- Record conversions.
// `colours`: the model's base, sun-patch and shadow colours.
ZoneData ConvertOldZone(const OldZoneRecord& old, const int32_t colours[3]);
ObjectData ConvertOldObject(const OldObjectRecord& old);
NodeData ConvertOldNode(const OldNodeRecord& old);
ElementRecord ConvertOldElement(const OldElementRecord& old);
