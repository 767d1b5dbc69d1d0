#include "common/atomic_file.h"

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
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= std::size_t(n);
    offset += n;
  }
  return true;
}

}  // namespace

void InjectSaveFault(SaveFault fault) { injectedFault = fault; }

AtomicFile::AtomicFile(std::string path) : path_(ResolvedTarget(path)) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open() {
  Discard();
  error_.clear();
  const std::string folder = FolderOf(path_);
  std::string name = path_.substr(path_.rfind('/') == std::string::npos ? 0 : path_.rfind('/') + 1);
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    const std::string candidate =
        (folder == "/" ? "" : folder) + "/." + name + "." + std::to_string(random() % 1000000000u) + ".saving";
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ >= 0) temporary_ = candidate;
    else if (errno != EEXIST) break;
  }
  if (fd_ < 0) return Fail("create a temporary file in its folder", errno);
  // A replaced file keeps its permissions.
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  bufferStart_ = 0;
  fileSize_ = 0;
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  return true;
}

bool AtomicFile::Fail(const char* step, int error) {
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
  const int error = errno;
  bufferStart_ += qint64(buffer_.size());
  buffer_.clear();
  return written || Fail("write the file", error);
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
  if (fd_ < 0 || Failed()) return -1;
  const qint64 at = pos();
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
  fileSize_ = std::max(fileSize_, at + size);
  return size;
}

qint64 AtomicFile::readData(char*, qint64) { return -1; }

bool AtomicFile::seek(qint64 position) { return QIODevice::seek(position); }

qint64 AtomicFile::size() const { return fileSize_; }

bool AtomicFile::Commit() {
  if (fd_ < 0) return Fail("save: the file was not open", EBADF);
  bool ok = FlushBuffer();
  if (ok && (Injected(SaveFault::kSync) ? (errno = EIO, true) : ::fsync(fd_) != 0)) ok = Fail("sync the file to the disk", errno);
  const int fd = fd_;
  fd_ = -1;
  const bool injectedClose = Injected(SaveFault::kClose);
  if (::close(fd) != 0 || injectedClose) {
    if (injectedClose) errno = EIO;
    if (ok) ok = Fail("close the file", errno);
  }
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
  const int folder = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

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
  if (ok && !bytes.empty()) ok = file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
  ok = ok && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}
