#include "common/table_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/record_table.h"

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

class TableMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kTableBlocksMapped) GTEST_SKIP() << "every block is plain malloc under the sanitizer";
    ReleaseKeptTableBlocks();
  }
  void TearDown() override { ReleaseKeptTableBlocks(); }
};

bool OnHugePageBoundary(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % kHugePageBytes == 0; }

void Fill(void* p, std::size_t bytes, std::uint8_t value) { std::memset(p, value, bytes); }

bool AllAre(const void* p, std::size_t bytes, std::uint8_t value) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  for (std::size_t i = 0; i < bytes; ++i)
    if (b[i] != value) return false;
  return true;
}

TEST_F(TableMemory, LargeBlocksStartOnAHugePageAndSmallOnesAreOrdinary) {
  const std::size_t sizes[] = {kLargeTableBytes, 5 * kMiB + 12345, 17 * kMiB};
  for (std::size_t bytes : sizes) {
    void* block = AllocateTableBlock(bytes, true);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(OnHugePageBoundary(block)) << bytes;
    EXPECT_TRUE(AllAre(block, bytes, 0)) << bytes;
    Fill(block, bytes, 0x5A);  // every byte is there to be written
    FreeTableBlock(block, bytes);
  }
  // The freed large blocks are kept, whole pages each.
  const std::size_t kept = KeptTableBytes();
  EXPECT_EQ(kept, 2 * kMiB + (5 * kMiB + 16384) + 17 * kMiB);
  void* small = AllocateTableBlock(kLargeTableBytes - 1, true);
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(AllAre(small, kLargeTableBytes - 1, 0));
  FreeTableBlock(small, kLargeTableBytes - 1);
  EXPECT_EQ(KeptTableBytes(), kept);  // an ordinary block goes back to malloc
}

TEST_F(TableMemory, AFreedBlockServesTheNextThatFitsAndIsZeroFilledWhenAskedFor) {
  void* first = AllocateTableBlock(10 * kMiB, false);
  ASSERT_NE(first, nullptr);
  Fill(first, 10 * kMiB, 0xEE);
  FreeTableBlock(first, 10 * kMiB);
  EXPECT_EQ(KeptTableBytes(), 10 * kMiB);

  void* bigger = AllocateTableBlock(12 * kMiB, false);  // does not fit the kept one
  ASSERT_NE(bigger, nullptr);
  EXPECT_NE(bigger, first);
  EXPECT_EQ(KeptTableBytes(), 10 * kMiB);

  void* smaller = AllocateTableBlock(6 * kMiB, true);  // fits: taken and cut to its size
  EXPECT_EQ(smaller, first);
  EXPECT_EQ(KeptTableBytes(), 0u);
  EXPECT_TRUE(AllAre(smaller, 6 * kMiB, 0));  // nothing of the earlier table shows
  FreeTableBlock(smaller, 6 * kMiB);
  FreeTableBlock(bigger, 12 * kMiB);
  EXPECT_EQ(KeptTableBytes(), 18 * kMiB);
}

TEST_F(TableMemory, KeptBlocksStayWithinTheirLimits) {
  // More blocks than may be kept: the oldest go back to the system.
  std::vector<void*> blocks;
  for (int i = 0; i < kKeptTableBlocks + 3; ++i) blocks.push_back(AllocateTableBlock(kLargeTableBytes, false));
  for (void* b : blocks) FreeTableBlock(b, kLargeTableBytes);
  EXPECT_EQ(KeptTableBytes(), std::size_t(kKeptTableBlocks) * kLargeTableBytes);
  // A block beyond the whole limit is never kept.
  void* huge = AllocateTableBlock(kKeptTableBytes + kMiB, false);
  ASSERT_NE(huge, nullptr);
  FreeTableBlock(huge, kKeptTableBytes + kMiB);
  EXPECT_EQ(KeptTableBytes(), std::size_t(kKeptTableBlocks) * kLargeTableBytes);
}

