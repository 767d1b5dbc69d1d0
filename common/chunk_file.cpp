/*
 * Reads and writes files made of a short signature followed by tagged, length-prefixed chunks. On
 * the reading side a header is read and checked first, then its payload is loaded, streamed or
 * skipped, and the device is left where the next header starts, even when a chunk's stored length
 * overshoots its body. Failure is sticky at each level: a cursor, a stream or a reader that has
 * failed refuses further work, so callers may test once at the end. On the writing side errors are
 * gathered in flags while output goes on, and the saver looks at those flags before it lets the
 * temporary file replace the target. Signatures, tags and text fields share one form, cut and
 * padded with NULs.
 */
#include "common/chunk_file.h"

#include <unistd.h>

#include "common/file_helpers.h"
#include "common/grid_chunk_extent.h"
#include "common/text_compare.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Payloads from streams are read in blocks so that a length promising more
// than the stream holds never allocates much more than what actually arrives.
constexpr std::size_t kReadBlock = 1 << 20;

}  // namespace

// ---------------------------------------------------------------- ByteCursor

bool ByteCursor::Fail() {
  failed_ = true;
  // Moving to the end makes Remaining() 0 and Rest() empty, so code that looks at those instead of
  // Failed() stops too.
  position_ = bytes_.size();
  return false;
}

// The test compares count with what remains instead of adding it to the position, so a huge count
// read from a file cannot overflow. With 3 bytes left, ReadInt32 takes none of them: the value
// becomes 0 and the cursor fails. The count > 0 guards keep null pointers of empty spans away from
// memset and memcpy.
bool ByteCursor::ReadBytes(void* out, std::size_t count) {
  if (failed_ || count > Remaining()) {
    if (count > 0) std::memset(out, 0, count);
    return Fail();
  }
  if (count > 0) std::memcpy(out, bytes_.data() + position_, count);
  position_ += count;
  return true;
}

bool ByteCursor::Skip(std::size_t count) {
  if (failed_ || count > Remaining()) return Fail();
  position_ += count;
  return true;
}

bool ByteCursor::ReadText(char* out, std::size_t fieldSize) {
  if (fieldSize == 0) return !failed_;
  bool ok = ReadBytes(out, fieldSize);
  // The last byte is overwritten even when the file filled it, so an 8-byte field yields at most
  // seven characters. After a failed read the field is already zero and reads as an empty text.
  out[fieldSize - 1] = '\0';
  return ok;
}

// The parent steps over the block at once, whatever is later read from the part, and a failure
// inside the part does not reach the parent: a parser has to test both. When the block does not
// fit, both are failed.
ByteCursor ByteCursor::Take(std::size_t count) {
  if (failed_ || count > Remaining()) {
    Fail();
    ByteCursor failed;
    failed.failed_ = true;
    return failed;
  }
  ByteCursor part(bytes_.subspan(position_, count));
  position_ += count;
  return part;
}

// --------------------------------------------------------------- ChunkStream

bool ChunkStream::ReadBytes(void* out, std::size_t count) {
  // The bound is tested before either source is touched, so a handler cannot read past its chunk
  // into the next header.
  bool ok = !failed_ && count <= Remaining();
  if (ok && !device_) {
    ok = cursor_.ReadBytes(out, count);
  } else if (ok) {
    std::size_t got = 0;
    while (ok && got < count) {
      // A device may deliver less than asked for; the loop asks again for the rest, and 0 or -1
      // before the count is reached is a failure.
      const qint64 n = device_->read(static_cast<char*>(out) + got, static_cast<qint64>(count - got));
      if (n <= 0) ok = false;
      else got += static_cast<std::size_t>(n);
    }
  }
  if (!ok) {
    // Clears the bytes that did arrive as well, so a half-read record is never left in the
    // caller's memory.
    if (count > 0) std::memset(out, 0, count);
    failed_ = true;
    position_ = size_;
    return false;
  }
  position_ += count;
  return true;
}

// --------------------------------------------------------------- ChunkReader

bool ChunkReader::Fail(std::string message) {
  // Once set, ReadHeader answers Corrupt without reading, so a later Next or ReadAll cannot resume
  // in the middle of a broken chunk.
  corrupt_ = true;
  error_ = std::move(message);
  return false;
}

