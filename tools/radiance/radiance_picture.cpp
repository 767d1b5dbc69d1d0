/*
 * Reads and writes Radiance RGBE pictures and derives photometric and display values from them.
 * Reading goes through ReadHead, which checks the text part and finds where the pixels begin, then
 * ReadScanline and Decode for each scanline. Pixels are kept as three floats each, row by row from
 * the top left whatever order the file uses, with the header's exposure divided out. The functions
 * after the readers rely on that layout and on rgb holding width * height * 3 values. Errors are
 * phrases about the picture, to be completed by the caller.
 */
#include "tools/radiance/radiance_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/file_helpers.h"
#include "common/text_compare.h"
#include "tools/radiance/rif_file.h"

namespace lumora {

namespace {

// Composed pictures carry every input's header (a panorama, 180 of them).
constexpr std::size_t kMaxHeaderBytes = std::size_t(4) << 20;

// Gives false so that a check can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// One RGBE pixel as floating point (Radiance adds half a step to each mantissa).
void Decode(const std::uint8_t* rgbe, float* rgb) {
  if (rgbe[3] == 0) {
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    return;
  }
  // The exponent byte is biased by 128, and the 8 takes the mantissas from 0..255 to fractions.
  // For the bytes (128, 64, 0, 129), f is 2^-7, so red is 128.5 / 128, about 1.004.
  const float f = std::ldexp(1.0f, int(rgbe[3]) - (128 + 8));
  for (int i = 0; i < 3; ++i) rgb[i] = (float(rgbe[i]) + 0.5f) * f;
}

void Encode(const float* rgb, std::uint8_t* rgbe) {
  const float biggest = std::max({rgb[0], rgb[1], rgb[2]});
  // Written as a negation so that a NaN maximum also ends here. Such pixels become four zero
  // bytes, which Decode reads as black.
  if (!(biggest > 1e-32f) || !std::isfinite(biggest)) {
    rgbe[0] = rgbe[1] = rgbe[2] = rgbe[3] = 0;
    return;
  }
  int e = 0;
  // frexp gives a fraction from 0.5 up to 1, so the largest channel lands in 128..255 and the
  // others share its scale. 1.0 is 0.5 * 2^1: mantissa 128, exponent byte 129. Negative channels
  // are clamped to 0.
  const float m = std::frexp(biggest, &e) * 256.0f / biggest;
  for (int i = 0; i < 3; ++i) rgbe[i] = std::uint8_t(std::clamp(rgb[i] * m, 0.0f, 255.0f));
  rgbe[3] = std::uint8_t(std::clamp(e + 128, 0, 255));
}

// A reading position in the picture's bytes. Next() does not check the end, so each read must be
// covered by a Has() before it; this also keeps `at` from passing the size, which the subtraction
// in Has() needs.
struct Cursor {
  std::string_view bytes;
  std::size_t at = 0;
  bool Has(std::size_t n) const { return bytes.size() - at >= n; }
  std::uint8_t Next() { return std::uint8_t(bytes[at++]); }
};

// One scanline of `length` pixels into rgbe (4 bytes a pixel).
bool ReadScanline(Cursor& in, int length, std::uint8_t* rgbe, std::string* error) {
  const auto cut = [&] { return Fail(error, "the picture is cut short"); };
  if (!in.Has(4)) return cut();
  // Only a look ahead: when these bytes are not the mark of a run-length scanline, they are the
  // first pixel and must still be read below.
  const std::uint8_t* head = reinterpret_cast<const std::uint8_t*>(in.bytes.data() + in.at);
  if (length >= 8 && length <= 0x7fff && head[0] == 2 && head[1] == 2 && !(head[2] & 0x80)) {
    // The length is stored high byte first: 1000 pixels are 3 and 232, as 3 * 256 + 232 = 1000.
    if ((int(head[2]) << 8 | head[3]) != length) return Fail(error, "a scanline's length is damaged");
    in.at += 4;
    // The scanline holds all reds, then all greens, blues and exponents, so each pass fills every
    // fourth byte of rgbe.
    for (int component = 0; component < 4; ++component) {
      int x = 0;
      while (x < length) {
        if (!in.Has(1)) return cut();
        int code = in.Next();
        // Above 128 the code is a run, otherwise a count of literal bytes: 131 repeats the next
        // byte 3 times, and 3 copies the next three bytes.
        if (code > 128) {
          code -= 128;
          if (x + code > length) return Fail(error, "a run of pixels overruns its scanline");
          if (!in.Has(1)) return cut();
          const std::uint8_t value = in.Next();
          for (int i = 0; i < code; ++i) rgbe[4 * (x++) + component] = value;
        } else {
          // A zero count would never advance x. Testing the count against the length before
          // copying keeps the writes inside the scanline's buffer.
          if (code == 0 || x + code > length) return Fail(error, "a run of pixels overruns its scanline");
          if (!in.Has(std::size_t(code))) return cut();
          for (int i = 0; i < code; ++i) rgbe[4 * (x++) + component] = in.Next();
        }
      }
    }
    return true;
  }
  // Flat pixels, or the old encoding: a pixel (1, 1, 1, n) repeats the one
  // before it n times, shifted up by 8 bits for each such pixel in a row.
  int x = 0, shift = 0;
  while (x < length) {
    if (!in.Has(4)) return cut();
    // The elements of a braced list are evaluated in order, so the four calls to Next() fill p in
    // file order.
    std::uint8_t p[4] = {in.Next(), in.Next(), in.Next(), in.Next()};
    if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
      // Shifts of 0, 8 and 16 are accepted and a fourth repeat in a row is refused, which also
      // keeps the count within range.
      if (x == 0 || shift > 16) return Fail(error, "a repeat count has no pixel to repeat");
      // With (1, 1, 1, 4) followed by (1, 1, 1, 1), the first repeats 4 times and the second 1 <<
      // 8 = 256 times, 260 in all.
      const long count = long(p[3]) << shift;
      if (x + count > length) return Fail(error, "a run of pixels overruns its scanline");
      for (long i = 0; i < count; ++i, ++x) std::copy(rgbe + 4 * (x - 1), rgbe + 4 * x, rgbe + 4 * x);
      shift += 8;
    } else {
      std::copy(p, p + 4, rgbe + 4 * x);
      ++x;
      shift = 0;
    }
  }
  return true;
}

// Compares the end of the first word, so "/usr/local/bin/rpict" counts as well as "rpict". The
// option must be a word of its own: "-i" or "-i+" counts, "-i-" does not.
bool IlluminanceCommand(const std::string& line) {
  const std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return false;
  const std::string& program = words[0];
  const bool renderer = program.size() >= 5 && program.compare(program.size() - 5, 5, "rpict") == 0;
  if (!renderer) return false;
  for (const std::string& w : words)
    if (w == "-i" || w == "-i+") return true;
  return false;
}

}  // namespace

