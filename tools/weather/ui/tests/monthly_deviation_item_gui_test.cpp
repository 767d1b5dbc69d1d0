// The monthly menu's "Temp. Std Deviation" item in the real Skyvane window:
// the summary draws no series for it, so choosing it says nothing either:
// the status bar keeps what it said.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>

#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/weather_data.h"

namespace {

QAction* TaggedItem(QMenu* menu, int tag) {
  for (QAction* action : menu->findChildren<QAction*>())
    if (action->data().isValid() && action->data().toInt() == tag) return action;
  return nullptr;
}

}  // namespace

TEST(MonthlyDeviationItem, ChoosingItLeavesTheStatusBarAsItWas) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  MonthlyPanel* monthly = window.Monthly();
  TaggedItem(monthly->DataMenu(), 4)->trigger();
  const QString said = QString::fromUtf8("HILIGHT: Average Maximum Monthly Temperature (\u00b0C)");
  ASSERT_EQ(window.statusBar()->currentMessage(), said);
  QAction* deviation = TaggedItem(monthly->DataMenu(), 6);
  ASSERT_NE(deviation, nullptr);
  EXPECT_EQ(deviation->text(), "Temp. Std Deviation");
  deviation->trigger();
  EXPECT_EQ(window.statusBar()->currentMessage(), said);
  window.close();
}
