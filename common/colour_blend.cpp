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
  if (forceBlack || ColourRed(colour) + ColourGreen(colour) + ColourBlue(colour) > 200) return 0;
  return MakeColour(255, 255, 255);
}

ColourValue RandomPaleColour(int base) {
  if (base < 0) base = 0;
  if (base > 255) base = 255;
  const int red = static_cast<int>(base + (255 - base) * RandomFraction());
  const int green = static_cast<int>(base + (255 - base) * RandomFraction());
  const int blue = static_cast<int>(base + (255 - base) * RandomFraction());
  return MakeColour(red, green, blue);
}
