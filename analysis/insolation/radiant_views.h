#pragma once
// What each node of the analysis grid sees, the geometric part of thermal
// comfort on the grid: for 9 x 36 directions (altitudes (i + 0.5) x 10
// degrees, table azimuths (j + 0.5) x 10 degrees) the sky transmission
// upwards, the nearest surface below and the nearest opaque surface above.
// It depends on the geometry only, so it is computed once and kept in the
// "mrt" side file beside the model file and in memory.
//
// Side file (little-endian): int32 stamp (calendar seconds of the build),
// float[5] {36, 9, nx, ny, nz}, then one 2916-byte record per grid node that
// has a position, rows then columns. It is written to a temporary file that
// replaces the old one only when complete, its stamp written last; reading
// refuses another stamp, another header, a size that is not the node count's
// records, and records naming objects the model does not have.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/vector3d.h"
#include "model/analysis.h"

class Model3DClass;

inline constexpr int kRadiantRows = 9;
inline constexpr int kRadiantColumns = 36;
inline constexpr int kRadiantCells = kRadiantRows * kRadiantColumns;
inline constexpr std::size_t kRadiantHeaderBytes = 24;

struct RadiantViewRecord {
  std::int8_t sky[kRadiantCells];         // upward transmission, % (0..100)
  std::int32_t below[kRadiantCells];      // nearest surface downwards, -1 none
  std::int32_t aboveOpaque[kRadiantCells];  // nearest opaque surface upwards, -1 none
};
static_assert(sizeof(RadiantViewRecord) == 2916);
static_assert(offsetof(RadiantViewRecord, below) == 324);
static_assert(offsetof(RadiantViewRecord, aboveOpaque) == 1620);

struct RadiantViews {
  std::int32_t stamp = 0;
  int nx = 0, ny = 0, nz = 0;
  std::vector<RadiantViewRecord> records;  // one per node with a position

  // Whether these views belong to a grid of these lines and nodes.
  bool Fits(std::int32_t keptStamp, int gx, int gy, int gz, int nodes) const {
    return stamp == keptStamp && nx == gx && ny == gy && nz == gz && int(records.size()) == nodes &&
           !records.empty();
  }
};

enum class RadiantFileStatus {
  Ok,
  CannotOpen,      // missing or unreadable
  StampMismatch,   // built for other geometry
  HeaderMismatch,  // another grid
  Corrupt,         // cut short, too long, or impossible values
  CannotCreate,
  WriteFailed,
};

struct RadiantFileResult {
  RadiantFileStatus status = RadiantFileStatus::Ok;
  std::string reason;
  bool Ok() const { return status == RadiantFileStatus::Ok; }
};

// The side file of a model file: the same name with the extension "mrt".
std::string RadiantSidePath(const std::string& modelPath);

std::vector<std::uint8_t> EncodeRadiantViews(const RadiantViews& views);
// `out` is replaced only when the whole file is sound.
RadiantFileResult DecodeRadiantViews(std::span<const std::uint8_t> bytes, std::int32_t stamp, int nx, int ny, int nz,
                                     int nodes, int objectCount, RadiantViews& out);
RadiantFileResult SaveRadiantViews(const std::string& path, const RadiantViews& views);
RadiantFileResult LoadRadiantViews(const std::string& path, std::int32_t stamp, int nx, int ny, int nz, int nodes,
                                   int objectCount, RadiantViews& out);

// The surfaces a ray from p along v meets ahead of p (at least 1e-4 of v
// on), among those with a transmission of 0 or more in `targets` (one entry
// per object), in object order with their distance in lengths of v. Safe
// from several threads once PrepareRayIndex has run.
struct RayAhead {
  int object;
  float distance;
};
void CastAhead(const Model3DClass& model, const AnalysisClass& engine, CandidateSearch search, const Vector3D& p,
               const Vector3D& v, const std::vector<float>& targets, std::vector<RayAhead>& hits);

// Computes the record of a point against the closed surfaces of the zones
// that are on (windows pass property 2 x property 3 x the cleanliness
// factor, others property 3). Only hits along each direction count. Safe
// from several threads once PrepareRayIndex has run.
class RadiantViewCaster {
 public:
  RadiantViewCaster(const Model3DClass& model, const AnalysisClass& engine, int cleanliness,
                    CandidateSearch search = CandidateSearch::kIndexed);
  // `marks`, when given, gets the points where the kept rays stopped (the
  // nearest surface below and the nearest opaque one above).
  void Record(const Vector3D& point, RadiantViewRecord& out, std::vector<Vector3D>* marks = nullptr) const;

 private:
  const Model3DClass& model_;
  const AnalysisClass& engine_;
  CandidateSearch search_;
  std::vector<float> transmission_;  // per object, < 0 not a target
  std::vector<Vector3D> up_, down_;
};
