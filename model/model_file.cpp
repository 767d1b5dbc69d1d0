#include "model/model_file.h"

#include <QBuffer>

#include <cmath>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "common/draw3d.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/library_host.h"
#include "libraries/schedule_library.h"
#include "model/child_lists.h"
#include "model/element_indices.h"
#include "model/model3d.h"

namespace {

constexpr char kAnalysisTag[] = "ANLv52b";

// The question texts of the reader.
constexpr char kAskDefaultLibrary[] = "No element or material data found in file.\nLoad default element library?";
constexpr char kAskZoneColours[] =
    "Some zones in this model are the same colour as your specified background.\n\n"
    "Set them to the base drawing color?";

// Moves what was read into the live model: the tables and every setting the
// file carries; the hooks and the user's display settings stay.
// A field added to what the file holds is added here too.
void AdoptModel(Model3DClass& live, Model3DClass& fresh) {
  std::swap(live.zones, fresh.zones);
  std::swap(live.objects, fresh.objects);
  std::swap(live.nodes, fresh.nodes);
  live.currentZone = fresh.currentZone;
  live.currentObject = fresh.currentObject;
  live.selectedCount = fresh.selectedCount;
  live.cuttingPlane = fresh.cuttingPlane;
  live.spareOptions = fresh.spareOptions;
  // Whether window places are stored is the user's choice, not the model's: a
  // file saved without it (the shipped samples) no longer switches it off.
  live.options = (fresh.options & ~kOptSaveWindows) | (live.options & kOptSaveWindows);
  live.options2 = fresh.options2;
  live.snapRadius = fresh.snapRadius;
  live.valueChannel = fresh.valueChannel;
  live.adjacencyStamp = fresh.adjacencyStamp;
  live.morphSteps = fresh.morphSteps;
  live.terrainClass = fresh.terrainClass;
  live.sampleSpacing = fresh.sampleSpacing;
  live.defaultExtrusion = fresh.defaultExtrusion;
  live.offsetDistance = fresh.offsetDistance;
  std::copy(std::begin(fresh.valueChannelCodes), std::end(fresh.valueChannelCodes), live.valueChannelCodes);
  live.calcOptions = fresh.calcOptions;
  live.buildingType = fresh.buildingType;
  live.adjacencyTolerance = fresh.adjacencyTolerance;
  std::copy(std::begin(fresh.backgroundSize), std::end(fresh.backgroundSize), live.backgroundSize);
  std::copy(std::begin(fresh.backgroundPosition), std::end(fresh.backgroundPosition), live.backgroundPosition);
  live.backgroundShown = fresh.backgroundShown;
  live.backgroundMode = fresh.backgroundMode;
  std::copy(std::begin(fresh.backgroundPath), std::end(fresh.backgroundPath), live.backgroundPath);
  live.backgroundLoaded = 0;
  std::copy(std::begin(fresh.groups), std::end(fresh.groups), live.groups);
  live.displayedZone = 0;
  live.selectedNodeCount = 0;
  live.nodeEditing = 0;
  live.currentNode = -1;
  live.modified = 0;
}

// A surface's area is derived from its nodes less its openings, but the file
// stores it: a writer that linked windows into a wall without updating the
// wall left its gross area, and every analysis then counts the windows twice
// (as wall and as glazing). Surfaces whose stored area disagrees with their
// own geometry get it worked out again; nothing else of an object changes
// (plane, flags and tags stay as stored). The number of areas changed.
//
// The areas are worked out from the innermost openings outwards, so that a
// surface's area follows from its geometry alone and a file read and saved
// reads back to the same areas. Openings linked in a circle (as only a
// damaged file has them) keep their stored area: worked out from each other
// they would change at every reading.
class StoredAreaCheck {
 public:
  explicit StoredAreaCheck(Model3DClass& m) : m_(m) {}

