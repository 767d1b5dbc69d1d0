/*
 * Edits path texts and opens, reads and examines files through POSIX calls. Most path functions
 * come in pairs: the std::string form does the work, and the char buffer form runs it on a copy
 * and writes the result back. Files to be read pass through OpenFileForRead, which accepts regular
 * files only and, in its second form, limits their size. OpenUserFile and ReadUserFile turn its
 * errno into words with OpenProblem and UserFileProblem, whose fragments UserFileMessage completes
 * into a sentence.
 */
#include "common/file_helpers.h"

#include "common/text_compare.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Writes a std::string result back into a char buffer it never outgrows.
char* CopyBack(char* path, const std::string& text) {
  // Copies the terminating zero too and checks no size, so the caller must ensure that the text
  // fits.
  std::memcpy(path, text.c_str(), text.size() + 1);
  return path;
}

// Where the extension's dot stands, or npos: only in the file-name part,
// and not as the first character of the name (".profile" has none).
size_t ExtensionDot(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot before the name belongs to a directory, so "/a.b/c" has no extension. For "x.tar.gz" the
  // last dot counts.
  if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
  return dot;
}

}  // namespace

std::string& NormaliseStoredPath(std::string& path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

char* NormaliseStoredPath(char* path) {
  if (!path) return path;
  for (char* p = path; *p; ++p)
    if (*p == '\\') *p = '/';
  return path;
}

std::string& StripPath(std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) path.erase(0, slash + 1);
  return path;
}

char* StripPath(char* path) {
  if (!path) return path;
  std::string text(path);
  return CopyBack(path, StripPath(text));
}

std::string& TrimTrailingBackslashes(std::string& path) {
  // The loop stops before index 0, so "/" stays as it is. Blanks go only when a slash before them
  // is cut: "dir/ " becomes "dir", while "dir " is left alone.
  for (size_t i = path.size(); i-- > 1;) {
    const char c = path[i];
    if (c == '/' || c == '\\') {
      path.resize(i);
    } else if (c != ' ') {
      break;
    }
  }
  return path;
}

char* TrimTrailingBackslashes(char* path) {
  if (!path) return path;
  std::string text(path);
  return CopyBack(path, TrimTrailingBackslashes(text));
}