ChunkReader::Header ChunkReader::ReadHeader(std::string_view& tag, std::int32_t& length) {
  if (corrupt_) return Header::Corrupt;
  // Fewer than 8 bytes left ends the chunks (a stream may answer its end
  // with -1).
  qint64 got = device_.read(tag_, kChunkTagSize);
  if (got < static_cast<qint64>(kChunkTagSize)) return Header::End;
  tag_[kChunkTagSize] = '\0';
  // The view points into tag_, which the next header overwrites; a handler that wants to keep the
  // tag must copy it.
  tag = std::string_view(tag_, std::strlen(tag_));
  if (device_.read(reinterpret_cast<char*>(&length), 4) != 4)
    return Fail("chunk \"" + std::string(tag) + "\" cut short in its length"), Header::Corrupt;
  // Has to come before the length is cast to std::size_t, where -1 would turn into an enormous
  // size.
  if (length < 0)
    return Fail("chunk \"" + std::string(tag) + "\" has a negative length"), Header::Corrupt;
  if (!device_.isSequential() && length > device_.size() - device_.pos()) {
    // The grid chunk's stored length passes its body by six bytes, so the
    // last chunk of a file may reach that far past the end.
    const qint64 left = device_.size() - device_.pos();
    if (tag != kGridChunkTag || length - left > static_cast<qint64>(kGridLengthSurplus))
      return Fail("chunk \"" + std::string(tag) + "\" is longer than the file"), Header::Corrupt;
    // From here on the length is what the file really holds, so LoadPayload and the seeks in
    // ReadAll stay inside the file.
    length = static_cast<std::int32_t>(left);
  }
  return Header::Chunk;
}

// Keeps the payloadSize_ bytes already loaded and leaves the old buffer in place when the
// allocation fails. The new bytes are uninitialised, so payloadSize_ may only grow over bytes that
// have been read.
bool ChunkReader::ReservePayload(std::size_t size) {
  if (size <= payloadCapacity_) return true;
  std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow) std::uint8_t[size]);
  if (!bigger) {
    outOfMemory_ = true;
    return false;
  }
  if (payloadSize_ > 0) std::memcpy(bigger.get(), payload_.get(), payloadSize_);
  payload_ = std::move(bigger);
  payloadCapacity_ = size;
  return true;
}

bool ChunkReader::LoadPayload(std::string_view tag, std::int32_t length) {
  // Emptied first, so that ReservePayload does not copy the previous chunk's bytes into a bigger
  // buffer.
  payloadSize_ = 0;
  const std::size_t wanted = static_cast<std::size_t>(length);
  if (!device_.isSequential()) {
    // The length was checked against what the file holds (ReadHeader): the
    // buffer is sized once and filled without copies or regrowth.
    if (!ReservePayload(wanted)) return Fail("chunk \"" + std::string(tag) + "\" does not fit in memory");
    std::size_t got = 0;
    while (got < wanted) {
      const qint64 n = device_.read(reinterpret_cast<char*>(payload_.get() + got), static_cast<qint64>(wanted - got));
      if (n <= 0) return Fail("chunk \"" + std::string(tag) + "\" is cut short");
      got += static_cast<std::size_t>(n);
    }
    payloadSize_ = wanted;
    return true;
  }
  // A stream's length cannot be checked beforehand: the buffer grows with
  // what actually arrives, in blocks that double, so a length promising more
  // than comes allocates at most twice what came.
  std::size_t block = kReadBlock;
  // For 10 MiB wanted, the steps are 1, 2, 4 and 3 MiB and the capacity goes 1, 3, 7, 10 MiB; the
  // outer min keeps it from passing the wanted size. Steps stop doubling at 256 MiB.
  while (payloadSize_ < wanted) {
    const std::size_t step = std::min(block, wanted - payloadSize_);
    if (!ReservePayload(std::min(wanted, std::max(payloadSize_ + step, payloadCapacity_ * 2))))
      return Fail("chunk \"" + std::string(tag) + "\" does not fit in memory");
    const qint64 n = device_.read(reinterpret_cast<char*>(payload_.get() + payloadSize_), static_cast<qint64>(step));
    if (n < static_cast<qint64>(step)) {
      // A grid chunk at the end of the stream ends up to six bytes short of
      // its stored length.
      const std::size_t got = payloadSize_ + static_cast<std::size_t>(std::max<qint64>(n, 0));
      // The surplus is added to got rather than taken from wanted, since the unsigned difference
      // would wrap for a very short chunk. atEnd() tells a chunk that ends the stream from one
      // that merely arrived short.
      if (tag == kGridChunkTag && got + kGridLengthSurplus >= wanted && device_.atEnd()) {
        payloadSize_ = got;
        return true;
      }
      return Fail("chunk \"" + std::string(tag) + "\" is cut short");
    }
    payloadSize_ += step;
    block = std::min<std::size_t>(block * 2, std::size_t(1) << 28);
  }
  return true;
}