  int Run() {
    const ChildListScope children(m_);
    const int count = m_.GetObjectCount();
    std::vector<float> net(std::size_t(count), 0.0f);
    std::vector<int> parent(std::size_t(count), -1), openings(std::size_t(count), 0);
    std::vector<char> done(std::size_t(count), 0);
    // The openings each surface's area takes out.
    for (int c = 0; c < count; ++c) {
      const int p = m_.objects[c].link;
      if (p == c || !m_.IsValidObject(p) || !HasOwnArea(p) || !(m_.objects[p].flags & kObjHasChildren) ||
          !m_.IsChildOpening(c, p))
        continue;
      parent[std::size_t(c)] = p;
      ++openings[std::size_t(p)];
    }
    std::vector<int> ready;
    for (int i = 0; i < count; ++i)
      if (openings[std::size_t(i)] == 0) ready.push_back(i);
    while (!ready.empty()) {
      const int i = ready.back();
      ready.pop_back();
      net[std::size_t(i)] = NetArea(i, net);
      done[std::size_t(i)] = 1;
      const int p = parent[std::size_t(i)];
      if (p >= 0 && --openings[std::size_t(p)] == 0) ready.push_back(p);
    }
    int changed = 0;
    for (int i = 0; i < count; ++i) {
      if (!done[std::size_t(i)]) continue;  // in a circle
      float& stored = m_.objects[i].area;
      const float area = net[std::size_t(i)];
      if (std::fabs(stored - area) > 1e-6f + 1e-4f * std::fabs(area)) {
        stored = area;
        ++changed;
      }
    }
    return changed;
  }

 private:
  // A closed polygon, whose area its nodes give; any other object keeps
  // the area it stores.
  bool HasOwnArea(int i) const {
    const ObjectData& o = m_.objects[i];
    return (o.flags & kObjSurface) && (o.flags & kObjClosed) && o.NodeCount() >= 3;
  }

  // The object's area less its openings' (whose areas are in `net` already).
  float NetArea(int i, const std::vector<float>& net) {
    ObjectData& o = m_.objects[i];
    if (!HasOwnArea(i)) return o.area;
    const ObjectData stored = o;
    float area = m_.CalcObjectArea(i);
    o.flags = stored.flags;
    o.tags = stored.tags;
    o.area = stored.area;
    if (o.flags & kObjHasChildren)
      m_.ForEachLinkedChild(i, [&](int c) {
        if (m_.IsChildOpening(c, i)) area -= net[std::size_t(c)];
      });
    return area;
  }

