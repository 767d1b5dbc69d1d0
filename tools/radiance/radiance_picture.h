#pragma once
// Radiance pictures (.hdr, .pic): the text header ("#?RADIANCE", FORMAT,
// EXPOSURE ... and a blank line), the resolution line ("-Y 480 +X 640" or
// any of the eight orientations), then RGBE pixels, flat or run-length
// encoded in either of Radiance's encodings (the adaptive one of today's
// writers, and the old repeat-count pixels). Read into floating-point RGB
// with the exposures of the header undone, so a pixel is the radiance (or
// irradiance for an illuminance picture) the renderer computed.
#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The largest picture read: 16384 pixels a side, 32 million pixels.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(32) << 20;

struct RadiancePicture {
  int width = 0, height = 0;
  std::vector<float> rgb;      // width x height x 3, top row first, left to right
  double exposure = 1.0;       // the product of the header's EXPOSURE values (undone in rgb)
  bool illuminance = false;    // rendered with -i: values are irradiance (lux when x 179)
  std::string header;          // the header's lines
};

// Reads a picture: false (error says why) for a file that is not a Radiance
// picture, is cut short or is damaged; the picture is then empty.
bool ReadRadiancePicture(std::string_view bytes, RadiancePicture& picture, std::string* error);
bool ReadRadiancePictureFile(const std::string& path, RadiancePicture& picture, std::string* error);
// The size of a picture file from its header alone, before its pixels are
// decoded (false, error saying why, as the reader would refuse its head).
bool ReadRadiancePictureSize(const std::string& path, int& width, int& height, std::string* error);
// Writes one (flat RGBE, for tests and converted copies).
std::string RadiancePictureBytes(const RadiancePicture& picture);

// 179 x (0.265 R + 0.670 G + 0.065 B): cd/m² of a luminance picture, lux of
// an illuminance one.
double PhotometricValue(const RadiancePicture& picture, int x, int y);
// Whether falsecolor made the picture (its command line in the header): a
// false-colour or contour picture, whose colours mean what its legend says
// only at exposure 0.
bool IsFalseColourPicture(const RadiancePicture& picture);
// The exposure (in stops) that brings the picture's average to the middle
// of the display's range.
double AutomaticStops(const RadiancePicture& picture);
// The picture for the screen: each channel x 2^stops, gamma 2.2, clipped.
QImage ToneMapped(const RadiancePicture& picture, double stops);

}  // namespace lumora
