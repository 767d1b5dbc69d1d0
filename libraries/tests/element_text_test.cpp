/*
 * Checks the text form of an element in both directions: keyword blocks are parsed into an
 * ElementRecord, records are formatted back to text, and whole blocks are read into a library.
 * Strings reach the parser through in-memory streams. Parsed expects a text that starts just after
 * the opening brace, while ReadTextElement has to meet that brace itself. The TextElementLibrary
 * fixture gives its tests a library of two elements to replace or extend. The readers for numbers,
 * words and lines come last, where each call goes on from where the one before left the stream.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "libraries/element_library.h"
#include "libraries/element_text.h"
#include "libraries/tests/support/recording_host.h"
#include "testing/decimal_comma_locale.h"

namespace {

struct Closer {
  // unique_ptr calls its deleter only for a non-null pointer, so fclose is not reached when no
  // stream was opened.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using Stream = std::unique_ptr<std::FILE, Closer>;

// A read stream over a text (fmemopen keeps the bytes as they are).
struct TextStream {
  // Must stay declared before the stream: members are destroyed in reverse order, so the stream is
  // closed while the buffer it reads from still exists.
  std::string text;
  Stream stream;
  explicit TextStream(std::string t) : text(std::move(t)) {
    // Reads from the member, not from t, which has been moved from by now. The size leaves out the
    // terminating zero, so the stream ends with the last character of the text.
    stream.reset(fmemopen(text.data(), text.size(), "r"));
  }
  std::FILE* get() const { return stream.get(); }
};

// The block begins after its opening brace. The record gets its defaults first, so a field the
// block does not name can be checked against them. Tests that look only at the fields may leave
// out the result.
ElementRecord Parsed(const std::string& block, int* result = nullptr) {
  ElementRecord e;
  InitElementRecord(e);
  TextStream in(block);
  int r = ParseElementBlock(in.get(), e);
  if (result) *result = r;
  return e;
}

ElementRecord SampleElement() {
  ElementRecord e;
  InitElementRecord(e);
  e.type = kElementWall;
  CopyTextField(e.name, sizeof(e.name), "Brick_Cavity_Wall");
  // The line break makes the round trip pass through the bar that stands for it in the text.
  CopyTextField(e.description, sizeof(e.description), "Two leaves\nof brick");
  e.costMeasure = kCostPerLength;
  e.defaultMark = 1;
  // Multiples of 1/8, and of 1/16 for the profile, are exact both in binary and in the four
  // decimals of the text. For example 0.0625 is written as "0.0625" and read back unchanged, so
  // the tests can compare with EXPECT_EQ.
  for (int i = 0; i < 24; ++i) e.properties[i] = 0.125f * static_cast<float>(i + 1);
  for (int i = 0; i < 24; ++i) e.profile[i] = 0.0625f * static_cast<float>(i);
  e.externalColour = 0x0000FF;
  e.internalColour = 0x00FF00;
  return e;
}

}  // namespace

// The example lines of the format, keyword by keyword.
TEST(ElementBlock, KeywordsFillTheirProperties) {
  int result = 0;
  ElementRecord e = Parsed(
      "\ttype: 11\n"
      "\tcosts:      10 20 30 40 50 60 1\n"
      "\theatflow:   9 1.5 10 0.3 8 7 0.6\n"
      "\tlighting:   0.1 0.2 0.3 0.9 0.8 0.4 0.5 255 65280\n"
      "\tdims:       12.5 300 1\n"
      "\t}\n",
      &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(e.type, kElementLight);
  const float* p = e.properties;
  EXPECT_FLOAT_EQ(p[18], 10);
  EXPECT_FLOAT_EQ(p[19], 20);
  EXPECT_FLOAT_EQ(p[20], 30);
  // The fourth and fifth costs are crossed against the index order: 40 goes to 22 and 50 to 21.
  // The other four follow the indices.
  EXPECT_FLOAT_EQ(p[22], 40);
  EXPECT_FLOAT_EQ(p[21], 50);
  EXPECT_FLOAT_EQ(p[23], 60);
  // The seventh number of the costs line is the measure, not a price.
  EXPECT_EQ(e.costMeasure, kCostPerLength);
  // The 9 and the 7 of the heatflow line are not part of the element.
  EXPECT_FLOAT_EQ(p[ElementProp::kUValue], 1.5f);
  EXPECT_FLOAT_EQ(p[ElementProp::kAdmittance], 10);
  EXPECT_FLOAT_EQ(p[ElementProp::kDecrementFactor], 0.3f);
  EXPECT_FLOAT_EQ(p[ElementProp::kThermalLag], 8);
  EXPECT_FLOAT_EQ(p[ElementProp::kSolarAbsorption], 0.6f);
  // No keyword fills these four indices, so they keep the zero of a new element.
  for (int i : {6, 7, 10, 17}) EXPECT_EQ(p[i], 0) << i;
  EXPECT_FLOAT_EQ(p[ElementProp::kTransparency], 0.1f);
  EXPECT_FLOAT_EQ(p[ElementProp::kSpecularityInternal], 0.2f);
  EXPECT_FLOAT_EQ(p[ElementProp::kSpecularityExternal], 0.3f);
  EXPECT_FLOAT_EQ(p[ElementProp::kEmissivityInternal], 0.9f);
  EXPECT_FLOAT_EQ(p[ElementProp::kEmissivityExternal], 0.8f);
  EXPECT_FLOAT_EQ(p[ElementProp::kRoughnessInternal], 0.4f);
  EXPECT_FLOAT_EQ(p[ElementProp::kRoughnessExternal], 0.5f);
  // The last two lighting numbers are the colours, external first, written in decimal: 65280 is
  // 0x00FF00.
  EXPECT_EQ(e.externalColour, 255);
  EXPECT_EQ(e.internalColour, 65280);
  EXPECT_FLOAT_EQ(p[ElementProp::kThickness], 12.5f);
  EXPECT_FLOAT_EQ(p[ElementProp::kWeight], 300);
  EXPECT_EQ(e.defaultMark, 1);
}

TEST(ElementBlock, WhatABlockDoesNotNameKeepsItsDefault) {
  ElementRecord e = Parsed("name: Bare }\n}\n");
  // The block gives only a name, so the type, colours, description and properties seen here are
  // the defaults.
  EXPECT_EQ(e.type, kElementCeiling);
  EXPECT_EQ(e.externalColour, 0xFFFFFF);
  EXPECT_EQ(e.internalColour, 0xFFFFFF);
  EXPECT_STREQ(e.name, "Bare }");  // the name is the rest of its line
  EXPECT_STREQ(e.description, "[No Description]");
  for (float v : e.properties) EXPECT_EQ(v, 0);
}

// Names and descriptions are the rest of their line; the bar is a line
// break; comments and unknown words are passed over.
TEST(ElementBlock, TextsCommentsAndUnknownWords) {
  ElementRecord e = Parsed(
      "# a comment with type: 7\n"
      "  name:      Glass Door  \r\n"
      "  colour: 5 /* type: 9\n still comment */ desc: line 1|line 2\r\n"
      "  // dims: 5 5 5\n"
      "  type: 8 ; type: 2\n"
      "}");
  // Blanks before the name are dropped and those after it are kept, but the carriage return goes
  // with the line end.
  EXPECT_STREQ(e.name, "Glass Door  ");
  EXPECT_STREQ(e.description, "line 1\nline 2");
  // Only the 8 counts. The 7 and the 9 are inside comments, and the semicolon turns the rest of
  // its own line into one, which hides the 2.
  EXPECT_EQ(e.type, kElementDoor);
  EXPECT_EQ(e.properties[ElementProp::kThickness], 0);
}

