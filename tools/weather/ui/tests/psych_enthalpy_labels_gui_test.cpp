// The psychrometric chart in the real Skyvane window with its enthalpy lines
// (Highlight > Enthalpy): the chart fills the canvas to its left edge (no
// left margin), and each enthalpy label still stands whole on the canvas,
// at two window sizes.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

QImage EnthalpyChart(QSize size) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(size);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  EXPECT_TRUE(painted.count() > 0 || painted.wait(2000));
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    EXPECT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  QTest::mouseClick(window.findChild<SidePanel*>("PanelPsychrometry")->Header(), Qt::LeftButton);
  EXPECT_EQ(weather.displayCode, 5);
  QAction* enthalpy = nullptr;
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == "&Enthalpy" && !enthalpy) enthalpy = a;
  if (!enthalpy) {
    ADD_FAILURE() << "no Enthalpy item";
    return {};
  }
  enthalpy->trigger();
  QApplication::processEvents();
  const QImage picture = window.Displays().Picture();
  const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
  const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
  EXPECT_TRUE(picture.save(folder + QString("/psych-enthalpy-%1.png").arg(size.width())));
  window.close();
  return picture;
}

TEST(PsychEnthalpyLabels, EachLabelStandsWholeAtTheCanvasLeftEdge) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    const QImage picture = EnthalpyChart(size);
    ASSERT_FALSE(picture.isNull());
    // The labels are white, the enthalpy lines yellow, the data points blue:
    // white or grey ink in the canvas' first column is a label cut by the
    // edge ("10" showing as "0").
    int cut = 0;
    for (int y = 0; y < picture.height(); ++y) {
      const QRgb c = picture.pixel(0, y);
      if (qRed(c) > 100 && qGreen(c) > 100 && qBlue(c) > 100) ++cut;
    }
    EXPECT_EQ(cut, 0) << "a label runs past the canvas' left edge";
  }
}

}  // namespace
