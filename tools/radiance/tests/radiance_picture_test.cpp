// Radiance pictures: both run-length encodings and flat pixels, every
// orientation, exposures undone, photometric values, tone mapping, and
// damaged pictures refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/radiance/radiance_picture.h"

using namespace lumora;

namespace {

// Each value is narrowed to one byte, so counts such as 136 fit, and bytes are appended one at a
// time, so a zero byte stays in the string instead of ending it.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(std::uint8_t(v));
  return s;
}

// An RGBE pixel whose channels are m/256 * 2^(e-128).
std::string Pixel(int r, int g, int b, int e) { return Bytes({r, g, b, e}); }

// The reader is expected to return the middle of a mantissa's step, hence the added half. 136 is
// the exponent bias 128 plus 8 for the division by 256: Channel(100, 129) is 100.5 / 128, about
// 0.785.
float Channel(int mantissa, int e) { return (mantissa + 0.5f) * std::ldexp(1.0f, e - 136); }

}  // namespace

TEST(LumoraPicture, TheAdaptiveEncodingDecodesRunsAndLiterals) {
  // 8 pixels a scanline: each component as one run of 8 or as literals.
  std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n";
  for (int row = 0; row < 2; ++row) {
    // A scanline opens with 2, 2 and its length in two bytes, high byte first, which must match
    // the picture's width. The four components then follow one after another, not pixel by pixel.
    text += Bytes({2, 2, 0, 8});
    // A count above 128 repeats the next byte count - 128 times; a smaller count is followed by
    // that many literal bytes.
    text += Bytes({128 + 8, 100});                          // red: a run
    text += Bytes({8, 1, 2, 3, 4, 5, 6, 7, 8});             // green: literals
    text += Bytes({128 + 4, 50, 4, 60, 61, 62, 63});       // blue: run then literals
    text += Bytes({128 + 8, 129 + row});                    // exponent
  }
  RadiancePicture p;
  std::string error;
  ASSERT_TRUE(ReadRadiancePicture(text, p, &error)) << error;
  ASSERT_EQ(p.width, 8);
  ASSERT_EQ(p.height, 2);
  EXPECT_FLOAT_EQ(p.rgb[0], Channel(100, 129));
  // Index 3 * 5 + 1 is the green of pixel 5, the sixth literal. The blue checked next is pixel 6:
  // the run covers pixels 0 to 3, so the third literal, 62, lands there.
  EXPECT_FLOAT_EQ(p.rgb[3 * 5 + 1], Channel(6, 129));
  EXPECT_FLOAT_EQ(p.rgb[3 * 6 + 2], Channel(62, 129));
  EXPECT_FLOAT_EQ(p.rgb[3 * 8], Channel(100, 130)) << "the second row";
}

TEST(LumoraPicture, TheOldEncodingRepeatsThePixelBefore) {
  std::string text = "#?RADIANCE\n\n-Y 1 +X 300\n";
  text += Pixel(10, 20, 30, 128);
  // A pixel of 1, 1, 1 is a repeat count held in its exponent byte. A second one directly after it
  // counts in units of 256, so the total is 1 + 43 + 256 = 300.
  text += Pixel(1, 1, 1, 43);  // 43 more
  text += Pixel(1, 1, 1, 1);   // then 1 << 8 = 256 more: 300 in all
  RadiancePicture p;
  std::string error;
  ASSERT_TRUE(ReadRadiancePicture(text, p, &error)) << error;
  ASSERT_EQ(p.width, 300);
  EXPECT_FLOAT_EQ(p.rgb[3 * 299 + 2], Channel(30, 128));
}

TEST(LumoraPicture, EveryOrientationLandsTheFirstPixelInItsCorner) {
  // A 2 x 3 picture whose first stored pixel is bright, the rest dark.
  const struct {
    const char* resolution;
    // The corner expected for the first stored pixel, then the expected size. The axis named first
    // changes slowest, so "+X 2 -Y 3" stores columns and gives a picture 2 wide and 3 high.
    int x, y, width, height;
  } cases[] = {{"-Y 2 +X 3", 0, 0, 3, 2}, {"+Y 2 +X 3", 0, 1, 3, 2}, {"-Y 2 -X 3", 2, 0, 3, 2},
               {"+Y 2 -X 3", 2, 1, 3, 2}, {"+X 2 -Y 3", 0, 0, 2, 3}, {"-X 2 -Y 3", 1, 0, 2, 3},
               {"+X 2 +Y 3", 0, 2, 2, 3}, {"-X 2 +Y 3", 1, 2, 2, 3}};
  for (const auto& c : cases) {
    std::string text = std::string("#?RADIANCE\n\n") + c.resolution + "\n" + Pixel(200, 200, 200, 129);
    for (int i = 1; i < 6; ++i) text += Pixel(0, 0, 0, 0);
    RadiancePicture p;
    ASSERT_TRUE(ReadRadiancePicture(text, p, nullptr)) << c.resolution;
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    // The bright pixel is worth about 1.57 x 179 = 280 and the others are black, so only the right
    // corner can pass 100.
    EXPECT_GT(PhotometricValue(p, c.x, c.y), 100.0) << c.resolution;
  }
}

