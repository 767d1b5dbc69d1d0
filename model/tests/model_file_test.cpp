// The model file: reading every chunk of the file, writing the same bytes
// back, refusing corrupt files without touching the open project, and the
// questions after a read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <cstddef>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::ReadBytes;

using Bytes = std::vector<uint8_t>;

// Samples are read straight from the source tree and left as they are. A test that needs a changed
// sample edits the bytes in memory and writes them elsewhere with WriteTemp.
std::string SamplePath(const std::string& name) { return olx::testing::SourceDir() + "/data/samples/" + name; }

// Replaces a file of the same name, so a test can reuse one name for many cases. The QFile closes
// when the function returns, which puts the bytes on disk before the caller opens the path.
std::string WriteTemp(const std::string& name, const Bytes& bytes) {
  const std::string path = olx::testing::TestFolder() + "/" + name;
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  return path;
}

// A model file taken apart into its chunks, to be changed and put together.
struct Chunk {
  // Tag text without its NUL padding, so it compares directly with a literal such as "MODv401".
  std::string tag;
  // The bytes after the 12-byte chunk header. Field offsets used in the tests count from here, not
  // from the start of the chunk.
  Bytes payload;
};
// Walks the file from header to header by the stored lengths. It expects an intact file, because
// the lengths are used as they stand; damage is put in afterwards, in the returned chunks or in
// the joined bytes. A tail too short for a header is ignored.
std::vector<Chunk> SplitChunks(const Bytes& file) {
  std::vector<Chunk> chunks;
  size_t at = kSignatureSize;
  while (at + kChunkHeaderSize <= file.size()) {
    Chunk c;
    // A tag may fill all eight bytes and then has no NUL, so the search for its end must stop at
    // 8.
    c.tag.assign(reinterpret_cast<const char*>(&file[at]), strnlen(reinterpret_cast<const char*>(&file[at]), 8));
    int32_t length;
    // The length follows the 8-byte tag. It is copied out because its address need not be aligned
    // for an int32_t: payloads can have odd sizes, such as job notes of any length.
    std::memcpy(&length, &file[at + 8], 4);
    c.payload.assign(file.begin() + long(at + 12), file.begin() + long(at + 12 + length));
    chunks.push_back(std::move(c));
    // 8 bytes of tag and 4 of length make 12. A chunk at offset 100 with a payload of 40 bytes
    // puts the next header at 152.
    at += 12 + size_t(length);
  }
  return chunks;
}
// Builds the file with the program's own ChunkWriter, so each header gets a length that fits its
// payload even after a test has resized it. An empty list gives a file of nothing but the
// signature.
Bytes JoinChunks(const std::vector<Chunk>& chunks) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter writer(buffer);
  writer.WriteSignature(kModelFileSignature);
  for (const Chunk& c : chunks) writer.WriteChunk(c.tag, c.payload);
  return {buffer.data().begin(), buffer.data().end()};
}
// Gives the first chunk with the tag, or null. The pointer leads into the vector and is lost when
// chunks are added or removed, so tests look it up after such changes.
Chunk* FindChunk(std::vector<Chunk>& chunks, const std::string& tag) {
  for (Chunk& c : chunks)
    if (c.tag == tag) return &c;
  return nullptr;
}
// Reads a value at a byte offset. Copying avoids an unaligned access, and the caller must leave
// sizeof(T) bytes after the offset.
template <class T>
T Get(const Bytes& b, size_t at) {
  T v;
  std::memcpy(&v, &b[at], sizeof v);
  return v;
}
// Overwrites sizeof(T) bytes in place and does not grow the buffer. Callers name T explicitly,
// since it decides how many bytes change: Put<float>(b, at, 0) writes four bytes of a float.
template <class T>
void Put(Bytes& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// Stands in for the application around the model file: it gives fixed answers and records what it
// was asked, so a test can check which calls a read made.
class RecordingHooks : public ModelFileHooks {
 public:
  std::string CurrencySetting() override { return currency; }
  // A real library file, so answering Yes to the default library question loads actual elements
  // that can be counted.
  std::string DefaultLibraryPath() override {
    return olx::testing::SourceDir() + "/data/libraries/ORIELUX z520.lib";
  }
  int LoadBackgroundImage(const std::string& path) override {
    // The path is recorded as the reader passes it on, which shows how a stored path was cut.
    // Nothing is loaded; the 1 returned is what lets the model report a loaded background.
    images.push_back(path);
    return 1;
  }
  void ProjectReplaced(int buildingType) override { replaced.push_back(buildingType); }
  // Differs from the "$" of the box room and the "GBP" written by a test, so the source of a
  // currency can be told from its value.
  std::string currency = "EUR";
  std::vector<std::string> images;
  std::vector<int> replaced;
};

// A project of its own: a fresh model with its libraries, sun and
// recorders, wired together.
struct TestProject {
  // The recorders are connected before NewModel runs, and the project then gets the addresses of
  // the members. View, stored views and analysis are not set here; a test that needs them connects
  // its own objects.
  TestProject() {
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.NewModel();
    project.model = &model;
    project.elements = &elements;
    project.schedules = &schedules;
    project.sun = &sun;
    project.hooks = &hooks;
  }
  // The project holds pointers to this object's own members. In a copy they would still point into
  // the original.
  TestProject(const TestProject&) = delete;
  TestProject& operator=(const TestProject&) = delete;

  // The recorders are declared before the model and libraries and are therefore destroyed after
  // them, so the pointers given to the model stay valid for its whole life.
  RecordingInterface ui;
  RecordingMessages messages;
  RecordingHooks hooks;
  Model3DClass model;
  LibraryClass elements;
  ScheduleClass schedules;
  SunPositionClass sun;
  ModelProject project;
};

// Googletest builds a new fixture for every test, so each starts with a new model and empty
// recorders. Inheriting TestProject lets the tests name model, messages and the rest directly.
class ModelFileTest : public ::testing::Test, protected TestProject {
 protected:
  // Reads a sample and forgets what that showed.
  void Open(const std::string& name) {
    ASSERT_EQ(ReadModelFile(project, SamplePath(name)), 1);
    // Messages and statuses are cleared so that later checks see just what the tested step
    // produced. Logged messages and the calls recorded by the hooks remain.
    messages.shown.clear();
    ui.statuses.clear();
  }
  // Each call overwrites the same case.olx. The bytes go through a real file because ReadModelFile
  // takes a path.
  int ReadBytesAsFile(const Bytes& bytes) { return ReadModelFile(project, WriteTemp("case.olx", bytes)); }
  // Reading failed with the corrupt-file message, and the project is what
  // it was.
  void ExpectRefusedAndKept(const Bytes& before) {
    // Leaves before back() is called on an empty vector.
    ASSERT_FALSE(messages.shown.empty());
    // Looks at the last message alone, so a caller that reads several files clears the list before
    // each one; otherwise an earlier refusal could satisfy this check.
    EXPECT_NE(messages.shown.back().text.find("most likely invalid or corrupt"), std::string::npos)
        << messages.shown.back().text;
    // Comparing everything the project would save covers all its parts in one step: model,
    // libraries, sun, settings and kept chunks. The caller must take the earlier bytes before the
    // read.
    EXPECT_EQ(ModelFileBytes(project), before);
  }
  // The chunk holds its header, then the zone, object and node tables. A table takes up its full
  // capacity in the file, so the offsets use the capacities stored at bytes 0 and 8, not the
  // numbers of records in use.
  size_t ObjectOffset(const Bytes& mod, int object) const {
    return sizeof(ModelChunkHeader) + size_t(Get<int32_t>(mod, 0)) * sizeof(ZoneData) + size_t(object) * sizeof(ObjectData);
  }
  // Needs no chunk bytes, since the zones come directly after the header.
  size_t ZoneOffset(int zone) const { return sizeof(ModelChunkHeader) + size_t(zone) * sizeof(ZoneData); }
  // The nodes come last, so both capacities before them count. With 16 zones and 16 objects, node
  // 2 starts after the header, 16 ZoneData, 16 ObjectData and 2 NodeData.
  size_t NodeOffset(const Bytes& mod, int node) const {
    return sizeof(ModelChunkHeader) + size_t(Get<int32_t>(mod, 0)) * sizeof(ZoneData) +
           size_t(Get<int32_t>(mod, 8)) * sizeof(ObjectData) + size_t(node) * sizeof(NodeData);
  }
};

// --- Round trip and content.

class SampleRoundTrip : public ModelFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleRoundTrip, ReadingAndWritingGivesTheSameBytes) {
  const Bytes original = ReadBytes(SamplePath(GetParam()));
  // Rules out an empty or wrongly located sample before its bytes serve as the reference.
  ASSERT_GT(original.size(), 1000u);
  // Set beforehand so that the 0 checked after the read can only come from the read. The same is
  // done again before the write.
  model.modified = 1;
  messages.answers = {};
  ASSERT_EQ(ReadModelFile(project, SamplePath(GetParam())), 1);
  EXPECT_EQ(model.modified, 0);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
  EXPECT_EQ(ModelFileBytes(project), original);
  // ModelFileBytes has shown that the bytes in memory agree; this part covers the way through
  // WriteModelFile to disk and the clearing of the modified flag.
  const std::string copy = olx::testing::TestFolder() + "/copy.olx";
  model.modified = 1;
  ASSERT_EQ(WriteModelFile(project, copy), 1);
  EXPECT_EQ(model.modified, 0);
  EXPECT_EQ(ReadBytes(copy), original);
}

