// A peer reads the results graph's data over the program's real socket
// ("get.graphdata"): the whole 365 x 24 block of little-endian floats, as the
// resource page left it after its Recalculate; its hours add up to what the
// page's table prints for the day.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_client.h"
#include "testing/serve_while.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ResultsGraphDataTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("community_hall", "data.olx");
    boxes.answer = kResultOk;
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
};

// The hall's electricity of 1st January hour by hour: the page's January
// row (kWh, one decimal) is the day's 24 hours of the block added up; no
// other day of the block holds anything.
TEST_F(ResultsGraphDataTest, APeerReadsTheWholeGraphBlockTheResourcePageFilled) {
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& page = Results().Resources();
  page.ComboBoxResource->setCurrentIndex(3);  // "Hourly Electricity Use"
  page.CheckBoxHVAC->setChecked(false);
  page.CheckBoxCumulative->setChecked(false);
  // 1st January to 1st January, typed as a user does.
  page.EditTo->setFocus();
  page.EditTo->selectAll();
  QTest::keyClicks(page.EditTo, "1");
  QTest::keyClick(page.EditTo, Qt::Key_Return);
  page.ComboBoxTo->setCurrentIndex(0);
  Q_EMIT page.ComboBoxTo->activated(0);
  EXPECT_EQ(page.EditTo->text().toStdString(), "1st");
  QTest::mouseClick(page.ButtonResourcesCalculate, Qt::LeftButton);
  QApplication::processEvents();
  const std::string memo = page.MemoResources->toPlainText().toStdString();
  // The January row: "Jan\t<kWh>\t<scheduled>\t<flat-rate>".
  const std::size_t at = memo.find("\nJan\t");
  ASSERT_NE(at, std::string::npos) << memo;
  double kwh = -1.0;
  ASSERT_EQ(std::sscanf(memo.c_str() + at + 5, "%lf", &kwh), 1) << memo;
  ASSERT_GT(kwh, 0.0) << "the hall uses electricity";

  std::optional<QByteArray> block;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    block = c.Request("get.graphdata", 5000);
    c.Disconnect(2000);
  });
  ASSERT_TRUE(block.has_value());
  ASSERT_EQ(block->size(), 35040) << "365 days of 24 four-byte floats";
  // Read as little-endian floats, independently of the program's own types.
  auto value = [&](int day, int hour) {
    const auto* b = reinterpret_cast<const unsigned char*>(block->constData()) + 4 * (day * 24 + hour);
    const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float f = 0.0f;
    std::memcpy(&f, &bits, 4);
    return double(f);
  };
  double day = 0.0;
  for (int h = 0; h < 24; ++h) {
    EXPECT_GE(value(0, h), 0.0) << h;
    day += value(0, h);
  }
  EXPECT_NEAR(day * 0.001, kwh, 0.05) << "the block's day and the table's January differ";
  int others = 0;
  for (int d = 1; d < 365; ++d)
    for (int h = 0; h < 24; ++h) others += value(d, h) != 0.0;
  EXPECT_EQ(others, 0);
}

}  // namespace