TEST(LumoraPicture, ExposuresAreUndoneAndValuesWeighted) {
  RadiancePicture written;
  written.width = 2;
  written.height = 1;
  written.rgb = {1.0f, 1.0f, 1.0f, 2.0f, 0.0f, 0.0f};
  written.header = "EXPOSURE=4\n";
  // Written values are the scaled ones: read back they are divided by 4.
  RadiancePicture p;
  ASSERT_TRUE(ReadRadiancePicture(RadiancePictureBytes(written), p, nullptr));
  // The tolerance of one percent leaves room for the rounding to 8-bit mantissas when the picture
  // is written.
  EXPECT_NEAR(PhotometricValue(p, 0, 0), 179.0 / 4.0, 179.0 / 4.0 * 0.01);
  // Only red is lit, so its weight 0.265 shows alone: 179 x 0.265 x 2 / 4 is about 23.7.
  EXPECT_NEAR(PhotometricValue(p, 1, 0), 179.0 * 0.265 * 2.0 / 4.0, 0.5);
  // A position outside the 2 x 1 picture gives 0.
  EXPECT_EQ(PhotometricValue(p, 5, 5), 0.0);
  // This replaces the whole header, so the exposure is gone too; the -i among the rpict words is
  // what marks the values as illuminance.
  written.header = "rpict -vtv -i -ab 1 -x 2 -y 1 room.oct\n";
  ASSERT_TRUE(ReadRadiancePicture(RadiancePictureBytes(written), p, nullptr));
  EXPECT_TRUE(p.illuminance);
}

TEST(LumoraPicture, ToneMappingBrightensByStopsAndClips) {
  RadiancePicture p;
  p.width = 3;
  p.height = 1;
  p.rgb = {0.0f, 0.0f, 0.0f, 0.25f, 0.25f, 0.25f, 10.0f, 10.0f, 10.0f};
  // The second argument is in stops, powers of two, so 2.0 multiplies the values by 4.
  const QImage dark = ToneMapped(p, 0.0), bright = ToneMapped(p, 2.0);
  EXPECT_EQ(qRed(dark.pixel(0, 0)), 0);
  EXPECT_EQ(qRed(dark.pixel(2, 0)), 255);
  EXPECT_LT(qRed(dark.pixel(1, 0)), qRed(bright.pixel(1, 0)));
  EXPECT_EQ(qRed(bright.pixel(1, 0)), 255) << "0.25 x 4 is white";
  // The automatic exposure brings a uniform picture to 0.18.
  RadiancePicture grey;
  grey.width = grey.height = 4;
  grey.rgb.assign(48, 2.0f);
  // All 48 channel values are 2.0, so the expected result is log2(0.09), about -3.47 stops; a
  // picture brighter than the target gets a negative number.
  EXPECT_NEAR(AutomaticStops(grey), std::log2(0.18 / 2.0), 1e-6);
}

TEST(LumoraPicture, DamagedPicturesAreRefusedWithTheirReason) {
  const std::string good = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 8\n" + Bytes({2, 2, 0, 8}) +
                           Bytes({136, 1, 136, 2, 136, 3, 136, 128});
  RadiancePicture p;
  // The undamaged text has to read first, or the cut case below would prove nothing. It also
  // leaves p 8 pixels wide for the first refusal to clear.
  ASSERT_TRUE(ReadRadiancePicture(good, p, nullptr));
  // Each text breaks one rule. The cut one ends after blue's count byte, 137 asks for a run of 9
  // in a line of 8, and "repeat first" has no pixel before it to repeat.
  const struct {
    const char* name;
    std::string text;
  } bad[] = {
      {"not a picture", "P6\n1 1\n255\nabc"},
      {"no header end", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"},
      {"other format", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n" + Pixel(1, 2, 3, 4)},
      {"bad exposure", "#?RADIANCE\nEXPOSURE=-2\n\n-Y 1 +X 1\n" + Pixel(1, 2, 3, 4)},
      {"no resolution", "#?RADIANCE\n\n"},
      {"bad resolution", "#?RADIANCE\n\n-Y 1 -Y 1\n" + Pixel(1, 2, 3, 4)},
      {"huge", "#?RADIANCE\n\n-Y 99999 +X 99999\n" + Pixel(1, 2, 3, 4)},
      {"zero", "#?RADIANCE\n\n-Y 0 +X 5\n"},
      {"cut", good.substr(0, good.size() - 3)},
      {"run too long", "#?RADIANCE\n\n-Y 1 +X 8\n" + Bytes({2, 2, 0, 8, 137, 1})},
      {"zero literal", "#?RADIANCE\n\n-Y 1 +X 8\n" + Bytes({2, 2, 0, 8, 0, 1})},
      {"length mismatch", "#?RADIANCE\n\n-Y 1 +X 8\n" + Bytes({2, 2, 0, 9}) + std::string(40, 'x')},
      {"repeat first", "#?RADIANCE\n\n-Y 1 +X 2\n" + Pixel(1, 1, 1, 5) + Pixel(1, 1, 1, 5)},
  };
  for (const auto& b : bad) {
    std::string error;
    EXPECT_FALSE(ReadRadiancePicture(b.text, p, &error)) << b.name;
    EXPECT_FALSE(error.empty()) << b.name;
    // A refused picture must not leave the size of an earlier one behind, since p is shared by all
    // the cases.
    EXPECT_EQ(p.width, 0) << b.name;
  }
}
