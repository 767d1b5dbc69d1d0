#pragma once
// Shading tables ("shading masks"): one 9 x 36 table per exposed surface,
// the percentage of the surface shaded while the sun stands in each
// 10-degree cell of the sky, and the side file ("shd") that keeps them
// beside the model file.
//
// Row r covers sun altitudes 10r..10r+10 degrees (r = 0..8); column c covers
// table azimuths 10c..10c+10 degrees, the table azimuth of a sun position
// being wrap360(-(solar azimuth + north angle)): 0 is the model's +y and the
// angle grows counter-clockwise seen from above. A negative cell -p marks a
// sun behind the surface, p being its percent shaded.
//
// Side file: int32 stamp (the model's adjacency stamp), int32 magic 191822,
// then the tables in index order, 332 bytes each; no count. It is written to
// a temporary file that replaces the old one only when complete, its stamp
// written last. Reading refuses a missing file, another stamp, another magic
// and a size that is not a whole number of tables, and then keeps the tables
// in memory.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/vector3d.h"

inline constexpr int kShadingRows = 9;
inline constexpr int kShadingColumns = 36;
inline constexpr int kShadingCells = kShadingRows * kShadingColumns;
inline constexpr std::int32_t kShadingFileMagic = 191822;

struct ShadingTable {
  std::int8_t cells[kShadingCells];
  std::int8_t summary;  // percent of the sky's light let through (TableSkySummary), 100 when added
  std::uint8_t padding[3];
  std::int32_t owner;   // model object, -1 none
};
static_assert(sizeof(ShadingTable) == 332);
static_assert(offsetof(ShadingTable, summary) == 324);
static_assert(offsetof(ShadingTable, owner) == 328);

// The summary of a surface's table: the percentage of the uniform sky's
// light on a horizontal plane that the surface, facing `normal`, receives
// through the table, each cell by its solid angle and cosine to the surface
// (100 for an open roof, 50 for an open wall, cos^2 t x 100 for a roof behind
// a continuous horizon at t); truncated like the file's other percentages.
// A plain mean of the cells would count a cell near the horizon as much as
// one overhead.
int TableSkySummary(const std::int8_t* cells, const Vector3D& normal);

enum class ShadingFileStatus {
  Ok,
  CannotOpen,     // missing or unreadable side file
  StampMismatch,  // the file belongs to other adjacency data
  WrongMagic,     // not a shading side file
  Corrupt,        // cut short, or a table holding impossible values
  CannotCreate,   // the folder cannot be written
  WriteFailed,    // a write failed: the old file stays
};

struct ShadingFileResult {
  ShadingFileStatus status = ShadingFileStatus::Ok;
  std::string reason;
  bool Ok() const { return status == ShadingFileStatus::Ok; }
};

// The table cell of a sun direction: its index 0..323, or -1 outside the
// table (altitude of 90 degrees or more, or 10 degrees below the horizon).
int FindSunCell(float azimuth, float altitude, float northAngle);

class ShadingTableSet {
 public:
  // Frees the tables; 1.
  int FreeTables();
  // Frees, then makes room for 16 zero-filled tables; 1.
  int CreateTables();
  // Appends a table (cells 0, summary 100, the given owner) and returns its
  // index; room grows by 16 when capacity - 2 < count.
  int AddTable(int owner);
  int IsValidTable(int index) const { return index >= 0 && index < count_ ? 1 : 0; }
  int Count() const { return count_; }
  int Capacity() const { return int(tables_.size()); }
  ShadingTable* Table(int index) { return IsValidTable(index) ? &tables_[std::size_t(index)] : nullptr; }
  const ShadingTable* Table(int index) const {
    return IsValidTable(index) ? &tables_[std::size_t(index)] : nullptr;
  }

  // Signed percent shaded of the cell holding the sun; 0 for an invalid
  // table or a sun outside the table.
  int GetShading(int table, float azimuth, float altitude, float northAngle) const;
  // The summary byte; 100 for an invalid table.
  int GetTableMeanVisible(int table) const;
  // The cell value x 0.01 of a bare 9 x 36 array, or -1 outside the table.
  static float GetTableFraction(const std::int8_t* cells, float azimuth, float altitude, float northAngle);

  // The side file. Saving writes the tables 0..count-1.
  ShadingFileResult SaveTables(const std::string& path, std::int32_t stamp) const;
  // Loading replaces the tables only when the whole file is sound. Owners
  // must be -1 or below objectCount (no check when objectCount < 0).
  ShadingFileResult LoadTables(const std::string& path, std::int32_t stamp, int objectCount = -1);
  // The same over the bytes of a whole file.
  ShadingFileResult DecodeTables(std::span<const std::uint8_t> bytes, std::int32_t stamp, int objectCount = -1);
  // The bytes of a whole file (stamp, magic, tables 0..count-1), for an
  // undo step; DecodeTables takes them back.
  std::vector<std::uint8_t> EncodeTables(std::int32_t stamp) const;

 private:
  std::vector<ShadingTable> tables_;  // capacity() tables, count_ in use
  int count_ = 0;
};
