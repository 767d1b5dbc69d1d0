// Mutation tests of the country-file conversion: truncated and changed
// country text never crashes or reads outside its lines, and whatever it
// writes reads back as a place database.
#include <gtest/gtest.h>

#include <string>

#include "tools/location/country_file.h"
#include "tools/location/place_database.h"

namespace {

std::string Fixture() {
  std::string text;
  for (int i = 0; i < 12; ++i) {
    std::string line(121, ' ');
    line.replace(3, 12, "PLACE NUMBER");
    line.replace(79, 8, " 27 42 1N");
    line.replace(88, 8, " 85 19 1E");
    text += line + "REGION " + std::to_string(i) + "   \r\n";
  }
  return text + std::string(300, 'L') + "\n";
}

TEST(CountryFileMutations, TruncatedAndChangedTextConvertsSafely) {
  const std::string original = Fixture();
  uint32_t seed = 0xc0ffee;
  auto next = [&] {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 400; ++round) {
    std::string bytes = original.substr(0, next() % (original.size() + 1));
    const int changes = int(next() % 12);
    for (int i = 0; i < changes && !bytes.empty(); ++i) bytes[next() % bytes.size()] = char(next() & 0xff);
    int places = 0;
    const std::string out = ConvertCountryText(bytes, &places);
    EXPECT_LE(places, 14);
    PlaceDatabase db;
    std::string error;
    ASSERT_TRUE(db.LoadBytes(out, &error)) << error;
    EXPECT_EQ(int(db.Entries().size()), places);
  }
}

}  // namespace
