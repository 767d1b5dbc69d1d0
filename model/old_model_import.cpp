#include "model/old_model_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/draw3d.h"
#include "common/file_helpers.h"
#include "common/grid_chunk_extent.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/element_indices.h"
#include "model/model_chunks.h"

namespace {

constexpr int kRecordTableStart = 16;  // an empty table still gets its first block
// The interface notice after an old model has been read.
constexpr int kOldModelReadEvent = 290;

// Old zone bits that moved: each new bit follows its old one.
struct MovedBit {
  int32_t from;
  int32_t to;
};
constexpr MovedBit kMovedZoneBits[] = {{0x100, 512}, {0x400, 2048}, {0x1000, 8192}};

void CopyText(char* out, std::size_t size, const char* text) {
  std::memset(out, 0, size);
  const std::size_t n = strnlen(text, size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// A whole hour from a stored time; values a byte cannot hold (and NaN) are
// brought into 0..255 first so that the conversion is defined.
uint8_t WholeHour(float t) {
  if (!(t > 0.0f)) return 0;
  if (t >= 255.0f) return 255;
  return uint8_t(t);
}

bool EscapePressed(Model3DClass& model) { return model.Feedback().Cancelled(); }

// Progress over the records of the zone chunk.
class RecordProgress {
 public:
  RecordProgress(Model3DClass& model, int total)
      : model_(model), total_(std::max(1, total)), step_(std::max(1, int(total_ * 0.01))) {
    model_.SetProgress(0.0f);
  }
  void Advance() {
    if (++read_ % step_ == 0) model_.SetProgress(std::min(1.0f, float(read_) / float(total_)));
  }

 private:
  Model3DClass& model_;
  int total_;
  int step_;
  int read_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Record conversions.

ZoneData ConvertOldZone(const OldZoneRecord& old, const int32_t colours[3]) {
  ZoneData z{};
  std::memcpy(z.name, old.name, sizeof(z.name));
  z.name[sizeof(z.name) - 1] = '\0';
  int32_t flags = old.flags;
  for (const MovedBit& bit : kMovedZoneBits) {
    if (old.flags & bit.from) flags |= bit.to;
    else flags &= ~bit.to;
  }
  flags &= ~(kZoneHighlighted | kZoneCalcDone);
  z.flags = flags;
  z.color = colours[0];
  z.reflectColor = colours[1];
  z.shadowColor = colours[2];
  z.values[0] = old.volume;
  z.values[1] = old.surfaceArea;
  z.values[2] = old.floorArea;
  z.values[3] = old.systemEfficiency;
  z.values[4] = old.comfortUpper;
  z.values[5] = old.comfortLower;
  z.values[6] = old.infiltration;
  z.values[7] = old.ventilation;
  z.values[8] = 3.0f;  // response factor
  z.values[9] = old.totalAdmittance;
  z.values[10] = old.totalUValue;
  z.values[11] = old.latentGains;
  z.values[12] = old.sensibleGains;
  z.systemWeekdayStop = old.systemWeekdayStop;
  z.systemWeekendStop = old.systemWeekendStop;
  z.systemWeekdayStart = old.systemWeekdayStart;
  z.systemWeekendStart = old.systemWeekendStart;
  z.volumePrecision = old.volumePrecision;
  z.volumeAxis = old.volumeAxis;
  z.occupants = uint16_t(old.occupants);
  z.percentageFull = uint16_t(old.percentageFull);
  z.seatingType = uint16_t(old.seatingType);
  z.occupantActivity = 0;
  z.systemType = 0;
  z.occupantSchedule = z.ventilationSchedule = z.sensibleSchedule = -1;
  return z;
}

ObjectData ConvertOldObject(const OldObjectRecord& old) {
  ObjectData o{};
  o.type = old.type;
  o.flags = old.flags;
  o.tags = 0;
  o.state = kNotSelected;
  o.zone = old.zone;
  o.firstNode = old.firstNode;
  o.lastNode = old.lastNode;
  o.group = old.group;
  o.link = old.link;
  o.plane.axis = old.planeAxis;
  o.plane.a = old.planeA;
  o.plane.b = old.planeB;
  o.plane.c = old.planeC;
  o.plane.d = old.planeD;
  o.vector = ToVector3D(old.vector);
  o.center = ToVector3D(old.center);
  o.area = old.area;
  o.exposed = old.exposed;
  o.underground = 0.0f;
  o.panelArea = 0.0f;
  o.material = old.material;
  o.alternate = old.alternate;
  o.startTime = WholeHour(old.startTime);
  o.stopTime = WholeHour(old.stopTime);
  o.schedule = -1;
  o.shadingMask = -1;
  return o;
}

NodeData ConvertOldNode(const OldNodeRecord& old) {
  NodeData n{};
  n.type = old.type;
  n.flags = old.flags;
  n.link = old.link;
  n.modifier = old.modifier;
  n.position = ToVector3D(old.position);
  n.state = 0;
  n.spare = 0;
  return n;
}

ElementRecord ConvertOldElement(const OldElementRecord& old) {
  ElementRecord e;
  InitElementRecord(e);
  e.type = old.type;
  CopyText(e.name, sizeof(e.name), old.name);  // at most 63 characters
  CopyText(e.description, sizeof(e.description), "Converted from v3.00");
  e.defaultMark = old.defaultMark;
  e.costMeasure = old.costMeasure;
  for (int i = 0; i < 24; ++i) e.profile[i] = old.acoustic[i];
  e.internalColour = old.internalColour;
  e.externalColour = old.externalColour;
  e.layerCount = 0;

  float* p = e.properties;
  p[9] = old.At(248);
  p[18] = old.At(244);
  p[19] = old.At(236);
  p[20] = old.At(256);
  p[21] = old.At(272);
  p[22] = old.At(268);
  p[23] = old.At(276);
  p[24] = p[25] = p[26] = 0.0f;

  auto surface = [&] {
    p[0] = old.At(192);
    p[1] = old.At(188);
    p[2] = old.At(172);
    p[3] = old.At(208);
    p[4] = old.At(180);
    p[5] = old.At(184);
    p[8] = old.At(240);
    p[11] = old.At(204);
    p[12] = old.At(200);
    p[13] = old.At(216);
    p[14] = old.At(212);
    p[15] = old.At(224);
    p[16] = old.At(220);
  };
  switch (old.type) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 8:
      surface();
      break;
    case 6:  // window
      surface();
      p[2] = 0.9f;
      p[4] = old.At(172);
      p[6] = old.At(184);
      break;
    case 9: case 13:  // point, line
      p[8] = old.At(240);
      break;
    case 10:  // speaker
      p[0] = old.At(208);
      p[1] = old.At(180);
      p[3] = old.At(196);
      p[4] = old.At(196);
      p[5] = 0.0f;
      p[6] = p[7] = p[8] = 100.0f;
      break;
    case 11:  // light
      p[0] = old.At(208);
      p[1] = old.At(180);
      p[2] = old.At(200);
      p[3] = old.At(196);
      p[4] = old.At(188);
      p[6] = p[7] = p[8] = 100.0f;
      break;
    case 12:  // appliance
      p[0] = old.At(172);
      p[1] = p[2] = 0.0f;
      p[3] = old.At(220);
      p[4] = p[5] = 0.0f;
      p[6] = old.At(196);
      p[7] = old.At(200);
      p[8] = old.At(204);
      p[11] = old.At(180);
      p[12] = 0.0f;
      p[13] = old.At(212);
      p[14] = 0.0f;
      break;
    default:
      break;
  }
  return e;
}

// ---------------------------------------------------------------------------
// Chunk readers.

OldChunkResult ReadOldZonesChunk(Model3DClass& model, ByteCursor& in, float times[3]) {
  OldZonesHeader h;
  if (!ReadOldRecord(in, h)) return OldChunkResult::kCorrupt;
  // The stored capacities size the tables: they must be sane and their
  // records must all be in the file, so nothing is allocated on a number the
  // file cannot back.
  const bool countsFit = h.zoneCapacity >= 0 && h.objectCapacity >= 0 && h.nodeCapacity >= 0 &&
                         h.zoneCount >= 1 && h.zoneCount <= h.zoneCapacity &&
                         h.objectCount >= 0 && h.objectCount <= h.objectCapacity &&
                         h.nodeCount >= 0 && h.nodeCount <= h.nodeCapacity;
  if (!countsFit) return OldChunkResult::kCorrupt;
  const uint64_t bytes = uint64_t(h.zoneCapacity) * sizeof(OldZoneRecord) +
                         uint64_t(h.objectCapacity) * sizeof(OldObjectRecord) +
                         uint64_t(h.nodeCapacity) * sizeof(OldNodeRecord);
  if (bytes > in.Remaining()) return OldChunkResult::kCorrupt;

  RecordTable<ZoneData> zones;
  RecordTable<ObjectData> objects;
  RecordTable<NodeData> nodes;
  // An empty table still gets a first block: a model without one would be
  // started afresh by the next object added.
  auto capacity = [](int stored) { return stored > 0 ? stored : kRecordTableStart; };
  if (!zones.Allocate(capacity(h.zoneCapacity)) || !objects.Allocate(capacity(h.objectCapacity)) ||
      !nodes.Allocate(capacity(h.nodeCapacity))) {
    model.ShowErrorMessage("Could not allocate required arrays.", 1);
    return OldChunkResult::kOutOfMemory;
  }

  RecordProgress progress(model, h.nodeCount + h.objectCount + h.zoneCount);
  const int32_t colours[3] = {model.baseColour, model.sunPatchColour, model.shadowColour};
  for (int i = 0; i < h.zoneCapacity; ++i) {
    OldZoneRecord old;
    if (!ReadOldRecord(in, old)) return OldChunkResult::kCorrupt;
    zones[i] = ConvertOldZone(old, colours);
    progress.Advance();
    if (EscapePressed(model)) return OldChunkResult::kAborted;
  }
  for (int i = 0; i < h.objectCapacity; ++i) {
    OldObjectRecord old;
    if (!ReadOldRecord(in, old)) return OldChunkResult::kCorrupt;
    objects[i] = ConvertOldObject(old);
    progress.Advance();
    if (EscapePressed(model)) return OldChunkResult::kAborted;
  }
  for (int i = 0; i < h.nodeCapacity; ++i) {
    OldNodeRecord old;
    if (!ReadOldRecord(in, old)) return OldChunkResult::kCorrupt;
    nodes[i] = ConvertOldNode(old);
    // Coordinates that are no numbers, or beyond any model's extent, cannot
    // be drawn or saved.
    if (i < h.nodeCount && !IsModelPoint(nodes[i].position)) return OldChunkResult::kCorrupt;
    progress.Advance();
  }

  // A negative zone meant Outside, and an element below -1 none: said so
  // as the model file says it, the rest of the model takes them.
  for (int i = 0; i < h.objectCount; ++i) {
    ObjectData& o = objects[i];
    if (o.zone < 0) o.zone = 0;
    o.material = std::max(o.material, -1);
    o.alternate = std::max(o.alternate, -1);
  }
  zones.SetCount(h.zoneCount);
  objects.SetCount(h.objectCount);
  nodes.SetCount(h.nodeCount);
  // Every object in use must name nodes, a zone, a parent and a group that
  // exist, its nodes following those of the object before (the editing code
  // shifts the ranges of later objects on that assumption), and every node
  // what it is linked to: exactly what the model file's reader checks, so
  // that what is imported saves as a model that opens again.
  if (!TablesAsTheReaderChecksThem(zones, objects, nodes)) return OldChunkResult::kCorrupt;
  model.zones = std::move(zones);
  model.objects = std::move(objects);
  model.nodes = std::move(nodes);
  times[0] = h.profileStep;
  times[1] = h.profileStart;
  times[2] = h.profileStop;
  model.terrainClass = h.terrainClass;
  model.currentZone = model.IsValidZone(h.currentZone) ? h.currentZone : 0;
  model.currentObject = model.IsValidObject(h.currentObject) ? h.currentObject : -1;
  model.cuttingPlane = model.IsValidObject(h.cuttingPlane) ? h.cuttingPlane : -1;
  model.selectedCount = std::clamp(h.selectedCount, 0, h.objectCount);
  model.modified = 0;
  return OldChunkResult::kRead;
}

OldChunkResult ReadOldLibraryChunk(Model3DClass& model, LibraryClass& library, ByteCursor& in) {
  int32_t count = 0;
  if (!in.ReadInt32(count) || count < 0 ||
      uint64_t(count) * sizeof(OldElementRecord) > in.Remaining())
    return OldChunkResult::kCorrupt;
  for (int i = 0; i < count; ++i) {
    OldElementRecord old;
    if (!ReadOldRecord(in, old)) return OldChunkResult::kCorrupt;
    if (library.AddElement(ConvertOldElement(old), 0) < 0) {
      model.ShowErrorMessage("Could not add library element.", 1);
      return OldChunkResult::kOutOfMemory;
    }
    if (EscapePressed(model)) return OldChunkResult::kAborted;
  }
  return OldChunkResult::kRead;
}

OldChunkResult ReadOldViewChunk(ByteCursor& in, ViewRecord& view) {
  OldViewRecord old;
  if (!ReadOldRecord(in, old)) return OldChunkResult::kCorrupt;
  view.modelMax = ToVector3D(old.modelMax);
  view.modelMin = ToVector3D(old.modelMin);
  view.gridStep = ToVector3D(old.gridStep);
  view.snapStep = old.snapStep;
  view.kind = old.kind;
  view.tilt = old.tilt;
  view.azimuth = old.azimuth;
  return OldChunkResult::kRead;
}

OldChunkResult ReadOldLocationChunk(ByteCursor& in, SunPositionClass& sun) {
  OldLocationRecord old;
  if (!ReadOldRecord(in, old)) return OldChunkResult::kCorrupt;
  sun.hour = old.hour;
  sun.northAngle = old.northAngle;
  sun.daylightSaving = old.daylightSaving != 0 ? 1 : 0;
  sun.month = old.month;
  sun.SetPlaceName(old.placeName);
  // SetLocation derives the local time correction from the new longitude and
  // meridian, then runs SetDay with the day read.
  sun.dayOfYear = old.dayOfYear;
  sun.SetLocation(old.latitude, old.longitude, old.meridian);
  return OldChunkResult::kRead;
}

// ---------------------------------------------------------------------------
// The file.

namespace {

// Everything a file yields before it replaces anything.
struct ParsedOldModel {
  Model3DClass model;
  LibraryClass library;  // silent host: nothing reaches the program yet
  SunPositionClass sun;
  ViewRecord view;
  float profileTimes[3] = {0.0f, 0.0f, 0.0f};
  bool zonesRead = false;
  bool sunRead = false;
  bool viewRead = false;
};

enum class FileRead { kOld, kCannotOpen, kOtherSignature, kTooLarge };

// Reads the signature and, only when it is the old one, the rest of the file
// (so that a large file of another kind is not read in whole).
FileRead ReadOldFile(const std::string& path, std::vector<uint8_t>& bytes) {
  // Only a regular file (a pipe would hold the program at the open).
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenUserFile(path, UINTMAX_MAX), &std::fclose);
  if (!file) return FileRead::kCannotOpen;
  char signature[kSignatureSize] = {};
  const std::size_t got = std::fread(signature, 1, kSignatureSize, file.get());
  if (std::ferror(file.get())) return FileRead::kCannotOpen;
  char expected[kSignatureSize] = {};
  std::memcpy(expected, kOldModelSignature, std::strlen(kOldModelSignature));
  if (got != kSignatureSize || std::memcmp(signature, expected, kSignatureSize) != 0)
    return FileRead::kOtherSignature;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxOldModelFileSize) return error ? FileRead::kCannotOpen : FileRead::kTooLarge;
  bytes.clear();  // the chunks after the signature
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (bytes.size() > kMaxOldModelFileSize) return FileRead::kTooLarge;  // it grew
  }
  return std::ferror(file.get()) ? FileRead::kCannotOpen : FileRead::kOld;
}

bool TagIs(const char (&tag)[kChunkTagSize], const char* name) {
  return std::memcmp(tag, name, kChunkTagSize) == 0;  // the name's NUL included
}

OldChunkResult ReadChunks(ByteCursor in, ParsedOldModel& parsed) {
  for (;;) {
    char tag[kChunkTagSize];
    int32_t length = 0;
    if (!in.ReadBytes(tag, sizeof(tag)) || !in.ReadInt32(length)) return OldChunkResult::kRead;
    OldChunkResult result = OldChunkResult::kRead;
    if (TagIs(tag, kOldZonesTag)) {
      result = ReadOldZonesChunk(parsed.model, in, parsed.profileTimes);
      parsed.zonesRead = result == OldChunkResult::kRead;
    } else if (TagIs(tag, kOldLibraryTag)) {
      result = ReadOldLibraryChunk(parsed.model, parsed.library, in);
    } else if (TagIs(tag, kOldViewTag)) {
      result = ReadOldViewChunk(in, parsed.view);
      parsed.viewRead = true;
    } else if (TagIs(tag, kOldLocationTag)) {
      result = ReadOldLocationChunk(in, parsed.sun);
      parsed.sunRead = true;
    } else {
      if (length == 0) return OldChunkResult::kRead;
      // A negative length or one past the end cannot be skipped.
      // The grid chunk's stored length is six bytes longer than its body:
      // it is skipped by its contents.
      const bool grid = TagIs(tag, kGridChunkTag);
      if (length < 0 || in.Remaining() + (grid ? kGridLengthSurplus : 0) < size_t(length))
        return OldChunkResult::kCorrupt;
      size_t skip = size_t(length);
      if (grid) {
        const size_t body = GridChunkBodySize(in.Rest().first(std::min(skip, in.Remaining())));
        if (body == 0 && skip > in.Remaining()) return OldChunkResult::kCorrupt;
        if (body != 0) skip = body;
      }
      in.Skip(skip);
    }
    if (result != OldChunkResult::kRead) return result;
  }
}

// Puts the parsed project in place of the open one.
bool Replace(ModelProject& project, ParsedOldModel& parsed, ScheduleClass* schedules) {
  Model3DClass& model = *project.model;
  model.modified = 0;  // the user has been asked
  if (!model.NewModel()) return false;
  if (schedules && !schedules->NewLibrary()) return false;
  if (project.elements) {
    project.elements->SwapElements(parsed.library);
    project.elements->SetCurrentIndex(-1);
  }
  ModelFileContents& contents = project.contents;
  contents.project = ProjectInfo{};
  contents.keptChunks.clear();  // the grid, rays and exchange data of the previous file
  if (parsed.viewRead) {
    contents.views.current = parsed.view;
    // The model view takes the file's view (the window fits origin and
    // scale to the model afterwards), so it is shown and saved with it.
    if (project.view && UsableView(parsed.view)) {
      project.view->view = parsed.view;
      project.view->SetViewRotation();
    }
  }
  if (project.sun && parsed.sunRead) *project.sun = parsed.sun;
  if (project.sun) contents.site = MakeSitePayload(*project.sun);
  if (parsed.zonesRead) {
    model.zones = std::move(parsed.model.zones);
    model.objects = std::move(parsed.model.objects);
    model.nodes = std::move(parsed.model.nodes);
    model.terrainClass = parsed.model.terrainClass;
    model.currentZone = parsed.model.currentZone;
    model.currentObject = parsed.model.currentObject;
    model.selectedCount = parsed.model.selectedCount;
    model.cuttingPlane = parsed.model.cuttingPlane;
    contents.general.terrainClass = model.terrainClass;
    contents.general.solarTimeStep = parsed.profileTimes[0];
    contents.general.solarStartTime = parsed.profileTimes[1];
    contents.general.solarStopTime = parsed.profileTimes[2];
  }
  if (project.hooks) project.hooks->ProjectReplaced(model.buildingType);
  return true;
}

}  // namespace

