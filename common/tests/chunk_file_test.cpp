/*
 * Checks how chunk files are framed, read, written and saved, mostly against bytes built by hand.
 * A signed file starts with a 16-byte signature field; each chunk after it is an 8-byte tag field,
 * a 4-byte length and the payload. The Append helpers lay out these bytes without ChunkWriter, so
 * the writer and the reader are each held to the same fixed layout rather than to each other.
 * WriteFile stores the bytes, and ReadChunks opens them with ChunkFileReader and records what the
 * handler was given. Open must succeed before ReadAll, while a bare ChunkReader starts directly at
 * a tag.
 */
#include "common/chunk_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <string>
#include <vector>

#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::ReadBytes;

using Bytes = std::vector<std::uint8_t>;

// Builders for hand-made frames, so that tests can also make files that no
// writer would write.
void Append(Bytes& bytes, const void* data, std::size_t n) {
  auto p = static_cast<const std::uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + n);
}
void AppendSignature(Bytes& bytes, const char* signature) {
  // The zeroed field and the limit of 15 keep byte 15 a terminator, and a shorter signature is
  // padded with zeros to the full 16 bytes.
  char field[16] = {};
  std::strncpy(field, signature, 15);
  Append(bytes, field, 16);
}
void AppendHeader(Bytes& bytes, const char* tag, std::int32_t length) {
  char field[8] = {};
  // At most 7 characters are copied, so the 8-byte tag field ends in a zero; "KNOWNv1" fills it
  // exactly.
  std::strncpy(field, tag, 7);
  Append(bytes, field, 8);
  // The length goes in as the host stores it, which matches the file's little-endian order on a
  // little-endian machine. It is signed, so tests can also write a negative length.
  Append(bytes, &length, 4);
}
void AppendChunk(Bytes& bytes, const char* tag, const Bytes& payload) {
  AppendHeader(bytes, tag, static_cast<std::int32_t>(payload.size()));
  Append(bytes, payload.data(), payload.size());
}

// Opening with WriteOnly empties a file that already exists, so a name can be used again. The
// QFile is closed when it goes out of scope, so the bytes are on disk before the caller opens the
// returned path. The check is an EXPECT because gtest's ASSERT macros need a function returning
// void.
std::string WriteFile(const std::string& name, const Bytes& bytes) {
  std::string path = olx::testing::TestFolder() + "/" + name;
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

// One chunk as the handler saw it. The payload is a copy, so it can still be compared after
// ReadAll has moved on to other chunks.
struct Seen {
  std::string tag;
  Bytes payload;
};

// Reads every chunk of a file, treating the tags in `known` as known.
ChunkReadStatus ReadChunks(const std::string& path, std::vector<Seen>& seen,
                           std::vector<std::string> known = {"KNOWNv1"}) {
  ChunkFileReader reader;
  ChunkReadStatus status = reader.Open(path);
  // A file that fails to open is reported with its own status and leaves `seen` untouched, since
  // ReadAll is not called.
  if (status != ChunkReadStatus::Ok) return status;
  return reader.ReadAll([&](const ChunkView& chunk) {
    for (const std::string& tag : known) {
      if (chunk.TagIs(tag)) {
        seen.push_back({std::string(chunk.tag), Bytes(chunk.payload.begin(), chunk.payload.end())});
        return ChunkAction::Consumed;
      }
    }
    // An unknown chunk is recorded with "?" before its tag and an empty payload, so a test can
    // tell "offered but not taken" from "not offered at all".
    seen.push_back({"?" + std::string(chunk.tag), {}});
    return ChunkAction::Unknown;
  });
}

// A device that accepts only the first `limit` bytes written to it.
class FailingDevice : public QIODevice {
 public:
  // The base class's open is called here because QIODevice refuses writes on a device that is not
  // open.
  explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
  qint64 written = 0;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 n) override {
    // A write is refused whole and leaves `written` as it was. With a limit of 20 and 16 bytes
    // written, 4 more pass and 5 fail, so a small write can succeed after a larger one was
    // refused.
    if (written + n > limit_) return -1;
    written += n;
    return n;
  }

 private:
  qint64 limit_;
};

}  // namespace

