/*
 * Loads a binary file of hourly float blocks into a result buffer, and builds the bytes of such a
 * file. Both directions rest on LayoutOf, which turns the header's counts and flags into the size
 * of one hour's block. ReadBlockFile decodes the header, checks it and the file's size, allocates,
 * and then takes block after block, placing records by date and space number. BlockFileWriter
 * works out the layout once, puts the header bytes first and appends a block for each AddHour
 * call, in call order.
 */
#include "tools/results/block_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/calendar.h"
#include "common/file_helpers.h"

namespace heatlens {

static_assert(std::endian::native == std::endian::little, "the block file is read as little-endian floats");

namespace {

constexpr const char* kFileErrorCaption = "Heatlens: File Error";

float FloatAt(const std::uint8_t* bytes, int offset) {
  float v;
  // Copied rather than read through a cast pointer, since the byte buffer promises no float
  // alignment.
  std::memcpy(&v, bytes + offset, 4);
  return v;
}

// The integer part of a float known to be finite, held to +-1e6 first so
// that the conversion is defined.
int WholePart(float v) { return int(std::clamp(v, -1.0e6f, 1.0e6f)); }

// Call it only on counts that passed LayoutOf's range check, as converting NaN or a huge value to
// an integer is undefined. A count of 2.5 gives 3.
std::int64_t Upwards(float n) { return std::int64_t(std::ceil(double(n))); }

}  // namespace

BlockFileHeader DecodeBlockHeader(const std::uint8_t* bytes) {
  BlockFileHeader h;
  for (int i = 0; i < 6; ++i) {
    const char* text = reinterpret_cast<const char*>(bytes + i * kBlockTextSize);
    // At most 79 characters are taken, so a text that fills its 80 bytes without a zero loses the
    // last one and the next text is never run into.
    h.texts[std::size_t(i)].assign(text, strnlen(text, kBlockTextSize - 1));
  }
  for (int i = 0; i < 8; ++i) h.flags[std::size_t(i)] = FloatAt(bytes, 480 + 4 * i);
  // The counts start at 520, not right after the flags, which end at 512; the eight bytes between
  // are not read.
  h.n1 = FloatAt(bytes, 520);
  h.ns = FloatAt(bytes, 524);
  h.n2 = FloatAt(bytes, 528);
  h.ne = FloatAt(bytes, 532);
  h.nh = FloatAt(bytes, 536);
  h.nf = FloatAt(bytes, 540);
  return h;
}

// Callers must test `error` and not the layout: a refused count or space number returns early with
// the counts, columns and blockFloats still 0.
BlockLayout LayoutOf(const BlockFileHeader& h, std::string& error) {
  BlockLayout l;
  error.clear();
  const struct {
    const char* name;
    float value;
  } counts[] = {{"N1", h.n1}, {"NS", h.ns}, {"N2", h.n2}, {"NE", h.ne}, {"NH", h.nh}, {"NF", h.nf}};
  // The finite test is needed beside the range test because NaN compares false with both bounds
  // and would pass them. The conversions to integers further down rely on this loop.
  for (const auto& c : counts)
    if (!std::isfinite(c.value) || c.value < 0.0f || double(c.value) > kMaxBlockCount) {
      char text[200];
      std::snprintf(text, sizeof text, "the header's count %s (%g) is not a number of records from 0 to %g", c.name,
                    double(c.value), kMaxBlockCount);
      error = text;
      return l;
    }
  if (h.ns > float(kMaxColumns - 1)) {
    error = "the header names " + std::to_string(WholePart(h.ns)) + " spaces, more than the " +
            std::to_string(kMaxColumns - 1) + " a result file may hold";
    return l;
  }
  l.n1 = Upwards(h.n1);
  l.ns = Upwards(h.ns);
  l.n2 = Upwards(h.n2);
  l.ne = Upwards(h.ne);
  l.nh = Upwards(h.nh);
  l.nf = Upwards(h.nf);
  for (int i = 0; i < 8; ++i) l.flags[std::size_t(i)] = h.flags[std::size_t(i)] > 0.0f;
  // Records are counted upwards but columns by the integer part. With NS = 2.5 a block holds 3
  // space records, while the columns are the outside and spaces 1 and 2, so a record numbered 3 is
  // dropped.
  l.columns = int(h.ns) + 1;
  // With N1 = 2, NS = 3, NF = 3 and no flags this is 10 + 30 + 15 + 90 + 10 = 155 floats, or 620
  // bytes. Even with all counts 0 it is 25, so the reader can always index the time record.
  std::int64_t n = kTimeRecordFloats + 15 * l.n1 + kOutdoorRecordFloats + kSpaceRecordFloats * l.ns +
                   5 * Upwards(h.nf / 2.0f);
  // Index 3 is the flag the format calls 4. Only the sum matters here, since the reader steps over
  // the optional blocks without looking into them.
  if (l.flags[3]) n += 15;
  if (l.flags[0]) n += 10 * l.ns;
  if (l.flags[5]) n += 5 * l.n1 + 10 * l.ns;
  if (l.flags[6]) n += 5 * l.ns;
  if (l.flags[1]) n += 5 * l.n1 + 5 * l.n2;
  if (l.flags[2]) n += 10 * l.ne;
  if (l.flags[7]) n += 15 * l.ne;
  if (l.flags[4]) n += 10 * l.nh;
  l.blockFloats = n;
  if (n > kMaxBlockFloats) error = "the header's counts make an hour's block of " + std::to_string(n) + " numbers";
  return l;
}

BlockFileLoad ReadBlockFile(const std::string& path, const std::function<void(double)>& progress) {
  BlockFileLoad load;
  // Clears the buffer but leaves the header, so a load refused after decoding still tells which
  // header it met.
  const auto refuse = [&](const std::string& caption, const std::string& message) {
    load.ok = false;
    load.caption = caption;
    load.message = message;
    load.buffer = ResultBuffer();
    return load;
  };
  std::string why;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenUserFile(path, std::uintmax_t(1) << 36, &why),
                                                       std::fclose);
  if (!file) {
    std::string message = "ERROR: Could not open file:\n" + path;
    if (!why.empty()) message += "\nIt " + why + ".";
    return refuse(kFileErrorCaption, message);
  }
  std::uint8_t head[kBlockHeaderSize];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head)
    return refuse(kFileErrorCaption, "ERROR: The file is shorter than the header of an HTB2 block file:\n" + path + "\n\n" +
                                         kFilesHeatlensReads);
  load.header = DecodeBlockHeader(head);
  std::string error;
  const BlockLayout layout = LayoutOf(load.header, error);
  if (!error.empty())
    return refuse(kFileErrorCaption, "ERROR: Not a readable HTB2 block file:\n" + path + "\n(" + error + ").\n\n" +
                                         kFilesHeatlensReads);
  // The first hour must be there whole: a header whose counts make a block
  // larger than the file is damaged (and never asks for memory).
  const std::int64_t blockBytes = layout.blockFloats * 4;
  std::fseek(file.get(), 0, SEEK_END);
  // If ftell fails it gives -1, which the comparison below refuses as too short.
  const long size = std::ftell(file.get());
  std::fseek(file.get(), kBlockHeaderSize, SEEK_SET);
  if (size < kBlockHeaderSize + blockBytes)
    return refuse(kFileErrorCaption, "ERROR: The file holds no whole hour of results (its header names " +
                                         std::to_string(layout.ns) + " spaces):\n" + path);
  if (!load.buffer.Allocate(layout.columns))
    return refuse("Heatlens: Memory Error", "ERROR: Out of memory.\nCannot create thermal result buffer.\nLoad aborted.");
  for (int c = 1; c < layout.columns; ++c) load.buffer.names[std::size_t(c)] = "Space #" + std::to_string(c);
  load.buffer.names[0] = "Outside";

  std::vector<float> block(std::size_t(layout.blockFloats));
  float lastDayOfMonth = -1.0f;
  int lastDay = -1;
  int day = -1;
  for (;;) {
    // The element size is 1 so that `got` counts bytes and a block cut off in the middle can still
    // be used up to its last whole record.
    const std::size_t got = std::fread(block.data(), 1, std::size_t(blockBytes), file.get());
    if (got < std::size_t(kTimeRecordFloats) * 4) break;  // the end of the file
    const float dayOfMonth = block[1], month = block[2], hour = block[5];
    // Tested before WholePart, whose conversion needs a finite value.
    if (!std::isfinite(dayOfMonth) || !std::isfinite(month)) {
      if (got < std::size_t(blockBytes)) break;
      continue;  // a block without a date is not placed
    }
    // The date is worked out again only when the day of the month changes; the other hours of that
    // day reuse `day`.
    if (dayOfMonth != lastDayOfMonth) {
      int d = WholePart(dayOfMonth), m = WholePart(month) - 1;
      day = DateToDayOfYear(&d, &m) - 1;
      // After 31 December (day 364) a block of 1 January gives day 0, which is lower, and reading
      // ends with the first year kept.
      if (day < lastDay) break;  // a second year
      lastDayOfMonth = dayOfMonth;
      lastDay = day;
    }
    // Hours 1..24 become 0..23, and an hour that is not a number becomes -1. There is no range
    // check here: dropping what lies outside is left to the buffer's Set.
    const int h = std::isfinite(hour) ? WholePart(hour) - 1 : -1;
    // After a short read the tail of `block` still holds the previous hour's floats, so a record
    // may be used only if its last byte lies within `got`. With N1 = 2 the outdoor record starts
    // at float 40 and needs (40 + 15) * 4 = 220 bytes.
    const auto whole = [&](std::int64_t first, std::int64_t floats) {
      return std::int64_t(got) >= (first + floats) * 4;
    };
    std::int64_t at = kTimeRecordFloats + 15 * layout.n1;
    if (whole(at, kOutdoorRecordFloats)) {
      const float* r = &block[std::size_t(at)];
      ResultBuffer& b = load.buffer;
      b.Set(0, day, h, kAirTemperature, r[0]);
      b.Set(0, day, h, kGroundTemperature, r[1]);
      b.Set(0, day, h, kSecondValue, r[2]);
      b.Set(0, day, h, kWindSpeed, r[3] * 3.6f);  // m/s in the file, km/h in the viewer
      b.Set(0, day, h, kSolarRadiation, r[4]);
    }
    at += kOutdoorRecordFloats;
    // `at` moves on in the loop head so that a dropped record, left by `continue`, is stepped over
    // as well.
    for (std::int64_t i = 0; i < layout.ns; ++i, at += kSpaceRecordFloats) {
      if (!whole(at, kSpaceRecordFloats)) break;
      const float* r = &block[std::size_t(at)];
      const float number = r[kSpaceNumberField];
      // Only spaces 1..NS have a column: 0 is the outside's, never a space's.
      if (!std::isfinite(number) || number < 1.0f || WholePart(number) >= layout.columns) {
        ++load.droppedRecords;
        continue;
      }
      const int s = WholePart(number);
      ResultBuffer& b = load.buffer;
      b.Set(s, day, h, kAirTemperature, r[kAirTemperatureField]);
      b.Set(s, day, h, kGroundTemperature, r[kGroundField]);
      b.Set(s, day, h, kSecondValue, r[kSecondField]);
      b.Set(s, day, h, kHeatingLoad, r[kHeatingField]);
      b.Set(s, day, h, kHvacLoad, r[kHeatingField] + r[kCoolingField]);
      b.Set(s, day, h, kInternalGains, r[kInternalField]);
      b.Set(s, day, h, kSolarGains, r[kSolarField]);
      // The total holds solar and HVAC gains too. With a total of 500, solar 120, heating 300 and
      // cooling -50, the fabric part is 500 - 370 = 130.
      b.Set(s, day, h, kFabricGains, r[kTotalGainsField] - (r[kSolarField] + r[kHeatingField] + r[kCoolingField]));
      b.Set(s, day, h, kVentilationGains, r[kVentilationField]);
    }
    ++load.blocks;
    // The share is measured against a full year of hours, not the file's length, so a file of
    // fewer hours ends below 100.
    if (progress && load.blocks % 24 == 0) progress(double(load.blocks) / double(kDays * kHours) * 100.0);
    if (got < std::size_t(blockBytes)) break;  // cut short by the end of the file
  }
  // True even if no block had a usable date; `blocks` is then 0.
  load.ok = true;
  return load;
}