bool ChunkReader::SkipPayload(std::string_view tag, std::int32_t length) {
  if (!device_.isSequential()) {
    // The length was checked against the file's size.
    if (!device_.seek(device_.pos() + length)) return Fail("cannot skip chunk \"" + std::string(tag) + "\"");
    return true;
  }
  // A stream cannot seek, so the payload is loaded and then ignored.
  return LoadPayload(tag, length);
}

// Expects the device to stand right behind the loaded payload. payloadSize_ stays as it was, so
// callers cut the surplus off their own view.
bool ChunkReader::GiveBack(std::size_t count) {
  if (count == 0) return true;
  if (count > payloadSize_) return Fail("chunk surplus beyond its payload");
  if (!device_.isSequential()) {
    if (!device_.seek(device_.pos() - static_cast<qint64>(count))) return Fail("cannot step back in the file");
    return true;
  }
  // Each ungetChar puts its byte in front of the earlier ones, so they go back last byte first:
  // for a payload ending in A B C and a count of 2, C and then B are pushed, and the next read
  // gives B C.
  for (std::size_t i = 0; i < count; ++i) device_.ungetChar(static_cast<char>(payload_[payloadSize_ - 1 - i]));
  return true;
}

std::size_t ChunkReader::GridBodyAfter(std::string_view tag) const {
  if (tag != kGridChunkTag) return 0;
  const std::size_t body = GridChunkBodySize(Payload());
  // A body size of 0 means no body was recognised; the whole payload is then kept and nothing is
  // given back. Otherwise the body must not be larger than the payload, or the subtraction wraps.
  return body != 0 ? payloadSize_ - body : 0;
}

// Gives back only the grid chunk's extra bytes; a surplus set in the view by the caller is not
// looked at here. On false the view stays empty.
bool ChunkReader::Next(ChunkView& chunk) {
  chunk = ChunkView{};
  std::string_view tag;
  std::int32_t length = 0;
  if (ReadHeader(tag, length) != Header::Chunk || !LoadPayload(tag, length)) return false;
  const std::size_t after = GridBodyAfter(tag);
  if (!GiveBack(after)) return false;
  chunk.tag = tag;
  chunk.payload = Payload().first(payloadSize_ - after);
  return true;
}

