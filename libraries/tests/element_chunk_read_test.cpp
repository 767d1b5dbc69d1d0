// Reading a whole element chunk at once (one growth of the table, the
// records copied as a block and cleaned where they lie) against reading the
// same chunk a record at a time: the same records to the byte, the same
// capacity and the same current element, for a library of 4096 elements
// with names, texts and layer counts that need cleaning.
#include <gtest/gtest.h>

#include <QBuffer>

#include <cstring>
#include <string>

#include "libraries/element_library.h"
#include "libraries/tests/support/library_bytes.h"

namespace element_chunk_read {

ByteCursor PayloadOf(const QByteArray& payload) {
  return ByteCursor(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(payload.constData()), size_t(payload.size())));
}

// `count` records stored raw after their count, every seventh with a name
// that needs cleaning, an unterminated description or layer name, or a
// layer count out of range.
QByteArray DirtyPayload(int count) {
  QByteArray payload = Int32(count);
  for (int i = 0; i < count; ++i) {
    ElementRecord e = MakeElement(i % kElementTypeCount, ("Element_" + std::to_string(i)).c_str());
    for (int b = 0; b < kOctaveBandCount; ++b) e.profile[b] = 0.01f * float(i % 97) + 0.1f * float(b);
    e.properties[i % 32] = float(i);
    e.layerCount = i % 9;
    switch (i % 7) {
      case 1: CopyTextField(e.name, sizeof(e.name), ("Glass/Alu frame " + std::to_string(i)).c_str()); break;
      case 2: std::memset(e.description, 'x', sizeof(e.description)); break;
      case 3: std::memset(e.layers[i % kElementLayerCount].name, 'y', sizeof(e.layers[0].name)); break;
      case 4: e.layerCount = 1000 + i; break;
      case 5: e.layerCount = -i; break;
      default: break;
    }
    payload += QByteArray(reinterpret_cast<const char*>(&e), int(sizeof(e)));
  }
  return payload;
}

void ExpectSameTables(const LibraryClass& got, const LibraryClass& want) {
  ASSERT_EQ(got.GetCount(), want.GetCount());
  EXPECT_EQ(got.GetCapacity(), want.GetCapacity());
  EXPECT_EQ(got.CurrentIndex(), want.CurrentIndex());
  for (int i = 0; i < want.GetCount(); ++i)
    ASSERT_EQ(std::memcmp(got.GetElement(i), want.GetElement(i), sizeof(ElementRecord)), 0) << "element " << i;
}

TEST(ElementChunkRead, AWholeChunkReadsAsItsRecordsOneAtATime) {
  for (int count : {1, 14, 15, 16, 17, 4096}) {
    SCOPED_TRACE(count);
    const QByteArray payload = DirtyPayload(count);
    LibraryClass whole;
    ASSERT_EQ(whole.ReadElementChunk(PayloadOf(payload), -1), 1);
    LibraryClass single;
    for (int i = 0; i < count; ++i) ASSERT_EQ(single.ReadElementChunk(PayloadOf(payload), i), 1);
    ExpectSameTables(whole, single);
    EXPECT_EQ(std::string(whole.GetElement(0)->name), "Element_0");
    if (count > 4) {
      EXPECT_EQ(std::string(whole.GetElement(1)->name), "Glass_Alu_frame_1");
      EXPECT_EQ(std::strlen(whole.GetElement(2)->description), sizeof(ElementRecord::description) - 1);
      EXPECT_EQ(whole.GetElement(4)->layerCount, kElementLayerCount);
    }
  }
}

// Onto a library that already has elements, the chunk's records follow
// them, as added one at a time.
TEST(ElementChunkRead, AChunkReadIntoALibraryWithElementsFollowsThem) {
  const QByteArray payload = DirtyPayload(300);
  LibraryClass whole, single;
  for (LibraryClass* l : {&whole, &single})
    for (const char* name : {"Kept_A", "Kept_B", "Kept_C"}) l->AddElement(MakeElement(kElementWall, name), 0);
  ASSERT_EQ(whole.ReadElementChunk(PayloadOf(payload), -1), 1);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(single.ReadElementChunk(PayloadOf(payload), i), 1);
  ExpectSameTables(whole, single);
  EXPECT_EQ(std::string(whole.GetElement(0)->name), "Kept_A");
  EXPECT_EQ(whole.GetCount(), 303);
}

// A library of 4096 elements written and read back is the same library,
// and written again the same bytes.
TEST(ElementChunkRead, ALibraryOf4096ElementsRoundTrips) {
  LibraryClass library;
  ASSERT_EQ(library.ReadElementChunk(PayloadOf(DirtyPayload(4096)), -1), 1);
  auto write = [](const LibraryClass& l) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ChunkWriter writer(buffer);
    l.WriteElementChunk(writer);
    EXPECT_FALSE(writer.WriteError());
    return buffer.data();
  };
  const QByteArray bytes = write(library);
  ASSERT_EQ(bytes.size(), int(kChunkHeaderSize + 4 + 4096 * sizeof(ElementRecord)));
  LibraryClass read;
  ASSERT_EQ(read.ReadElementChunk(PayloadOf(bytes.mid(kChunkHeaderSize)), -1), 1);
  ExpectSameTables(read, library);
  EXPECT_EQ(write(read), bytes);
  // Past the records the table holds zeros, as a file of it shows.
  const ElementRecord* past = read.GetElement(0) + read.GetCount();
  const ElementRecord zero{};
  for (int i = read.GetCount(); i < read.GetCapacity(); ++i, ++past)
    EXPECT_EQ(std::memcmp(past, &zero, sizeof(zero)), 0) << "record " << i;
}

}  // namespace element_chunk_read