namespace {

// What the text before the pixels says: the header and the resolution line.
struct PictureHead {
  double exposure = 1.0;
  bool illuminance = false;
  std::string header;
  std::string axes[2];  // "-Y", "+X" ...: the first along the scanlines' order
  long n1 = 0, n2 = 0;  // scanlines, pixels in each
  int width = 0, height = 0;
  std::size_t pixelsAt = 0;  // where the pixels begin
};

// Reads the text part in file order and leaves head.pixelsAt at the first byte after the
// resolution line. On failure head may be partly filled, so callers use it only after true.
bool ReadHead(std::string_view bytes, PictureHead& head, std::string* error) {
  if (bytes.size() < 2 || bytes.substr(0, 2) != "#?")
    return Fail(error, "it is not a Radiance picture (it does not begin with \"#?\")");
  // The header: text lines up to an empty one.
  std::size_t at = 0;
  while (true) {
    const std::size_t end = bytes.find('\n', at);
    // The limit keeps a file without an empty line from being searched and copied into the header
    // to its end.
    if (end == std::string_view::npos || end > kMaxHeaderBytes) return Fail(error, "its header has no end");
    const std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    if (line.empty()) break;
    head.header.append(line).append("\n");
    if (StartsWithIgnoringCase(line, "FORMAT=")) {
      const std::string format(line.substr(7));
      if (SqueezeBlanks(format) != "32-bit_rle_rgbe")
        return Fail(error, "its pixels are in the format \"" + SqueezeBlanks(format) + "\", not RGBE");
    } else if (StartsWithIgnoringCase(line, "EXPOSURE=")) {
      const double e = std::strtod(std::string(line.substr(9)).c_str(), nullptr);
      if (!(e > 0.0) || !std::isfinite(e)) return Fail(error, "its exposure is not a positive number");
      // A header may hold several exposures, each applied on top of the last, so they multiply: 2
      // and then 0.25 give 0.5.
      head.exposure *= e;
    } else if (IlluminanceCommand(std::string(line))) {
      head.illuminance = true;
    }
  }
  // The resolution line: two axes, the first along the scanlines' order.
  const std::size_t end = bytes.find('\n', at);
  if (end == std::string_view::npos || end - at > 64) return Fail(error, "its resolution line is missing");
  const std::vector<std::string> axes = SplitWords(bytes.substr(at, end - at));
  at = end + 1;
  const auto axis = [](const std::string& w) {
    return w.size() == 2 && (w[0] == '+' || w[0] == '-') && (w[1] == 'X' || w[1] == 'Y');
  };
  // One axis must be X and the other Y, so "-Y 600 +Y 800" is refused.
  if (axes.size() != 4 || !axis(axes[0]) || !axis(axes[2]) || axes[0][1] == axes[2][1])
    return Fail(error, "its resolution line is damaged");
  char* stop = nullptr;
  long n1 = std::strtol(axes[1].c_str(), &stop, 10);
  // Anything left after the digits makes the size 0, which the range check below refuses along
  // with negative and oversized numbers.
  if (*stop) n1 = 0;
  long n2 = std::strtol(axes[3].c_str(), &stop, 10);
  if (*stop) n2 = 0;
  if (n1 < 1 || n2 < 1 || n1 > kMaxPictureSide || n2 > kMaxPictureSide || std::int64_t(n1) * n2 > kMaxPicturePixels)
    return Fail(error, "its size is not one a picture can have");
  // "-Y 600 +X 800" is 600 scanlines of 800 pixels, "+X 800 -Y 600" is 800 scanlines of 600. Both
  // give width 800 and height 600.
  const bool rowsFirst = axes[0][1] == 'Y';
  head.axes[0] = axes[0];
  head.axes[1] = axes[2];
  head.n1 = n1;
  head.n2 = n2;
  head.width = int(rowsFirst ? n2 : n1);
  head.height = int(rowsFirst ? n1 : n2);
  head.pixelsAt = at;
  return true;
}

}  // namespace

