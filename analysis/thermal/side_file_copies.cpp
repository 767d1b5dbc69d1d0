/*
 * Copies files in two stages. Copy reads a source in blocks into an AtomicFile and keeps it in
 * files_ only once it is fully written out; Commit later puts the kept files in place and empties
 * the list, whether it succeeds or not.
 */
#include "analysis/thermal/side_file_copies.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/atomic_file.h"
#include "common/file_helpers.h"

// Defaulted here, where AtomicFile is a complete type, because the unique_ptr members must be able
// to delete it.
SideFileCopies::SideFileCopies() = default;
SideFileCopies::~SideFileCopies() = default;

bool SideFileCopies::Copy(const std::string& source, const std::string& target, std::string& why) {
  std::string problem;
  std::FILE* in = OpenUserFile(source, std::numeric_limits<std::uintmax_t>::max(), &problem);
  if (!in) {
    why = "could not read " + source + " (" + (problem.empty() ? std::strerror(errno) : "it " + problem) + ")";
    return false;
  }
  auto file = std::make_unique<AtomicFile>(target, AtomicFile::LinkAtTarget::kReplace);
  bool ok = file->Open();
  char block[65536];
  while (ok) {
    const std::size_t n = std::fread(block, 1, sizeof block, in);
    if (n > 0 && file->write(block, qint64(n)) != qint64(n)) ok = false;
    // A short read means end of file or an error; ferror tells them apart below, before fclose
    // ends the stream.
    if (n < sizeof block) break;
  }
  const bool readFailed = std::ferror(in) != 0;
  std::fclose(in);
  if (ok && readFailed) {
    why = "could not read " + source;
    return false;
  }
  if (!ok || !file->WriteOut()) {
    why = file->Error();
    return false;
  }
  files_.push_back(std::move(file));
  return true;
}

bool SideFileCopies::Commit(std::string& why) {
  for (std::unique_ptr<AtomicFile>& file : files_) {
    if (file->Commit()) continue;
    why = file->Error() + ": " + file->Path();
    files_.clear();
    return false;
  }
  files_.clear();
  return true;
}
