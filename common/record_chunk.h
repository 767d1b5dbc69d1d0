#pragma once
// Chunks that hold a list of records: an int32 count, then that many records
// stored byte for byte. The libraries' element, material and schedule chunks
// all take this form.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>

#include "common/chunk_file.h"

// Writes chunk `tag` holding `records`. When the chunk's length would not fit
// its int32 field nothing is written, the writer's error is set and the
// answer is false.
template <class T>
bool WriteRecordChunk(ChunkWriter& writer, std::string_view tag, std::span<T> records) {
  static_assert(std::is_trivially_copyable_v<T>, "records are stored raw");
  constexpr std::size_t kMaxCount = (std::numeric_limits<std::int32_t>::max() - 4) / sizeof(T);
  if (records.size() > kMaxCount) {
    writer.SetWriteError();
    return false;
  }
  writer.WriteChunkHeader(tag, static_cast<std::int32_t>(records.size_bytes() + 4));
  writer.WriteInt32(static_cast<std::int32_t>(records.size()));
  writer.WriteBytes(records.data(), records.size_bytes());
  return true;
}

// Reads the count at the cursor; false when it is missing, negative, or
// names more records than the rest of the payload holds.
template <class T>
bool ReadRecordCount(ByteCursor& payload, std::int32_t& count) {
  count = 0;
  return payload.ReadInt32(count) && count >= 0 &&
         static_cast<std::uint64_t>(count) * sizeof(T) <= payload.Remaining();
}

// Reads such a payload and hands `take(T&)` every record (which < 0) or only
// record number `which`. False, with nothing taken, when the count is bad;
// false too when `take` answers false, which ends the reading there.
template <class T, class Take>
bool ReadRecords(ByteCursor payload, int which, Take take) {
  std::int32_t count = 0;
  if (!ReadRecordCount<T>(payload, count)) return false;
  for (int i = 0; i < count; ++i) {
    if (which >= 0 && which != i) {
      payload.Skip(sizeof(T));
      continue;
    }
    T record;
    payload.ReadRecord(record);
    if (!take(record)) return false;
  }
  return true;
}
