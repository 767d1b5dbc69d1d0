/*
 * Puts new contents in a hidden file beside the target and renames it into place once the bytes
 * are synced. For one file, Open makes the temporary, writeData gathers a contiguous run of bytes
 * that FlushBuffer writes at its offset, and Commit syncs, closes and renames; the first error
 * sticks and makes later steps refuse. SaveFilesAtomically takes a whole set through the same
 * steps with its own descriptors, and rolls back earlier renames when one is refused. Both ways
 * share the helpers and the single pending test fault.
 */
#include "common/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::atomic<SaveFault> injectedFault{SaveFault::kNone};

// The fault a test asked for at this step, taken once.
bool Injected(SaveFault step) {
  // The exchange clears the fault only when it is meant for this step, so one set for the rename
  // stays pending through write, sync and close.
  SaveFault expected = step;
  return injectedFault.compare_exchange_strong(expected, SaveFault::kNone);
}

// A link is saved through: the file it names is replaced, not the link.
std::string ResolvedTarget(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : target.string();
}

std::string FolderOf(const std::string& path) {
  // "a/b.txt" gives "a" and "b.txt" gives "."; "/b.txt" needs its own case, since the text before
  // its slash is empty.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped; a signal
    // just repeats the call.
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero count sets no errno, so one is supplied for the caller's message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= std::size_t(n);
    offset += n;
  }
  return true;
}

int CreateBeside(const std::string& target, const char* suffix, std::string& made) {
  return CreateTemporaryBeside(target, suffix, made);
}

// A replaced file keeps its permissions (a replaced link gives none: the
// new file has a new file's).
void KeepMode(const std::string& target, int fd) {
  // fchmod is not cut by the umask, unlike the mode given to open, so the old bits arrive
  // unchanged.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// One file of a set on its way: its temporary file, and the old file kept
// under a second name while the set is renamed into place.
struct SetMember {
  // An empty name means there is nothing to remove; a name is cleared as soon as a rename has used
  // it up.
  std::string target, temporary, backup;
  int fd = -1;
  bool replaced = false;
};

}  // namespace

void InjectSaveFault(SaveFault fault) { injectedFault = fault; }

int CreateTemporaryBeside(const std::string& target, const char* suffix, std::string& made) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string folder = FolderOf(target);
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Short whatever the target's name: "<target>.XXXXXX" once passed the
    // file-name limit for a legal name of 250 characters.
    std::string name = ".olx";
    // The -1 leaves out the terminating null, which would cut the name short. With "saving" the
    // name has 4 + 12 + 1 + 6 = 23 characters.
    for (int i = 0; i < 12; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    name += ".";
    name += suffix && *suffix ? suffix : "tmp";
    const std::string candidate = (folder == "/" ? "" : folder) + "/" + name;
    // O_EXCL makes the check for an existing name and the creation one step, so a name taken
    // meanwhile fails with EEXIST and another is tried.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      made = candidate;
      return fd;
    }
    // Other errors would meet every name in this folder alike, so trying stops and errno tells the
    // caller why.
    if (errno != EEXIST) break;
  }
  return -1;
}

std::string SaveFailureText(const std::string& target, int error) {
  const std::string folder = FolderOf(target);
  // Most texts name the folder, not the target, because creating and renaming files needs write
  // permission on the folder.
  switch (error) {
    case EACCES:
    case EPERM: return "you may not write in the folder " + folder;
    case EROFS: return "the folder " + folder + " is read-only";
    case ENOENT: {
      // A folder that is there but makes no new files (/proc) says ENOENT too.
      struct stat seen {};
      if (::stat(folder.c_str(), &seen) == 0 && S_ISDIR(seen.st_mode))
        return "no new file can be made in the folder " + folder;
      return "the folder " + folder + " does not exist";
    }
    case ENOTDIR: return "part of the path " + folder + " is not a folder";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case ENAMETOOLONG: return "the name is too long";
    case EISDIR: return target + " is a folder";
    default: return std::strerror(error);
  }
}

// The link is resolved here, before any temporary exists, so the temporary lands in the real
// file's folder and the rename stays within one folder.
AtomicFile::AtomicFile(std::string path, LinkAtTarget link)
    : path_(link == LinkAtTarget::kSaveThrough ? ResolvedTarget(path) : std::move(path)) {}

// After a successful Commit the descriptor is -1 and the temporary name empty, so this leaves the
// new file alone.
AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open() {
  Discard();
  error_.clear();
  fd_ = CreateBeside(path_, "saving", temporary_);
  if (fd_ < 0) {
    // Said in the user's words: a read-only folder is named as such.
    if (error_.empty()) error_ = "could not create the file: " + SaveFailureText(path_, errno);
    return false;
  }
  KeepMode(path_, fd_);
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  bufferStart_ = 0;
  fileSize_ = 0;
  // The base class must be open for write() to reach writeData. It is unbuffered because buffer_
  // already gathers the small writes.
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  return true;
}

