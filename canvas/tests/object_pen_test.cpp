// The pen of an object by its state, as a table of cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/colour_blend.h"
#include "support/canvas_fixture.h"

namespace {

// The fields from highlightWidth to zoneColour are the inputs; colour and width are what the pen
// must have afterwards. The name also becomes part of the test's name.
struct PenCase {
  const char* name;
  int highlightWidth;
  uint8_t selection;
  bool zoneLocked;
  bool linkError;
  int printing;
  int monochrome;
  int32_t zoneColour;
  TColor colour;
  int width;
};

constexpr int32_t kGreen = 0x00AA00;
constexpr int32_t kBackground = 0x112233;

// Together the rows fix an order: a locked zone beats a thin selection, which beats a link error,
// which beats the zone colour. In print a colour turns black when its three channels are all above
// 200: 0xC9D0E0 (201, 208, 224) does, 0xC8FFFF with one channel at exactly 200 does not.
const PenCase kPenCases[] = {
    {"plain", 2, kNotSelected, false, false, 0, 0, kGreen, kGreen, 1},
    {"selected thick keeps zone colour", 2, kSelected, false, false, 0, 0, kGreen, kGreen, 2},
    {"being selected counts as selected", 2, kBeingSelected, false, false, 0, 0, kGreen, kGreen, 1},
    {"selected thin takes selection colour", 1, kSelected, false, false, 0, 0, kGreen, clYellow, 1},
    {"being deselected thick erased in background", 2, kBeingDeselected, false, false, 0, 0, kGreen, kBackground, 2},
    {"being deselected thin is selection colour", 1, kBeingDeselected, false, false, 0, 0, kGreen, clYellow, 1},
    {"locked zone in grid colour", 2, kNotSelected, true, false, 0, 0, kGreen, 0x404040, 1},
    {"locked zone beats thin selection", 1, kSelected, true, false, 0, 0, kGreen, 0x404040, 1},
    {"link error in error colour", 2, kNotSelected, false, true, 0, 0, kGreen, clRed, 1},
    {"thin selection beats link error", 1, kSelected, false, true, 0, 0, kGreen, clYellow, 1},
    {"printing white becomes black", 2, kNotSelected, false, false, 1, 0, 0xFFFFFF, clBlack, 1},
    {"printing light grey becomes black", 2, kNotSelected, false, false, 1, 0, 0xC9D0E0, clBlack, 1},
    {"printing yellow stays", 1, kSelected, false, false, 1, 0, kGreen, clYellow, 1},
    {"printing one channel at 200 stays", 2, kNotSelected, false, false, 1, 0, 0xC8FFFF, 0xC8FFFF, 1},
    {"monochrome sets width only", 2, kSelected, false, true, 1, 1, kGreen, 0x123456, 2},
    {"monochrome thin width", 1, kSelected, false, false, 1, 1, kGreen, 0x123456, 1},
};

// Each row runs on a fresh fixture, so flags and tags set by one case need no clearing for the
// next.
class ObjectPenTest : public CanvasFixture, public ::testing::WithParamInterface<PenCase> {};

TEST_P(ObjectPenTest, ColourAndWidthByState) {
  const PenCase& c = GetParam();
  const int o = Square();
  model.highlightWidth = c.highlightWidth;
  model.backgroundColour = kBackground;
  model.objects[o].state = c.selection;
  model.zones[zone].color = c.zoneColour;
  if (c.zoneLocked) model.zones[zone].flags |= kZoneLocked;
  if (c.linkError) model.objects[o].tags |= kTagLinkError;
  canvas.gridColour = 0x404040;
  model.gridColour = 0x404040;
  canvas.printing = c.printing;
  canvas.monochrome = c.monochrome;
  // An arbitrary colour and style set beforehand show what SetObjectPen leaves alone; the
  // monochrome rows expect exactly this colour back.
  canvas.pen.colour = 0x123456;
  canvas.pen.style = psDashDot;
  sketch.SetObjectPen(o);
  EXPECT_EQ(canvas.pen.colour, c.colour);
  EXPECT_EQ(canvas.pen.width, c.width);
  EXPECT_EQ(canvas.pen.style, psDashDot) << "the object pen sets colour and width only";
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectPenTest, ::testing::ValuesIn(kPenCases), [](const auto& info) {
  // GoogleTest allows only letters, digits and underscores in these names and needs them to be
  // unique, so two rows must differ in more than punctuation.
  std::string s = info.param.name;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

}  // namespace

// Lines in a zone colour keep their contrast with the canvas background (a
// pale roof on white stays visible); printing keeps its own rule.
TEST_F(CanvasFixture, ZoneLinesKeepContrastWithTheBackground) {
  const int o = Square();
  // Near-white and yellow on white, near-black on black, and a mid grey almost equal to its
  // background, which could move either way.
  const struct {
    int32_t background, zone;
  } cases[] = {{0xFFFFFF, 0xF0F0F0}, {0xFFFFFF, 0x00FFFF}, {0x000000, 0x101010}, {0x808080, 0x7F8080}};
  for (const auto& c : cases) {
    model.backgroundColour = c.background;
    model.zones[zone].color = c.zone;
    sketch.SetObjectPen(o);
    // The difference is signed, and its absolute value accepts a line made lighter or darker than
    // the background.
    const int difference = ColourBrightness(ColourValue(canvas.pen.colour)) - ColourBrightness(ColourValue(c.background));
    EXPECT_GE(std::abs(difference), 60) << std::hex << c.zone << " on " << c.background;
  }
  // A colour that shows already is left as the user chose it.
  model.backgroundColour = 0xFFFFFF;
  // This colour is already far darker than white, so it must come back exactly, not merely with
  // enough contrast.
  model.zones[zone].color = 0x0000AA;
  sketch.SetObjectPen(o);
  EXPECT_EQ(canvas.pen.colour, TColor(0x0000AA));
}