// A sample added here must already have the layout the writer produces. One with a C3Dv400 chunk,
// for example, would come back with C3Dv500 and could not match.
INSTANTIATE_TEST_SUITE_P(Samples, SampleRoundTrip,
                         ::testing::Values("box_room.olx", "small_house.olx", "site_with_neighbours.olx"));

TEST_F(ModelFileTest, BoxRoomHoldsWhatWasBuilt) {
  Open("box_room.olx");
  // Zone 0 exists even in an empty model, so the one zone that was built, Office, is zone 1 and
  // the count is 2.
  ASSERT_EQ(model.GetZoneCount(), 2);
  EXPECT_STREQ(model.GetZoneName(1, 0), "Office");
  // Six surfaces take the indices 0 to 5 and the window is object 6.
  ASSERT_EQ(model.GetObjectCount(), 7);
  const ObjectData& window = model.objects[6];
  EXPECT_EQ(window.type, kWindow);
  EXPECT_EQ(window.link, 2) << "linked into the south wall";
  EXPECT_EQ(window.NodeCount(), 4);
  EXPECT_GT(elements.GetCount(), 0);
  // The material is an index into the element library. Finding a window element there shows that
  // the model chunk and the library chunk fit together after the read.
  EXPECT_EQ(elements.GetElementType(window.material), kWindow);
  EXPECT_STREQ(sun.GetPlaceName(), "Perth");
  EXPECT_EQ(project.contents.project.jobName, "Box room");
  EXPECT_EQ(project.contents.project.notes, "One zone, six surfaces and a window.");
  EXPECT_EQ(project.contents.views.current.kind, kPlan);
  EXPECT_EQ(project.contents.views.stored[1].kind, kAxonometric);
  EXPECT_EQ(project.contents.currency, "$");
  // Replacing the project is announced once per read, not once per chunk.
  EXPECT_EQ(hooks.replaced.size(), 1u);
}

// Chunks the reader does not interpret are held with tag and payload and written back after the
// known ones, so saving does not lose data that belongs to someone else.
TEST_F(ModelFileTest, ChunksOfOtherOwnersAreKeptInOrder) {
  Bytes file = ReadBytes(SamplePath("box_room.olx"));
  std::vector<Chunk> chunks = SplitChunks(file);
  chunks.push_back({"GRDv402", Bytes(40, 7)});
  chunks.push_back({"MATv401", Bytes(60, 9)});
  chunks.push_back({"RAYv501", {}});  // a known tag of length 0 does not end the reading
  // An unknown tag with a payload is kept like the others. With length 0 the same tag would end
  // the reading, as UnknownChunkOfLengthZeroEndsTheReading shows.
  chunks.push_back({"XYZv999", Bytes(20, 1)});
  chunks.push_back({"CFDv521", Bytes(12, 3)});
  file = JoinChunks(chunks);
  ASSERT_EQ(ReadBytesAsFile(file), 1);
  ASSERT_EQ(project.contents.keptChunks.size(), 5u);
  EXPECT_EQ(project.contents.keptChunks[4].tag, "CFDv521");
  // Equal bytes prove the order and the payloads of all five, including the empty one.
  EXPECT_EQ(ModelFileBytes(project), file);
}

TEST_F(ModelFileTest, UnknownChunkOfLengthZeroEndsTheReading) {
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("box_room.olx")));
  std::vector<Chunk> cut(chunks.begin(), chunks.begin() + 1);  // MODv401 only
  cut.push_back({"XYZv999", {}});
  // The order is now the model chunk, the empty unknown chunk, then the rest of the sample. The
  // read still succeeds, and what came before the empty chunk counts.
  cut.insert(cut.end(), chunks.begin() + 1, chunks.end());
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(cut)), 1);
  EXPECT_EQ(model.GetObjectCount(), 7);
  EXPECT_EQ(elements.GetCount(), 0) << "nothing after the empty chunk was read";
  // The chunk that ends the reading is not itself kept, so a later save would not write it.
  EXPECT_TRUE(project.contents.keptChunks.empty());
}

TEST_F(ModelFileTest, TwoElementChunksAppendBoth) {
  std::vector<Chunk> doubled;
  int stored = 0;
  for (const Chunk& c : SplitChunks(ReadBytes(SamplePath("box_room.olx")))) {
    doubled.push_back(c);
    // Every chunk is copied once and the library chunk a second time, right behind the first.
    if (c.tag != "LIBv401") continue;
    doubled.push_back(c);
    // A library payload begins with its number of elements. With 30 stored, the two chunks must
    // give 60: the second adds to the library and does not replace the first.
    stored = Get<int32_t>(c.payload, 0);
  }
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(doubled)), 1);
  EXPECT_EQ(elements.GetCount(), 2 * stored);
}

// --- Open, signature and the empty file.

