#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/text_stream.h"

namespace {

struct Closer { void operator()(std::FILE* f) const { if (f) std::fclose(f); } };
using Stream = std::unique_ptr<std::FILE, Closer>;

// A stream over the given bytes (a real temporary file, like the callers').
Stream Open(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return Stream(f);
}

struct Line { std::string text; int result; };

std::vector<Line> AllLines(const std::string& bytes, int maxLength, int skip) {
  auto s = Open(bytes);
  std::vector<Line> lines;
  char buffer[64];
  for (int guard = 0; guard < 20; ++guard) {
    const int r = ReadTextLine(s.get(), buffer, maxLength, skip);
    lines.push_back({buffer, r});
    if (r < 0) break;
  }
  return lines;
}

TEST(TextStreamTest, LinesReadAlikeWithLfAndCrlf) {
  for (const char* eol : {"\n", "\r\n"}) {
    const std::string e = eol;
    const auto lines = AllLines("abc" + e + e + "  de f" + e + "last", 40, 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "abc");  EXPECT_EQ(lines[0].result, 3);
    EXPECT_EQ(lines[1].text, "");     EXPECT_EQ(lines[1].result, 0);
    EXPECT_EQ(lines[2].text, "  de f"); EXPECT_EQ(lines[2].result, 6);
    EXPECT_EQ(lines[3].text, "last"); EXPECT_EQ(lines[3].result, -1);  // no line end: text kept, -1
  }
}

TEST(TextStreamTest, LineEdgeCases) {
  // An empty file ends at once.
  auto lines = AllLines("", 40, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, ""); EXPECT_EQ(lines[0].result, -1);
  // A file ending in a line end: the next call meets the end.
  lines = AllLines("x\r\n", 40, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].result, 1); EXPECT_EQ(lines[1].result, -1);
  // Long line: 4 kept, one dropped, the rest on the next call.
  lines = AllLines("abcdefg\nh\n", 4, 0);
  EXPECT_EQ(lines[0].text, "abcd"); EXPECT_EQ(lines[0].result, 4);
  EXPECT_EQ(lines[1].text, "fg");   EXPECT_EQ(lines[1].result, 2);
  EXPECT_EQ(lines[2].text, "h");
  // Exactly maxLength before the line end loses nothing.
  lines = AllLines("abcd\r\nxy", 4, 0);
  EXPECT_EQ(lines[0].text, "abcd"); EXPECT_EQ(lines[1].text, "xy");
  // Blanks skipped; a blank-only line is empty; "(null)" reads empty.
  lines = AllLines("   \t \n   name  \n(null)\n", 40, 1);
  EXPECT_EQ(lines[0].text, ""); EXPECT_EQ(lines[0].result, 0);
  EXPECT_EQ(lines[1].text, "name  ");
  EXPECT_EQ(lines[2].text, ""); EXPECT_EQ(lines[2].result, 0);
  // A lone CR is not a line end.
  lines = AllLines("a\rb\n", 40, 0);
  EXPECT_EQ(lines[0].text, "a\rb");
}

TEST(TextStreamTest, WordsStopAtLineEndsAndTheEnd) {
  auto s = Open("  alpha beta\r\n\r\ngammas-long (null) abc");
  char w[7];
  struct Want { const char* word; int result; };
  const Want wants[] = {{"alpha", 5}, {"beta", 4}, {"", 0} /* CRLF after beta ends the word; then blank line */,
                        {"gammas", 6}, {"long", 4}, {"", 6}, {"abc", 3}, {"", 0}};
  // "gammas-long" is cut at 6: '-' is dropped and "long" follows.
  for (const auto& want : wants) {
    const int r = ReadWord(s.get(), w, 6);
    EXPECT_STREQ(w, want.word);
    EXPECT_EQ(r, want.result) << want.word;
  }
  EXPECT_TRUE(AtEndOfStream(s.get()));
}

TEST(TextStreamTest, CommentsAndSkips) {
  char w[256];
  auto s = Open("a b */ c");
  EXPECT_EQ(SkipComment(s.get(), "/*"), 1);
  ReadWord(s.get(), w, 255);
  EXPECT_STREQ(w, "c");

  s = Open("a b*/ c\n\n d");
  EXPECT_EQ(SkipComment(s.get(), "/*"), 1);
  EXPECT_TRUE(AtEndOfStream(s.get()));  // the mark must stand alone: read to the end

  s = Open(" rest of line\r\nnext");
  for (const char* token : {"#x", ";", "//note"}) {
    std::rewind(s.get());
    EXPECT_EQ(SkipComment(s.get(), token), 1);
    ReadWord(s.get(), w, 255);
    EXPECT_STREQ(w, "next");
  }
  EXPECT_EQ(SkipComment(s.get(), "word"), 0);
  EXPECT_EQ(SkipComment(nullptr, "#"), 0);

  s = Open("one two\n\nthree four");
  EXPECT_EQ(SkipToWord(s.get(), "three"), 1);
  ReadWord(s.get(), w, 255);
  EXPECT_STREQ(w, "four");
  EXPECT_EQ(SkipToWord(s.get(), "missing"), 0);
  EXPECT_EQ(SkipToWord(nullptr, "x"), 0);
}

TEST(TextStreamTest, LengthAndProgressKeepThePosition) {
  auto s = Open("0123456789");
  char c = 0;
  ReadChar(s.get(), &c);
  ReadChar(s.get(), &c);
  EXPECT_EQ(c, '1');
  EXPECT_EQ(GetOpenFileLength(s.get()), 10);
  EXPECT_FLOAT_EQ(GetFileProgress(s.get(), 10), 0.2f);
  ReadChar(s.get(), &c);
  EXPECT_EQ(c, '2');
  EXPECT_EQ(GetFileProgress(s.get(), 0), 0.0f);
  EXPECT_EQ(GetOpenFileLength(nullptr), 0);
  EXPECT_EQ(ReadChar(nullptr, &c), 0);
  char buffer[8] = "x";
  EXPECT_EQ(ReadTextLine(nullptr, buffer, 7, 0), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(TextStreamTest, ReadCharFoldsCrlf) {
  auto s = Open("a\r\nb\r");
  std::string got;
  char c;
  while (ReadChar(s.get(), &c) > 0) got += c;
  EXPECT_EQ(got, "a\nb\r");
}

}  // namespace