  Model3DClass& m_;
};

// What the chunk handler gathered.
struct ReadState {
  Model3DClass model;
  LibraryClass elements;
  ScheduleClass schedules;
  ModelFileContents contents;
  BackgroundPayload background{};
  bool backgroundRead = false;
  bool elementsRead = false;
  bool siteRead = false;
  bool analysisRead = false;
  bool viewRead = false;
  bool failed = false;
  bool noMemory = false;
  int highestElement = -1;  // of the objects read
  std::string why;
};

ChunkAction HandleChunk(const ChunkView& chunk, ModelProject& project, ReadState& s) {
  Model3DClass& live = *project.model;
  auto invalid = [&](const char* why) {
    s.failed = true;
    if (s.why.empty()) s.why = std::string(chunk.tag) + ": " + why;
    return ChunkAction::Invalid;
  };
  const std::string_view tag = chunk.tag;
  if (tag == kModelChunkTag) {
    std::string why;
    const ChunkResult read = chunk.stream ? ReadModelChunk(*chunk.stream, s.model, live, &why, &s.highestElement)
                                          : ReadModelChunk(chunk.Cursor(), s.model, live, &why, &s.highestElement);
    switch (read) {
      case ChunkResult::Ok: return ChunkAction::Consumed;
      case ChunkResult::NoMemory: s.noMemory = true; return invalid("out of memory");
      case ChunkResult::Invalid: return invalid(why.c_str());
    }
  }
  if (tag == kElementChunkTag && project.elements) {
    if (!s.elements.ReadElementChunk(chunk.Cursor(), -1)) return invalid("element records cut short");
    s.elementsRead = true;
    return ChunkAction::Consumed;
  }
  if (tag == kScheduleChunkTag && project.schedules) {
    if (!s.schedules.ReadScheduleChunk(chunk.Cursor(), -1)) return invalid("schedule records cut short");
    return ChunkAction::Consumed;
  }
  if (tag == kSiteChunkTag) {
    if (!DecodeSitePayload(chunk.payload.data(), chunk.payload.size(), &s.contents.site))
      return invalid("site cut short");
    s.siteRead = true;
    return ChunkAction::Consumed;
  }
  if (tag == kOldViewChunkTag || tag == kViewChunkTag) {
    if (!ReadViewPayload(chunk.Cursor(), tag == kOldViewChunkTag, s.contents.views))
      return invalid("views cut short");
    s.viewRead = true;
    return ChunkAction::Consumed;
  }
  if (tag == kAnalysisTag) {
    if (!ReadAnalysisPayload(chunk.payload.data(), chunk.payload.size(), s.contents.analysis))
      return invalid("analysis settings cut short");
    s.analysisRead = true;
    return ChunkAction::Consumed;
  }
  if (tag == kJobChunkTag) {
    if (!ReadProjectInfo(chunk.Cursor(), s.contents.project)) return invalid("project information invalid");
    return ChunkAction::Consumed;
  }
  if (tag == kGeneralChunkTag) {
    const std::string setting = project.hooks ? project.hooks->CurrencySetting() : std::string("$");
    if (!ReadGeneralChunk(chunk.Cursor(), s.contents.general, s.contents.currency, setting))
      return invalid("general settings cut short");
    ApplyGeneralToModel(s.contents.general, s.model);
    return ChunkAction::Consumed;
  }
  if (tag == kBackgroundChunkTag) {
    if (!ReadBackgroundChunk(chunk.Cursor(), s.background)) return invalid("background cut short");
    ApplyBackgroundToModel(s.background, s.model);
    s.backgroundRead = true;
    return ChunkAction::Consumed;
  }
  // Chunks of other owners: kept. An unknown tag of length 0 ends the
  // reading, as the frame's rules say.
  if (chunk.payload.empty() && !IsForeignModelChunk(tag) && tag != kElementChunkTag &&
      tag != kScheduleChunkTag)
    return ChunkAction::Unknown;
  size_t own = chunk.payload.size();
  if (project.grid && project.grid->OwnsChunk(tag)) own = std::min(own, project.grid->OwnBytes(tag, chunk.payload));
  chunk.surplus = chunk.payload.size() - own;
  try {
    s.contents.keptChunks.push_back({std::string(tag), {chunk.payload.begin(), chunk.payload.begin() + std::ptrdiff_t(own)}});
  } catch (const std::bad_alloc&) {
    live.ShowErrorMessage("Could not allocate required arrays.", 1);
    s.noMemory = true;
    return invalid("out of memory");
  }
  return ChunkAction::Consumed;
}

void AskZoneColours(Model3DClass& model) {
  bool asked = false;
  for (int z = 0; z < model.GetZoneCount(); ++z) {
    if (model.GetZoneColour(z, 1) != model.backgroundColour) continue;
    if (!asked) {
      asked = true;
      if (model.ShowMessage(kAskZoneColours, MessageSink::kButtonsYesNo, MessageSink::kIconQuestion, MessageSink::kResultNo) != MessageSink::kResultYes) return;
    }
    model.zones[z].color = model.baseColour;
  }
}

void WriteKeptOfTag(ChunkWriter& writer, const ModelFileContents& contents, std::string_view tag) {
  for (const KeptChunk& chunk : contents.keptChunks)
    if (chunk.tag == tag) WriteKeptChunk(writer, chunk);
}

// The view chunk as the model view holds it now (as read without a view).
ViewChunkState ViewsToWrite(const ModelProject& project) {
  ViewChunkState views = project.contents.views;
  if (const Draw3DClass* d = project.view) {
    views.current = d->view;
    views.monochrome = d->monochrome;
    views.optionBits = d->optionBits;
    if (project.storedViews)
      for (int i = 0; i < 5; ++i) views.stored[i] = project.storedViews[i];
  }
  return views;
}

}  // namespace

