// Changed weather data are not replaced or dropped without a word: File >
// Exit and File > Open... ask first (the window manager's close is tested
// under openbox in tests/xvfb). Cancel keeps everything as it was; No goes on.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

QAction* FileItem(SkyvaneWindow& window, const QString& text) {
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

TEST(UnsavedChanges, ExitAndOpenAskFirstAndCancelKeepsTheData) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  {
    weather_test::ModalAnswers accept(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  ASSERT_EQ(weather.modified, 1);  // imported, not yet saved
  std::vector<QString> asked;
  int answer = QMessageBox::Cancel;
  window.askSave = [&](const QString& text) {
    asked.push_back(text);
    return answer;
  };
  // Anything else that opens (a file dialog) is cancelled: it should not.
  std::vector<QString> others;
  weather_test::ModalAnswers refuse([&](QWidget* modal) {
    others.push_back(modal->windowTitle());
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });

  QAction* exit = FileItem(window, "E&xit");
  QAction* open = FileItem(window, "&Open...");
  ASSERT_TRUE(exit && open);
  exit->trigger();
  EXPECT_TRUE(window.isVisible());
  open->trigger();
  EXPECT_TRUE(others.empty());  // no file dialog after Cancel
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "The weather data have been modified.\n\nSave changes?");
  EXPECT_EQ(weather.modified, 1);

  answer = QMessageBox::No;
  exit->trigger();
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
