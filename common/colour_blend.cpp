/*
 * Mixes, inverts and compares packed colours, and picks colours that stay readable on a
 * background. KeepContrast builds on the others: it measures with ColourBrightness and moves the
 * colour with BlendColour. Apart from RandomPaleColour, which draws from the shared random source,
 * results depend on the arguments alone.
 */
#include "common/colour_blend.h"

#include "common/random15.h"

float Lerp(float fraction, float a, float b) { return a + (b - a) * fraction; }

ColourValue BlendColour(ColourValue colour1, ColourValue colour2, float fraction) {
  if (!(fraction >= 0.0f)) fraction = 0.0f;
  if (fraction > 1.0f) fraction = 1.0f;
  auto channel = [fraction](int a, int b) { return static_cast<int>(a + (b - a) * fraction); };
  return MakeColour(channel(ColourRed(colour1), ColourRed(colour2)),
                    channel(ColourGreen(colour1), ColourGreen(colour2)),
                    channel(ColourBlue(colour1), ColourBlue(colour2)));
}

ColourValue InvertColour(ColourValue colour) {
  return MakeColour(255 - ColourRed(colour), 255 - ColourGreen(colour), 255 - ColourBlue(colour));
}

ColourValue GetContrastColour(ColourValue colour, int forceBlack) {
  // The sum runs to 765, so fairly dark colours already get black: grey 67 sums to 201.
  if (forceBlack || ColourRed(colour) + ColourGreen(colour) + ColourBlue(colour) > 200) return 0;
  return MakeColour(255, 255, 255);
}

int ColourBrightness(ColourValue colour) {
  // The weights add up to 1000 and the 500 rounds to nearest, so white gives exactly 255.
  return (299 * ColourRed(colour) + 587 * ColourGreen(colour) + 114 * ColourBlue(colour) + 500) / 1000;
}

ColourValue KeepContrast(ColourValue colour, ColourValue background, int minDifference) {
  const int y = ColourBrightness(colour), b = ColourBrightness(background);
  const int need = minDifference > 255 ? 255 : minDifference;
  if (y - b >= need || b - y >= need) return colour;
  // The brightness of the blend moves linearly with the fraction, toward
  // black (0) on a light background, toward white (255) on a dark one.
  const bool light = b >= 128;
  const ColourValue target = light ? MakeColour(0, 0, 0) : MakeColour(255, 255, 255);
  const int goal = light ? b - need : b + need;
  const int end = light ? 0 : 255;
  // The colour is already at the extreme, and the division below would be by zero.
  if (end == y) return target;
  // Grey 200 on white with a difference of 100 has the goal 155, so the fraction is (155 - 200) /
  // (0 - 200) = 0.225. A goal beyond black or white gives more than 1 and is clamped, so the
  // result may differ by less than asked: on brightness 128, black is only 128 away.
  float fraction = float(goal - y) / float(end - y);
  if (fraction < 0.0f) fraction = 0.0f;
  if (fraction > 1.0f) fraction = 1.0f;
  ColourValue out = BlendColour(colour, target, fraction);
  // Truncation may leave it a step short.
  for (int i = 0; i < 8 && ColourBrightness(out) != end &&
                  (light ? b - ColourBrightness(out) : ColourBrightness(out) - b) < need;
       ++i)
    out = BlendColour(out, target, 0.05f);
  return out;
}

ColourValue RandomPaleColour(int base) {
  if (base < 0) base = 0;
  if (base > 255) base = 255;
  // Separate statements fix the order of the draws; as call arguments their order would be
  // unspecified.
  const int red = static_cast<int>(base + (255 - base) * RandomFraction());
  const int green = static_cast<int>(base + (255 - base) * RandomFraction());
  const int blue = static_cast<int>(base + (255 - base) * RandomFraction());
  return MakeColour(red, green, blue);
}
