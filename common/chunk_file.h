#pragma once
// Signed chunk files: the one binary frame of the suite's own files (model,
// element and material libraries, schedules, grids, rays, weather).
//
//   offset 0   16 bytes  signature text, NUL-terminated, zero-padded
//   offset 16  chunks to the end of the file, each:
//              8 bytes tag (seven characters and a NUL, e.g. "LIBv401")
//              int32 little-endian payload length
//              payload
//
// Reading rules: a tag that the reader does not know is skipped by its
// length, and an unknown tag of length 0 ends the reading (the grid's chunk
// "GRDv402", whose stored length is longer than its body, is taken by its
// contents: common/grid_chunk_extent.h); fewer than 8 bytes
// left for a tag ends the reading; a tag may repeat. A negative length, a
// length beyond the end of the file or a chunk cut short is corruption: the
// reading fails and the caller keeps its previous state.
//
// Writing rules: writers never stop on a failed write; they set a sticky
// write-error flag (and the flag they were given, e.g. the model's
// `writeError`) and go on. A saver clears the flag before writing and tests
// it after, and saves files atomically (ChunkFileSaver) so that a failed save
// never leaves a half-written file behind.
//
// Reading a file:
//   ChunkFileReader file;
//   if (file.Open(path) == ChunkReadStatus::CannotOpen) ...      // own message
//   if (!file.SignatureIs({kLibraryFileSignature})) ...           // own message
//   Parsed fresh;                                                 // not the live one
//   auto status = file.ReadAll([&](const ChunkView& chunk) {
//     if (!chunk.TagIs("LIBv401")) return ChunkAction::Unknown;
//     ByteCursor in = chunk.Cursor();
//     std::int32_t count;
//     if (!in.ReadInt32(count) || ...) return ChunkAction::Invalid;
//     return ChunkAction::Consumed;   // the reader goes on at the payload's end
//   });
//   if (status != ChunkReadStatus::Ok) ...   // corrupt: keep the live state
//   live.Swap(fresh);
//
// Saving a file:
//   ChunkFileSaver saver(path, &model.writeError);  // clears the flag
//   if (!saver.Open()) ...                           // cannot create
//   saver.Writer().WriteSignature(kLibraryFileSignature);
//   saver.Writer().WriteChunkHeader("LIBv401", n * 1072 + 4);  // or Begin/EndChunk
//   ...
//   if (!saver.Commit()) ...                         // a write failed: old file kept
#include <QIODevice>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/atomic_file.h"

static_assert(std::endian::native == std::endian::little,
              "records are stored byte for byte in little-endian files");

// Signatures of the suite's signed files.
inline constexpr const char* kModelFileSignature = "tev_OLX_ver4.01";
inline constexpr const char* kLibraryFileSignature = "tev_LIB_ver4.00";
inline constexpr const char* kScheduleFileSignature = "tev_SCH_ver4.01";

inline constexpr std::size_t kSignatureSize = 16;
inline constexpr std::size_t kChunkTagSize = 8;
inline constexpr std::size_t kChunkHeaderSize = 12;

// A bounded little-endian reader over a span of bytes (a chunk's payload).
// Every read that would pass the end fails, leaves its output zeroed and
// makes the cursor failed for good, so a parser may read a run of fields and
// test Failed() once at the end.
class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return position_ == bytes_.size(); }
  bool Failed() const { return failed_; }

  bool ReadBytes(void* out, std::size_t count);
  bool Skip(std::size_t count);
  bool ReadInt32(std::int32_t& value) { return ReadRecord(value); }
  bool ReadUInt16(std::uint16_t& value) { return ReadRecord(value); }
  bool ReadFloat(float& value) { return ReadRecord(value); }
  bool ReadDouble(double& value) { return ReadRecord(value); }
  // A fixed-size text field of `fieldSize` bytes into `out` (at least
  // fieldSize bytes); the last byte is always made NUL.
  bool ReadText(char* out, std::size_t fieldSize);

  // A record stored byte for byte (a plain struct with static_asserted
  // layout).
  template <class T>
  bool ReadRecord(T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    return ReadBytes(&record, sizeof(T));
  }
  // The next `count` bytes as a cursor of their own (a nested block).
  ByteCursor Take(std::size_t count);
  std::span<const std::uint8_t> Rest() const { return bytes_.subspan(position_); }

 private:
  bool Fail();

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

