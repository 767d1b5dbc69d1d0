/*
 * Builds a per-user base folder, gives each run a locked folder inside it, and clears away folders
 * whose runs have ended. The lock file is what links the last two: a RunFolder keeps its
 * descriptor open until it is destroyed, and the sweep takes a lock it can obtain as proof that
 * the run is gone. The kernel drops the lock when a process dies, so a crash needs no clean-up
 * code. Failures come back as an empty path with a reason, not as exceptions.
 */
#include "common/private_folder.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockName = ".lock";
constexpr const char* kRunPrefix = "run-";

// Makes the folder (mode 0700) or checks the one there: a real folder, ours,
// closed to others.
bool EnsurePrivateFolder(const std::string& path, std::string* error) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to a folder is refused like a plain file.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = path + " is not a folder";
    return false;
  }
  if (st.st_uid != ::getuid()) {
    if (error) *error = path + " belongs to another user";
    return false;
  }
  // Any bit for group or others counts: mode 0755 leaves 055 here, and the folder is then set to
  // 0700. The owner is checked first because chmod needs ownership.
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
    if (error) *error = path + " is open to other users";
    return false;
  }
  return true;
}

bool IsRealFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::atomic<int> g_runCounter{0};

}  // namespace

std::string PrivateBaseFolderFor(const std::string& runtimeDir, const std::string& tmpDir, std::string* error) {
  std::string base;
  if (!runtimeDir.empty() && runtimeDir[0] == '/' && IsRealFolder(runtimeDir))
    base = runtimeDir + "/orielux";
  else
    base = (tmpDir.empty() ? std::string("/tmp") : tmpDir) + "/orielux-" + std::to_string(::getuid());
  return EnsurePrivateFolder(base, error) ? base : std::string();
}

std::string PrivateBaseFolder(std::string* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return PrivateBaseFolderFor(runtime ? runtime : "", "/tmp", error);
}

RunFolder::RunFolder(const std::string& baseFolder) {
  if (baseFolder.empty()) {
    error_ = "no private folder";
    return;
  }
  // The counter keeps several run folders of one process apart: process 1234 makes run-1234-0,
  // then run-1234-1.
  const std::string name = std::to_string(::getpid()) + "-" + std::to_string(g_runCounter++);
  // Made under a name the sweep ignores, locked, then renamed into place, so
  // a sweep never sees a run folder without its lock held.
  const std::string making = baseFolder + "/.making-" + name;
  const std::string final = baseFolder + "/" + kRunPrefix + name;
  std::error_code ec;
  fs::remove_all(making, ec);
  fs::remove_all(final, ec);  // a leftover of a dead process with our pid
  if (::mkdir(making.c_str(), 0700) != 0) {
    error_ = "cannot create " + making + ": " + std::strerror(errno);
    return;
  }
  const std::string lock = making + "/" + kLockName;
  // O_CLOEXEC keeps programs started by this run from inheriting the descriptor, which would hold
  // the lock after the run has ended. The lock goes with the open file and not its name, so it
  // survives the rename below.
  lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 || ::rename(making.c_str(), final.c_str()) != 0) {
    error_ = "cannot set up " + final + ": " + std::strerror(errno);
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    fs::remove_all(making, ec);
    return;
  }
  path_ = final;
}

RunFolder::~RunFolder() {
  if (!path_.empty()) {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

const std::string& CurrentRunFolder() {
  // Built once, on the first call. A failure is kept as well, so later calls return the same empty
  // path without trying again.
  static const RunFolder run(PrivateBaseFolder());  // removed again at exit
  return run.path();
}

int SweepStaleRunFolders(const std::string& baseFolder) {
  if (baseFolder.empty()) return 0;
  DIR* dir = ::opendir(baseFolder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(".making-", 0) == 0) {
      // A run that died while making its folder.
      const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + 8));
      // Signal 0 sends nothing and only asks whether the process exists. Any error but ESRCH, such
      // as a lack of permission, leaves the folder alone.
      if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) {
        std::error_code ec;
        fs::remove_all(baseFolder + "/" + name, ec);
      }
      continue;
    }
    if (name.rfind(kRunPrefix, 0) != 0) continue;
    const std::string path = baseFolder + "/" + name;
    if (!IsRealFolder(path)) continue;
    const std::string lock = path + "/" + kLockName;
    // Opening the file anew makes a separate lock holder, so even this process's own run folder
    // reports its lock as taken and is skipped.
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A run holds its lock for its whole life; a free lock, or none, is a
    // run that is gone.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!ec) ++removed;
    // Closing also frees the lock taken above, which was held during the removal.
    if (fd >= 0) ::close(fd);
  }
  ::closedir(dir);
  return removed;
}
