// What each undo step stores in its level file, and how it is put back.
// The files are internal to one run: headerless, little-endian, records raw.
// A level is parsed whole before the model is touched, so a short or
// damaged file changes nothing.
#include <cstring>
#include <span>

#include "common/chunk_file.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/undo_store.h"

// Packs the part of the model that an edit code can affect into a flat run of bytes, and later
// writes those bytes back over the live model. UndoLayoutOf turns the code into a layout, and both
// BuildLevel and ApplyLevel switch on it. Nothing in the bytes names the layout, so the writing
// and reading cases of one layout must keep the same fields in the same order. LevelWriter appends
// to the caller's buffer, while LevelReader walks a finished one with bounds checks. Model, host
// and the two libraries are reached through the class's pointers, and either library may be
// absent.
static_assert(sizeof(ElementRecord) == 1072);
// Library records go into a level at their sizeof, so a changed field or padding has to stop the
// build here.
static_assert(sizeof(ScheduleRecord) == 1848);

namespace {

// Appends raw values to a vector owned by the caller, with no alignment padding between them. It
// holds only a reference, so the vector must outlive the writer, and bytes already in it are kept.
class LevelWriter {
 public:
  explicit LevelWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Int(int32_t v) { Raw(&v, 4); }
  void Float(float v) { Raw(&v, 4); }
  template <class T>
  void Record(const T& r) {
    // The object's memory is the stored form, which is only meaningful for types that can be
    // rebuilt by copying bytes.
    static_assert(std::is_trivially_copyable_v<T>);
    Raw(&r, sizeof(T));
  }
  template <class T>
  void Records(const T* r, int count) {
    // No count is written here; the caller stores it first where the reader needs one. An empty
    // table writes nothing, and its pointer is not touched.
    if (count > 0) Raw(r, sizeof(T) * size_t(count));
  }
  // Length first, then the data. An empty vector still leaves four zero bytes, which a reader can
  // tell apart from nothing having been written.
  void Bytes(const std::vector<uint8_t>& b) {
    Int(int32_t(b.size()));
    if (!b.empty()) Raw(b.data(), b.size());
  }

 private:
  void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  std::vector<uint8_t>& out_;
};

// Reading side: every read checks what is left; counts are checked against
// the bytes before anything is sized by them.
class LevelReader {
 public:
  // Both the reference and the cursor look into the caller's buffer, which must stay alive and
  // unresized as long as the reader or a pointer obtained from View is in use.
  explicit LevelReader(const std::vector<uint8_t>& bytes)
      : bytes_(bytes), cursor_(std::span<const uint8_t>(bytes.data(), bytes.size())) {}
  bool Int(int32_t& v) { return cursor_.ReadInt32(v); }
  bool Float(float& v) { return cursor_.ReadFloat(v); }
  template <class T>
  bool Record(T& r) {
    return cursor_.ReadRecord(r);
  }
  // `count` records; false for a negative count or too few bytes.
  template <class T>
  bool Records(std::vector<T>& out, int32_t count) {
    // Dividing the remaining bytes avoids a product that could overflow. With 50 bytes left and
    // 20-byte records, 50 / 20 is 2, so a count of 2 passes and 3 is refused before the resize.
    if (count < 0 || size_t(count) > cursor_.Remaining() / sizeof(T)) return false;
    out.resize(size_t(count));
    return count == 0 || cursor_.ReadBytes(out.data(), sizeof(T) * size_t(count));
  }
  // Counterpart of LevelWriter::Bytes. A negative or too large length is refused by Records, so it
  // needs no test here.
  bool Bytes(std::vector<uint8_t>& out) {
    int32_t n = 0;
    return Int(n) && Records(out, n);
  }
  bool AtEnd() const { return cursor_.AtEnd(); }
  size_t Remaining() const { return cursor_.Remaining(); }
  // `count` records left where they are (read them with memcpy): the big
  // blocks of a level are not copied again.
  template <class T>
  bool View(const uint8_t*& at, int32_t count) {
    if (count < 0 || size_t(count) > cursor_.Remaining() / sizeof(T)) return false;
    // The address has to be taken before Skip moves the cursor. It can fall on any byte offset,
    // which is why the records behind it are copied out and not read through a typed pointer.
    at = bytes_.data() + cursor_.Position();
    return cursor_.Skip(sizeof(T) * size_t(count));
  }

