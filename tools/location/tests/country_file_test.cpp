// Country files turned into place database text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/atomic_file.h"
#include "testing/file_contents.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"
#include "tools/location/country_file.h"
#include "tools/location/place_database.h"

namespace {

using olx::testing::TestFolder;

// Overwrites in place, so later columns stay where they are as long as the text ends inside the
// line.
void Put(std::string& line, std::size_t column, const std::string& text) { line.replace(column, text.size(), text); }

// A fixed-column country line: the name at 3, the latitude at 79..86, the
// longitude at 88..95, the region at 121.
std::string CountryLine(const std::string& name, const char* latitude, const char* longitude,
                        const std::string& region) {
  // Exactly 121 blanks, so that the region appended at the end starts at column 121.
  std::string line(121, ' ');
  Put(line, 0, "NP1");
  Put(line, 3, name);
  Put(line, 79, latitude);   // "DDDMMSSH"
  Put(line, 88, longitude);  // "DDDMMSSH"
  // The three blanks end the region: "tail" must not show up in the converted text.
  return line + region + "   tail\n";
}

TEST(CountryFile, FixedColumnsBecomeDatabaseLines) {
  // Each line tries another rule. Degrees, minutes and seconds become decimals: 27 + 42/60 +
  // 12/3600 = 27.703, and S or W makes the value negative. A run of blanks ends a name, so "old
  // name" is dropped. Blanks before a line are skipped without shifting its columns. In the last
  // line unreadable minutes count as 0, a missing hemisphere letter leaves the value positive, the
  // name is cut to 31 characters, and an empty region still leaves the ", ".
  const std::string text = CountryLine("Kathmandu", " 274212N", " 851912E", "Bagmati") +
                           CountryLine("Punta Arenas   old name", " 530930S", " 705458W", "Magallanes") +
                           "   " + CountryLine("Leading blanks skipped", "  1 0 0N", "  2 0 0E", "R") +
                           CountryLine(std::string(60, 'X'), " 1xx   N", "  10000 ", "");
  int places = 0;
  const std::string out = ConvertCountryText(text, &places);
  EXPECT_EQ(places, 4);
  EXPECT_EQ(out,
            "27.703 85.320 Kathmandu, Bagmati\n"
            "-53.158 -70.916 Punta Arenas, Magallanes\n"
            "1.000 2.000 Leading blanks skipped, R\n"
            "1.000 1.000 " + std::string(31, 'X') + ", \n");
  // What it writes reads back as places.
  PlaceDatabase db;
  std::string error;
  ASSERT_TRUE(db.LoadBytes(out, &error)) << error;
  ASSERT_EQ(db.Entries().size(), 4u);
  // The conversion keeps the case of the names; the database reader turns them into capitals.
  EXPECT_EQ(db.Entries()[0].name, "KATHMANDU, BAGMATI");
  EXPECT_NEAR(db.Entries()[1].longitude, -70.916, 1e-4);
}

TEST(CountryFile, AShortLineEndsThePlaces) {
  // The middle line has 121 characters, columns 0 to 120, and so nothing at the region's column.
  // Conversion stops there and does not resume, although the line after it is well formed.
  const std::string text = CountryLine("First", " 10 0 0N", " 20 0 0E", "A") + std::string(121, 'x') + "\n" +
                           CountryLine("Never", " 10 0 0N", " 20 0 0E", "B");
  int places = 0;
  EXPECT_EQ(ConvertCountryText(text, &places), "10.000 20.000 First, A\n");
  EXPECT_EQ(places, 1);
  EXPECT_EQ(ConvertCountryText("", &places), "");
  EXPECT_EQ(places, 0);
  // Control bytes in a name do not split the database's lines.
  std::string odd = CountryLine("Tab\tand\rCR", " 10 0 0N", " 20 0 0E", "A");
  // The tab and the carriage return each become one blank. The places stay one to a line, which
  // the database format relies on.
  EXPECT_EQ(ConvertCountryText(odd, &places), "10.000 20.000 Tab and CR, A\n");
}

TEST(CountryFile, TheFileIsWrittenBesideItAndBadFilesSaySo) {
  const std::string folder = TestFolder();
  const std::string country = folder + "/np.txt";
  std::ofstream(country, std::ios::binary) << CountryLine("Pokhara", " 281200N", " 835900E", "Gandaki");
  std::string written, error;
  ASSERT_TRUE(ConvertCountryFile(country, &written, &error)) << error;
  // The output takes the input's folder and base name, with .dat in place of .txt.
  EXPECT_EQ(written, folder + "/np.dat");
  std::ifstream in(written);
  std::string line;
  std::getline(in, line);
  // 28 + 12/60 = 28.200 and 83 + 59/60 = 83.983.
  EXPECT_EQ(line, "28.200 83.983 Pokhara, Gandaki");

  EXPECT_FALSE(ConvertCountryFile(folder + "/missing.txt", &written, &error));
  EXPECT_EQ(error, "ERROR: Couldn't load file.");
  const std::string notCountry = folder + "/notes.txt";
  std::ofstream(notCountry) << "just some notes\n";
  // A text without a single place is an error here, while ConvertCountryText merely returns an
  // empty string for it.
  EXPECT_FALSE(ConvertCountryFile(notCountry, &written, &error));
  EXPECT_NE(error.find("No places"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder + "/notes.dat"));  // nothing half-written
  // A folder already holding the output's name makes the final replacement fail, although the
  // country file itself is good.
  std::filesystem::create_directory(folder + "/blocked.dat");      // the output cannot be made
  const std::string blocked = folder + "/blocked.txt";
  std::ofstream(blocked, std::ios::binary) << CountryLine("Pokhara", " 281200N", " 835900E", "Gandaki");
  EXPECT_FALSE(ConvertCountryFile(blocked, &written, &error));
  // The reason goes with the message.
  EXPECT_EQ(error, "ERROR: Couldn't create dat file (could not replace the file (Is a directory)).");
}

TEST(CountryFile, AFileThatCannotBeReadIsSaidBeforeAnyQuestion) {
  for (const auto& f : olx::testing::SpecialFiles("country")) {
    std::string written, error;
    int asked = 0;
    // The callback counts its calls and answers true through the comma operator. A refusal
    // therefore comes from reading the input and not from the answer.
    EXPECT_FALSE(ConvertCountryFile(f.path, &written, &error, [&](const std::string&) { return ++asked, true; }));
    EXPECT_EQ(asked, 0) << f.what;
    EXPECT_NE(error.find(f.words), std::string::npos) << error;
  }
}

TEST(CountryFile, AFailedWriteKeepsTheOldDatabaseAndSaysSo) {
  const std::string country = TestFolder() + "/kept-country.txt";
  olx::testing::WriteText(country, CountryLine("Pokhara", " 281200N", " 835900E", "Gandaki"));
  const std::string database = CountryDatabasePath(country);
  // An old database has to be there first: it is what the question is about and what a failed
  // write could destroy.
  olx::testing::WriteText(database, "1 2 OLD\n");
  int asked = 0;
  for (const SaveFault fault : {SaveFault::kWrite, SaveFault::kSync}) {
    std::string written, error;
    // The fault is set just before the conversion and cleared right after it, before the checks,
    // so that it cannot reach the writes of the next round or of other tests.
    InjectSaveFault(fault);
    EXPECT_FALSE(ConvertCountryFile(country, &written, &error, [&](const std::string& d) {
      EXPECT_EQ(d, database);
      return ++asked, true;
    }));
    InjectSaveFault(SaveFault::kNone);
    EXPECT_NE(error.find("Couldn't create dat file"), std::string::npos) << error;
    // The old content must survive byte for byte, even though the answer to the question was to go
    // on.
    EXPECT_EQ(olx::testing::ReadText(database), "1 2 OLD\n");
  }
  // One question for each of the two faults: the old file is still there in the second round, so
  // it is asked about again.
  EXPECT_EQ(asked, 2);
  olx::testing::FullDisk disk;
  // Only the full-disk part below is skipped; the checks above have already run.
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  disk.Place("np.txt", olx::testing::ReadText(country));
  // The old database goes in before the disk is filled, so that there is no room left for a new
  // one beside it.
  disk.PlaceThenFill("np.dat", "1 2 OLD\n");
  std::string written, error;
  // No callback is given this time, and the conversion still goes as far as the write although
  // np.dat exists.
  EXPECT_FALSE(ConvertCountryFile(disk.Path("np.txt"), &written, &error));
  EXPECT_NE(error.find("Couldn't create dat file"), std::string::npos) << error;
  EXPECT_EQ(olx::testing::ReadText(disk.Path("np.dat")), "1 2 OLD\n");
}

}  // namespace
