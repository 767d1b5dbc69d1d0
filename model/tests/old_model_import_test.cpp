// Import of version-3 model files. The files are built here byte by byte at
// the offsets of the old layouts, independently of the reader's structs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "common/random15.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model_file.h"
#include "model/old_model_import.h"
#include "model/tests/support/model_doubles.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"

namespace {

// ---------------------------------------------------------------------------
// The test's own writer of version-3 files.

// A fixed-size record; "not used" bytes hold a filler so that a reader that
// takes them for data shows it.
class Block {
 public:
  // The filler makes unwritten fields show up: four such bytes read as an integer give a negative
  // number, and as a float a value that no test expects.
  explicit Block(size_t size, uint8_t filler = 0xAB) : bytes_(size, filler) {}
  // The setters return the block so that calls can be chained. Offsets count from the start of the
  // record and need no alignment, since the old records are packed.
  Block& I32(size_t at, int32_t v) { return Put(at, &v, 4); }
  Block& I16(size_t at, int16_t v) { return Put(at, &v, 2); }
  Block& U8(size_t at, uint8_t v) { return Put(at, &v, 1); }
  Block& F32(size_t at, float v) { return Put(at, &v, 4); }
  Block& V3(size_t at, float x, float y, float z) { return F32(at, x).F32(at + 4, y).F32(at + 8, z); }
  // The rest of the field is filled with zeros. Text as long as the field or longer is cut and
  // leaves no terminating zero, which is how the element test gets an unterminated name.
  Block& Text(size_t at, const std::string& text, size_t field) {
    std::vector<uint8_t> f(field, 0);
    std::memcpy(f.data(), text.data(), std::min(text.size(), field));
    return Put(at, f.data(), field);
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  // The caller must keep at + n within the size of the record. Copying bytes instead of storing
  // through a typed pointer is what allows odd offsets such as 45.
  Block& Put(size_t at, const void* v, size_t n) {
    std::memcpy(bytes_.data() + at, v, n);  // the host is little-endian, like the files
    return *this;
  }
  std::vector<uint8_t> bytes_;
};
static_assert(std::endian::native == std::endian::little);

// Builds a file in memory: a signature of 16 bytes, then chunks one after another, each with a
// header of 12 bytes made of an 8-byte tag and a 4-byte length.
class V3File {
 public:
  // The default signature has 15 characters, so one zero byte completes the 16.
  explicit V3File(const std::string& signature = "ORIELUX_ver3.00") {
    Block sig(16, 0);
    sig.Text(0, signature, 16);
    Append(sig.Bytes());
  }
  // A chunk; the old format's known chunks do not use their length field,
  // so by default it is written as 0 (a reader that trusted it would stop).
  V3File& Chunk(const char* tag, const std::vector<uint8_t>& payload, int32_t length = 0) {
    Block header(12, 0);
    header.Text(0, tag, 8).I32(8, length);
    Append(header.Bytes());
    Append(payload);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::string Save(const std::string& name) const { return SaveBytes(name, bytes_); }
  // Static, so that tests can also save bytes they have cut or altered and that no longer come
  // from a V3File.
  static std::string SaveBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = olx::testing::TestFolder() + "/" + name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

 private:
  void Append(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  std::vector<uint8_t> bytes_;
};

// Puts a payload together from separate records, for the corrupt files that ZonesPayload would not
// produce.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The default base is 0. With base 1, as the office zone has, the float written as 120 + b is
// stored as 121, so the two zones of a file cannot be confused.
struct OldZone {
  std::string name;
  int32_t flags = 0;
  float base = 0;  // every value of the zone is derived from it
};
Block ZoneBlock(const OldZone& z) {
  const float b = z.base;
  Block r(491);
  r.Text(0, z.name, 40).I32(40, z.flags);
  // The fields are packed: after the integer at 40 the floats begin at the odd offset 45.
  r.F32(45, 0.8f + b).F32(49, 25 + b).F32(53, 19 + b);
  r.U8(57, 22).U8(58, 23).U8(59, 7).U8(60, 8);
  r.F32(61, 6.5f + b).F32(65, 4.5f + b).F32(69, 0.7f + b).F32(73, 0.3f + b);
  r.F32(81, 120 + b).F32(85, 40 + b).F32(301, 55 + b).F32(305, 33 + b);
  r.F32(357, 100 + b).I32(361, 2).I32(365, 1);
  r.I16(469, 12).I16(471, 75).I16(473, 3);
  return r;
}

// The defaults describe a wall in zone 1 without a group or link. The node range is empty until a
// test sets it.
struct OldObject {
  int32_t type = 4, flags = 12, zone = 1, first = 0, last = 0, group = -1, link = -1;
  int32_t axis = 0;
  float a = 0, b = 0, c = 1, d = 0;
  // Fractions were chosen on purpose: the import is expected to cut 7.9 to 7 and 18.5 to 18, where
  // rounding 7.9 would give 8.
  float startTime = 7.9f, stopTime = 18.5f;
  int32_t material = 1, alternate = 0;  // elements the office file's library holds
};
Block ObjectBlock(const OldObject& o) {
  Block r(150);
  r.I32(0, o.type).I32(4, o.flags).I32(14, o.zone).I32(18, o.first).I32(22, o.last);
  r.I32(26, o.group).I32(30, o.link);
  r.I32(34, o.axis).F32(38, o.a).F32(42, o.b).F32(46, o.d).F32(50, o.c);  // a, b, d, c
  // The stored centre (500, 0, 1200) does not fit the nodes. The office wall's nodes average to
  // (2000, 0, 1350), so a test can tell from the centre whether the geometry check has run on an
  // object.
  r.V3(54, 0, 0, 2400).V3(66, 500, 0, 1200).F32(78, 3.5f);
  r.I32(82, o.material).I32(86, o.alternate).F32(98, 2.5f);
  r.F32(106, o.startTime).F32(110, o.stopTime);
  return r;
}

// The modifier at 14 is 1.5 for each node, and the position fills the last 12 of the 30 bytes.
Block NodeBlock(float x, float y, float z, int32_t link = -1, int32_t type = 0) {
  Block r(30);
  r.I32(0, type).I32(4, 0).I32(10, link).F32(14, 1.5f).V3(18, x, y, z);
  return r;
}

// The payload of a zone chunk: a header of 252 bytes, then the tables of zones, objects and nodes.
// The chunk carries no table lengths apart from the counts in the header, so the order and the
// number of records must match it exactly.
struct ZonesPayload {
  std::vector<OldZone> zones;
  std::vector<OldObject> objects;
  std::vector<Vector3D> nodes;
  // The old format writes a record for each slot of a table, used or not. A reader that goes by
  // the used count alone would start the next table in the wrong place.
  int zoneSpare = 1, objectSpare = 0, nodeSpare = 1;  // unused slots
  int32_t currentZone = 1, currentObject = 0, selected = 0, cutting = -1;

  std::vector<uint8_t> Bytes() const {
    const int zc = int(zones.size()), oc = int(objects.size()), nc = int(nodes.size());
    Block h(252);
    // For each table the capacity comes first and the used count second. The office has 2 zones
    // and 1 spare, so 3 is followed by 2.
    h.I32(0, zc + zoneSpare).I32(4, zc).I32(8, oc + objectSpare).I32(12, oc);
    h.I32(16, nc + nodeSpare).I32(20, nc);
    h.F32(56, 0.25f).F32(60, 6.0f).F32(64, 18.0f).I32(92, 2);
    h.I32(204, currentZone).I32(208, currentObject).I32(212, selected).I32(216, cutting);
    std::vector<uint8_t> out = h.Bytes();
    auto add = [&](const Block& b) { out.insert(out.end(), b.Bytes().begin(), b.Bytes().end()); };
    for (const OldZone& z : zones) add(ZoneBlock(z));
    // The spare zone and the spare nodes hold values of 9, so they stand out if they are taken for
    // real data.
    for (int i = 0; i < zoneSpare; ++i) add(ZoneBlock({"spare", 0, 9}));
    for (const OldObject& o : objects) add(ObjectBlock(o));
    for (int i = 0; i < objectSpare; ++i) add(ObjectBlock({}));
    for (const Vector3D& p : nodes) add(NodeBlock(p.x, p.y, p.z));
    for (int i = 0; i < nodeSpare; ++i) add(NodeBlock(9, 9, 9));
    return out;
  }
};

// An element whose floats each hold their own byte offset, so that every
// property shows which old field it came from.
Block ElementBlock(int32_t type, const std::string& name) {
  Block r(280);
  r.I32(0, type).Text(4, name, 64);
  // The 24 profile values take the bytes from 68 to 163. They run from 1000 up, so they cannot be
  // confused with the offsets stored further on.
  for (int i = 0; i < 24; ++i) r.F32(68 + 4 * i, 1000.0f + float(i));
  for (int off = 172; off <= 224; off += 4) r.F32(off, float(off));
  r.I32(228, 0x112233).I32(232, 0x445566);
  // These offsets are listed one by one because integers lie between them, at 252 and 260.
  for (int off : {236, 240, 244, 248, 256, 268, 272, 276}) r.F32(off, float(off));
  r.I32(252, 2).I32(260, 1);
  return r;
}

// The chunk holds a count and then records of 280 bytes. Nothing else tells the reader where it
// ends.
std::vector<uint8_t> LibraryPayload(std::initializer_list<std::pair<int32_t, std::string>> elements) {
  Block count(4);
  count.I32(0, int32_t(elements.size()));
  std::vector<uint8_t> out = count.Bytes();
  for (const auto& [type, name] : elements) {
    const Block e = ElementBlock(type, name);
    out.insert(out.end(), e.Bytes().begin(), e.Bytes().end());
  }
  return out;
}

std::vector<uint8_t> LocationPayload() {
  Block r(332);
  // The floats differ from one another, so a value read from a neighbouring field does not pass
  // for the right one.
  r.F32(0, 0.9f).F32(4, -0.1f).F32(8, 0.0f).F32(12, 10.5f).F32(16, 0.2f);
  r.I32(24, 1).I32(28, 172).I32(32, 5).Text(36, "London", 32);
  return r.Bytes();
}

std::vector<uint8_t> ViewPayload() {
  Block r(88);
  r.V3(4, 9000, 8000, 7000).V3(16, -1000, -2000, -3000).V3(28, 500, 600, 700);
  // The snap step is the 50 at offset 40. The 77 in the two fields after it would give away a
  // reader that is one or two fields off.
  r.F32(40, 50).F32(44, 77).F32(48, 77);
  r.I32(56, 3).F32(60, 0.5f).F32(64, 1.25f);
  return r.Bytes();
}

// A room: Outside and "Office", a floor and a wall of four nodes each.
ZonesPayload OfficePayload() {
  ZonesPayload z;
  // The office gets one flag that is converted and two, 0x8000 and 2, that the import has to drop.
  z.zones = {{"Outside", 0, 0}, {"Office", 0x100 | 0x8000 | 2, 1}};
  OldObject floor;
  floor.type = 2;
  floor.first = 0;
  floor.last = 4;
  floor.axis = 0;
  floor.c = 1;
  floor.d = 0;
  OldObject wall;
  // The wall starts at node 4, where the floor's range ends. Ranges are half open and must not
  // overlap, since the import treats shared nodes as corruption.
  wall.first = 4;
  wall.last = 8;
  wall.axis = 2;
  wall.b = 1;
  wall.c = 0;
  wall.group = 0;
  z.objects = {floor, wall};
  z.nodes = {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0},
             {0, 0, 0}, {4000, 0, 0}, {4000, 0, 2700}, {0, 0, 2700}};
  return z;
}

// A complete small file. Without the library chunk the import has to ask about the default
// library.
V3File OfficeFile(bool withLibrary = true) {
  V3File f;
  f.Chunk("LOCv300", LocationPayload());
  f.Chunk("C3Dv300", ViewPayload());
  if (withLibrary) f.Chunk("LIBv300", LibraryPayload({{4, "Brick Wall"}, {6, "Single Glazing"}}));
  f.Chunk("ZONv30x", OfficePayload().Bytes());
  return f;
}

// ---------------------------------------------------------------------------

class RecordingHooks : public ModelFileHooks {
 public:
  std::string DefaultLibraryPath() override {
    ++defaultAsked;
    return defaultLibrary;
  }
  void ProjectReplaced(int buildingType) override {
    (void)buildingType;
    // Counts how often the surroundings were told to drop what belonged to the old model. A
    // refused import must leave this at 0.
    ++replaced;
  }
  std::string defaultLibrary;
  int defaultAsked = 0, replaced = 0;
};

// The project open before each import has a recognisable value in each of its parts, so a refused
// file can be shown to have left them alone and an accepted one to have replaced them.
class OldModelImport : public ::testing::Test, public ModelFixtureParts {
 protected:
  void SetUp() override {
    project.model = &model;
    project.elements = &library;
    project.sun = &sun;
    project.hooks = &hooks;
    // The project open before the import.
    std::string name = "Previous";
    model.AddZone(name);
    AddWall(0, 1000, 0, 1000);
    // Marks the previous model as changed, which makes the import ask whether to save it first.
    model.modified = 1;
    ElementRecord e;
    InitElementRecord(e);
    std::strcpy(e.name, "Previous_Element");
    library.AddElement(e, 0);
    sun.SetPlaceName("Perth");
    project.contents.project.jobName = "Previous job";
    project.contents.keptChunks.push_back({"GRDv402", {1, 2, 3}});
    project.contents.general.solarTimeStep = 1.0f;
  }
  // The limit is a value shared by the whole test program. Resetting it here also covers a test
  // that stopped early at a failed ASSERT, which would otherwise starve the tests after it.
  void TearDown() override { RecordTableAllocationLimit() = 0; }