TEST(ElementBlock, NullTextsAndLongTexts) {
  std::string longName(80, 'N');
  std::string longDesc(300, 'd');
  ElementRecord e = Parsed("name: " + longName + "\ndesc: " + longDesc + "\ntype: 4\n}\n");
  // One place in the field is kept for the terminating zero, so 63 of the 80 characters remain,
  // and 255 of the 300 in the description.
  EXPECT_EQ(std::string(e.name), longName.substr(0, 63));
  EXPECT_EQ(std::string(e.description), longDesc.substr(0, 255));
  EXPECT_EQ(e.type, kElementWall);  // the rest of a long line is not read as words
  // The word "(null)" stands for an empty text. It replaces the default description instead of
  // leaving it in place.
  e = Parsed("name: (null)\ndesc: (null)\n}\n");
  EXPECT_STREQ(e.name, "");
  EXPECT_STREQ(e.description, "");
}

// A keyword's numbers stop at the first that is missing; the rest keep
// their values, and the word that stopped them is read as a keyword.
TEST(ElementBlock, MissingNumbersKeepDefaults) {
  // The costs stop after 1 and 2 because "type:" is not a number, and that word then sets the type
  // to 6. The lighting line stops at x, and the 1 behind it is not taken as a later value.
  ElementRecord e = Parsed("costs: 1 2 type: 6\nlighting: 0.5 x 1\n}\n");
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kCost], 1);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kGreenhouseEmission], 2);
  EXPECT_EQ(e.properties[ElementProp::kEmbodiedEnergy], 0);
  EXPECT_EQ(e.costMeasure, kCostPerArea);
  EXPECT_EQ(e.type, kElementWindow);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kTransparency], 0.5f);
  // The colours are the eighth and ninth lighting numbers, which are not reached.
  EXPECT_EQ(e.externalColour, 0xFFFFFF);
}