 private:
  const std::vector<uint8_t>& bytes_;
  ByteCursor cursor_;
};

// One node position entry of the transform steps: 20 bytes.
struct NodePositionEntry {
  int32_t node;
  int32_t object;
  Vector3D position;
};
// Two 4-byte integers and 12 bytes of position leave no room for padding. BuildLevel sizes its
// block by this struct and View steps through it by the same size.
static_assert(sizeof(NodePositionEntry) == 20);

// The shape of an object whose nodes a transform step stored, as it was:
// putting it back is exact and costs nothing per other object, where
// recomputing would look at every object for openings.
struct ObjectShape {
  int32_t object;
  // Tells at restore time whether the stored shape still fits the object: a different number of
  // nodes now means it must be recomputed.
  int32_t nodeCount;
  Vector3D vector, center, normal;
  PlaneEquation plane;
  float area, exposed, underground, panelArea;
};
static_assert(sizeof(ObjectShape) == 80);
static_assert(std::is_trivially_copyable_v<ObjectShape>);

// One deleted node: its record, its object and its place in the object.
struct DeletedNodeEntry {
  NodeData node;
  int32_t object;
  int32_t position;
};
static_assert(sizeof(DeletedNodeEntry) == 40);

bool IsSelected(const Model3DClass& m, int object) { return m.objects[object].state == kSelected; }

// The scalar model fields a whole-model level carries with the tables.
struct ModelFields {
  int32_t currentObject, currentZone, currentNode, cuttingPlane, selectedCount, selectedNodeCount;
  // Filled and put back with one memcpy of this array's size, so its element type and length must
  // match the model's own groups array.
  ObjectGroup groups[15];
};
static_assert(std::is_trivially_copyable_v<ModelFields>);

// Builds the new table aside and moves it in only when complete, so a failed allocation leaves the
// target as it was. The count is set to the number of records passed in; a caller that includes
// spare records must lower it afterwards.
template <class T>
bool ReplaceTable(RecordTable<T>& table, const std::vector<T>& records, int capacity) {
  RecordTable<T> fresh;
  // The copy below writes every record, so the table may not be smaller than the vector even if
  // the given capacity is.
  if (capacity < int(records.size())) capacity = int(records.size());
  if (!fresh.Allocate(capacity)) return false;
  if (!records.empty()) std::memcpy(static_cast<void*>(fresh.Data()), records.data(), sizeof(T) * records.size());
  fresh.SetCount(int(records.size()));
  table = std::move(fresh);
  return true;
}

// Lays the records out as a count followed by the raw records, the form handed to
// LibraryClass::ReadElementChunk when a level is applied.
std::vector<uint8_t> ElementPayload(const std::vector<ElementRecord>& records) {
  std::vector<uint8_t> payload;
  LevelWriter w(payload);
  w.Int(int32_t(records.size()));
  w.Records(records.data(), int(records.size()));
  return payload;
}

}  // namespace

// The one place where a code is tied to a layout. A step is built and applied through the same
// mapping, so moving a code to another layout changes both sides together. A code not listed gives
// kNone, for which nothing is stored and applying succeeds without doing anything.
UndoLayout UndoLayoutOf(int code) {
  switch (code) {
    case 501: case 502: case 517: return UndoLayout::kNoFile;
    case 503:
      return UndoLayout::kCounts;
    // The editing operations change records beyond those they add or the
    // selection (zone marks, sources' tags, children that follow): their
    // steps keep the whole model, so that undo gives it back exactly.
    case 504: case 505: case 508: case 515: case 5022: case 5023: case 5040: case 5042: case 5044:
    case 516: case 2012: case 2020: case 2021: case 5010: case 5011: case 5013: case 5014:
    case 5015: case 5017: case 5020: case 5030: case 5035: case 5049:
    // Tiles and points make their surface a parent; a trim may go with them.
    case 5032: case 5033:
    // Inserted child objects mark their parents (children flag, state tag)
    // and change the selection.
    case 6019: case 6020: case 6021: case 6022: case 6023:
      return UndoLayout::kWholeModel;
    case 506: return UndoLayout::kAddNode;
    case 507: return UndoLayout::kNodePositions;
    // Node properties (types, flags, values) and the curve flag they set on
    // their object: the selected objects with their nodes.
    case 513: return UndoLayout::kRecordsNodes;

    case 509: return UndoLayout::kElements;
    case 1509: return UndoLayout::kElementsUsers;
    case 510: return UndoLayout::kSchedules;
    case 1510: return UndoLayout::kSchedulesUsers;
    case 511: return UndoLayout::kObjectRecords;
    case 512: return UndoLayout::kRecordsNodes;
    case 514: return UndoLayout::kZoneRecords;
    // Resetting the world origin moves every node, selected or not.
    case 5018: return UndoLayout::kWholeModel;
    case 5041: case 5043:
      return UndoLayout::kObjectNodes;
    case 5009: return UndoLayout::kTransformOnly;
    case 1030: return UndoLayout::kSettings;
    case 2044: return UndoLayout::kGrid;
    case 4040: case 4041: case 4042: return UndoLayout::kWholeModel;  // links also mark zones
    case 4031: case 4032: case 4033:  // tags change objects outside the selection too
    case 4050: case 4051: return UndoLayout::kObjectsOnly;
    default: break;
  }
  // Both ranges are inclusive and leave gaps: 6004 stores counts, while 6005 to 6009 drop through
  // to kNone. Codes 6019 to 6023 never get here because the switch has already returned for them.
  if ((code >= 6000 && code <= 6004) || (code >= 6010 && code <= 6015)) return UndoLayout::kCounts;
  return UndoLayout::kNone;
}

