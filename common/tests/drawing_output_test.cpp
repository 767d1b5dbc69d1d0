// Copies to the clipboard without a clipboard to copy to (a program without
// a GUI) fail with a message instead of reporting success.
#include <gtest/gtest.h>

#include <vector>

#include "common/drawing_output.h"
#include "common/graph2d.h"

namespace {

struct NullControl : ImageControl {
  int ClientWidth() const override { return 200; }
  int ClientHeight() const override { return 120; }
  int CursorShape() const override { return 0; }
  void SetCursorShape(int) override {}
  void Repaint() override {}
};

TEST(OutputWithoutClipboard, CopiesFailAndSay) {
  std::vector<std::pair<QString, QString>> seen;
  SetOutputMessageHandler([&](const QString& c, const QString& m) { seen.emplace_back(c, m); });
  DrawCanvas canvas(200, 120);
  NullControl control;
  Graph2DClass g;
  g.AttachImage(&canvas, &control);
  g.modifierSource = [] { return KeyModifiers{}; };
  g.SetSeries(kGraphHourly, nullptr);
  g.Redraw(1);
  for (int kind : {0, 1, 2, 9}) {
    EXPECT_EQ(g.SaveImage("Profile", kind), 0) << kind;
  }
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& s : seen) {
    EXPECT_EQ(s.first, "Profile");
    EXPECT_EQ(s.second, "ERROR: Clipboard copy failed.");
  }
  EXPECT_EQ(g.printing, 0);
  EXPECT_EQ(g.canvas, &canvas);
  SetOutputMessageHandler({});
}

}  // namespace