bool AtomicFile::Fail(const char* step, int error) {
  // The first cause is kept, as later failures usually follow from it. The result is false so that
  // callers can return it directly.
  if (error_.empty()) error_ = std::string("could not ") + step + " (" + std::strerror(error) + ")";
  return false;
}

void AtomicFile::SetFailed(const std::string& why) {
  if (error_.empty()) error_ = why.empty() ? std::string("the data could not be written") : why;
}

bool AtomicFile::FlushBuffer() {
  if (buffer_.empty()) return !Failed();
  bool written = !Failed();
  if (written && Injected(SaveFault::kWrite)) {
    written = false;
    errno = ENOSPC;
  }
  if (written) written = WriteAll(fd_, buffer_.data(), buffer_.size(), off_t(bufferStart_));
  // errno is copied before the bookkeeping below can change it. The buffer is emptied after a
  // failure too, since the save can no longer succeed.
  const int error = errno;
  bufferStart_ += qint64(buffer_.size());
  buffer_.clear();
  return written || Fail("write the file", error);
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
  if (fd_ < 0 || Failed()) return -1;
  // QIODevice moves pos() only after writeData returns, so this is still the offset where the
  // block begins.
  const qint64 at = pos();
  // The buffer holds one unbroken run. With 100 bytes buffered from 0, a seek to 4 gives 4 != 100:
  // the run is written out and a new one starts at 4.
  if (at != bufferStart_ + qint64(buffer_.size())) {
    if (!FlushBuffer()) return -1;
    bufferStart_ = at;
  }
  if (buffer_.size() + std::size_t(size) > kBufferSize && !FlushBuffer()) return -1;
  if (buffer_.empty()) bufferStart_ = at;
  if (std::size_t(size) >= kBufferSize) {
    // Large blocks (tables, grids) go straight to the file.
    buffer_.assign(data, data + size);
    if (!FlushBuffer()) return -1;
  } else {
    buffer_.insert(buffer_.end(), data, data + size);
  }
  // Filling in a length near the start must not shrink the size: 4 bytes at offset 4 of a
  // 1,000-byte file leave it at 1,000.
  fileSize_ = std::max(fileSize_, at + size);
  return size;
}

qint64 AtomicFile::readData(char*, qint64) { return -1; }

bool AtomicFile::seek(qint64 position) { return QIODevice::seek(position); }

qint64 AtomicFile::size() const { return fileSize_; }

bool AtomicFile::WriteOut() {
  if (fd_ < 0) return Fail("save: the file was not open", EBADF);
  if (!FlushBuffer()) return false;
  // The comma expression sets errno and yields true, so an injected fault skips fsync and takes
  // the path of a real failure.
  if (Injected(SaveFault::kSync) ? (errno = EIO, true) : ::fsync(fd_) != 0)
    return Fail("sync the file to the disk", errno);
  return true;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) return Fail("save: the file was not open", EBADF);
  bool ok = FlushBuffer();
  if (ok && (Injected(SaveFault::kSync) ? (errno = EIO, true) : ::fsync(fd_) != 0)) ok = Fail("sync the file to the disk", errno);
  const int fd = fd_;
  // Forgotten before the close, so that Discard cannot close the same number again after the
  // system has given it to another file.
  fd_ = -1;
  const bool injectedClose = Injected(SaveFault::kClose);
  if (::close(fd) != 0 || injectedClose) {
    if (injectedClose) errno = EIO;
    if (ok) ok = Fail("close the file", errno);
  }
  // Runs only when flush, sync and close all succeeded; the target is not touched before this
  // point.
  if (ok && (Injected(SaveFault::kRename) ? (errno = EXDEV, true)
                                          : ::rename(temporary_.c_str(), path_.c_str()) != 0))
    ok = Fail("replace the file", errno);
  QIODevice::close();
  if (!ok) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  // The rename itself reaches the disk with its folder.
  SyncFolder(FolderOf(path_));
  return true;
}

// Repeating this does nothing, as the descriptor and name are reset. error_ is kept, so the cause
// can still be read afterwards.
void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
  if (isOpen()) QIODevice::close();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  AtomicFile file(path);
  bool ok = file.Open();
  // Empty contents skip the write and still commit, which leaves an empty file. A short count is a
  // failure.
  if (ok && !bytes.empty()) ok = file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
  ok = ok && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}

