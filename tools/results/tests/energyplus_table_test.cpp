// The EnergyPlus table reader (rows placed by their dates, design days
// skipped, empty fields kept in place, wind in km/h, bad tables refused) and
// the CSV export (8,760 CR LF lines, column names in the header, failures
// reported with the old file kept).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/atomic_file.h"
#include "tools/results/energyplus_table.h"
#include "tools/results/tests/support/sample_results.h"

using namespace heatlens;
using namespace heatlens::testing;

namespace {

// Nine fields: the date, six outside values in a fixed order and one temperature for each space.
// The six share column 0 of the buffer, so this table gives three columns.
const char* const kHeader = "Date/Time,Outdoor,Humidity,Wind,Direct,Ground,Diffuse,Kitchen,Bedroom\n";

// Binary mode keeps the CR LF pairs as they are on disk; a file that cannot be opened gives an
// empty text.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ThermalResultsTable, ReadsTheSampleYearAndSkipsTheDesignDays) {
  const TableLoad load = ReadEnergyPlusCsv(WriteSample("eplusout.csv", SampleEnergyPlusTable(2, true)));
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_TRUE(load.dated);
  EXPECT_EQ(load.lines, 1 + 48 + 8760);
  EXPECT_EQ(load.hoursStored, 8760);
  EXPECT_EQ(load.skippedRows, 48);
  ASSERT_EQ(load.buffer.columns, 3);
  EXPECT_EQ(load.buffer.names[1], "ZONE 1:Zone Mean Air Temperature [C](Hourly)");
  const std::vector<SampleHour>& year = SampleYear(2);
  for (int i : {0, 1, 500, 4000, 8759}) {
    const SampleHour& s = year[std::size_t(i)];
    const int d = i / 24, h = i % 24;
    SCOPED_TRACE(i);
    // The margins fit values rounded in the text: half of 0.01 is within 0.006, and the same
    // rounding of the wind times 3.6 is 0.018, within 0.02.
    EXPECT_NEAR(load.buffer.Get(0, d, h, kAirTemperature), s.outdoor, 0.006);
    EXPECT_NEAR(load.buffer.Get(0, d, h, kWindSpeed), s.windMs * 3.6, 0.02);  // km/h, as from block files
    EXPECT_NEAR(load.buffer.Get(0, d, h, kSolarRadiation), s.direct + s.diffuse, 0.11);
    EXPECT_NEAR(load.buffer.Get(0, d, h, kGroundTemperature), s.ground, 0.006);
    EXPECT_NEAR(load.buffer.Get(1, d, h, kAirTemperature), s.zones[0].air, 0.006);
    EXPECT_NEAR(load.buffer.Get(2, d, h, kAirTemperature), s.zones[1].air, 0.006);
  }
}

TEST(ThermalResultsTable, EmptyFieldsKeepTheirPlace) {
  // The first row leaves humidity, direct and diffuse empty, the second wind, ground and the
  // kitchen. A reader that merges neighbouring commas would take the wind of 3.6 for the humidity
  // and shift the later values.
  const std::string text = std::string(kHeader) + " 01/01  01:00:00,5.0,,3.6,,7.0,,21.5,19.5\n" +
                           " 01/01  02:00:00,6.0,80,,100,,50,,20.5\n";
  const TableLoad load = ReadEnergyPlusText(text);
  ASSERT_TRUE(load.ok) << load.message;
  const ResultBuffer& b = load.buffer;
  EXPECT_EQ(b.Get(0, 0, 0, kAirTemperature), 5.0f);
  EXPECT_FLOAT_EQ(b.Get(0, 0, 0, kWindSpeed), 3.6f * 3.6f);
  EXPECT_EQ(b.Get(0, 0, 0, kGroundTemperature), 7.0f);
  EXPECT_EQ(b.Get(1, 0, 0, kAirTemperature), 21.5f);
  EXPECT_EQ(b.Get(2, 0, 0, kAirTemperature), 19.5f);
  // Direct 100 plus diffuse 50, although the empty ground field lies between them.
  EXPECT_EQ(b.Get(0, 0, 1, kSolarRadiation), 150.0f);
  EXPECT_EQ(b.Get(1, 0, 1, kAirTemperature), 0.0f);
  EXPECT_EQ(b.Get(2, 0, 1, kAirTemperature), 20.5f);
}

TEST(ThermalResultsTable, DateFields) {
  const struct {
    const char* text;
    // The hour of the year from 0, or -1 for text that names none. Dates are month first and a
    // time marks the end of its hour: 02/01 01:00 is 31 * 24 = 744. Midnight as 00:00 belongs to
    // the day before, so 01/02 gives 23 and 01/01 gives -1; 29 February is refused because the
    // year has 365 days.
    int hour;
  } cases[] = {{" 01/01  01:00:00", 0},   {" 01/01  24:00:00", 23}, {"12/31 24:00:00", 8759}, {" 02/01  01:00:00", 744},
               {" 01/01  00:30:00", 0},   {" 01/02  00:00:00", 23}, {"01/01/2009 01:00", 0}, {" 02/29  01:00:00", -1},
               {" 13/01  01:00:00", -1},  {" 01/01  25:00:00", -1}, {" 01/01  24:30:00", -1}, {"Date/Time", -1},
               {"", -1},                  {" 01/01 01:00:00 x", -1}, {" 01/01  00:00:00", -1}};
  for (const auto& c : cases) EXPECT_EQ(TableHourOfYear(c.text), c.hour) << '"' << c.text << '"';
}

