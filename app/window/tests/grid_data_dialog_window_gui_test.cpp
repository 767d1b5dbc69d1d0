// The grid menu's "Properties..." in the real main window: the "ORIELUX:
// Grid Data" dialog renames the shown channel (a long name keeps its first
// 63 characters, long units their first 15), and "Reset to Zero" clears
// every node of that channel at once, which Cancel does not undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "analysis/grid/base_grid.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct GridDataWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    ASSERT_GT(TheGrid.header.cols, 0);
    ASSERT_GT(TheGrid.header.rows, 0);
    for (int r = 0; r < TheGrid.header.rows; ++r)
      for (int c = 0; c < TheGrid.header.cols; ++c) TheGrid.SetValue(c, r, 5.0f, -1);
  }
  // Opens the dialog from the command; `act` gets it while it is up and
  // presses OK or Cancel.
  template <class F>
  void WithGridData(F act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle().toStdString(), "ORIELUX: Grid Data");
      seen = true;
      act(*d);
    });
    Do(cmd::kGridProperties, 0);
    EXPECT_TRUE(seen);
  }
  static QPushButton* Button(QDialog& d, const QString& text) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  static bool AllValues(float v) {
    for (int r = 0; r < TheGrid.header.rows; ++r)
      for (int c = 0; c < TheGrid.header.cols; ++c)
        if (TheGrid.GetValue(c, r, -1) != v) return false;
    return true;
  }
};

TEST_F(GridDataWindow, ALongNameAndUnitsAreCutToWhatTheGridKeeps) {
  const std::string name(70, 'N'), units = "abcdefghijklmnopqrst";
  WithGridData([&](QDialog& d) {
    const auto edits = d.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setText(QString::fromStdString(name));
    edits[1]->setText(QString::fromStdString(units));
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(TheGrid.ChannelName(-1), name.substr(0, 63));
  EXPECT_EQ(TheGrid.ChannelUnits(-1), units.substr(0, 15));
}

TEST_F(GridDataWindow, ResetToZeroIsNotUndoneByCancel) {
  ASSERT_TRUE(AllValues(5.0f));
  WithGridData([&](QDialog& d) {
    QPushButton* reset = Button(d, "&Reset to Zero");
    ASSERT_NE(reset, nullptr);
    reset->click();
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_TRUE(AllValues(0.0f));
}

}  // namespace
