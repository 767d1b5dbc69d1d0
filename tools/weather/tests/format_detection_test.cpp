// What the detector makes of the first lines of a file.
#include <gtest/gtest.h>

#include "tools/weather/format_detection.h"
#include "tools/weather/tests/support/weather_test_support.h"

namespace {

// Runs DetectFileFormat on written and shipped sample files and checks the code it returns.
// Signature cases must be settled by the first line, while a file without a known one leads to the
// separator question, answered by a stub that counts its calls and checks the wording. The stub's
// callback holds a pointer to its own object, so that object must outlive the detection call. The
// signature table has to be registered first, and detection may also write a guessed preset into
// it.
struct Asked {
  int count = 0;
  int answer = kAnswerYes;
  std::function<int(const std::string&, const std::string&)> Ask() {
    return [this](const std::string& text, const std::string& caption) {
      ++count;
      EXPECT_EQ(text, kSeparatorQuestion);
      EXPECT_EQ(caption, kSeparatorQuestionCaption);
      return answer;
    };
  }
};

TEST(FormatDetection, Signatures) {
  ImportFormatTable table;
  RegisterWeatherSignatures(table);
  Asked asked;
  struct Case {
    std::string first;
    int code;
  };
  // The explicit length of 19 (15 characters, the zero byte and xyz) keeps the text behind the
  // embedded zero; a plain literal would end at the zero.
  const Case cases[] = {{std::string("tev_WEA_ver1.10\0xyz", 19), kDetectWeatherFile},
                        {"tev_LOC_ver3.00", kDetectLocationLibrary},
                        {"STN_NUx heading", kDetectStationObservations},
                        {"LOCATION,Perth,WA", kDetectEnergyPlus}};
  for (const Case& c : cases)
    EXPECT_EQ(DetectFileFormat(weather_test::WriteTemp("sig.txt", c.first + "\n1,2\n"), table, asked.Ask()), c.code)
        << c.first;
  // The second line "1,2" contains a comma, yet the signature decides before separators matter, so
  // the question must not have come up.
  EXPECT_EQ(asked.count, 0);
  EXPECT_EQ(DetectFileFormat(weather_test::DataPath("723170TYA.CSV"), table, asked.Ask()), kDetectTmy3);
  EXPECT_EQ(DetectFileFormat(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"), table, asked.Ask()),
            kDetectEnergyPlus);
  EXPECT_EQ(DetectFileFormat("/nonexistent/file.txt", table, asked.Ask()), kDetectUnreadable);
}

TEST(FormatDetection, SeparatorQuestionAskedOnce) {
  ImportFormatTable table;
  RegisterWeatherSignatures(table);
  // The first line has no separator but the next three use a comma, a semicolon and a bar, so a
  // detector asking per line or per separator would push the count above 1.
  const std::string path = weather_test::WriteTemp("sep.txt", "a b\n1,2,3\n4;5\n6|7\n");
  Asked yes;
  EXPECT_EQ(DetectFileFormat(path, table, yes.Ask()), kDetectSeparatedValues);
  Asked no;
  no.answer = kAnswerNo;
  EXPECT_EQ(DetectFileFormat(path, table, no.Ask()), kDetectFixedColumns);
  EXPECT_EQ(no.count, 1);
  Asked cancel;
  cancel.answer = kAnswerCancel;
  EXPECT_EQ(DetectFileFormat(path, table, cancel.Ask()), kDetectCancelled);
}

TEST(FormatDetection, PresetGuessedFromLineLength) {
  ImportFormatTable table;
  RegisterWeatherSignatures(table);
  const std::string tmy2 = weather_test::Tmy2Year([](int, int, int) { return 1; }, 2);
  DetectionPreview preview;
  Asked asked;
  EXPECT_EQ(DetectFileFormat(weather_test::WriteTemp("t.tm2", tmy2), table, asked.Ask(), &preview),
            kDetectFixedColumns);
  EXPECT_EQ(table.detectedFormat, kPresetTmy2);
  EXPECT_EQ(table.components[kComponentTemperature].startColumn, 67);
  EXPECT_EQ(preview.lines.size(), 25u);
  EXPECT_EQ(asked.count, 0);
  // A line that is not the first hour of 1 January guesses nothing.
  EXPECT_EQ(GuessPresetFromLine(std::string(3, ' ') + "0201" + std::string(140, ' ')), -1);
  // Here the month and day digits stand at the very start of a 24-character line, and that is
  // enough for a preset without any file.
  EXPECT_EQ(GuessPresetFromLine("0101" + std::string(20, ' ')), kPresetNatHers);
  EXPECT_EQ(GuessPresetFromLine(std::string(200, ' ')), -1);
}

}  // namespace
