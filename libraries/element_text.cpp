/*
 * Turns library elements into ELEMENT text blocks and back. Reading goes from single characters
 * up: number, word and line readers feed ParseElementBlock, which fills a record by keyword, and
 * ReadTextElement then puts the finished record into the library by name. Writing is one step,
 * with FormatTextElement building the whole block as a string before WriteTextElement sends it
 * out. Values within a keyword are known only by their position, so the lists in the parser and
 * the formatter must change together. The readers share the stream position and push back at most
 * one character, so each starts where the last one stopped.
 */
#include "libraries/element_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "common/chunk_file.h"
#include "common/numeric_edit.h"
#include "common/text_compare.h"
#include "common/text_stream.h"
#include "libraries/element_library.h"

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Skips white space, line ends included; the next character, or EOF.
int SkipBlanks(std::FILE* stream) {
  int c = std::fgetc(stream);
  while (c != EOF && IsBlank(c)) c = std::fgetc(stream);
  return c;
}

// Collects the characters of a number of the form
// [sign] digits [. digits] [e [sign] digits] (a fraction alone is fine);
// the character that ends it goes back to the stream. False without digits
// or when the text is implausibly long (it is still read to its end, but
// not kept).
bool CollectNumber(std::FILE* stream, std::string& text, bool allowFraction) {
  // Text may grow to 401 characters, one past the limit; that extra character is how the final
  // test knows the number was too long.
  constexpr std::size_t kLongest = 400;
  text.clear();
  int c = SkipBlanks(stream);
  auto take = [&] {
    if (text.size() <= kLongest) text += static_cast<char>(c);
    c = std::fgetc(stream);
  };
  if (c == '+' || c == '-') take();
  bool digits = false;
  while (IsDigit(c)) take(), digits = true;
  if (allowFraction) {
    if (c == '.') {
      take();
      while (IsDigit(c)) take(), digits = true;
    }
    // An exponent counts only after digits, so a word such as "elm:" met where a number was
    // expected keeps its "e" in the stream.
    if (digits && (c == 'e' || c == 'E')) {
      take();
      if (c == '+' || c == '-') take();
      while (IsDigit(c)) take();
    }
  }
  // One character of pushback is all that the C library guarantees, so a sign or point already
  // taken is not returned when no digits follow.
  if (c != EOF) std::ungetc(c, stream);
  return digits && text.size() <= kLongest;
}

// The rest of a line as a text field: leading blanks skipped, "(null)" read
// as empty, at most size - 1 characters kept.
void ReadLineField(std::FILE* stream, char* field, std::size_t size) {
  std::string buffer(size, '\0');
  // The limit of size - 1 leaves room for the terminator that ReadLineOfText writes: a 64-byte
  // name keeps 63 characters. At the end of the stream n is -1 and the field becomes empty.
  int n = ReadLineOfText(stream, buffer.data(), static_cast<int>(size - 1), true);
  buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (buffer == "(null)") buffer.clear();
  CopyTextField(field, size, buffer);
}

// Reads one float per target (a null target drops its number), stopping at
// the first that is missing: the later targets keep their values.
template <std::size_t N>
bool ReadFloats(std::FILE* stream, float* const (&targets)[N]) {
  // A null target still consumes its number, which keeps the later values in step with their
  // positions.
  for (float* target : targets) {
    float value;
    if (!ReadTextFloat(stream, value)) return false;
    if (target) *target = value;
  }
  return true;
}

