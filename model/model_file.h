#pragma once
// The model file ("olx", signature "tev_OLX_ver4.01"): a signed chunk file
// that holds a whole project: the building model, its element library and
// schedules, the site, the views, the analysis settings, the project
// information, the general settings, the background image, and the chunks of
// the grid, ray and exchange subsystems (kept as bytes until those exist).
//
// Reading never destroys the open project: everything is read into fresh
// objects, checked, and swapped in only when the whole file was read. A file
// that cannot be opened, has the wrong signature or is corrupt gets a message
// and leaves the project as it was.
//
// The writer writes every chunk the reader knows, in the order below, so that
// a file read and written again gives the same bytes:
//   MODv401, LIBv401, SCHv401, SOLv400, C3Dv500, ANLv52b, JOBv401, GENv402,
//   BMPv500, then the kept chunks in the order they were read. A chunk whose
//   owner is not given (library, schedules) is kept as bytes and written in
//   its owner's place.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/view_record.h"
#include "common/site_chunk.h"
#include "model/analysis.h"
#include "model/model_chunks.h"
#include "model/project_info.h"

class Draw3DClass;
class Model3DClass;
class LibraryClass;
class SunPositionClass;

inline constexpr const char* kModelFileExtension = "olx";

// What the model file needs from the program beyond the model's own
// callbacks. The defaults do nothing.
class ModelFileHooks {
 public:
  virtual ~ModelFileHooks() = default;
  // The user's currency setting "User_Currency" (for files without one).
  virtual std::string CurrencySetting() { return "$"; }
  // The shipped default element library file, offered when a file holds
  // no elements.
  virtual std::string DefaultLibraryPath() { return {}; }
  // Loads the background image; 1 when loaded.
  virtual int LoadBackgroundImage(const std::string& path) {
    (void)path;
    return 0;
  }
  // The new project replaced the old one: the analysis grid, shadow tables
  // and rays of the old one are dropped, the editing cursor ends its tool
  // and the project dialog shows the building type.
  virtual void ProjectReplaced(int buildingType) { (void)buildingType; }
};

inline constexpr const char* kChunksOutOfMemory = "out of memory";

// A subsystem above the model whose chunks the model file carries (the
// analysis grid). Its chunks are read as bytes, handed over for checking
// once the file was read, and take effect only when the whole file does.
class ModelChunkOwner {
 public:
  virtual ~ModelChunkOwner() = default;
  virtual bool OwnsChunk(std::string_view tag) const = 0;
  // The owner's chunks of the file, in file order (none when the file holds
  // none); false with a reason refuses the file. The reason is
  // kChunksOutOfMemory when the owner has told the user the memory ran out.
  virtual bool PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) = 0;
  // The file was read: the prepared chunks replace the owner's state.
  virtual void CommitChunks() = 0;
  // The chunks the writer writes, in order, after the model's own.
  virtual std::vector<KeptChunk> ChunksToWrite() = 0;
  // How many bytes of a chunk's payload are the chunk's own: fewer than the
  // stored length when an old writer stored a longer length than it wrote
  // (the rest belongs to the next chunk).
  virtual std::size_t OwnBytes(std::string_view tag, std::span<const std::uint8_t> payload) const {
    (void)tag;
    return payload.size();
  }
};

// Everything a model file carries beside the model tables and the
// libraries.
struct ModelFileContents {
  ProjectInfo project;
  GeneralPayload general{};  // settings of other subsystems; model fields live in the model
  std::string currency = "$";
  ViewChunkState views;
  SitePayload site{};
  AnalysisChunkPayload analysis{};
  std::vector<KeptChunk> keptChunks;  // foreign and unknown chunks, in file order
};

// The project a model file is read into and written from. The model is
// required; a missing library owner has its chunks kept as bytes, a missing
// sun or analysis owner has its chunk kept in `contents`.
class ScheduleClass;

struct ModelProject {
  Model3DClass* model = nullptr;
  LibraryClass* elements = nullptr;
  ScheduleClass* schedules = nullptr;
  SunPositionClass* sun = nullptr;
  AnalysisClass* analysis = nullptr;
  ModelChunkOwner* grid = nullptr;  // without one, the grid chunks are kept as bytes
  // The model view whose state the view chunk carries: its current view,
  // monochrome flag and option bits, and its five stored views. A saved
  // model holds them as they are; an opened one gives them back when the
  // file has a view chunk. Without a view the chunk is kept in `contents`.
  Draw3DClass* view = nullptr;
  ViewRecord* storedViews = nullptr;  // five
  ModelFileHooks* hooks = nullptr;
  ModelFileContents contents;
};

// A view the model view can take: a known kind (plan to axonometric) and
// finite numbers throughout.
bool UsableView(const ViewRecord& view);

// Gives `path` the extension "olx" when its file name has none.
std::string WithModelExtension(std::string path);

// Reads the file into the project; 1 when read, 0 otherwise (after a
// message, with the project unchanged). Afterwards the model is not
// modified, unless objects that name elements the default library (loaded
// when the file had none) lacks were given others (MapMissingElements,
// after a message).
int ReadModelFile(ModelProject& project, std::string path);
// Writes the project atomically; 1 when written, 0 after a message (an
// existing file then stays as it was). Clears the model's `modified`.
// Objects that name elements the library lacks are first given others
// (MapMissingElements, after a message), and a node beyond the model's
// extent (kMaxModelCoordinate) stops the save with a message: what is saved
// always opens again.
int WriteModelFile(ModelProject& project, std::string path);
// The bytes the writer writes (for the undo store and tests).
std::vector<uint8_t> ModelFileBytes(ModelProject& project);