ChunkReadStatus ChunkReader::ReadAll(const Handler& handler, const TagFilter& known,
                                     const TagFilter& streamed) {
  for (;;) {
    std::string_view tag;
    std::int32_t length = 0;
    Header header = ReadHeader(tag, length);
    if (header == Header::End) return ChunkReadStatus::Ok;
    if (header == Header::Corrupt) return ChunkReadStatus::Corrupt;
    // Stays Unknown for a chunk that no handler sees, so a skipped chunk of length 0 ends the
    // reading just like one the handler turned down.
    ChunkAction action = ChunkAction::Unknown;
    // The grid chunk is taken by its contents, known to the reader or not.
    const bool grid = tag == kGridChunkTag;
    if (known && !known(tag) && !grid) {
      if (!SkipPayload(tag, length)) return ChunkReadStatus::Corrupt;
    } else if (streamed && streamed(tag) && !device_.isSequential() && !grid) {
      // The handler reads the payload itself; the reader then goes on at
      // the payload's end (less a surplus), whatever the handler read.
      const qint64 end = device_.pos() + length;
      ChunkStream stream(device_, static_cast<std::size_t>(length));
      ChunkView view{tag, {}, &stream};
      action = handler(view);
      if (view.surplus > static_cast<std::size_t>(length)) return Fail("chunk surplus beyond its payload"), ChunkReadStatus::Corrupt;
      const qint64 next = end - (action == ChunkAction::Consumed ? static_cast<qint64>(view.surplus) : 0);
      if (!device_.seek(next)) return Fail("cannot skip chunk \"" + std::string(tag) + "\""), ChunkReadStatus::Corrupt;
    } else {
      if (!LoadPayload(tag, length)) return ChunkReadStatus::Corrupt;
      const std::size_t after = GridBodyAfter(tag);
      const std::span<const std::uint8_t> payload = Payload().first(payloadSize_ - after);
      // On a sequential device, or for the grid chunk, a streamed tag gets a stream over the
      // loaded bytes, so the handler can read from view.stream in either case. Here the payload is
      // filled in as well.
      ChunkStream stream{ByteCursor(payload)};
      ChunkView view{tag, payload};
      if (streamed && streamed(tag)) view.stream = &stream;
      // A grid chunk refused by the filter was loaded just to find where its body ends; the
      // handler is not called for it.
      if (!known || known(tag)) action = handler(view);
      // Both surpluses are returned in one call, because they are adjacent at the payload's end.
      // The handler's share counts only when it consumed the chunk.
      if (!GiveBack(after + (action == ChunkAction::Consumed ? view.surplus : 0))) return ChunkReadStatus::Corrupt;
    }
    switch (action) {
      case ChunkAction::Consumed:
        break;
      case ChunkAction::Unknown:
        if (length == 0) return ChunkReadStatus::Ok;
        break;
      case ChunkAction::Stop:
        return ChunkReadStatus::Ok;
      case ChunkAction::Invalid:
        Fail("chunk \"" + std::string(tag) + "\" holds invalid data");
        return ChunkReadStatus::Corrupt;
    }
  }
}

// ----------------------------------------------------------- ChunkFileReader

ChunkReadStatus ChunkFileReader::Open(const std::string& path) {
  // The reader holds a reference to the device in file_, so it goes before that file is replaced.
  // If opening fails it stays null: ReadAll then answers CannotOpen and Error() returns error_.
  reader_.reset();
  signature_.clear();
  // Opened by its bytes (a name need not be valid in the locale's encoding)
  // and only when it is a regular file: a pipe would block the open.
  const int fd = OpenFileForRead(path.c_str());
  auto file = std::make_unique<QFile>();
  if (fd < 0 || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (fd >= 0) ::close(fd);
    error_ = "cannot open the file";
    return ChunkReadStatus::CannotOpen;
  }
  char signature[kSignatureSize];
  if (file->read(signature, kSignatureSize) != static_cast<qint64>(kSignatureSize)) {
    error_ = "no signature";
    return ChunkReadStatus::BadSignature;
  }
  signature_ = std::string(TextOfField(signature, kSignatureSize));
  file_ = std::move(file);
  // The signature read has left the device at offset 16, where the first chunk header starts.
  reader_ = std::make_unique<ChunkReader>(*file_);
  return ChunkReadStatus::Ok;
}

bool ChunkFileReader::SignatureIs(std::initializer_list<std::string_view> accepted) const {
  if (!reader_) return false;
  return std::find(accepted.begin(), accepted.end(), std::string_view(signature_)) !=
         accepted.end();
}

ChunkReadStatus ChunkFileReader::ReadAll(const ChunkReader::Handler& handler,
                                         const ChunkReader::TagFilter& known,
                                         const ChunkReader::TagFilter& streamed) {
  if (!reader_) return ChunkReadStatus::CannotOpen;
  return reader_->ReadAll(handler, known, streamed);
}

// --------------------------------------------------------------- ChunkWriter

void ChunkWriter::SetWriteError() {
  error_ = true;
  if (externalError_) *externalError_ = 1;
}

void ChunkWriter::WriteBytes(const void* data, std::size_t count) {
  if (count == 0) return;
  // A short write counts as an error too. Nothing is retried, and later writes are still
  // attempted.
  if (device_.write(static_cast<const char*>(data), static_cast<qint64>(count)) !=
      static_cast<qint64>(count))
    SetWriteError();
}

void ChunkWriter::WriteZeros(std::size_t count) {
  static const char zeros[256] = {};
  while (count > 0) {
    std::size_t n = std::min(count, sizeof(zeros));
    WriteBytes(zeros, n);
    count -= n;
  }
}