  OldImportResult Import(const std::string& path) {
    // The schedules are passed separately here. ReadOldModelFile has no such argument and goes by
    // the project's own, which the first test uses.
    return ImportOldModelFile(project, path, &schedules);
  }
  // True only if nothing of the previous project has changed. The zone count is 2 because the
  // Outside zone stands before "Previous". A successful import earlier in the same test makes this
  // false for good, since the hook counter is not reset.
  bool PreviousModelKept() {
    return model.GetZoneCount() == 2 && std::string(model.GetZoneName(1, 0)) == "Previous" &&
           model.GetObjectCount() == 1 && library.GetCount() == 1 &&
           std::string(sun.GetPlaceName()) == "Perth" &&
           project.contents.project.jobName == "Previous job" &&
           project.contents.keptChunks.size() == 1 && hooks.replaced == 0;
  }
  // Compares the whole text of a status, not a part of it.
  bool StatusSeen(const std::string& text) {
    for (const auto& s : ui.statuses)
      if (s.first == text) return true;
    return false;
  }

  LibraryClass library;
  ScheduleClass schedules;
  SunPositionClass sun;
  RecordingHooks hooks;
  ModelProject project;
};

TEST_F(OldModelImport, TheProjectsSchedulesAreEmptiedWhenNoneAreGivenApart) {
  ScheduleRecord r{};
  std::strcpy(r.name, "Previous_Schedule");
  const int slot = schedules.AddSchedule(r);
  ASSERT_GE(slot, 0);
  ASSERT_STREQ(schedules.GetSchedule(slot)->name, "Previous_Schedule");
  // With the project itself pointing at the schedules, the reader has to empty them without being
  // handed them as an argument.
  project.schedules = &schedules;
  ASSERT_EQ(ReadOldModelFile(project, OfficeFile().Save("office.zon")), 1);
  // Only the old name is ruled out, so the test does not depend on what an emptied table contains.
  for (int i = 0; i < schedules.GetCount(); ++i) EXPECT_STRNE(schedules.GetSchedule(i)->name, "Previous_Schedule");
}

TEST_F(OldModelImport, AFileReplacesTheModelFieldByField) {
  const std::string path = OfficeFile().Save("office.zon");
  ASSERT_EQ(Import(path), OldImportResult::kRead);
  EXPECT_TRUE(messages.shown.empty());

  // Zones, with the unused slot kept as capacity.
  ASSERT_EQ(model.GetZoneCount(), 2);
  // Two used zones and one spare slot from the file.
  EXPECT_EQ(model.GetZoneCapacity(), 3);
  const ZoneData& z = *model.GetZone(1);
  EXPECT_STREQ(z.name, "Office");
  EXPECT_EQ(z.flags, 0x100 | 512) << "doubled ventilation; highlight and calculation bits gone";
  EXPECT_EQ(z.color, model.baseColour);
  EXPECT_EQ(z.reflectColor, model.sunPatchColour);
  EXPECT_EQ(z.shadowColor, model.shadowColour);
  // The keys are places in the new value array, the numbers are what ZoneBlock writes with base 1.
  // Entry 0, for example, is 100 + 1 from offset 357. Entry 8 has no float of its own in the
  // block: it equals entries 6 and 7 added, 1.7 + 1.3 = 3.0.
  const std::map<int, float> values = {{0, 101}, {1, 121},   {2, 41},   {3, 1.8f}, {4, 26},
                                       {5, 20},  {6, 1.7f},  {7, 1.3f}, {8, 3.0f}, {9, 56},
                                       {10, 34}, {11, 7.5f}, {12, 5.5f}};
  // Runs over the whole array, not just the listed entries, so a value that lands in a wrong place
  // is caught as well.
  for (int i = 0; i < 24; ++i) {
    const auto it = values.find(i);
    EXPECT_FLOAT_EQ(z.values[i], it == values.end() ? 0.0f : it->second) << "zone value " << i;
  }
  // The old record stores both stop hours before both start hours, and two different pairs of
  // numbers show that they are not mixed up.
  EXPECT_EQ(z.systemWeekdayStop, 22);
  EXPECT_EQ(z.systemWeekendStop, 23);
  EXPECT_EQ(z.systemWeekdayStart, 7);
  EXPECT_EQ(z.systemWeekendStart, 8);
  EXPECT_EQ(z.volumePrecision, 2);
  EXPECT_EQ(z.volumeAxis, 1);
  EXPECT_EQ(z.occupants, 12);
  EXPECT_EQ(z.percentageFull, 75);
  EXPECT_EQ(z.seatingType, 3);
  // The old zone has no schedules. The new fields must say "none" with -1, because 0 would name
  // the first schedule.
  EXPECT_EQ(z.occupantSchedule, -1);
  EXPECT_EQ(z.ventilationSchedule, -1);
  EXPECT_EQ(z.sensibleSchedule, -1);
  for (float v : z.designValues) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(z.peakHeatingHour + z.peakHeatingDay + z.peakCoolingHour + z.peakCoolingDay, 0);

  // Objects and nodes.
  ASSERT_EQ(model.GetObjectCount(), 2);
  ASSERT_EQ(model.GetNodeCount(), 8);
  // Eight nodes in use and one spare slot.
  EXPECT_EQ(model.GetNodeCapacity(), 9);
  const ObjectData& wall = *model.GetObject(1);
  EXPECT_EQ(wall.type, 4);
  EXPECT_EQ(wall.flags, 12);
  EXPECT_EQ(wall.zone, 1);
  EXPECT_EQ(wall.firstNode, 4);
  EXPECT_EQ(wall.lastNode, 8);
  EXPECT_EQ(wall.group, 0);
  EXPECT_EQ(wall.link, -1);
  EXPECT_EQ(wall.material, 1);
  EXPECT_EQ(wall.alternate, 0);
  EXPECT_TRUE(wall.vector == Vector3D(0, 0, 2400));
  EXPECT_EQ(wall.startTime, 7);
  EXPECT_EQ(wall.stopTime, 18);
  EXPECT_EQ(wall.schedule, -1);
  EXPECT_EQ(wall.shadingMask, -1);
  EXPECT_EQ(wall.tags, 0);
  EXPECT_EQ(wall.state, 0);
  EXPECT_EQ(wall.underground, 0.0f);
  EXPECT_EQ(wall.panelArea, 0.0f);
  // The geometry check has recomputed the centres from the nodes.
  EXPECT_TRUE(wall.center == Vector3D(2000, 0, 1350));
  // Node 6 is the wall's third node, so the second node block was read from the right place.
  const NodeData& n = *model.GetNode(6);
  EXPECT_TRUE(n.position == Vector3D(4000, 0, 2700));
  EXPECT_EQ(n.link, -1);
  EXPECT_EQ(n.modifier, 1.5f);
  EXPECT_EQ(n.state, 0);

  // Header fields.
  EXPECT_EQ(model.terrainClass, 2);
  EXPECT_EQ(model.currentZone, 1);
  EXPECT_EQ(model.currentObject, 0);
  EXPECT_EQ(model.cuttingPlane, -1);
  // The previous model was marked as changed. After the import the model matches the file and
  // needs no saving.
  EXPECT_EQ(model.modified, 0);
  const GeneralPayload& general = project.contents.general;
  // The three times stand in the header of the zone chunk, but they belong to the project's
  // general settings and not to the model.
  EXPECT_EQ(general.solarTimeStep, 0.25f);
  EXPECT_EQ(general.solarStartTime, 6.0f);
  EXPECT_EQ(general.solarStopTime, 18.0f);
  EXPECT_EQ(general.terrainClass, 2);

  // Library, sun and view.
  ASSERT_EQ(library.GetCount(), 2);
  // Spaces in element names become underscores: the file says "Brick Wall".
  EXPECT_STREQ(library.GetName(0), "Brick_Wall");
  EXPECT_STREQ(library.GetElement(0)->description, "Converted from v3.00");
  EXPECT_STREQ(sun.GetPlaceName(), "London");
  EXPECT_FLOAT_EQ(sun.latitude, 0.9f);
  EXPECT_FLOAT_EQ(sun.longitude, -0.1f);
  EXPECT_FLOAT_EQ(sun.northAngle, 0.2f);
  EXPECT_EQ(sun.daylightSaving, 1);
  EXPECT_EQ(sun.dayOfYear, 172);
  // The first five months of a common year have 151 days, so day 172 is the 21st of the sixth
  // month. Months count from 0 here, hence 5.
  EXPECT_EQ(sun.month, 5);  // derived from the day: 21 June
  EXPECT_EQ(sun.dayOfMonth, 21);
  EXPECT_NE(sun.localTimeCorrection, SunPositionClass().localTimeCorrection)
      << "derived from the new longitude and meridian";
  EXPECT_TRUE(project.contents.views.current.modelMax == Vector3D(9000, 8000, 7000));
  EXPECT_TRUE(project.contents.views.current.modelMin == Vector3D(-1000, -2000, -3000));
  EXPECT_TRUE(project.contents.views.current.gridStep == Vector3D(500, 600, 700));
  EXPECT_EQ(project.contents.views.current.snapStep, 50.0f);
  EXPECT_EQ(project.contents.views.current.kind, 3);
  EXPECT_EQ(project.contents.views.current.tilt, 0.5f);
  EXPECT_EQ(project.contents.views.current.azimuth, 1.25f);

  // What the program around the model heard.
  EXPECT_EQ(hooks.replaced, 1) << "grid, shading tables and editing tool dropped";
  EXPECT_EQ(project.contents.project, ProjectInfo{});
  EXPECT_TRUE(project.contents.keptChunks.empty());
  // The site data of the project is a second copy of the location and has to be brought into line
  // with the sun's.
  EXPECT_EQ(project.contents.site.latitude, sun.latitude);
  EXPECT_EQ(ui.saveQueries, 1) << "the modified model was offered for saving";
  EXPECT_TRUE(ui.Saw(290));
  EXPECT_TRUE(StatusSeen("Loading File"));
  EXPECT_TRUE(StatusSeen("Verifying Geometry"));
  EXPECT_EQ(ui.statuses.back().first, "<null>") << "status cleared at the end";
  ASSERT_FALSE(ui.fractions.empty());
  EXPECT_LT(ui.fractions.back(), 0.0f) << "progress hidden at the end";
}

TEST_F(OldModelImport, ZoneChunkConvertsThePlaneFromItsOldOrder) {
  ZonesPayload z = OfficePayload();
  z.objects[1].axis = 2;
  z.objects[1].a = 0;
  z.objects[1].b = 0;
  // The old record keeps d before c. With d = 3000 and c = 1, a reader that assumes the order a,
  // b, c, d would swap the two, and the checks below would fail.
  z.objects[1].d = 3000;
  z.objects[1].c = 1;
  const std::vector<uint8_t> bytes = z.Bytes();
  ByteCursor in(bytes);
  Model3DClass fresh;
  float times[3];
  // The chunk reader is called directly, without the geometry check that a whole import runs
  // afterwards. That is why the stored centre and area can be checked below.
  ASSERT_EQ(ReadOldZonesChunk(fresh, in, times), OldChunkResult::kRead);
  EXPECT_TRUE(in.AtEnd()) << "every capacity slot is consumed";
  const PlaneEquation& p = fresh.GetObject(1)->plane;
  EXPECT_EQ(p.axis, 2);
  EXPECT_EQ(p.a, 0.0f);
  EXPECT_EQ(p.b, 0.0f);
  EXPECT_EQ(p.c, 1.0f);
  EXPECT_EQ(p.d, 3000.0f);
  const ObjectData& o = *fresh.GetObject(1);
  // This is the centre as stored in the record, not the one the nodes would give.
  EXPECT_TRUE(o.center == Vector3D(500, 0, 1200));
  EXPECT_EQ(o.area, 3.5f);
  EXPECT_EQ(o.exposed, 2.5f);
}

TEST_F(OldModelImport, ZoneFlagsMoveToTheirNewBits) {
  struct Case {
    int32_t old;
    int32_t converted;
  };
  // Some flags need a second, new bit beside the old one: 0x100, which is 256, becomes 256 + 512 =
  // 768. The new bits had another use in old files, so a bare 512 must not be carried over, and
  // neither must 8192 beside 0x4000.
  const Case cases[] = {
      {0x100, 0x100 | 512},
      {512, 0},  // a stray new bit without its old one is cleared
      {0x400, 0x400 | 2048},
      {0x1000, 0x1000 | 8192},
      {0x4000 | 8192, 0x4000},
      {0x8000 | 2 | 1 | 64, 1 | 64},
  };
  const int32_t colours[3] = {1, 2, 3};
  for (const Case& c : cases) {
    // Kept in a named variable, because the cursor reads the block's bytes and these must outlive
    // it.
    Block b = ZoneBlock({"Z", c.old, 0});
    ByteCursor in(b.Bytes());
    OldZoneRecord old;
    ASSERT_TRUE(ReadOldRecord(in, old));
    EXPECT_EQ(ConvertOldZone(old, colours).flags, c.converted) << std::hex << c.old;
  }
}

TEST_F(OldModelImport, ElementPropertiesFollowTheTableOfTheirType) {
  using Props = std::map<int, float>;
  // Each number is the offset of the old field that the property must come from, since
  // ElementBlock stores the offset as the value. {0, 192} says that property 0 was read from byte
  // 192.
  const Props surface = {{0, 192}, {1, 188}, {2, 172},  {3, 208},  {4, 180},  {5, 184}, {8, 240},
                         {11, 204}, {12, 200}, {13, 216}, {14, 212}, {15, 224}, {16, 220}};
  Props window = surface;
  // A fixed value and not an offset: no field of the old record supplies this property for
  // windows.
  window[2] = 0.9f;
  window[4] = 172;
  window[6] = 184;
  // Types with the same rules share a table. Types 14 and 99 have no properties of their own and
  // get just the common ones.
  const std::map<int, Props> byType = {
      {0, surface}, {1, surface}, {4, surface}, {5, surface}, {7, surface}, {8, surface},
      {6, window},
      {9, {{8, 240}}}, {13, {{8, 240}}},
      {10, {{0, 208}, {1, 180}, {3, 196}, {4, 196}, {6, 100}, {7, 100}, {8, 100}}},
      {11, {{0, 208}, {1, 180}, {2, 200}, {3, 196}, {4, 188}, {6, 100}, {7, 100}, {8, 100}}},
      {12, {{0, 172}, {3, 220}, {6, 196}, {7, 200}, {8, 204}, {11, 180}, {13, 212}}},
      {14, {}}, {99, {}},
  };
  const Props common = {{9, 248}, {18, 244}, {19, 236}, {20, 256}, {21, 272}, {22, 268}, {23, 276}};
  for (const auto& [type, specific] : byType) {
    SCOPED_TRACE(type);
    // The name fills its field of 64 bytes completely and leaves no terminating zero. The import
    // has to cut it to 63 characters and end it itself.
    Block b = ElementBlock(type, "An element name that is far too long for the sixty-three characters of a name");
    ByteCursor in(b.Bytes());
    OldElementRecord old;
    ASSERT_TRUE(ReadOldRecord(in, old));
    const ElementRecord e = ConvertOldElement(old);
    Props expected = common;
    // Inserting does not overwrite keys that are already present. The common and the specific keys
    // do not overlap, so the result is the plain union.
    expected.insert(specific.begin(), specific.end());
    for (int i = 0; i < kElementPropertyCount; ++i) {
      const auto it = expected.find(i);
      // Properties that no table lists must be exactly 0, so leftovers of another type's
      // conversion show up here.
      EXPECT_FLOAT_EQ(e.properties[i], it == expected.end() ? 0.0f : it->second) << "property " << i;
    }
    EXPECT_EQ(e.type, type);
    EXPECT_EQ(std::strlen(e.name), 63u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(e.profile[i], 1000.0f + float(i));
    EXPECT_EQ(e.internalColour, 0x112233);
    EXPECT_EQ(e.externalColour, 0x445566);
    EXPECT_EQ(e.costMeasure, 2);
    EXPECT_EQ(e.defaultMark, 1);
    EXPECT_EQ(e.layerCount, 0);
    EXPECT_STREQ(e.description, "Converted from v3.00");
  }
}

TEST_F(OldModelImport, AnElementOfAKnownNameIsReplaced) {
  // The third element has the name of the first and another type. It must take over slot 0, which
  // leaves two elements and keeps the index of "Glass".
  const std::vector<uint8_t> bytes = LibraryPayload({{4, "Wall"}, {6, "Glass"}, {5, "Wall"}});
  ByteCursor in(bytes);
  LibraryClass fresh;
  ASSERT_EQ(ReadOldLibraryChunk(model, fresh, in), OldChunkResult::kRead);
  ASSERT_EQ(fresh.GetCount(), 2);
  EXPECT_EQ(fresh.GetElementType(0), 5);
}

TEST_F(OldModelImport, APathWithoutExtensionGetsZon) {
  OfficeFile().Save("plain.zon");
  // The path names no existing file as it stands. The reader has to add ".zon" itself to find the
  // one saved above.
  EXPECT_EQ(ReadOldModelFile(project, olx::testing::TestFolder() + "/plain"), 1);

  const std::string other = OfficeFile().Save("other.v3");
  EXPECT_EQ(ReadOldModelFile(project, other), 1) << "another extension is kept";
}

// Covers the ways a file can fail before its contents count: a foreign signature, fewer bytes than
// a signature needs, no file at all and a folder under the file's name.
TEST_F(OldModelImport, FilesThatCannotBeReadAreRefusedWithTheirMessage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    OldImportResult result;
    std::string message;
  };
  const Case cases[] = {
      {"current.olx", V3File("tev_OLX_ver4.01").Chunk("LIBv300", LibraryPayload({})).Bytes(),
       OldImportResult::kNotOldModel,
       "Invalid file header.\nThis file does not contain a recognised ORIELUX ZON data format."},
      {"short.zon", {'O', 'R', 'I'}, OldImportResult::kNotOldModel,
       "Invalid file header.\nThis file does not contain a recognised ORIELUX ZON data format."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared in each round so that the check for a single message counts this file's messages
    // only.
    messages.shown.clear();
    EXPECT_EQ(Import(V3File::SaveBytes(c.name, c.bytes)), c.result);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, c.message);
    EXPECT_EQ(messages.shown[0].icon, MessageSink::kIconStop);
    EXPECT_TRUE(PreviousModelKept());
  }
  messages.shown.clear();
  const std::string missing = olx::testing::TestFolder() + "/missing.zon";
  // The wrapper reduces the result to 1 or 0, so the reason for a failure has to be read from the
  // message.
  EXPECT_EQ(ReadOldModelFile(project, missing), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Load failed!  Could not open specified file.\n" + missing);
  messages.shown.clear();
  const std::string folder = olx::testing::TestFolder() + "/folder.zon";
  // Some systems let a folder be opened like a file and fail only when it is read, so it needs its
  // own case.
  std::filesystem::create_directory(folder);
  EXPECT_EQ(Import(folder), OldImportResult::kCannotOpen);
  EXPECT_TRUE(PreviousModelKept());
}

TEST_F(OldModelImport, AFileLargerThanAnyOldModelIsRefusedBeforeItIsRead) {
  // A valid start, then a hole up to just past the limit (no disk space used).
  const std::string path = OfficeFile().Save("huge.zon");
  // One byte over the limit, which is the smallest size that must be refused.
  std::filesystem::resize_file(path, kMaxOldModelFileSize + 1);
  EXPECT_EQ(Import(path), OldImportResult::kTooLarge);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "Load failed!  The file is larger than any version 3.00 model (256 MB at most):\n" + path);
  EXPECT_TRUE(PreviousModelKept());
}

TEST_F(OldModelImport, CancellingTheSaveQuestionKeepsTheProject) {
  // The answer 0 stands for cancelling the question whether to save the changed model.
  ui.saveAnswer = 0;
  EXPECT_EQ(Import(OfficeFile().Save("kept.zon")), OldImportResult::kNotReset);
  EXPECT_EQ(ui.saveQueries, 1);
  EXPECT_TRUE(PreviousModelKept());
  // Nothing was saved, so the model must still count as changed.
  EXPECT_EQ(model.modified, 1);
}

TEST_F(OldModelImport, WithoutElementsTheDefaultLibraryIsOffered) {
  // The file is complete except for its library chunk.
  const std::string path = OfficeFile(false).Save("nolib.zon");
  messages.answers = {MessageSink::kResultNo};
  ASSERT_EQ(Import(path), OldImportResult::kRead);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "No element or material data found in file.\nLoad default element library?");
  EXPECT_EQ(messages.shown[0].buttons, MessageSink::kButtonsYesNo);
  EXPECT_EQ(messages.shown[0].icon, MessageSink::kIconQuestion);
  // Refusing the default library does not bring the old elements back: an empty library is a valid
  // outcome.
  EXPECT_EQ(library.GetCount(), 0) << "the previous elements went with the previous model";

