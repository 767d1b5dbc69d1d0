#pragma once
// The user's private folder for temporary files and sockets, and this run's
// own sub-folder in it. Nothing temporary ever goes under a fixed name in a
// shared folder: the base is $XDG_RUNTIME_DIR/orielux (or
// /tmp/orielux-<uid>), mode 0700 and owned by the user; each run works in
// "run-<pid>-<n>" inside it, which holds a lock for as long as the run lives,
// so a sweep can tell the folders of runs that are gone from live ones.
#include <string>

// The base folder for the given runtime folder (may be empty) and temporary
// folder ("/tmp"), created when missing. A base that is not a real folder
// owned by the user, or is open to others and cannot be closed, is refused:
// "" with the reason in error.
std::string PrivateBaseFolderFor(const std::string& runtimeDir, const std::string& tmpDir,
                                 std::string* error = nullptr);
// The same for this process's environment ($XDG_RUNTIME_DIR, /tmp).
std::string PrivateBaseFolder(std::string* error = nullptr);

// One run's folder: made and locked by the constructor, removed with its
// contents by the destructor.
class RunFolder {
 public:
  explicit RunFolder(const std::string& baseFolder);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  int lockFd_ = -1;
};

// This program's run folder, made at first use in PrivateBaseFolder() and
// removed at exit; "" when it could not be made.
const std::string& CurrentRunFolder();

// Removes the run folders under the base whose runs are gone (their lock is
// free); live runs, this one included, are never touched. The count removed.
int SweepStaleRunFolders(const std::string& baseFolder);