TEST_F(ModelFileTest, MissingFileAndWrongSignatureAreRefusedWithTheirMessages) {
  // Gives the refused reads a project that could be damaged; the last check compares it with its
  // bytes from here.
  Open("box_room.olx");
  const Bytes before = ModelFileBytes(project);
  EXPECT_EQ(ReadModelFile(project, olx::testing::TestFolder() + "/none.olx"), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  // rfind with position 0 tries the start of the text alone, so a result of 0 means the message
  // begins with this text.
  EXPECT_EQ(messages.shown[0].text.rfind("ERROR: Load failed! Could not open specified file.\n\n", 0), 0u);
  EXPECT_NE(messages.shown[0].text.find("none.olx"), std::string::npos);

  Bytes wrong(64, 0);
  // The 15 characters form a signature other than the model file's; the rest of the 64 bytes stay
  // zero. The file is long enough, so it is refused for its content and not its size.
  std::memcpy(wrong.data(), "tev_LIB_ver4.00", 15);
  EXPECT_EQ(ReadBytesAsFile(wrong), 0);
  EXPECT_EQ(messages.shown.back().text.rfind("ERROR: Invalid file header.", 0), 0u);
  EXPECT_EQ(ReadBytesAsFile(Bytes(5, 't')), 0) << "shorter than a signature";
  EXPECT_EQ(ModelFileBytes(project), before);
}

TEST_F(ModelFileTest, PathWithoutExtensionOpensTheOlxFile) {
  // Here no file is written under the bare name. The case where one exists, and is read as named,
  // has its own test further down.
  WriteTemp("house.olx", ReadBytes(SamplePath("small_house.olx")));
  ASSERT_EQ(ReadModelFile(project, olx::testing::TestFolder() + "/house"), 1);
  EXPECT_EQ(model.GetZoneCount(), 6);
  // The dot belongs to the folder a.b, so the name still counts as having no extension.
  EXPECT_EQ(WithModelExtension("a.b/house"), "a.b/house.olx");
  // An extension in capitals is recognised and left in its own spelling.
  EXPECT_EQ(WithModelExtension("house.OLX"), "house.OLX");
}

TEST_F(ModelFileTest, SignatureOnlyGivesAnEmptyModelAndAsksForTheDefaultLibrary) {
  Open("box_room.olx");
  messages.answers = {MessageSink::kResultYes};
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(std::vector<Chunk>{})), 1);
  // Even an empty model keeps zone 0.
  EXPECT_EQ(model.GetZoneCount(), 1);
  EXPECT_EQ(model.GetObjectCount(), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "No element or material data found in file.\nLoad default element library?");
  EXPECT_EQ(messages.shown[0].buttons, MessageSink::kButtonsYesNo);
  EXPECT_EQ(messages.shown[0].icon, MessageSink::kIconQuestion);
  EXPECT_GT(elements.GetCount(), 10) << "the default library was loaded";
  // Many statuses are recorded during a read; one that matches anywhere in the list is enough.
  bool normals = false;
  for (const auto& s : ui.statuses) normals |= s.first == "Updating Normals";
  EXPECT_TRUE(normals);
  EXPECT_EQ(ui.statuses.back().first, "<null>") << "the status is cleared at the end";

  // The library loaded by the previous answer is still in the project. After No it must be empty,
  // so a read without element data also clears the old elements.
  messages.answers = {MessageSink::kResultNo};
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(std::vector<Chunk>{})), 1);
  EXPECT_EQ(elements.GetCount(), 0);
}

TEST_F(ModelFileTest, RemoteCommandAsksNothing) {
  // Under a remote command nobody can answer a question. The text goes to the log, and the default
  // library is not loaded, the same outcome as answering No.
  model.remoteCommand = kRemoteCommand;
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(std::vector<Chunk>{})), 1);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(messages.logged.size(), 1u);
  EXPECT_EQ(elements.GetCount(), 0);
}

TEST_F(ModelFileTest, CancelledSaveQuestionKeepsTheOpenModel) {
  Open("box_room.olx");
  // The question about saving depends on this flag; with the unmodified model of a plain Open
  // there would be nothing to ask.
  model.modified = 1;
  // 0 stands for Cancel: the read returns 0 before anything is replaced, and the changes stay
  // marked as unsaved.
  ui.saveAnswer = 0;
  EXPECT_EQ(ReadModelFile(project, SamplePath("small_house.olx")), 0);
  EXPECT_EQ(ui.saveQueries, 1);
  EXPECT_EQ(model.GetObjectCount(), 7);
  EXPECT_EQ(model.modified, 1);
}

// --- Post-read questions and repairs.

TEST_F(ModelFileTest, ZonesColouredLikeTheBackgroundAreOfferedTheBaseColour) {
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("small_house.olx")));
  Bytes& mod = FindChunk(chunks, "MODv401")->payload;
  // Both colours are set in the open model before the read. The check compares the zones from the
  // file with them, so the read must not reset them.
  model.backgroundColour = 0x102030;
  model.baseColour = 0xFFFFFF;
  // Two zones get the background colour, which lets the test see that one question covers both.
  for (int z : {1, 3}) Put<int32_t>(mod, ZoneOffset(z) + offsetof(ZoneData, color), 0x102030);
  const Bytes file = JoinChunks(chunks);
  messages.answers = {MessageSink::kResultYes};
  ASSERT_EQ(ReadBytesAsFile(file), 1);
  ASSERT_EQ(messages.shown.size(), 1u) << "asked once";
  EXPECT_NE(messages.shown[0].text.find("same colour as your specified background"), std::string::npos);
  EXPECT_EQ(model.zones[1].color, 0xFFFFFF);
  EXPECT_EQ(model.zones[3].color, 0xFFFFFF);
  // Zone 2 did not clash with the background and keeps the colour from the file.
  EXPECT_EQ(model.zones[2].color, 0xFFE0B0);

  messages.shown.clear();
  messages.answers = {MessageSink::kResultNo};
  // The same file with the other answer: the clash is accepted and the zone colours stay as
  // stored.
  ASSERT_EQ(ReadBytesAsFile(file), 1);
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(model.zones[1].color, 0x102030);
}

TEST_F(ModelFileTest, WithoutAnalysisSettingsTheNormalsAreRecomputed) {
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("box_room.olx")));
  // The trigger for the repair is that no ANLv52b chunk is in the file; with it, the stored
  // normals are taken as they are.
  std::erase_if(chunks, [](const Chunk& c) { return c.tag == "ANLv52b"; });
  Bytes& mod = FindChunk(chunks, "MODv401")->payload;
  // A normal that cannot be right for a floor, so finding a vertical one afterwards proves it was
  // computed from the nodes.
  Put<Vector3D>(mod, ObjectOffset(mod, 0) + offsetof(ObjectData, normal), Vector3D(5, 5, 5));
  // Of the stored 4096 + 512 + 2 = 4610 only 2 may remain: the two high bits are dropped on this
  // path.
  Put<int32_t>(mod, offsetof(ModelChunkHeader, options2), 4096 | 512 | 2);
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 1);
  const Vector3D n = model.objects[0].normal;
  // The absolute value accepts a floor whose normal points up or down, which depends on the order
  // of its nodes.
  EXPECT_NEAR(std::abs(n.z), 1.0f, 1e-5f) << "the floor's normal is vertical again";
  EXPECT_EQ(model.options2, 2);
}

TEST_F(ModelFileTest, MissingDesignValuesAreRepaired) {
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("box_room.olx")));
  Bytes& mod = FindChunk(chunks, "MODv401")->payload;
  // Byte offset of the first design value of zone 1. Float i lies 4 * i bytes further, so value 9
  // is at +36.
  const size_t design = ZoneOffset(1) + offsetof(ZoneData, designValues);
  for (int i = 8; i < 12; ++i) Put<float>(mod, design + 4 * i, 0.0f);
  // Value 7 is set to zero as well, to show that the repair covers 8 to 11 alone and that a zero
  // just before them is taken as meant.
  Put<float>(mod, design + 4 * 7, 0.0f);
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 1);
  const float* d = model.zones[1].designValues;
  EXPECT_EQ(d[7], 0.0f);
  EXPECT_EQ(d[8], 0.5f);
  EXPECT_EQ(d[9], 60.0f);
  EXPECT_EQ(d[10], 1.0f);
  EXPECT_EQ(d[11], 300.0f);
}

TEST_F(ModelFileTest, BackgroundImageIsLoadedWhenTheFlagSaysSo) {
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("box_room.olx")));
  Bytes& bmp = FindChunk(chunks, "BMPv500")->payload;
  // All 260 bytes are filled, so the reader cannot rely on a terminator in the file. It gives the
  // last byte up for one, which leaves the 259 characters expected below.
  std::memset(&bmp[offsetof(BackgroundPayload, path)], 'p', 260);  // no NUL stored
  Put<int32_t>(bmp, offsetof(BackgroundPayload, loadImage), 1);
  Put<int32_t>(bmp, offsetof(BackgroundPayload, shown), 1);
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 1);
  ASSERT_EQ(hooks.images.size(), 1u);
  EXPECT_EQ(hooks.images[0], std::string(259, 'p'));
  EXPECT_EQ(model.backgroundLoaded, 1);
  EXPECT_EQ(model.backgroundShown, 1);
}

