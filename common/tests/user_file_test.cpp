// The readers' one way into a user's file: a pipe, a device such as
// /dev/zero (through a link), a folder or a file larger than the reader's
// kind allows is refused at once, with words that say what it is; a regular
// file is read whole.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/file_helpers.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/text_compare.h"
#include "common/weather_file.h"
#include "testing/file_contents.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::TestFolder;

TEST(UserFile, SpecialFilesAreRefusedAtOnceAndNamed) {
  for (const auto& f : olx::testing::SpecialFiles("user-file")) {
    QElapsedTimer clock;
    clock.start();
    std::string bytes, why = "unset";
    EXPECT_FALSE(ReadUserFile(f.path, 1 << 20, bytes, &why)) << f.what;
    EXPECT_NE(why.find(f.words), std::string::npos) << f.what << ": " << why;
    why = "unset";
    std::FILE* stream = OpenUserFile(f.path, 1 << 20, &why);
    EXPECT_EQ(stream, nullptr) << f.what;
    if (stream) std::fclose(stream);
    EXPECT_NE(why.find(f.words), std::string::npos) << f.what << ": " << why;
    EXPECT_NE(UserFileMessage(f.path, why).find(f.path), std::string::npos);
    EXPECT_LT(clock.elapsed(), 2000) << f.what;
  }
}

TEST(UserFile, AFileLargerThanItsKindIsRefusedBeforeItIsRead) {
  const std::string path = TestFolder() + "/sparse-large.txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(::truncate(path.c_str(), off_t(3) << 30), 0);  // 3 GB of nothing
  std::string bytes, why;
  EXPECT_FALSE(ReadUserFile(path, 16 << 20, bytes, &why));
  EXPECT_NE(why.find("is larger than"), std::string::npos) << why;
  EXPECT_NE(why.find("16 MB"), std::string::npos) << why;
  EXPECT_TRUE(bytes.empty());
  std::filesystem::remove(path);
}

TEST(UserFile, ARegularFileIsReadWholeAndAMissingOneHasNoWords) {
  const std::string path = TestFolder() + "/plain.txt";
  olx::testing::WriteText(path, "line one\nline two\n");
  std::string bytes, why = "unset";
  ASSERT_TRUE(ReadUserFile(path, 1024, bytes, &why));
  EXPECT_EQ(bytes, "line one\nline two\n");
  EXPECT_EQ(why, "");
  EXPECT_FALSE(ReadUserFile(TestFolder() + "/no-such-file.txt", 1024, bytes, &why));
  EXPECT_EQ(why, "");  // the reader says it in its own words
}

TEST(UserFile, TheWeatherReaderRefusesSpecialFilesWithoutWaiting) {
  for (const auto& f : olx::testing::SpecialFiles("weather")) {
    QElapsedTimer clock;
    clock.start();
    LocationData record{};
    const WeatherFileResult result = ReadWeatherFile(f.path, record);
    EXPECT_EQ(result.status, WeatherFileStatus::CannotOpen) << f.what;
    EXPECT_NE(result.reason.find(f.words), std::string::npos) << f.what << ": " << result.reason;
    EXPECT_LT(clock.elapsed(), 2000) << f.what;
  }
}

TEST(TextCut, AFieldNeverEndsInHalfAUtf8Character) {
  const struct {
    std::string text;
    std::size_t most;
    std::size_t cut;
  } cases[] = {
      {"short", 31, 5},
      {std::string(30, 'a') + "\xC3\xA9", 31, 30},            // an e-acute across the end: left out
      {std::string(29, 'a') + "\xC3\xA9", 31, 31},            // it fits whole
      {std::string(29, 'a') + "\xE2\x82\xAC", 31, 29},        // a euro sign of three bytes
      {std::string(28, 'a') + "\xF0\x9F\x8C\x8D" "b", 31, 28},  // four bytes
      {std::string(30, 'a') + "\xE9\xE9", 31, 31},            // Latin-1 bytes: cut where asked
  };
  for (const auto& c : cases) EXPECT_EQ(TextCutLength(c.text, c.most), c.cut) << c.text;

  // "setlocname" with a long name: the site keeps whole characters.
  SunPositionClass sun;
  // The fifth "ô" takes bytes 30 and 31: a plain cut at 31 keeps half of it.
  const std::string name = "Rh\xC3\xB4ne Rh\xC3\xB4ne Rh\xC3\xB4ne Rh\xC3\xB4ne Rh\xC3\xB4ne";
  ASSERT_EQ(static_cast<unsigned char>(name[31]) & 0xC0, 0x80);
  ASSERT_GT(name.size(), 31u);
  sun.SetPlaceName(name.c_str());
  const std::string kept(sun.placeName);
  EXPECT_EQ(kept.size(), 30u);
  EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
  EXPECT_EQ(TextCutLength(kept, kept.size()), kept.size());
  EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
}

}  // namespace
