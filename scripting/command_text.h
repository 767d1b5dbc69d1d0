#pragma once
// Reading the arguments of a command: the words of its text and numbers in
// the C locale, read as the interpreter's fixed patterns ("%d", "%f %f %f",
// "%lX") read them: values are taken in order and reading stops at the
// first that is missing or cannot be read, so the values not read keep the
// defaults the command set up. A number that is not finite or does not fit
// its type ("nan", "1e39", a 12-digit index) cannot be read.
#include <cstdint>
#include <string>
#include <string_view>

namespace olx::scripting {

// The text after its first word and the blanks that follow it; the text
// itself when it is blank to its end; empty when there is no next word.
std::string_view NextWord(std::string_view text);
// The first run of non-blank characters (after leading blanks).
std::string_view FirstWord(std::string_view text);
// Without blanks at either end.
std::string_view TrimBlanks(std::string_view text);

// Up to `count` numbers; the count read.
int ReadFloats(std::string_view text, float* out, int count);
int ReadInts(std::string_view text, int* out, int count);
// Hexadecimal words ("FF0000", "0x00FF00").
int ReadHex(std::string_view text, std::int32_t* out, int count);
// The first number as a whole number ("2.7" gives 2); `fallback` when none.
int ReadWhole(std::string_view text, int fallback = 0);

// The text cut to a field of `size` bytes (at most size - 1 characters and
// the NUL), written into it; the rest of the field is zeroed.
void CopyToField(char* field, std::size_t size, std::string_view text);

}  // namespace olx::scripting