OldImportResult ImportOldModelFile(ModelProject& project, std::string path,
                                   ScheduleClass* schedules) {
  Model3DClass& model = *project.model;
  if (!schedules) schedules = project.schedules;
  SetFileExtension(path, "zon", 0);
  std::vector<uint8_t> bytes;
  const FileRead opened = ReadOldFile(path, bytes);
  if (opened == FileRead::kCannotOpen) {
    const std::string problem = UserFileMessage(path);
    model.ShowMessage(problem.empty() ? "Load failed!  Could not open specified file.\n" + path : problem,
                      MessageSink::kButtonsOk, MessageSink::kIconStop);
    return OldImportResult::kCannotOpen;
  }
  if (opened == FileRead::kOtherSignature) {
    model.ShowMessage(
        "Invalid file header.\nThis file does not contain a recognised ORIELUX ZON data format.",
        MessageSink::kButtonsOk, MessageSink::kIconStop);
    return OldImportResult::kNotOldModel;
  }
  if (opened == FileRead::kTooLarge) {
    model.ShowMessage("Load failed!  The file is larger than any version 3.00 model (" +
                          std::to_string(kMaxOldModelFileSize / (1024 * 1024)) + " MB at most):\n" + path,
                      MessageSink::kButtonsOk, MessageSink::kIconStop);
    return OldImportResult::kTooLarge;
  }
  model.ShowStatus("Loading File", "Please wait...");
  // The open model is replaced: it may be saved first, or the user cancels.
  if (model.modified && model.QuerySave() == 0) {
    model.ShowStatus(nullptr, "");
    return OldImportResult::kNotReset;
  }

  // The parse works on a model of its own that reports through the same
  // hooks (messages, progress, Esc) and converts with the same colours.
  ParsedOldModel parsed;
  Model3DClass& fresh = parsed.model;
  fresh.SetInterface(model.Interface());
  fresh.SetMessageSink(model.Messages());
  fresh.SetViewHooks(model.View());
  fresh.SetElementCatalog(model.Elements());
  fresh.remoteCommand = model.remoteCommand;
  fresh.baseColour = model.baseColour;
  fresh.sunPatchColour = model.sunPatchColour;
  fresh.shadowColour = model.shadowColour;
  if (project.sun) parsed.sun = *project.sun;
  // The old view chunk sets a few of the view's fields: the others stay as
  // the model view has them.
  parsed.view = project.view ? project.view->view : project.contents.views.current;
  if (!fresh.NewModel()) {
    model.ShowStatus(nullptr, "");
    return OldImportResult::kOutOfMemory;
  }

  const OldChunkResult read =
      ReadChunks(ByteCursor(std::span<const uint8_t>(bytes.data(), bytes.size())), parsed);
  model.SetProgress(-1.0f);
  switch (read) {
    case OldChunkResult::kRead:
      break;
    case OldChunkResult::kAborted:
      model.ShowStatus("Load aborted by user!", "");
      return OldImportResult::kAborted;
    case OldChunkResult::kOutOfMemory:  // the message has been shown
      model.ShowStatus(nullptr, "");
      return OldImportResult::kOutOfMemory;
    case OldChunkResult::kCorrupt:
      model.ShowStatus(nullptr, "");
      model.ShowErrorMessage("Load failed!  The file is cut short or damaged:\n" + path, 2);
      return OldImportResult::kCorrupt;
  }

  if (!Replace(project, parsed, schedules)) {
    model.ShowStatus(nullptr, "");
    return OldImportResult::kNotReset;
  }
  // Without the zone chunk (a chunk under another tag is skipped as unknown)
  // the model is empty: said, so that it is not taken for a model read.
  if (!parsed.zonesRead)
    model.ShowMessage("No zone or object data found in file:\n" + path + "\nThe model is empty.",
                      MessageSink::kButtonsOk, MessageSink::kIconWarning);

  if (project.elements && project.elements->GetCount() == 0) {
    const int answer = model.ShowMessage(
        "No element or material data found in file.\nLoad default element library?",
        MessageSink::kButtonsYesNo, MessageSink::kIconQuestion, MessageSink::kResultNo);
    if (answer == MessageSink::kResultYes && project.hooks)
      project.elements->LoadLibraryFile(project.hooks->DefaultLibraryPath(), 0);
  }
  // Objects that name elements the library lacks would make the saved model
  // one that cannot be opened again.
  const int remapped = project.elements ? MapMissingElements(model, *project.elements) : 0;
  if (remapped > 0)
    model.ShowMessage(MissingElementsMessage(remapped, project.elements->GetCount()), MessageSink::kButtonsOk,
                      MessageSink::kIconWarning);
  model.UpdateInterface(kOldModelReadEvent);
  model.ShowStatus("Verifying Geometry", "");
  // Esc here only stops the check: the objects left keep the centres and
  // planes of the file.
  const int count = model.GetObjectCount();
  for (int i = 0; i < count; ++i) {
    model.SetProgress(float(i) / float(count));
    model.UpdateObjectGeometry(i);
    if (EscapePressed(model)) break;
  }
  model.SetProgress(-1.0f);
  model.ShowStatus(nullptr, "");
  model.modified = remapped > 0 ? 1 : 0;  // the remapped objects are not what the file holds
  return OldImportResult::kRead;
}

int ReadOldModelFile(ModelProject& project, const std::string& path, ScheduleClass* schedules) {
  return ImportOldModelFile(project, path, schedules) == OldImportResult::kRead ? 1 : 0;
}