// A chunk's payload read straight from the file into the caller's memory
// (large tables need no in-between copy). Bounded like ByteCursor: a read
// that would pass the payload's end, or that the file cannot satisfy, fails,
// zeroes its output and leaves the stream failed for good.
class ChunkStream {
 public:
  ChunkStream(QIODevice& device, std::size_t size) : device_(&device), size_(size) {}
  explicit ChunkStream(ByteCursor loaded) : cursor_(loaded), size_(loaded.Size()) {}

  std::size_t Size() const { return size_; }
  std::size_t Remaining() const { return size_ - position_; }
  bool Failed() const { return failed_; }
  bool ReadBytes(void* out, std::size_t count);
  template <class T>
  bool ReadRecord(T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    return ReadBytes(&record, sizeof(T));
  }

 private:
  QIODevice* device_ = nullptr;  // null: the payload is loaded (cursor_)
  ByteCursor cursor_;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  bool failed_ = false;
};

// One chunk as a reader sees it: the tag and its whole payload.
struct ChunkView {
  std::string_view tag;                    // up to the first NUL of the 8 bytes
  std::span<const std::uint8_t> payload;   // exactly `length` bytes
  // For a tag the caller asked to stream: the payload is not loaded (payload
  // is empty) and the handler reads it from here instead.
  ChunkStream* stream = nullptr;
  // Set by a handler that finds the chunk's stored length too long (an old
  // writer counted bytes it never wrote): how many bytes at the payload's
  // end belong to what follows. The reader steps back over them.
  mutable std::size_t surplus = 0;

  bool TagIs(std::string_view name) const { return tag == name; }
  ByteCursor Cursor() const { return ByteCursor(payload); }
};

// What a chunk handler did with a chunk.
enum class ChunkAction {
  Consumed,  // a known tag, read (the reader goes on at the payload's end)
  Unknown,   // not this reader's tag: skipped by its length, or ends the
             // reading when its length is 0
  Stop,      // the handler wants no more chunks; the reading succeeds
  Invalid,   // the payload does not hold what the tag promises: corruption
};

enum class ChunkReadStatus {
  Ok,            // reached the end of the chunks
  CannotOpen,    // the file could not be opened
  BadSignature,  // fewer than 16 bytes, or none of the expected signatures
  Corrupt,       // negative or oversized length, truncated or invalid chunk
};

// Walks the chunks of an open device from its current position.
class ChunkReader {
 public:
  using Handler = std::function<ChunkAction(const ChunkView&)>;
  // Which tags a reader knows; the payloads of the others are skipped
  // without being loaded.
  using TagFilter = std::function<bool(std::string_view tag)>;

  explicit ChunkReader(QIODevice& device) : device_(device) {}

  // Reads the next chunk into `chunk`. Returns false at the end of the
  // chunks (fewer than 8 bytes left) and on corruption (then Corrupt() is
  // true). The payload stays valid until the next call.
  bool Next(ChunkView& chunk);
  bool Corrupt() const { return corrupt_; }
  // Whether the reading stopped because a payload did not fit in memory
  // (the file itself may be sound).
  bool OutOfMemory() const { return outOfMemory_; }
  const std::string& Error() const { return error_; }

  // Reads every chunk, handing each to the handler, by the rules above.
  // With a filter, chunks whose tag it refuses are skipped as unknown without
  // reaching the handler. Chunks whose tag `streamed` accepts reach the
  // handler with a ChunkStream in place of a loaded payload; what the handler
  // leaves unread is skipped.
  ChunkReadStatus ReadAll(const Handler& handler, const TagFilter& known = {},
                          const TagFilter& streamed = {});

 private:
  enum class Header { Chunk, End, Corrupt };
  Header ReadHeader(std::string_view& tag, std::int32_t& length);
  bool LoadPayload(std::string_view tag, std::int32_t length);
  bool SkipPayload(std::string_view tag, std::int32_t length);
  // Puts the last `count` payload bytes back to be read again.
  bool GiveBack(std::size_t count);
  // How many bytes of the loaded payload follow the grid chunk's body (its
  // stored length is longer than the body); 0 for every other chunk.
  std::size_t GridBodyAfter(std::string_view tag) const;
  bool Fail(std::string message);

  // The payload buffer: grown, never shrunk, and never zero-filled (every
  // byte handed out was read).
  bool ReservePayload(std::size_t size);
  std::span<const std::uint8_t> Payload() const { return {payload_.get(), payloadSize_}; }