// The ten bytes are an integer (01 00 00 80 gives 0x80000001), a float (00 00 80 3F gives 1.0) and
// two left over.
TEST(ByteCursor, ReadsLittleEndianFieldsAndFailsForGoodOnOverrun) {
  const std::uint8_t data[] = {0x01, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x3F, 0xAA, 0xBB};
  ByteCursor cursor{std::span<const std::uint8_t>(data)};
  std::int32_t i = 0;
  float f = 0;
  EXPECT_TRUE(cursor.ReadInt32(i));
  EXPECT_EQ(i, std::int32_t(0x80000001));
  EXPECT_TRUE(cursor.ReadFloat(f));
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(cursor.Remaining(), 2u);
  // A non-zero start value shows that the failed read itself sets the output to 0.
  i = 7;
  EXPECT_FALSE(cursor.ReadInt32(i));  // only 2 bytes left
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(cursor.Failed());
  // Two bytes are still there and would be enough for this read; it fails because the earlier
  // overrun has marked the cursor as failed.
  std::uint16_t small = 5;
  EXPECT_FALSE(cursor.ReadUInt16(small));  // a failed cursor stays failed
  EXPECT_EQ(small, 0);
}

TEST(ByteCursor, TextFieldsAreAlwaysTerminatedAndTakeIsBounded) {
  const std::uint8_t data[] = {'A', 'B', 'C', 'D', 1, 2, 3};
  ByteCursor cursor{std::span<const std::uint8_t>(data)};
  char text[4];
  // All 4 bytes are consumed, but the last one gives way to the terminator, so "ABCD" comes out as
  // "ABC" and 3 bytes remain.
  EXPECT_TRUE(cursor.ReadText(text, 4));
  EXPECT_STREQ(text, "ABC");
  ByteCursor part = cursor.Take(2);
  EXPECT_EQ(part.Size(), 2u);
  // The part has its own bounds and its own failure state: overrunning its 2 bytes does not fail
  // the cursor it was taken from.
  EXPECT_FALSE(part.Skip(3));
  EXPECT_FALSE(cursor.Failed());
  // One byte is left after the first Take, so asking for 2 fails both the new cursor and the one
  // it came from.
  ByteCursor tooMuch = cursor.Take(2);
  EXPECT_TRUE(tooMuch.Failed());
  EXPECT_TRUE(cursor.Failed());
}

// Covers the three ways to write a chunk: payload in one call, payload built between BeginChunk
// and EndChunk, and a header alone.
TEST(ChunkWriter, WritesTheFrameByteForByte) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  ChunkWriter writer(buffer);
  writer.WriteSignature("tev_LIB_ver4.00");
  const std::uint8_t payload[] = {9, 8, 7};
  writer.WriteChunk("AAAv100", payload);
  // The payload's size is not given here; the length in the frame must come out as 8, which is 4
  // for the integer and 4 for the padded text.
  writer.BeginChunk("BBBv200");
  writer.WriteInt32(0x01020304);
  writer.WriteText("xy", 4);
  writer.EndChunk();
  writer.WriteChunkHeader("CCCv300", 0);
  EXPECT_FALSE(writer.WriteError());

  Bytes expected;
  AppendSignature(expected, "tev_LIB_ver4.00");
  AppendChunk(expected, "AAAv100", {9, 8, 7});
  // 0x01020304 is stored lowest byte first, and "xy" is filled up with zeros to its 4-byte field.
  AppendChunk(expected, "BBBv200", {4, 3, 2, 1, 'x', 'y', 0, 0});
  AppendHeader(expected, "CCCv300", 0);
  QByteArray got = buffer.data();
  EXPECT_EQ(Bytes(got.begin(), got.end()), expected);
}

// The frame rules, each on a small hand-made file: what the reader sees and
// whether it succeeds.
struct FrameCase {
  // Serves both as the file's name and as the test's name, so it must be unique among the cases
  // and hold only letters, digits and underscores.
  const char* name;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  Bytes (*make)();
  ChunkReadStatus status;
  std::vector<std::string> seen;  // tags handed to the handler, "?" = unknown
};