  // Writes a real library file with one recognisable element, for the hook to name as the default.
  LibraryClass shipped;
  ElementRecord e;
  InitElementRecord(e);
  std::strcpy(e.name, "Default_Wall");
  shipped.AddElement(e, 0);
  hooks.defaultLibrary = olx::testing::TestFolder() + "/shipped.lib";
  ASSERT_EQ(shipped.SaveLibraryFile(hooks.defaultLibrary), 1);
  messages.answers = {MessageSink::kResultYes};
  // The same file again, this time with Yes as the answer.
  ASSERT_EQ(Import(path), OldImportResult::kRead);
  ASSERT_EQ(library.GetCount(), 1);
  EXPECT_STREQ(library.GetName(0), "Default_Wall");
}

TEST_F(OldModelImport, EscWhileObjectsAreReadKeepsThePreviousModel) {
  // Polls: two elements, two zone slots and a spare, then the objects.
  view.escapeAfter = 5;
  const std::string path = OfficeFile().Save("esc.zon");
  EXPECT_EQ(ReadOldModelFile(project, path), 0);
  EXPECT_TRUE(StatusSeen("Load aborted by user!"));
  // The user pressed Esc and knows why loading stopped, so a status line is enough and no message
  // box appears.
  EXPECT_TRUE(messages.shown.empty());
  // The location, view and library chunks come before the zones and have been read by now. That
  // the old ones are still in place shows that nothing is handed to the project until reading has
  // succeeded.
  EXPECT_TRUE(PreviousModelKept());
  EXPECT_EQ(model.modified, 1);

}

TEST_F(OldModelImport, OutOfMemoryIsReportedAsSuchNotAsAnAbort) {
  ZonesPayload big = OfficePayload();
  // Eight nodes in use and 40 spare ones ask for 48 slots, while the zone and object tables remain
  // small.
  big.nodeSpare = 40;  // the node table needs more than the limit allows
  V3File f;
  f.Chunk("ZONv30x", big.Bytes());
  RecordTableAllocationLimit() = 32;
  EXPECT_EQ(Import(f.Save("big.zon")), OldImportResult::kOutOfMemory);
  // Reset before the checks, so that they run without the limit even if one of them needs a table.
  RecordTableAllocationLimit() = 0;
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "ERROR: Out of memory!\n\nCould not allocate required arrays.");
  // Running out of memory also stops the reading halfway. It must not be reported in the words
  // used for Esc.
  EXPECT_FALSE(StatusSeen("Load aborted by user!"));
  EXPECT_TRUE(PreviousModelKept());
}

TEST_F(OldModelImport, EscDuringTheGeometryCheckOnlyStopsTheCheck) {
  ZonesPayload z = OfficePayload();
  z.objects[1].axis = 2;
  z.objects[1].b = 1;
  z.objects[1].c = 0;
  z.objects[1].d = 777;  // stored plane, not what the nodes give
  V3File f;
  // A library chunk is included so that the import does not stop to ask for the default library.
  f.Chunk("LIBv300", LibraryPayload({{4, "Wall"}}));
  f.Chunk("ZONv30x", z.Bytes());
  // 3 zone and 2 object polls while reading, 1 library poll, then the check.
  view.escapeAfter = 6;
  // Esc at this stage does not refuse the file: the data is complete, and the check merely
  // recomputes what can be derived from it.
  ASSERT_EQ(Import(f.Save("geometry.zon")), OldImportResult::kRead);
  EXPECT_FALSE(StatusSeen("Load aborted by user!"));
  EXPECT_TRUE(model.GetObject(1)->center == Vector3D(500, 0, 1200)) << "second object unchecked";
  EXPECT_EQ(model.GetObject(1)->plane.d, 777.0f);
  // The floor's nodes average to (2000, 1500, 0), which differs from the stored (500, 0, 1200).
  // The check therefore did reach this object before it stopped.
  EXPECT_TRUE(model.GetObject(0)->center == Vector3D(2000, 1500, 0)) << "first object checked";
}

TEST_F(OldModelImport, UnknownChunksAreSkippedAndAZeroLengthEndsTheFile) {
  Block foreign(20, 0x5A);
  V3File f;
  // An unknown chunk with its true length of 20 bytes, so the reader can step over it and find the
  // zones behind it.
  f.Chunk("XYZv999", foreign.Bytes(), 20);
  f.Chunk("ZONv30x", OfficePayload().Bytes());
  // With a length of 0 the reader cannot know where an unknown chunk ends, so it stops here
  // without an error.
  f.Chunk("ENDv000", {}, 0);
  f.Chunk("LOCv300", LocationPayload());  // after the end: not read
  ASSERT_EQ(Import(f.Save("unknown.zon")), OldImportResult::kRead);
  EXPECT_EQ(model.GetObjectCount(), 2);
  // The previous place name remains, because a file without a readable location does not reset the
  // sun.
  EXPECT_STREQ(sun.GetPlaceName(), "Perth");
}

// The zone chunk's tag is "ZONv30x" to the letter: a chunk tagged otherwise
// is skipped as any unknown chunk is, and a file without the zone chunk
// leaves the model empty. The user is told so, with the file's name.
TEST_F(OldModelImport, AFileWithoutTheZoneChunkSaysTheModelIsEmpty) {
  // Written by the old program the length field is 0, which ends the
  // reading at an unknown chunk; with its true length the chunk is skipped.
  const int32_t length = int32_t(OfficePayload().Bytes().size());
  // The length decides how the reader goes on after an unknown tag: 0 ends the file, the true
  // length leads past the chunk. Both ways must end in the same warning.
  const struct {
    const char* name;
    const char* tag;  // of the office's zone payload; none: left out
    int32_t length;
  } cases[] = {{"digit.zon", "ZONv301", 0},
               {"skipped.zon", "ZONv301", length},
               {"lower.zon", "zonv30x", length},
               {"older.zon", "ZONv300", 0},
               {"none.zon", nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    V3File f;
    f.Chunk("LOCv300", LocationPayload());
    f.Chunk("LIBv300", LibraryPayload({{4, "Brick Wall"}}));
    // A null tag leaves the zone chunk out altogether.
    if (c.tag) f.Chunk(c.tag, OfficePayload().Bytes(), c.length);
    const std::string path = f.Save(c.name);
    messages.shown.clear();
    // A missing zone chunk counts as a successful import with a warning. The previous model is
    // gone and the file's library is in place.
    ASSERT_EQ(Import(path), OldImportResult::kRead);
    EXPECT_EQ(model.GetObjectCount(), 0);
    EXPECT_EQ(library.GetCount(), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "No zone or object data found in file:\n" + path + "\nThe model is empty.");
    EXPECT_EQ(messages.shown[0].icon, MessageSink::kIconWarning);
  }
  // The office with its own tag: read, and nothing said.
  messages.shown.clear();
  ASSERT_EQ(Import(OfficeFile().Save("office.zon")), OldImportResult::kRead);
  EXPECT_EQ(model.GetObjectCount(), 2);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OldModelImport, ImpossibleCountsAndLengthsAreCorruptionNotAllocations) {
  // The valid files below go into a separate project. Importing them into the fixture's own would
  // replace the previous model that the corrupt files must leave untouched.
  Model3DClass spare;
  ModelProject spareProject;
  spareProject.model = &spare;
  // The arguments are capacity and used count for zones, objects and nodes, in the order of the
  // file.
  auto header = [](int32_t zc, int32_t zn, int32_t oc, int32_t on, int32_t nc, int32_t nn) {
    Block h(252, 0);
    h.I32(0, zc).I32(4, zn).I32(8, oc).I32(12, on).I32(16, nc).I32(20, nn);
    return h.Bytes();
  };
  Block zone = ZoneBlock({"Outside", 0, 0});
  OldObject badRange;
  badRange.zone = 0;
  badRange.first = 0;
  badRange.last = 5;  // only one node
  // Built in two steps: this object takes node 0, and the copy made of it below is widened to
  // nodes 0 and 1. Both then claim node 0.
  OldObject second;  // overlaps the first object's nodes
  second.zone = 0;
  second.first = 0;
  second.last = 1;
  OldObject first = second;
  first.last = 2;
  OldObject badZone;
  // An empty node range is allowed, so the zone number is the only fault of this object.
  badZone.first = badZone.last = 0;
  badZone.zone = 3;
  Block count(4);
  // The largest 32-bit count. Multiplied by 280 bytes for an element it no longer fits into 32
  // bits, so a size computed that way would wrap round.
  count.I32(0, 0x7fffffff);
  // Each payload has one fault. A reader must find it from the counts and the bytes at hand,
  // before it reserves memory or touches the open model.
  const std::vector<std::vector<uint8_t>> payloads = {
      header(0x7fffffff, 1, 0, 0, 0, 0),
      header(1, 2, 0, 0, 0, 0),                                // count over capacity
      header(1, 0, 0, 0, 0, 0),                                // no Outside zone
      header(1, 1, -1, 0, 0, 0),
      header(1, 1, 1, 1, 1, 1) /* records missing */,
      Join({header(1, 1, 1, 1, 1, 1), zone.Bytes(), ObjectBlock(badRange).Bytes(), NodeBlock(0, 0, 0).Bytes()}),
      Join({header(1, 1, 1, 1, 0, 0), zone.Bytes(), ObjectBlock(badZone).Bytes()}),
      Join({header(1, 1, 2, 2, 2, 2), zone.Bytes(), ObjectBlock(first).Bytes(),
            ObjectBlock(second).Bytes(), NodeBlock(0, 0, 0).Bytes(), NodeBlock(1, 0, 0).Bytes()}),
  };
  // The same layouts hold when the one fault is taken out.
  OldObject fine = second;
  // Node 1 alone, directly after the other object's node 0: ranges may touch but not overlap.
  fine.first = 1;
  fine.last = 2;
  V3File good;
  good.Chunk("ZONv30x", Join({header(1, 1, 2, 2, 2, 2), zone.Bytes(), ObjectBlock(second).Bytes(),
                              ObjectBlock(fine).Bytes(), NodeBlock(0, 0, 0).Bytes(),
                              NodeBlock(1, 0, 0).Bytes()}));
  // Shows that the refusals below come from the planted faults and not from a mistake in how these
  // small files are put together.
  ASSERT_EQ(ImportOldModelFile(spareProject, good.Save("good.zon")), OldImportResult::kRead);
  badZone.zone = 0;
  V3File zoned;
  zoned.Chunk("ZONv30x", Join({header(1, 1, 1, 1, 0, 0), zone.Bytes(), ObjectBlock(badZone).Bytes()}));
  ASSERT_EQ(ImportOldModelFile(spareProject, zoned.Save("zoned.zon")), OldImportResult::kRead);
  badZone.zone = 3;

  int i = 0;
  for (const auto& payload : payloads) {
    SCOPED_TRACE(i);
    V3File f;
    f.Chunk("ZONv30x", payload);
    // The counter goes up inside the file name, so each payload gets a file of its own and the
    // trace above shows its number.
    EXPECT_EQ(Import(f.Save("counts" + std::to_string(i++) + ".zon")), OldImportResult::kCorrupt);
    EXPECT_TRUE(PreviousModelKept());
  }
  V3File lib;
  lib.Chunk("LIBv300", count.Bytes());
  EXPECT_EQ(Import(lib.Save("elements.zon")), OldImportResult::kCorrupt);
  V3File skip;
  // A header has 12 bytes. Stepping by -12 from its end would lead back to its start, and the
  // reader would meet the same chunk for ever.
  skip.Chunk("XYZv999", {}, -12);
  EXPECT_EQ(Import(skip.Save("negative.zon")), OldImportResult::kCorrupt);
  V3File past;
  // Three bytes follow but the length says four, so the chunk reaches one byte past the end of the
  // file.
  past.Chunk("XYZv999", {1, 2, 3}, 4);
  EXPECT_EQ(Import(past.Save("past.zon")), OldImportResult::kCorrupt);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_NE(messages.shown.back().text.find("This file is most likely invalid or corrupt."),
            std::string::npos);
  EXPECT_TRUE(PreviousModelKept());
}

// After any import: the tables hold together, or the previous model is there.
void ExpectSoundModel(Model3DClass& model) {
  // A failed ASSERT leaves only this function, not the test that called it. The calling loop goes
  // on with its next file.
  ASSERT_GE(model.GetZoneCount(), 1);
  ASSERT_LE(model.GetZoneCount(), model.GetZoneCapacity());
  ASSERT_LE(model.GetObjectCount(), model.GetObjectCapacity());
  ASSERT_LE(model.GetNodeCount(), model.GetNodeCapacity());
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    const ObjectData& o = *model.GetObject(i);
    // The range may be empty, and its end may equal the node count, because lastNode is one past
    // the last node.
    ASSERT_TRUE(o.firstNode >= 0 && o.firstNode <= o.lastNode && o.lastNode <= model.GetNodeCount());
    ASSERT_LT(o.zone, model.GetZoneCount());
  }
  ASSERT_TRUE(model.IsValidZone(model.currentZone));
}

TEST_F(OldModelImport, EveryTruncationIsReadOrRefusedCleanly) {
  const std::vector<uint8_t> whole = OfficeFile().Bytes();
  // The first 64 bytes are cut at each position, which covers the signature and the first chunk
  // header. After that a step of 7 keeps the test short and, not being a multiple of 4, moves the
  // cut through the fields.
  for (size_t n = 0; n < whole.size(); n += (n < 64 ? 1 : 7)) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    const OldImportResult r = Import(V3File::SaveBytes("cut.zon", cut));
    // A cut can fall where the remaining bytes still make a readable file, so success is a valid
    // result too. What counts is that the model is sound in each case.
    ASSERT_TRUE(r == OldImportResult::kRead || r == OldImportResult::kCorrupt ||
                r == OldImportResult::kNotOldModel);
    // The project is not reset between rounds. After a successful import the model just read is
    // the one that the next refused file has to leave intact.
    ExpectSoundModel(model);
  }
}

