#pragma once
// The inter-zonal adjacency side file ("adj"), little-endian:
//
//   offset 0   int32   stamp: calendar seconds when it was written; the
//                      model keeps the same value as its adjacency stamp
//   offset 4   records of 16 bytes to the end of the file
//
// A surface record (kind 1) names a surface, its zone and its area; the
// adjacency records (kind 0) after it name what touches that surface: an
// object and its zone, or -1 and -1 for the ground or outside, with the area
// in contact. Records come zone by zone, surface by surface, in order.
//
// Writing goes to a temporary file beside the target that replaces it only
// when every byte was written, the stamp last, so a file cut short never
// carries a valid stamp. An existing file that is read-only is reported and
// left alone. Reading checks the length and every record against the model
// it is read for and never reads past the end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

struct AdjacencyRecord {
  std::int32_t kind;    // 1 surface, 0 adjacency
  std::int32_t object;  // surface, or the object touched (-1 ground or outside)
  std::int32_t zone;    // its zone (-1 ground or outside)
  float area;           // m2
};
static_assert(sizeof(AdjacencyRecord) == 16);
static_assert(offsetof(AdjacencyRecord, object) == 4);
static_assert(offsetof(AdjacencyRecord, zone) == 8);
static_assert(offsetof(AdjacencyRecord, area) == 12);
static_assert(std::is_trivially_copyable_v<AdjacencyRecord>);

inline constexpr std::int32_t kAdjacencySurface = 1;
inline constexpr std::int32_t kAdjacencyContact = 0;

enum class AdjacencyFileStatus {
  Ok,
  Missing,        // no file (or not readable)
  Corrupt,        // cut short, a ragged length, or a record that names nothing
  StampMismatch,  // the file belongs to other adjacency data
  ReadOnly,       // writing: the existing file is read-only (left as it is)
  CannotCreate,   // writing: the folder cannot be written
  WriteFailed,    // writing: not every byte was written (old file kept)
};

struct AdjacencyFileResult {
  AdjacencyFileStatus status = AdjacencyFileStatus::Ok;
  std::string reason;  // one sentence for the user; empty when Ok
  bool Ok() const { return status == AdjacencyFileStatus::Ok; }
};

// The limits of the model a file is read for: records naming objects or
// zones beyond them are corrupt. Negative counts check nothing.
struct AdjacencyLimits {
  int objectCount = -1;
  int zoneCount = -1;
};

AdjacencyFileResult WriteAdjacencyFile(const std::string& path, std::int32_t stamp,
                                       const std::vector<AdjacencyRecord>& records);
// Reads the stamp and the records; with `expectedStamp` a file of another
// stamp is refused as stale. `records` and `stamp` are untouched unless Ok.
AdjacencyFileResult ReadAdjacencyFile(const std::string& path, std::int32_t& stamp,
                                      std::vector<AdjacencyRecord>& records, const AdjacencyLimits& limits = {},
                                      const std::int32_t* expectedStamp = nullptr);
// The same over the bytes of a whole file.
AdjacencyFileResult DecodeAdjacencyFile(std::span<const std::uint8_t> bytes, std::int32_t& stamp,
                                        std::vector<AdjacencyRecord>& records, const AdjacencyLimits& limits = {},
                                        const std::int32_t* expectedStamp = nullptr);
// Only the stamp (the up-to-date test); false when the file is missing or
// shorter than its stamp.
bool ReadAdjacencyStamp(const std::string& path, std::int32_t& stamp);
// The bytes of a whole file.
std::vector<std::uint8_t> EncodeAdjacencyFile(std::int32_t stamp, const std::vector<AdjacencyRecord>& records);
