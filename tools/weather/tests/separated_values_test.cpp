// Separated-value import and export: token lists, definition files, the
// reader's date rules and the writer's formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <vector>

#include "testing/decimal_comma_locale.h"
#include "testing/test_folder.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/units_catalogue.h"
#include "tools/weather/weather_text.h"

namespace {

// Exercises the column list of a separated-value file and the two conversions driven by it. A
// SeparatedClass holds the separators and an ordered run of tokens, each with a code, units, a
// multiplier and a format. ReadSeparatedValues follows that list to turn text into an HourlyTable
// of integers, with temperatures in tenths, and WriteSeparatedValues follows it back to text. The
// list itself can come from a definition file, a heading line or a ready-made column set, so
// several tests save or print a list, load it again and compare the two or the hours they yield.
SeparatedClass List(const std::vector<SeparatedToken>& tokens, const std::string& separators = ",") {
  SeparatedClass list(separators);
  for (const SeparatedToken& t : tokens) list.Add(t);
  return list;
}

// Units of -2 and an empty format ask for the column's defaults: Add turns them into 10 and "6.1"
// for temperature. The multiplier is always 1.0, so a test that wants another sets it afterwards
// or builds the token itself.
SeparatedToken T(int code, int units = -2, const std::string& format = "") { return {code, units, 1.0, format}; }

TEST(SeparatedList, AddInsertDeleteSwapAndDefaults) {
  SeparatedClass list;
  EXPECT_EQ(list.Separators(), ",;|:\t");
  EXPECT_EQ(list.Add(T(kTokenTemperature)), 0);
  EXPECT_EQ(list.GetUnits(0), 10);
  EXPECT_EQ(list.GetFormat(0), "6.1");
  EXPECT_EQ(list.Add(T(kTokenWindSpeed, 41, "7.2")), 1);
  EXPECT_EQ(list.GetFormat(1), "7.2");
  // Add answers with the new token's index, Insert with the count after it, here 3. A position
  // past the end is refused with 0 and leaves the list as it was.
  EXPECT_EQ(list.Insert(T(kTokenMonth), 0), 3);
  EXPECT_EQ(list.GetComponent(0), kTokenMonth);
  EXPECT_EQ(list.Insert(T(kTokenMonth), 9), 0);
  EXPECT_EQ(list.Swap(0, 2), 1);
  EXPECT_EQ(list.GetComponent(2), kTokenMonth);
  EXPECT_EQ(list.Delete(1), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Delete(5), 0);
  EXPECT_EQ(list.GetComponent(7), 0);
  EXPECT_EQ(list.GetFormat(7), "");
  EXPECT_EQ(list.GetMultiplier(7), 1.0);
  list.SetMultiplier(1, -3.0);  // a date token keeps 1 or 0
  EXPECT_EQ(list.GetMultiplier(1), 0.0);
  std::string label;
  list.Add(T(kTokenHour, 2));
  list.ConvertUnits(2, kUnitsLabel, 0, &label);
  EXPECT_EQ(label, "(1-24)");
  EXPECT_STREQ(SeparatedComponentName(0, true), "<Blank Space>");
  EXPECT_STREQ(SeparatedComponentName(3), "Bad Index");
}

TEST(SeparatedList, DefinitionFileRoundTrip) {
  // The percent sign shows that separators are written as plain text: used as a printf format, %s
  // would ask for an argument that is not there.
  SeparatedClass list = List({T(kTokenMonth, 2), T(kTokenTemperature, 11, "7.2"), T(kTokenSeparator), T(0)}, ",%s;");
  list.SetMultiplier(1, 1.5);
  const std::string path = weather_test::WriteTemp("list.ccf", "");
  std::string error;
  ASSERT_EQ(list.WriteDefinition(path, error), 1);
  EXPECT_EQ(weather_test::ReadAll(path).substr(0, 31), "# SKYVANE Separated Data File\n\n");
  SeparatedClass read;
  ASSERT_EQ(read.ReadDefinition(path, error), 1) << error;
  EXPECT_EQ(read.Separators(), ",%s;");
  ASSERT_EQ(read.Count(), list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(read.GetComponent(i), list.GetComponent(i));
    EXPECT_EQ(read.GetUnits(i), list.GetUnits(i));
    EXPECT_EQ(read.GetFormat(i), list.GetFormat(i));
    EXPECT_DOUBLE_EQ(read.GetMultiplier(i), list.GetMultiplier(i));
  }
  EXPECT_EQ(read.componentSet, kTokenMonth | kTokenTemperature);
  // The older "svalue:" lines and a damaged file.
  const std::string old = weather_test::WriteTemp("old.ccf", "token: 16 10 1.0 5.2 Air\nsvalue: 512 3.6\n");
  // The list still holds the four tokens of the round trip, which a successful load replaces. The
  // svalue line gives the second column units of -1, the mark of a column with its own multiplier,
  // like the rain column of the heading test.
  ASSERT_EQ(read.ReadDefinition(old, error), 1);
  EXPECT_EQ(read.GetUnits(1), -1);
  EXPECT_EQ(read.GetFormat(1), "5.2");
  const std::string bad = weather_test::WriteTemp("bad.ccf", "token: 16 10 1.0 5.2\ntoken: 77 1 1 1\n");
  // The first line of this file is good and the second is not. Had tokens gone into the list as
  // they were read, the count would now be 1; 2 is the list of the load before.
  EXPECT_EQ(read.ReadDefinition(bad, error), 0);
  EXPECT_NE(error.find("names no column"), std::string::npos);
  EXPECT_EQ(read.Count(), 2);  // unchanged
}

ImportResult Read(const SeparatedClass& list, const std::string& text, HourlyTable& hours) {
  // Each value starts as 7, so a slot the reader left alone would show up instead of passing as a
  // real 0, for instance the cloud slot when no cloud column is read.
  hours.values.fill(7);
  return ReadSeparatedValues(list, text, ImportSite{}, hours);
}

// Separators that end in a TAB or are blanks only come back from a saved
// definition as they were written, and a tab-separated year read with the
// reloaded list lands in its columns.
TEST(SeparatedList, DefinitionKeepsTabAndBlankSeparators) {
  struct Case {
    std::string separators, expected;
  } cases[] = {{",;|:\t", ",;|:\t"}, {"\t", "\t"}, {" ", " "}, {" \t", "\t"}, {"\t,", "\t,"}, {" ,", ","}};
  // A leading blank is lost when another separator follows it: " ," returns as ",", since it
  // cannot be told from the blank after the line's label.
  for (const Case& c : cases) {
    const SeparatedClass list = List({T(kTokenTemperature, 10), T(kTokenRelativeHumidity, 20)}, c.separators);
    const std::string path = weather_test::WriteTemp("separators.ccf", "");
    std::string error;
    ASSERT_EQ(list.WriteDefinition(path, error), 1) << error;
    SeparatedClass read;
    ASSERT_EQ(read.ReadDefinition(path, error), 1) << error;
    EXPECT_EQ(read.Separators(), c.expected) << "written as \"" << c.separators << "\"";
  }
  // A definition made on Windows: the line end's CR is no separator.
  SeparatedClass read;
  std::string error;
  const std::string crlf = weather_test::WriteTemp("crlf.ccf", "separators: ,\t\r\ntoken:  16  10  1.0  6.1  Air\r\n");
  ASSERT_EQ(read.ReadDefinition(crlf, error), 1) << error;
  EXPECT_EQ(read.Separators(), ",\t");
  // The program's own import list saved and loaded again still splits a
  // tab-separated year: hour h of day d holds d % 30 + h / 10 degrees and
  // 40 + h % 50 percent.
  SeparatedClass defaults;
  defaults.Add(T(kTokenTemperature, 10));
  defaults.Add(T(kTokenRelativeHumidity, 20));
  const std::string path = weather_test::WriteTemp("defaults.ccf", "");
  ASSERT_EQ(defaults.WriteDefinition(path, error), 1) << error;
  SeparatedClass reloaded;
  ASSERT_EQ(reloaded.ReadDefinition(path, error), 1) << error;
  std::string text;
  // Hours 3, 13 and 23 share the tenths digit h % 10, but their humidities 43, 53 and 63 differ,
  // so an hour stored in the wrong place is still noticed.
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h)
      text += std::to_string(d % 30) + "." + std::to_string(h % 10) + "\t" + std::to_string(40 + h % 50) + "\n";
  HourlyTable hours;
  const ImportResult r = Read(reloaded, text, hours);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(hours.at(0, 0, kSlotTemperature), 0);
  EXPECT_EQ(hours.at(45, 13, kSlotTemperature), 153);  // 15.3 degrees
  EXPECT_EQ(hours.at(45, 13, kSlotHumidity), 53);
  EXPECT_EQ(hours.at(364, 23, kSlotHumidity), 63);
}

