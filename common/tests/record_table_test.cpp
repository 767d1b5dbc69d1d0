/*
 * Pins down a growable table of plain records and the chunk format that stores such records as a
 * count followed by their raw bytes. The table tests follow count, capacity and contents together,
 * since capacity changes in steps and must not disturb the records in use. Growth is made to fail
 * through an allocation limit that lies outside any one table. The chunk tests write into a memory
 * buffer or build payloads by hand, and reading hands the records one by one to a callback that
 * can stop it.
 */
#include "common/record_table.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/record_chunk.h"

namespace {

// Two 32-bit fields without padding make a record 8 bytes long, in memory as in the chunk, which
// is why the tests can compare records with memcmp.
struct Pair {
  std::int32_t a;
  std::int32_t b;
};

// Capacities move by this amount: 16 after the first growth, 32 after the second.
constexpr int kStep = 16;

class RecordTableRules : public ::testing::Test {
 protected:
  // The limit belongs to no table and would carry over into later tests, where growth would then
  // fail. Setting it to 0 lifts it.
  void TearDown() override { RecordTableAllocationLimit() = 0; }
};

// Records() spans only the records in use, so comparing the result checks the count as well as the
// order.
std::vector<std::int32_t> Firsts(const RecordTable<Pair>& table) {
  std::vector<std::int32_t> out;
  for (const Pair& p : table.Records()) out.push_back(p.a);
  return out;
}

TEST_F(RecordTableRules, AppendGrowsWhenFewerThanTwoAreFreeAndZeroFills) {
  RecordTable<Pair> table;
  ASSERT_EQ(table.Append(kStep), 0);  // an empty table grows first
  EXPECT_EQ(table.Capacity(), 16);
  // Each pass fills the record handed out by the append before it. Afterwards 15 of 16 records are
  // in use, so the next append finds one free, fewer than the two it wants, and has to grow.
  for (int i = 1; i < 15; ++i) {
    table[i - 1] = {i, -i};
    ASSERT_EQ(table.Append(kStep), i);
  }
  EXPECT_EQ(table.Capacity(), 16);  // the 15th record was taken with two free
  table[14] = {15, -15};
  EXPECT_EQ(table.Append(kStep), 15);
  EXPECT_EQ(table.Capacity(), 32);  // grown with only one free
  EXPECT_EQ(table[15].a, 0);
  EXPECT_EQ(table[15].b, 0);
  EXPECT_EQ(table[14].a, 15);  // the contents moved along
}

TEST_F(RecordTableRules, AppendThatCannotGrowChangesNothing) {
  RecordTable<Pair> table;
  ASSERT_TRUE(table.Allocate(kStep));
  for (int i = 0; i < 15; ++i) ASSERT_GE(table.Append(kStep), 0);
  // Set only once the block of 16 exists, so that the growth to 32 is what fails. The append is
  // refused although one record is still free, and the caller sees -1 with count and capacity
  // unchanged.
  RecordTableAllocationLimit() = 20;
  EXPECT_EQ(table.Append(kStep), -1);
  EXPECT_EQ(table.Count(), 15);
  EXPECT_EQ(table.Capacity(), 16);
}

TEST_F(RecordTableRules, RemoveMovesLaterRecordsDownAndCopyKeepsToRecordsInUse) {
  RecordTable<Pair> table;
  for (int i = 0; i < 4; ++i) table[table.Append(kStep)] = {i + 1, 0};
  table.Remove(1);
  EXPECT_EQ(Firsts(table), (std::vector<std::int32_t>{1, 3, 4}));
  // The place vacated at the end is zeroed; a plain move down would leave a second copy of 4
  // there.
  EXPECT_EQ(table[3].a, 0);
  table.Remove(2);  // the last one
  EXPECT_EQ(Firsts(table), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(table[2].a, 0);
  table.Remove(5);  // no such record
  table.Remove(-1);
  EXPECT_EQ(Firsts(table), (std::vector<std::int32_t>{1, 3}));
  // The target comes first: record 1, holding 3, overwrites record 0, holding 1. Index 2 below
  // lies inside the block but past the count, so it is refused as a target.
  EXPECT_TRUE(table.Copy(0, 1));
  EXPECT_FALSE(table.Copy(2, 0));  // a free record is not in use
  EXPECT_FALSE(table.Copy(0, -1));
  EXPECT_EQ(Firsts(table), (std::vector<std::int32_t>{3, 3}));
  EXPECT_EQ(table[2].a, 0);
}

TEST_F(RecordTableRules, TrimGivesBackAStepOnlyWhenMoreThanStepPlusOneAreFree) {
  RecordTable<Pair> table;
  // The 16th append finds one record free and grows the block, so the test starts with 16 in use
  // out of 32.
  for (int i = 0; i < 16; ++i) table[table.Append(kStep)] = {i + 1, 0};
  ASSERT_EQ(table.Capacity(), 32);
  table.Remove(0);  // 15 in use, 17 free: stays
  table.Trim(kStep);
  EXPECT_EQ(table.Capacity(), 32);
  table.Remove(0);  // 14 in use, 18 free: shrinks, keeping the contents
  // With 18 free, a step of 16 can go and 2 records remain free, so the next append does not have
  // to grow the block straight back.
  table.Trim(kStep);
  EXPECT_EQ(table.Capacity(), 16);
  EXPECT_EQ(table.Count(), 14);
  EXPECT_EQ(table[0].a, 3);
  EXPECT_EQ(table[13].a, 16);
}

TEST_F(RecordTableRules, FindIfLooksOnlyAtTheRecordsInUseAndAnswersTheFirst) {
  RecordTable<Pair> table;
  EXPECT_EQ(table.FindIf([](const Pair&) { return true; }), -1);  // no block at all
  for (int i = 0; i < 3; ++i) table[table.Append(kStep)] = {i % 2, i};
  EXPECT_EQ(table.FindIf([](const Pair& p) { return p.a == 0; }), 0);
  EXPECT_EQ(table.FindIf([](const Pair& p) { return p.a == 1; }), 1);
  // The zero-filled free records past the end are not looked at.
  table.Remove(0);
  // The records left are {1, 1} and {0, 2}, so only a zero-filled free record could match here.
  EXPECT_EQ(table.FindIf([](const Pair& p) { return p.a == 0 && p.b == 0; }), -1);
}

// ----------------------------------------------------------- record chunks

std::vector<std::uint8_t> Written(const std::vector<Pair>& records, bool* ok = nullptr) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  ChunkWriter writer(buffer);
  bool written = WriteRecordChunk(writer, "PARv100", std::span<const Pair>(records));
  // The call's result and the writer's own error state must both be good before the bytes count as
  // written.
  if (ok) *ok = written && !writer.WriteError();
  const QByteArray& data = buffer.data();
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

TEST(RecordChunk, WritesHeaderCountAndRecordsByteForByte) {
  const std::vector<Pair> records = {{1, 2}, {3, 4}};
  bool ok = false;
  std::vector<std::uint8_t> bytes = Written(records, &ok);
  ASSERT_TRUE(ok);
  // The parts are 8 bytes of name including its NUL, 4 of length, 4 of count and two records of 8.
  // The length covers what follows it: 4 + 16 = 20.
  ASSERT_EQ(bytes.size(), 8u + 4u + 4u + 16u);
  EXPECT_EQ(std::memcmp(bytes.data(), "PARv100", 8), 0);
  std::int32_t length = 0, count = 0;
  std::memcpy(&length, bytes.data() + 8, 4);
  std::memcpy(&count, bytes.data() + 12, 4);
  EXPECT_EQ(length, 20);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::memcmp(bytes.data() + 16, records.data(), 16), 0);

  std::vector<std::uint8_t> empty = Written({});
  ASSERT_EQ(empty.size(), 16u);  // a count of 0 and nothing after it
  std::memcpy(&count, empty.data() + 12, 4);
  EXPECT_EQ(count, 0);
}

// Builds the part of a chunk after name and length. The count is given apart from the number of
// records so that the two can disagree: Payload(3, 2, 7) has 4 + 16 + 7 = 27 bytes, one short of
// the 28 that three records need.
std::vector<std::uint8_t> Payload(std::int32_t count, int records, int extraBytes = 0) {
  std::vector<std::uint8_t> bytes(4 + records * sizeof(Pair) + extraBytes);
  std::memcpy(bytes.data(), &count, 4);
  for (int i = 0; i < records; ++i) {
    Pair p{i + 1, 10 * (i + 1)};
    std::memcpy(bytes.data() + 4 + i * sizeof(Pair), &p, sizeof p);
  }
  return bytes;
}

// Collects the first field of each record handed over, so a test sees which records were taken as
// well as whether the read succeeded.
std::vector<std::int32_t> ReadFirsts(const std::vector<std::uint8_t>& bytes, int which, bool* ok) {
  std::vector<std::int32_t> out;
  *ok = ReadRecords<Pair>(ByteCursor(std::span<const std::uint8_t>(bytes)), which, [&](const Pair& p) {
    out.push_back(p.a);
    return true;
  });
  return out;
}

TEST(RecordChunk, ReadsEveryRecordOrOnlyTheOneAsked) {
  struct Case {
    std::vector<std::uint8_t> payload;
    int which;
    bool ok;
    std::vector<std::int32_t> firsts;
  };
  // A request for -1 means all records. The size is checked against the count before anything is
  // handed over: Payload(4, 3) holds three whole records, yet none reaches the callback.
  const Case cases[] = {
      {Payload(3, 3), -1, true, {1, 2, 3}},
      {Payload(3, 3), 1, true, {2}},
      {Payload(3, 3), 7, true, {}},              // no such record: nothing taken
      {Payload(2, 3), -1, true, {1, 2}},         // bytes after the records are left
      {Payload(0, 0), -1, true, {}},
      {Payload(4, 3), -1, false, {}},            // shorter than its count says
      {Payload(3, 2, 7), -1, false, {}},         // a record cut short
      {Payload(-1, 3), -1, false, {}},           // a negative count
      {{1, 0}, -1, false, {}},                   // no whole count
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(ReadFirsts(c.payload, c.which, &ok), c.firsts);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST(RecordChunk, ATakerThatFailsEndsTheReading) {
  std::vector<std::uint8_t> bytes = Payload(3, 3);
  int taken = 0;
  // The callback answers true for the first record and false for the second (2 < 2), so the third
  // is not offered and the read itself reports failure.
  bool ok = ReadRecords<Pair>(ByteCursor(std::span<const std::uint8_t>(bytes)), -1,
                              [&](const Pair&) { return ++taken < 2; });
  EXPECT_FALSE(ok);
  EXPECT_EQ(taken, 2);
}

TEST(RecordChunk, ReadRecordCountLeavesTheCursorAtTheFirstRecord) {
  std::vector<std::uint8_t> bytes = Payload(2, 2);
  ByteCursor cursor{std::span<const std::uint8_t>(bytes)};
  // A start value that the payload does not contain shows that the call really sets the count.
  std::int32_t count = -5;
  ASSERT_TRUE(ReadRecordCount<Pair>(cursor, count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(cursor.Position(), 4u);
}

}  // namespace
