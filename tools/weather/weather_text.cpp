/*
 * Reads and writes whole files for the weather program and converts between text and numbers
 * without the process locale. Input runs from OpenWeatherInput, which checks the open descriptor,
 * through ReadWeatherBytes into a string; LineCursor cuts such text into lines and ParseNumber
 * turns pieces of it into values. Output is taken as one block of bytes, which SaveWeatherOutput
 * puts on disk through a temporary file and a rename. Failures come back as 0, null or false, and
 * the file functions add a message in error.
 */
#include "tools/weather/weather_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "common/atomic_file.h"
#include "common/file_helpers.h"

std::FILE* OpenWeatherInput(const std::string& path, std::size_t maxBytes, std::string& error,
                            std::size_t* size) {
  // Opened without waiting and kept only when it is a regular file: a pipe
  // would hold the program until a writer came, a device such as /dev/zero
  // never ends.
  const int fd = OpenFileForRead(path.c_str());
  if (fd < 0) {
    const std::string problem = UserFileMessage(path);
    error = problem.empty() ? "ERROR: Could not open specified file:\n" + path : "ERROR: " + problem;
    return nullptr;
  }
  // The size is asked of the open descriptor, not the path, so it belongs to the file that will be
  // read even if the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0) {
    ::close(fd);
    error = "ERROR: Could not read file:\n" + path;
    return nullptr;
  }
  if (std::uintmax_t(st.st_size) > maxBytes) {
    ::close(fd);
    error = "ERROR: The file is too large to be a year of weather data:\n" + path;
    return nullptr;
  }
  // On success the stream owns fd and fclose closes it; on failure fd is still ours to close.
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    error = "ERROR: Could not read file:\n" + path;
    return nullptr;
  }
  if (size) *size = std::size_t(st.st_size);
  return file;
}

// Two limits apply: a file above kMaxWeatherTextBytes is refused at the open, while one that is
// merely longer than maxBytes is cut to its first maxBytes bytes. The caller's text changes only
// on success.
int ReadWeatherBytes(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
  std::size_t size = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenWeatherInput(path, kMaxWeatherTextBytes, error, &size),
                                                       &std::fclose);
  if (!file) return 0;
  // Never more than the file held when it was opened (it may grow).
  std::string data(std::min(size, maxBytes), '\0');
  const std::size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), file.get());
  if (std::ferror(file.get())) {
    error = "ERROR: Could not read file:\n" + path;
    return 0;
  }
  // Drops the unread tail if the file shrank after it was opened.
  data.resize(got);
  text.swap(data);
  return 1;
}

int ReadWeatherText(const std::string& path, std::string& text, std::string& error) {
  return ReadWeatherBytes(path, kMaxWeatherTextBytes, text, error);
}

namespace {

// write() until every byte is out; false on any error (a full disk gives
// ENOSPC or EFBIG part way through).
bool WriteAll(int fd, std::string_view bytes) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    // A write interrupted by a signal is tried again; a result of 0 counts as failure, or the loop
    // could spin for ever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= std::size_t(n);
  }
  return true;
}

}  // namespace

int SaveWeatherOutput(const std::string& path, std::string_view bytes, const std::string& cannotCreate,
                      std::string& error) {
  // A link to a file is kept: its target is replaced.
  std::string target = path;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (exists) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  std::string temporary;
  // The temporary file has to sit beside the target, since rename cannot cross file systems.
  const int fd = CreateTemporaryBeside(target, "tmp", temporary);
  if (fd < 0) {
    error = cannotCreate;
    return 0;
  }
  // The new file gets the old one's permissions, or those a new file gets.
  mode_t mode = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives a
    // new file mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Every step checked: the bytes, the sync to the disk, the close, the
  // rename and the sync of the folder that now names the new file.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even when an earlier step failed.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    error = std::string(kSaveFailedMessage) + "\n\nThe file was not changed:\n" + path;
    return 0;
  }
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = dir >= 0 && ::fsync(dir) == 0;
  if (dir >= 0) ::close(dir);
  if (!synced) {
    error = std::string(kSaveFailedMessage) + "\n\nThe file was written but may not have reached the disk:\n" + path;
    return 0;
  }
  return 1;
}

std::string OpenFailureText(const std::string& text, const std::string& path, const std::string& readError) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 || readError.empty() ? text : text + "\n" + readError;
}

bool LineCursor::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  line = text_.substr(pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Steps over the line end and may land one past the text, which is why the end is tested with
  // >=. A text of "a" and one line feed gives one line, not a second empty one.
  pos_ = end + 1;
  ++lineNumber_;
  return true;
}

bool ParseNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // from_chars takes "inf" and "nan" as well; only digits make a number here.
  const char* digit = first;
  if (digit < last && *digit == '-') ++digit;
  if (digit < last && *digit == '.') ++digit;
  if (digit >= last || *digit < '0' || *digit > '9') return false;
  double v = 0.0;
  // Text after the number is ignored: "12.5abc" gives 12.5. A number such as 1e400 is out of range
  // and fails, leaving value as it was.
  const auto result = std::from_chars(first, last, v);
  if (result.ec != std::errc() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseWholeNumber(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0.0;
  if (text.empty() || !ParseNumber(text, v)) return false;
  // Parsed a second time to learn where the number ends: "12 C" stops after the 2, short of the
  // text's end, and is refused.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

double NumberOr0(std::string_view text) {
  double v = 0.0;
  return ParseNumber(text, v) ? v : 0.0;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

void AppendFixed(std::string& out, double value, int width, int precision, bool zeroPad) {
  char buffer[64];
  if (precision < 0) precision = 0;
  if (precision > 9) precision = 9;
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) value = 0.0;
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  std::string_view digits(buffer, std::size_t(result.ptr - buffer));
  if (digits == "-0" || (digits.size() > 1 && digits[0] == '-' && digits.find_first_not_of("-0.") == digits.npos))
    digits.remove_prefix(1);  // no "-0.0"
  const int pad = width - int(digits.size());
  if (pad > 0 && zeroPad) {
    std::size_t sign = 0;
    if (!digits.empty() && digits[0] == '-') out += '-', sign = 1;
    // pad counts the sign as part of the width: -2.5 at width 6 and precision 1 becomes -002.5.
    out.append(std::size_t(pad), '0');
    out.append(digits.substr(sign));
    return;
  }
  if (pad > 0) out.append(std::size_t(pad), ' ');
  out.append(digits);
}