// Seven fields are the least a table may have, and its first line must be a heading rather than a
// dated row or plain numbers.
TEST(ThermalResultsTable, BadTablesAreRefused) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {{"empty", ""},
               {"blank lines only", "\n  \n\r\n"},
               {"six fields", "Date,A,B,C,D,E\n 01/01  01:00:00,1,2,3,4,5\n"},
               {"no header", " 01/01  01:00:00,5,6,7,8,9,10,11\n 01/01  02:00:00,5,6,7,8,9,10,11\n"},
               {"numbers as the header", "1,2,3,4,5,6,7,8\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TableLoad load = ReadEnergyPlusText(c.text);
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.message.find("ERROR"), std::string::npos);
    EXPECT_EQ(load.buffer.columns, 0);
  }
  const TableLoad missing = ReadEnergyPlusCsv(SampleFolder("none") + "/absent.csv");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("does not exist"), std::string::npos);
}

TEST(ThermalResultsTable, RaggedAndUndatedTables) {
  // Seven fields: the outside only. Rows without dates count hours from
  // 1 January; rows past the year are counted, not stored; a blank line is
  // passed over; short rows store what they have.
  std::string text = "A,B,C,D,E,F,G\n";
  // Row 3 holds only its temperature and is followed by an empty line; two rows more than the
  // 8,760 hours of the year are written.
  for (int i = 0; i < 8762; ++i) text += "x," + std::to_string(i % 50) + (i == 3 ? "\n\n" : ",1,2,3,4,5\n");
  const TableLoad load = ReadEnergyPlusText(text);
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_FALSE(load.dated);
  EXPECT_EQ(load.buffer.columns, 1);
  EXPECT_EQ(load.lines, 8763);
  EXPECT_EQ(load.hoursStored, 8760);
  // Row 4 lands in hour 4, which shows that the empty line took no hour.
  EXPECT_EQ(load.buffer.Get(0, 0, 4, kAirTemperature), 4.0f);
  EXPECT_EQ(load.buffer.Get(0, 364, 23, kAirTemperature), float(8759 % 50));
  EXPECT_EQ(load.buffer.Get(0, 0, 3, kWindSpeed), 0.0f);
  // A header longer than any line buffer keeps every zone name.
  std::string wide = "Date/Time,A,B,C,D,E,F";
  // Sixty names of about 62 characters make a header line of more than 3,700.
  for (int z = 1; z <= 60; ++z) wide += ",ZONE NUMBER " + std::to_string(z) + " WITH A LONG NAME:Zone Mean Air Temperature [C]";
  wide += "\n 01/01  01:00:00,1,2,3,4,5,6";
  for (int z = 1; z <= 60; ++z) wide += "," + std::to_string(z);
  const TableLoad w = ReadEnergyPlusText(wide + "\n");
  ASSERT_TRUE(w.ok);
  ASSERT_EQ(w.buffer.columns, 61);
  EXPECT_EQ(w.buffer.names[60], "ZONE NUMBER 60 WITH A LONG NAME:Zone Mean Air Temperature [C]");
  EXPECT_EQ(w.buffer.Get(60, 0, 0, kAirTemperature), 60.0f);
}

TEST(ThermalResultsTable, ExportWritesEveryHourWithTheColumnNames) {
  ThermalResultsClass results;
  TableLoad load = ReadEnergyPlusText(std::string(kHeader) + " 01/01  01:00:00,-5.04,0,0,0,0,0,21.25,19.5\n" +
                                      " 12/31  24:00:00,3,0,0,0,0,0,22,18\n");
  ASSERT_TRUE(load.ok);
  results.Adopt(std::move(load.buffer));
  const std::string path = SampleFolder("export") + "/temperatures.csv";
  std::string error;
  ASSERT_TRUE(WriteCsv(path, results, error)) << error;
  const std::string text = ReadAll(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // After the loop start stands just behind the last CR LF, so it equals the text's size only if
  // nothing follows that pair.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size());  // every line ends in CR LF
  ASSERT_EQ(lines.size(), 8761u);
  EXPECT_EQ(lines[0], "DAY, HR, Outside Air, Zone Temperatures..., Outside, Kitchen, Bedroom");
  // Day and hour are counted from 0 and values have one decimal; 21.25, an exact half, is expected
  // as 21.2.
  EXPECT_EQ(lines[1], "000, 00, -5.0, 21.2, 19.5");
  // Hours absent from the table are written as zeros, so two rows still give 8,760 lines.
  EXPECT_EQ(lines[2], "000, 01, 0.0, 0.0, 0.0");
  EXPECT_EQ(lines[8760], "364, 23, 3.0, 22.0, 18.0");
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST(ThermalResultsTable, AFailedExportSaysSoAndKeepsTheOldFile) {
  ThermalResultsClass results;
  results.Adopt(ReadEnergyPlusText(std::string(kHeader) + " 01/01  01:00:00,1,0,0,0,0,0,2,3\n").buffer);
  std::string error;
  EXPECT_FALSE(WriteCsv(SampleFolder("export2") + "/no/such/folder/out.csv", results, error));
  EXPECT_FALSE(error.empty());
  const std::string path = WriteSample("export2/old.csv", std::string("old contents"));
  // Set after the old file is on disk, so that the fault falls on the export's write and not on
  // the preparation.
  InjectSaveFault(SaveFault::kWrite);
  EXPECT_FALSE(WriteCsv(path, results, error));
  EXPECT_EQ(ReadAll(path), "old contents");
}
