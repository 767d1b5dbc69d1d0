#pragma once
// Readers of the suite's own text formats on standard buffered streams.
// Line ends may be LF or CRLF: a CR just before an LF is never seen by the
// callers. A last line without a line end and an empty file read cleanly.
#include <cstdio>

// One character into c: 1 when read, 0 at the end of the stream.
int ReadChar(std::FILE* stream, char* c);

// One line into buffer (maxLength + 1 chars). With skipLeadingBlanks the
// white space before the first other character is dropped, and a line of
// blanks only gives "" and 0. A line longer than maxLength keeps maxLength
// characters, drops the next one and leaves the rest for the next call. A
// line "(null)" reads as "". Result: characters kept, or -1 when the end of
// the stream was met (what was read before it stays in the buffer).
int ReadTextLine(std::FILE* stream, char* buffer, int maxLength, int skipLeadingBlanks);

// The next white-space separated word into buffer (maxLength + 1 chars). A
// line end met before the word gives "" and 0 (the line end is consumed).
// A word longer than maxLength keeps maxLength characters and drops the
// next. "(null)" reads as "" (the result still counts its 6 characters).
// Result: characters read; 0 at the end of the stream.
int ReadWord(std::FILE* stream, char* buffer, int maxLength);

// Reads words until one equals the word: 1 when found, 0 at the end.
int SkipToWord(std::FILE* stream, const char* word);
// Drops the rest of the line with its line end: 1, or 0 without a stream.
int SkipLine(std::FILE* stream);
// 1 when the token opened a comment that has now been skipped: "#", ";" or
// "//" at its start skip the rest of the line; "/*" skips words up to and
// including a word "*/".
int SkipComment(std::FILE* stream, const char* token);

// The stream's length in bytes, its read position kept.
long GetOpenFileLength(std::FILE* stream);
// Read position / length, for progress bars; 0 for a length below 1.
float GetFileProgress(std::FILE* stream, long fileLength);

// 1 when the stream is at its end (nothing more can be read).
int AtEndOfStream(std::FILE* stream);
