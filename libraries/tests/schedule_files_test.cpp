/*
 * Checks how hourly schedules travel to and from a binary chunk payload, a signed library file and
 * two text formats, one for a single day profile and one for a whole schedule. The tests make
 * records with Sample, write them through ScheduleClass or assemble files by hand with
 * ChunkFileBuilder and WriteFile, then read them back and compare. A refused input has to leave
 * the record, list or library it was meant for as it was. Messages and status texts are read from
 * a ScheduleTestHost, and FakeDialogs answers in place of the user.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/chunk_file.h"
#include "libraries/schedule_files.h"
#include "libraries/schedule_library.h"
#include "libraries/tests/support/schedule_test_host.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"
#include "libraries/tests/support/library_bytes.h"

namespace fs = std::filesystem;

// The host's message names (scoped in LibraryHost).
using enum LibraryHost::Buttons;
using enum LibraryHost::Icon;
using enum LibraryHost::Result;
using enum LibraryHost::ErrorKind;

namespace {

using olx::testing::ReadText;

// Builds a record whose content depends only on name and seed, so a test can tell records, day
// types and hours apart. The % 10001 keeps values within 0 to 10000, the stored form of 0.0 to
// 1.0.
ScheduleRecord Sample(const std::string& name, int seed) {
  ScheduleRecord record = NewScheduleRecord(seed);
  CopyTextField(record.name, sizeof(record.name), name);
  for (int t = 0; t < kDayTypeCount; ++t) {
    CopyTextField(record.dayTypes[t].name, sizeof(record.dayTypes[t].name),
                  "Day type " + std::to_string(t) + " of " + name);
    for (int h = 0; h < kHoursPerDay; ++h)
      record.dayTypes[t].values[h] = static_cast<std::uint16_t>((seed * 977 + t * 131 + h * 17) % 10001);
  }
  // A step of 7 shares no factor with the 12 day types, so twelve days in a row use each type
  // once. With seed 1 the map starts 1, 8, 3.
  for (int d = 0; d < kDaysPerYear; ++d) record.dayMap[d] = static_cast<std::int8_t>((d * 7 + seed) % kDayTypeCount);
  record.flags = seed * 3;
  return record;
}

// Compares the whole object, so bytes behind a name's terminator count too: two profiles that
// print alike can still differ here.
bool SameBytes(const DayProfile& a, const DayProfile& b) { return std::memcmp(&a, &b, sizeof a) == 0; }


// Binary mode keeps line ends and zero bytes exactly as given, which the CRLF and chunk tests rely
// on. A file already at the path is replaced.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A signed chunk file built in memory: signature, then chunks.
struct ChunkFileBuilder {
  // Both members exist by the time this body runs, but the buffer must be open before the
  // signature can be written into it.
  explicit ChunkFileBuilder(const char* signature) {
    buffer.open(QIODevice::WriteOnly);
    writer.WriteSignature(signature);
  }
  void Chunk(const char* tag, const std::vector<std::uint8_t>& payload) { writer.WriteChunk(tag, payload); }
  // The size is passed along because chunk data contains zero bytes, at which a plain C string
  // would end.
  std::string Bytes() const { return std::string(buffer.data().constData(), buffer.data().size()); }

  // Has to stay declared before writer: members are built in declaration order, and writer is
  // built from this buffer.
  QBuffer buffer;
  ChunkWriter writer{buffer};
};

// Gives the chunk content alone, a 4-byte count followed by the records, without the tag and
// length that WriteChunk puts in front.
std::vector<std::uint8_t> PayloadOf(std::initializer_list<ScheduleRecord> records) {
  std::vector<ScheduleRecord> list(records);
  return EncodeSchedulePayload(list);
}

// Order matters as well as content. The ASSERT on the count leaves only this helper, not the
// calling test, but it keeps the loop from indexing past the end of expected.
void ExpectLibrary(const ScheduleClass& library, const std::vector<ScheduleRecord>& expected) {
  ASSERT_EQ(library.GetCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < library.GetCount(); ++i)
    EXPECT_TRUE(SameBytes(*library.GetSchedule(i), expected[i])) << "schedule " << i;
}

// Shared by the tests as constants; a test that needs a changed record works on a copy.
const ScheduleRecord kA = Sample("Office", 1);
const ScheduleRecord kB = Sample("School", 2);
const ScheduleRecord kC = Sample("Shop", 3);

}  // namespace

// ---------------------------------------------------------------- payload

TEST(SchedulePayloadTest, RoundTripsByteForByte) {
  std::vector<std::uint8_t> payload = PayloadOf({kA, kB, kC});
  ASSERT_EQ(payload.size(), 4 + 3 * 1848u);
  std::int32_t count;
  std::memcpy(&count, payload.data(), 4);
  EXPECT_EQ(count, 3);
  // Skips the count (4) and the first record (1848) to reach the name, 1710 bytes into the second
  // record. Comparing 7 bytes includes the terminator of "School".
  EXPECT_EQ(std::memcmp(payload.data() + 4 + 1848 + 1710, "School", 7), 0);

  std::vector<ScheduleRecord> all;
  // An index of -1 asks for all records; 0 or more picks a single one, counted from 0, so the 1
  // below gives kB.
  ASSERT_TRUE(DecodeSchedulePayload(payload, -1, all));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(SameBytes(all[0], kA) && SameBytes(all[1], kB) && SameBytes(all[2], kC));

  std::vector<ScheduleRecord> one;
  ASSERT_TRUE(DecodeSchedulePayload(payload, 1, one));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(SameBytes(one[0], kB));
}

TEST(SchedulePayloadTest, ReadsStayWithinThePayload) {
  std::vector<std::uint8_t> payload = PayloadOf({kA, kB});
  // Starts with one record so that the check further down can tell an untouched list from one that
  // was cleared or added to.
  std::vector<ScheduleRecord> out{kC};

  // Two records need 4 + 2 * 1848 = 3700 bytes; this leaves 3699. The next case, with 3 bytes,
  // cannot even hold the count.
  std::vector<std::uint8_t> shortOne(payload.begin(), payload.end() - 1);
  EXPECT_FALSE(DecodeSchedulePayload(shortOne, -1, out));
  EXPECT_FALSE(DecodeSchedulePayload(std::span(payload.data(), 3), -1, out));
  std::vector<std::uint8_t> negative = payload;
  std::int32_t minusOne = -1;
  std::memcpy(negative.data(), &minusOne, 4);
  EXPECT_FALSE(DecodeSchedulePayload(negative, -1, out));
  std::vector<std::uint8_t> huge = payload;
  // The largest 32-bit count: multiplied by 1848 it no longer fits 32 bits, so a size check done
  // in that width could wrap round and let it pass.
  std::int32_t big = 0x7FFFFFFF;
  std::memcpy(huge.data(), &big, 4);
  EXPECT_FALSE(DecodeSchedulePayload(huge, -1, out));
  ASSERT_EQ(out.size(), 1u);  // nothing added by a refused payload

  // Bytes after the records are not records.
  std::vector<std::uint8_t> longer = payload;
  // The count still says 2, so decoding adds two records to the one already in out and ignores the
  // tail.
  longer.resize(longer.size() + 1000, 0xEE);
  EXPECT_TRUE(DecodeSchedulePayload(longer, -1, out));
  EXPECT_EQ(out.size(), 3u);
}

TEST(SchedulePayloadTest, NamesAreTerminatedOnRead) {
  ScheduleRecord bad = kA;
  // Fills the fields to their last byte, leaving no terminator. Reading has to put one in the last
  // place, which cuts 128 characters to 127 and 64 to 63.
  std::memset(bad.name, 'x', sizeof bad.name);
  std::memset(bad.dayTypes[3].name, 'y', sizeof bad.dayTypes[3].name);
  std::vector<ScheduleRecord> out;
  ASSERT_TRUE(DecodeSchedulePayload(PayloadOf({bad}), -1, out));
  EXPECT_EQ(std::string(out[0].name), std::string(127, 'x'));
  EXPECT_EQ(std::string(out[0].dayTypes[3].name), std::string(63, 'y'));
}

TEST(ScheduleChunkTest, WritesTheChunkAndReadsItBack) {
  ScheduleClass library;
  library.AddSchedule(kA);
  library.AddSchedule(kB);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter writer(buffer);
  EXPECT_EQ(library.WriteScheduleChunk(writer), 1);
  EXPECT_EQ(library.GetWriteError(), 0);
  QByteArray bytes = buffer.data();
  // Tag (8), length (4), count (4) and two records. The length field covers what follows it, so it
  // includes the count but not the 12 bytes of tag and length.
  ASSERT_EQ(bytes.size(), 12 + 4 + 2 * 1848);
  EXPECT_EQ(std::memcmp(bytes.constData(), "SCHv401\0", 8), 0);
  std::int32_t length;
  std::memcpy(&length, bytes.constData() + 8, 4);
  EXPECT_EQ(length, 2 * 1848 + 4);

  ScheduleClass read;
  // Reading a chunk adds to the library instead of replacing it, so kC stays in front through both
  // reads below.
  read.AddSchedule(kC);
  auto payload = std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 12, length);
  EXPECT_EQ(read.ReadScheduleChunk(ByteCursor(payload), -1), 1);
  ExpectLibrary(read, {kC, kA, kB});
  EXPECT_EQ(read.ReadScheduleChunk(ByteCursor(payload), 1), 1);
  ExpectLibrary(read, {kC, kA, kB, kB});
  // The count in these 100 bytes still promises two records, so the read returns 0 and the library
  // keeps its four.
  EXPECT_EQ(read.ReadScheduleChunk(ByteCursor(payload.first(100)), -1), 0);
  EXPECT_EQ(read.GetCount(), 4);
}

TEST(ScheduleChunkTest, AFailedWriteSetsTheLibrarysOwnFlag) {
  ScheduleClass library;
  library.AddSchedule(kA);
  QBuffer readOnly;
  // A buffer opened for reading only refuses writes, which is a simple way to make the writer
  // fail. The failure is looked up through GetWriteError, not taken from the return value.
  readOnly.open(QIODevice::ReadOnly);
  ChunkWriter writer(readOnly);
  library.WriteScheduleChunk(writer);
  EXPECT_EQ(library.GetWriteError(), 1);
}

// ---------------------------------------------------------------- .slf

TEST(ScheduleLibraryFileTest, SavesAndLoadsALibrary) {
  ScheduleTestHost host;
  ScheduleClass library(&host);
  for (const ScheduleRecord& r : {kA, kB, kC}) library.AddSchedule(r);
  // The wrong extension is on purpose: SaveLibraryFile swaps it for .slf and changes the caller's
  // string to the name really used.
  std::string path = PathIn("mine.txt");
  ASSERT_EQ(library.SaveLibraryFile(path), 1);
  EXPECT_EQ(path, PathIn("mine.slf"));
  EXPECT_FALSE(fs::exists(PathIn("mine.txt")));
  std::string bytes = ReadText(path);
  // Signature (16), tag and length (12), count (4), then three records.
  ASSERT_EQ(bytes.size(), 16 + 12 + 4 + 3 * 1848u);
  EXPECT_EQ(std::memcmp(bytes.data(), "tev_SCH_ver4.01\0SCHv401\0", 24), 0);
  EXPECT_EQ(host.statuses.front(), "Saving Schedules|Please wait...");

  ScheduleTestHost readHost;
  ScheduleClass read(&readHost);
  // Must be gone after the load: a library file replaces the content, where ReadScheduleChunk
  // alone would add to it.
  read.AddSchedule(Sample("old", 9));
  ASSERT_EQ(read.LoadLibraryFile(path), 1);
  ExpectLibrary(read, {kA, kB, kC});
  EXPECT_EQ(read.IsChanged(), 0);
  EXPECT_TRUE(readHost.messages.empty());
  EXPECT_EQ(readHost.statuses.front(), "Loading schedules|Please wait...");
  // A bar with nothing on either side is an empty title and text, so the status is blank again
  // once loading is over.
  EXPECT_EQ(readHost.statuses.back(), "|");
}

TEST(ScheduleLibraryFileTest, ReadsTheSchedulesOfAModelFileAndTheLastChunkWins) {
  // Chunks with other tags are passed over by their length. Each schedule chunk replaces what an
  // earlier one gave, so kA from the first does not survive.
  ChunkFileBuilder model(kModelFileSignature);
  model.Chunk("MODv401", std::vector<std::uint8_t>(80, 1));
  model.Chunk("SCHv401", PayloadOf({kA}));
  model.Chunk("JOBv401", std::vector<std::uint8_t>(300, 2));
  model.Chunk("SCHv401", PayloadOf({kB, kC}));
  std::string path = PathIn("model.olx");
  WriteFile(path, model.Bytes());
  ScheduleClass library;
  ASSERT_EQ(library.LoadLibraryFile(path), 1);
  ExpectLibrary(library, {kB, kC});
}

TEST(ScheduleLibraryFileTest, AnEmptyScheduleChunkEndsTheReading) {
  ChunkFileBuilder file(kScheduleFileSignature);
  file.Chunk("SCHv401", PayloadOf({kA}));
  // No payload at all, not even a count of 0. It stops the reading without making it fail: kA,
  // read before it, is kept and kB behind it is never reached.
  file.Chunk("SCHv401", {});
  file.Chunk("SCHv401", PayloadOf({kB}));
  std::string path = PathIn("ends.slf");
  WriteFile(path, file.Bytes());
  ScheduleClass library;
  ASSERT_EQ(library.LoadLibraryFile(path), 1);
  ExpectLibrary(library, {kA});
}

TEST(ScheduleLibraryFileTest, AFileWithoutSchedulesLeavesTheLibraryAsItWas) {
  ChunkFileBuilder file(kScheduleFileSignature);
  file.Chunk("GENv402", std::vector<std::uint8_t>(440, 0));
  std::string path = PathIn("none.slf");
  WriteFile(path, file.Bytes());
  ScheduleClass library;
  library.AddSchedule(kA);
  // Finding no schedule chunk is still a success, so 1 does not tell a caller that the library's
  // content was replaced.
  ASSERT_EQ(library.LoadLibraryFile(path), 1);
  ExpectLibrary(library, {kA});
  EXPECT_EQ(library.IsChanged(), 0);
}

TEST(ScheduleLibraryFileTest, BadFilesAreRefusedAndTheLibraryKept) {
  ChunkFileBuilder good(kScheduleFileSignature);
  good.Chunk("SCHv401", PayloadOf({kB, kC}));
  const std::string goodBytes = good.Bytes();

  // A chunk whose count promises more records than its length holds.
  std::vector<std::uint8_t> lying = PayloadOf({kB});
  std::int32_t three = 3;
  // Overwrites the count in a payload of 4 + 1848 bytes, which has room for one record only.
  std::memcpy(lying.data(), &three, 4);
  ChunkFileBuilder liar(kScheduleFileSignature);
  liar.Chunk("SCHv401", lying);

  const std::string kInvalidHeader = "Invalid file header.\nThis file does not contain schedule data.";
  // The first two cases have a valid signature and fail later, in the chunk, so they are reported
  // as corrupt. The other four fail at the signature. In "library signature" just the first 16
  // bytes differ from the good file, which shows that readable schedule chunks do not make up for
  // a wrong signature.
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;  // empty: the corrupt-file error with the path
  } cases[] = {
      {"truncated", goodBytes.substr(0, goodBytes.size() - 100), ""},
      {"lying count", liar.Bytes(), ""},
      {"garbage", std::string(5000, 'G'), kInvalidHeader},
      {"short", std::string("tev_SCH"), kInvalidHeader},
      {"empty", std::string(), kInvalidHeader},
      {"library signature", std::string("tev_LIB_ver4.00\0", 16) + goodBytes.substr(16), kInvalidHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = PathIn("bad.slf");
    WriteFile(path, c.bytes);
    ScheduleTestHost host;
    ScheduleClass library(&host);
    library.AddSchedule(kA);
    // A successful load resets this mark, so starting from 1 shows that a failed one leaves it
    // alone.
    library.SetChanged(1);
    EXPECT_EQ(library.LoadLibraryFile(path), 0);
    ExpectLibrary(library, {kA});
    EXPECT_EQ(library.IsChanged(), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    if (c.message.empty()) {
      EXPECT_EQ(host.messages[0].text, path);
      EXPECT_EQ(host.messages[0].kind, kErrorCorrupt);
    } else {
      EXPECT_EQ(host.messages[0].text, c.message);
      EXPECT_EQ(host.messages[0].kind, kIconWarning);
    }
  }
}

TEST(ScheduleLibraryFileTest, MissingFilesAndFoldersAreReported) {
  ScheduleTestHost host;
  ScheduleClass library(&host);
  library.AddSchedule(kA);
  std::string missing = PathIn("missing.slf");
  EXPECT_EQ(library.LoadLibraryFile(missing), 0);
  EXPECT_EQ(host.LastText(), "Load failed! Could not open specified file.\n" + missing);
  EXPECT_EQ(host.messages.back().kind, kIconStop);
  ExpectLibrary(library, {kA});

  // The extension is added before the file is created, so the message names lib.slf and not the
  // path as given.
  std::string nowhere = PathIn("no/such/folder/lib");
  EXPECT_EQ(library.SaveLibraryFile(nowhere), 0);
  EXPECT_EQ(host.LastText(), "Save failed! Could not create schedule file.\n" + PathIn("no/such/folder/lib.slf"));
  EXPECT_EQ(host.messages.back().kind, kErrorDisk);
}

TEST(ScheduleLibraryFileTest, ASaveThatCannotReplaceTheTargetLeavesItAlone) {
  // The target is a folder: the temporary file is written but cannot replace
  // it, so the save fails and nothing is left behind.
  ScheduleTestHost host;
  ScheduleClass library(&host);
  library.AddSchedule(kA);
  std::string target = PathIn("taken.slf");
  // The inner folder gives the check below something to find, proving that the target kept its
  // content.
  fs::create_directories(fs::path(target) / "inside");
  EXPECT_EQ(library.SaveLibraryFile(target), 0);
  EXPECT_TRUE(fs::is_directory(fs::path(target) / "inside"));
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().kind, kErrorDisk);
  // The search text ends in a dot, so it finds temporary names that begin with the target's name
  // but not the folder taken.slf itself.
  for (const auto& entry : fs::directory_iterator(olx::testing::TestFolder()))
    EXPECT_EQ(entry.path().filename().string().find("taken.slf."), std::string::npos) << entry.path();
}

// ---------------------------------------------------------------- .pfl

TEST(ProfileFileTest, WritesTheLayout) {
  DayProfile profile = kA.dayTypes[0];
  CopyTextField(profile.name, sizeof profile.name, "Office day");
  for (int h = 0; h < kHoursPerDay; ++h) profile.values[h] = static_cast<std::uint16_t>(h < 8 ? 0 : 10000);
  // The time is passed in as text, which lets the whole file be compared with a fixed string. Each
  // value is followed by a space, even the last one before the line end.
  std::string text = FormatProfileFile(profile, "Orielux", "Jan 02 02:03:55 1980");
  EXPECT_EQ(text,
            "\n//\n// ORIELUX 24HR PROFILE DATA FILE\n// Created by: Orielux\n// On: Jan 02 02:03:55 1980\n//\n\n"
            "profile:\tOffice day\n"
            "0 0 0 0 0 0 0 0 10000 10000 10000 10000 10000 10000 10000 10000 10000 10000 10000 10000 10000 10000 "
            "10000 10000 \n");
}

TEST(ProfileFileTest, RoundTripsThroughAFile) {
  ScheduleTestHost host;
  ScheduleClass library(&host);
  std::string path = PathIn("day.pfl");
  ASSERT_EQ(library.SaveProfileFile(kB.dayTypes[4], path), 1);
  // The time written here is not known to the test, so only its label is looked for.
  EXPECT_NE(ReadText(path).find("// On: "), std::string::npos);
  // Starts from another schedule's profile, so a name or value that the load failed to set would
  // show up in the comparison.
  DayProfile read = kC.dayTypes[0];
  ASSERT_EQ(library.LoadProfileFile(read, path), 1);
  EXPECT_TRUE(SameBytes(read, kB.dayTypes[4]));
  EXPECT_TRUE(host.messages.empty());
}

TEST(ProfileFileTest, ReadsTheLastEntryWithAnyLineEnds) {
  const std::string values1 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24";
  // The 24 values may be spread over several lines. 65535 is more than 10000, the unit for 1.0,
  // yet parsing keeps it as it is.
  const std::string values2 = "10000 0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 65535";
  const std::string texts[] = {
      "// a comment with words\nprofile:\tFirst\n" + values1 + "\nprofile:\t  Second one \n" + values2 + "\n",
      "// a comment\r\nprofile:\tFirst\r\n" + values1 + "\r\nprofile:\t  Second one \r\n" + values2 + "\r\n",
      "profile: First\n" + values1 + "\nprofile:   Second one \n" + values2,  // no last line end
  };
  for (const std::string& text : texts) {
    DayProfile profile = kA.dayTypes[0];
    ASSERT_EQ(ParseProfileFile(text, profile), ScheduleTextResult::Ok) << text;
    // Blanks before a name are dropped and those behind it are kept, while the carriage return of
    // a CRLF line end does not become part of it.
    EXPECT_STREQ(profile.name, "Second one ");
    EXPECT_EQ(profile.values[0], 10000);
    EXPECT_EQ(profile.values[1], 0);
    EXPECT_EQ(profile.values[23], 65535);
  }
}

TEST(ProfileFileTest, NamesAreCutToTheField) {
  DayProfile profile{};
  // The 48 blanks ahead of the numbers show that any amount of space may stand before the first
  // value.
  std::string text = "profile:\t" + std::string(100, 'n') + "\n" + std::string(24 * 2, ' ');
  for (int i = 0; i < 24; ++i) text += "5 ";
  ASSERT_EQ(ParseProfileFile(text, profile), ScheduleTextResult::Ok);
  EXPECT_EQ(std::string(profile.name), std::string(63, 'n'));
  DayProfile empty{};
  // With nothing behind the colon the name is empty; the numbers on the next line must not be
  // taken for it.
  ASSERT_EQ(ParseProfileFile("profile:\n" + std::string("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"), empty),
            ScheduleTextResult::Ok);
  EXPECT_STREQ(empty.name, "");
  EXPECT_EQ(empty.values[23], 1);
}

TEST(ProfileFileTest, BadEntriesRefuseTheWholeFile) {
  const std::string good = "profile:\tGood\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
  // "profiles:" is not the keyword "profile:", so that text counts as having no entry, which is
  // NoData. An entry that starts but lacks 24 whole numbers is Invalid, even when a good one came
  // before it.
  struct Case {
    const char* name;
    std::string text;
    ScheduleTextResult result;
  } cases[] = {
      {"no entry", "// nothing here\nprofiles: 1 2 3\n", ScheduleTextResult::NoData},
      {"empty", "", ScheduleTextResult::NoData},
      {"23 values", "profile:\tShort\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23\n",
       ScheduleTextResult::Invalid},
      {"second entry cut short", good + "profile:\tCut\n1 2 3\n", ScheduleTextResult::Invalid},
      {"not a number", "profile:\tWord\n0 0 zero 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
       ScheduleTextResult::Invalid},
      {"decimal", "profile:\tDot\n0.5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", ScheduleTextResult::Invalid},
  };
  for (const Case& c : cases) {
    DayProfile profile = kA.dayTypes[2];
    EXPECT_EQ(ParseProfileFile(c.text, profile), c.result) << c.name;
    // The good first entry of "second entry cut short" must not get through either: the caller's
    // profile changes only when the whole text was accepted.
    EXPECT_TRUE(SameBytes(profile, kA.dayTypes[2])) << c.name;
  }
}

// Numbers beyond an hourly value's 16 bits keep their low 16 bits, as a
// cast to an unsigned 16-bit number does (worked by hand: 65536 = 0x10000
// gives 0, 70000 = 0x11170 gives 0x1170 = 4464, -1 gives 0xFFFF = 65535).
TEST(ProfileFileTest, ValuesBeyondSixteenBitsAreCutToThem) {
  // -10000 gives 65536 - 10000 = 55536. 4294967297 is 2 to the power 32 plus 1, so its low 16 bits
  // are 1; a reader that stopped at a 32-bit limit would give 65535 instead.
  const struct {
    const char* word;
    std::uint16_t value;
  } cases[] = {{"65535", 65535}, {"65536", 0}, {"70000", 4464}, {"-1", 65535}, {"-10000", 55536},
               {"+12", 12},      {"4294967297", 1}};
  for (const auto& c : cases) {
    std::string text = std::string("profile:\tCut\n") + c.word;
    for (int h = 1; h < 24; ++h) text += " 7";
    DayProfile profile = kA.dayTypes[2];
    ASSERT_EQ(ParseProfileFile(text, profile), ScheduleTextResult::Ok) << c.word;
    EXPECT_EQ(profile.values[0], c.value) << c.word;
    EXPECT_EQ(profile.values[23], 7) << c.word;
    EXPECT_STREQ(profile.name, "Cut");
  }
}

TEST(ProfileFileTest, LoadingReportsFilesWithoutProfiles) {
  std::string path = PathIn("no_profile.pfl");
  std::string big = PathIn("big.pfl");
  std::string cut = PathIn("cut.pfl");
  WriteFile(path, "\n//\n// ORIELUX 24HR PROFILE DATA FILE\n//\n\n");
  // A complete, valid profile follows the blanks, so size is the only reason left for refusing
  // this file.
  WriteFile(big, std::string(kMaxScheduleTextFileSize + 10, ' ') +
                     "profile:\tX\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
  WriteFile(cut, "profile:\tCut\n1 2 3 4");
  // The file without an entry and the one cut short differ for the parser (NoData and Invalid),
  // but the user gets the same message for both.
  for (const std::string& p : {path, big, cut}) {
    ScheduleTestHost host;
    ScheduleClass library(&host);
    DayProfile profile = kA.dayTypes[1];
    // A file that was read says 1, profile or not; one too big to be a
    // profile file is not opened.
    EXPECT_EQ(library.LoadProfileFile(profile, p), p == big ? 0 : 1) << p;
    EXPECT_TRUE(SameBytes(profile, kA.dayTypes[1]));
    ASSERT_EQ(host.messages.size(), 1u);
    // A file larger than any profile file is named so, before it is read.
    EXPECT_EQ(host.LastText(), p == big ? "Cannot open " + big + ":\nit is larger than any file of its kind (at most 1 MB)."
                                        : "No profile data was found in this file.");
    EXPECT_EQ(host.messages[0].kind, kIconWarning);
  }

  ScheduleTestHost host;
  ScheduleClass library(&host);
  DayProfile profile{};
  std::string missing = PathIn("absent.pfl");
  EXPECT_EQ(library.LoadProfileFile(profile, missing), 0);
  EXPECT_EQ(host.LastText(), "Load failed!  Could not open specified file.\n" + missing);
  EXPECT_EQ(host.messages.back().kind, kErrorDisk);
  std::string nowhere = PathIn("nowhere/x.pfl");
  EXPECT_EQ(library.SaveProfileFile(profile, nowhere), 0);
  EXPECT_EQ(host.LastText(), "Write failed!  Could not create specified file.\n" + nowhere);
}

namespace {

// Plays the user: an empty answer cancels, any other is the chosen path. Opening goes through
// AskSavePath, so both kinds of question land in the same list.
struct FakeDialogs : ScheduleFileDialogs {
  bool AskSavePath(const std::string& title, const std::string& filter, std::string& path) override {
    // Noted before the answer is looked at, so a cancelled question is counted as well.
    asked.push_back(title + "|" + filter);
    if (answer.empty()) return false;
    path = answer;
    return true;
  }
  bool AskOpenPath(const std::string& title, const std::string& filter, std::string& path) override {
    return AskSavePath(title, filter, path);
  }
  std::string answer;
  std::vector<std::string> asked;
};

}  // namespace

TEST(ProfileFileTest, WithoutAPathTheUserIsAsked) {
  ScheduleClass library;
  DayProfile profile = kA.dayTypes[0];
  EXPECT_EQ(library.SaveProfileFile(profile), 0);  // no dialogs: cancelled

  FakeDialogs dialogs;
  library.SetDialogs(&dialogs);
  EXPECT_EQ(library.SaveProfileFile(profile), 0);  // the user cancels
  // Has no extension, so the save adds .pfl.
  dialogs.answer = PathIn("asked");
  EXPECT_EQ(library.SaveProfileFile(profile), 1);
  EXPECT_TRUE(fs::exists(PathIn("asked.pfl")));
  // One question was cancelled and one answered. The very first save had no dialogs to ask and
  // left no entry.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0], "Save 24Hr Profile Data|24Hr Profile Data (*.PFL)|*.pfl|All Files (*.*)|*.*|");

  dialogs.answer = PathIn("asked.pfl");
  DayProfile read{};
  EXPECT_EQ(library.LoadProfileFile(read), 1);
  EXPECT_TRUE(SameBytes(read, profile));
  EXPECT_EQ(dialogs.asked.back().substr(0, 22), "Load 24Hr Profile Data");

  ScheduleRecord record = kA;
  dialogs.answer = PathIn("year.txt");  // an extension of its own is kept
  EXPECT_EQ(library.SaveScheduleTextFile(record), 1);
  EXPECT_TRUE(fs::exists(PathIn("year.txt")));
  EXPECT_EQ(dialogs.asked.back(), "Save Hourly Schedule Data|Hourly Schedule Data (*.SCH)|*.sch|All Files (*.*)|*.*|");
}

// ---------------------------------------------------------------- .sch

TEST(ScheduleTextFileTest, WritesThirtyOneDaysToALine) {
  std::string text = FormatScheduleTextFile(kA, "Orielux", "Jan 02 02:03:55 1980");
  const std::string header =
      "\n//\n// ORIELUX HOURLY SCHEDULE DATA FILE\n// Created by: Orielux\n// On: Jan 02 02:03:55 1980\n//\n\n";
  EXPECT_EQ(text.substr(0, header.size()), header);
  EXPECT_EQ(text.substr(header.size(), 30), "\nprofile:\tDay type 0 of Office");
  std::size_t at = text.find("\nschedule:\tOffice\n");
  ASSERT_NE(at, std::string::npos);
  // The text searched for is 18 characters long, so this starts at the first day.
  std::string days = text.substr(at + 18);
  std::vector<std::string> lines;
  std::istringstream in(days);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // 365 days are 11 lines of 31 and one of 24. Each day takes three characters, a number padded to
  // two places and a space.
  ASSERT_EQ(lines.size(), 12u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(lines[i].size(), 31u * 3) << i;
  EXPECT_EQ(lines[11].size(), 24u * 3);
  EXPECT_EQ(lines[0].substr(0, 9), " 1  8  3 ");  // (d * 7 + 1) % 12
  EXPECT_EQ(days.back(), '\n');
  EXPECT_EQ(std::count(text.begin(), text.end(), ':'), 12 + 1 + 2 + 2);  // entries, header, clock
}

TEST(ScheduleTextFileTest, RoundTripsThroughAFile) {
  ScheduleTestHost host;
  ScheduleClass library(&host);
  std::string path = PathIn("year.sch");
  ASSERT_EQ(library.SaveScheduleTextFile(kB, path), 1);
  ScheduleRecord read = NewScheduleRecord(0);
  // The text is not expected to supply flags and type, so they are set beforehand; otherwise the
  // byte comparison below would fail on them.
  read.flags = kB.flags;
  read.type = kB.type;
  ASSERT_EQ(library.LoadScheduleTextFile(read, path), 1);
  EXPECT_TRUE(SameBytes(read, kB));
  EXPECT_TRUE(host.messages.empty());

  // The same with CRLF line ends and no last line end.
  std::string text = ReadText(path);
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  while (crlf.back() == '\n' || crlf.back() == '\r') crlf.pop_back();
  ScheduleRecord fromCrlf = read;
  // The copy already equals kB, so without clearing the days the comparison would pass even if no
  // day were read from the CRLF text.
  std::memset(fromCrlf.dayMap, 0, sizeof fromCrlf.dayMap);
  ASSERT_EQ(ParseScheduleTextFile(crlf, fromCrlf), ScheduleTextResult::Ok);
  EXPECT_TRUE(SameBytes(fromCrlf, kB));
}

TEST(ScheduleTextFileTest, LaterProfilesFillTheLastDayType) {
  std::string text;
  // P0 to P11 fill the twelve day types in order. P12 and then P13 both go into the last one, so
  // type 11 ends up as P13 while type 10 is still P10.
  for (int n = 0; n < 14; ++n) {
    text += "profile:\tP" + std::to_string(n) + "\n";
    for (int h = 0; h < 24; ++h) text += std::to_string(n) + " ";
    text += "\n";
  }
  text += "schedule:\tS\n";
  for (int d = 0; d < 365; ++d) text += "11 ";
  ScheduleRecord record = NewScheduleRecord(0);
  ASSERT_EQ(ParseScheduleTextFile(text, record), ScheduleTextResult::Ok);
  EXPECT_STREQ(record.dayTypes[10].name, "P10");
  EXPECT_STREQ(record.dayTypes[11].name, "P13");
  EXPECT_EQ(record.dayTypes[11].values[0], 13);
  EXPECT_STREQ(record.name, "S");
  EXPECT_EQ(record.dayMap[364], 11);
}

TEST(ScheduleTextFileTest, BadDayTypesAndMissingSchedulesAreRefused) {
  // Makes a full year in which only the first day varies, so a refusal can come from that word
  // alone.
  auto withDay = [](const std::string& day) {
    std::string text = "schedule:\tS\n" + day + " ";
    for (int d = 1; d < 365; ++d) text += "0 ";
    return text;
  };
  std::string oneShort = "schedule:\tS\n";
  for (int d = 1; d < 365; ++d) oneShort += "0 ";
  std::string profileOnly = "profile:\tP\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  struct Case {
    const char* name;
    std::string text;
    ScheduleTextResult result;
  } cases[] = {
      {"364 days", oneShort, ScheduleTextResult::Invalid},
      {"not a number", withDay("x"), ScheduleTextResult::Invalid},
      {"profiles only", profileOnly, ScheduleTextResult::NoData},
      {"a bad profile", profileOnly.substr(0, 20) + "\n" + withDay("0"), ScheduleTextResult::Invalid},
  };
  for (const Case& c : cases) {
    ScheduleRecord record = kC;
    EXPECT_EQ(ParseScheduleTextFile(c.text, record), c.result) << c.name;
    EXPECT_TRUE(SameBytes(record, kC)) << c.name;
  }
  ScheduleRecord accepted = kC;
  EXPECT_EQ(ParseScheduleTextFile(withDay("11"), accepted), ScheduleTextResult::Ok);
  // A day type is kept as its low byte (256 = 0x100 gives 0, 258 gives 2,
  // 383 = 0x17F gives 0x7F = 127, -1 stays -1); one outside 0 to 11 gives
  // the caller's default for that day.
  const struct {
    const char* word;
    int type;
  } cut[] = {{"12", 12}, {"256", 0}, {"258", 2}, {"383", 127}, {"-1", -1}};
  for (const auto& c : cut) {
    ScheduleRecord record = kC;
    ASSERT_EQ(ParseScheduleTextFile(withDay(c.word), record), ScheduleTextResult::Ok) << c.word;
    EXPECT_EQ(record.dayMap[0], c.type) << c.word;
    EXPECT_EQ(record.dayMap[1], 0) << c.word;
    // Taken for 12, 127 and -1. 256 and 258 become 0 and 2, which are real day types, so their
    // lookup would not give the default.
    if (c.type < 0 || c.type > 11) {
      ScheduleTestHost host;
      ScheduleClass library(&host);
      library.NewLibrary();
      const int s = library.AddSchedule(record);
      // The parser lets such a day through, and it is the lookup that turns it into the default.
      // 0.25 is handed in as that default and has to come back for day 0, hour 8.
      EXPECT_FLOAT_EQ(library.GetValue(s, 0, 8, 0.25f), 0.25f) << c.word;
    }
  }

  std::string path = PathIn("profiles.sch");
  WriteFile(path, profileOnly);
  ScheduleTestHost host;
  ScheduleClass library(&host);
  ScheduleRecord record = kC;
  // Returns 0 here, unlike LoadProfileFile, which returns 1 for a file it could read even when it
  // holds no profile.
  EXPECT_EQ(library.LoadScheduleTextFile(record, path), 0);
  EXPECT_TRUE(SameBytes(record, kC));
  EXPECT_EQ(host.LastText(), "No schedule data was found in this file.");
  EXPECT_EQ(host.messages.back().kind, kIconWarning);
}
