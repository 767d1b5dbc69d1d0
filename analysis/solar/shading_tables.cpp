/*
 * Keeps one growing array of fixed-size records and finds the cell of a record for a sun
 * direction. Saving and encoding copy the records as raw bytes behind a stamp and a magic number,
 * so the struct's layout is the file format. LoadTables fetches the bytes and leaves the checks of
 * their content to DecodeTables, which fills a separate set and moves it in at the end. The array
 * is usually longer than the number in use, so count_ and not its size bounds lookups and files.
 */
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sky_models.h"
#include "common/angles.h"
#include "common/atomic_file.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Far more tables than any model has surfaces; a larger file is refused
// before anything is read into memory.
constexpr std::size_t kMaxTables = 1u << 20;

ShadingFileResult Fail(ShadingFileStatus status, std::string reason) { return {status, std::move(reason)}; }

}  // namespace

int FindSunCell(float azimuth, float altitude, float northAngle) {
  // The table angle runs against the solar azimuth, hence the minus. With the north angle 0,
  // azimuth 0.5 rad gives -28.6 degrees, wrapped to 331.4 and so column 33; altitude 0.6 rad is
  // 34.4 degrees, row 3; the cell is 3 x 36 + 33 = 141.
  double a = -(double(azimuth) + northAngle) * kDegreesPerRadian;
  // Casting a NaN or an infinity to int is undefined, so both are turned away before the casts
  // below.
  if (!std::isfinite(a) || !std::isfinite(altitude)) return -1;
  if (a < 0.0) a += 360.0;
  if (a >= 360.0) a -= 360.0;
  int column = int(a / 10.0);
  // The cast cuts toward zero, so a sun less than 10 degrees below the horizon also lands in row
  // 0, while 90 degrees gives row 9 and is refused.
  const int row = int(double(altitude) * kDegreesPerRadian / 10.0);
  if (column < 0) column += 36;
  if (column > 35) column -= 36;
  if (column < 0 || column >= kShadingColumns || row < 0 || row >= kShadingRows) return -1;
  return row * kShadingColumns + column;
}

int ShadingTableSet::FreeTables() {
  tables_.clear();
  tables_.shrink_to_fit();
  count_ = 0;
  return 1;
}

int ShadingTableSet::CreateTables() {
  FreeTables();
  tables_.assign(16, ShadingTable{});
  return 1;
}

int ShadingTableSet::AddTable(int owner) {
  if (tables_.empty()) CreateTables();
  // Room is added one table early: with 16 slots the sixteenth add, at count 15, grows the array
  // to 32. Growing may move the storage, so a pointer from Table must not be held across an add.
  if (Capacity() - 2 < count_) tables_.resize(tables_.size() + 16, ShadingTable{});
  ShadingTable& t = tables_[std::size_t(count_)];
  t = ShadingTable{};
  t.summary = 100;
  t.owner = owner;
  return count_++;
}

// 0 is also the value of an unshaded cell, so a caller that must tell the cases apart has to test
// the index and the sun first.
int ShadingTableSet::GetShading(int table, float azimuth, float altitude, float northAngle) const {
  const ShadingTable* t = Table(table);
  if (t == nullptr) return 0;
  const int cell = FindSunCell(azimuth, altitude, northAngle);
  return cell < 0 ? 0 : t->cells[cell];
}

int ShadingTableSet::GetTableMeanVisible(int table) const {
  const ShadingTable* t = Table(table);
  return t ? t->summary : 100;
}

int TableSkySummary(const std::int8_t* cells, const Vector3D& normal) {
  const float visible = SkyGridWeights(kShadingRows, kShadingColumns, kSkyUniform, normal).Visible(cells, kShadingColumns);
  // A hair over, so that an exact share (75 %) is not cut to the one below.
  return std::clamp(int(double(visible) + 1e-4), 0, 100);
}

float ShadingTableSet::GetTableFraction(const std::int8_t* cells, float azimuth, float altitude, float northAngle) {
  const int cell = FindSunCell(azimuth, altitude, northAngle);
  return cell < 0 ? -1.0f : float(cells[cell]) * 0.01f;
}