// Appends the state for this code to the buffer and does not alter the model. On false, error
// holds the reason and the buffer may already contain part of a level, so it must not be used as
// one.
bool UndoClass::BuildLevel(int code, int argument, std::vector<uint8_t>& out, std::string& error) {
  Model3DClass& m = *model_;
  LevelWriter w(out);
  const int objectCount = m.objects.Count();
  switch (UndoLayoutOf(code)) {
    case UndoLayout::kNone:
    case UndoLayout::kNoFile:
      return true;
    case UndoLayout::kCounts:
      // Argument 101 stores one object fewer than exist now, so undo also removes the last one.
      // With 12 objects, 11 is stored, and ApplyLevel then deletes index 11.
      w.Int(objectCount - (argument == 101 ? 1 : 0));
      w.Int(m.zones.Count());
      return true;
    case UndoLayout::kDeleted:
      // The object's own index goes beside its record, never into it.
      for (int i = 0; i < objectCount; ++i) {
        if (!IsSelected(m, i)) continue;
        const ObjectData& o = m.objects[i];
        const int first = o.firstNode, n = o.NodeCount();
        const bool nodesOk = first >= 0 && n >= 0 && first + n <= m.nodes.Count();
        w.Int(i);
        w.Record(o);
        w.Int(nodesOk ? n : 0);
        if (nodesOk) w.Records(&m.nodes[first], n);
      }
      return true;
    case UndoLayout::kWholeModel: {
      // The initialisers follow the declaration order of ModelFields, and reordering that struct
      // would silently mix them up. The groups start zeroed and are copied in just below.
      ModelFields f{m.currentObject, m.currentZone, m.currentNode, m.cuttingPlane,
                    m.selectedCount, m.selectedNodeCount, {}};
      std::memcpy(f.groups, m.groups, sizeof(f.groups));
      w.Record(f);
      // Whole capacities, spare records included: the model file writes
      // them, so the restored tables must match them byte for byte.
      w.Int(m.zones.Capacity());
      w.Int(m.zones.Count());
      w.Records(m.zones.Data(), m.zones.Capacity());
      w.Int(m.objects.Capacity());
      w.Int(objectCount);
      w.Records(m.objects.Data(), m.objects.Capacity());
      w.Int(m.nodes.Capacity());
      w.Int(m.nodes.Count());
      w.Records(m.nodes.Data(), m.nodes.Capacity());
      // Comes after the three tables because the reader treats it as an optional tail.
      w.Record(host_->GetTransform());
      // The shading tables the objects index, when the host keeps them.
      std::vector<uint8_t> tables;
      if (!host_->WriteShadingTables(tables)) {
        error = "the shading tables could not be stored";
        return false;
      }
      // Empty tables write nothing, not even a zero length. The reader recognises their absence by
      // having reached the end right after the transform.
      if (!tables.empty()) w.Bytes(tables);
      return true;
    }
    case UndoLayout::kAddNode:
      // The current node is stored as it stands, and undo deletes the one after it: with 4 stored
      // here, DeleteObjectNode is called with 5.
      w.Int(m.currentObject);
      w.Int(m.currentNode);
      return true;
    case UndoLayout::kNodePositions:
    case UndoLayout::kObjectNodes: {
      // The two layouts share one format and differ only in the choice of nodes: every node of a
      // selected object, or just those that are selected themselves.
      const bool all = UndoLayoutOf(code) == UndoLayout::kObjectNodes;
      w.Record(host_->GetTransform());
      // Counted first so the entries go out in one block.
      size_t count = 0;
      for (int i = 0; i < objectCount; ++i) {
        if (!IsSelected(m, i)) continue;
        const ObjectData& o = m.objects[i];
        // The node range is half-open, so lastNode is not part of it. Both ends are clamped to the
        // table, which lets an object with a bad range contribute fewer nodes or none. These
        // conditions must stay equal to those of the filling loop, or that loop would write past
        // the space reserved from this count.
        for (int n = std::max(0, o.firstNode); n < o.lastNode && n < m.nodes.Count(); ++n)
          if (all || m.nodes[n].state == kSelected) ++count;
      }
      w.Int(int32_t(count));
      const size_t start = out.size();
      out.resize(start + count * sizeof(NodePositionEntry));
      // This pointer goes stale as soon as the buffer grows. The shapes are therefore gathered in
      // their own vector and written only after the last entry is in place.
      auto* e = out.data() + start;
      std::vector<ObjectShape> shapes;
      for (int i = 0; i < objectCount; ++i) {
        if (!IsSelected(m, i)) continue;
        const ObjectData& o = m.objects[i];
        bool touched = false;
        for (int n = std::max(0, o.firstNode); n < o.lastNode && n < m.nodes.Count(); ++n) {
          if (!all && m.nodes[n].state != kSelected) continue;
          const NodePositionEntry entry{n, i, m.nodes[n].position};
          std::memcpy(e, &entry, sizeof(entry));
          e += sizeof(entry);
          touched = true;
        }
        // A selected object without any stored node keeps its geometry through the step, so no
        // shape is recorded for it.
        if (touched)
          shapes.push_back({i, o.NodeCount(), o.vector, o.center, o.normal, o.plane, o.area, o.exposed,
                            o.underground, o.panelArea});
      }
      w.Int(int32_t(shapes.size()));
      w.Records(shapes.data(), int(shapes.size()));
      return true;
    }
    case UndoLayout::kTransformOnly:
      w.Record(host_->GetTransform());
      return true;
    case UndoLayout::kDeletedNodes:
      for (int i = 0; i < objectCount; ++i) {
        if (!IsSelected(m, i)) continue;
        const ObjectData& o = m.objects[i];
        for (int n = std::max(0, o.firstNode); n < o.lastNode && n < m.nodes.Count(); ++n) {
          if (m.nodes[n].state != kSelected) continue;
          w.Record(DeletedNodeEntry{m.nodes[n], i, n - o.firstNode});
        }
      }
      return true;
    case UndoLayout::kElements:
    case UndoLayout::kElementsUsers: {
      if (!elements_) {
        error = "no element library";
        return false;
      }
      const int count = elements_->GetCount();
      w.Int(count);
      for (int e = 0; e < count; ++e) w.Record(*elements_->GetElement(e));
      if (UndoLayoutOf(code) == UndoLayout::kElementsUsers) {
        // The object count goes with the references so that applying can tell whether they still
        // line up. Each object adds a pair, so object 3 has its material at index 6 and its
        // alternate at index 7.
        w.Int(objectCount);
        for (int i = 0; i < objectCount; ++i) {
          w.Int(m.objects[i].material);
          w.Int(m.objects[i].alternate);
        }
      }
      return true;
    }
    case UndoLayout::kSchedules:
    case UndoLayout::kSchedulesUsers: {
      if (!schedules_) {
        error = "no schedule library";
        return false;
      }
      const int count = schedules_->GetCount();
      w.Int(count);
      for (int s = 0; s < count; ++s) w.Record(*schedules_->GetSchedule(s));
      if (UndoLayoutOf(code) == UndoLayout::kSchedulesUsers) {
        w.Int(objectCount);
        for (int i = 0; i < objectCount; ++i) w.Int(m.objects[i].schedule);
        w.Int(m.zones.Count());
        // Three values per zone in this fixed order, which ApplyLevel indexes as 3 * z, 3 * z + 1
        // and 3 * z + 2.
        for (int z = 0; z < m.zones.Count(); ++z) {
          w.Int(m.zones[z].occupantSchedule);
          w.Int(m.zones[z].ventilationSchedule);
          w.Int(m.zones[z].sensibleSchedule);
        }
      }
      return true;
    }
    case UndoLayout::kObjectRecords:
    case UndoLayout::kRecordsNodes: {
      const bool withNodes = UndoLayoutOf(code) == UndoLayout::kRecordsNodes;
      for (int i = 0; i < objectCount; ++i) {
        if (!IsSelected(m, i)) continue;
        const ObjectData& o = m.objects[i];
        w.Int(i);
        w.Record(o);
        if (!withNodes) continue;
        const int first = o.firstNode, n = o.NodeCount();
        // A range that does not lie inside the node table is stored as zero nodes. The object's
        // record is still kept, and its nodes are then left alone on undo.
        const bool nodesOk = first >= 0 && n >= 0 && first + n <= m.nodes.Count();
        // Written even when zero, because ReadStoredObjects expects a node count after each record
        // of this layout.
        w.Int(nodesOk ? n : 0);
        if (nodesOk) w.Records(&m.nodes[first], n);
      }
      return true;
    }
    case UndoLayout::kZoneRecords:
      w.Int(m.zones.Count());
      // Live zones only, without the spare capacity, since this layout overwrites records in place
      // and never replaces the table.
      w.Records(m.zones.Data(), m.zones.Count());
      return true;
    case UndoLayout::kObjectsNodes:
      w.Int(objectCount);
      w.Int(m.nodes.Count());
      w.Records(m.objects.Data(), objectCount);
      w.Records(m.nodes.Data(), m.nodes.Count());
      return true;
    case UndoLayout::kObjectsOnly:
      w.Int(objectCount);
      w.Records(m.objects.Data(), objectCount);
      return true;
    case UndoLayout::kSettings:
    case UndoLayout::kGrid: {
      std::vector<uint8_t> bytes;
      // The host decides what these bytes contain. Here they are only wrapped with a length, and
      // ApplyLevel hands them back to the matching host call.
      const bool ok = UndoLayoutOf(code) == UndoLayout::kSettings ? host_->WriteSettingsSnapshot(bytes)
                                                                  : host_->WriteGridSettings(bytes);
      if (!ok) {
        error = "the settings could not be taken";
        return false;
      }
      w.Bytes(bytes);
      return true;
    }
  }
  return true;
}