// An export list with a TAB between its columns, saved and loaded again,
// still writes the TAB: 1 January 00:00 at 21.5 degrees is "1<TAB>  21.5".
TEST(SeparatedList, ReloadedTabExportListWritesItsTab) {
  SeparatedClass list = List({T(kTokenMonth, 2, "1.0"), T(kTokenSeparator), T(kTokenTemperature, 10, "6.1")}, "\t");
  const std::string path = weather_test::WriteTemp("export.ccf", "");
  std::string error;
  ASSERT_EQ(list.WriteDefinition(path, error), 1) << error;
  // Starts with a comma, so that a TAB in the output can only have come from the definition file.
  SeparatedClass reloaded(",");
  ASSERT_EQ(reloaded.ReadDefinition(path, error), 1) << error;
  HourlyTable hours;
  hours.values.fill(0);
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) hours.at(d, h, kSlotTemperature) = 215;
  const std::string text = WriteSeparatedValues(reloaded, hours.values.data(), ImportSite{});
  EXPECT_EQ(text.substr(0, text.find('\n')), "1\t  21.5");
}

TEST(SeparatedValues, WithoutDateColumnsLinesAreConsecutiveHours) {
  const SeparatedClass list = List({T(kTokenTemperature), T(kTokenRelativeHumidity)});
  std::string text;
  for (int n = 0; n < 8800; ++n) text += std::to_string(n % 30) + "," + std::to_string(n % 100) + "\n";
  HourlyTable hours;
  const ImportResult r = Read(list, text, hours);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(hours.at(0, 0, kSlotTemperature), 0);
  EXPECT_EQ(hours.at(0, 23, kSlotTemperature), 230);
  EXPECT_EQ(hours.at(1, 0, kSlotTemperature), 240);
  EXPECT_EQ(hours.at(364, 23, kSlotHumidity), 8759 % 100);
  EXPECT_EQ(r.linesRead, 8760);
  // No wind direction column: every hour calm; no cloud column: 0.
  EXPECT_EQ(hours.at(100, 5, kSlotWindDirection), kCalmSector);
  EXPECT_EQ(hours.at(100, 5, kSlotCloud), 0);
}