// --- JOBv401, GENv402 and the views.

Bytes JobPayload(int32_t n, const std::string& notes, bool terminated) {
  // The notes follow the header directly and have no NUL. Everything not set below stays zero.
  Bytes b(sizeof(JobPayloadHeader) + notes.size(), 0);
  // The stored length of the notes is the caller's choice and need not agree with the bytes that
  // follow; the cases depend on that.
  Put<int32_t>(b, 0, n);
  std::memset(&b[offsetof(JobPayloadHeader, jobName)], 'J', 64);
  // Puts a NUL at index 5, which makes the job name "JJJJJ". Without it the field is full and the
  // reader can take 63 characters at most.
  if (terminated) b[offsetof(JobPayloadHeader, jobName) + 5] = 0;
  std::memcpy(&b[offsetof(JobPayloadHeader, client)], "Client", 6);
  std::memcpy(&b[sizeof(JobPayloadHeader)], notes.data(), notes.size());
  return b;
}

TEST_F(ModelFileTest, ProjectNotesAreBoundedByThePayload) {
  struct Case {
    int32_t n;
    std::string notes;
    bool terminated;
    int result;
    std::string jobName, readNotes;
  };
  // The notes read are the shorter of the stored length and what the payload holds: 3 of 5 bytes
  // gives "Not", and 1000000 of 5 gives "Notes". A negative length is refused and not treated as
  // 0.
  const Case cases[] = {
      {5, "Notes", true, 1, "JJJJJ", "Notes"},
      {3, "Notes", true, 1, "JJJJJ", "Not"},
      {1000000, "Notes", false, 1, std::string(63, 'J'), "Notes"},  // n beyond the payload
      {-1, "Notes", true, 0, "", ""},                                // a negative length is corrupt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ASSERT_EQ(ReadBytesAsFile(JoinChunks({{"JOBv401", JobPayload(c.n, c.notes, c.terminated)}})), c.result);
    // After a refused read the project still holds the values of the case before, so there is
    // nothing to compare.
    if (c.result != 1) continue;
    EXPECT_EQ(project.contents.project.jobName, c.jobName);
    EXPECT_EQ(project.contents.project.client, "Client");
    EXPECT_EQ(project.contents.project.notes, c.readNotes);
  }
  EXPECT_EQ(ReadBytesAsFile(JoinChunks({{"JOBv401", Bytes(100, 0)}})), 0) << "cut short";
}

TEST_F(ModelFileTest, GeneralSettingsAreClampedAndTakeTheCurrency) {
  // Starts from the chunks the writer produces, so the currency marker in the settings is valid
  // for the first read.
  Open("box_room.olx");
  std::vector<Chunk> chunks = SplitChunks(ModelFileBytes(project));
  Bytes& gen = FindChunk(chunks, "GENv402")->payload;
  // A channel of 7 is out of range and becomes 0, a tolerance of 0.2 is raised to 1.0, and 33
  // morph steps are within range and pass unchanged.
  Put<int32_t>(gen, offsetof(GeneralPayload, valueChannel), 7);
  Put<float>(gen, offsetof(GeneralPayload, adjacencyTolerance), 0.2f);
  Put<int32_t>(gen, offsetof(GeneralPayload, morphSteps), 33);
  // Four bytes, so that the terminating NUL is written with the three letters.
  std::memcpy(&gen[offsetof(GeneralPayload, currency)], "GBP", 4);
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 1);
  EXPECT_EQ(model.valueChannel, 0);
  EXPECT_EQ(model.adjacencyTolerance, 1.0f);
  EXPECT_EQ(model.morphSteps, 33);
  EXPECT_EQ(project.contents.currency, "GBP");

  // "GBP" is still in the payload, but without the right marker the field is not believed and the
  // currency comes from the hooks.
  std::memcpy(&gen[offsetof(GeneralPayload, currencyMarker)], "XXXX", 4);
  // Values within range now, to show that the limits leave good settings alone.
  Put<int32_t>(gen, offsetof(GeneralPayload, valueChannel), 2);
  Put<float>(gen, offsetof(GeneralPayload, adjacencyTolerance), 4.0f);
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 1);
  EXPECT_EQ(project.contents.currency, "EUR") << "from the user's setting";
  EXPECT_EQ(model.valueChannel, 2);
  EXPECT_EQ(model.adjacencyTolerance, 4.0f);
}

// With a model view the view chunk is the view's own: written as it is now,
// given back when read; a chunk whose current view has no known kind
// leaves the view's current one.
TEST_F(ModelFileTest, TheViewChunkCarriesTheModelViewBothWays) {
  Draw3DClass view;
  ViewRecord stored[5];
  // With these two pointers set, the reader and the writer use the view itself and not the copy in
  // project.contents.
  project.view = &view;
  project.storedViews = stored;
  view.view.kind = kFrontElevation;
  view.view.azimuth = 0.5f;
  view.monochrome = 1;
  view.optionBits = 0x21;
  stored[3].kind = kPlan;
  const std::string path = olx::testing::TestFolder() + "/with_view.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);

  // Puts the view and the stored views back to their defaults, so every value checked below must
  // have come from the file.
  view = Draw3DClass();
  for (ViewRecord& r : stored) r = ViewRecord();
  ASSERT_EQ(ReadModelFile(project, path), 1);
  EXPECT_EQ(view.view.kind, kFrontElevation);
  EXPECT_FLOAT_EQ(view.view.azimuth, 0.5f);
  EXPECT_EQ(view.monochrome, 1);
  EXPECT_EQ(view.optionBits, 0x21);
  EXPECT_EQ(stored[3].kind, kPlan);
  // A slot that was not filled before saving comes back as -1, which means no stored view.
  EXPECT_EQ(stored[0].kind, -1);

  // A file holding only this view chunk.
  auto readViews = [this](const ViewChunkState& views) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ChunkWriter writer(buffer);
    WriteViewPayload(writer, views);
    // WriteViewPayload writes a whole chunk. Its header is cut off here because JoinChunks adds
    // one of its own.
    const Bytes payload(buffer.data().begin() + kChunkHeaderSize, buffer.data().end());
    return ReadBytesAsFile(JoinChunks({{"C3Dv500", payload}}));
  };
  ViewChunkState unknown;  // current view of kind -1
  // The stored views are taken one by one, so this one arrives although the current view beside it
  // is not usable.
  unknown.stored[2].kind = kPlan;
  ASSERT_EQ(readViews(unknown), 1);
  EXPECT_EQ(view.view.kind, kFrontElevation) << "kept";
  EXPECT_EQ(stored[2].kind, kPlan);

  // Damaged records: a current view with a number that is not finite is not
  // taken, nor is a stored view of an unknown kind or with such a number.
  ViewChunkState damaged;
  // The kind is a known one, so the NaN alone must cause the refusal. The whole current view is
  // then kept, not just its azimuth.
  damaged.current.kind = kPlan;
  damaged.current.azimuth = std::numeric_limits<float>::quiet_NaN();
  damaged.stored[0].kind = 77;
  damaged.stored[1].kind = kPerspective;
  damaged.stored[1].scale.x = std::numeric_limits<float>::infinity();
  // A good record behind two damaged ones: those two become empty slots, and this one is still
  // read.
  damaged.stored[4].kind = kAxonometric;
  ASSERT_EQ(readViews(damaged), 1);
  EXPECT_EQ(view.view.kind, kFrontElevation) << "kept";
  EXPECT_FLOAT_EQ(view.view.azimuth, 0.5f);
  EXPECT_EQ(stored[0].kind, -1);
  EXPECT_EQ(stored[1].kind, -1);
  EXPECT_EQ(stored[4].kind, kAxonometric);
  // The view and the stored views are local and end with this test, while the project lives on in
  // the fixture.
  project.view = nullptr;
  project.storedViews = nullptr;
}

