// The libraries' files under attack: their text readers refuse a pipe, a
// link to /dev/zero and a folder at once and say what the path is; their
// saves (the schedule library, IES data, day profiles and schedule text)
// keep the old file when the disk refuses a write, and say so.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstring>
#include <functional>
#include <string>

#include "common/atomic_file.h"
#include "libraries/element_library.h"
#include "libraries/ies_file.h"
#include "libraries/material_library.h"
#include "libraries/schedule_library.h"
#include "libraries/tests/support/recording_host.h"
#include "testing/file_contents.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::ReadText;
using olx::testing::TestFolder;

// Gives the IES and element tests a filled light record, so that the file is the cause of a
// failure and not an empty element.
ElementRecord Light() {
  ElementRecord e;
  InitElementRecord(e);
  e.type = kElementLight;
  std::strcpy(e.name, "Downlight");
  // Falls evenly from 1 at index 0 to 0 at index 18; index 9 holds 0.5.
  for (int i = 0; i < 19; ++i) e.profile[i] = 1.0f - float(i) / 18.0f;
  return e;
}

TEST(LibraryFilesSafety, TextReadersRefuseSpecialFilesAtOnceAndSaySo) {
  for (const auto& f : olx::testing::SpecialFiles("library")) {
    // Wraps readers with different signatures in one call shape, each with a fresh target object.
    // The lambdas hold f by reference, so the table is rebuilt for each special file and used only
    // within that pass.
    const struct {
      const char* reader;
      std::function<int(RecordingHost&)> read;
    } readers[] = {
        {"IES data",
         [&](RecordingHost& h) {
           ElementRecord e = Light();
           return ReadIESFile(h, f.path, e);
         }},
        {"layer materials", [&](RecordingHost& h) { return MaterialClass(&h).ImportMaterialText(f.path, 1); }},
        {"day profile",
         [&](RecordingHost& h) {
           ScheduleClass schedules(&h);
           DayProfile profile{};
           return schedules.LoadProfileFile(profile, f.path);
         }},
        {"schedule text",
         [&](RecordingHost& h) {
           ScheduleClass schedules(&h);
           ScheduleRecord record{};
           return schedules.LoadScheduleTextFile(record, f.path);
         }},
    };
    for (const auto& r : readers) {
      RecordingHost host;
      QElapsedTimer clock;
      clock.start();
      EXPECT_EQ(r.read(host), 0) << r.reader << ", " << f.what;
      // A pipe without a writer can block an open and /dev/zero has no end, so a return value of 0
      // is not enough: the refusal must also come within two seconds.
      EXPECT_LT(clock.elapsed(), 2000) << r.reader << ", " << f.what;
      ASSERT_FALSE(host.messages.empty()) << r.reader << ", " << f.what;
      // Only the last message is searched, and it must carry the words that belong to this kind of
      // path.
      EXPECT_NE(host.messages.back().text.find(f.words), std::string::npos)
          << r.reader << ": " << host.messages.back().text;
    }
  }
}

TEST(LibraryFilesSafety, SavesThatFailKeepTheOldFileAndSaySo) {
  // The path is a changeable reference because a saver may rewrite its extension, as the element
  // library does.
  const struct {
    const char* what;
    const char* name;
    std::function<int(RecordingHost&, std::string&)> save;
  } savers[] = {
      {"IES export", "light.ies",
       [](RecordingHost& h, std::string& path) {
         ElementRecord e = Light();
         return WriteIESFile(h, path, e);
       }},
      {"schedule library", "schedules.slf",
       [](RecordingHost& h, std::string& path) {
         ScheduleClass schedules(&h);
         ScheduleRecord r{};
         std::strcpy(r.name, "Office");
         schedules.AddSchedule(r);
         return schedules.SaveLibraryFile(path);
       }},
      {"day profile", "day.pfl",
       [](RecordingHost& h, std::string& path) {
         ScheduleClass schedules(&h);
         DayProfile p{};
         std::strcpy(p.name, "Day");
         return schedules.SaveProfileFile(p, path);
       }},
      {"element library", "elements.lib",
       [](RecordingHost& h, std::string& path) {
         LibraryClass library(&h);
         library.AddElement(Light(), 0);
         return library.SaveLibraryFile(path);
       }},
  };
  for (const auto& s : savers) {
    // The save is broken at two points, once while writing and once while syncing. Both must come
    // before the old file is replaced.
    for (const SaveFault fault : {SaveFault::kWrite, SaveFault::kSync}) {
      std::string path = TestFolder() + "/" + s.name;
      // Written anew on each pass, so one saver's result cannot hide the next one's damage.
      olx::testing::WriteText(path, "the old file");
      RecordingHost host;
      InjectSaveFault(fault);
      EXPECT_EQ(s.save(host, path), 0) << s.what;
      // Reset before the checks, because the ASSERT below can leave the test and a fault still set
      // could reach later saves.
      InjectSaveFault(SaveFault::kNone);
      EXPECT_EQ(ReadText(path), "the old file") << s.what;
      ASSERT_FALSE(host.messages.empty()) << s.what << ": the failure was silent";
    }
  }

  olx::testing::FullDisk disk;
  // The injected faults have been checked by now, so a skip drops only the part with a really full
  // disk.
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  // The old files go in before the disk is filled; afterwards there would be no room for them.
  for (const auto& s : savers) disk.Place(s.name, "the old file");
  disk.Fill();
  for (const auto& s : savers) {
    std::string path = disk.Path(s.name);
    RecordingHost host;
    EXPECT_EQ(s.save(host, path), 0) << s.what;
    // Asks the disk for the path again, since the saver may have changed its own copy.
    EXPECT_EQ(ReadText(disk.Path(s.name)), "the old file") << s.what;
    EXPECT_FALSE(host.messages.empty()) << s.what;
  }
}

}  // namespace
