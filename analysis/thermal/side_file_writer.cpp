/*
 * Wraps a QSaveFile so that one failed write blocks the final replacement. Open must succeed
 * first; writes then go to the temporary file, ok_ turns false at the first failure and stays so,
 * and Commit or Cancel ends the session.
 */
#include "analysis/thermal/side_file_writer.h"

#include <QFileInfo>

#include <unistd.h>

SideFileWriter::SideFileWriter(const std::string& path)
    : path_(path), file_(QFile::decodeName(path.c_str())) {
  // Otherwise QSaveFile could write straight into the target when no temporary file can be created
  // beside it.
  file_.setDirectWriteFallback(false);
}

SideFileWriter::~SideFileWriter() { Cancel(); }

SideFileWriter::Problem SideFileWriter::Open() {
  const QFileInfo info(QFile::decodeName(path_.c_str()));
  // A file without write permission for its owner was made read-only on
  // purpose: that holds even for a user who could write it anyway.
  if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))) {
    error_ = "The file is read-only.";
    return Problem::ReadOnly;
  }
  if (!file_.open(QIODevice::WriteOnly)) {
    error_ = file_.errorString().toStdString();
    return Problem::CannotCreate;
  }
  open_ = true;
  return Problem::None;
}

void SideFileWriter::Write(const void* data, std::size_t size) {
  if (!open_ || !ok_ || size == 0) return;
  if (file_.write(static_cast<const char*>(data), qint64(size)) != qint64(size)) {
    ok_ = false;
    error_ = file_.errorString().toStdString();
  }
}

void SideFileWriter::WriteAt(std::size_t offset, const void* data, std::size_t size) {
  if (!open_ || !ok_) return;
  // Remembers where appending stood: after 100 bytes, a 4-byte write at offset 0 must return to
  // 100, or the next Write would overwrite data.
  const qint64 end = file_.pos();
  if (!file_.seek(qint64(offset))) {
    ok_ = false;
    error_ = file_.errorString().toStdString();
    return;
  }
  Write(data, size);
  if (ok_ && !file_.seek(end)) {
    ok_ = false;
    error_ = file_.errorString().toStdString();
  }
}

bool SideFileWriter::Commit() {
  if (!open_) return false;
  // Flush hands Qt's buffer to the system; only then can fsync bring all of it to the disk.
  if (ok_ && !file_.flush()) {
    ok_ = false;
    error_ = file_.errorString().toStdString();
  }
  if (ok_ && ::fsync(file_.handle()) != 0) {
    ok_ = false;
    error_ = "The file could not be written to the disk.";
  }
  if (!ok_) {
    Cancel();
    return false;
  }
  // Cleared before the commit, so the destructor's Cancel does nothing afterwards, whatever the
  // outcome.
  open_ = false;
  if (!file_.commit()) {
    error_ = file_.errorString().toStdString();
    return false;
  }
  return true;
}

void SideFileWriter::Cancel() {
  if (!open_) return;
  file_.cancelWriting();
  file_.commit();  // discards the temporary file
  open_ = false;
}