TEST_F(ModelFileTest, OlderViewChunkHasNoOptionBits) {
  // Both tags carry the same payload, option bits included. Under the older tag those bytes are
  // not option bits, so the value read must be 0 and not 0x55.
  for (const char* tag : {"C3Dv400", "C3Dv500"}) {
    SCOPED_TRACE(tag);
    ViewChunkState views;
    views.optionBits = 0x55;
    views.monochrome = 1;
    views.stored[4].kind = kFrontElevation;
    // The writer clears the work values, so this 9 does not reach the payload; the line below the
    // size check puts one there by hand.
    views.current.rotation.work[0] = 9;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ChunkWriter writer(buffer);
    WriteViewPayload(writer, views);
    Bytes payload(buffer.data().begin() + kChunkHeaderSize, buffer.data().end());
    // Fixes the layout's size. The last check of this test uses 1411 bytes, one fewer, as the
    // largest payload that is too short.
    ASSERT_EQ(payload.size(), 1412u);
    // The current view is the first record of the payload, so an offset within ViewRecord is also
    // an offset within the payload.
    payload[offsetof(ViewRecord, rotation)] = 9;  // work values as an older program may store them
    ASSERT_EQ(ReadBytesAsFile(JoinChunks({{tag, payload}})), 1);
    EXPECT_EQ(project.contents.views.optionBits, std::string(tag) == "C3Dv400" ? 0 : 0x55);
    EXPECT_EQ(project.contents.views.monochrome, 1);
    EXPECT_EQ(project.contents.views.stored[4].kind, kFrontElevation);
    // Written back as the newer layout, without the rotation's work values.
    std::vector<Chunk> written = SplitChunks(ModelFileBytes(project));
    const Chunk* c3d = FindChunk(written, "C3Dv500");
    ASSERT_NE(c3d, nullptr);
    EXPECT_EQ(c3d->payload[offsetof(ViewRecord, rotation)], 0);
  }
  EXPECT_EQ(ReadBytesAsFile(JoinChunks({{"C3Dv500", Bytes(1411, 0)}})), 0) << "cut short";
}

// --- Corrupt model chunks: refused, and the open project stays.

struct ModCorruption {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // A plain function pointer: the lambdas below cannot capture anything, so the fixture with the
  // offset helpers is passed in.
  void (*apply)(Bytes& mod, const ModelFileTest& t);
};

// Makes the protected offset helpers public, since the free function Obj and the lambdas in the
// table call them from outside the class.
class ModelChunkCorruption : public ModelFileTest, public ::testing::WithParamInterface<ModCorruption> {
 public:
  using ModelFileTest::NodeOffset;
  using ModelFileTest::ObjectOffset;
  using ModelFileTest::ZoneOffset;
};

TEST_P(ModelChunkCorruption, IsRefusedAndTheOpenModelStays) {
  // The open model and the file to be read are different samples, so anything taken over from the
  // refused file shows in the comparison.
  Open("small_house.olx");
  const Bytes before = ModelFileBytes(project);
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("box_room.olx")));
  // The damage is done inside the payload and JoinChunks writes a matching length, so the file is
  // refused for what the chunk says, not for its framing.
  GetParam().apply(FindChunk(chunks, "MODv401")->payload, *this);
  messages.shown.clear();
  EXPECT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 0);
  ExpectRefusedAndKept(before);
}

// Byte offset of one field of one object record. The cast holds because the only fixture passed in
// is the ModelChunkCorruption running the test.
size_t Obj(const Bytes& mod, const ModelFileTest& t, int object, size_t field) {
  return static_cast<const ModelChunkCorruption&>(t).ObjectOffset(mod, object) + field;
}

// In the header, bytes 0 and 4 hold the capacity and count of the zones, and 16 and 20 those of
// the nodes. Where it can, a case uses the first value past the limit, so a check that is off by
// one fails the test.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelChunkCorruption,
    ::testing::Values(
        ModCorruption{"ZoneCountAboveCapacity", [](Bytes& m, const ModelFileTest&) { Put<int32_t>(m, 4, Get<int32_t>(m, 0) + 1); }},
        ModCorruption{"NegativeNodeCount", [](Bytes& m, const ModelFileTest&) { Put<int32_t>(m, 20, -1); }},
        ModCorruption{"NegativeCapacity", [](Bytes& m, const ModelFileTest&) { Put<int32_t>(m, 0, -16); }},
        ModCorruption{"CapacityBeyondTheChunk", [](Bytes& m, const ModelFileTest&) { Put<int32_t>(m, 16, 0x7FFFFFF0); }},
        ModCorruption{"CapacityShortOfTheChunk", [](Bytes& m, const ModelFileTest&) { Put<int32_t>(m, 16, Get<int32_t>(m, 16) - 1); }},
        ModCorruption{"FirstNodeAfterLastNode", [](Bytes& m, const ModelFileTest& t) {
          Put<int32_t>(m, Obj(m, t, 3, offsetof(ObjectData, firstNode)), 30);
        }},
        ModCorruption{"LastNodeBeyondTheNodes", [](Bytes& m, const ModelFileTest& t) {
          // lastNode is one past the object's last node, so the node count itself would still be
          // valid and one more is the smallest bad value.
          Put<int32_t>(m, Obj(m, t, 6, offsetof(ObjectData, lastNode)), Get<int32_t>(m, 20) + 1);
        }},
        ModCorruption{"OverlappingNodeRanges", [](Bytes& m, const ModelFileTest& t) {
          // Object 4 now begins at the first node of object 3. Each range lies within the table,
          // but a node may belong to one object only.
          Put<int32_t>(m, Obj(m, t, 4, offsetof(ObjectData, firstNode)), Get<int32_t>(m, Obj(m, t, 3, offsetof(ObjectData, firstNode))));
        }},
        ModCorruption{"NegativeFirstNode", [](Bytes& m, const ModelFileTest& t) {
          Put<int32_t>(m, Obj(m, t, 0, offsetof(ObjectData, firstNode)), -4);
        }},
        ModCorruption{"ZoneOutOfRange", [](Bytes& m, const ModelFileTest& t) {
          // The box room has zones 0 and 1, so 2 is the first that does not exist.
          Put<int32_t>(m, Obj(m, t, 1, offsetof(ObjectData, zone)), 2);
        }},
        ModCorruption{"ParentOutOfRange", [](Bytes& m, const ModelFileTest& t) {
          // Objects run from 0 to 6, so a parent of 7 is one too far.
          Put<int32_t>(m, Obj(m, t, 6, offsetof(ObjectData, link)), 7);
        }},
        ModCorruption{"ParentIsItself", [](Bytes& m, const ModelFileTest& t) {
          Put<int32_t>(m, Obj(m, t, 6, offsetof(ObjectData, link)), 6);
        }},
        ModCorruption{"GroupOutOfRange", [](Bytes& m, const ModelFileTest& t) {
          Put<int32_t>(m, Obj(m, t, 2, offsetof(ObjectData, group)), -7);
        }},
        ModCorruption{"TargetOutOfRange", [](Bytes& m, const ModelFileTest& t) {
          Put<int32_t>(m, Obj(m, t, 2, offsetof(ObjectData, target)), 100);
        }},
        ModCorruption{"ElementBeyondTheLibrary", [](Bytes& m, const ModelFileTest& t) {
          // The library chunk follows the model chunk in the file, so this index can be judged
          // only once the elements are read as well.
          Put<int32_t>(m, Obj(m, t, 2, offsetof(ObjectData, material)), 5000);
        }},
        ModCorruption{"TypeOutOfRange", [](Bytes& m, const ModelFileTest& t) {
          Put<int32_t>(m, Obj(m, t, 2, offsetof(ObjectData, type)), 16);
        }},
        ModCorruption{"NodeLinkOutOfRange", [](Bytes& m, const ModelFileTest& t) {
          const size_t at = static_cast<const ModelChunkCorruption&>(t).NodeOffset(m, 1);
          // Byte 20 holds the number of nodes, which as an index is one past the last node.
          Put<int32_t>(m, at + offsetof(NodeData, link), Get<int32_t>(m, 20));
        }},
        ModCorruption{"CutShort", [](Bytes& m, const ModelFileTest&) { m.resize(m.size() - 1); }}),
    [](const ::testing::TestParamInfo<ModCorruption>& info) { return info.param.name; });

