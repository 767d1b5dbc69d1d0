#include "exchange/import_run.h"

#include <string>
#include <vector>

#include "common/undo_step_codes.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/text_geometry_readers.h"
#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"

namespace {

// "1 object", "3 objects".
std::string Objects(int n) { return std::to_string(n) + (n == 1 ? " object" : " objects"); }

// What the model and library held before the reader ran.
struct Before {
  int objects, nodes, zones, elements;
  int currentZone, currentObject, modified;
  int objectRoom, nodeRoom, zoneRoom;  // the tables' capacities
};

Before Take(const Model3DClass& m, const LibraryClass* library) {
  return {m.objects.Count(), m.nodes.Count(),     m.zones.Count(),    library ? library->GetCount() : 0,
          m.currentZone,     m.currentObject,     m.modified,         m.objects.Capacity(),
          m.nodes.Capacity(), m.zones.Capacity()};
}

// A table grown by a refused read gives its memory back.
template <typename Table>
void GiveBack(Table& t, int capacity) {
  if (t.Exists() && t.Capacity() > capacity && capacity >= t.Count()) t.Resize(capacity);
}

// Everything added since `b` goes. The reader only appends records, and
// nothing that was there before points at them, so cutting the tables back
// restores the model exactly.
void RollBack(Model3DClass& m, LibraryClass* library, const Before& b) {
  if (m.objects.Count() > b.objects) {
    m.objects.Zero(b.objects, m.objects.Count());
    m.objects.SetCount(b.objects);
  }
  if (m.nodes.Count() > b.nodes) {
    m.nodes.Zero(b.nodes, m.nodes.Count());
    m.nodes.SetCount(b.nodes);
  }
  if (m.zones.Count() > b.zones) {
    m.zones.Zero(b.zones, m.zones.Count());
    m.zones.SetCount(b.zones);
    m.UpdateInterface(kEventZonesChanged);
  }
  GiveBack(m.objects, b.objectRoom);
  GiveBack(m.nodes, b.nodeRoom);
  GiveBack(m.zones, b.zoneRoom);
  if (library)
    for (int e = library->GetCount() - 1; e >= b.elements; --e) library->DeleteElement(e);
  m.currentZone = b.currentZone;
  m.currentObject = b.currentObject;
  m.modified = b.modified;
}

int RunReader(ImportExportClass& io, ForeignFormat format, const std::string& path) {
  switch (format) {
    case ForeignFormat::kDxf: return io.ReadDXFFile(path);
    case ForeignFormat::k3ds: return io.Read3DSFile(path);
    case ForeignFormat::kStl: return ReadSTLFile(io, path);
    case ForeignFormat::kRadiance: return ReadRadianceSceneFile(io, path);
    case ForeignFormat::kSegment: return ReadSegmentFile(io, path);
    case ForeignFormat::kHpgl: return ReadHPGLFile(io, path);
  }
  return 0;
}

// Runs the reader on `m` (bound with the library): 1 when it added
// something, else 0 with everything it added taken back.
int ReadInto(ImportExportClass& io, Model3DClass& m, LibraryClass* library, ForeignFormat format,
             const std::string& path, WorkFeedback& feedback) {
  const Before before = Take(m, library);
  // Nothing inside the import records a step of its own.
  UndoSink* undo = m.Undo();
  m.SetUndoSink(nullptr);
  // The editing state must not shape what is built: extrusions in node mode
  // take only selected nodes, and a curve node type makes curves.
  const int32_t nodeEditing = m.nodeEditing, drawNodeType = m.drawNodeType;
  m.nodeEditing = 0;
  m.drawNodeType = 0;
  io.Bind(&m, library, &feedback);
  int result = RunReader(io, format, path);
  io.FinishCurrentObject();
  const int dropped = io.droppedObjects, empty = io.emptyObjects, flat = io.zeroAreaObjects;
  io.Bind(nullptr, nullptr, nullptr);
  m.nodeEditing = nodeEditing;
  m.drawNodeType = drawNodeType;
  m.SetUndoSink(undo);
  feedback.Progress(-1.0f);

  const bool added = m.objects.Count() > before.objects;
  if (result && !added) {
    // Every object the file held was left out: how many, and why.
    std::vector<std::string> reasons;
    if (empty > 0) reasons.push_back(Objects(empty) + " in it had no nodes");
    if (dropped > 0) reasons.push_back(Objects(dropped) + " in it had coordinates that are undefined or endless");
    if (flat > 0) reasons.push_back(Objects(flat) + " in it had no area (corners at one point or on one line)");
    std::string why;
    for (size_t i = 0; i < reasons.size(); ++i)
      why += (i == 0 ? ": " : i + 1 == reasons.size() ? " and " : ", ") + reasons[i];
    m.ShowMessage(std::string("No objects were found in the ") + ForeignFormatName(format) + " file" + why +
                      ".\n\n" + path,
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
    result = 0;
  }
  if (!result) {
    RollBack(m, library, before);
    m.ShowStatus(nullptr, "");
    return 0;
  }
  // New objects come in unselected, whatever the operations that built them
  // marked.
  for (int i = before.objects; i < m.objects.Count(); ++i) m.objects[i].state = kNotSelected;
  for (int n = before.nodes; n < m.nodes.Count(); ++n) m.nodes[n].state = kNotSelected;
  // The links of the new objects only: the objects that were there are
  // untouched. The only children made here are the sides of extrusions,
  // never openings, so the walk a parent makes for its openings over the
  // whole model is left out (it would make a large import quadratic).
  if (!m.IsOptionSet(kOptLinksOff)) {
    for (int i = before.objects; i < m.objects.Count(); ++i) {
      const int32_t parent = m.objects[i].flags & kObjHasChildren;
      m.objects[i].flags &= ~kObjHasChildren;
      m.UpdateObjectLinks(i);
      m.objects[i].flags |= parent;
    }
  }
  m.modified = 1;
  m.UpdateInterface(kEventZonesChanged);
  m.ShowStatus(nullptr, "");
  // What was left out, counted: never a silent loss.
  std::string left;
  auto leftOut = [&](int n, const std::string& why) {
    if (n > 0)
      left += std::string(left.empty() ? "" : "\n") + Objects(n) + (n == 1 ? " was" : " were") + " left out of the " +
              ForeignFormatName(format) + " import: " + why + ".";
  };
  leftOut(dropped, std::string(dropped == 1 ? "its" : "their") + " coordinates are undefined or endless");
  leftOut(empty, std::string(empty == 1 ? "it has" : "they have") + " no nodes");
  leftOut(flat, std::string(flat == 1 ? "it has no area (its" : "they have no area (their") +
                    " corners lie at one point or on one line)");
  if (!left.empty()) m.ShowMessage(left + "\n\n" + path, MessageSink::kButtonsOk, MessageSink::kIconWarning);
  return 1;
}

}  // namespace

const char* ForeignFormatName(ForeignFormat format) {
  switch (format) {
    case ForeignFormat::kDxf: return "DXF";
    case ForeignFormat::k3ds: return "3DS";
    case ForeignFormat::kStl: return "STL";
    case ForeignFormat::kRadiance: return "Radiance scene";
    case ForeignFormat::kSegment: return "segment";
    case ForeignFormat::kHpgl: return "HP-GL";
  }
  return "";
}

int ImportForeignFile(ImportExportClass& io, Model3DClass& model, LibraryClass* library, ForeignFormat format,
                      const std::string& path, int mode, WorkFeedback& feedback) {
  if (io.Model()) return 0;  // one import at a time
  if (mode <= 0) {
    if (!model.zones.Exists() && !model.NewModel()) return 0;
    model.StoreUndo(mode < 0 ? 2012 : kUndoAddObjects, 0);
    return ReadInto(io, model, library, format, path, feedback);
  }

  // A replacing read goes into a fresh model (and, where the format says,
  // a fresh element library) that take the place of the current ones only
  // when the file was read.
  const bool newLibrary = library && ((format == ForeignFormat::k3ds && mode == 1) || format == ForeignFormat::kHpgl);
  LibraryClass freshLibrary(library ? &library->Host() : nullptr);
  LibraryElementCatalog freshCatalog(freshLibrary);
  LibraryClass* readLibrary = newLibrary ? &freshLibrary : library;
  Model3DClass fresh;
  fresh.SetInterface(model.Interface());
  fresh.SetMessageSink(model.Messages());
  fresh.SetViewHooks(model.View());
  fresh.SetElementCatalog(newLibrary ? &freshCatalog : model.Elements());
  fresh.baseColour = model.baseColour;
  fresh.defaultExtrusion = model.defaultExtrusion;
  fresh.options = model.options;
  fresh.options2 = model.options2;
  if (!fresh.NewModel()) return 0;
  // Elements the reader adds to the shared library mark the open model
  // changed through the library's host; the open model is not changed by a
  // read into the fresh one, and is asked about as it was.
  // The reader adds to the open library, and replaces an element of the
  // name of a material it reads: the library as it was is kept aside for a
  // model that stays open.
  const int modified = model.modified;
  LibraryClass kept(library ? &library->Host() : nullptr);
  const bool keepLibrary = library && !newLibrary;
  if (keepLibrary)
    for (int e = 0; e < library->GetCount(); ++e) {
      const int slot = kept.AddElementSlot();
      if (slot < 0) return 0;
      *kept.GetElement(slot) = *library->GetElement(e);
    }
  if (keepLibrary) kept.SetCurrentIndex(library->CurrentIndex());
  auto keepOpenModel = [&] {
    if (keepLibrary) library->SwapElements(kept);
    model.modified = modified;
    return 0;
  };
  if (!ReadInto(io, fresh, readLibrary, format, path, feedback)) return keepOpenModel();
  model.modified = modified;
  if (!model.NewModel()) return keepOpenModel();  // the user kept the open model
  model.zones = std::move(fresh.zones);
  model.objects = std::move(fresh.objects);
  model.nodes = std::move(fresh.nodes);
  model.currentZone = fresh.currentZone;
  model.currentObject = fresh.currentObject;
  if (newLibrary) library->SwapElements(freshLibrary);
  model.modified = 1;
  model.UpdateInterface(kEventZonesChanged);
  return 1;
}
