#pragma once
// Writes one of the engine's files (the "adj" side file, the loads file, the
// results file) through a temporary file beside the target that replaces it
// only on Commit, after every write, the flush and the sync succeeded. An
// existing target that is read-only is refused, never made writable; a
// writer destroyed without Commit leaves the target as it was.
#include <QSaveFile>

#include <cstddef>
#include <string>

class SideFileWriter {
 public:
  enum class Problem { None, ReadOnly, CannotCreate };

  explicit SideFileWriter(const std::string& path);
  ~SideFileWriter();
  SideFileWriter(const SideFileWriter&) = delete;
  SideFileWriter& operator=(const SideFileWriter&) = delete;

  Problem Open();
  bool IsOpen() const { return open_; }
  // Failed writes are remembered; Commit then refuses.
  void Write(const void* data, std::size_t size);
  void Write(const std::string& text) { Write(text.data(), text.size()); }
  // Writes at an offset and goes back to the end.
  void WriteAt(std::size_t offset, const void* data, std::size_t size);
  // Flushes, syncs and renames over the target; false (target unchanged)
  // after any failure.
  bool Commit();
  // Drops what was written; the target stays.
  void Cancel();
  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  QSaveFile file_;
  bool open_ = false;
  bool ok_ = true;
  std::string error_;
};