// A node table of many read blocks: every record arrives, and one bad
// record far from the start still refuses the file.
TEST_F(ModelFileTest, LargeTablesAreReadWholeAndCheckedThroughout) {
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("box_room.olx")));
  Bytes& mod = FindChunk(chunks, "MODv401")->payload;
  // Capacity and count are both set to the old capacity plus 20000, so spare records of the sample
  // come into use too. Raising the count alone would exceed the capacity.
  const int32_t nodes = Get<int32_t>(mod, 16) + 20000;
  Put<int32_t>(mod, 16, nodes);
  Put<int32_t>(mod, 20, nodes);  // zero records: link 0, at the origin
  // The node table is the last part of the chunk, so more nodes can be added at the end without
  // moving anything.
  mod.resize(mod.size() + 20000 * sizeof(NodeData), 0);
  // Three records before the end, far behind the first block read.
  const int far = nodes - 3;
  const size_t x = NodeOffset(mod, far) + offsetof(NodeData, position);
  Put<float>(mod, x, 1234.5f);
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 1);
  ASSERT_EQ(model.GetNodeCount(), nodes);
  EXPECT_EQ(model.nodes[far].position.x, 1234.5f);

  // Another model is opened so that the refusal has something different to preserve. The offset x
  // remains valid, as the chunk in memory keeps its size.
  Open("small_house.olx");
  const Bytes before = ModelFileBytes(project);
  Put<float>(mod, x, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 0);
  ExpectRefusedAndKept(before);
}

TEST_F(ModelFileTest, BadChunkLengthsAndShortFixedChunksAreCorruption) {
  Open("small_house.olx");
  const Bytes before = ModelFileBytes(project);
  const Bytes sample = ReadBytes(SamplePath("box_room.olx"));
  // Position of the length field of the first chunk, behind the signature and the tag.
  const size_t firstLength = kSignatureSize + kChunkTagSize;
  // A negative length, the most negative one, and one as large as the whole file, which must
  // exceed what is left after the signature and the header.
  for (int32_t length : {-1, int32_t(0x80000000), int32_t(sample.size())}) {
    SCOPED_TRACE(length);
    Bytes file = sample;
    Put<int32_t>(file, firstLength, length);
    messages.shown.clear();
    EXPECT_EQ(ReadBytesAsFile(file), 0);
    ExpectRefusedAndKept(before);
  }
  // JOBv401 is not in the list because its notes are cut to the payload, so losing four bytes
  // there need not be an error.
  for (const char* tag : {"SOLv400", "ANLv52b", "GENv402", "BMPv500", "C3Dv500", "LIBv401"}) {
    SCOPED_TRACE(tag);
    std::vector<Chunk> chunks = SplitChunks(sample);
    // The header written later states the reduced size, so the framing is right and only the
    // content is too short for its layout.
    FindChunk(chunks, tag)->payload.resize(FindChunk(chunks, tag)->payload.size() - 4);
    messages.shown.clear();
    EXPECT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 0);
    ExpectRefusedAndKept(before);
  }
}

TEST_F(ModelFileTest, SiteAndAnalysisSettingsReachTheirOwners) {
  AnalysisClass analysis(&model);
  // With an analysis connected, its settings are filled by the read and are the source for the
  // next save.
  project.analysis = &analysis;
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("site_with_neighbours.olx")));
  Bytes& anl = FindChunk(chunks, "ANLv52b")->payload;
  // Values set by hand, so that finding them in the analysis cannot be due to its defaults.
  Put<float>(anl, offsetof(AnalysisSettings, sampleGrid), 777.0f);
  Put<int32_t>(anl, offsetof(AnalysisChunkPayload, scaleLock), 1);
  const Bytes file = JoinChunks(chunks);
  ASSERT_EQ(ReadBytesAsFile(file), 1);
  EXPECT_EQ(analysis.settings.sampleGrid, 777.0f);
  EXPECT_EQ(analysis.gridScaleLock, 1);
  EXPECT_STREQ(sun.GetPlaceName(), "London");
  // Latitude is kept in radians: 51.5 * 3.14159265 / 180 is about 0.8988.
  EXPECT_NEAR(sun.latitude, 51.5f * 3.14159265f / 180.0f, 1e-5f);
  EXPECT_EQ(ModelFileBytes(project), file) << "written from the owners";
}

TEST_F(ModelFileTest, TruncatedFileIsRefusedAndTheOpenModelStays) {
  Open("small_house.olx");
  const Bytes before = ModelFileBytes(project);
  Bytes file = ReadBytes(SamplePath("box_room.olx"));
  // The cut falls in the last chunk, so all chunks before it are complete. That the sun still says
  // Sydney shows that nothing is handed over until the whole file has been read.
  file.resize(file.size() - 10);
  EXPECT_EQ(ReadBytesAsFile(file), 0);
  ExpectRefusedAndKept(before);
  EXPECT_STREQ(sun.GetPlaceName(), "Sydney");
}

TEST_F(ModelFileTest, TablesThatCannotBeAllocatedKeepTheOpenModel) {
  Open("box_room.olx");
  const Bytes before = ModelFileBytes(project);
  RecordTableAllocationLimit() = 20;  // a new model's 16 records, not the house's
  const int result = ReadModelFile(project, SamplePath("small_house.olx"));
  // The limit is shared with everything that runs later, so it is put back before the first check
  // that could leave the test.
  RecordTableAllocationLimit() = 0;
  EXPECT_EQ(result, 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "ERROR: Out of memory!\n\nCould not allocate required arrays.");
  EXPECT_EQ(ModelFileBytes(project), before);
}

TEST_F(ModelFileTest, PointersThatNameNothingBecomeNone) {
  std::vector<Chunk> chunks = SplitChunks(ReadBytes(SamplePath("box_room.olx")));
  Bytes& mod = FindChunk(chunks, "MODv401")->payload;
  // These header fields only remember a position or a selection, so a bad value is replaced and
  // the file accepted, unlike a bad index in an object: zone 9 becomes 0, object 99 and plane -5
  // become -1, and 1000 selected becomes 7, the number of objects.
  Put<int32_t>(mod, offsetof(ModelChunkHeader, currentZone), 9);
  Put<int32_t>(mod, offsetof(ModelChunkHeader, currentObject), 99);
  Put<int32_t>(mod, offsetof(ModelChunkHeader, cuttingPlane), -5);
  Put<int32_t>(mod, offsetof(ModelChunkHeader, selectedCount), 1000);
  ASSERT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 1);
  EXPECT_EQ(model.currentZone, 0);
  EXPECT_EQ(model.currentObject, -1);
  EXPECT_EQ(model.cuttingPlane, -1);
  EXPECT_EQ(model.selectedCount, 7);
}

// --- Writing.