namespace {

// Puts stored node positions back (transform steps): positions, then each
// touched object's shape (recomputed when its nodes changed in number since),
// the parents of touched openings, then the links.
void RestorePositions(Model3DClass& m, const uint8_t* entryBytes, int entryCount,
                      const uint8_t* shapeBytes, int shapeCount) {
  for (int k = 0; k < entryCount; ++k) {
    NodePositionEntry e;
    // The entries still lie in the level's byte buffer, possibly unaligned, so each one is copied
    // into a local before its fields are read.
    std::memcpy(&e, entryBytes + k * sizeof(e), sizeof(e));
    // A node index that no longer exists is passed over, and the remaining entries are still
    // applied.
    if (m.IsValidNode(e.node)) m.nodes[e.node].position = e.position;
  }
  std::vector<ObjectShape> shapes(static_cast<size_t>(shapeCount));
  if (shapeCount > 0) std::memcpy(shapes.data(), shapeBytes, sizeof(ObjectShape) * size_t(shapeCount));
  // Marks objects whose shape is already settled, so that the parent pass neither recomputes over
  // an exact restored shape nor handles a parent twice when several of its openings moved.
  std::vector<char> done(size_t(m.objects.Count()), 0);
  for (const ObjectShape& s : shapes) {
    if (!m.IsValidObject(s.object)) continue;
    ObjectData& o = m.objects[s.object];
    done[s.object] = 1;
    // An object stored with 4 nodes that has 5 now cannot take back its old area and normal, so
    // they are worked out from its present nodes.
    if (o.NodeCount() != s.nodeCount) {
      m.UpdateObjectGeometry(s.object);
      continue;
    }
    o.vector = s.vector;
    o.center = s.center;
    o.normal = s.normal;
    o.plane = s.plane;
    o.area = s.area;
    o.exposed = s.exposed;
    o.underground = s.underground;
    o.panelArea = s.panelArea;
  }
  // A separate pass, because only after the first one is it known which parents had a stored shape
  // of their own. It also means a parent is recomputed after its openings' nodes and shapes are
  // back.
  for (const ObjectShape& s : shapes) {
    if (!m.IsValidObject(s.object) || !m.IsChildOpening(s.object, -1)) continue;
    const int parent = m.objects[s.object].link;
    if (m.IsValidObject(parent) && !done[parent]) {
      done[parent] = 1;
      m.UpdateObjectGeometry(parent);
    }
  }
  m.UpdateLinks(1);
}

// One object as read from a level. The nodes stay empty if the layout carries none or if the
// object's node range was not usable when the level was built.
struct StoredObject {
  int32_t index;
  ObjectData record;
  std::vector<NodeData> nodes;
};

// The layout has no leading count, so objects are read until the bytes run out. An empty level
// gives no objects and succeeds, while a partial object at the end fails the whole read. The
// withNodes argument must match what BuildLevel wrote, or the reader would take node counts for
// object indexes.
bool ReadStoredObjects(LevelReader& r, bool withNodes, std::vector<StoredObject>& out) {
  while (!r.AtEnd()) {
    StoredObject s{};
    if (!r.Int(s.index) || !r.Record(s.record)) return false;
    if (withNodes) {
      int32_t n = 0;
      if (!r.Int(n) || !r.Records(s.nodes, n)) return false;
    }
    out.push_back(std::move(s));
  }
  return true;
}

}  // namespace