// ------------------------------------------------------------------ writer

BlockFileWriter::BlockFileWriter(const BlockFileHeader& header) : header_(header) {
  // The reason is not kept, so the header should be one that LayoutOf accepts.
  std::string error;
  layout_ = LayoutOf(header, error);
  bytes_.assign(kBlockHeaderSize, 0);
  for (int i = 0; i < 6; ++i) {
    const std::string& t = header.texts[std::size_t(i)];
    // Shorter texts keep the zeros assigned above as their end. A text of 80 characters fills its
    // field and reads back as 79.
    std::memcpy(bytes_.data() + i * kBlockTextSize, t.data(), std::min<std::size_t>(t.size(), kBlockTextSize));
  }
  const auto put = [&](int offset, float v) { std::memcpy(bytes_.data() + offset, &v, 4); };
  for (int i = 0; i < 8; ++i) put(480 + 4 * i, header.flags[std::size_t(i)]);
  // Counts are stored as given, fractions included; only layout_ holds them taken upwards.
  put(520, header.n1);
  put(524, header.ns);
  put(528, header.n2);
  put(532, header.ne);
  put(536, header.nh);
  put(540, header.nf);
}

void BlockFileWriter::PutFloat(float v) {
  std::uint8_t b[4];
  std::memcpy(b, &v, 4);
  bytes_.insert(bytes_.end(), b, b + 4);
}