TEST_F(ModelFileTest, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  Open("box_room.olx");
  model.modified = 1;
  // The folder does not exist, so the file cannot be created. The flag must stay set, or closing
  // would drop the changes without asking.
  EXPECT_EQ(WriteModelFile(project, olx::testing::TestFolder() + "/no/such/folder/x.olx"), 0);
  EXPECT_EQ(model.modified, 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("Please check disk space"), std::string::npos);
}

TEST_F(ModelFileTest, WrittenFileHoldsTheChunksInTheReadersOrder) {
  Open("small_house.olx");
  std::vector<std::string> tags;
  for (const Chunk& c : SplitChunks(ModelFileBytes(project))) tags.push_back(c.tag);
  // No SCHv401 appears because the house has no schedules. The library stands after the model and
  // the remaining settings follow.
  const std::vector<std::string> expected = {"MODv401", "LIBv401", "SOLv400", "C3Dv500",
                                             "ANLv52b", "JOBv401", "GENv402", "BMPv500"};
  EXPECT_EQ(tags, expected);
}

}  // namespace

TEST_F(ModelFileTest, SchedulesTravelWithTheModelAndACorruptScheduleChunkKeepsThem) {
  Open("box_room.olx");
  ScheduleRecord record;
  InitScheduleRecord(record, 0);
  std::strcpy(record.name, "Office hours");
  record.dayTypes[1].values[9] = 7500;
  // AddSchedule returns the new index, and a negative value when it fails.
  ASSERT_GE(schedules.AddSchedule(record), 0);
  const std::string path = olx::testing::TestFolder() + "/with_schedules.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);

  // Opening a file without schedules empties the library; the saved file
  // brings the schedule back.
  Open("small_house.olx");
  EXPECT_EQ(schedules.GetCount(), 0);
  ASSERT_EQ(ReadModelFile(project, path), 1);
  ASSERT_EQ(schedules.GetCount(), 1);
  EXPECT_STREQ(schedules.GetName(0), "Office hours");
  EXPECT_EQ(schedules.GetSchedule(0)->dayTypes[1].values[9], 7500);
  EXPECT_EQ(ModelFileBytes(project), ReadBytes(path));

  // A schedule chunk whose count promises more records than it holds.
  Bytes bytes = ReadBytes(path);
  std::vector<Chunk> chunks = SplitChunks(bytes);
  Chunk* sch = FindChunk(chunks, "SCHv401");
  ASSERT_NE(sch, nullptr);
  // The payload begins with the number of schedules. It now says 2 while one record follows, so
  // the second would run past the end of the chunk.
  Put<int32_t>(sch->payload, 0, 2);
  const Bytes before = ModelFileBytes(project);
  EXPECT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 0);
  ExpectRefusedAndKept(before);
  // The schedules belong to the project like the model does, so the one that was open survives the
  // refusal.
  EXPECT_EQ(schedules.GetCount(), 1);
}

TEST_F(ModelFileTest, NodesThatAreNotFiniteNumbersOrBeyondTheExtentAreRefused) {
  Open("box_room.olx");
  const Bytes before = ModelFileBytes(project);
  const Bytes file = ReadBytes(SamplePath("box_room.olx"));
  const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};
  // x, y and z lie one after another as floats, so the axis picks its coordinate by offset. Three
  // axes and three values make nine files, which shows that each coordinate is tested.
  for (int axis = 0; axis < 3; ++axis) {
    for (float value : bad) {
      std::vector<Chunk> chunks = SplitChunks(file);
      Chunk* mod = FindChunk(chunks, "MODv401");
      ASSERT_NE(mod, nullptr);
      Put<float>(mod->payload, NodeOffset(mod->payload, 1) + offsetof(NodeData, position) + sizeof(float) * axis,
                 value);
      messages.shown.clear();
      EXPECT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 0) << axis << " " << value;
      ExpectRefusedAndKept(before);
    }
  }
  // Finite coordinates beyond any model's extent (1,000 km) are refused
  // too: nothing could draw or measure them. At the extent it is a model.
  for (const float value : {3.0e38f, -1.0e19f, 1.01e9f}) {
    std::vector<Chunk> chunks = SplitChunks(file);
    Chunk* mod = FindChunk(chunks, "MODv401");
    // 3.0e38 is still a finite float, so a test for finite numbers alone would let it through;
    // 1.01e9 lies closest to the limit of the three.
    Put<float>(mod->payload, NodeOffset(mod->payload, 1) + offsetof(NodeData, position), value);
    messages.shown.clear();
    EXPECT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 0) << value;
    ExpectRefusedAndKept(before);
  }
  std::vector<Chunk> chunks = SplitChunks(file);
  Chunk* mod = FindChunk(chunks, "MODv401");
  // The limit itself is included, tried here on the negative side.
  Put<float>(mod->payload, NodeOffset(mod->payload, 1) + offsetof(NodeData, position), -kMaxModelCoordinate);
  EXPECT_EQ(ReadBytesAsFile(JoinChunks(chunks)), 1);
}

TEST_F(ModelFileTest, AFileNamedWithoutExtensionIsReadAsNamedAndAPipeIsNeverWaitedFor) {
  // No extension is added when a file of the bare name exists; compare
  // PathWithoutExtensionOpensTheOlxFile, where only the file with the extension is there.
  const std::string bare = WriteTemp("house", ReadBytes(SamplePath("small_house.olx")));
  ASSERT_EQ(ReadModelFile(project, bare), 1);
  EXPECT_EQ(model.GetZoneCount(), 6);
  const std::string pipe = olx::testing::TestFolder() + "/pipe.olx";
  // The pipe has the right extension, so its kind is the only reason to refuse it. An ordinary
  // open for reading would block until somebody opened the other end for writing.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  messages.shown.clear();
  EXPECT_EQ(ReadModelFile(project, pipe), 0);  // returns at once: nobody writes to it
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("Could not open specified file"), std::string::npos);
  EXPECT_EQ(model.GetZoneCount(), 6);
}