// A view the model view can take: a known kind and finite numbers. A
// damaged record would draw nothing and lose every point picked from it.
bool UsableView(const ViewRecord& v) {
  if (v.kind < 0 || v.kind > 4) return false;
  const float numbers[] = {v.eye.x,       v.eye.y,       v.eye.z,       v.gridStep.x, v.gridStep.y, v.gridStep.z,
                           v.target.x,    v.target.y,    v.target.z,    v.modelMin.x, v.modelMin.y, v.modelMin.z,
                           v.modelMax.x,  v.modelMax.y,  v.modelMax.z,  v.origin.x,   v.origin.y,   v.scale.x,
                           v.scale.y,     v.fillFactor,  v.markerSize,  v.eyeDistance, v.snapStep,  v.tilt,
                           v.azimuth,     v.picturePlane.a, v.picturePlane.b, v.picturePlane.c, v.picturePlane.d};
  for (float f : numbers)
    if (!std::isfinite(f)) return false;
  return true;
}

namespace {

// The read view chunk into the model view: a usable current view replaces
// the view's (the program fits origin and scale afterwards), the stored
// views replace the view's five, an unusable one leaving its slot empty.
void GiveViews(const ViewChunkState& views, ModelProject& project) {
  Draw3DClass* d = project.view;
  if (!d) return;
  if (UsableView(views.current)) {
    d->view = views.current;
    d->SetViewRotation();
  }
  d->monochrome = views.monochrome;
  d->optionBits = views.optionBits;
  if (project.storedViews)
    for (int i = 0; i < 5; ++i) project.storedViews[i] = UsableView(views.stored[i]) ? views.stored[i] : ViewRecord();
}

void WriteProject(ChunkWriter& writer, ModelProject& project) {
  Model3DClass& model = *project.model;
  const ModelFileContents& c = project.contents;
  writer.WriteSignature(kModelFileSignature);
  WriteModelChunk(writer, model);
  if (project.elements) project.elements->WriteElementChunk(writer);
  else WriteKeptOfTag(writer, c, kElementChunkTag);
  // A schedule chunk is written when there are schedules, so a file without
  // one reads and writes back to the same bytes.
  if (project.schedules) {
    if (project.schedules->GetCount() > 0) project.schedules->WriteScheduleChunk(writer);
  } else {
    WriteKeptOfTag(writer, c, kScheduleChunkTag);
  }
  unsigned char site[kSitePayloadSize];
  EncodeSitePayload(project.sun ? MakeSitePayload(*project.sun) : c.site, site);
  writer.WriteChunk(kSiteChunkTag, site);
  WriteViewPayload(writer, ViewsToWrite(project));
  const std::vector<uint8_t> analysis =
      project.analysis ? project.analysis->WriteAnalysisChunk() : WriteAnalysisPayload(c.analysis);
  writer.WriteChunk(kAnalysisTag, analysis);
  WriteProjectInfo(writer, c.project);
  WriteGeneralChunk(writer, GeneralFromModel(c.general, model, c.currency));
  WriteBackgroundChunk(writer, BackgroundFromModel(model));
  if (project.grid)
    for (const KeptChunk& chunk : project.grid->ChunksToWrite()) WriteKeptChunk(writer, chunk);
  for (const KeptChunk& chunk : c.keptChunks)
    if (chunk.tag != kElementChunkTag && chunk.tag != kScheduleChunkTag &&
        !(project.grid && project.grid->OwnsChunk(chunk.tag)))
      WriteKeptChunk(writer, chunk);
}

}  // namespace

std::string WithModelExtension(std::string path) {
  if (!std::filesystem::path(path).has_extension()) path += std::string(".") + kModelFileExtension;
  return path;
}

