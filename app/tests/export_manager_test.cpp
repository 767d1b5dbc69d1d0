// The Export Manager page's targets and layout, and the tag and Model menu
// enabling rules.
#include <gtest/gtest.h>

#include "commands/command_ids.h"

namespace cmd = olx::app::cmd;
#include "app/export_manager.h"
#include "commands/tag_items.h"

namespace {

TEST(ExportManager, TheEightTargetsRunTheirExportAndFileCommands) {
  // Listed in the order of kExportTargets. The numbers do not rise steadily, 1246 standing before
  // 1241, so a command cannot be worked out from the index. The file command is the export's
  // number less one, as 1200 for 1201.
  const int exports[kExportTargetCount] = {1201, 1211, 1221, 1231, 1246, 1241, 1251, 1261};
  const char* captions[kExportTargetCount] = {"VRML", "RADIANCE", "POV-Ray", "AUTOCAD DXF",
                                              "VENTARA (CFD)", "HTB2 (THERMAL)", "ENERGYPLUS", "ESP-r"};
  for (int t = 0; t < kExportTargetCount; ++t) {
    ExportManagerState s;
    ClickExportTarget(s, t);
    EXPECT_EQ(s.exportCommand, exports[t]) << t;
    EXPECT_EQ(s.fileCommand, exports[t] - 1) << t;
    EXPECT_STREQ(kExportTargets[t].caption, captions[t]);
    EXPECT_NE(std::string(kExportTargets[t].description), "");
  }
}

TEST(ExportManager, TheBoxOpensUnderTheClickedTargetClosesOnASecondClickAndMoves) {
  ExportManagerState s;
  ClickExportTarget(s, 1);  // RADIANCE
  EXPECT_EQ(s.exportCommand, 1211);
  EXPECT_EQ(s.fileCommand, 1210);
  ExportLayout l = LayOutExportPage(s, 30, 100);
  EXPECT_TRUE(l.boxVisible);
  EXPECT_EQ(l.boxTop, 2 * 30 - 4);  // overlaps its button's bottom by 4
  EXPECT_EQ(l.buttonTop[0], 0);
  EXPECT_EQ(l.buttonTop[1], 30);
  // Two buttons of 30 and the box's full 100 make 160; the overlap of 4 is not taken off, here or
  // in the page height of 340.
  EXPECT_EQ(l.buttonTop[2], 160);  // pushed down by the box
  EXPECT_EQ(l.height, 8 * 30 + 100);

  ClickExportTarget(s, 1);  // again: closed
  EXPECT_EQ(s.openTarget, -1);
  EXPECT_EQ(s.exportCommand, -1);
  EXPECT_EQ(s.fileCommand, -1);
  l = LayOutExportPage(s, 30, 100);
  EXPECT_FALSE(l.boxVisible);
  EXPECT_EQ(l.buttonTop[7], 210);

  ClickExportTarget(s, 0);  // VRML
  ClickExportTarget(s, 7);  // moves to ESP-r
  l = LayOutExportPage(s, 30, 100);
  EXPECT_EQ(s.exportCommand, 1261);
  EXPECT_EQ(l.boxTop, 8 * 30 - 4);
  // The box pushes only the buttons after its own, so the last button stays at 7 * 30 with its box
  // open.
  EXPECT_EQ(l.buttonTop[7], 210);

  // A bad index leaves the open box alone instead of closing it.
  ClickExportTarget(s, 8);  // no such target: unchanged
  ClickExportTarget(s, -1);
  EXPECT_EQ(s.openTarget, 7);
}

TEST(ExportManager, TagAndModelMenuEnabling) {
  for (int c : {cmd::kTagSelected, cmd::kAddTag, cmd::kRemoveTag}) {
    EXPECT_FALSE(TagItemEnabled(c, 0)) << c;
    EXPECT_TRUE(TagItemEnabled(c, 2)) << c;
  }
  EXPECT_TRUE(TagItemEnabled(cmd::kSelectTagged, 0));
  EXPECT_TRUE(TagItemEnabled(cmd::kClearTag, 0));

  // The first argument picks the value that counts: when true, the third must not be -1, whatever
  // the second; when false, a second of 1 is enough. A true last argument enables the item either
  // way.
  EXPECT_FALSE(ModelZoneItemEnabled(true, 3, -1, false));
  EXPECT_TRUE(ModelZoneItemEnabled(true, 3, 2, false));
  EXPECT_FALSE(ModelZoneItemEnabled(false, 0, -1, false));
  EXPECT_TRUE(ModelZoneItemEnabled(false, 1, -1, false));
  EXPECT_TRUE(ModelZoneItemEnabled(false, 0, -1, true));
  EXPECT_TRUE(ModelZoneItemEnabled(true, 0, -1, true));
}

}  // namespace