// A colour written with "%ld": read as a number and truncated.
bool ReadColour(std::FILE* stream, std::int32_t& colour) {
  double value;
  // The bounds are open and one beyond the int32 range because the cast drops the fraction:
  // 2147483647.5 still fits as 2147483647. Values outside must be refused first, as casting them
  // is undefined.
  if (!ReadTextNumber(stream, value) || !(value > -2147483649.0 && value < 2147483648.0)) return false;
  colour = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

// ------------------------------------------------------------ text readers

bool ReadTextNumber(std::FILE* stream, double& value) {
  std::string text;
  if (!stream || !CollectNumber(stream, text, true)) return false;
  // std::from_chars does not accept a leading "+", so it is stepped over. CollectNumber has
  // promised at least one digit, so text[0] exists.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  double parsed = 0;
  // The end pointer is not needed: CollectNumber has already fixed the form, and an exponent
  // without digits is simply left over, so "1e" reads as 1.
  auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
  if (error != std::errc() || !std::isfinite(parsed)) return false;
  (void)end;
  value = parsed;
  return true;
}

bool ReadTextFloat(std::FILE* stream, float& value) {
  double parsed;
  if (!ReadTextNumber(stream, parsed)) return false;
  // Tested before the cast, since converting a double beyond the float range is undefined. The
  // number has left the stream even when it is refused.
  if (std::fabs(parsed) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(parsed);
  return true;
}

bool ReadTextInteger(std::FILE* stream, std::int32_t& value) {
  std::string text;
  // Without fractions "4.5" yields 4 and leaves ".5" in the stream for the next read.
  if (!stream || !CollectNumber(stream, text, false)) return false;
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  std::int32_t parsed = 0;
  auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
  if (error != std::errc()) return false;
  (void)end;
  value = parsed;
  return true;
}

bool ReadTextWord(std::FILE* stream, std::string& word) {
  word.clear();
  if (!stream) return false;
  int c = SkipBlanks(stream);
  if (c == EOF) return false;
  while (c != EOF && !IsBlank(c)) {
    // Characters past the 255th are read but dropped, so the rest of a long word does not come
    // back as another word.
    if (word.size() < 255) word += static_cast<char>(c);
    c = std::fgetc(stream);
  }
  // Returning the blank matters for "name:" with nothing after it: ReadLineOfText then meets the
  // line end at once and gives an empty field instead of taking the next line.
  if (c != EOF) std::ungetc(c, stream);
  return true;
}

int ReadLineOfText(std::FILE* stream, char* buffer, int maxKeep, bool skipLeadingBlanks) {
  if (!buffer || maxKeep < 0) return -1;
  buffer[0] = '\0';
  if (!stream) return -1;
  char c;
  // Nothing left to read gives -1, while an empty line gives 0, so callers can tell the two apart.
  if (!ReadChar(stream, &c)) return -1;
  int count = 0;
  bool leading = skipLeadingBlanks;
  while (true) {
    // The line end is tested before the blanks; skipped as a leading blank, it would let an empty
    // line run on into the following one.
    if (c == '\n') break;
    if (leading && IsBlank(static_cast<unsigned char>(c))) {
      // blanks before the text are not kept
    } else {
      leading = false;
      if (count < maxKeep) buffer[count++] = c;
    }
    if (!ReadChar(stream, &c)) break;
  }
  buffer[count] = '\0';
  return count;
}

// ----------------------------------------------------------- ELEMENT block

int ParseElementBlock(std::FILE* stream, ElementRecord& e) {
  if (!stream) return 0;
  float* const p = e.properties;
  std::string word;
  // Keywords must match exactly, colon included, and "}" must stand as a word of its own. After a
  // list that breaks off, the loop resumes at the text that stopped it: "dims: 110 name: X" sets
  // the thickness, keeps the old weight and mark, then reads the name.
  while (true) {
    if (!ReadTextWord(stream, word)) return 0;
    if (word == "}") return 1;
    if (word == "name:") {
      ReadLineField(stream, e.name, sizeof(e.name));
    } else if (word == "desc:") {
      ReadLineField(stream, e.description, sizeof(e.description));
      for (char& c : e.description)
        if (c == '|') c = '\n';
    } else if (word == "type:") {
      ReadTextInteger(stream, e.type);
    } else if (word == "acoustic:") {
      // Only the first 24 of the 38 profile values have a place in the text; the others stay as
      // the caller set them.
      for (int i = 0; i < 24; ++i)
        if (!ReadTextFloat(stream, e.profile[i])) break;
    } else if (word == "heatflow:") {
      // The 1st and 6th numbers are not part of the element.
      ReadFloats(stream, {nullptr, &p[ElementProp::kUValue], &p[ElementProp::kAdmittance], &p[ElementProp::kDecrementFactor],
                          &p[ElementProp::kThermalLag], nullptr, &p[ElementProp::kSolarAbsorption]});
    } else if (word == "lighting:") {
      // The colours are read only after all seven floats succeed, as otherwise a number could land
      // in the wrong field. The external colour comes first.
      if (ReadFloats(stream, {&p[ElementProp::kTransparency], &p[ElementProp::kSpecularityInternal],
                              &p[ElementProp::kSpecularityExternal], &p[ElementProp::kEmissivityInternal],
                              &p[ElementProp::kEmissivityExternal], &p[ElementProp::kRoughnessInternal],
                              &p[ElementProp::kRoughnessExternal]}) &&
          ReadColour(stream, e.externalColour))
        ReadColour(stream, e.internalColour);
    } else if (word == "costs:") {
      // Maintenance cost (property 22) comes before maintenance energy (21) here, against the
      // index order.
      if (ReadFloats(stream, {&p[ElementProp::kCost], &p[ElementProp::kGreenhouseEmission], &p[ElementProp::kEmbodiedEnergy],
                              &p[ElementProp::kMaintenanceCost], &p[ElementProp::kMaintenanceEnergy],
                              &p[ElementProp::kExpectedLife]}))
        ReadTextInteger(stream, e.costMeasure);
    } else if (word == "dims:") {
      if (ReadFloats(stream, {&p[ElementProp::kThickness], &p[ElementProp::kWeight]}))
        ReadTextInteger(stream, e.defaultMark);
    } else {
      SkipComment(stream, word.c_str());
    }
  }
}

int ReadTextElement(LibraryClass& library, std::FILE* stream) {
  if (!stream || !SkipToWord(stream, "{")) return 0;
  ElementRecord record;
  InitElementRecord(record);
  // A block cut short by the end of the file is not a whole element: it is
  // refused rather than stored half-read.
  if (!ParseElementBlock(stream, record)) return 0;
  // Cleaning comes before the search so that "Brick Wall" finds a stored "Brick_Wall" instead of
  // adding a second element.
  CleanElementName(record.name, sizeof(record.name));
  int found = library.FindElement(TextOfField(record.name, sizeof(record.name)));
  // The whole record is replaced, not merged: whatever the block does not give, such as the
  // construction layers, goes back to the defaults of a new element.
  if (found >= 0) {
    *library.GetElement(found) = record;
    return 1;
  }
  int slot = library.AddElementSlot();
  if (slot < 0) return 0;
  *library.GetElement(slot) = record;
  return 1;
}

// ----------------------------------------------------------------- writer

std::string FormatTextElement(const ElementRecord& e) {
  const float* p = e.properties;
  std::string description;
  std::string_view text = TextOfField(e.description, sizeof(e.description));
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skipping the CR lets the LF after it write the single "|", so "a\r\nb" becomes "a|b"; a CR
    // on its own also becomes "|". The description must stay on one line because the reader stops
    // at the line end.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CRLF is one break
    description += (text[i] == '\n' || text[i] == '\r') ? '|' : text[i];
  }
  std::string out = "\nELEMENT {\n";
  out += FormatInCLocale("\ttype:       %d\n", e.type);
  out += "\tname:       " + std::string(TextOfField(e.name, sizeof(e.name))) + "\n";
  out += "\tdesc:       " + description + "\n";
  out += FormatInCLocale("\tcosts:      %0.4f %0.4f %0.4f %0.4f %0.4f %0.4f %d\n", p[ElementProp::kCost],
                         p[ElementProp::kGreenhouseEmission], p[ElementProp::kEmbodiedEnergy], p[ElementProp::kMaintenanceCost],
                         p[ElementProp::kMaintenanceEnergy], p[ElementProp::kExpectedLife], e.costMeasure);
  // The two zeros hold the 1st and 6th places, which the parser reads into null targets. Four
  // decimals are kept, so 0.00004 is written as 0.0000.
  out += FormatInCLocale("\theatflow:   %0.4f %0.4f %0.4f %0.4f %0.4f %0.4f %0.4f\n", 0.0,
                         p[ElementProp::kUValue], p[ElementProp::kAdmittance], p[ElementProp::kDecrementFactor],
                         p[ElementProp::kThermalLag], 0.0, p[ElementProp::kSolarAbsorption]);
  // "%ld" needs a long, whose size differs between platforms, hence the casts of the int32
  // colours.
  out += FormatInCLocale(
      "\tlighting:   %0.4f  %0.4f  %0.4f  %0.4f  %0.4f  %0.4f  %0.4f  %ld  %ld\n",
      p[ElementProp::kTransparency], p[ElementProp::kSpecularityInternal], p[ElementProp::kSpecularityExternal],
      p[ElementProp::kEmissivityInternal], p[ElementProp::kEmissivityExternal], p[ElementProp::kRoughnessInternal],
      p[ElementProp::kRoughnessExternal], static_cast<long>(e.externalColour),
      static_cast<long>(e.internalColour));
  out += "\tacoustic:  ";
  for (int i = 0; i < 24; ++i) out += FormatInCLocale(" %0.4f", e.profile[i]);
  out += "\n";
  out += FormatInCLocale("\tdims:       %0.4f %0.4f %d\n", p[ElementProp::kThickness], p[ElementProp::kWeight],
                         e.defaultMark);
  out += "\t}\n";
  return out;
}

int WriteTextElement(std::FILE* stream, const ElementRecord& element) {
  if (!stream) return 0;
  std::string text = FormatTextElement(element);
  // 1 means the stream took every byte; with a buffered stream, a disk error may only show when it
  // is flushed or closed.
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() ? 1 : 0;
}