TEST(SeparatedValues, EmptyFieldsKeepTheirColumns) {
  const SeparatedClass list = List({T(kTokenTemperature), T(kTokenCloud), T(kTokenRelativeHumidity)});
  std::string text;
  text += "20.5,30,60\n";
  // Two commas in a row must count as an empty field. Merged into one, they would shift 60 into
  // the cloud column and leave the humidity without a value.
  for (int n = 1; n < 8760; ++n) text += "20.5,,60\n";
  HourlyTable hours;
  const ImportResult r = Read(list, text, hours);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(hours.at(3, 3, kSlotHumidity), 60);
  EXPECT_EQ(hours.at(3, 3, kSlotCloud), 30);  // an empty field: the value before
  EXPECT_EQ(r.missingValues, 8759);
  EXPECT_EQ(hours.at(3, 3, kSlotTemperature), 205);
  // Blanks run together: a space-separated file with aligned columns.
  SeparatedClass blanks = List({T(kTokenTemperature), T(kTokenRelativeHumidity)}, " \t");
  std::string aligned;
  // The blanks and the TAB between the two numbers count as one separator, and the leading blanks
  // open no empty column.
  for (int n = 0; n < 8760; ++n) aligned += "  20.5  \t  60\n";
  ASSERT_TRUE(Read(blanks, aligned, hours).ok);
  EXPECT_EQ(hours.at(3, 3, kSlotHumidity), 60);
}

