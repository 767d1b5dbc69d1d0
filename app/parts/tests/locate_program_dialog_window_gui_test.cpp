// The dialog that asks where a companion program is, opened from the Tools
// menu of the real main window when the program is not found: its caption,
// its filter, and the modification times it lists, which must show the
// hour and minute the files were last changed.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/window/tests/main_window_fixture.h"
#include "common/settings.h"
#include "testing/test_folder.h"

using namespace olx::app::test_support;

namespace {

struct LocateProgramDialogWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
};

// The hour and minute of a file's last change in local time, as a 24-hour
// and as a 12-hour clock would write them.
std::vector<std::string> ClockTextsOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  char h24[16], h12[16];
  std::strftime(h24, sizeof(h24), "%H:%M", &local);
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  std::snprintf(h12, sizeof(h12), "%d:%02d", hour12, local.tm_min);
  return {h24, h12};
}

// What a cell of the view shows: its text cut to the cell's width as the
// view's delegate cuts it (the dialog's own scrolling is checked apart).
QString ShownText(QTreeView* view, const QModelIndex& index) {
  const QString text = index.data(Qt::DisplayRole).toString();
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  const int width = view->visualRect(index).width() - 2 * margin;
  return QFontMetrics(view->font()).elidedText(text, view->textElideMode(), width);
}

}  // namespace

TEST_F(LocateProgramDialogWindow, TheListShowsTheHourAndMinuteEachFileWasChanged) {
  // A folder with a fresh subfolder and a fresh file, and an older file
  // whose time is set two days and five hours back.
  const std::string folder = olx::testing::TestFolder() + "/find lumora";
  std::filesystem::create_directories(folder + "/just made");
  std::ofstream(folder + "/lumora-run") << "#!/bin/sh\n";
  std::ofstream(folder + "/older") << "x\n";
  const auto old = std::filesystem::last_write_time(folder + "/older") - std::chrono::hours(53);
  std::filesystem::last_write_time(folder + "/older", old);
  const std::vector<std::string> names = {"just made", "lumora-run", "older"};

  std::string title, filter;
  std::vector<std::string> problems;
  int checked = 0;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle().toStdString();
    filter = dialog->selectedNameFilter().toStdString();
    dialog->setDirectory(QString::fromStdString(folder));
    auto* view = dialog->findChild<QTreeView*>("treeView");
    if (!view) {
      problems.push_back("no detail list");
      return dialog->reject();
    }
    QAbstractItemModel* model = view->model();
    // The list fills in the background: wait for its rows and their times.
    for (int wait = 0; wait < 100; ++wait) {
      int found = 0;
      for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        if (!model->index(row, 3, view->rootIndex()).data().toString().isEmpty()) ++found;
      if (found >= int(names.size())) break;
      QTest::qWait(30);
    }
    QTest::qWait(50);
    const int dateColumn = 3;
    const std::string header = model->headerData(dateColumn, Qt::Horizontal).toString().toStdString();
    if (header != "Date Modified") problems.push_back("column 4 is \"" + header + "\"");
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      const QModelIndex nameCell = model->index(row, 0, view->rootIndex());
      const std::string name = nameCell.data().toString().toStdString();
      const QModelIndex dateCell = model->index(row, dateColumn, view->rootIndex());
      const std::string full = dateCell.data().toString().toStdString();
      const std::string shown = ShownText(view, dateCell).toStdString();
      bool clockShown = false;
      for (const std::string& clock : ClockTextsOf(folder + "/" + name))
        clockShown = clockShown || shown.find(clock) != std::string::npos;
      ++checked;
      const QRect cell = view->visualRect(dateCell);
      if (cell.left() < 0 || cell.right() > view->viewport()->width())
        problems.push_back(name + ": the date lies outside the list's visible part");
      if (!clockShown)
        problems.push_back(name + ": shown \"" + shown + "\" of \"" + full + "\" lacks its time " +
                           ClockTextsOf(folder + "/" + name).front());
    }
    dialog->reject();
  });
  // A cancelled search says the program is not installed; whatever asks is
  // answered, so that a failure cannot hang.
  QTimer::singleShot(8000, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
  });
  auto* item = window->findChild<QAction*>("MenuToolsRadiance");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(title, "Please Locate the File - Lumora");
  EXPECT_EQ(filter, "Programs (*)");
  EXPECT_EQ(checked, int(names.size()));
  for (const std::string& p : problems) ADD_FAILURE() << p;
  // Cancelled: nothing is remembered for the program.
  EXPECT_EQ(ReadSettingText("Lumora", ""), "");
}
