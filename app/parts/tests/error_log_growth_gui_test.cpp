// The error log of the real main window as long runs fill it: each message
// adds its own row (the rows before stay the same objects, the list is never
// rebuilt), and past the log's bound the oldest rows go and the window says
// how many.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/warning_log.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ErrorLogGrowthTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 600);
  }
  // A message as the model's work reports one (the program's message sink).
  void Say(int i) { program.Messages().LogMessage("message " + std::to_string(i)); }
  // Every few messages the events run, as a long run's Esc polls let them.
  void SayMany(int from, int to) {
    for (int i = from; i < to; ++i) {
      Say(i);
      if (i % 500 == 0) QApplication::processEvents();
    }
    QApplication::processEvents();
  }
};

// Counts what the list's rows go through.
struct RowCounts : QObject {
  explicit RowCounts(QListWidget* list) {
    QAbstractItemModel* m = list->model();
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int a, int b) { inserted += b - a + 1; });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int a, int b) { removed += b - a + 1; });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { ++resets; });
  }
  int inserted = 0, removed = 0, resets = 0;
};

TEST_F(ErrorLogGrowthTest, EachMessageAddsItsRowAndTheEarlierRowsStay) {
  SayMany(0, 3);
  ErrorLogWindow* view = window->ErrorLogView();
  ASSERT_TRUE(view->isVisible());
  QListWidget* list = view->List();
  ASSERT_EQ(list->count(), 3);
  std::vector<QListWidgetItem*> first;
  for (int i = 0; i < 3; ++i) first.push_back(list->item(i));
  RowCounts rows(list);
  SayMany(3, 3000);
  ASSERT_EQ(view->List()->count(), 3000);
  EXPECT_EQ(rows.inserted, 2997);
  EXPECT_EQ(rows.removed, 0);
  EXPECT_EQ(rows.resets, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->item(i), first[std::size_t(i)]) << i;
  EXPECT_EQ(list->item(2999)->text(), "message 2999");
  EXPECT_FALSE(view->DroppedLabel()->isVisible());
  // A longer line widens every row, so that it can be scrolled to.
  const int narrow = list->visualItemRect(list->item(0)).width();
  program.Messages().LogMessage(std::string(200, 'w'));
  QApplication::processEvents();
  EXPECT_GT(view->List()->visualItemRect(list->item(0)).width(), narrow);
  EXPECT_GT(list->visualItemRect(list->item(3000)).width(), narrow);
}

TEST_F(ErrorLogGrowthTest, PastTheBoundTheOldestRowsGoAndTheWindowSaysHowMany) {
  const int said = kLogLineLimit + 2345;
  SayMany(0, said);
  ErrorLogWindow* view = window->ErrorLogView();
  const WarningLog& log = view->Log();
  const long long dropped = log.Dropped();
  ASSERT_GT(dropped, 0);
  // What stays: the newest lines, in order, and no more than the bound.
  EXPECT_EQ(dropped + (long long)log.Lines().size(), said);
  QListWidget* list = view->List();
  ASSERT_EQ(list->count(), int(log.Lines().size()));
  EXPECT_LE(list->count(), kLogLineLimit);
  EXPECT_EQ(list->item(0)->text().toStdString(), "message " + std::to_string(dropped));
  EXPECT_EQ(list->item(list->count() - 1)->text().toStdString(), "message " + std::to_string(said - 1));
  QLabel* label = view->DroppedLabel();
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text().toStdString(),
            std::to_string(dropped) + " earlier lines are not kept: the log keeps the newest 10000 lines.");
  const QByteArray pictures = qgetenv("ORIELUX_PICTURE_DIR");
  if (!pictures.isEmpty()) view->grab().save(QString::fromLocal8Bit(pictures) + "/error_log_dropped.png");
  // Clear Messages empties the list and the count.
  view->findChild<QPushButton*>("ButtonClear")->click();
  EXPECT_EQ(view->List()->count(), 0);
  EXPECT_FALSE(view->DroppedLabel()->isVisible());
  Say(1);
  EXPECT_EQ(view->List()->count(), 1);
}

}  // namespace
