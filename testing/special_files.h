#pragma once
// What a user or another program may hand a reader in place of a file, and a
// disk with no room left, for the tests of the readers and the savers.
//
//   for (const SpecialFile& f : SpecialFiles("grid")) ... Read(f.path) ...
//   FullDisk disk;                      // a 1 MB tmpfs, filled up
//   if (!disk.Mounted()) GTEST_SKIP();  // no mounting here (not root)
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "testing/test_folder.h"

namespace olx::testing {

// A path that names no regular file, and the words a reader's message uses
// for it (as UserFileProblem puts them).
struct SpecialFile {
  std::string what;   // "a pipe", ...
  std::string path;
  std::string words;  // "is a pipe", ...
};

// A pipe nobody writes to (a reader that opens it waits for ever), a link to
// /dev/zero (one that reads it never ends) and a folder, named after
// `stem` in the test folder.
inline std::vector<SpecialFile> SpecialFiles(const std::string& stem) {
  namespace fs = std::filesystem;
  const std::string base = TestFolder() + "/special-" + stem;
  std::error_code ec;
  fs::remove_all(base + ".fifo", ec);
  fs::remove_all(base + ".zero", ec);
  fs::remove_all(base + ".folder", ec);
  if (::mkfifo((base + ".fifo").c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
  fs::create_symlink("/dev/zero", base + ".zero", ec);
  if (ec) ADD_FAILURE() << "symlink: " << ec.message();
  fs::create_directory(base + ".folder", ec);
  return {{"a pipe", base + ".fifo", "is a pipe"},
          {"a link to /dev/zero", base + ".zero", "is a device"},
          {"a folder", base + ".folder", "is a folder"}};
}

// A small tmpfs mounted in the test folder and filled to the last byte, so
// that every save onto it runs out of room (mounting needs root; where it is
// refused, Mounted() is false and the test skips). Unmounted when it goes.
class FullDisk {
 public:
  FullDisk() {
    static int serial = 0;
    folder_ = TestFolder() + "/full-disk-" + std::to_string(++serial);
    std::filesystem::create_directories(folder_);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0) return;
    mounted_ = true;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool Mounted() const { return mounted_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Writes `bytes` as a file while there is room (the old file a save
  // should keep, or what it reads), then, for PlaceThenFill, fills what is
  // left.
  void Place(const std::string& name, const std::string& bytes) { Write(Path(name), bytes); }
  void PlaceThenFill(const std::string& name, const std::string& bytes) {
    Place(name, bytes);
    Fill();
  }
  // Takes all that is left but about `room` bytes (the disk counts whole
  // pages: Room() says what is left exactly).
  void FillLeaving(std::uintmax_t room) {
    Fill();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(Path("filler"), ec);
    if (!ec) std::filesystem::resize_file(Path("filler"), size > room ? size - room : 0, ec);
  }
  // The bytes a file may still take.
  std::uintmax_t Room() const {
    struct statvfs disk {};
    if (::statvfs(folder_.c_str(), &disk) != 0) return 0;
    return std::uintmax_t(disk.f_bavail) * disk.f_frsize;
  }
  // Takes every byte that is left.
  void Fill() {
    std::FILE* f = std::fopen(Path("filler").c_str(), "ab");
    if (!f) return;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    // The last partial block, byte by byte.
    while (std::fputc('f', f) != EOF && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }

 private:
  static void Write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
  }

  std::string folder_;
  bool mounted_ = false;
};

}  // namespace olx::testing