bool ReadRadiancePicture(std::string_view bytes, RadiancePicture& picture, std::string* error) {
  // Emptied first and filled only after the last scanline, so a failure leaves an empty picture,
  // never half of one.
  picture = RadiancePicture();
  PictureHead head;
  if (!ReadHead(bytes, head, error)) return false;
  const long n1 = head.n1, n2 = head.n2;
  const int width = head.width, height = head.height;
  const std::string &first = head.axes[0], &second = head.axes[1];
  const bool rowsFirst = first[1] == 'Y';
  const double exposure = head.exposure;
  const std::size_t at = head.pixelsAt;
  // Every scanline takes at least one pixel's four bytes: a file too short
  // for that is cut, whatever its size claims.
  if (bytes.size() - at < std::size_t(n1) * 4) return Fail(error, "the picture is cut short");

  std::vector<float> rgb(std::size_t(width) * std::size_t(height) * 3);
  std::vector<std::uint8_t> line(std::size_t(n2) * 4);
  Cursor in{bytes, at};
  for (long s = 0; s < n1; ++s) {
    if (!ReadScanline(in, int(n2), line.data(), error)) return false;
    for (long p = 0; p < n2; ++p) {
      long x, y;
      if (rowsFirst) {
        // Row 0 is the top. With "-Y" scanline 0 is the top row; with "+Y" it is the bottom one,
        // so of 600 scanlines number 0 goes to row 599.
        y = first[0] == '-' ? s : n1 - 1 - s;
        x = second[0] == '+' ? p : n2 - 1 - p;
      } else {
        x = first[0] == '+' ? s : n1 - 1 - s;
        y = second[0] == '-' ? p : n2 - 1 - p;
      }
      float* out = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
      Decode(&line[std::size_t(p) * 4], out);
      // Undoes the exposure: a stored 1.0 under an exposure of 2 becomes 0.5.
      for (int c = 0; c < 3; ++c) out[c] = float(out[c] / exposure);
    }
  }
  picture.width = width;
  picture.height = height;
  picture.rgb = std::move(rgb);
  picture.exposure = exposure;
  picture.illuminance = head.illuminance;
  picture.header = std::move(head.header);
  return true;
}

