// Mutation tests of the place database reader: truncations and changed
// bytes of a real compressed database and of plain text never crash, hang
// or read outside the file; a damaged file is refused with a message.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tools/location/place_database.h"
#include "tools/location/place_search.h"

namespace {

// A small compressed database made from the head of the shipped text.
std::string SmallCompressed(std::string* plain) {
  std::ifstream in(std::string(ORIELUX_SOURCE_DATA_DIR) + "/location/Geodex.datz", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text, error;
  EXPECT_TRUE(DatabaseText(bytes.str(), &text, &error)) << error;
  *plain = text.substr(0, text.find('\n', 6000) + 1);
  return bytes.str();
}

TEST(PlaceDatabaseMutations, TruncatedAndChangedFilesAreReadSafely) {
  std::string plain;
  const std::string shipped = SmallCompressed(&plain);
  const std::string compressed = shipped.substr(0, 4096);  // a truncation of the real file
  uint32_t seed = 0x5eed;
  auto next = [&] {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7fff;
  };
  for (const std::string& original : {plain, compressed}) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes = original.substr(0, next() % (original.size() + 1));
      const int changes = int(next() % 8);
      for (int i = 0; i < changes && !bytes.empty(); ++i) bytes[next() % bytes.size()] = char(next() & 0xff);
      PlaceDatabase db;
      std::string error;
      if (db.LoadBytes(bytes, &error)) {
        for (const LocationEntry& e : db.Entries()) EXPECT_LE(e.name.size(), kMaxNameLength);
        bool more = false;
        FindByName(db, "A", 50, &more);
        FindInBox(db, 0, 0, 90, 50, &more);
      } else {
        EXPECT_FALSE(error.empty());
      }
    }
  }
  // Stated sizes around the real one.
  for (uint32_t size : {0u, 1u, 100u, 0x7fffffffu, 0xffffffffu}) {
    std::string bytes = shipped.substr(0, 20000);
    bytes[8] = char(size);
    bytes[9] = char(size >> 8);
    bytes[10] = char(size >> 16);
    bytes[11] = char(size >> 24);
    PlaceDatabase db;
    std::string error;
    EXPECT_FALSE(db.LoadBytes(bytes, &error)) << size;
  }
}

}  // namespace