TEST(ElementBlock, EndOfStreamBeforeTheBraceGivesZero) {
  // Starts at 1 so that the 0 expected below can only come from the parser.
  int result = 1;
  ElementRecord e = Parsed("type: 4\nname: Cut", &result);
  EXPECT_EQ(result, 0);
  // What was read before the end is already in the record, so a caller has to look at the result
  // before using it.
  EXPECT_EQ(e.type, kElementWall);
}

TEST(ElementBlock, LayoutOfTheWrittenBlock) {
  ElementRecord e;
  InitElementRecord(e);
  e.type = kElementWall;
  CopyTextField(e.name, sizeof(e.name), "W1");
  // A carriage return with its line feed makes one bar, the same as a line feed alone.
  CopyTextField(e.description, sizeof(e.description), "a\r\nb\nc");
  e.properties[ElementProp::kUValue] = 1.5f;
  e.properties[ElementProp::kCost] = 2.25f;
  e.profile[0] = 0.5f;
  e.externalColour = 255;
  e.internalColour = 65280;
  e.properties[ElementProp::kThickness] = 110;
  // The line holds all 24 profile values: the 0.5 set above and 23 zeros.
  std::string acoustic = "\tacoustic:   0.5000";
  for (int i = 1; i < 24; ++i) acoustic += " 0.0000";
  // The text is compared whole, so the blanks count too: the lighting numbers are two blanks
  // apart, those of the other lines one.
  EXPECT_EQ(FormatTextElement(e),
            "\nELEMENT {\n"
            "\ttype:       4\n"
            "\tname:       W1\n"
            "\tdesc:       a|b|c\n"
            "\tcosts:      2.2500 0.0000 0.0000 0.0000 0.0000 0.0000 0\n"
            "\theatflow:   0.0000 1.5000 0.0000 0.0000 0.0000 0.0000 0.0000\n"
            "\tlighting:   0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  255  65280\n" +
                acoustic +
                "\n"
                "\tdims:       110.0000 0.0000 0\n"
                "\t}\n");
}

