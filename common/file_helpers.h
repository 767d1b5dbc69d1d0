#pragma once
// In-place edits of paths and names, file-type tests and raw file handles.
// Paths use '/' only: there are no drive letters, and a path stored with
// '\\' separators (as older model and settings files hold them) is turned
// into this form with NormaliseStoredPath before use. A path splits into its directory (with the
// trailing '/'), its file name and its extension (with the dot).
#include <cstdint>
#include <cstdio>
#include <string>

// '\' becomes '/' (paths stored in old files and settings).
std::string& NormaliseStoredPath(std::string& path);
char* NormaliseStoredPath(char* path);

// The path becomes its file name and extension.
std::string& StripPath(std::string& path);
char* StripPath(char* path);

// Trailing separators ('/' and '\') go, with blanks after them; the scan
// stops at the first other character and never removes the first character,
// so "/" stays "/", "dir/ " becomes "dir", and "name " keeps its blank.
std::string& TrimTrailingBackslashes(std::string& path);
char* TrimTrailingBackslashes(char* path);

// The path becomes its directory without the final '/'; with cutDouble a
// '/' just before that one goes too. A path without a directory becomes
// empty; a file in the root keeps "/".
std::string& GetFileDirectory(std::string& path, int cutDouble);
char* GetFileDirectory(char* path, int cutDouble);

// Without force a path that has an extension is left alone; otherwise its
// extension becomes "." + extension in full (an empty one removes it).
// The char form never writes more than bufferSize bytes and leaves the path
// unchanged (result nullptr) when the new one would not fit.
std::string& SetFileExtension(std::string& path, const std::string& extension, int force);
char* SetFileExtension(char* path, int bufferSize, const char* extension, int force);

// The extension with its dot ("" when none); a dot in a directory name or
// at the start of a hidden file's name is not an extension.
std::string GetFileExtension(const std::string& path);
int GetFileExtension(const char* path, char* out, int outSize);

// 1 when the path's extension equals the given one (with or without its
// dot) ignoring letter case: "A.OLX" and "a.olx" are both model files.
int HasFileExtension(const std::string& path, const std::string& extension);
// A dialog or directory pattern made case-insensitive: "*.olx" -> "*.[oO][lL][xX]".
std::string CaseInsensitivePattern(const std::string& pattern);

// Every white-space or non-ASCII-alphanumeric character becomes replacement.
char* ReplaceNonAlphanumeric(char* text, char replacement);
// Words (split at every non-alphanumeric character, which is dropped) with
// their first letter upper-cased and the rest lower-cased: "WALL light-grey"
// -> "WallLightGrey". At most 255 characters are kept.
char* CapitaliseWords(char* text);
// Trailing white space removed in place; the first non-blank character.
char* TrimText(char* text);

// Raw handles for the binary files: -1 on failure. Read opens an existing
// regular file (never waiting on a pipe or device: those fail with
// EINVAL); write creates or empties one. Close gives 1 on success.
int OpenFileForRead(const char* fileName);
// The same, refusing too a file larger than maxBytes (errno EFBIG) before
// anything of it is read: every reader of a user's file names the most its
// format can hold.
int OpenFileForRead(const char* fileName, std::uintmax_t maxBytes);
int CreateFileForWrite(const char* fileName);
int CloseFileHandle(int handle);

// 1 when a regular file (or a link to one) exists at the path.
int FileExists(const std::string& path);

// Why a user's file cannot be opened: "" when the path names a regular
// file (links followed) that can be read, or names nothing at all (the
// reader then says it cannot open it); else the reason as a sentence ending
// ("is a folder, not a file"). Pipes, devices and sockets are never opened:
// reading one could wait for ever.
std::string UserFileProblem(const std::string& path);
// The message for a path with a problem: "Cannot open <path>: it <reason>."
// ("" when there is none).
std::string UserFileMessage(const std::string& path);

// The readers' one way into a user's file: opened only when it is a regular
// file (links followed) of at most maxBytes, never waiting on a pipe and
// never reading a device such as /dev/zero. On failure nullptr, and `why`
// (when given) says why as a sentence ending, as UserFileProblem does ("is a
// pipe, not a file", "is larger than any file of its kind (at most 16 MB)");
// it stays "" when the file is simply missing or may not be opened, which
// the reader reports in its own words.
std::FILE* OpenUserFile(const std::string& path, std::uintmax_t maxBytes, std::string* why = nullptr);
// Reads the whole of such a file; never more than maxBytes, even when the
// file grows while it is read. `why` as above ("" for a plain failure).
bool ReadUserFile(const std::string& path, std::uintmax_t maxBytes, std::string& bytes,
                  std::string* why = nullptr);
// "Cannot open <path>:\nit <why>." for a reason from the two above.
std::string UserFileMessage(const std::string& path, const std::string& why);