void BlockFileWriter::PutZeros(std::int64_t floats) {
  if (floats > 0) bytes_.insert(bytes_.end(), std::size_t(floats) * 4, 0);
}

// Missing values are written as 0 and surplus ones ignored, so the block keeps the layout's size
// whatever the vectors hold. A space left out gets the number 0, and the reader drops and counts
// its record.
void BlockFileWriter::AddHour(int dayOfMonth, int month, int hour, const std::vector<float>& outdoor,
                              const std::vector<std::vector<float>>& spaces) {
  const std::size_t start = bytes_.size();
  float time[kTimeRecordFloats] = {};
  time[0] = 1997.0f;
  time[1] = float(dayOfMonth);
  time[2] = float(month);
  time[5] = float(hour);
  for (float v : time) PutFloat(v);
  PutZeros(15 * layout_.n1);
  for (int i = 0; i < kOutdoorRecordFloats; ++i) PutFloat(i < int(outdoor.size()) ? outdoor[std::size_t(i)] : 0.0f);
  for (std::int64_t s = 0; s < layout_.ns; ++s)
    for (int i = 0; i < kSpaceRecordFloats; ++i)
      PutFloat(s < std::int64_t(spaces.size()) && i < int(spaces[std::size_t(s)].size())
                   ? spaces[std::size_t(s)][std::size_t(i)]
                   : 0.0f);
  // The fabric records and the optional blocks, filled with a marker value
  // so that a reader that loses its place reads it as a space number.
  const std::int64_t rest = layout_.blockFloats - std::int64_t(bytes_.size() - start) / 4;
  for (std::int64_t i = 0; i < rest; ++i) PutFloat(-999.0f);
}

}  // namespace heatlens