// Written and read again, an element keeps everything the block carries,
// and writing it again gives the same text.
TEST(ElementBlock, RoundTripThroughText) {
  ElementRecord original = SampleElement();
  std::string text = FormatTextElement(original);
  TextStream in(text);
  std::string word;
  // The keyword has to be taken off the stream first, because ReadTextElement expects the brace
  // next.
  ASSERT_TRUE(ReadTextWord(in.get(), word));
  ASSERT_EQ(word, "ELEMENT");
  RecordingHost host;
  LibraryClass library(&host);
  ASSERT_EQ(ReadTextElement(library, in.get()), 1);
  ASSERT_EQ(library.GetCount(), 1);
  const ElementRecord& back = *library.GetElement(0);
  // Comparing the text as well catches a change in any written value, even one the checks below do
  // not name.
  EXPECT_EQ(FormatTextElement(back), text);
  EXPECT_EQ(back.type, original.type);
  EXPECT_STREQ(back.name, original.name);
  EXPECT_STREQ(back.description, original.description);
  EXPECT_EQ(back.costMeasure, original.costMeasure);
  EXPECT_EQ(back.defaultMark, original.defaultMark);
  EXPECT_EQ(back.externalColour, original.externalColour);
  EXPECT_EQ(back.internalColour, original.internalColour);
  for (int i : {0, 1, 2, 3, 4, 5, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23})
    EXPECT_EQ(back.properties[i], original.properties[i]) << "property " << i;
  // What the block does not carry is that of a new element.
  for (int i : {6, 7, 10, 17}) EXPECT_EQ(back.properties[i], 0) << "property " << i;
  for (int i = 0; i < 24; ++i) EXPECT_EQ(back.profile[i], original.profile[i]) << "profile " << i;
}

TEST(ElementBlock, NumbersIgnoreADecimalCommaLocale) {
  // Has to come before both the formatting and the parsing, since either could pick up the comma
  // from the locale.
  ASSERT_TRUE(olx::testing::SetDecimalCommaLocale()) << "no decimal-comma locale could be made";
  ElementRecord original = SampleElement();
  std::string text = FormatTextElement(original);
  // Cuts off everything up to the brace, as Parsed wants only what follows it.
  ElementRecord back = Parsed(text.substr(text.find('{') + 1));
  // The locale belongs to the whole process, so it is put back before the checks and later tests
  // do not run with a decimal comma.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_NE(text.find("0.1250"), std::string::npos);
  // The sample's name and description hold no comma, so one found here would come from a number.
  EXPECT_EQ(text.find(','), std::string::npos);
  EXPECT_EQ(back.properties[ElementProp::kUValue], original.properties[ElementProp::kUValue]);
  EXPECT_EQ(back.profile[1], original.profile[1]);
}

struct TextElementLibrary : ::testing::Test {
  // Declared before the library, which is given its address, so the host is built first and
  // destroyed last.
  RecordingHost host;
  LibraryClass library{&host};
  void SetUp() override {
    ElementRecord e;
    InitElementRecord(e);
    e.type = kElementWall;
    CopyTextField(e.name, sizeof(e.name), "Brick_Wall");
    e.properties[ElementProp::kUValue] = 2;
    library.AddElement(e, 0);
    // The record is used again, so the two elements differ only in name. They sit at indices 0 and
    // 1.
    CopyTextField(e.name, sizeof(e.name), "Roof_Tiles");
    library.AddElement(e, 0);
  }
  // The text starts where ReadTextElement does, at the opening brace or the blanks before it.
  int Read(const std::string& text) {
    TextStream in(text);
    return ReadTextElement(library, in.get());
  }
};

