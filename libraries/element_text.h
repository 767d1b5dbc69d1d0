#pragma once
// ELEMENT blocks: one element as text, in text model files and in the
// cut-and-paste transfer file. The written form, one keyword per line:
//
//   (blank line)
//   ELEMENT {
//   	type:       4
//   	name:       Brick_Wall
//   	desc:       first line|second line
//   	costs:      (props 18 19 20 22 21 23) (cost measure)
//   	heatflow:   (not read) (props 0 1 4 5) (not read) (prop 2)
//   	lighting:   (props 3 13 14 11 12 15 16) (external colour) (internal colour)
//   	acoustic:   (profile 0..23)
//   	dims:       (props 8 9) (default mark)
//   	}
//
// The reader takes the keywords in any order; what a block does not name
// keeps the defaults of a new element.
//
// Also the small C-locale readers that the library's text formats share
// (ELEMENT blocks, IES photometry, "elm:" material lines).
#include <cstdint>
#include <cstdio>
#include <string>

#include "libraries/element_record.h"

class LibraryClass;

// Reads keywords into `element` until "}" (1) or the end of the stream (0).
// Unknown words are ignored; comments ("#", ";", "//" to the line's end,
// "/*" to the next "*/") are skipped. Numbers that are missing or not
// numbers leave the rest of that keyword's values as they were.
int ParseElementBlock(std::FILE* stream, ElementRecord& element);

// The text model reader calls this where it meets the keyword ELEMENT.
// Reads the block that follows the keyword ELEMENT (the stream is just after
// it) and stores it in the library: over the element of the same name
// (letter case ignored), else in a new slot. The name is cleaned as every
// library name is. 1 when stored; 0, with the library unchanged, when no "{"
// follows, when the block is cut short by the end of the stream, or when no
// slot could be had.
int ReadTextElement(LibraryClass& library, std::FILE* stream);

// The block in its written form (numbers in the C locale).
std::string FormatTextElement(const ElementRecord& element);
// Writes FormatTextElement to the stream: 1, or 0 when the write failed.
int WriteTextElement(std::FILE* stream, const ElementRecord& element);

// ------------------------------------------------- text readers (C locale)

// The next number of the stream, white space and line ends before it
// skipped, in the C locale whatever the process locale is. False when no
// number starts there (the character that stops it stays in the stream) or
// it is out of the range of a double.
bool ReadTextNumber(std::FILE* stream, double& value);
// The same for a float: false also when the value does not fit a float.
bool ReadTextFloat(std::FILE* stream, float& value);
// A whole number (sign and digits) that fits an int32.
bool ReadTextInteger(std::FILE* stream, std::int32_t& value);

// The next white-space separated word, line ends skipped before it; the
// blank that ends it stays in the stream (a keyword at a line's end leaves
// the line end). At most 255 characters are kept. False at the end.
bool ReadTextWord(std::FILE* stream, std::string& word);

// Reads one line through its end (LF or CRLF, or the end of the stream) and
// keeps its first `maxKeep` characters in buffer (maxKeep + 1 chars); the
// rest of a longer line is dropped. With skipLeadingBlanks the blanks before
// the first other character are not kept. -1 when the stream was already at
// its end, else the number of characters kept.
int ReadLineOfText(std::FILE* stream, char* buffer, int maxKeep, bool skipLeadingBlanks);