// Month, day and hour columns (1-based) with global and diffuse radiation.
std::string DatedYear(const std::function<std::string(int, int, int, int)>& rest) {
  // The rest callback supplies everything after the hour, its leading comma included, so each test
  // decides how many columns follow the three date columns. It is called with the 0-based day and
  // hour, while the text carries the hour as h + 1.
  std::string text = "month,day,hour,values\n";
  for (int d = 0; d < 365; ++d) {
    int month, dom;
    weather_test::MonthDay(d, month, dom);
    for (int h = 0; h < 24; ++h)
      text += std::to_string(month) + "," + std::to_string(dom) + "," + std::to_string(h + 1) + rest(d, h, month, dom) + "\n";
  }
  return text;
}

TEST(SeparatedValues, DirectBeamFromGlobalAndDiffuse) {
  const SeparatedClass list = List({T(kTokenMonth, 2), T(kTokenDay, 2), T(kTokenHour, 2), T(kTokenTemperature),
                                    T(kTokenGlobal), T(kTokenDiffuse)});
  HourlyTable hours;
  const ImportResult r = Read(list, DatedYear([](int, int h, int, int) {
                                return std::string(",20,") + (h == 11 ? "500" : "0") + "," + (h == 11 ? "100" : "0");
                              }),
                              hours);
  ASSERT_TRUE(r.ok) << r.message;
  // Perth in June at 11:30: the sun about 34 degrees high.
  const int direct = hours.at(171, 11, kSlotDirect);
  // The beam is the global less the diffuse radiation, 500 - 100 = 400 on the horizontal, divided
  // by the sine of the sun's height: 400 / 0.559 is about 715. Day 171 is 21 June, and the 30
  // either way allows for the rounded angle.
  EXPECT_NEAR(direct, 400.0 / std::sin(34.0 * M_PI / 180.0), 30.0);
  EXPECT_EQ(hours.at(171, 2, kSlotDirect), 0);
}

TEST(SeparatedValues, GapsTakeTheLaterLineAndMissingHoursAreRefused) {
  const SeparatedClass list = List({T(kTokenMonth, 2), T(kTokenDay, 2), T(kTokenHour, 2), T(kTokenTemperature)});
  HourlyTable hours;
  // Every third hour only: the hours between take the later line's values.
  std::string sparse = "month,day,hour,t\n";
  // Lines exist for hours 2, 5, 8 and so on up to 23 and carry the hour as degrees. Hour 0
  // therefore gets 2.0 from the line of hour 2, and hour 3 gets 5.0 from that of hour 5.
  for (int d = 0; d < 365; ++d) {
    int month, dom;
    weather_test::MonthDay(d, month, dom);
    for (int h = 2; h < 24; h += 3)
      sparse += std::to_string(month) + "," + std::to_string(dom) + "," + std::to_string(h + 1) + "," +
                std::to_string(h) + "\n";
  }
  ASSERT_TRUE(Read(list, sparse, hours).ok);
  EXPECT_EQ(hours.at(10, 0, kSlotTemperature), 20);
  EXPECT_EQ(hours.at(10, 3, kSlotTemperature), 50);
  // A text that stops in June is refused, and says where the data end.
  const std::string year = DatedYear([](int, int, int, int) { return ",12"; });
  const ImportResult cut = Read(list, year.substr(0, year.size() / 2), hours);
  EXPECT_FALSE(cut.ok);
  EXPECT_NE(cut.message.find("no data for"), std::string::npos) << cut.message;
  const ImportResult hot = Read(list, DatedYear([](int d, int, int, int) { return d == 99 ? ",99.9" : ",12"; }), hours);
  EXPECT_FALSE(hot.ok);
  EXPECT_NE(hot.message.find("out of range"), std::string::npos) << hot.message;
}

