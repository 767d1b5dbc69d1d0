// Legends and colour scales: ranges, the four scales and grey modes, value
// formats and the colour-scale setting.
#include <gtest/gtest.h>

#include "analysis/grid/legend.h"

namespace {

// TheColourScale is shared by the whole test program, so a test that changes it holds one of
// these: the copy goes back at the end of the scope, even when a failed ASSERT returns early.
struct ScaleGuard {
  ColourScaleSettings kept = TheColourScale;
  ~ScaleGuard() { TheColourScale = kept; }
};

struct Rgb {
  int r, g, b;
};
// Red is the lowest byte and blue the third: 0x00FFFF splits into 255, 255, 0, which is yellow.
Rgb Split(TColor c) { return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}; }

}  // namespace

// Equal bounds 5 and 5 open to 5..6, reversed bounds 10 and 2 are swapped, and a band count of 0
// turns into 10 while 4 is kept.
TEST(Legend, SetRangeOrdersAndWidensEmptyRanges) {
  SimpleLegendClass l;
  l.SetRange(5, 5, 1, 0);
  EXPECT_FLOAT_EQ(l.minimum, 5);
  EXPECT_FLOAT_EQ(l.maximum, 6);
  EXPECT_EQ(l.bandCount, 10);
  l.SetRange(10, 2, 1, 4);
  EXPECT_FLOAT_EQ(l.minimum, 2);
  EXPECT_FLOAT_EQ(l.maximum, 10);
  EXPECT_EQ(l.bandCount, 4);
  EXPECT_EQ(l.isSet, 1);
  l.Invalidate();
  EXPECT_EQ(l.isSet, 0);
}

struct ColourCase {
  int kind, grey;
  float f;
  Rgb want;
};

// Kind 1 changes colour in quarters: 0.2 is 0.8 of the first one, so green is 0.8 x 255 = 204.
// Kind 2 at 0.5 gives 127.5, cut to 127. A fraction below 0 takes the bottom colour, and kind 9
// gives the same as kind 0. Grey mode 1 is white at the top, -1 at the bottom.
TEST(Legend, ColourScales) {
  ScaleGuard guard;
  const ColourCase cases[] = {
      {0, 0, 0.5f, {255, 12, 0}},    {0, 0, 0.0f, {0, 0, 255}},       {0, 0, 1.0f, {255, 255, 0}},
      {0, 0, -0.3f, {0, 0, 255}},    {1, 0, 0.25f, {0, 255, 255}},    {1, 0, 0.5f, {0, 255, 0}},
      {1, 0, 0.75f, {255, 255, 0}},  {1, 0, 1.0f, {255, 0, 0}},       {1, 0, 0.2f, {0, 204, 255}},
      {1, 0, -1.0f, {0, 0, 255}},    {2, 0, 0.5f, {127, 127, 127}},   {0, 1, 1.0f, {255, 255, 255}},
      {0, -1, 0.0f, {255, 255, 255}}, {3, 0, 0.0f, {255, 255, 255}},  {3, 0, 1.0f, {255, 0, 0}},
      {3, 0, 0.5f, {255, 255, 0}},   {9, 0, 0.5f, {255, 12, 0}},
  };
  for (const ColourCase& c : cases) {
    // Each case starts from the default setting, since kind 3 expects the start-up white, yellow
    // and red.
    TheColourScale = ColourScaleSettings{};
    TheColourScale.kind = c.kind;
    SimpleLegendClass l;
    l.greyMode = c.grey;
    const Rgb got = Split(l.GetColour(c.f));
    EXPECT_EQ(got.r, c.want.r) << c.kind << " " << c.f;
    EXPECT_EQ(got.g, c.want.g) << c.kind << " " << c.f;
    EXPECT_EQ(got.b, c.want.b) << c.kind << " " << c.f;
  }
}

// With minimum and maximum both 3, even GetColour(1.0f) yields the bottom blue; once the range is
// 3 to 13, 1000 lies above it and takes the top colour.
TEST(Legend, EmptyRangeColoursEverythingAsTheBottom) {
  ScaleGuard guard;
  TheColourScale.kind = 0;
  SimpleLegendClass l;
  l.maximum = l.minimum = 3;
  EXPECT_EQ(l.GetValueColour(100), RGBColour(0, 0, 255));
  EXPECT_EQ(l.GetColour(1.0f), RGBColour(0, 0, 255));
  l.maximum = 13;
  EXPECT_EQ(l.GetValueColour(1000), l.GetColour(1.0f));
}