std::string& GetFileDirectory(std::string& path, int cutDouble) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    path.clear();
    return path;
  }
  // A file directly under the root keeps "/" as its directory; an empty text would mean that the
  // path names none.
  if (slash == 0) {
    path = "/";
    return path;
  }
  path.resize(slash);
  // Takes off one more slash: for "a//b" the cut leaves "a/", and this makes it "a".
  if (cutDouble && path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

char* GetFileDirectory(char* path, int cutDouble) {
  if (!path) return path;
  std::string text(path);
  return CopyBack(path, GetFileDirectory(text, cutDouble));
}

// Without force an existing extension is kept and only a missing one is added. The extension may
// be given with or without its dot, and an empty one with force removes what is there.
std::string& SetFileExtension(std::string& path, const std::string& extension, int force) {
  const size_t dot = ExtensionDot(path);
  if (!force && dot != std::string::npos) return path;
  if (dot != std::string::npos) path.resize(dot);
  std::string ext = extension;
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  if (!ext.empty()) path += "." + ext;
  return path;
}

char* SetFileExtension(char* path, int bufferSize, const char* extension, int force) {
  if (!path) return nullptr;
  std::string text(path);
  SetFileExtension(text, extension ? extension : "", force);
  // The new extension can lengthen the path, so the size is checked first; if it does not fit, the
  // buffer is unchanged and the result is null.
  if (static_cast<int>(text.size()) + 1 > bufferSize) return nullptr;
  return CopyBack(path, text);
}

std::string GetFileExtension(const std::string& path) {
  const size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

// The result is the length including the dot. 0 stands both for no extension and for one that does
// not fit, and out is then an empty string.
int GetFileExtension(const char* path, char* out, int outSize) {
  if (!out || outSize < 1) return 0;
  const std::string ext = GetFileExtension(std::string(path ? path : ""));
  if (static_cast<int>(ext.size()) + 1 > outSize) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, ext.c_str(), ext.size() + 1);
  return static_cast<int>(ext.size());
}

// Both sides are compared without their dot, so "bmp" and ".bmp" ask the same. An empty extension
// matches a name that has none.
int HasFileExtension(const std::string& path, const std::string& extension) {
  std::string want = extension;
  if (!want.empty() && want[0] == '.') want.erase(0, 1);
  std::string have = GetFileExtension(path);
  if (!have.empty()) have.erase(0, 1);
  return EqualsIgnoringCase(have, want) ? 1 : 0;
}

// Turns each ASCII letter into a class of both cases: "*.bmp" becomes "*.[bB][mM][pP]". Letters
// already inside brackets are copied, since a class within a class would change the pattern.
std::string CaseInsensitivePattern(const std::string& pattern) {
  std::string out;
  bool inClass = false;
  for (char c : pattern) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '[') inClass = true;
    if (c == ']') inClass = false;
    if (!inClass && std::isalpha(u) && u < 128) {
      out += '[';
      out += static_cast<char>(std::tolower(u));
      out += static_cast<char>(std::toupper(u));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

// Works byte by byte, so a UTF-8 letter outside ASCII becomes as many replacement characters as it
// has bytes. The length stays the same.
char* ReplaceNonAlphanumeric(char* text, char replacement) {
  if (!text) return text;
  for (char* p = text; *p; ++p)
    if (IsBlank(*p) || !IsAsciiAlnum(*p)) *p = replacement;
  return text;
}

// Drops everything but ASCII letters and digits and starts a new word at each gap: "big red-box"
// becomes "BigRedBox". The result has at most 255 characters and is never longer than the input.
char* CapitaliseWords(char* text) {
  if (!text) return text;
  std::string out;
  bool wordStart = true;
  for (const char* p = text; *p && out.size() < 255; ++p) {
    if (!IsAsciiAlnum(*p)) {
      wordStart = true;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(*p);
    out += static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
    wordStart = false;
  }
  return CopyBack(text, out);
}

// The end is cut in place, but leading blanks are only skipped: the result may point into the
// middle of text, so a caller that frees the buffer must keep the original pointer.
char* TrimText(char* text) {
  if (!text) return text;
  size_t n = std::strlen(text);
  while (n > 0 && IsBlank(text[n - 1])) text[--n] = '\0';
  char* p = text;
  while (*p && IsBlank(*p)) ++p;
  return p;
}

int OpenFileForRead(const char* fileName) {
  if (!fileName) return -1;
  // Opened without waiting (a pipe would block the open until a writer
  // came), then kept only when it is a regular file.
  const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which could itself change errno. st starts zeroed, so a failed fstat gives
    // EINVAL.
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // The flag was needed only for the open itself, so reads through the handle use the normal
  // blocking mode.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// The size is that at the time of opening; a file that grows later must be checked by its reader,
// as ReadUserFile does. EFBIG is what OpenProblem recognises as too large.
int OpenFileForRead(const char* fileName, std::uintmax_t maxBytes) {
  const int fd = OpenFileForRead(fileName);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || std::uintmax_t(st.st_size) > maxBytes) {
    ::close(fd);
    errno = EFBIG;
    return -1;
  }
  return fd;
}

// An existing file is emptied at once. The mode 0666 is reduced by the process's umask.
int CreateFileForWrite(const char* fileName) {
  if (!fileName) return -1;
  return ::open(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int CloseFileHandle(int handle) {
  if (handle < 0) return 0;
  return ::close(handle) == 0 ? 1 : 0;
}

// stat follows links, so a link to a regular file counts, while a folder or a pipe does not.
int FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

// Returns the end of a sentence that begins with "it", or an empty text when nothing is wrong or
// the path names nothing.
std::string UserFileProblem(const std::string& path) {
  if (path.empty()) return "has no name";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    switch (errno) {
      // Nothing at all there: left to the reader, which says it cannot
      // open the file.
      case ENOENT: return ::lstat(path.c_str(), &st) == 0 ? "is a link to nothing" : "";
      case ELOOP: return "is a link that leads round in a loop";
      case EACCES: return "lies in a folder you may not read";
      case ENAMETOOLONG: return "has too long a name";
      default: return std::string("cannot be examined (") + std::strerror(errno) + ")";
    }
  }
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "is a pipe, not a file";
  if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return "may not be read (no permission)";
  return {};
}

namespace {

std::string SizeText(std::uintmax_t bytes) {
  // Whole units, rounded down: 1536 bytes read as "1 KB".
  if (bytes >= 1024 * 1024) return std::to_string(bytes / (1024 * 1024)) + " MB";
  if (bytes >= 1024) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + " bytes";
}

// Why OpenFileForRead refused the path: "" when it names nothing or an
// ordinary file that could not be opened.
std::string OpenProblem(const std::string& path, int error, std::uintmax_t maxBytes) {
  if (error == EFBIG) return "is larger than any file of its kind (at most " + SizeText(maxBytes) + ")";
  return UserFileProblem(path);
}

}  // namespace

std::FILE* OpenUserFile(const std::string& path, std::uintmax_t maxBytes, std::string* why) {
  const int fd = OpenFileForRead(path.c_str(), maxBytes);
  if (why) why->clear();
  if (fd < 0) {
    // errno still comes from the failed open here; a call that could change it must not be put in
    // between.
    if (why) *why = OpenProblem(path, errno, maxBytes);
    return nullptr;
  }
  // On success the stream owns the descriptor, and fclose closes both. If fdopen fails, the
  // descriptor is closed here and why stays empty, so a null result can come without a reason.
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

bool ReadUserFile(const std::string& path, std::uintmax_t maxBytes, std::string& bytes, std::string* why) {
  if (why) why->clear();
  const int fd = OpenFileForRead(path.c_str(), maxBytes);
  if (fd < 0) {
    if (why) *why = OpenProblem(path, errno, maxBytes);
    return false;
  }
  struct stat st {};
  ::fstat(fd, &st);
  std::string read;
  // The size only saves reallocations; the loop reads until the end of the file, whatever its
  // length has become.
  read.reserve(std::size_t(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal before it delivered anything is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before close, which may overwrite errno.
      const int error = errno;
      ::close(fd);
      if (why) *why = std::string("cannot be read (") + std::strerror(error) + ")";
      return false;
    }
    if (n == 0) break;
    read.append(buffer, std::size_t(n));
    // Checked again after each block, because the file may have grown since it was opened. The
    // text can exceed the limit by at most one buffer before this stops it.
    if (read.size() > maxBytes) {
      ::close(fd);
      if (why) *why = OpenProblem(path, EFBIG, maxBytes);
      return false;
    }
  }
  ::close(fd);
  // The caller's bytes are replaced only after a complete read; on every failure they keep their
  // old content.
  bytes = std::move(read);
  return true;
}

std::string UserFileMessage(const std::string& path, const std::string& why) {
  return "Cannot open " + path + ":\nit " + why + ".";
}

// An empty result means that no problem was found, or that nothing exists at the path, so callers
// must still handle a failed open.
std::string UserFileMessage(const std::string& path) {
  const std::string problem = UserFileProblem(path);
  if (problem.empty()) return {};
  return "Cannot open " + path + ":\nit " + problem + ".";
}