ShadingFileResult ShadingTableSet::SaveTables(const std::string& path, std::int32_t stamp) const {
  AtomicFile file(path);
  if (!file.Open())
    return Fail(ShadingFileStatus::CannotCreate, "The shading tables could not be saved: " + file.Error());
  bool ok = true;
  auto write = [&](const void* data, qint64 size) {
    ok = ok && file.write(static_cast<const char*>(data), size) == size;
  };
  const std::int32_t placeholder = 0;
  write(&placeholder, 4);
  write(&kShadingFileMagic, 4);
  if (count_ > 0) write(tables_.data(), qint64(count_) * qint64(sizeof(ShadingTable)));
  // The stamp last: a file cut short never carries a valid stamp.
  ok = ok && file.seek(0);
  write(&stamp, 4);
  if (!ok) {
    file.Discard();
    return Fail(ShadingFileStatus::WriteFailed, "The shading tables could not be written completely.");
  }
  if (!file.Commit())
    return Fail(ShadingFileStatus::WriteFailed, "The shading tables could not be saved: " + file.Error());
  return {};
}

// Two tables take 8 + 2 x 332 = 672 bytes. Numbers keep the machine's own byte order, as in the
// side file.
std::vector<std::uint8_t> ShadingTableSet::EncodeTables(std::int32_t stamp) const {
  std::vector<std::uint8_t> bytes(8 + std::size_t(count_) * sizeof(ShadingTable));
  std::memcpy(bytes.data(), &stamp, 4);
  std::memcpy(bytes.data() + 4, &kShadingFileMagic, 4);
  if (count_ > 0) std::memcpy(bytes.data() + 8, tables_.data(), std::size_t(count_) * sizeof(ShadingTable));
  return bytes;
}

ShadingFileResult ShadingTableSet::DecodeTables(std::span<const std::uint8_t> bytes, std::int32_t stamp,
                                                int objectCount) {
  if (bytes.size() < 4) return Fail(ShadingFileStatus::Corrupt, "The shading side file is empty or cut short.");
  std::uint32_t fileStamp;
  std::memcpy(&fileStamp, bytes.data(), 4);
  // Compared unsigned: calendar seconds past 2038 stay equal to themselves.
  if (fileStamp != std::uint32_t(stamp))
    return Fail(ShadingFileStatus::StampMismatch, "The shading side file belongs to other adjacency data.");
  std::int32_t magic = 0;
  if (bytes.size() >= 8) std::memcpy(&magic, bytes.data() + 4, 4);
  // Reached only with the right stamp, since that is compared first; a file of 4 to 7 bytes whose
  // stamp matches ends here too.
  if (bytes.size() < 8 || magic != kShadingFileMagic)
    return Fail(ShadingFileStatus::WrongMagic, "This is not a shading side file.");
  const std::size_t body = bytes.size() - 8;
  // 672 bytes leave 664, two whole tables; 1000 leave 992, two tables and 328 bytes over, and are
  // refused.
  if (body % sizeof(ShadingTable) != 0)
    return Fail(ShadingFileStatus::Corrupt, "The shading side file is cut short.");
  const std::size_t n = body / sizeof(ShadingTable);
  if (n > kMaxTables) return Fail(ShadingFileStatus::Corrupt, "The shading side file holds too many tables.");
  ShadingTableSet fresh;
  fresh.CreateTables();
  // Tables are added in file order, so each gets back the index by which the surfaces refer to it.
  for (std::size_t i = 0; i < n; ++i) {
    ShadingTable t;
    std::memcpy(&t, bytes.data() + 8 + i * sizeof(ShadingTable), sizeof t);
    bool sound = t.summary >= 0 && t.summary <= 100 && t.owner >= -1 && (objectCount < 0 || t.owner < objectCount);
    for (int c = 0; sound && c < kShadingCells; ++c) sound = t.cells[c] >= -100 && t.cells[c] <= 100;
    if (!sound) {
      char text[120];
      std::snprintf(text, sizeof text, "The shading side file's table %zu holds impossible values.", i);
      return Fail(ShadingFileStatus::Corrupt, text);
    }
    *fresh.Table(fresh.AddTable(-1)) = t;
  }
  *this = std::move(fresh);
  return {};
}

ShadingFileResult ShadingTableSet::LoadTables(const std::string& path, std::int32_t stamp, int objectCount) {
  QFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::ReadOnly))
    return Fail(ShadingFileStatus::CannotOpen,
                "The shading side file could not be opened: " + file.errorString().toStdString());
  const qint64 size = file.size();
  if (size < 0 || std::uint64_t(size) > 8 + kMaxTables * sizeof(ShadingTable))
    return Fail(ShadingFileStatus::Corrupt, "The shading side file is too large.");
  const QByteArray data = file.read(size);
  // A short read has to be refused here: cut at a table boundary, the data would pass the later
  // checks as a smaller whole file.
  if (data.size() != size) return Fail(ShadingFileStatus::CannotOpen, "The shading side file could not be read.");
  return DecodeTables({reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())}, stamp,
                      objectCount);
}
