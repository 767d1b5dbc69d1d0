/*
 * Turns the view's stored settings and font into text and back. The parsers change just the fields
 * they can read, so the Read functions start from a default struct and a missing or damaged entry
 * leaves the defaults standing. Out-of-range numbers are clamped, masked or replaced, not refused.
 */
#include "opengl/gl_settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) out.push_back(word), word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// Reads leading digits and ignores what follows, so "12abc" gives 12. Without digits or on
// overflow it returns false and leaves out untouched.
bool ReadInt(const std::string& word, long& out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str() || errno == ERANGE) return false;
  out = v;
  return true;
}

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

}  // namespace

// Fields go by position, and an unreadable word keeps its field without shifting the others: "20 x
// 5" sets the speed to 12, keeps the options and sets the flags to 5. Returns whether any field
// was taken.
bool ParseOpenGLSettings(const std::string& text, GLStoredSettings& out) {
  const std::vector<std::string> w = Words(text);
  long v = 0;
  bool any = false;
  if (w.size() > 0 && ReadInt(w[0], v)) out.animationSpeed = int(std::clamp(v, 1L, 12L)), any = true;
  if (w.size() > 1 && ReadInt(w[1], v)) out.options = int32_t(v & 0xFFFF), any = true;
  if (w.size() > 2 && ReadInt(w[2], v)) out.displayFlags = int32_t(v & 0xFFFF), any = true;
  if (w.size() > 3 && ReadInt(w[3], v)) out.surfaceMode = int32_t(std::clamp(v, 0L, 4L)), any = true;
  if (w.size() > 4 && ReadInt(w[4], v)) out.outlineMode = int32_t(std::clamp(v, 0L, 4L)), any = true;
  if (w.size() > 5) {
    const double width = TextToDouble(w[5].c_str());
    // Written as a negated comparison so that NaN fails it too. 0.0005 and infinity give 1, and 25
    // gives 10.
    out.lineWidth = !(width >= 0.001) || !std::isfinite(width) ? 1.0f : float(std::min(width, 10.0));
    any = true;
  }
  return any;
}

std::string FormatOpenGLSettings(const GLStoredSettings& s) {
  return std::to_string(s.animationSpeed) + " " + std::to_string(s.options) + " " + std::to_string(s.displayFlags) +
         " " + std::to_string(s.surfaceMode) + " " + std::to_string(s.outlineMode) + " " +
         FormatFloatFixed6(s.lineWidth);
}

// The first word is the height and the rest, inner spaces included, the face: "-12 Courier New".
// An unreadable height returns false and changes nothing.
bool ParseOpenGLFont(const std::string& text, GLStoredFont& out) {
  const std::string t = Trim(text);
  std::size_t i = 0;
  while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  long height = 0;
  if (!ReadInt(t.substr(0, i), height)) return false;
  out.height = int(std::clamp(height, -200L, 200L));
  // A height of 0 becomes -9.
  if (out.height == 0) out.height = -9;
  const std::string face = Trim(t.substr(i));
  if (!face.empty()) out.face = face.substr(0, 31);
  return true;
}

std::string FormatOpenGLFont(const GLStoredFont& f) { return std::to_string(f.height) + " " + f.face; }

GLStoredSettings ReadOpenGLSettings() {
  GLStoredSettings s;
  // Parses the first 80 characters at most; the result is ignored because s already holds the
  // defaults.
  ParseOpenGLSettings(ReadSetting(orielux_settings::kOpenGLSettings).substr(0, 80), s);
  return s;
}

int WriteOpenGLSettings(const GLStoredSettings& s) {
  return WriteSetting(orielux_settings::kOpenGLSettings, FormatOpenGLSettings(s));
}

GLStoredFont ReadOpenGLFont() {
  GLStoredFont f;
  ParseOpenGLFont(ReadSetting(orielux_settings::kOpenGLFont).substr(0, 80), f);
  return f;
}

int WriteOpenGLFont(const GLStoredFont& f) { return WriteSetting(orielux_settings::kOpenGLFont, FormatOpenGLFont(f)); }
