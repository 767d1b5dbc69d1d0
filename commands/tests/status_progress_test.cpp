/*
 * Drives StatusProgress against a fake status bar and checks what reaches the display: position,
 * label, panel texts, repaint counts and the application title. Steps add up in a counter that
 * lasts between calls, while fractions are shown directly. The step value also carries commands:
 * -2 resets the counter and 0 ends the run. The fixture builds a fresh pair for each test, so the
 * repaint counts start at zero.
 */
#include <gtest/gtest.h>

#include "commands/status_progress.h"

using namespace olx::app;

namespace {

// Setters only store the value and repaints are counted apart, so a test can tell a changed label
// from one that was drawn. Panel numbers must stay within 0 to 3, the size of the array.
struct FakeStatusBar : StatusDisplay {
  std::string panels[4];
  bool bar = false, label = false, minimised = false;
  int position = 0, statusRepaints = 0, progressRepaints = 0;
  std::string labelText, title;
  void SetPanelText(int p, const std::string& t) override { panels[p] = t; }
  std::string PanelText(int p) const override { return panels[p]; }
  bool BarVisible() const override { return bar; }
  void SetBarVisible(bool v) override { bar = v; }
  int BarPosition() const override { return position; }
  void SetBarPosition(int p) override { position = p; }
  std::string LabelText() const override { return labelText; }
  void SetLabelText(const std::string& t) override { labelText = t; }
  void SetLabelVisible(bool v) override { label = v; }
  void RepaintStatusBar() override { ++statusRepaints; }
  void RepaintProgress() override { ++progressRepaints; }
  bool IsMinimised() const override { return minimised; }
  void SetApplicationTitle(const std::string& t) override { title = t; }
};

struct StatusTest : ::testing::Test {
  FakeStatusBar s;
  // Declared after s, so the display exists before p is built and outlives it.
  StatusProgress p{&s};
};

}  // namespace

TEST_F(StatusTest, StepsMoveTheBarOnEveryTwentyFirstStepOnly) {
  EXPECT_EQ(p.StepProgress(-2, 100), 0);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(p.StepProgress(1, 100), 1);
  EXPECT_FALSE(s.bar);
  EXPECT_EQ(s.progressRepaints, 0);
  // The 21st step is the first to reach the display: 21 of 100 gives position 21 and the label
  // 21.0%.
  p.StepProgress(1, 100);
  EXPECT_TRUE(s.bar);
  EXPECT_TRUE(s.label);
  EXPECT_EQ(s.position, 21);
  EXPECT_EQ(s.labelText, "21.0%");
  p.StepProgress(0, 100);
  EXPECT_FALSE(s.bar);
  EXPECT_FALSE(s.label);
}

TEST_F(StatusTest, AThousandStepsRepaintTheBarAtMostOncePerTwentyOne) {
  p.StepProgress(-2, 1000);
  for (int i = 0; i < 1000; ++i) p.StepProgress(1, 1000);
  // Integer division gives 47, the number of full groups of 21 in 1000 steps.
  EXPECT_LE(s.progressRepaints, 1000 / 21);
  EXPECT_GT(s.progressRepaints, 0);
}

TEST_F(StatusTest, ResetAndMissingTotalDoNothing) {
  p.StepProgress(1, 100);
  EXPECT_EQ(p.StepProgress(-2, 100), 0);
  EXPECT_EQ(p.StepCounter(), 0);
  // A total of 0 cannot give a fraction, so the step returns 0 and the bar stays hidden.
  EXPECT_EQ(p.StepProgress(1, 0), 0);
  EXPECT_FALSE(s.bar);
}

TEST_F(StatusTest, ProgressFractionsAndTheirLabels) {
  // The position is cut, not rounded: 0.999 gives 99. The label keeps one decimal, except that a
  // full bar reads 100%.
  const struct {
    float fraction;
    int position;
    const char* label;
  } cases[] = {{0.999f, 99, "99.9%"}, {1.0f, 100, "100%"}, {0.5f, 50, "50.0%"}, {0.0f, 0, "0.0%"}};
  for (const auto& c : cases) {
    p.ShowProgress(c.fraction);
    EXPECT_EQ(s.position, c.position) << c.fraction;
    EXPECT_EQ(s.labelText, c.label) << c.fraction;
    EXPECT_TRUE(s.bar);
  }
}

TEST_F(StatusTest, AnUnchangedWholePercentageIsNotRepainted) {
  p.ShowProgress(0.501f);
  int repaints = s.progressRepaints;
  p.ShowProgress(0.507f);
  EXPECT_EQ(s.progressRepaints, repaints);
  EXPECT_EQ(s.labelText, "50.7%");  // the label text follows every call
  p.ShowProgress(0.004f);           // below 1 % always repaints
  p.ShowProgress(0.006f);
  // 0.4% and 0.6% are both 0 as whole percentages, so the second call would add no repaint without
  // the rule for values below 1%.
  EXPECT_EQ(s.progressRepaints, repaints + 2);
}

TEST_F(StatusTest, SetProgressShowsAndHides) {
  p.SetProgress(0.5f);
  EXPECT_TRUE(s.bar);
  EXPECT_EQ(s.position, 50);
  // A negative fraction hides the bar, whereas a fraction of 0 still shows it.
  p.SetProgress(-1.0f);
  EXPECT_FALSE(s.bar);
  EXPECT_FALSE(s.label);
}

TEST_F(StatusTest, StatusTextsAndTheMinimisedTitle) {
  p.ShowProgress(0.3f);
  p.ShowStatus(nullptr, "detail");
  EXPECT_FALSE(s.bar);
  EXPECT_FALSE(s.label);
  EXPECT_EQ(s.panels[2], "Idle");
  EXPECT_EQ(s.panels[3], "detail");
  p.ShowStatus("Message", nullptr);
  EXPECT_EQ(s.panels[3], "");
  EXPECT_EQ(s.title, "");  // not minimised: the title stays

  s.minimised = true;
  p.ShowStatus("M", "D");
  EXPECT_EQ(s.title, "M - D");
  p.ShowProgress(0.5f);
  // The M comes from the earlier ShowStatus call; the percentage takes the place of the detail.
  EXPECT_EQ(s.title, "M - 50.0%");
}