TEST(SeparatedValues, ColumnsTheFileDoesNotHoldAreRefused) {
  // A definition that reads rain from a fifth column of a four-column file.
  const SeparatedClass list = List({T(kTokenMonth, 2), T(kTokenDay, 2), T(kTokenHour, 2), T(kTokenTemperature),
                                    T(kTokenRain)});
  HourlyTable hours;
  const ImportResult r = Read(list, DatedYear([](int, int, int, int) { return ",10"; }), hours);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("\"Rainfall (mm)\" from column 5"), std::string::npos) << r.message;
  // Ragged lines: a short line keeps the values of the line before.
  std::string ragged = DatedYear([](int d, int, int, int) { return d == 5 ? std::string(",11") : ",11,0.4"; });
  // Rain is missing on day 5 only, so the text is accepted, unlike the one above where no line had
  // it. The 0.4 from the end of day 4 carries on through day 5 and is stored as 4.
  const ImportResult rr = Read(list, ragged, hours);
  ASSERT_TRUE(rr.ok) << rr.message;
  EXPECT_EQ(hours.at(5, 3, kSlotRain), 4);
}

TEST(SeparatedValues, HugeLinesAndBinaryText) {
  const SeparatedClass list = List({T(kTokenTemperature), T(kTokenRelativeHumidity)});
  HourlyTable hours;
  std::string huge(3u << 20, '7');
  huge += "\n";
  EXPECT_FALSE(Read(list, huge, hours).ok);
  std::string binary;
  // 7919 is odd, so 256 steps in a row give each byte value once, NUL and line ends among them,
  // and the text is the same on each run. The largest product, 199999 x 7919 = 1,583,792,081,
  // still fits a 32-bit int; a much longer text would overflow it.
  for (int i = 0; i < 200000; ++i) binary += char(i * 7919 % 256);
  EXPECT_FALSE(Read(list, binary, hours).ok);
}

TEST(SeparatedValues, TwentyNinthOfFebruaryIsSkipped) {
  const SeparatedClass list = List({T(kTokenMonth, 2), T(kTokenDay, 2), T(kTokenHour, 2), T(kTokenTemperature)});
  std::string text = DatedYear([](int, int, int, int) { return ",10"; });
  std::string leap;
  for (int h = 0; h < 24; ++h) leap += "2,29," + std::to_string(h + 1) + ",30\n";
  // The search finds the first hour of 1 March because the temperature is 10: 3 January reads
  // "1,3,1,10", with a 0 where the last comma is sought.
  text.insert(text.find("3,1,1,"), leap);
  HourlyTable hours;
  ASSERT_TRUE(Read(list, text, hours).ok);
  // Indexes 58 and 59 are 28 February and 1 March. Leap-day lines counted as either would put 300
  // there in place of 100.
  EXPECT_EQ(hours.at(58, 5, kSlotTemperature), 100);
  EXPECT_EQ(hours.at(59, 5, kSlotTemperature), 100);
}

TEST(SeparatedValues, ExportFormatsAndCalm) {
  HourlyTable hours;
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      hours.at(d, h, kSlotTemperature) = int16_t(-15 + h);
      hours.at(d, h, kSlotHumidity) = 50;
      hours.at(d, h, kSlotWindDirection) = int16_t(h == 0 ? kCalmSector : 4);
      hours.at(d, h, kSlotWindSpeed) = 36;
    }
  // Units 2 count from 1 and units 1 from 0, so 1 January is written as month 001 and day 000. The
  // last token is a blank whose format "2.0" makes the two spaces at the line's end.
  SeparatedClass list = List({T(kTokenMonth, 2), T(kTokenSeparator), T(kTokenDay, 1), T(kTokenSeparator),
                              T(kTokenHour, 2), T(kTokenSeparator), T(kTokenTemperature, 10, "%s"),
                              T(kTokenSeparator), T(kTokenWindDirection, 52, "6.3"), T(kTokenSeparator),
                              T(kTokenWindSpeed, 41, "4.1"), T(0, 0, "2.0")},
                             ";%d");
  const std::string text = WriteSeparatedValues(list, hours.values.data(), ImportSite{});
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8760);
  // A broken format falls back to the column's default ("6.1"); the
  // separators are written as they are.
  EXPECT_EQ(text.substr(0, text.find('\n')), "001;%d000;%d001;%d  -1.5;%d 0.000;%d 1.0  ");
  const std::size_t second = text.find('\n') + 1;
  // Hour 1 has sector 4, which is 4 x 22.5 = 90 degrees, or 1.571 in radians; the calm hour 0 was
  // written as 0.000.
  EXPECT_EQ(text.substr(second, text.find('\n', second) - second), "001;%d000;%d002;%d  -1.4;%d 1.571;%d 1.0  ");
}