TEST_F(OldModelImport, RandomlyMutatedFilesNeverBreakTheModel) {
  const std::vector<uint8_t> whole = OfficeFile().Bytes();
  // A fixed seed makes the sequence of changes repeatable, so the round number in a failure is
  // enough to find the same file again.
  Random15 random(4711);
  int read = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = whole;
    const int changes = 1 + random.Next() % 6;
    for (int c = 0; c < changes; ++c) {
      // The product of two draws reaches positions that a single draw might not, and the remainder
      // keeps it within the file. The first 16 bytes are spared, so no file is refused merely for
      // its signature.
      const size_t at = 16 + size_t(random.Next()) * size_t(random.Next()) % (bytes.size() - 16);
      switch (random.Next() % 3) {
        case 0: bytes[at] = uint8_t(random.Next()); break;
        case 1: bytes[at] ^= uint8_t(1 << (random.Next() % 8)); break;
        default:  // a large or negative word where a count may be
          // A word of four bytes needs room before the end of the file. If there is none, this
          // change is left out.
          if (at + 4 <= bytes.size()) {
            const int32_t v = (random.Next() % 2 ? -1 : 1) * (random.Next() << 16 | random.Next());
            std::memcpy(&bytes[at], &v, 4);
          }
      }
    }
    // About one file in four is also cut short, but never to less than its signature.
    if (random.Next() % 4 == 0) bytes.resize(16 + size_t(random.Next()) % (bytes.size() - 16));
    SCOPED_TRACE(round);
    const OldImportResult r = Import(V3File::SaveBytes("mutated.zon", bytes));
    ASSERT_TRUE(r == OldImportResult::kRead || r == OldImportResult::kCorrupt);
    (r == OldImportResult::kRead ? read : refused)++;
    ExpectSoundModel(model);
  }
  // Both outcomes must occur. If all files were refused or all were read, the changes would be too
  // coarse or too weak to test anything.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

