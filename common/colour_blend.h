#pragma once
// Small value and colour functions. Colours are 32-bit values with red in
// the low byte, then green, then blue; every colour made here has a zero top
// byte.
#include <cstdint>

using ColourValue = std::uint32_t;

inline ColourValue MakeColour(int red, int green, int blue) {
  return static_cast<ColourValue>((red & 0xff) | ((green & 0xff) << 8) | ((blue & 0xff) << 16));
}
inline int ColourRed(ColourValue c) { return static_cast<int>(c & 0xff); }
inline int ColourGreen(ColourValue c) { return static_cast<int>((c >> 8) & 0xff); }
inline int ColourBlue(ColourValue c) { return static_cast<int>((c >> 16) & 0xff); }

// a + (b - a) x fraction, not clamped.
float Lerp(float fraction, float a, float b);
// Each channel from colour1 toward colour2 by the fraction clamped to 0..1
// (a fraction that is not >= 0, NaN included, counts as 0), truncated.
ColourValue BlendColour(ColourValue colour1, ColourValue colour2, float fraction);
// Each channel replaced by 255 minus itself.
ColourValue InvertColour(ColourValue colour);
// Black when forced or when red + green + blue exceeds 200, else white.
ColourValue GetContrastColour(ColourValue colour, int forceBlack);
// The colour's brightness, 0 to 255 (0.299 red + 0.587 green + 0.114 blue).
int ColourBrightness(ColourValue colour);
// The colour moved toward the contrast colour of the background (black on a
// light background, white on a dark one) just far enough that their
// brightness differs by at least minDifference (at most 255); a colour that
// differs enough already is returned as it is.
ColourValue KeepContrast(ColourValue colour, ColourValue background, int minDifference);
// Channels base + (255 - base) x RandomFraction, drawn red, green, blue.
ColourValue RandomPaleColour(int base);
