/*
 * Reads characters, words and lines from a stdio stream, and skips comments in them. The readers
 * take their input through NextChar, so a CRLF pair reaches them as one LF. Each call goes on from
 * where the last one left the stream, and the character that stops a word or line is consumed.
 */
#include "common/text_stream.h"

#include "common/text_compare.h"

#include <cctype>
#include <cstring>

namespace {

// The next character with a CRLF pair read as one LF; EOF at the end.
int NextChar(std::FILE* stream) {
  int c = std::fgetc(stream);
  if (c == '\r') {
    const int next = std::fgetc(stream);
    if (next == '\n') return '\n';
    // A CR without an LF stays a character of its own, and the byte after it goes back to be read
    // next.
    if (next != EOF) std::ungetc(next, stream);
  }
  return c;
}


}  // namespace

int ReadChar(std::FILE* stream, char* c) {
  if (!stream) return 0;
  const int ch = NextChar(stream);
  if (ch == EOF) return 0;
  if (c) *c = static_cast<char>(ch);
  return 1;
}

int ReadTextLine(std::FILE* stream, char* buffer, int maxLength, int skipLeadingBlanks) {
  if (!buffer || maxLength < 0) return 0;
  buffer[0] = '\0';
  if (!stream) return 0;
  int count = 0;
  int c = NextChar(stream);
  if (skipLeadingBlanks) {
    while (c != EOF && IsBlank(c)) {
      if (c == '\n') return 0;
      c = NextChar(stream);
    }
  }
  bool ended = false;
  while (true) {
    if (c == EOF) { ended = true; break; }
    if (c == '\n') break;
    if (count == maxLength) break;  // c, the character past the limit, is dropped
    buffer[count++] = static_cast<char>(c);
    c = NextChar(stream);
  }
  buffer[count] = '\0';
  // Here the count is cleared too, whereas ReadWord still returns 6.
  if (std::strcmp(buffer, "(null)") == 0) {
    buffer[0] = '\0';
    count = 0;
  }
  // A last line without a line end also gives -1, so callers have to look at the buffer before
  // they stop.
  return ended ? -1 : count;
}

int ReadWord(std::FILE* stream, char* buffer, int maxLength) {
  if (!buffer || maxLength < 0) return 0;
  buffer[0] = '\0';
  if (!stream) return 0;
  int c = NextChar(stream);
  while (c != EOF && IsBlank(c)) {
    if (c == '\n') return 0;
    c = NextChar(stream);
  }
  int count = 0;
  // The blank ending the word is lost, even a line end: after "a" in "a\nb" the next call returns
  // "b".
  while (c != EOF && !IsBlank(c)) {
    if (count == maxLength) break;  // the character past the limit is dropped
    buffer[count++] = static_cast<char>(c);
    c = NextChar(stream);
  }
  buffer[count] = '\0';
  if (std::strcmp(buffer, "(null)") == 0) buffer[0] = '\0';
  return count;
}

int AtEndOfStream(std::FILE* stream) {
  if (!stream) return 1;
  // Reading a byte and putting it back finds the end before a read has failed, which feof would
  // not.
  const int c = std::fgetc(stream);
  if (c == EOF) return 1;
  std::ungetc(c, stream);
  return 0;
}

int SkipToWord(std::FILE* stream, const char* word) {
  if (!stream || !word) return 0;
  char buffer[256];
  while (true) {
    const int n = ReadWord(stream, buffer, 255);
    if (n > 0 && std::strcmp(buffer, word) == 0) return 1;
    // 0 also comes from an empty line, so only a real end of stream stops the search.
    if (n == 0 && AtEndOfStream(stream)) return 0;
  }
}

int SkipLine(std::FILE* stream) {
  if (!stream) return 0;
  int c;
  do c = NextChar(stream);
  while (c != EOF && c != '\n');
  return 1;
}

int SkipComment(std::FILE* stream, const char* token) {
  if (!stream || !token) return 0;
  if (token[0] == '#' || token[0] == ';' || (token[0] == '/' && token[1] == '/')) {
    SkipLine(stream);
    return 1;
  }
  if (std::strcmp(token, "/*") == 0) {
    SkipToWord(stream, "*/");
    return 1;
  }
  return 0;
}

long GetOpenFileLength(std::FILE* stream) {
  if (!stream) return 0;
  const long position = std::ftell(stream);
  if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(stream);
  // Puts the read position back, so a caller can ask in the middle of reading.
  std::fseek(stream, position, SEEK_SET);
  return length < 0 ? 0 : length;
}

float GetFileProgress(std::FILE* stream, long fileLength) {
  if (!stream || fileLength < 1) return 0.0f;
  const long position = std::ftell(stream);
  return position < 0 ? 0.0f : static_cast<float>(position) / static_cast<float>(fileLength);
}
