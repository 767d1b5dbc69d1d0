/*
 * Finds where a text can be cut to a byte limit without splitting a UTF-8 character.
 */
#include "common/text_compare.h"

namespace {

// The length of the UTF-8 sequence a lead byte starts (0: not a lead byte).
std::size_t SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::size_t TextCutLength(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text.size();
  std::size_t cut = most;
  // text[cut] is the first byte dropped; if it continues a character, the cut moves back to that
  // character's lead byte: two 2-byte characters with most = 3 give 2.
  if (IsUtf8(text))
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
  return cut;
}