TEST_F(TextElementLibrary, SameNameInAnotherCaseIsReplacedWithoutAsking) {
  ASSERT_EQ(Read(" {\n name: BRICK_WALL\n type: 5\n heatflow: 0 0.7 0 0 0 0 0\n}\n"), 1);
  // The count stays at 2 because the block took over index 0, along with its own spelling of the
  // name.
  ASSERT_EQ(library.GetCount(), 2);
  EXPECT_STREQ(library.GetName(0), "BRICK_WALL");
  EXPECT_EQ(library.GetElementType(0), kElementPartition);
  EXPECT_FLOAT_EQ(library.GetElementProperty(0, ElementProp::kUValue), 0.7f);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(TextElementLibrary, NewNameIsAppendedWithACleanName) {
  ASSERT_EQ(Read("{ name: Oak Door (2)\n type: 8\n}"), 1);
  ASSERT_EQ(library.GetCount(), 3);
  // Each blank and each parenthesis becomes one underscore, so the blank and the "(" before the 2
  // give two in a row.
  EXPECT_STREQ(library.GetName(2), "Oak_Door__2_");
  EXPECT_EQ(library.GetElementType(2), kElementDoor);
  // A cleaned name finds the element that came the same way.
  ASSERT_EQ(Read("{ name: oak door (2)\n type: 4\n}"), 1);
  EXPECT_EQ(library.GetCount(), 3);
  EXPECT_EQ(library.GetElementType(2), kElementWall);
}

// A block without its brace, or cut short by the end of the file, leaves
// the library as it was.
TEST_F(TextElementLibrary, IncompleteBlocksAreRefused) {
  // The third text names an element that exists and the fourth a new one, so both a replacement
  // and an addition are tried with the closing brace absent. The library is shared by all four, so
  // the count and the first element are checked after each.
  for (const char* text : {"", "name: X\n", "{ name: Brick_Wall\n type: 9\n",
                           "{ name: New_One\n type: 9\n heatflow: 1 2"}) {
    EXPECT_EQ(Read(text), 0) << text;
    ASSERT_EQ(library.GetCount(), 2) << text;
    EXPECT_EQ(library.GetElementType(0), kElementWall) << text;
    EXPECT_FLOAT_EQ(library.GetElementProperty(0, ElementProp::kUValue), 2) << text;
  }
}

TEST(TextReaders, NumbersWordsAndLines) {
  TextStream in("  +1.5e1 -7 .25 12abc\r\n  word\r\nline two  \r\nlast");
  double d = 0;
  std::int32_t i = 0;
  ASSERT_TRUE(ReadTextNumber(in.get(), d));
  EXPECT_EQ(d, 15);
  ASSERT_TRUE(ReadTextInteger(in.get(), i));
  EXPECT_EQ(i, -7);
  ASSERT_TRUE(ReadTextNumber(in.get(), d));
  EXPECT_EQ(d, 0.25);
  // Reading stops at the first character that cannot belong to the number: 12 is taken and "abc"
  // is left for the next call.
  ASSERT_TRUE(ReadTextInteger(in.get(), i));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(ReadTextNumber(in.get(), d));  // "abc" stays
  std::string word;
  ASSERT_TRUE(ReadTextWord(in.get(), word));
  EXPECT_EQ(word, "abc");
  // Room for the 7 characters passed as the limit and the terminating zero.
  char line[8];
  EXPECT_EQ(ReadLineOfText(in.get(), line, 7, false), 0);  // the end of the "abc" line
  // With the last argument true the blanks before the word are skipped, so the length is 4 and not
  // 6.
  EXPECT_EQ(ReadLineOfText(in.get(), line, 7, true), 4);
  EXPECT_STREQ(line, "word");
  EXPECT_EQ(ReadLineOfText(in.get(), line, 7, false), 7);  // cut, the rest dropped
  EXPECT_STREQ(line, "line tw");
  EXPECT_EQ(ReadLineOfText(in.get(), line, 7, false), 4);  // no line end at the end
  EXPECT_STREQ(line, "last");
  // The end of the stream gives -1, which keeps it apart from the 0 of an empty line.
  EXPECT_EQ(ReadLineOfText(in.get(), line, 7, false), -1);
  EXPECT_FALSE(ReadTextWord(in.get(), word));
}

TEST(TextReaders, OutOfRangeNumbersAreRefused) {
  // Each number is too large for the reader that gets it: 1e999 for a double, 99999999999 for 32
  // bits, and 1e39 for a float though a double could hold it. The thousand ones are again beyond a
  // double. A refused number is still consumed, or the final 7 would not be reached.
  TextStream in("1e999 99999999999 1e39 " + std::string(1000, '1') + " 7");
  double d;
  float f;
  std::int32_t i;
  EXPECT_FALSE(ReadTextNumber(in.get(), d));
  EXPECT_FALSE(ReadTextInteger(in.get(), i));
  EXPECT_FALSE(ReadTextFloat(in.get(), f));
  EXPECT_FALSE(ReadTextNumber(in.get(), d));  // read to its end, not kept
  ASSERT_TRUE(ReadTextNumber(in.get(), d));
  EXPECT_EQ(d, 7);
}