// The level's kind must be the code its bytes were built with, as it alone selects how they are
// read. True does not always mean that records were put back: several layouts accept a well-formed
// level but skip the copy when the tables have changed in number since.
bool UndoClass::ApplyLevel(const UndoLevel& level, const std::vector<uint8_t>& bytes) {
  Model3DClass& m = *model_;
  LevelReader r(bytes);
  switch (UndoLayoutOf(level.kind)) {
    case UndoLayout::kNone:
    case UndoLayout::kNoFile:
      return true;
    case UndoLayout::kCounts: {
      int32_t objects = 0, zones = 0;
      if (!r.Int(objects) || !r.Int(zones)) return false;
      if (objects < 0) objects = 0;
      // Deleting from the highest index down keeps the lower ones valid. With 10 stored and 12
      // present, 11 goes first and then 10; with fewer present than stored, nothing happens.
      for (int i = m.objects.Count() - 1; i >= objects; --i) m.DeleteObject(i);
      // The second condition keeps zone 0 whatever number was stored.
      for (int z = m.zones.Count() - 1; z >= zones && z >= 1; --z) m.DeleteZone(z, 1);
      return true;
    }
    case UndoLayout::kDeleted: {
      std::vector<StoredObject> stored;
      if (!ReadStoredObjects(r, true, stored)) return false;
      for (int i = 0; i < m.objects.Count(); ++i) m.objects[i].state = kNotSelected;
      for (const StoredObject& s : stored) {
        const int n = int(s.nodes.size());
        if (m.InsertObject(s.index, s.record.type, s.record.flags, n) != 1) continue;
        ObjectData& o = m.objects[s.index];
        const int first = o.firstNode, last = o.lastNode;
        o = s.record;
        o.firstNode = first;
        o.lastNode = last;
        if (n > 0) std::memcpy(static_cast<void*>(&m.nodes[first]), s.nodes.data(), sizeof(NodeData) * n);
        m.SetObjectState(s.index, kTagNeedsUpdate);
        m.SetObjectSelection(s.index, kSelected);
      }
      return true;
    }
    case UndoLayout::kWholeModel: {
      ModelFields f{};
      int32_t zc = 0, zn = 0, oc = 0, on = 0, nc = 0, nn = 0;
      std::vector<ZoneData> zones;
      std::vector<ObjectData> objects;
      std::vector<NodeData> nodes;
      // Reads one table in the order BuildLevel wrote it: capacity, live count, then as many
      // records as the capacity says. A count above the capacity is refused, since it would later
      // mark records as live that were never read.
      auto table = [&r](int32_t& capacity, int32_t& count, auto& records) {
        return r.Int(capacity) && r.Int(count) && count >= 0 && count <= capacity && r.Records(records, capacity);
      };
      if (!r.Record(f) || !table(zc, zn, zones) || !table(oc, on, objects) || !table(nc, nn, nodes)) return false;
      TransformData transform;
      // A level that ends after the tables is accepted, and the host then keeps its present
      // transform. The local is uninitialised until this read succeeds, so later use depends on
      // the flag.
      const bool withTransform = r.Remaining() >= sizeof(TransformData) && r.Record(transform);
      std::vector<uint8_t> tables;
      const bool withTables = withTransform && !r.AtEnd();
      // Once something follows the transform, it must be one length-prefixed block that ends
      // exactly at the end of the level.
      if (withTables && (!r.Bytes(tables) || !r.AtEnd())) return false;
      // The capacities come with their records (checked against the bytes
      // read), spare records and all.
      RecordTable<ZoneData> zt;
      RecordTable<ObjectData> ot;
      RecordTable<NodeData> nt;
      if (!ReplaceTable(zt, zones, zc) || !ReplaceTable(ot, objects, oc) || !ReplaceTable(nt, nodes, nc))
        return false;
      // ReplaceTable counted the spare records as live. For a capacity of 8 with 5 zones it set 8,
      // and this brings it back to 5 while the spare contents stay in place.
      zt.SetCount(zn);
      ot.SetCount(on);
      nt.SetCount(nn);
      // The tables change places whole; the model's settings (background,
      // options) were not part of the step and stay as they are.
      m.zones = std::move(zt);
      m.objects = std::move(ot);
      m.nodes = std::move(nt);
      m.currentObject = f.currentObject;
      // Validity is tested against the zone table just moved in, so this has to follow the moves.
      // A stored zone that does not exist there becomes zone 0.
      m.currentZone = m.IsValidZone(f.currentZone) ? f.currentZone : 0;
      m.currentNode = f.currentNode;
      m.cuttingPlane = f.cuttingPlane;
      m.selectedCount = f.selectedCount;
      m.selectedNodeCount = f.selectedNodeCount;
      std::memcpy(m.groups, f.groups, sizeof(f.groups));
      if (withTransform) host_->SetTransform(transform);
      if (withTables) host_->ReadShadingTables(tables);
      m.UpdateInterface(kEventZonesChanged);
      m.modified = 1;
      return true;
    }
    case UndoLayout::kAddNode: {
      int32_t object = 0, node = 0;
      if (!r.Int(object) || !r.Int(node)) return false;
      m.DeleteObjectNode(object, node + 1);
      return true;
    }
    case UndoLayout::kNodePositions:
    case UndoLayout::kObjectNodes: {
      TransformData t;
      int32_t count = 0, shapeCount = 0;
      const uint8_t* entries = nullptr;
      const uint8_t* shapes = nullptr;
      // Entries and shapes remain in the level's bytes and only pointers are taken, which hold for
      // the call below. Both blocks are checked before the host's transform is changed.
      if (!r.Record(t) || !r.Int(count) || !r.View<NodePositionEntry>(entries, count) ||
          !r.Int(shapeCount) || !r.View<ObjectShape>(shapes, shapeCount))
        return false;
      host_->SetTransform(t);
      RestorePositions(m, entries, count, shapes, shapeCount);
      return true;
    }
    case UndoLayout::kTransformOnly: {
      TransformData t;
      if (!r.Record(t)) return false;
      host_->SetTransform(t);
      return true;
    }
    case UndoLayout::kDeletedNodes: {
      std::vector<DeletedNodeEntry> entries;
      if (r.Remaining() % sizeof(DeletedNodeEntry) != 0 ||
          !r.Records(entries, int32_t(r.Remaining() / sizeof(DeletedNodeEntry))))
        return false;
      for (const DeletedNodeEntry& e : entries) {
        const Vector3D& p = e.node.position;
        const int node = m.AddObjectNode(e.object, e.position, p.x, p.y, p.z);
        if (m.IsValidNode(node)) m.nodes[node] = e.node;
      }
      m.UpdateLinks(1);
      return true;
    }
    case UndoLayout::kElements:
    case UndoLayout::kElementsUsers: {
      int32_t count = 0;
      std::vector<ElementRecord> records;
      if (!r.Int(count) || !r.Records(records, count)) return false;
      const bool users = UndoLayoutOf(level.kind) == UndoLayout::kElementsUsers;
      int32_t objectCount = -1;
      std::vector<int32_t> indices;
      if (users && (!r.Int(objectCount) || objectCount < 0 || !r.Records(indices, objectCount * 2)))
        return false;
      // Tested only after the level has been parsed, and before any change, so a missing library
      // leaves the objects' references alone as well.
      if (!elements_) return false;
      // The records are packed again as a chunk because the library is filled through its chunk
      // reader. Loading into a separate library first means that a refused chunk leaves the live
      // one unchanged; the swap happens only after success.
      const std::vector<uint8_t> payload = ElementPayload(records);
      LibraryClass fresh;
      if (!fresh.ReadElementChunk(ByteCursor(std::span<const uint8_t>(payload)), -1)) return false;
      elements_->SwapElements(fresh);
      // Stored references are matched to objects purely by index. If objects were added or removed
      // since, the pairs would land on the wrong ones, so only the library itself is restored.
      if (users && objectCount == m.objects.Count()) {
        for (int i = 0; i < objectCount; ++i) {
          m.objects[i].material = indices[2 * i];
          m.objects[i].alternate = indices[2 * i + 1];
        }
      }
      return true;
    }
    case UndoLayout::kSchedules:
    case UndoLayout::kSchedulesUsers: {
      int32_t count = 0;
      std::vector<ScheduleRecord> records;
      if (!r.Int(count) || !r.Records(records, count)) return false;
      const bool users = UndoLayoutOf(level.kind) == UndoLayout::kSchedulesUsers;
      int32_t objectCount = -1, zoneCount = -1;
      std::vector<int32_t> objectSchedules, zoneSchedules;
      // A negative object count is caught by Records. The zone count is tested before it is
      // multiplied by three.
      if (users && (!r.Int(objectCount) || !r.Records(objectSchedules, objectCount) ||
                    !r.Int(zoneCount) || zoneCount < 0 || !r.Records(zoneSchedules, zoneCount * 3)))
        return false;
      if (!schedules_) return false;
      // Same route as for the elements: pack as count and records, load a separate library, and
      // swap only if that worked.
      std::vector<uint8_t> payload;
      LevelWriter w(payload);
      w.Int(count);
      w.Records(records.data(), count);
      ScheduleClass fresh;
      if (!fresh.ReadScheduleChunk(ByteCursor(std::span<const uint8_t>(payload)), -1)) return false;
      schedules_->SwapSchedules(fresh);
      if (users && objectCount == m.objects.Count())
        for (int i = 0; i < objectCount; ++i) m.objects[i].schedule = objectSchedules[i];
      // Judged apart from the objects, so zones can get their schedules back even if the number of
      // objects has changed.
      if (users && zoneCount == m.zones.Count()) {
        for (int z = 0; z < zoneCount; ++z) {
          m.zones[z].occupantSchedule = zoneSchedules[3 * z];
          m.zones[z].ventilationSchedule = zoneSchedules[3 * z + 1];
          m.zones[z].sensibleSchedule = zoneSchedules[3 * z + 2];
        }
      }
      return true;
    }
    case UndoLayout::kObjectRecords:
    case UndoLayout::kRecordsNodes: {
      const bool withNodes = UndoLayoutOf(level.kind) == UndoLayout::kRecordsNodes;
      std::vector<StoredObject> stored;
      if (!ReadStoredObjects(r, withNodes, stored)) return false;
      for (const StoredObject& s : stored) {
        // An index beyond today's objects is skipped, and the other stored objects are still
        // restored.
        if (!m.IsValidObject(s.index)) continue;
        ObjectData& o = m.objects[s.index];
        // The node range is the table's structure, not a property: keep it.
        const int first = o.firstNode, last = o.lastNode;
        o = s.record;
        o.firstNode = first;
        o.lastNode = last;
        const int n = int(s.nodes.size());
        // Nodes return only if the object's present range holds exactly the stored number. With 4
        // stored and 5 present, the record is restored but the nodes keep their present values, as
        // copying would leave the fifth out of step.
        if (withNodes && n == last - first && first >= 0 && last <= m.nodes.Count() && n > 0)
          std::memcpy(static_cast<void*>(&m.nodes[first]), s.nodes.data(), sizeof(NodeData) * n);
      }
      return true;
    }
    case UndoLayout::kZoneRecords: {
      int32_t count = 0;
      std::vector<ZoneData> zones;
      if (!r.Int(count) || !r.Records(zones, count)) return false;
      // Records are overwritten in place, so a changed number of zones leaves them all as they
      // are.
      if (count == m.zones.Count() && count > 0)
        std::memcpy(static_cast<void*>(m.zones.Data()), zones.data(), sizeof(ZoneData) * count);
      // Has to follow the copy, because the stored records can carry this flag themselves. It runs
      // even if nothing was copied.
      for (int z = 0; z < m.zones.Count(); ++z) m.ClearZoneFlag(z, kZoneMarkedForDeletion);
      m.UpdateInterface(kEventZonesChanged);
      return true;
    }
    case UndoLayout::kObjectsNodes: {
      int32_t oc = 0, nc = 0;
      std::vector<ObjectData> objects;
      std::vector<NodeData> nodes;
      if (!r.Int(oc) || !r.Int(nc) || !r.Records(objects, oc) || !r.Records(nodes, nc)) return false;
      if (oc == m.objects.Count() && nc == m.nodes.Count()) {
        if (oc > 0) std::memcpy(static_cast<void*>(m.objects.Data()), objects.data(), sizeof(ObjectData) * oc);
        if (nc > 0) std::memcpy(static_cast<void*>(m.nodes.Data()), nodes.data(), sizeof(NodeData) * nc);
      }
      return true;
    }
    case UndoLayout::kObjectsOnly: {
      int32_t oc = 0;
      std::vector<ObjectData> objects;
      if (!r.Int(oc) || !r.Records(objects, oc)) return false;
      // Node ranges are part of these records and are restored with them, unlike in the
      // selected-object layouts, which keep the present range.
      if (oc == m.objects.Count() && oc > 0)
        std::memcpy(static_cast<void*>(m.objects.Data()), objects.data(), sizeof(ObjectData) * oc);
      return true;
    }
    case UndoLayout::kSettings:
    case UndoLayout::kGrid: {
      std::vector<uint8_t> stored;
      if (!r.Bytes(stored)) return false;
      // The host's own verdict becomes the result, so a false here can also mean that it refused
      // bytes that were read completely.
      return UndoLayoutOf(level.kind) == UndoLayout::kSettings ? host_->ReadSettingsSnapshot(stored)
                                                               : host_->ReadGridSettings(stored);
    }
  }
  return true;
}
