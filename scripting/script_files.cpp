// Opening files for scripts: the descriptor is opened without blocking,
// examined, and only a regular file becomes a file handle of the io
// library (its methods, io.type and io.close work on it as on their own).
#include "scripting/script_files.h"

#include <lua.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olx::scripting {

namespace {

int CloseStream(lua_State* L) {
  auto* p = static_cast<luaL_Stream*>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
  const int result = std::fclose(p->f);
  return luaL_fileresult(L, result == 0, nullptr);
}

// A new closed file handle on the stack.
luaL_Stream* NewStream(lua_State* L) {
  auto* p = static_cast<luaL_Stream*>(lua_newuserdatauv(L, sizeof(luaL_Stream), 0));
  p->f = nullptr;
  p->closef = nullptr;  // closed until it holds a file
  luaL_setmetatable(L, LUA_FILEHANDLE);
  return p;
}

// The io library's modes: r, w or a, then an optional '+', then only 'b's.
bool ValidMode(const char* mode, int& flags) {
  switch (*mode) {
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: return false;
  }
  ++mode;
  if (*mode == '+') {
    flags = (flags & ~O_ACCMODE) | O_RDWR;
    ++mode;
  }
  while (*mode == 'b') ++mode;
  return *mode == '\0';
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a file (scripts open regular files only)";
  if (S_ISSOCK(mode)) return "is a socket, not a file (scripts open regular files only)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file (scripts open regular files only)";
  return "is not a regular file (scripts open regular files only)";
}

// The name argument as a C string; null (with the io library's failure on
// the stack: nil, a message and an error number) when it holds a NUL, which
// would cut it short there and name another file.
const char* FileName(lua_State* L, int index) {
  std::size_t length = 0;
  const char* name = luaL_checklstring(L, index, &length);
  if (std::strlen(name) == length) return name;
  luaL_pushfail(L);
  lua_pushfstring(L, "%s: the file name holds a NUL character", name);
  lua_pushinteger(L, EINVAL);
  return nullptr;
}

int SafeOpen(lua_State* L) {
  const char* name = FileName(L, 1);
  if (!name) return 3;
  const char* mode = luaL_optstring(L, 2, "r");
  int flags = 0;
  luaL_argcheck(L, ValidMode(mode, flags), 2, "invalid mode");
  luaL_Stream* stream = NewStream(L);
  // Without blocking: a pipe with nobody at its other end opens at once
  // (or fails), and is refused below.
  const int fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return luaL_fileresult(L, 0, name);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return luaL_fileresult(L, 0, name);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    luaL_pushfail(L);
    lua_pushfstring(L, "%s: %s", name, KindOf(st.st_mode));
    lua_pushinteger(L, EINVAL);
    return 3;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return luaL_fileresult(L, 0, name);
  }
  stream->f = f;
  stream->closef = CloseStream;
  return 1;
}

}  // namespace

int RemoveScriptFile(lua_State* L) {
  const char* name = FileName(L, 1);
  if (!name) return 3;
  return luaL_fileresult(L, std::remove(name) == 0, name);
}

int RenameScriptFile(lua_State* L) {
  const char* from = FileName(L, 1);
  if (!from) return 3;
  const char* to = FileName(L, 2);
  if (!to) return 3;
  return luaL_fileresult(L, std::rename(from, to) == 0, nullptr);
}

void RestrictScriptFiles(lua_State* L) {
  if (lua_getglobal(L, LUA_IOLIBNAME) != LUA_TTABLE) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcfunction(L, SafeOpen);
  lua_setfield(L, -2, "open");
  // An empty standard input: a read gives nil at once.
  luaL_Stream* empty = NewStream(L);
  empty->f = std::fopen("/dev/null", "rb");
  if (empty->f) {
    empty->closef = CloseStream;
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "stdin");
    lua_setfield(L, LUA_REGISTRYINDEX, "_IO_input");  // the io library's default input
  } else {
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

}  // namespace olx::scripting