namespace {

// Node variants against the link rules: a node that names an object
// (constrained, or held on or inside the parent) must name one in use, the
// others a node in use; -1 is none. Read in a table of many blocks, the
// variant sits in the middle of one.
TEST_F(ModelFileTest, NodeLinksAreCheckedAgainstWhatTheyName) {
  Open("box_room.olx");
  const int objects = model.GetObjectCount();
  std::vector<Chunk> base = SplitChunks(ModelFileBytes(project));
  Bytes& baseMod = FindChunk(base, "MODv401")->payload;
  const int32_t nodes = Get<int32_t>(baseMod, 16) + 30000;
  Put<int32_t>(baseMod, 16, nodes);
  Put<int32_t>(baseMod, 20, nodes);
  // The new nodes start behind the old capacity, so their index is also their position in the
  // table. Storing that index in x lets a shifted record be noticed; a float holds integers of
  // this size exactly.
  for (int32_t i = nodes - 30000; i < nodes; ++i) {
    NodeData n = NodeData::Default();
    n.position = Vector3D(float(i), 1.0f, 2.0f);
    const Bytes record(reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + sizeof n);
    baseMod.insert(baseMod.end(), record.begin(), record.end());
  }
  // Makes the number of objects a valid node index. The cases need that: such a link is good for a
  // node and bad for an object, so the answer shows which table was consulted.
  ASSERT_GT(nodes, objects + 1);
  struct Case {
    int32_t type, flags, link;
    bool accepted;
  };
  // With 7 objects, a constrained node may link to 6 but not to 7, although node 7 exists. The
  // flags for following or sliding on a vector turn the link of a constrained node into a node
  // index, so nodes - 1 is then accepted.
  const Case cases[] = {
      {kNodeConstrained, 0, objects - 1, true},
      {kNodeConstrained, 0, objects, false},                      // names an object
      {kNodeEditable, kNodeOnParentPlane, objects, false},
      {kNodeEditable, kNodeInsideParent, objects - 1, true},
      {kNodeConstrained, kNodeFollowsVector, nodes - 1, true},    // follows a node
      {kNodeConstrained, kNodeSlidesOnVector, nodes, false},
      {kNodeLinked, 0, nodes - 1, true},
      {kNodeLinked, 0, nodes, false},
      {kNodeLinked, 0, -1, true},
      {kNodeLinked, 0, -2, false},
      {kNodeBound, 0, std::numeric_limits<int32_t>::min(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.flags << " " << c.link);
    // Taken anew for each case, because an accepted one has replaced the open model.
    const Bytes before = ModelFileBytes(project);
    std::vector<Chunk> chunks = base;
    Bytes& mod = FindChunk(chunks, "MODv401")->payload;
    const size_t at = NodeOffset(mod, nodes - 12345);
    Put<int32_t>(mod, at + offsetof(NodeData, type), c.type);
    Put<int32_t>(mod, at + offsetof(NodeData, flags), c.flags);
    Put<int32_t>(mod, at + offsetof(NodeData, link), c.link);
    messages.shown.clear();
    EXPECT_EQ(ReadBytesAsFile(JoinChunks(chunks)), c.accepted ? 1 : 0);
    if (c.accepted) {
      ASSERT_EQ(model.GetNodeCount(), nodes);
      // An accepted link must also arrive unchanged, and the last node shows that the records
      // behind the variant are in their places.
      EXPECT_EQ(model.nodes[nodes - 12345].link, c.link);
      EXPECT_EQ(model.nodes[nodes - 1].position.x, float(nodes - 1));
    } else {
      ExpectRefusedAndKept(before);
    }
  }
}

// Replaces the open model's objects and nodes with `count` six-node walls in
// zone 1 whose nodes carry `mark`, so that a record left over from another
// model would show.
void FillLargeModel(Model3DClass& m, int count, float mark) {
  const int nodes = count * 6;
  // 16 records more than are used, so the saved tables have spare capacity behind the last record.
  ASSERT_TRUE(m.objects.Allocate(count + 16));
  ASSERT_TRUE(m.nodes.Allocate(nodes + 16));
  m.objects.SetCount(count);
  m.nodes.SetCount(nodes);
  for (int i = 0; i < count; ++i) {
    ObjectData& o = m.objects[i];
    o.Reset();
    o.type = kWall;
    o.flags = kObjSurface | kObjClosed;
    o.zone = 1;
    o.firstNode = i * 6;
    // One past the last node: object 2 holds nodes 12 to 17 and stores 12 and 18. The ranges
    // follow one another without gaps or overlaps.
    o.lastNode = o.firstNode + 6;
    for (int k = 0; k < 6; ++k) {
      NodeData& n = m.nodes[o.firstNode + k];
      n = NodeData::Default();
      // x carries the mark, y the wall's number, and z switches between 0 and 100 from node to
      // node.
      n.position = Vector3D(mark, float(i), 100.0f * float(k % 2));
    }
  }
  // The old current object and selection referred to records that are now replaced.
  m.currentObject = -1;
  m.selectedCount = 0;
}

// Models whose tables take several MiB, opened one after another into the
// same project (their memory is reused): each reads back whole and the same
// as when opened into a fresh project, and a refused one changes nothing.
TEST_F(ModelFileTest, ReopeningSmallerAndLargerModelsReadsEachWhole) {
  // The filled walls belong to zone 1, which the box room provides.
  Open("box_room.olx");
  FillLargeModel(model, 15000, 1.0f);
  const Bytes smaller = ModelFileBytes(project);
  FillLargeModel(model, 40000, 2.0f);
  const Bytes larger = ModelFileBytes(project);
  // 40000 walls against 15000 is a factor of about 2.7, so the larger model cannot fit in the
  // memory the smaller one took.
  ASSERT_GT(larger.size(), 2 * smaller.size());

  // What each gives when read into a project of its own.
  auto freshRead = [](const std::string& path) {
    TestProject fresh;
    // EXPECT and not ASSERT, because the lambda returns a value and ASSERT can be used only in
    // functions returning void.
    EXPECT_EQ(ReadModelFile(fresh.project, path), 1);
    return ModelFileBytes(fresh.project);
  };
  const std::string smallerPath = WriteTemp("smaller.olx", smaller);
  const std::string largerPath = WriteTemp("larger.olx", larger);
  // These reads, not the bytes as built, are the reference, so whatever a read itself settles does
  // not count as a difference.
  const Bytes smallerRead = freshRead(smallerPath), largerRead = freshRead(largerPath);

  Open("small_house.olx");
  // The order covers growing, shrinking and reading the same size twice in a row, each with tables
  // left from the model before.
  for (const std::string* path : {&largerPath, &smallerPath, &largerPath, &smallerPath, &smallerPath, &largerPath}) {
    SCOPED_TRACE(*path);
    ASSERT_EQ(ReadModelFile(project, *path), 1);
    EXPECT_EQ(ModelFileBytes(project), path == &smallerPath ? smallerRead : largerRead);
  }
  Bytes cut = larger;
  cut.resize(cut.size() - 100);
  messages.shown.clear();
  EXPECT_EQ(ReadBytesAsFile(cut), 0);
  // The loop ended with the larger model, so that is the project the refused file must leave in
  // place.
  ExpectRefusedAndKept(largerRead);
}

}  // namespace

namespace {

// A library host that remembers the error messages it was asked to show.
class RecordingLibraryHost : public LibraryHost {
 public:
  // Records the text and its kind and answers OK at once, as no user is there to close a message.
  int ShowErrorMessage(const std::string& text, int kind) override {
    shown.push_back({text, kind});
    return kResultOk;
  }
  std::vector<std::pair<std::string, int>> shown;
};

}  // namespace

TEST_F(ModelFileTest, SchedulesTooLargeForMemorySaySoOnceAndTheFileIsNotCalledCorrupt) {
  Open("box_room.olx");
  ScheduleRecord record;
  InitScheduleRecord(record, 0);
  for (int i = 0; i < 40; ++i) {
    // The record is initialised once and only its name changes, so the 40 schedules differ in
    // nothing else.
    std::snprintf(record.name, sizeof record.name, "Schedule %d", i);
    ASSERT_GE(schedules.AddSchedule(record), 0);
  }
  const std::string path = olx::testing::TestFolder() + "/many_schedules.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  Open("small_house.olx");
  const Bytes before = ModelFileBytes(project);

  RecordingLibraryHost libraryMessages;
  // The schedule library reports to its own host and not to the model's message sink, so the two
  // lists can be checked separately.
  schedules.SetHost(&libraryMessages);
  // Room for the box room's tables, not for its 40 schedules.
  RecordTableAllocationLimit() = 32;
  const int result = ReadModelFile(project, path);
  RecordTableAllocationLimit() = 0;
  // The host is a local object and is destroyed before the fixture's library, which must not be
  // left pointing to it.
  schedules.SetHost(nullptr);

  EXPECT_EQ(result, 0);
  // One failure gives one message, however many schedules were still to be added.
  ASSERT_EQ(libraryMessages.shown.size(), 1u);
  EXPECT_EQ(libraryMessages.shown[0].first, "Cannot add new schedule.");
  EXPECT_EQ(libraryMessages.shown[0].second, LibraryHost::kErrorMemory);
  // Running out of memory says nothing about the file, so none of the model's own messages may
  // call it corrupt.
  for (const auto& shown : messages.shown)
    EXPECT_EQ(shown.text.find("most likely invalid or corrupt"), std::string::npos) << shown.text;
  EXPECT_EQ(ModelFileBytes(project), before);
}
