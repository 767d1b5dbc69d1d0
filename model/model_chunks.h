#pragma once
// The model file's own chunks: "MODv401" (zones, objects and nodes),
// "JOBv401" (project information), "GENv402" (general settings) and
// "BMPv500" (background image), plus the view chunks "C3Dv400"/"C3Dv500"
// read into ViewRecords and the chunks of other owners kept as bytes.
//
// Readers take the chunk's payload as a bounded cursor and check what they
// read: a record count above its capacity, tables that do not fit the
// payload, or an index that names no record refuse the chunk, and the model
// file is then not read at all.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/chunk_file.h"
#include "common/record_table.h"
#include "common/view_record.h"
#include "model/model_records.h"
#include "model/project_info.h"

class Model3DClass;

inline constexpr char kModelChunkTag[] = "MODv401";
inline constexpr char kJobChunkTag[] = "JOBv401";
inline constexpr char kGeneralChunkTag[] = "GENv402";
inline constexpr char kBackgroundChunkTag[] = "BMPv500";
inline constexpr char kOldViewChunkTag[] = "C3Dv400";
inline constexpr char kViewChunkTag[] = "C3Dv500";

// The header of the "MODv401" payload: 14 words and 16 reserved bytes; the
// zone, object and node tables follow, whole capacity each.
struct ModelChunkHeader {
  int32_t zoneCapacity;
  int32_t zoneCount;
  int32_t objectCapacity;
  int32_t objectCount;
  int32_t nodeCapacity;
  int32_t nodeCount;
  int32_t currentZone;
  int32_t currentObject;
  int32_t selectedCount;
  int32_t cuttingPlane;
  int32_t spareOptions;
  int32_t options;
  int32_t options2;
  float snapRadius;
  uint8_t reserved[16];  // written as zeros, not read
};
static_assert(sizeof(ModelChunkHeader) == 72);
static_assert(offsetof(ModelChunkHeader, currentZone) == 24);
static_assert(offsetof(ModelChunkHeader, options2) == 48);
static_assert(offsetof(ModelChunkHeader, snapRadius) == 52);
static_assert(offsetof(ModelChunkHeader, reserved) == 56);

enum class ChunkResult {
  Ok,
  Invalid,   // the payload does not hold what the tag promises
  NoMemory,  // the tables could not be allocated (message shown)
};

// --- "MODv401".
// Reads the payload into `model` (a fresh model: its tables are replaced).
// `messages` shows the allocation message. On anything but Ok `why` says
// what was wrong and the model's tables are left empty. On Ok,
// `highestElement` (when given) gets the highest material or alternate
// element index of the objects in use (-1 for none), found while the
// records were checked, for the element check of ElementIndicesFit.
ChunkResult ReadModelChunk(ByteCursor payload, Model3DClass& model, Model3DClass& messages,
                           std::string* why = nullptr, int* highestElement = nullptr);
// The same, reading the payload straight from the file.
ChunkResult ReadModelChunk(ChunkStream& payload, Model3DClass& model, Model3DClass& messages,
                           std::string* why = nullptr, int* highestElement = nullptr);
// Writes tag, length and payload; clears the model's `modified`.
void WriteModelChunk(ChunkWriter& writer, Model3DClass& model);
// Whether every object's material and alternate element is -1 or below
// `elementCount`.
bool ElementIndicesFit(const Model3DClass& model, int elementCount);
// Whether the records in use of the model's tables pass the checks the
// "MODv401" reader makes (types, zones, node ranges, links, groups, node
// positions): a model that passes is one that file reader accepts. `why`
// says what failed. The counts are those of the tables.
bool TablesAsTheReaderChecksThem(const RecordTable<ZoneData>& zones, const RecordTable<ObjectData>& objects,
                                 const RecordTable<NodeData>& nodes, std::string* why = nullptr);

// --- "JOBv401". A negative notes length is invalid; a notes length beyond
// the payload is cut to it; texts always end at a NUL.
bool ReadProjectInfo(ByteCursor payload, ProjectInfo& info);
void WriteProjectInfo(ChunkWriter& writer, const ProjectInfo& info);

// --- "GENv402". `currency` takes the stored currency when the marker "Cur:"
// is there, else `settingCurrency` (the user's "User_Currency").
bool ReadGeneralChunk(ByteCursor payload, GeneralPayload& general, std::string& currency,
                      std::string_view settingCurrency);
// Stores the model fields of the record into the model (the value channel
// outside 0..2 becomes 0, an adjacency tolerance below 1 becomes 1).
void ApplyGeneralToModel(const GeneralPayload& general, Model3DClass& model);
// The record to write: `general` with the model's fields and the currency.
GeneralPayload GeneralFromModel(const GeneralPayload& general, const Model3DClass& model,
                                std::string_view currency);
void WriteGeneralChunk(ChunkWriter& writer, const GeneralPayload& general);

// --- "BMPv500".
bool ReadBackgroundChunk(ByteCursor payload, BackgroundPayload& background);
void ApplyBackgroundToModel(const BackgroundPayload& background, Model3DClass& model);
BackgroundPayload BackgroundFromModel(const Model3DClass& model);
void WriteBackgroundChunk(ChunkWriter& writer, const BackgroundPayload& background);

// --- "C3Dv400" / "C3Dv500": the current view, the monochrome flag, the five
// stored views and the option bits (0 for the older tag). Written always as
// "C3Dv500" with the rotation work bytes and the last 12 bytes zero. The
// stored payload packs its records on 4 bytes; these are the same fields
// with the records' own alignment, copied to and from the payload's offsets.
struct ViewChunkState {
  ViewRecord current;
  int32_t monochrome = 0;
  ViewRecord stored[5];
  int32_t optionBits = 0;
};
bool ReadViewPayload(ByteCursor payload, bool olderLayout, ViewChunkState& views);
void WriteViewPayload(ChunkWriter& writer, const ViewChunkState& views);

// --- Chunks whose owners are not part of this program yet (analysis grid,
// acoustic rays, exchange settings) and chunks of unknown tags: kept byte for
// byte so that saving a model loses none of them.
struct KeptChunk {
  std::string tag;
  std::vector<uint8_t> payload;
  bool operator==(const KeptChunk&) const = default;
};
// The tags of the model file whose readers belong to other subsystems.
bool IsForeignModelChunk(std::string_view tag);
void WriteKeptChunk(ChunkWriter& writer, const KeptChunk& chunk);