TEST(Legend, ValueFormatsFollowTheStep) {
  EXPECT_STREQ(ChooseValueFormat(0.5f), "%0.2f");
  EXPECT_STREQ(ChooseValueFormat(2.0f), "%0.1f");
  EXPECT_STREQ(ChooseValueFormat(25.0f), "%0.0f");
  EXPECT_EQ(FormatValue("%0.1f", 2.25), "2.2");
  EXPECT_EQ(FormatValue("%n%s", 2.0), "2.00");  // never a format from elsewhere
}

TEST(Legend, ColourScaleSettingText) {
  ColourScaleSettings s;
  s.kind = 3;
  s.colours[0] = 0xFFFFFF;
  s.colours[1] = 0x00FFFF;
  s.colours[2] = 0x0000FF;
  // Colours are written in hex without leading zeros, so 0x00FFFF comes out as FFFF.
  EXPECT_EQ(FormatColourScaleSetting(s), "3 FFFFFF FFFF FF");
  ColourScaleSettings r;
  ASSERT_TRUE(ParseColourScaleSetting("1 10 20 30", r));
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.colours[2], 0x30u);
  EXPECT_FALSE(ParseColourScaleSetting(".", r));
  EXPECT_FALSE(ParseColourScaleSetting("1 2", r));
  EXPECT_EQ(r.kind, 1);
  // Given in part: the kind and the colours given; the others stay.
  ASSERT_TRUE(ParseColourScaleSetting("3 ABCDEF", r));
  EXPECT_EQ(r.kind, 3);
  EXPECT_EQ(r.colours[0], 0xABCDEFu);
  EXPECT_EQ(r.colours[1], 0x20u);
  EXPECT_EQ(r.colours[2], 0x30u);
  // Long enough, but it does not begin with a number, so it is refused and r keeps kind 3.
  EXPECT_FALSE(ParseColourScaleSetting("words", r));
  EXPECT_EQ(r.kind, 3);
}

// A value given in part, as a hand-edited settings file may hold it, sets the
// fields it has and keeps the start-up colours (white, yellow, red) for the rest.
TEST(Legend, AColourScaleValueGivenInPartSetsTheFieldsItHolds) {
  struct Case {
    const char* text;
    bool taken;
    int kind;
    TColor colours[3];
  };
  // A colour that does not parse ends the reading: after zz, the 20 and 30 are not used either.
  const Case cases[] = {
      {"3 FF00FF", true, 3, {0xFF00FF, 0x00FFFF, 0x0000FF}},
      {"2 10 20", true, 2, {0x10, 0x20, 0x0000FF}},
      {"1    ", true, 1, {0xFFFFFF, 0x00FFFF, 0x0000FF}},
      {"3 zz 20 30", true, 3, {0xFFFFFF, 0x00FFFF, 0x0000FF}},
      {"kind 1 2 3", false, 0, {0xFFFFFF, 0x00FFFF, 0x0000FF}},
      {"3 10", false, 0, {0xFFFFFF, 0x00FFFF, 0x0000FF}},  // 4 characters: the default stays
  };
  for (const Case& c : cases) {
    ColourScaleSettings s;
    EXPECT_EQ(ParseColourScaleSetting(c.text, s), c.taken) << c.text;
    EXPECT_EQ(s.kind, c.kind) << c.text;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.colours[i], c.colours[i]) << c.text << " colour " << i;
  }
}

TEST(Legend, TitleLinesAndUnitsAreCut) {
  LegendClass l;
  l.SetTitleLine(0, std::string(80, 't'), 16);
  EXPECT_EQ(std::string(l.titleLine[0]).size(), 63u);
  EXPECT_EQ(l.titleFontSize[0], 16);
  l.SetTitleLine(2, "ignored", 9);
  l.SetUnits(std::string(20, 'u'));
  EXPECT_EQ(std::string(l.units).size(), 15u);
}
