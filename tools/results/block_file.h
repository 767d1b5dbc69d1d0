#pragma once
// The HTB2 block output file (.BLK): little-endian 32-bit floats, counts and
// times included. A 580-byte header (six 80-byte texts, eight flags, the
// record counts) is followed by one block an hour:
//   time record, 10 floats (field 1 day of the month, 2 month 1..12,
//     5 hour 1..24);
//   N1 records of 15 floats (skipped);
//   the outdoor record, 15 floats (0 air temperature, 1 ground temperature,
//     2, 3 wind speed in m/s, 4 solar radiation);
//   NS space records of 30 floats (0 the space number 1..NS, then fields 1,
//     3, 4, 5, 6, 7, 8, 10 and 12 as BlockSpaceField names them);
//   ceil(NF / 2) records of 5 floats (skipped);
//   the optional blocks of the set flags, skipped, in this order: flag 4
//     15; flag 1 NS x 10; flag 6 N1 x 5 + NS x 10; flag 7 NS x 5; flag 2
//     N1 x 5 + N2 x 5; flag 3 NE x 10; flag 8 NE x 15; flag 5 NH x 10.
// A flag is set when it is above 0; a fractional count N is taken upwards.
//
// The reader checks the header before it allocates anything, reads into a
// fresh buffer, stores only whole records, drops what lies outside the
// buffer (space numbers outside 1..NS, hours outside 1..24, values that are
// not numbers) and stops at the end of the file or at a day that goes back
// (a second year).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/results/thermal_results.h"

namespace heatlens {

inline constexpr int kBlockHeaderSize = 580;
inline constexpr int kBlockTextSize = 80;
inline constexpr int kTimeRecordFloats = 10;
inline constexpr int kOutdoorRecordFloats = 15;
inline constexpr int kSpaceRecordFloats = 30;
// The most records of one kind a header may name, and the most floats of an
// hour block: beyond them the header is taken as damaged.
inline constexpr double kMaxBlockCount = 100000.0;
inline constexpr std::int64_t kMaxBlockFloats = 16 * 1024 * 1024;

// Fields of a space record.
enum BlockSpaceField : int {
  kSpaceNumberField = 0,
  kAirTemperatureField = 1,
  kGroundField = 3,        // value 1
  kSecondField = 4,        // value 2
  kHeatingField = 5,       // heating part of the HVAC load
  kCoolingField = 6,       // the rest of the HVAC load
  kInternalField = 7,
  kSolarField = 8,
  kTotalGainsField = 10,   // fabric gains are this minus solar and HVAC
  kVentilationField = 12,
};

struct BlockFileHeader {
  std::array<std::string, 6> texts;  // each cut at its first zero byte, at most 79 characters
  std::array<float, 8> flags{};
  float n1 = 0, ns = 0, n2 = 0, ne = 0, nh = 0, nf = 0;

  const std::string& RunId() const { return texts[2]; }
  const std::string& BuildingId() const { return texts[3]; }
  const std::string& ServicesId() const { return texts[4]; }
};

// The parsed header: the counts taken upwards, the floats of an hour block.
struct BlockLayout {
  std::int64_t n1 = 0, ns = 0, n2 = 0, ne = 0, nh = 0, nf = 0;
  std::array<bool, 8> flags{};
  int columns = 0;  // the outside plus the integer part of NS
  std::int64_t blockFloats = 0;
};

// The header from its 580 bytes; `error` says why it cannot be used
// ("" when it can).
BlockFileHeader DecodeBlockHeader(const std::uint8_t* bytes);
BlockLayout LayoutOf(const BlockFileHeader& header, std::string& error);

struct BlockFileLoad {
  bool ok = false;
  std::string caption, message;  // why the file was refused
  BlockFileHeader header;
  int blocks = 0;        // hour blocks read
  int droppedRecords = 0;  // space records whose number lies outside 1..NS
  ResultBuffer buffer;
};

// Reads a block file; `progress` (when given) hears the share read, 0..100,
// every 24 blocks.
BlockFileLoad ReadBlockFile(const std::string& path, const std::function<void(double)>& progress = {});

// Writes the bytes of a block file (the test support and the benchmarks
// write their samples through it): the header, then each hour's block.
class BlockFileWriter {
 public:
  explicit BlockFileWriter(const BlockFileHeader& header);
  // One hour block; `outdoor` has 15 floats, `spaces` NS records of 30.
  void AddHour(int dayOfMonth, int month, int hour, const std::vector<float>& outdoor,
               const std::vector<std::vector<float>>& spaces);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  const BlockLayout& Layout() const { return layout_; }

 private:
  void PutFloat(float v);
  void PutZeros(std::int64_t floats);
  BlockFileHeader header_;
  BlockLayout layout_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace heatlens