  QIODevice& device_;
  char tag_[kChunkTagSize + 1] = {};
  std::unique_ptr<std::uint8_t[]> payload_;
  std::size_t payloadSize_ = 0;
  std::size_t payloadCapacity_ = 0;
  bool corrupt_ = false;
  bool outOfMemory_ = false;
  std::string error_;
};

// A signed chunk file opened for reading: its signature, then its chunks.
class ChunkFileReader {
 public:
  // Opens the file and reads its 16-byte signature. CannotOpen, or
  // BadSignature for a file shorter than 16 bytes; Ok otherwise (the
  // signature is then compared with SignatureIs).
  ChunkReadStatus Open(const std::string& path);
  const std::string& Signature() const { return signature_; }
  bool SignatureIs(std::initializer_list<std::string_view> accepted) const;
  ChunkReadStatus ReadAll(const ChunkReader::Handler& handler,
                          const ChunkReader::TagFilter& known = {},
                          const ChunkReader::TagFilter& streamed = {});
  const std::string& Error() const { return reader_ ? reader_->Error() : error_; }
  bool OutOfMemory() const { return reader_ && reader_->OutOfMemory(); }

 private:
  std::unique_ptr<QIODevice> file_;
  std::unique_ptr<ChunkReader> reader_;
  std::string signature_;
  std::string error_;
};

// Writes signatures, chunks and fields at the current position of an open
// device. Never stops on a failed write: it sets its sticky error flag and,
// when given one, the caller's flag (the model's `writeError`).
class ChunkWriter {
 public:
  explicit ChunkWriter(QIODevice& device, std::int32_t* writeError = nullptr)
      : device_(device), externalError_(writeError) {}
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;

  bool WriteError() const { return error_; }
  void ClearWriteError() { error_ = false; }
  void SetWriteError();

  // The 16-byte signature: the text, NUL-terminated, zero-padded.
  void WriteSignature(std::string_view signature);

  // A whole chunk whose payload is at hand.
  void WriteChunk(std::string_view tag, std::span<const std::uint8_t> payload);
  // The chunk header with a payload length known in advance (the caller then
  // writes exactly that many bytes).
  void WriteChunkHeader(std::string_view tag, std::int32_t length);
  // A chunk whose length is not known in advance: the header is written with
  // a placeholder and EndChunk goes back to fill in the length. Chunks do not
  // nest.
  void BeginChunk(std::string_view tag);
  void EndChunk();

  void WriteBytes(const void* data, std::size_t count);
  void WriteZeros(std::size_t count);
  void WriteInt32(std::int32_t value) { WriteRecord(value); }
  void WriteUInt16(std::uint16_t value) { WriteRecord(value); }
  void WriteFloat(float value) { WriteRecord(value); }
  void WriteDouble(double value) { WriteRecord(value); }
  // A fixed-size text field: the text cut to fieldSize - 1 bytes, then NULs.
  void WriteText(std::string_view text, std::size_t fieldSize);
  template <class T>
  void WriteRecord(const T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    WriteBytes(&record, sizeof(T));
  }

 private:
  QIODevice& device_;
  std::int32_t* externalError_;
  bool error_ = false;
  qint64 chunkStart_ = -1;  // position of the open chunk's length field
};

// Saves a signed chunk file atomically (AtomicFile): everything goes to a
// temporary file in the target's folder, which replaces the target only when
// Commit() succeeds with no write error, the last buffered bytes, the sync and
// the close included. Destroyed without Commit(), it leaves the target
// untouched.
class ChunkFileSaver {
 public:
  explicit ChunkFileSaver(const std::string& path, std::int32_t* writeError = nullptr);
  ~ChunkFileSaver();

  // Creates the temporary file; false when it cannot be created.
  bool Open();
  ChunkWriter& Writer() { return *writer_; }
  // Renames the temporary file over the target; false (and the target
  // unchanged) after any write error or a failed rename.
  bool Commit();
  // Why the save failed ("" when it has not).
  const std::string& Error() const { return file_.Error(); }

 private:
  AtomicFile file_;
  std::int32_t* writeError_;
  std::unique_ptr<ChunkWriter> writer_;
};

// Copies a text into a fixed-size text field, cut and NUL-terminated.
void CopyTextField(char* field, std::size_t fieldSize, std::string_view text);
// The text of a fixed-size field, up to its first NUL (or the field's end).
std::string_view TextOfField(const char* field, std::size_t fieldSize);