int ReadModelFile(ModelProject& project, std::string path) {
  Model3DClass& live = *project.model;
  // A file named without an extension is read as named; only a name that
  // names nothing gets ".olx".
  {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) path = WithModelExtension(std::move(path));
  }
  ChunkFileReader file;
  const ChunkReadStatus opened = file.Open(path);
  if (opened == ChunkReadStatus::CannotOpen) {
    live.ShowErrorMessage(path, 8);
    return 0;
  }
  if (opened != ChunkReadStatus::Ok || !file.SignatureIs({kModelFileSignature})) {
    live.ShowErrorMessage(path, 7);
    return 0;
  }
  live.ShowStatus("Loading File", "Please wait...");
  // The open model is replaced: it may be saved first, or the user cancels.
  if (live.modified && live.QuerySave() == 0) {
    live.ShowStatus(nullptr, nullptr);
    return 0;
  }

  // Libraries too large for memory say so, once, and the file is not then
  // called corrupt as well.
  std::optional<MemoryMessageRelay> elementMemory, scheduleMemory;
  ReadState s;
  s.contents.currency = project.hooks ? project.hooks->CurrencySetting() : std::string("$");
  if (project.elements) s.elements.SetHost(&elementMemory.emplace(project.elements->Host()));
  if (project.schedules) s.schedules.SetHost(&scheduleMemory.emplace(project.schedules->Host()));
  if (!s.model.NewModel()) {
    live.ShowStatus(nullptr, nullptr);
    live.ShowErrorMessage("Could not allocate required arrays.", 1);
    return 0;
  }
  const ChunkReadStatus status =
      file.ReadAll([&](const ChunkView& chunk) { return HandleChunk(chunk, project, s); }, {},
                   // The tables go from the file straight into place.
                   [](std::string_view tag) { return tag == kModelChunkTag; });
  // Element indices are checked when the file brings elements; a file
  // without them relies on the library the user loads afterwards, and every
  // element accessor answers an index beyond the library with a neutral value.
  // The highest index was found while the objects were checked.
  if (status == ChunkReadStatus::Ok && !s.failed && s.elements.GetCount() > 0 &&
      s.highestElement >= s.elements.GetCount()) {
    s.failed = true;
    s.why = "object element out of range";
  }
  // The grid's chunks go to their owner, which checks them before anything
  // is replaced.
  if (project.grid && status == ChunkReadStatus::Ok && !s.failed) {
    std::vector<KeptChunk> owned, rest;
    for (KeptChunk& chunk : s.contents.keptChunks)
      (project.grid->OwnsChunk(chunk.tag) ? owned : rest).push_back(std::move(chunk));
    s.contents.keptChunks = std::move(rest);
    std::string why;
    if (!project.grid->PrepareChunks(owned, why)) {
      s.failed = true;
      s.why = why;
      // The owner has told the user the memory ran out: not a corrupt file.
      s.noMemory = why == kChunksOutOfMemory;
    }
  }
  if ((elementMemory && elementMemory->Shown()) || (scheduleMemory && scheduleMemory->Shown())) s.noMemory = true;
  if (status != ChunkReadStatus::Ok || s.failed) {
    live.ShowStatus(nullptr, nullptr);
    if (!s.noMemory && file.OutOfMemory()) {
      // A chunk larger than the memory left: the file may well be sound.
      s.noMemory = true;
      live.ShowErrorMessage("Could not allocate required arrays.", 1);
    }
    if (!s.noMemory) live.ShowErrorMessage(path, 2);  // "...most likely invalid or corrupt."
    return 0;
  }

  // The whole file was read: the new project replaces the old one.
  AdoptModel(live, s.model);
  StoredAreaCheck(live).Run();
  if (project.elements) {
    project.elements->SwapElements(s.elements);
    project.elements->SetCurrentIndex(-1);
  }
  if (project.schedules) project.schedules->SwapSchedules(s.schedules);
  if (project.sun && s.siteRead) ApplySitePayload(s.contents.site, *project.sun);
  if (project.analysis && s.analysisRead) {
    const std::vector<uint8_t> bytes = WriteAnalysisPayload(s.contents.analysis);
    project.analysis->ReadAnalysisChunk(bytes.data(), bytes.size());
  }
  if (!s.siteRead && project.sun) s.contents.site = MakeSitePayload(*project.sun);
  if (s.viewRead) GiveViews(s.contents.views, project);
  project.contents = std::move(s.contents);
  if (project.grid) project.grid->CommitChunks();
  if (s.backgroundRead && s.background.loadImage) {
    live.backgroundLoaded = project.hooks ? (project.hooks->LoadBackgroundImage(live.backgroundPath) ? 1 : 0) : 1;
  }
  if (project.hooks) project.hooks->ProjectReplaced(live.buildingType);

  int remapped = 0;
  if (project.elements && project.elements->GetCount() == 0) {
    if (live.ShowMessage(kAskDefaultLibrary, MessageSink::kButtonsYesNo, MessageSink::kIconQuestion, MessageSink::kResultNo) == MessageSink::kResultYes &&
        project.hooks)
      project.elements->LoadLibraryFile(project.hooks->DefaultLibraryPath(), 0);
    // The default library may hold fewer elements than the objects name.
    remapped = MapMissingElements(live, *project.elements);
    if (remapped > 0)
      live.ShowMessage(MissingElementsMessage(remapped, project.elements->GetCount()), MessageSink::kButtonsOk,
                       MessageSink::kIconWarning);
  }
  AskZoneColours(live);
  if (!s.analysisRead) {
    live.ShowStatus("Updating Normals", "Please wait...");
    for (int i = 0; i < live.GetObjectCount(); ++i) live.UpdateObjectNormal(i);
    live.options2 &= ~4096;
  }
  live.options2 &= ~512;
  live.ShowStatus(nullptr, nullptr);
  live.modified = remapped > 0 ? 1 : 0;  // the remapped objects are not what the file holds
  return 1;
}