TEST_F(TableMemory, ResizeKeepsTheContentsWithinAndAcrossTheThreshold) {
  struct Step {
    std::size_t from, to;
  };
  const Step steps[] = {
      {kMiB, 3 * kMiB},           // ordinary to large
      {3 * kMiB, 9 * kMiB},       // large to larger (pages moved)
      {9 * kMiB, 4 * kMiB + 7},   // large to smaller, in place
      {4 * kMiB + 7, kMiB / 2},   // large to ordinary
  };
  void* block = AllocateTableBlock(steps[0].from, false);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<std::uint8_t*>(block);
  for (std::size_t i = 0; i < steps[0].from; ++i) bytes[i] = std::uint8_t(i * 7);
  std::size_t kept = steps[0].from;  // bytes whose pattern must survive
  for (const Step& s : steps) {
    void* resized = ResizeTableBlock(block, s.from, s.to);
    ASSERT_NE(resized, nullptr) << s.from << " -> " << s.to;
    block = resized;
    bytes = static_cast<std::uint8_t*>(block);
    kept = std::min(kept, s.to);
    bool same = true;
    for (std::size_t i = 0; i < kept; ++i) same = same && bytes[i] == std::uint8_t(i * 7);
    EXPECT_TRUE(same) << s.from << " -> " << s.to;
    Fill(bytes + kept, s.to - kept, 0x11);  // the rest is writable
  }
  FreeTableBlock(block, steps[3].to);
}

TEST_F(TableMemory, ALargeRecordTableGrowsZeroFilledAndCopiesWhole) {
  struct Record {
    std::int32_t a, b, c, d;
  };
  const int records = int(3 * kMiB / sizeof(Record));
  RecordTable<Record> table;
  ASSERT_TRUE(table.Allocate(16));
  table.SetCount(16);
  for (int i = 0; i < 16; ++i) table[i] = {i, i, i, i};
  ASSERT_TRUE(table.Resize(records));  // across the threshold
  EXPECT_TRUE(OnHugePageBoundary(table.Data()));
  EXPECT_EQ(table[15].a, 15);
  EXPECT_TRUE(AllAre(table.Data() + 16, sizeof(Record) * (records - 16), 0));
  table[records - 1] = {1, 2, 3, 4};
  RecordTable<Record> copy = table;
  EXPECT_EQ(std::memcmp(copy.Data(), table.Data(), sizeof(Record) * records), 0);
  table.Release();
  // The freed block is reused zero-filled for a table that asks for it.
  RecordTable<Record> again;
  ASSERT_TRUE(again.Allocate(records));
  EXPECT_TRUE(AllAre(again.Data(), sizeof(Record) * records, 0));
}

TEST_F(TableMemory, AGrownTableReadsZeroPastItsOldRecordsWhateverTheMemoryHeldBefore) {
  // Records of an odd size, so that the old end falls inside a page whose
  // rest once held records the table gave back.
  struct Record {
    char bytes[24];
  };
  const int big = int(5 * kMiB / sizeof(Record));
  RecordTable<Record> table;
  ASSERT_TRUE(table.Allocate(big));
  table.SetCount(big);
  Fill(table.Data(), sizeof(Record) * big, 0xAB);
  // Shrink into the middle of a page, then grow past the old mapping: the
  // page's tail and the pages beyond must all read zero.
  const int kept = int(3 * kMiB / sizeof(Record)) + 7;
  table.SetCount(kept);
  ASSERT_TRUE(table.Resize(kept));
  ASSERT_TRUE(table.Resize(big + 1000));
  EXPECT_TRUE(AllAre(table.Data(), sizeof(Record) * kept, 0xAB));
  EXPECT_TRUE(AllAre(table.Data() + kept, sizeof(Record) * (big + 1000 - kept), 0));
  // A table that takes a kept block and grows within and past it.
  table.Release();
  RecordTable<Record> reused;
  ASSERT_TRUE(reused.Allocate(16));
  ASSERT_TRUE(reused.Resize(big / 2));
  ASSERT_TRUE(reused.Resize(big * 2));
  EXPECT_TRUE(AllAre(reused.Data(), sizeof(Record) * big * 2, 0));
}

}  // namespace