TEST(SeparatedValues, ExportIgnoresTheDecimalCommaLocale) {
  HourlyTable hours;
  hours.at(0, 0, kSlotTemperature) = 215;
  const SeparatedClass list = List({T(kTokenTemperature)});
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale";
  const std::string text = WriteSeparatedValues(list, hours.values.data(), ImportSite{});
  // The locale belongs to the whole process, so it goes back to "C" before the check; otherwise
  // later tests could print their numbers with a comma.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(text.substr(0, 7), "  21.5\n");
}

TEST(SeparatedValues, ExportFileFailsCleanly) {
  HourlyTable hours;
  std::string error;
  EXPECT_EQ(WriteSeparatedValuesFile(List({T(kTokenTemperature)}), hours.values.data(), ImportSite{},
                                     "/nonexistent/dir/out.csv", error),
            0);
  EXPECT_EQ(error, kSeparatedCreateError);
}

// The heading names every column and its units where they differ from the
// name's; read back it gives the same columns, and a year written and read
// with them is the year it was.
TEST(SeparatedValues, HeadingNamesTheColumnsAndReadsBackAsThem) {
  SeparatedClass list(";");
  // Units of -1 give the column its own multiplier, which the heading shows as [x2.5]. 2.5 is
  // exact in binary, so EXPECT_EQ can compare it after the trip through text.
  SeparatedToken custom{kTokenRain, -1, 2.5, ""};
  for (const SeparatedToken& t : {T(kTokenMonth, 1), T(kTokenSeparator), T(kTokenDay, 2), T(kTokenSeparator),
                                  T(kTokenHour, 2), T(kTokenSeparator), T(kTokenTemperature, 11), T(kTokenSeparator),
                                  T(kTokenRelativeHumidity), T(kTokenSeparator), custom})
    list.Add(t);
  // Units are added only where they differ from those in the name: the month in units 1 gets "in
  // (0-11)", while day and hour in units 2 match their names and stay bare.
  EXPECT_EQ(SeparatedHeading(list),
            "Month of the Year (1-12) in (0-11);Day of the Month (1-31);Hour of the Day (1-24);"
            "Air Temperature (Dry Bulb - °C) in (°F);Relative Humidity (%);Rainfall (mm) in [x2.5]");
  SeparatedClass read;
  ASSERT_TRUE(ColumnsFromHeading(SeparatedHeading(list), read));
  EXPECT_EQ(read.Separators(), ";");
  ASSERT_EQ(read.Count(), list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(read.GetComponent(i), list.GetComponent(i)) << i;
    EXPECT_EQ(read.GetUnits(i), list.GetUnits(i)) << i;
    EXPECT_EQ(read.GetMultiplier(i), list.GetMultiplier(i)) << i;
  }
  // Not a heading: the list is left alone.
  EXPECT_FALSE(ColumnsFromHeading("1,1,1,20.5,60", read));
  EXPECT_FALSE(ColumnsFromHeading("Month of the Year (1-12),Pressure (kPa)", read));
  EXPECT_EQ(read.Count(), list.Count());

  HourlyTable hours;
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      // Temperatures run from -200 to 49 x 10 - 200 + 23 = 313, or -20.0 to 31.3 degrees, whole
      // tenths that the text can carry without loss.
      hours.at(d, h, kSlotTemperature) = int16_t((d % 50) * 10 - 200 + h);
      hours.at(d, h, kSlotHumidity) = int16_t((d + h) % 101);
      hours.at(d, h, kSlotRain) = int16_t(h == 5 ? 25 : 0);
    }
  SeparatedClass columns;
  SetCommaSeparatedColumns(columns);
  const std::string path = olx::testing::TestFolder() + "/year.csv";
  std::string error;
  ASSERT_EQ(WriteSeparatedValuesFile(columns, hours.values.data(), ImportSite{}, path, error), 1) << error;
  const std::string text = weather_test::ReadAll(path);
  SeparatedClass again;
  ASSERT_TRUE(ColumnsFromHeading(text.substr(0, text.find('\n')), again));
  HourlyTable back;
  const ImportResult r = ReadSeparatedValues(again, text, ImportSite{}, back);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.linesRead, 8760);
  EXPECT_EQ(r.missingValues, 0);
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h)
      for (int slot : {int(kSlotTemperature), int(kSlotHumidity), kSlotRain})
        ASSERT_EQ(back.at(d, h, slot), hours.at(d, h, slot)) << d << " " << h << " " << slot;
}