bool ReadRadiancePictureSize(const std::string& path, int& width, int& height, std::string* error) {
  std::string why;
  // The limit is the largest picture stored flat, four bytes a pixel, with the longest header and
  // some room for the resolution line.
  std::FILE* file = OpenUserFile(path, std::uintmax_t(kMaxPicturePixels) * 4 + kMaxHeaderBytes + 64, &why);
  if (!file) return Fail(error, why.empty() ? "it cannot be opened" : why);
  // The header and the resolution line are all that is read.
  std::string head(kMaxHeaderBytes + 66, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  PictureHead h;
  if (!ReadHead(head, h, error)) return false;
  width = h.width;
  height = h.height;
  return true;
}

bool ReadRadiancePictureFile(const std::string& path, RadiancePicture& picture, std::string* error) {
  std::string bytes, why;
  if (!ReadUserFile(path, std::uintmax_t(kMaxPicturePixels) * 4 + kMaxHeaderBytes + 64, bytes, &why)) {
    // ReadRadiancePicture is not reached on this path, so the picture is emptied here to keep the
    // same rule on failure.
    picture = RadiancePicture();
    return Fail(error, why.empty() ? "it cannot be opened" : why);
  }
  return ReadRadiancePicture(bytes, picture, error);
}

std::string RadiancePictureBytes(const RadiancePicture& picture) {
  std::string out = "#?RADIANCE\n" + picture.header + "FORMAT=32-bit_rle_rgbe\n\n-Y " +
                    std::to_string(picture.height) + " +X " + std::to_string(picture.width) + "\n";
  out.reserve(out.size() + picture.rgb.size() / 3 * 4);
  // Pixels go out flat, without runs. The largest mantissa from Encode is at least 128 unless the
  // pixel is black, so no pixel can look like the (2, 2, below 128) start of a run-length scanline
  // or a (1, 1, 1, n) repeat.
  for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    std::uint8_t rgbe[4];
    Encode(&picture.rgb[i], rgbe);
    out.append(reinterpret_cast<const char*>(rgbe), 4);
  }
  return out;
}

double PhotometricValue(const RadiancePicture& picture, int x, int y) {
  // Points outside the picture give 0 instead of reading past the array, so callers may pass any
  // position.
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0.0;
  const float* c = &picture.rgb[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 3];
  // The weights add up to 1, so a pixel of (1, 1, 1) gives 179. The exposure was divided out on
  // reading and is not applied again.
  return 179.0 * (0.265 * c[0] + 0.670 * c[1] + 0.065 * c[2]);
}

// Looks at the program name that begins each header line, after leading blanks and without its
// directory, so an indented "/usr/local/bin/falsecolor -s 1000" is found. The name must match
// whole and in this case.
bool IsFalseColourPicture(const RadiancePicture& picture) {
  std::size_t at = 0;
  while (at < picture.header.size()) {
    std::size_t end = picture.header.find('\n', at);
    if (end == std::string::npos) end = picture.header.size();
    std::string_view line(picture.header.data() + at, end - at);
    at = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    std::string_view program = line.substr(0, line.find_first_of(" \t"));
    if (const std::size_t slash = program.rfind('/'); slash != std::string_view::npos) program.remove_prefix(slash + 1);
    if (program == "falsecolor") return true;
  }
  return false;
}

// Gives the stops for ToneMapped: a log average of 0.045 needs a factor of 0.18 / 0.045 = 4, which
// is 2 stops.
double AutomaticStops(const RadiancePicture& picture) {
  // The log-average brightness (as vision adapts) made 0.18 of the display's white.
  double sum = 0.0;
  std::size_t n = 0;
  for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    const double y = 0.265 * picture.rgb[i] + 0.670 * picture.rgb[i + 1] + 0.065 * picture.rgb[i + 2];
    // The floor keeps a black pixel from making the logarithm, and with it the whole average,
    // minus infinity.
    sum += std::log(std::max(y, 1e-9));
    ++n;
  }
  if (n == 0) return 0.0;
  const double average = std::exp(sum / double(n));
  // An all-black picture averages the floor of 1e-9; it gets 0 stops instead of a huge
  // brightening.
  if (!(average > 1e-8)) return 0.0;
  return std::log2(0.18 / average);
}

QImage ToneMapped(const RadiancePicture& picture, double stops) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  // QImage is null for an empty picture or when its memory cannot be had; the caller gets that
  // null image back.
  if (image.isNull()) return image;
  // Display values by a table over the scaled channel: 4096 steps up to white.
  static const std::array<std::uint8_t, 4097> gamma = [] {
    std::array<std::uint8_t, 4097> table{};
    for (int i = 0; i <= 4096; ++i) table[std::size_t(i)] = std::uint8_t(std::lround(255.0 * std::pow(i / 4096.0, 1.0 / 2.2)));
    return table;
  }();
  // Stops are powers of two, and 4096 turns display white into the table's last index. At 1 stop a
  // channel of 0.25 gives index 2048 and the display value 186.
  const float scale = float(std::exp2(stops) * 4096.0);
  const auto level = [&](float v) {
    const float s = v * scale;
    // The range is tested before the conversion to an index, so bright values stop at white, and
    // negative ones and NaN, which fails both comparisons, become black.
    return gamma[s >= 4096.0f ? 4096 : s > 0.0f ? std::size_t(s) : 0];
  };
  for (int y = 0; y < picture.height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const float* c = &picture.rgb[std::size_t(y) * std::size_t(picture.width) * 3];
    for (int x = 0; x < picture.width; ++x, c += 3) row[x] = qRgb(level(c[0]), level(c[1]), level(c[2]));
  }
  return image;
}

}  // namespace lumora
