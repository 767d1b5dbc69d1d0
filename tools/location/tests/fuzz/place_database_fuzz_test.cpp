// Mutation tests of the place database reader: truncations and changed
// bytes of a real compressed database and of plain text never crash, hang
// or read outside the file; a damaged file is refused with a message.
#include <gtest/gtest.h>

#include <zlib.h>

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

// The text packed as the shipped file is: signature, stated size, zlib stream.
std::string Pack(const std::string& text) {
  uLongf size = compressBound(uLong(text.size()));
  std::string packed(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                      reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9),
            Z_OK);
  packed.resize(size);
  const uint32_t n = uint32_t(text.size());
  return std::string("GEODEXZ1") + char(n) + char(n >> 8) + char(n >> 16) + char(n >> 24) + packed;
}

TEST(PlaceDatabaseMutations, TruncatedAndChangedFilesAreReadSafely) {
  std::string plain;
  const std::string shipped = SmallCompressed(&plain);
  // The head of the real places packed alone: a mutation unpacks a few
  // kilobytes, not the whole database.
  const std::string compressed = Pack(plain);
  {
    PlaceDatabase db;
    std::string error;
    ASSERT_TRUE(db.LoadBytes(compressed, &error)) << error;
    EXPECT_GT(db.Entries().size(), 100u);
  }
  // A truncation of the real file is refused by its stated size.
  for (std::size_t size : {std::size_t(13), std::size_t(4096), shipped.size() / 2, shipped.size() - 1}) {
    PlaceDatabase db;
    std::string error;
    EXPECT_FALSE(db.LoadBytes(shipped.substr(0, size), &error)) << size;
    EXPECT_FALSE(error.empty());
  }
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
