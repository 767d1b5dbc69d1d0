// The weekly display in the real Skyvane window with the real EnergyPlus
// year: "Show All" draws the nine statistics three by three, each in its
// own share of the canvas with its caption inside it, at two window sizes;
// the height axis is labelled in the statistic's values (0, 5, 10 ... °C)
// and its labels follow the surface when ">" makes it taller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "common/escape.h"
#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

class WeeklyDisplayTest : public ::testing::Test {
 protected:
  void Start(QSize size) {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(size);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    SidePanel* weekly = window->findChild<SidePanel*>("PanelWeekly");
    ASSERT_NE(weekly, nullptr);
    QTest::mouseClick(weekly->Header(), Qt::LeftButton);
    ASSERT_EQ(weather.displayCode, 3);
  }
  void TearDown() override {
    if (window) window->close();
  }
  template <typename T>
  T* Child(const char* name) { return window->findChild<T*>(name); }
  // The canvas, kept as a PNG (in ORIELUX_PICTURE_DIR when set).
  QImage Save(const QString& name) {
    const QImage picture = window->Displays().Picture();
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    EXPECT_TRUE(picture.save(folder + "/" + name + ".png"));
    return picture;
  }
  // The texts of the display as its saved vector picture holds them.
  QString Texts() {
    const QString svg = QString::fromStdString(olx::testing::TestFolder()) + "/weekly.svg";
    EXPECT_TRUE(window->SaveFile(svg));
    QFile file(svg);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  }

  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
};

// The shaded surfaces' own colours: anything but black and the greys of the
// dots, axes and captions, or the grey ramp of wind speed.
bool Surface(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  return (r != g || g != b) || (r > 40 && r < 250 && r != 192 && r != 128);
}

TEST_F(WeeklyDisplayTest, ShowAllDrawsEveryStatisticInItsOwnThirdAtTwoSizes) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    Start(size);
    QTest::mouseClick(Child<QPushButton>("SpeedButtonAll"), Qt::LeftButton);
    const QImage picture = Save(QString("weekly-show-all-%1").arg(size.width()));
    const int w = picture.width(), h = picture.height();
    // Statistic 3i + j stands in row i from the top, column j from the left.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        int lit = 0;
        for (int y = i * h / 3; y < (i + 1) * h / 3; ++y)
          for (int x = j * w / 3; x < (j + 1) * w / 3; ++x) lit += Surface(picture.pixel(x, y));
        // A fitted surface covers far more than a fortieth of its share.
        EXPECT_GT(lit, (w / 3) * (h / 3) / 40) << "statistic " << 3 * i + j;
      }
    // Every caption stands whole on the canvas: nothing white touches the
    // right edge.
    for (int y = 0; y < h; ++y) EXPECT_NE(picture.pixel(w - 1, y) & 0xFFFFFF, 0xFFFFFFu) << y;
    const QString text = Texts();
    for (const char* caption : {"Average Temperature (\u00b0C)", "Maximum Temperature (\u00b0C)", "Minimum Temperature (\u00b0C)",
                                "Relative Humidity (%)", "Direct Solar Radiation (W/m\u00b2)",
                                "Diffuse Solar Radiation (W/m\u00b2)", "Average Wind Speed (km/h)",
                                "Average Cloud Cover (%)", "Average Daily Rainfall (mm)"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(caption).toHtmlEscaped())) << caption;
    window->close();
    window.reset();
  }
}

TEST_F(WeeklyDisplayTest, HeightLabelsReadTheValuesAndFollowTheSurface) {
  Start(QSize(1100, 760));
  Save("weekly-temperature");
  // Average temperature, scale 50 °C: the height axis reads 0, 5, 10 ... 50
  // in whole degrees (x runs 4, 8 ... 52 weeks, y 4 ... 24 hours, the key
  // "<0", 5 ... 40, "45+").
  QString text = Texts();
  for (const char* label : {">0<", ">15<", ">25<", ">35<", ">50<"}) EXPECT_TRUE(text.contains(label)) << label;
  EXPECT_FALSE(text.contains(">5.9<"));
  EXPECT_FALSE(text.contains(">3.0<"));
  EXPECT_TRUE(text.contains(">Wk<"));
  EXPECT_TRUE(text.contains(">Hr<"));
  // ">" makes the surface 1.1 times taller: the axis keeps its height, its
  // labels move up with the values, so 50 °C now lies above the axis' top.
  QTest::mouseClick(Child<QPushButton>("ButtonScaleDown"), Qt::LeftButton);
  Save("weekly-temperature-taller");
  text = Texts();
  for (const char* label : {">15<", ">25<", ">35<", ">45<"}) EXPECT_TRUE(text.contains(label)) << label;
  EXPECT_FALSE(text.contains(">50<"));
  // Rainfall, scale 10 mm: every 2 mm up to 10 (the key stops at "9+").
  auto* statistic = Child<QComboBox>("ComboGridType");
  statistic->setCurrentIndex(8);
  Q_EMIT statistic->activated(8);
  Save("weekly-rainfall");
  text = Texts();
  EXPECT_TRUE(text.contains(">10<"));
}

// Esc pressed while the shaded surface is drawn stops the drawing where it
// has got to: the far cells drawn so far stay on the canvas and the rest are
// never drawn. The key press waits in the queue until the drawing's first
// look for Esc (at the end of its first outer step) takes it.
TEST_F(WeeklyDisplayTest, EscWhileTheSurfaceIsDrawnLeavesThePartDrawnSoFar) {
  Start(QSize(1000, 700));
  auto surface = [](const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width() * 9 / 10; ++x) n += Surface(picture.pixel(x, y));  // left of the key
    return n;
  };
  const int whole = surface(window->Displays().Picture());
  ASSERT_GT(whole, 10000);
  // Past the poll interval since anything last looked for Esc, so that the
  // drawing's first look reads the queue.
  QTest::qWait(2 * kEscapePollIntervalMs);
  QCoreApplication::postEvent(window.get(),
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  window->Displays().Redraw();
  const int part = surface(Save("weekly-escaped"));
  EXPECT_EQ(AbortRequested.load(), 0) << "the drawing took the key";
  EXPECT_GT(part, 0) << "the first row of cells stays";
  EXPECT_LT(part, whole / 4) << "the rest was not drawn";
  // Drawn again without Esc: whole again.
  window->Displays().Redraw();
  EXPECT_EQ(surface(window->Displays().Picture()), whole);
}

}  // namespace