// A column list that reads dates and nothing else would load a year of
// nothing: refused.
TEST(SeparatedValues, ALineOfDatesWithoutValuesIsNoYear) {
  std::string text;
  // Each line has a usable 20.5, but its column is marked as ignored, so the dates are complete
  // while no weather slot gets a value.
  for (int n = 0; n < 8760; ++n) text += std::to_string(n / 24 + 1) + "," + std::to_string(n % 24 + 1) + ",20.5\n";
  SeparatedClass list = List({T(kTokenJulianDate, 2), T(kTokenSeparator), T(kTokenHour, 2), T(kTokenSeparator),
                              T(kTokenIgnore)});
  HourlyTable hours;
  const ImportResult r = ReadSeparatedValues(list, text, ImportSite{}, hours);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("year without weather"), std::string::npos) << r.message;
}

// The wet bulb written for the hours of the real files never stands above
// their dry bulb, frost or not.
TEST(SeparatedValues, ExportedWetBulbsOfTheRealFilesAreNeverAboveTheDryBulb) {
  for (const char* name : {"723170TYA.CSV", "tmy_45.000_8.000_2005_2023.epw"}) {
    const std::string text = weather_test::ReadAll(weather_test::DataPath(name));
    SeparatedClass list;
    if (std::string(name).find(".epw") != std::string::npos)
      SetEnergyPlusColumns(list);
    else
      SetTmy3Columns(list);
    HourlyTable hours;
    ASSERT_TRUE(ReadSeparatedValues(list, text, ImportSite{}, hours).ok) << name;
    // Both columns are rounded to two decimals alike, which cannot lift a wet bulb above a dry
    // bulb it did not exceed, so the comparison needs no tolerance.
    const SeparatedClass out = List({T(kTokenTemperature, 10, "0.2"), T(kTokenSeparator), T(kTokenWetBulb, 10, "0.2")});
    const std::string csv = WriteSeparatedValues(out, hours.values.data(), ImportSite{});
    LineCursor lines(csv);
    std::string_view line;
    int frosty = 0, n = 0;
    while (lines.Next(line)) {
      const std::size_t comma = line.find(',');
      const double t = NumberOr0(line.substr(0, comma)), wb = NumberOr0(line.substr(comma + 1));
      EXPECT_LE(wb, t) << name << ", hour " << n;
      frosty += t < 0.0;
      ++n;
    }
    EXPECT_EQ(n, 8760);
    // Only the file whose name starts with 7 has to prove that frost occurs; without such hours
    // the comparison would not reach temperatures below zero.
    if (name[0] == '7') {
      EXPECT_GT(frosty, 500) << "the Greensboro year has frosty hours";
    }
  }
}

}  // namespace
