/*
 * Checks the schedule record and the library class that stores such records by index. Named and
 * Distinct build the input records; the tests add them to a ScheduleClass and read the effect back
 * through its names, values, count, capacity and changed flag. Where a question to the user
 * matters, a ScheduleTestHost is attached and its answer is set before the call that asks. Whole
 * records are compared byte by byte with SameBytes, so a difference in any field shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/chunk_file.h"
#include "libraries/schedule_library.h"
#include "libraries/tests/support/schedule_test_host.h"
#include "libraries/tests/support/library_bytes.h"

// The host's message names (scoped in LibraryHost).
using enum LibraryHost::Result;

namespace {

ScheduleRecord Named(const std::string& name) {
  ScheduleRecord record = NewScheduleRecord(0);
  CopyTextField(record.name, sizeof(record.name), name);
  return record;
}

// A record whose 12 day types are told apart by their names and values, and
// whose days use every day type.
ScheduleRecord Distinct() {
  ScheduleRecord record = NewScheduleRecord(7);
  for (int t = 0; t < kDayTypeCount; ++t) {
    CopyTextField(record.dayTypes[t].name, sizeof(record.dayTypes[t].name), "type " + std::to_string(t));
    // The value encodes its own position: type 4, hour 23 holds 423. The largest is 11 * 100 + 23
    // = 1123, which fits in 16 bits.
    for (int h = 0; h < kHoursPerDay; ++h) record.dayTypes[t].values[h] = static_cast<std::uint16_t>(t * 100 + h);
  }
  // The types repeat every 12 days, so day 364 has type 364 - 30 * 12 = 4.
  for (int d = 0; d < kDaysPerYear; ++d) record.dayMap[d] = static_cast<std::int8_t>(d % kDayTypeCount);
  return record;
}


}  // namespace

TEST(ScheduleRecordTest, InitialisationGivesTheDefaults) {
  ScheduleRecord record;
  // Filling the record with a non-zero pattern first exposes any checked field that the
  // initialisation leaves untouched.
  std::memset(&record, 0x5A, sizeof record);
  InitScheduleRecord(record, 3);
  EXPECT_STREQ(record.name, "[New Schedule]");
  EXPECT_STREQ(record.dayTypes[0].name, "Standard Weekday");
  EXPECT_STREQ(record.dayTypes[1].name, "Standard Weekend");
  EXPECT_STREQ(record.dayTypes[2].name, "Public Holiday");
  for (int t = 3; t < kDayTypeCount; ++t) EXPECT_STREQ(record.dayTypes[t].name, "[Undefined]");
  for (int d = 0; d < kDaysPerYear; ++d) ASSERT_EQ(record.dayMap[d], 0);
  for (const DayProfile& p : record.dayTypes)
    for (std::uint16_t v : p.values) ASSERT_EQ(v, 0);
  EXPECT_EQ(record.flags, 0);
  EXPECT_EQ(record.type, 3);
  EXPECT_EQ(record.padding1, 0);
  // The OR is zero only when both padding bytes are zero.
  EXPECT_EQ(record.padding2[0] | record.padding2[1], 0);
}

TEST(ScheduleRecordTest, MovingTypeTwoToFrontRenumbersTheDays) {
  ScheduleRecord record = NewScheduleRecord(0);
  // The odd value marks type 2, so the test sees the hourly values travel together with the name.
  record.dayTypes[2].values[5] = 4321;
  for (int d = 0; d < kDaysPerYear; ++d) record.dayMap[d] = static_cast<std::int8_t>(d % 3);
  // Taking type 2 out and putting it in front pushes types 0 and 1 up by one, so the day map has
  // to follow with 0 to 1, 1 to 2 and 2 to 0.
  ASSERT_EQ(MoveDayType(record, 2, 0), 1);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(record.dayMap[d], (d + 1) % 3) << d;  // 0,1,2 -> 1,2,0
  EXPECT_STREQ(record.dayTypes[0].name, "Public Holiday");
  EXPECT_EQ(record.dayTypes[0].values[5], 4321);
  EXPECT_STREQ(record.dayTypes[1].name, "Standard Weekday");
  EXPECT_STREQ(record.dayTypes[2].name, "Standard Weekend");
}

// Whatever the move, every day keeps its hourly values and its day type's
// name; only the numbering changes.
TEST(ScheduleRecordTest, EveryMoveKeepsWhatEachDayMeans) {
  // The types must differ from one another here; with equal profiles a wrongly renumbered day
  // would still compare equal.
  const ScheduleRecord original = Distinct();
  for (int from = 0; from < kDayTypeCount; ++from) {
    for (int to = 0; to < kDayTypeCount; ++to) {
      if (from == to) continue;
      ScheduleRecord moved = original;
      ASSERT_EQ(MoveDayType(moved, from, to), 1);
      EXPECT_STREQ(moved.dayTypes[to].name, original.dayTypes[from].name);
      for (int d = 0; d < kDaysPerYear; ++d) {
        // The old profile is found through the old day map and the new one through the new map, so
        // the comparison fails if either the types or the map moved without the other.
        const DayProfile& before = original.dayTypes[original.dayMap[d]];
        const DayProfile& after = moved.dayTypes[moved.dayMap[d]];
        ASSERT_EQ(std::memcmp(&before, &after, sizeof before), 0) << from << "->" << to << " day " << d;
      }
    }
  }
}

TEST(ScheduleRecordTest, MovesOutsideTheTypesAreRefused) {
  const ScheduleRecord original = Distinct();
  // The first pair is in range but moves a type onto itself, which also returns 0. The others put
  // one index just below 0 or at 12, one past the last type.
  const int cases[][2] = {{3, 3}, {-1, 2}, {2, -1}, {12, 0}, {0, 12}};
  for (const auto& c : cases) {
    ScheduleRecord record = original;
    EXPECT_EQ(MoveDayType(record, c[0], c[1]), 0) << c[0] << "->" << c[1];
    EXPECT_TRUE(SameBytes(record, original));
  }
}

TEST(ScheduleLibraryTest, ValuesOfANewScheduleAndOneHourSet) {
  ScheduleClass library;
  int s = library.AddSchedule(NewScheduleRecord(0));
  ASSERT_EQ(s, 0);
  // A stored zero is a real value, so the lookup gives 0 and not the default of 0.7.
  for (int h = 0; h < kHoursPerDay; ++h) EXPECT_EQ(library.GetValue(s, 100, h, 0.7f), 0.0f);
  // Stored values are ten-thousandths: 10000 reads back as 1.0 and 2500 as 0.25. The edit goes
  // through the pointer straight into the library's own record.
  library.GetSchedule(s)->dayTypes[0].values[8] = 10000;
  // A new schedule maps each day to type 0, so one changed profile shows on all four sampled days.
  for (int day : {0, 1, 200, 364}) EXPECT_FLOAT_EQ(library.GetValue(s, day, 8, -1.0f), 1.0f);
  library.GetSchedule(s)->dayTypes[0].values[9] = 2500;
  EXPECT_FLOAT_EQ(library.GetValue(s, 4, 9, -1.0f), 0.25f);
}

TEST(ScheduleLibraryTest, ValueLookupsOutsideTheTablesGiveTheDefault) {
  ScheduleClass library;
  ScheduleRecord record = Distinct();
  // Day 10 now names the type one past the last and day 11 a negative one, so the lookup must
  // check the map entry as well as its own arguments.
  record.dayMap[10] = 12;
  record.dayMap[11] = -1;
  int s = library.AddSchedule(record);
  struct Case {
    int schedule, day, hour;
  } cases[] = {{s, 365, 5}, {s, -1, 5}, {s, 0, 24}, {s, 0, -1}, {s, 10, 5}, {s, 11, 5}, {1, 0, 5}, {-1, 0, 5}};
  // The default 0.125 cannot be mistaken for a stored value, as the largest in this record is 1123
  // / 10000 = 0.1123.
  for (const Case& c : cases)
    EXPECT_EQ(library.GetValue(c.schedule, c.day, c.hour, 0.125f), 0.125f) << c.schedule << " " << c.day << " " << c.hour;
  EXPECT_FLOAT_EQ(library.GetValue(s, 364, 23, -1.0f), (4 * 100 + 23) / 10000.0f);  // day 364 is type 4
  EXPECT_EQ(library.GetLastDayType(), 4);
  // The returned value is ignored; the call is made because a successful lookup leaves its day
  // type for GetLastDayType.
  library.GetValue(s, 7, 0, 0.0f);
  EXPECT_EQ(library.GetLastDayType(), 7);
}

TEST(ScheduleLibraryTest, NamesOfInvalidIndices) {
  ScheduleClass library;
  library.AddSchedule(Named("Office"));
  EXPECT_STREQ(library.GetName(0), "Office");
  EXPECT_STREQ(library.GetName(-1), "[No Schedule]");
  EXPECT_STREQ(library.GetName(1), "[No Schedule]");
  // An index of -1 or past the end means no schedule, while the values below -1 tried here read as
  // a mixed selection.
  EXPECT_STREQ(library.GetName(-2), "<<Varies>>");
  EXPECT_STREQ(library.GetName(-100), "<<Varies>>");
}

TEST(ScheduleLibraryTest, AddingIsCaseSensitiveAndFindingIsNot) {
  ScheduleTestHost host;
  ScheduleClass library(&host);
  EXPECT_EQ(library.AddSchedule(Named("Office Hours")), 0);
  // The names differ in case alone, so adding takes them as two schedules and asks nothing.
  EXPECT_EQ(library.AddSchedule(Named("OFFICE HOURS")), 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(library.GetCount(), 2);
  EXPECT_EQ(library.FindSchedule("office hours"), 0);
  // Index 1 matches this spelling exactly, yet the search ignores case and returns the first
  // match, index 0.
  EXPECT_EQ(library.FindSchedule("OFFICE HOURS"), 0);
  EXPECT_EQ(library.FindSchedule("Office"), -1);
}

TEST(ScheduleLibraryTest, AnEqualNameIsReplacedOnlyAfterOk) {
  ScheduleTestHost host;
  ScheduleClass library(&host);
  library.AddSchedule(Named("Office"));
  library.AddSchedule(Named("Shop"));
  ScheduleRecord replacement = Named("Office");
  // Named gives type 0, so type 9 tells whether the replacement or the old record sits at index 0.
  replacement.type = 9;

  host.answer = kResultCancel;
  EXPECT_EQ(library.AddSchedule(replacement), -1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.LastText(), "A schedule called 'Office' already exists in your model.\n\nReplace it?");
  EXPECT_EQ(library.GetSchedule(0)->type, 0);

  host.answer = kResultOk;
  // The flag is cleared first, so the 1 expected below can come only from the replacement.
  library.SetChanged(0);
  EXPECT_EQ(library.AddSchedule(replacement), 0);
  EXPECT_EQ(library.GetSchedule(0)->type, 9);
  EXPECT_EQ(library.GetCurrentSchedule(), 0);
  EXPECT_EQ(library.IsChanged(), 1);
  EXPECT_EQ(library.GetCount(), 2);
}

TEST(ScheduleLibraryTest, GrowsAndShrinksByBlocksOfSixteen) {
  ScheduleClass library;
  EXPECT_EQ(library.GetCapacity(), 0);
  // Fifteen schedules leave one of the 16 slots free, the state in which the next add must grow
  // the array.
  for (int i = 0; i < 15; ++i) library.AddSchedule(Named("s" + std::to_string(i)));
  EXPECT_EQ(library.GetCapacity(), 16);
  library.AddSchedule(Named("s15"));  // one slot free: the block grows first
  EXPECT_EQ(library.GetCapacity(), 32);
  EXPECT_EQ(library.GetCount(), 16);
  library.DeleteSchedule(0);  // count 15 is not below 32 - 17
  EXPECT_EQ(library.GetCapacity(), 32);
  // The count is now 14, below 32 - 17 = 15, so one block of 16 is given back.
  library.DeleteSchedule(0);
  EXPECT_EQ(library.GetCapacity(), 16);
  EXPECT_EQ(library.GetCount(), 14);
  // Two deletions at the front removed s0 and s1, and the other 14 moved down two places in order.
  EXPECT_STREQ(library.GetName(0), "s2");
  EXPECT_STREQ(library.GetName(13), "s15");
}

TEST(ScheduleLibraryTest, DeletingMovesLaterSchedulesDownAndClampsTheCurrent) {
  ScheduleClass library;
  for (const char* name : {"a", "b", "c"}) library.AddSchedule(Named(name));
  // Adding a schedule makes it the current one.
  EXPECT_EQ(library.GetCurrentSchedule(), 2);
  library.SetChanged(0);
  EXPECT_EQ(library.DeleteSchedule(3), 0);
  EXPECT_EQ(library.DeleteSchedule(-1), 0);
  // Refused deletions must not mark the library as changed.
  EXPECT_EQ(library.IsChanged(), 0);
  EXPECT_EQ(library.DeleteSchedule(1), 1);
  EXPECT_EQ(library.IsChanged(), 1);
  EXPECT_EQ(library.GetCount(), 2);
  EXPECT_STREQ(library.GetName(1), "c");
  // The current index was 2, past the end of the two schedules left, so it is pulled back to the
  // last one.
  EXPECT_EQ(library.GetCurrentSchedule(), 1);
  library.DeleteSchedule(0);
  library.DeleteSchedule(0);
  EXPECT_EQ(library.GetCurrentSchedule(), -1);
  EXPECT_EQ(library.GetCount(), 0);
  // Adding to an emptied library works.
  EXPECT_EQ(library.AddSchedule(Named("d")), 0);
}

TEST(ScheduleLibraryTest, CopiesAndInvalidIndices) {
  ScheduleClass library;
  library.AddSchedule(Distinct());
  library.AddSchedule(Named("b"));
  EXPECT_EQ(library.CopySchedule(1, 0), 1);
  EXPECT_TRUE(SameBytes(*library.GetSchedule(1), *library.GetSchedule(0)));
  EXPECT_EQ(library.CopySchedule(2, 0), 0);
  EXPECT_EQ(library.CopySchedule(0, -1), 0);

  EXPECT_EQ(library.GetSchedule(2), nullptr);
  // An invalid index gives a null pointer from GetSchedule, but a default record from
  // GetScheduleCopy.
  EXPECT_TRUE(SameBytes(library.GetScheduleCopy(5), NewScheduleRecord(0)));
  EXPECT_EQ(library.SetSchedule(2, Named("x")), 0);
  library.SetChanged(0);
  ScheduleRecord unterminated = Named("y");
  // The name field is filled to its last byte without a terminator; reading back exactly 127
  // characters shows that storing the record ended the text.
  std::memset(unterminated.name, 'y', sizeof unterminated.name);
  EXPECT_EQ(library.SetSchedule(1, unterminated), 1);
  EXPECT_EQ(library.IsChanged(), 1);
  EXPECT_EQ(std::string(library.GetName(1)), std::string(127, 'y'));
}

TEST(ScheduleLibraryTest, NewLibraryAndClear) {
  ScheduleClass library;
  library.AddSchedule(Named("a"));
  EXPECT_EQ(library.NewLibrary(), 1);
  EXPECT_EQ(library.GetCount(), 0);
  // NewLibrary leaves an empty library with one block of 16 slots allocated, whereas Clear goes
  // down to no slots at all.
  EXPECT_EQ(library.GetCapacity(), 16);
  library.Clear();
  EXPECT_EQ(library.GetCapacity(), 0);
  EXPECT_EQ(library.GetCurrentSchedule(), -1);
  EXPECT_EQ(library.GetFileName(), "Schedule.sch");
}
