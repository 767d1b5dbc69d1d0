/*
 * Checks how numbered warnings become log lines and how a clicked line turns back into a
 * selection. FormatWarning builds a line from a code, two integers and name lookups; WarningLog
 * stores such lines, counts them within a batch and reports through a callback when its window
 * should show or close. ParseLineSelection goes the other way with nothing but the text, so a
 * change of wording on one side can break the other.
 */
#include <gtest/gtest.h>

#include "commands/warning_log.h"
#include "model/model3d.h"

using namespace olx::app;

namespace {

// The log is given the model's address and a callback that writes to shown, so both are declared
// before it. Each callback is kept in order, true to show the window and false to close it.
struct WarningLogTest : ::testing::Test {
  Model3DClass model;
  std::vector<bool> shown;
  WarningLog log{{&model,
                  {[](int z) { return z == 0 ? std::string("Outside") : "Zone " + std::to_string(z); },
                   [](int e) { return e == 7 ? std::string("Brick Cavity") : std::string("<<No_Material>>"); }},
                  [this](bool on) { shown.push_back(on); },
                  {}}};
};

}  // namespace

TEST(WarningCatalogue, LinesOfTheCatalogue) {
  // The names are the same for any index, so the cases check where a name is placed, not which one
  // is looked up.
  WarningNames names{[](int) { return std::string("Outside"); }, [](int) { return std::string("Brick"); }};
  struct Case {
    int code, a, b;
    const char* line;
  };
  // The printed code can differ from the one passed in: 1012 and 1013 both print 1010. Zone
  // indices count from 0 but are printed from 1, so 0 reads as zone 1 and 2 as zone 3. Codes 1011,
  // 1014, 1029 and 5000 give an empty line, while 9999 gives the abort text.
  const Case cases[] = {
      {1012, 5, 9, "1010: WARNING: Floor objects 5 and 9 overlap, which is likely to be a modelling error."},
      {1013, 1, 2, "1010: WARNING: Ceiling objects 1 and 2 overlap, which is likely to be a modelling error."},
      {1051, 0, 0, "1051: WARNING: Thermal zone 1 [Outside] has a zero volume."},
      {2010, 7, 0, "2010: ERROR: Material 7 (Brick) has undefined layer information."},
      {2070, 2, 0, "2070: WARNING: Zone 3 has more than 2 daylight reference points, ignoring the rest."},
      {4010, 12, 6, "4010: WARNING: Window object 12 is transparent so it has been added to the overall window area."},
      {4020, 3, 99, "4020: WARNING: <<Varies>> object 3 should really be a ROOF as it is inclined greater than 30\xB0."},
      {9999, 0, 0, "Action aborted!"},
      {1011, 1, 2, ""},
      {1014, 1, 2, ""},
      {1029, 1, 2, ""},
      {5000, 1, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWarning(c.code, c.a, c.b, names), c.line) << c.code;
}

TEST_F(WarningLogTest, ABatchCountsItsWarningsAndAnEmptyBatchClosesTheWindow) {
  // With the repair option off, code 1045 is logged and counted like other warnings.
  model.SetOption(kOptionFixAlternates, 0);
  log.AddWarning(kWarningBatchStart, 0, 0);
  EXPECT_EQ(log.Caption(), kDiscrepancyCaption);
  EXPECT_TRUE(shown.empty());  // a batch start does not show the window
  // This code has an empty text, so it adds no line, no count and no callback: three calls leave a
  // count of 2.
  log.AddWarning(1011, 1, 2);
  log.AddWarning(1030, 12, 40);
  log.AddWarning(1045, 1, 2);
  EXPECT_EQ(log.WarningCount(), 2);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));
  log.ClearLines();  // Clear Messages keeps the count and the caption
  EXPECT_EQ(log.WarningCount(), 2);
  EXPECT_EQ(log.Caption(), kDiscrepancyCaption);

  log.AddWarning(kWarningBatchStart, 0, 0);
  EXPECT_EQ(log.WarningCount(), 0);
  // The batch start above set the count back to 0, and ending a batch at 0 closes the window.
  log.AddWarning(kWarningBatchEnd, 0, 0);
  EXPECT_EQ(shown.back(), false);

  // A null message starts the log afresh: it empties the lines and puts the error log caption
  // back.
  log.AddMessage(nullptr);
  EXPECT_EQ(log.Caption(), kErrorLogCaption);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(WarningLogTest, ScriptMessagesAreMarkedAndTheAlternateMaterialIsRepaired) {
  log.AddMessage("x");
  // The flag is read as each message arrives, so only the second message gets the prefix.
  model.remoteCommand = kRemoteCommand;
  log.AddMessage("x");
  model.remoteCommand = 0;
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"x", "script error: x"}));

  const int a = model.AddObject(4, 0), b = model.AddObject(4, 0);
  ASSERT_GE(b, 0);
  model.SetObjectAltMaterial(a, 3);
  model.SetObjectAltMaterial(b, 8);
  // Cleared after the setup, so that the 1 found below must come from the repair.
  model.SetModified(0);
  model.SetOption(kOptionFixAlternates, 1);
  log.AddWarning(kWarningBatchStart, 0, 0);
  // With the option on, object a takes the alternate material of b, 8 in place of 3. The return of
  // 1 reports a repair, and nothing is logged or counted.
  EXPECT_EQ(log.AddWarning(1045, a, b), 1);
  EXPECT_EQ(model.GetObjectAltMaterial(a), 8);
  EXPECT_EQ(model.modified, 1);
  EXPECT_EQ(log.WarningCount(), 0);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(log.AddWarning(1045, 9999, b), 0);  // an invalid object
}

TEST(WarningLineSelection, AClickSelectsWhatTheLineNames) {
  using S = LineSelectionStep;
  struct Case {
    const char* line;
    std::vector<S> steps;
    bool commit;
  };
  const Case cases[] = {
      {"1030: WARNING: Window object 12 overlaps opaque object 40, but is not a child.",
       {{S::kSelectOnly, 12}, {S::kMarkSelected, 12}, {S::kMarkSelected, 40}}, true},
      {"1010: WARNING: Floor objects 5 and 9 overlap, which is likely to be a modelling error.",
       {{S::kSelectOnly, 5}, {S::kMarkSelected, 9}}, true},
      {"1051: WARNING: Thermal zone 3 [Kitchen] has a zero volume.", {{S::kSelectZone, 2}}, false},
      {"1051: WARNING: Thermal zone 0 [x] has a zero volume.", {}, false},
      {"2010: ERROR: Material 7 (Brick) has undefined layer information.", {{S::kSelectMaterial, 7}}, true},
      {"1100: WARNING: Object 4 has an incompatible primary material cross-assignment.",
       {{S::kSelectOnly, 4}, {S::kMarkSelected, 4}}, true},
      {"2050: WARNING: HTB2's maximum of 20 window shading tables exceeded.", {}, false},
      {"Action aborted!", {}, false},
      {"script error: object", {{S::kSelectOnly, 0}, {S::kMarkSelected, 0}}, true},
  };
  for (const Case& c : cases) {
    LineSelection s = ParseLineSelection(c.line);
    EXPECT_EQ(s.steps, c.steps) << c.line;
    EXPECT_EQ(s.commit, c.commit) << c.line;
  }
  EXPECT_EQ(LineCode("2030: WARNING: Object 3 ..."), 2030);
  // The code must open the line; digits further on do not count, and the result is 0.
  EXPECT_EQ(LineCode("script error: 12"), 0);
}
