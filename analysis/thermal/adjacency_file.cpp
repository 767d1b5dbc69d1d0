/*
 * Turns adjacency records into a flat run of bytes and back, copying them exactly as they lie in
 * memory behind a four-byte stamp. Writing passes through a SideFileWriter, whose Commit decides
 * whether the whole write succeeded. Reading loads the file into memory and hands it to the
 * decoder, which checks stamp, length and then record after record before it gives anything to the
 * caller. Problems come back as a status with a sentence for the user.
 */
#include "analysis/thermal/adjacency_file.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/thermal/side_file_writer.h"

namespace {

AdjacencyFileResult Fail(AdjacencyFileStatus status, std::string reason) {
  return {status, std::move(reason)};
}

// A record that names what the file's format allows and the model holds.
bool RecordIsSound(const AdjacencyRecord& r, const AdjacencyLimits& limits) {
  if (r.kind != kAdjacencySurface && r.kind != kAdjacencyContact) return false;
  // The finite test is needed beside the sign test: a NaN compares false with 0 and would pass as
  // an area.
  if (!std::isfinite(r.area) || r.area < 0.0f) return false;
  // A surface record must name a real object and zone, while a contact may go down to -1. So a
  // contact of -1 and -1 passes, one of -1 and zone 3 fails the pairing test below, and a surface
  // of -1 fails here.
  const int lowest = r.kind == kAdjacencySurface ? 0 : -1;
  if (r.object < lowest || r.zone < lowest) return false;
  if ((r.object < 0) != (r.zone < 0)) return false;  // ground has neither
  if (limits.objectCount >= 0 && r.object >= limits.objectCount) return false;
  if (limits.zoneCount >= 0 && r.zone >= limits.zoneCount) return false;
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeAdjacencyFile(std::int32_t stamp, const std::vector<AdjacencyRecord>& records) {
  std::vector<std::uint8_t> bytes(4 + records.size() * sizeof(AdjacencyRecord));
  std::memcpy(bytes.data(), &stamp, 4);
  // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
  if (!records.empty()) std::memcpy(bytes.data() + 4, records.data(), records.size() * sizeof(AdjacencyRecord));
  return bytes;
}

AdjacencyFileResult WriteAdjacencyFile(const std::string& path, std::int32_t stamp,
                                       const std::vector<AdjacencyRecord>& records) {
  // Holds the first four bytes so that the records start at offset 4 until the real stamp
  // overwrites it.
  const std::int32_t placeholder = 0;
  SideFileWriter writer(path);
  const SideFileWriter::Problem opened = writer.Open();
  if (opened == SideFileWriter::Problem::ReadOnly)
    return Fail(AdjacencyFileStatus::ReadOnly,
                "The inter-zonal adjacency file " + path + " is read-only, so it was not replaced.");
  if (opened != SideFileWriter::Problem::None)
    return Fail(AdjacencyFileStatus::CannotCreate, "Could not create inter-zonal adjacency file. " + writer.Error());
  writer.Write(&placeholder, 4);
  if (!records.empty()) writer.Write(records.data(), records.size() * sizeof(AdjacencyRecord));
  // The stamp last: a file cut short never carries a valid stamp.
  writer.WriteAt(0, &stamp, 4);
  if (!writer.Commit())
    return Fail(AdjacencyFileStatus::WriteFailed,
                "The inter-zonal adjacency file could not be written completely. " + writer.Error());
  return {};
}

AdjacencyFileResult DecodeAdjacencyFile(std::span<const std::uint8_t> bytes, std::int32_t& stamp,
                                        std::vector<AdjacencyRecord>& records, const AdjacencyLimits& limits,
                                        const std::int32_t* expectedStamp) {
  if (bytes.size() < 4) return Fail(AdjacencyFileStatus::Corrupt, "The inter-zonal adjacency file is cut short.");
  std::int32_t fileStamp;
  std::memcpy(&fileStamp, bytes.data(), 4);
  // The stamp is compared before the body is looked at, so a stale file is reported as stale even
  // when its records are damaged too.
  if (expectedStamp && fileStamp != *expectedStamp)
    return Fail(AdjacencyFileStatus::StampMismatch,
                "The inter-zonal adjacency file belongs to an earlier state of the model.");
  const std::size_t body = bytes.size() - 4;
  // A file of 44 bytes has a body of 40, which leaves 8 over after two records of 16, and is
  // refused.
  if (body % sizeof(AdjacencyRecord) != 0)
    return Fail(AdjacencyFileStatus::Corrupt, "The inter-zonal adjacency file is cut short.");
  std::vector<AdjacencyRecord> read(body / sizeof(AdjacencyRecord));
  if (!read.empty()) std::memcpy(read.data(), bytes.data() + 4, body);
  // Checking the kind of the first record is enough: once it is a surface, every later contact has
  // one somewhere before it.
  for (std::size_t i = 0; i < read.size(); ++i) {
    // Every contact belongs to the surface before it.
    if (!RecordIsSound(read[i], limits) || (i == 0 && read[i].kind != kAdjacencySurface)) {
      char text[120];
      std::snprintf(text, sizeof text, "Record %zu of the inter-zonal adjacency file is invalid.", i + 1);
      return Fail(AdjacencyFileStatus::Corrupt, text);
    }
  }
  // The caller's variables are set only here, after the last check, so a failed read leaves them
  // as they were.
  stamp = fileStamp;
  records = std::move(read);
  return {};
}

AdjacencyFileResult ReadAdjacencyFile(const std::string& path, std::int32_t& stamp,
                                      std::vector<AdjacencyRecord>& records, const AdjacencyLimits& limits,
                                      const std::int32_t* expectedStamp) {
  QFile file(QFile::decodeName(path.c_str()));
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
    return Fail(AdjacencyFileStatus::Missing, "There is no inter-zonal adjacency file " + path + ".");
  const QByteArray bytes = file.readAll();
  // readAll returns what it got even after an error; a part ending on a record boundary would pass
  // the length test, so the error is asked for separately.
  if (file.error() != QFileDevice::NoError)
    return Fail(AdjacencyFileStatus::Missing, "The inter-zonal adjacency file " + path + " could not be read.");
  return DecodeAdjacencyFile(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())),
      stamp, records, limits, expectedStamp);
}

// Reads four bytes only, so a true result says nothing about the records behind the stamp.
bool ReadAdjacencyStamp(const std::string& path, std::int32_t& stamp) {
  QFile file(QFile::decodeName(path.c_str()));
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  std::int32_t value = 0;
  if (file.read(reinterpret_cast<char*>(&value), 4) != 4) return false;
  stamp = value;
  return true;
}
