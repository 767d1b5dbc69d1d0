#pragma once
// Import of version-3 model files ("zon", signature "ORIELUX_ver3.00"). The
// file is parsed in full into a fresh model, library, sun and view first; the
// program's current state is replaced only when every chunk was read, so a
// damaged file, an Esc or a lack of memory leaves the open model as it was.
#include <string>

#include "common/chunk_file.h"
#include "libraries/element_record.h"
#include "model/model3d.h"
#include "model/old_model_records.h"

class LibraryClass;
class ScheduleClass;
class SunPositionClass;
struct ViewRecord;

// What an old model file resets or fills beyond the building model and the
// objects named in OldModelTargets. The defaults do nothing.
class OldModelHost {
 public:
  virtual ~OldModelHost() = default;
  // Frees the analysis grid with its 3-D data and the shading tables; false
  // when that fails (the import then stops).
  virtual bool FreeAnalysisData() { return true; }
  // Empties the project information: job name, reference, description,
  // client and notes.
  virtual void ClearProjectInformation() {}
  // Takes the solar-profile time step, start and stop (hours) that the
  // general settings keep.
  // integrate: the general settings of the model file reader.
  virtual void SetSolarProfileTimes(float step, float start, float stop) {
    (void)step, (void)start, (void)stop;
  }
  // Loads the program's default element library into `library`; 1 when done.
  virtual int LoadDefaultLibrary(LibraryClass& library);
  // Ends the editing cursor's current tool.
  virtual void EndEditingTool() {}
};

// The program's objects that an old model file replaces. Any may be null:
// that part of the file is then read and checked but not kept (and without a
// library no element question is asked).
struct OldModelTargets {
  LibraryClass* library = nullptr;
  ScheduleClass* schedules = nullptr;
  SunPositionClass* sun = nullptr;
  ViewRecord* view = nullptr;  // the model view's current view record
  OldModelHost* host = nullptr;
};

enum class OldImportResult {
  kRead,
  kCannotOpen,   // "Load failed!  Could not open specified file."
  kNotOldModel,  // another signature
  kNotReset,     // the current model could not be given up (or reset)
  kCorrupt,      // cut short, or counts and indices that do not fit
  kOutOfMemory,  // "Could not allocate required arrays."
  kAborted,      // Esc: "Load aborted by user!"
};

enum class OldChunkResult { kRead, kCorrupt, kOutOfMemory, kAborted };

// Imports the file into `model` and the targets. The path gets the extension
// "zon" when it has none. Every outcome is reported to the user (message or
// status) before the function returns.
OldImportResult ImportOldModelFile(Model3DClass& model, std::string path,
                                   const OldModelTargets& targets);

// 1 when the file was read and has replaced the current model; 0 when it
// could not be opened, is not a version-3 model, is damaged, memory ran out,
// the user aborted, or the current model could not be reset. Only on 1 has
// anything changed.
int ReadOldModelFile(Model3DClass& model, const std::string& path, const OldModelTargets& targets);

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
