/*
 * Exercises the text form of the Radiance export settings and the small rules on image items, sky
 * and sun. Settings are parsed from a line of numbers, written back and compared as whole structs,
 * and a refused text must leave its target as it was.
 */
#include <gtest/gtest.h>

#include "exchange/radiance_settings.h"

using namespace olx::app;

TEST(RadianceData, TheStartUpValuesRoundTripAndBadTextsChangeNothing) {
  RadianceExportSettings s;
  // Moved off its default of 1, so the equality below shows that the text really wrote it.
  s.skyType = 5;
  ASSERT_TRUE(ParseRadianceData("120 1 1 0 640 480 1 1 1 2 1", s));
  EXPECT_EQ(s, RadianceExportSettings{});
  s.flags = WithRadianceImageItem(s.flags, 2);
  s.imageWidth = 800;
  RadianceExportSettings back;
  ASSERT_TRUE(ParseRadianceData(FormatRadianceData(s), back));
  EXPECT_EQ(back, s);
  // Image item 2 adds 2560 to the starting flags: 120 + 2560 = 2680.
  EXPECT_EQ(FormatRadianceData(s), "2680 1 1 0 800 480 1 1 1 2 1");
  // A third value of 9 is refused in the full text and in the short one alike.
  for (const char* bad : {"", "12", "120 1 9 0 640 480 1 1 1 2 1", "120 1 1 0 0 480 1 1 1 2 1",
                          "120 1 1 0 640 480 1 1 1 12 1", "a b c d e f g h i j k", "8 1 9", "x 8 1"})
    EXPECT_FALSE(ParseRadianceData(bad, back)) << bad;
  EXPECT_EQ(back, s);
}

// A shorter text sets the values it gives, in order, and keeps the rest.
TEST(RadianceData, AShorterTextSetsTheLeadingValuesAndKeepsTheRest) {
  const struct {
    const char* text;
    int32_t flags, sky, lights, width, action;
  } cases[] = {
      {"8 1", 8, 1, 2, 800, 3},
      {"8 4 0", 8, 4, 0, 800, 3},
      {"120 1 1 0 640 480 1 1 1 2", 120, 1, 1, 640, 3},  // ten values: the action kept
      {"8 1 tail", 8, 1, 2, 800, 3},
  };
  for (const auto& c : cases) {
    RadianceExportSettings s;
    // These three start away from their defaults (1, 640 and 1), so a parser that reset the values
    // not given, instead of keeping them, would fail here.
    s.lightMode = 2;
    s.imageWidth = 800;
    s.action = 3;
    ASSERT_TRUE(ParseRadianceData(c.text, s)) << c.text;
    EXPECT_EQ(s.flags, c.flags) << c.text;
    EXPECT_EQ(s.skyType, c.sky) << c.text;
    EXPECT_EQ(s.lightMode, c.lights) << c.text;
    EXPECT_EQ(s.imageWidth, c.width) << c.text;
    EXPECT_EQ(s.action, c.action) << c.text;
    EXPECT_EQ(s.indirect, 2) << c.text;
  }
}

TEST(RadianceData, ImageItemsAndTheSkyRules) {
  EXPECT_EQ(RadianceImageItem(0), 0);
  EXPECT_EQ(RadianceImageItem(kRadImageIlluminance), 1);
  EXPECT_EQ(RadianceImageItem(kRadImageIlluminance | kRadImageDaylight), 2);
  // Item 0 clears both image bits, while the unrelated bit 8 stays.
  EXPECT_EQ(WithRadianceImageItem(kRadImageDaylight | kRadImageIlluminance | 8, 0), 8);
  EXPECT_FALSE(DesignSkyEnabled(3, 2));  // the daylight factor image
  EXPECT_FALSE(DesignSkyEnabled(0, 1));  // no sky
  EXPECT_TRUE(DesignSkyEnabled(5, 1));
  EXPECT_FALSE(SunAnglesEnabled(0));
}