bool SaveFilesAtomically(const std::vector<FileToSave>& files, std::string* error, std::size_t* failed) {
  std::vector<SetMember> set(files.size());
  // The set's size stands for "no single file to blame"; fail() then adds no path.
  std::size_t culprit = files.size();
  std::string why;
  auto fail = [&](std::size_t i, const std::string& step, int code) {
    if (!why.empty()) return;
    culprit = i;
    why = "could not " + step + " (" + std::strerror(code) + ")";
    if (i < files.size()) why += ": " + files[i].path;
  };
  // This also runs after success, when the backup names are all that is left to remove.
  auto cleanUp = [&] {
    for (SetMember& m : set) {
      if (m.fd >= 0) ::close(m.fd);
      m.fd = -1;
      if (!m.temporary.empty()) ::unlink(m.temporary.c_str());
      if (!m.backup.empty()) ::unlink(m.backup.c_str());
    }
  };

  // Every file to its temporary file, none synced yet.
  for (std::size_t i = 0; i < files.size() && why.empty(); ++i) {
    SetMember& m = set[i];
    m.target = ResolvedTarget(files[i].path);
    m.fd = CreateBeside(m.target, "saving", m.temporary);
    if (m.fd < 0) {
      if (why.empty()) {
        culprit = i;
        why = "could not create the file: " + SaveFailureText(m.target, errno) + ": " + files[i].path;
      }
      break;
    }
    KeepMode(m.target, m.fd);
    bool written = true;
    if (Injected(SaveFault::kWrite)) {
      written = false;
      errno = ENOSPC;
    }
    if (written) written = WriteAll(m.fd, files[i].bytes.data(), files[i].bytes.size(), 0);
    if (!written) fail(i, "write the file", errno);
  }

  // One sync pass: a sync of each disk the set is on, which also reports a
  // write the disk refused in the meantime.
  if (why.empty()) {
    if (Injected(SaveFault::kSync)) {
      fail(files.size(), "sync the files to the disk", EIO);
    } else {
      // syncfs covers a whole file system, so one call per device is enough: three files on two
      // disks take two calls. A failure there cannot be pinned on one file.
      std::vector<dev_t> disks;
      for (std::size_t i = 0; i < set.size() && why.empty(); ++i) {
        struct stat st {};
        if (::fstat(set[i].fd, &st) != 0) {
          fail(i, "sync the file to the disk", errno);
        } else if (std::find(disks.begin(), disks.end(), st.st_dev) == disks.end()) {
          disks.push_back(st.st_dev);
          if (::syncfs(set[i].fd) != 0) fail(files.size(), "sync the files to the disk", errno);
        }
      }
    }
  }
  for (std::size_t i = 0; i < set.size(); ++i) {
    SetMember& m = set[i];
    if (m.fd < 0) continue;
    // Descriptors are closed even after an earlier failure, but a pending close fault is used up
    // only while nothing has failed.
    const bool injectedClose = why.empty() && Injected(SaveFault::kClose);
    if (::close(m.fd) != 0 || injectedClose) fail(i, "close the file", injectedClose ? EIO : errno);
    m.fd = -1;
  }
  if (!why.empty()) {
    cleanUp();
    if (error) *error = why;
    if (failed) *failed = culprit;
    return false;
  }

  // Into place. The old file stays reachable under a second name until the
  // whole set is in, so a refused rename can put everything back.
  std::size_t done = 0;
  // If the third rename is refused, done stops at 2, so the rollback covers members 0 and 1; the
  // third target was never changed.
  for (; done < set.size(); ++done) {
    SetMember& m = set[done];
    struct stat st {};
    if (::lstat(m.target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      std::string backup;
      // link() refuses a name that exists, so the file made here only finds a free name and is
      // removed again before linking.
      const int fd = CreateBeside(m.target, "old", backup);
      if (fd >= 0) {
        ::close(fd);
        ::unlink(backup.c_str());
        // A hard link copies no data: after the rename the old contents live on under the backup
        // name.
        if (::link(m.target.c_str(), backup.c_str()) == 0) m.backup = backup;
      }
    }
    const bool injectedRename = Injected(SaveFault::kRename);
    if (injectedRename || ::rename(m.temporary.c_str(), m.target.c_str()) != 0) {
      fail(done, "replace the file", injectedRename ? EXDEV : errno);
      break;
    }
    m.temporary.clear();
    m.replaced = true;
  }
  if (!why.empty()) {
    for (std::size_t i = 0; i < done; ++i) {
      SetMember& m = set[i];
      if (!m.backup.empty()) {
        if (::rename(m.backup.c_str(), m.target.c_str()) == 0) m.backup.clear();
      } else {
        ::unlink(m.target.c_str());
      }
    }
  }
  cleanUp();
  // Each folder is synced once, after a rollback too, so that restored names reach the disk as
  // well.
  std::vector<std::string> folders;
  for (const SetMember& m : set) {
    const std::string folder = FolderOf(m.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) SyncFolder(folder);
  if (!why.empty()) {
    if (error) *error = why;
    if (failed) *failed = culprit;
    return false;
  }
  return true;
}