int WriteModelFile(ModelProject& project, std::string path) {
  Model3DClass& model = *project.model;
  path = WithModelExtension(std::move(path));
  // Never a file that the reader refuses: objects that name elements the
  // library lacks (after a smaller library was loaded) are mapped first.
  if (project.elements) {
    const int remapped = MapMissingElements(model, *project.elements);
    if (remapped > 0)
      model.ShowMessage(MissingElementsMessage(remapped, project.elements->GetCount()), MessageSink::kButtonsOk,
                        MessageSink::kIconWarning);
  }
  // Nor a node the reader would refuse as beyond any model's extent: the
  // user moves it nearer first (the old file stays).
  for (int i = 0; i < model.nodes.Count(); ++i) {
    if (IsModelPoint(model.nodes[i].position)) continue;
    model.ShowMessage("The model cannot be saved: node " + std::to_string(i) +
                          " lies more than 1,000 km (1e9 mm) from the origin, beyond what a model file holds.\n\n"
                          "Move it nearer and save again.",
                      MessageSink::kButtonsOk, MessageSink::kIconStop);
    return 0;
  }
  const int wasModified = model.modified;
  ChunkFileSaver saver(path, &model.writeError);
  // The message names the file and why it was not written (the folder is
  // not there, the disk is full ...).
  auto notSaved = [&] {
    const std::string why = saver.Error().empty() ? std::string("it could not be written") : saver.Error();
    model.ShowErrorMessage("The model was not saved to " + path + ": " + why + ".", 0);
  };
  if (!saver.Open()) {
    notSaved();
    return 0;
  }
  WriteProject(saver.Writer(), project);
  if (!saver.Commit()) {
    model.modified = wasModified;  // nothing was saved
    notSaved();
    return 0;
  }
  model.modified = 0;
  return 1;
}

std::vector<uint8_t> ModelFileBytes(ModelProject& project) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const int wasModified = project.model->modified;
  {
    ChunkWriter writer(buffer);
    WriteProject(writer, project);
  }
  project.model->modified = wasModified;
  const QByteArray& bytes = buffer.data();
  return {bytes.begin(), bytes.end()};
}
