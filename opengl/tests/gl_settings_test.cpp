// The OpenGL view's stored settings and font: round trips, ranges and a
// face with blanks.
#include <gtest/gtest.h>

#include "common/settings_keys.h"
#include "common/orielux_settings_keys.h"
#include "opengl/gl_settings.h"

namespace {

TEST(GLSettingsTest, StoredSettingsComeBackInRange) {
  // An expected value of {} takes the defaults of GLStoredSettings, so the first row also pins
  // those defaults to 4, 40, 0, 3, 1 and 1.0.
  struct Case {
    const char* text;
    GLStoredSettings expected;
  };
  // Out-of-range numbers are held to the nearest limit, but the two flag words are cut to 16 bits:
  // -1 becomes 0xFFFF and 70000 becomes 4464. An unreadable word such as x or nan keeps only its
  // own field's default, and the numbers after it still land in their fields.
  const Case cases[] = {
      {"4 40 0 3 1 1.000000", {}},
      {"7 41 1024 4 2 0.000000", {7, 41, 1024, 4, 2, 1.0f}},  // a line width of 0 becomes 1
      {"99 -1 70000 9 -3 250", {12, 0xFFFF, 70000 & 0xFFFF, 4, 0, 10.0f}},
      {"0 8", {1, 8, 0, 3, 1, 1.0f}},  // missing numbers keep the defaults
      {"3 x 16 nan 1 nan", {3, 40, 16, 3, 1, 1.0f}},
  };
  for (const Case& c : cases) {
    GLStoredSettings s;
    EXPECT_TRUE(ParseOpenGLSettings(c.text, s)) << c.text;
    EXPECT_EQ(s.animationSpeed, c.expected.animationSpeed) << c.text;
    EXPECT_EQ(s.options, c.expected.options) << c.text;
    EXPECT_EQ(s.displayFlags, c.expected.displayFlags) << c.text;
    EXPECT_EQ(s.surfaceMode, c.expected.surfaceMode) << c.text;
    EXPECT_EQ(s.outlineMode, c.expected.outlineMode) << c.text;
    EXPECT_FLOAT_EQ(s.lineWidth, c.expected.lineWidth) << c.text;
  }
  GLStoredSettings s;
  // A text without a single number is refused, unlike the short text "0 8" above, which is
  // accepted.
  EXPECT_FALSE(ParseOpenGLSettings("", s));
  EXPECT_FALSE(ParseOpenGLSettings("garbage", s));
}

TEST(GLSettingsTest, SettingsAndFontRoundTripThroughTheSettingsFile) {
  GLStoredSettings s{6, 42, 1 | 1024, 4, 2, 2.5f};
  ASSERT_EQ(WriteOpenGLSettings(s), 1);
  EXPECT_EQ(ReadSetting(orielux_settings::kOpenGLSettings), "6 42 1025 4 2 2.500000");
  const GLStoredSettings back = ReadOpenGLSettings();
  EXPECT_EQ(back.animationSpeed, 6);
  EXPECT_EQ(back.displayFlags, 1025);
  EXPECT_FLOAT_EQ(back.lineWidth, 2.5f);
  // A face with a blank is read back whole.
  ASSERT_EQ(WriteOpenGLFont({-12, "DejaVu Sans"}), 1);
  // The height stands first, so everything after the first blank can belong to the face.
  EXPECT_EQ(ReadSetting(orielux_settings::kOpenGLFont), "-12 DejaVu Sans");
  const GLStoredFont f = ReadOpenGLFont();
  EXPECT_EQ(f.height, -12);
  EXPECT_EQ(f.face, "DejaVu Sans");
}

TEST(GLSettingsTest, FontTextsOutOfRange) {
  GLStoredFont f;
  EXPECT_FALSE(ParseOpenGLFont("Arial", f));
  // A height of 0 becomes -9, and the face is Arial although the text names none.
  EXPECT_TRUE(ParseOpenGLFont("0", f));
  EXPECT_EQ(f.height, -9);
  EXPECT_EQ(f.face, "Arial");
  // The height is held to -200 and the face cut to 31 characters.
  EXPECT_TRUE(ParseOpenGLFont("-99999 A very long face name that goes on and on beyond the field", f));
  EXPECT_EQ(f.height, -200);
  EXPECT_EQ(f.face.size(), 31u);
}

}  // namespace
