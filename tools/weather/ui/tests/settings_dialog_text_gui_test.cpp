// Every explanation of the settings dialog shows whole on each of its three
// pages, as the main window's commands open them: the wrapped lines need
// their full height. The hours note of the passive analysis page lost the
// lower part of its last line ("day," and "stop" cut at the group's frame).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

// The wrapped labels of the shown dialog that are shorter than their text
// or stand partly outside a widget that holds them (which cuts them off).
std::vector<std::string> CutLabels(QWidget* dialog) {
  std::vector<std::string> cut;
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (!label->isVisible() || !label->wordWrap()) continue;
    const std::string name = label->text().left(40).toStdString() + "... ";
    if (label->height() < label->heightForWidth(label->width()))
      cut.push_back(name + std::to_string(label->height()) + " < " +
                    std::to_string(label->heightForWidth(label->width())));
    for (QWidget* holder = label->parentWidget(); holder; holder = holder->parentWidget()) {
      const QRect inHolder(label->mapTo(holder, QPoint(0, 0)), label->size());
      if (!holder->rect().contains(inHolder))
        cut.push_back(name + "outside " + holder->metaObject()->className() + " " +
                      std::to_string(inHolder.bottom()) + " > " + std::to_string(holder->rect().bottom()));
      if (holder == dialog) break;
    }
  }
  return cut;
}

TEST(SettingsDialogText, EveryPagesExplanationsShowWhole) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(1100, 760);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  {
    weather_test::ModalAnswers accept(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  std::vector<std::string> cut;
  int seen = 0;
  // The dialog is made once and shown again by each command: every showing
  // is looked at, then cancelled.
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    if (modal->objectName() != "TSettingsForm") return modal->reject();
    ++seen;
    for (const std::string& text : CutLabels(modal)) cut.push_back(modal->windowTitle().toStdString() + ": " + text);
    modal->reject();
  });
  look.start();

  // In the order a user met them: the orientation page from "Best
  // Orientation...", the chart page from "Chart Settings...", then the
  // passive analysis page from the application menu (the dialog keeps the
  // size an earlier page gave it).
  QTest::mouseClick(window.findChild<SidePanel*>("PanelSolar")->Header(), Qt::LeftButton);
  QTest::mouseClick(window.findChild<QPushButton*>("SpeedButtonOrientation"), Qt::LeftButton);
  QTest::mouseClick(window.findChild<SidePanel*>("PanelPsychrometry")->Header(), Qt::LeftButton);
  QTest::mouseClick(window.findChild<QPushButton*>("ButtonChartSettings"), Qt::LeftButton);
  bool found = false;
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == "Passive Design &Analysis..." && !found) found = true, a->trigger();
  ASSERT_TRUE(found);
  EXPECT_EQ(seen, 3);
  EXPECT_TRUE(cut.empty()) << cut.front();
}

}  // namespace