// Objects that name elements the file's library lacks: imported with the
// library's default element of their kind (and no alternate), said so, and
// the model saved afterwards opens again.
TEST_F(OldModelImport, ObjectsNamingMissingElementsAreMappedAndTheSavedModelOpensAgain) {
  ZonesPayload zones = OfficePayload();
  // The library below has elements 0 and 1, so the floor's material is valid and must stay as it
  // is. Only the wall needs mapping.
  zones.objects[0].material = 1;
  zones.objects[1].material = 7;  // the library below holds two elements
  zones.objects[1].alternate = 9;
  V3File file;
  file.Chunk("LIBv300", LibraryPayload({{4, "Brick Wall"}, {6, "Single Glazing"}}));
  file.Chunk("ZONv30x", zones.Bytes());
  ASSERT_EQ(Import(file.Save("missing-elements.zon")), OldImportResult::kRead);
  ASSERT_EQ(messages.shown.size(), 1u);
  // The wall lacks both its material and its alternate but is counted as one object.
  EXPECT_NE(messages.shown[0].text.find("1 object uses elements that the element library (2 elements) does not hold"),
            std::string::npos)
      << messages.shown[0].text;
  EXPECT_EQ(messages.shown[0].icon, MessageSink::kIconWarning);
  EXPECT_EQ(model.GetObject(0)->material, 1);
  // The replacement is chosen by the wall's own type, 4.
  EXPECT_EQ(model.GetObject(1)->material, library.GetDefaultElement(4));
  // An alternate is optional, so a missing one is dropped and not replaced.
  EXPECT_EQ(model.GetObject(1)->alternate, -1);
  EXPECT_EQ(model.modified, 1) << "the model differs from the file";

  const std::string saved = olx::testing::TestFolder() + "/missing-elements.olx";
  // Element numbers beyond the library would make the saved file refer to nothing. Reading it back
  // shows that the mapping reached what was written.
  ASSERT_EQ(WriteModelFile(project, saved), 1);
  // Opening then starts from a model that has nothing left to save.
  model.modified = 0;
  messages.shown.clear();
  ASSERT_EQ(ReadModelFile(project, saved), 1)
      << (messages.shown.empty() ? std::string() : messages.shown.back().text);
  EXPECT_EQ(model.GetObjectCount(), 2);
}