void ChunkWriter::WriteText(std::string_view text, std::size_t fieldSize) {
  if (fieldSize == 0) return;
  std::size_t n = std::min(text.size(), fieldSize - 1);
  // Stops at a NUL inside the text, so what follows it does not get into the file. As n is at most
  // fieldSize - 1, at least one NUL is always written: "LIBv401" fills a tag with seven characters
  // and one zero.
  n = std::min(n, static_cast<std::size_t>(std::find(text.begin(), text.begin() + n, '\0') -
                                           text.begin()));
  WriteBytes(text.data(), n);
  WriteZeros(fieldSize - n);
}

void ChunkWriter::WriteSignature(std::string_view signature) {
  WriteText(signature, kSignatureSize);
}

void ChunkWriter::WriteChunkHeader(std::string_view tag, std::int32_t length) {
  WriteText(tag, kChunkTagSize);
  WriteInt32(length);
}

void ChunkWriter::WriteChunk(std::string_view tag, std::span<const std::uint8_t> payload) {
  // An oversized payload is refused before its header is written, which keeps the chunks before
  // and after it readable.
  if (payload.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    SetWriteError();
    return;
  }
  WriteChunkHeader(tag, static_cast<std::int32_t>(payload.size()));
  WriteBytes(payload.data(), payload.size());
}

void ChunkWriter::BeginChunk(std::string_view tag) {
  if (chunkStart_ >= 0 || device_.isSequential()) {
    SetWriteError();  // chunks do not nest, and the length must be patched
    return;
  }
  WriteText(tag, kChunkTagSize);
  // Remembers where the length field starts, not the payload; EndChunk relies on this when it
  // takes 4 off.
  chunkStart_ = device_.pos();
  WriteInt32(0);
}

void ChunkWriter::EndChunk() {
  if (chunkStart_ < 0) {
    SetWriteError();
    return;
  }
  qint64 end = device_.pos();
  // With the length field at 24 and the end at 128, the payload is 128 - 24 - 4 = 100 bytes.
  qint64 length = end - chunkStart_ - 4;
  qint64 start = chunkStart_;
  // Closed before the checks below, so a failure here does not make the next BeginChunk look
  // nested.
  chunkStart_ = -1;
  if (length < 0 || length > std::numeric_limits<std::int32_t>::max() || !device_.seek(start)) {
    SetWriteError();
    return;
  }
  WriteInt32(static_cast<std::int32_t>(length));
  // Back to the end, or the next chunk would overwrite this one's payload.
  if (!device_.seek(end)) SetWriteError();
}

// ----------------------------------------------------------- ChunkFileSaver

ChunkFileSaver::ChunkFileSaver(const std::string& path, std::int32_t* writeError)
    : file_(path), writeError_(writeError) {}

ChunkFileSaver::~ChunkFileSaver() = default;

// The writer exists only after the file was opened, so Writer() must not be called when this
// returns false.
bool ChunkFileSaver::Open() {
  if (writeError_) *writeError_ = 0;
  if (!file_.Open()) return false;
  writer_ = std::make_unique<ChunkWriter>(file_, writeError_);
  return true;
}

bool ChunkFileSaver::Commit() {
  if (!writer_ || !file_.isOpen()) return false;
  // The caller's flag is tested as well, so an error that other code recorded there since Open()
  // also keeps the old file.
  if (writer_->WriteError() || (writeError_ && *writeError_)) {
    file_.SetFailed("a write failed");
    file_.Discard();
    return false;
  }
  if (!file_.Commit()) {
    // Passes a failed commit on to the caller's flag, which no write has set in this case.
    writer_->SetWriteError();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- text fields

void CopyTextField(char* field, std::size_t fieldSize, std::string_view text) {
  if (fieldSize == 0) return;
  const std::size_t n = TextCutLength(text, fieldSize - 1);  // never half a character
  std::memcpy(field, text.data(), n);
  // Clears the whole tail, not just one byte, so that no remains of a longer earlier text end up
  // in a record stored byte for byte.
  std::memset(field + n, 0, fieldSize - n);
}

// A field without a NUL gives its full width. The view points into the field and must not outlive
// it, which is why Open copies the signature out of its local array.
std::string_view TextOfField(const char* field, std::size_t fieldSize) {
  const char* end = static_cast<const char*>(std::memchr(field, '\0', fieldSize));
  return std::string_view(field, end ? static_cast<std::size_t>(end - field) : fieldSize);
}