class ChunkFrame : public ::testing::TestWithParam<FrameCase> {};

// The status and the tags are checked separately, because a corrupt file may still have handed
// over the good chunks before the damage.
TEST_P(ChunkFrame, FollowsTheReadingRules) {
  const FrameCase& c = GetParam();
  std::vector<Seen> seen;
  EXPECT_EQ(ReadChunks(WriteFile(std::string(c.name) + ".bin", c.make()), seen), c.status);
  std::vector<std::string> tags;
  for (const Seen& s : seen) tags.push_back(s.tag);
  EXPECT_EQ(tags, c.seen);
}

Bytes Signed() {
  Bytes b;
  AppendSignature(b, "tev_OLX_ver4.01");
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkFrame,
    ::testing::Values(
        FrameCase{"signature_only", [] { return Signed(); }, ChunkReadStatus::Ok, {}},
        FrameCase{"repeated_tags",
                  [] {
                    Bytes b = Signed();
                    AppendChunk(b, "KNOWNv1", {1});
                    AppendChunk(b, "KNOWNv1", {2, 2});
                    return b;
                  },
                  ChunkReadStatus::Ok, {"KNOWNv1", "KNOWNv1"}},
        FrameCase{"unknown_skipped_by_length",
                  [] {
                    Bytes b = Signed();
                    // The 20 filler bytes must be stepped over exactly, otherwise the next tag
                    // would be read from the wrong place and not be recognised.
                    AppendChunk(b, "OTHERv1", Bytes(20, 0xEE));
                    AppendChunk(b, "KNOWNv1", {1});
                    return b;
                  },
                  ChunkReadStatus::Ok, {"?OTHERv1", "KNOWNv1"}},
        FrameCase{"unknown_of_length_0_ends",
                  [] {
                    Bytes b = Signed();
                    // An unknown tag with length 0 marks the end of the chunks, so the known chunk
                    // after it is not reached and the status is still Ok.
                    AppendChunk(b, "OTHERv1", {});
                    AppendChunk(b, "KNOWNv1", {1});
                    return b;
                  },
                  ChunkReadStatus::Ok, {"?OTHERv1"}},
        FrameCase{"known_of_length_0_goes_on",
                  [] {
                    Bytes b = Signed();
                    // Length 0 ends the reading only for an unknown tag; a known empty chunk is
                    // handed over and the next one follows.
                    AppendChunk(b, "KNOWNv1", {});
                    AppendChunk(b, "KNOWNv1", {1});
                    return b;
                  },
                  ChunkReadStatus::Ok, {"KNOWNv1", "KNOWNv1"}},
        FrameCase{"ends_4_bytes_into_a_tag",
                  [] {
                    Bytes b = Signed();
                    AppendChunk(b, "KNOWNv1", {1});
                    // A file that stops within a tag field counts as having ended, not as damaged,
                    // so these 4 stray bytes are ignored.
                    b.insert(b.end(), {'K', 'N', 'O', 'W'});
                    return b;
                  },
                  ChunkReadStatus::Ok, {"KNOWNv1"}},
        FrameCase{"ends_inside_the_length",
                  [] {
                    Bytes b = Signed();
                    AppendChunk(b, "KNOWNv1", {1});
                    AppendHeader(b, "KNOWNv1", 4);
                    // Leaves the whole 8-byte tag but 2 of the 4 length bytes. Once the tag is
                    // complete, a missing length is corruption; the chunk before it has already
                    // been handed over.
                    b.resize(b.size() - 2);
                    return b;
                  },
                  ChunkReadStatus::Corrupt, {"KNOWNv1"}},
        FrameCase{"payload_cut_short",
                  [] {
                    Bytes b = Signed();
                    AppendChunk(b, "KNOWNv1", {1, 2, 3, 4});
                    // The header promises 4 bytes and 3 are there, so the handler is not called
                    // with a partial payload.
                    b.pop_back();
                    return b;
                  },
                  ChunkReadStatus::Corrupt, {}},
        FrameCase{"negative_length",
                  [] {
                    Bytes b = Signed();
                    // Followed as an offset, -12 would lead from the payload's start at byte 28
                    // back to this same header at byte 16, and reading would never end. It must be
                    // refused before the handler is asked.
                    AppendHeader(b, "OTHERv1", -12);
                    AppendChunk(b, "KNOWNv1", {1});
                    return b;
                  },
                  ChunkReadStatus::Corrupt, {}},
        FrameCase{"length_far_beyond_the_file",
                  [] {
                    Bytes b = Signed();
                    // The header claims 2147483647 bytes where 100 follow.
                    AppendHeader(b, "KNOWNv1", 0x7FFFFFFF);
                    b.insert(b.end(), 100, 0);
                    return b;
                  },
                  ChunkReadStatus::Corrupt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Payloads of several megabytes, a small one after a big one and the other
// way round, arrive whole and in order (the buffer is sized per chunk).
TEST(ChunkFileReader, LargePayloadsArriveWhole) {
  Bytes big(5 * 1024 * 1024 + 3);
  // The i / 4096 term changes the pattern from one 4096-byte block to the next; i * 7 alone
  // repeats every 256 bytes, so a repeated or misplaced block would go unnoticed.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  Bytes b = Signed();
  AppendChunk(b, "KNOWNv1", {9, 8});
  AppendChunk(b, "KNOWNv1", big);
  AppendChunk(b, "KNOWNv1", {1, 2, 3});
  std::vector<Seen> seen;
  ASSERT_EQ(ReadChunks(WriteFile("large.bin", b), seen), ChunkReadStatus::Ok);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].payload, Bytes({9, 8}));
  EXPECT_TRUE(seen[1].payload == big);
  EXPECT_EQ(seen[2].payload, Bytes({1, 2, 3}));
  // Cut anywhere inside the big payload: corrupt, and nothing of it handed on.
  b.resize(b.size() - 3 - 12 - 1000);
  seen.clear();
  EXPECT_EQ(ReadChunks(WriteFile("large_cut.bin", b), seen), ChunkReadStatus::Corrupt);
  // The one chunk seen is the small one before the big payload.
  EXPECT_EQ(seen.size(), 1u);
}

TEST(ChunkFileReader, ChecksTheSignatureAsText) {
  Bytes b;
  AppendSignature(b, "tev_LIB_ver4.00");
  b[15] = 0;
  ChunkFileReader reader;
  ASSERT_EQ(reader.Open(WriteFile("lib.bin", b)), ChunkReadStatus::Ok);
  // The 15 characters fill bytes 0 to 14, and Signature gives them without the terminator in byte
  // 15.
  EXPECT_EQ(reader.Signature(), "tev_LIB_ver4.00");
  // A match with one of the listed signatures is enough, so a caller can accept several kinds of
  // file at once.
  EXPECT_TRUE(reader.SignatureIs({kModelFileSignature, kLibraryFileSignature}));
  EXPECT_FALSE(reader.SignatureIs({kScheduleFileSignature}));

  // Ten bytes cannot hold the 16-byte field, which is reported as a bad signature and not as a
  // failure to open. The same reader is opened again here without any reset.
  EXPECT_EQ(reader.Open(WriteFile("short.bin", Bytes(b.begin(), b.begin() + 10))),
            ChunkReadStatus::BadSignature);
  EXPECT_EQ(reader.Open(olx::testing::TestFolder() + "/missing.bin"), ChunkReadStatus::CannotOpen);
}

// Uses ChunkReader directly on a device, so the bytes begin with a tag and have no signature.
TEST(ChunkReader, AHandlerCanRejectAPayloadAsInvalid) {
  Bytes b;
  AppendChunk(b, "KNOWNv1", {1, 2});
  AppendChunk(b, "KNOWNv1", {3});
  QByteArray data(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  ChunkReader reader(buffer);
  int calls = 0;
  ChunkReadStatus status = reader.ReadAll([&](const ChunkView& chunk) {
    ++calls;
    ByteCursor cursor = chunk.Cursor();
    std::int32_t value;
    // The payload has 2 bytes and the read needs 4. Invalid makes ReadAll stop with Corrupt, so
    // the second chunk is not offered and `calls` stays at 1.
    return cursor.ReadInt32(value) ? ChunkAction::Consumed : ChunkAction::Invalid;
  });
  EXPECT_EQ(status, ChunkReadStatus::Corrupt);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(reader.Error().empty());
}

TEST(ChunkWriter, AFailedWriteSetsTheStickyFlagsAndWritingGoesOn) {
  // The signature takes 16 of the 20 bytes, so the 12-byte header after it cannot fit.
  FailingDevice device(20);
  std::int32_t modelWriteError = 0;
  ChunkWriter writer(device, &modelWriteError);
  writer.WriteSignature("tev_LIB_ver4.00");
  EXPECT_FALSE(writer.WriteError());
  writer.WriteChunkHeader("LIBv401", 4);  // passes the limit
  writer.WriteInt32(0);
  EXPECT_TRUE(writer.WriteError());
  // The writer reports a failure in two places: its own flag, and the integer the caller passed
  // in, which outlives the writer's flag being cleared.
  EXPECT_EQ(modelWriteError, 1);
  writer.ClearWriteError();
  EXPECT_FALSE(writer.WriteError());
  EXPECT_EQ(modelWriteError, 1);  // the model's flag is the saver's to clear
}

TEST(ChunkWriter, BeginChunkNeedsASeekableDeviceAndNoOpenChunk) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter writer(buffer);
  writer.BeginChunk("AAAv100");
  // A second BeginChunk while the first chunk is still open counts as a write error.
  writer.BeginChunk("BBBv100");
  EXPECT_TRUE(writer.WriteError());
}

// Each block makes its own saver on the same path: one with a failed write, one left without
// Commit, and one completed. The old content must survive the first two.
TEST(ChunkFileSaver, ReplacesTheFileOnlyWhenEverythingWasWritten) {
  std::string path = WriteFile("saved.lib", {'o', 'l', 'd'});
  // Starts as 1 to show that an error left over from an earlier save does not spoil this one.
  std::int32_t modelWriteError = 1;
  {
    ChunkFileSaver saver(path, &modelWriteError);
    ASSERT_TRUE(saver.Open());
    EXPECT_EQ(modelWriteError, 0);  // cleared before writing
    saver.Writer().WriteSignature("tev_LIB_ver4.00");
    saver.Writer().SetWriteError();  // as a full disk would
    EXPECT_FALSE(saver.Commit());
  }
  EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
  {
    ChunkFileSaver saver(path);
    ASSERT_TRUE(saver.Open());
    saver.Writer().WriteSignature("tev_LIB_ver4.00");
    // destroyed without Commit: nothing changes
  }
  EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
  {
    ChunkFileSaver saver(path);
    ASSERT_TRUE(saver.Open());
    saver.Writer().WriteSignature("tev_LIB_ver4.00");
    EXPECT_TRUE(saver.Commit());
  }
  Bytes expected;
  AppendSignature(expected, "tev_LIB_ver4.00");
  EXPECT_EQ(ReadBytes(path), expected);
  // No temporary files are left beside it.
  QDir folder(QString::fromStdString(olx::testing::TestFolder()));
  // The pattern also matches names that continue after "saved.lib", and hidden files are listed
  // too, so a leftover temporary file with such a name would raise the count above 1.
  EXPECT_EQ(folder.entryList({"saved.lib*"}, QDir::Files | QDir::Hidden).size(), 1);
}

// The saver does not create missing folders; the failure shows at Open, before anything is
// written.
TEST(ChunkFileSaver, CannotCreateAFileInAMissingFolder) {
  ChunkFileSaver saver(olx::testing::TestFolder() + "/no/such/folder/x.lib");
  EXPECT_FALSE(saver.Open());
}

TEST(TextFields, AreCutAndTerminated) {
  char field[5];
  // A field of 5 holds 4 characters and the terminator.
  CopyTextField(field, sizeof(field), "abcdefg");
  EXPECT_STREQ(field, "abcd");
  const char full[4] = {'w', 'x', 'y', 'z'};
  // The field has no terminator, so the text must end at the given size of 4.
  EXPECT_EQ(TextOfField(full, 4), "wxyz");
}

// The filter is asked by tag, and tags it rejects are skipped without calling the handler. The end
// rule still holds for them: the empty NULLv01 stops the reading, so the last KNOWNv1 is not
// handled.
TEST(ChunkReader, AFilterSkipsUnknownPayloadsUnreadButStillChecksThem) {
  Bytes b = Signed();
  AppendChunk(b, "BIGv100", Bytes(5000, 0xAB));
  AppendChunk(b, "KNOWNv1", {1, 2});
  AppendChunk(b, "NULLv01", {});  // unknown and empty: the end
  AppendChunk(b, "KNOWNv1", {3});
  std::string path = WriteFile("filtered.bin", b);
  ChunkFileReader reader;
  ASSERT_EQ(reader.Open(path), ChunkReadStatus::Ok);
  std::vector<std::string> handled;
  auto handler = [&](const ChunkView& chunk) {
    handled.emplace_back(chunk.tag);
    return ChunkAction::Consumed;
  };
  auto known = [](std::string_view tag) { return tag == "KNOWNv1"; };
  EXPECT_EQ(reader.ReadAll(handler, known), ChunkReadStatus::Ok);
  EXPECT_EQ(handled, std::vector<std::string>{"KNOWNv1"});

  // A skipped chunk that passes the end of the file is still corruption.
  Bytes cut = Signed();
  AppendHeader(cut, "BIGv100", 5000);
  // Adds 100 zero bytes, far fewer than the 5000 the header promises. Skipping must compare the
  // length with the file's end, since moving the position alone would not notice.
  cut.resize(cut.size() + 100);
  ASSERT_EQ(reader.Open(WriteFile("filtered_cut.bin", cut)), ChunkReadStatus::Ok);
  EXPECT_EQ(reader.ReadAll(handler, known), ChunkReadStatus::Corrupt);
}

TEST(ChunkReader, ReadsFromASequentialDeviceWithoutTrustingLengths) {
  // A pipe-like device: no size, so lengths can only be checked by reading.
  class Sequential : public QIODevice {
   public:
    // The device only points at the data, so the array must outlive it.
    explicit Sequential(const QByteArray* data) : data_(data) {}
    bool isSequential() const override { return true; }

   protected:
    qint64 readData(char* out, qint64 n) override {
      // Gives whatever is left when more is asked for, so a reader sees a short count first and -1
      // on the next call.
      qint64 k = std::min<qint64>(n, data_->size() - at_);
      if (k <= 0) return -1;  // end of the stream
      std::memcpy(out, data_->constData() + at_, static_cast<std::size_t>(k));
      at_ += k;
      return k;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

   private:
    const QByteArray* data_;
    qint64 at_ = 0;
  };
  Bytes b;
  AppendChunk(b, "OTHERv1", Bytes(10, 1));
  AppendChunk(b, "KNOWNv1", {7});
  auto readAll = [](const Bytes& bytes, int& known) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    Sequential device(&data);
    device.open(QIODevice::ReadOnly);
    ChunkReader reader(device);
    // The filter turns OTHERv1 away, and as the device cannot seek, its 10 bytes have to be read
    // and dropped to reach KNOWNv1.
    return reader.ReadAll(
        [&](const ChunkView& chunk) {
          if (!chunk.TagIs("KNOWNv1")) return ChunkAction::Unknown;
          ++known;
          return ChunkAction::Consumed;
        },
        [](std::string_view tag) { return tag != "OTHERv1"; });
  };
  int known = 0;
  EXPECT_EQ(readAll(b, known), ChunkReadStatus::Ok);
  EXPECT_EQ(known, 1);
  // Claims 2147483647 bytes with 3 following. Reading runs out and gives Corrupt, and `known`
  // stays at 1 because the partial chunk is not handed over.
  AppendHeader(b, "KNOWNv1", 0x7FFFFFFF);
  b.resize(b.size() + 3);
  known = 0;
  EXPECT_EQ(readAll(b, known), ChunkReadStatus::Corrupt);
  EXPECT_EQ(known, 1);
}

// A streamed chunk reaches the handler unloaded; it reads what it wants
// (a header, then a table straight into its own memory) and the reader goes
// on at the payload's end, or at the start of a surplus it gives back.
TEST(ChunkReader, AStreamedChunkIsReadByItsHandlerAndTheRestSkipped) {
  Bytes table(300000);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
  // The payload is a 4-byte integer with the value 4, the table of 300000 bytes and 2 spare bytes,
  // 300006 in all.
  Bytes payload = {4, 0, 0, 0};
  payload.insert(payload.end(), table.begin(), table.end());
  payload.insert(payload.end(), {0xEE, 0xEE});  // never read
  Bytes b = Signed();
  AppendChunk(b, "BIGv100", payload);
  AppendChunk(b, "KNOWNv1", {5, 6});
  const std::string path = WriteFile("streamed.bin", b);

  auto read = [](const std::string& file, Bytes& got, std::vector<std::string>& tags, std::size_t surplus) {
    ChunkFileReader reader;
    EXPECT_EQ(reader.Open(file), ChunkReadStatus::Ok);
    // The empty filter lets every tag through to the handler; the last argument picks the tags
    // that are handed over as a stream.
    return reader.ReadAll(
        [&](const ChunkView& chunk) {
          tags.emplace_back(chunk.tag);
          if (!chunk.TagIs("BIGv100")) return ChunkAction::Consumed;
          EXPECT_NE(chunk.stream, nullptr);
          EXPECT_TRUE(chunk.payload.empty());
          std::int32_t head = 0;
          // Cleared on each call so that a table left from an earlier read cannot pass for a new
          // one.
          got.assign(300000, 0);
          if (!chunk.stream->ReadRecord(head) || !chunk.stream->ReadBytes(got.data(), got.size()))
            return ChunkAction::Invalid;
          EXPECT_EQ(head, 4);
          EXPECT_EQ(chunk.stream->Remaining(), 2u);
          // Asking for more than is left fails, zeroes and stays failed.
          std::int32_t past = -1;
          EXPECT_FALSE(chunk.stream->ReadRecord(past));
          EXPECT_EQ(past, 0);
          EXPECT_TRUE(chunk.stream->Failed());
          // Tells the reader how many bytes at the payload's end belong to the next chunk. The
          // failed read just before does not matter here: the handler returns Consumed, and
          // reading goes on.
          chunk.surplus = surplus;
          return ChunkAction::Consumed;
        },
        {}, [](std::string_view tag) { return tag == "BIGv100"; });
  };
  Bytes got;
  std::vector<std::string> tags;
  ASSERT_EQ(read(path, got, tags, 0), ChunkReadStatus::Ok);
  EXPECT_TRUE(got == table);
  EXPECT_EQ(tags, (std::vector<std::string>{"BIGv100", "KNOWNv1"}));

  // A surplus given back is read again as the next chunk's start.
  Bytes withSurplus = Signed();
  Bytes shorter(payload.begin(), payload.end() - 2);
  shorter.insert(shorter.end(), {'K', 'N'});
  AppendHeader(withSurplus, "BIGv100", static_cast<std::int32_t>(shorter.size()));
  // The header says 300006 bytes but 300004 are written, so the declared payload runs 2 bytes into
  // the next chunk and covers the "KN" of its tag. With a surplus of 2 the reader goes back to
  // that "K" and finds KNOWNv1 whole.
  Append(withSurplus, shorter.data(), shorter.size() - 2);
  AppendChunk(withSurplus, "KNOWNv1", {5, 6});
  tags.clear();
  ASSERT_EQ(read(WriteFile("streamed_surplus.bin", withSurplus), got, tags, 2), ChunkReadStatus::Ok);
  EXPECT_EQ(tags, (std::vector<std::string>{"BIGv100", "KNOWNv1"}));

  // The file cut inside the table: refused before the handler sees it.
  Bytes cut(b.begin(), b.begin() + 16 + 12 + 4 + 1000);
  tags.clear();
  EXPECT_EQ(read(WriteFile("streamed_cut.bin", cut), got, tags, 0), ChunkReadStatus::Corrupt);
  EXPECT_TRUE(tags.empty());
}