TEST_F(OldModelImport, ANodeBeyondAnyModelsExtentIsRefused) {
  // 2.0e9 still fits into a 32-bit integer, while -1.0e19 is too large even for 64 bits. Both must
  // be refused, so the limit is one of the model and not of a number type.
  for (const float far : {-1.0e19f, 2.0e9f}) {
    ZonesPayload zones = OfficePayload();
    // Node 5 is the wall's second node. A single coordinate out of range is enough to refuse the
    // whole file.
    zones.nodes[5].x = far;
    V3File file;
    file.Chunk("ZONv30x", zones.Bytes());
    messages.shown.clear();
    EXPECT_EQ(Import(file.Save("far.zon")), OldImportResult::kCorrupt) << far;
    EXPECT_TRUE(PreviousModelKept());
  }
}

TEST_F(OldModelImport, SpecialFilesAreNamedAndNeverWaitedOn) {
  // Each entry brings a path, a description for the failure text and the words that the message
  // must contain.
  for (const auto& f : olx::testing::SpecialFiles("zon")) {
    messages.shown.clear();
    // The import has to recognise such a file before it reads from it, since reading could block
    // without end.
    EXPECT_EQ(Import(f.path), OldImportResult::kCannotOpen) << f.what;
    ASSERT_EQ(messages.shown.size(), 1u) << f.what;
    EXPECT_NE(messages.shown[0].text.find(f.words), std::string::npos) << messages.shown[0].text;
    EXPECT_TRUE(PreviousModelKept());
  }
}

}  // namespace
