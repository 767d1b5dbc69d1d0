// The monthly climate summary, the display Skyvane starts with, printed from
// the real window to a PDF and rendered by Ghostscript at 100 dpi, as a user
// would look at the page: dark on white like the other displays' printouts
// (no black block behind the charts, the "CLIMATE SUMMARY" heading dark on
// light, nothing yellow on the white paper), while the screen keeps it light
// on black.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <optional>
#include <vector>

#include "testing/test_folder.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace monthly_print_test {

bool NearBlack(QRgb c) {
  return qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64;
}
bool Yellowish(QRgb c) {
  return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 100;
}

template <typename Test>
int Count(const QImage& image, const QRect& box, Test test) {
  int count = 0;
  const QRect inside = box & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (test(image.pixel(x, y))) ++count;
  return count;
}

// Runs Ghostscript on the PDF; its standard output, or nothing when it
// failed.
std::optional<QByteArray> Ghostscript(const QString& gs, const QStringList& arguments) {
  QProcess p;
  p.start(gs, QStringList{"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE"} + arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  return p.readAllStandardOutput();
}

// The box at `dpi` of the first run of characters on the page that spells
// `text`, from Ghostscript's text output (a box per character in points
// from the top of the page, its bottom on the baseline, and the span's font
// size); empty when the text is not there.
QRect TextBox(const QByteArray& xml, const QString& text, double dpi) {
  static const QRegularExpression span(R"re(<span [^>]*size="([\d.]+)")re");
  static const QRegularExpression character(
      R"re(<char bbox="([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)" c="([^"]*)"/>)re");
  struct Glyph {
    QChar c;
    QRectF box;
  };
  std::vector<Glyph> glyphs;
  double size = 0.0;
  for (const QString& line : QString::fromUtf8(xml).split('\n')) {
    if (const auto s = span.match(line); s.hasMatch()) size = s.captured(1).toDouble();
    const auto m = character.match(line);
    if (!m.hasMatch()) continue;
    const QString c = m.captured(5);
    const double x0 = m.captured(1).toDouble(), base = m.captured(2).toDouble(), x1 = m.captured(3).toDouble();
    glyphs.push_back({c.startsWith("&") ? QChar(' ') : c.front(), QRectF(QPointF(x0, base - size), QPointF(x1, base))});
  }
  QString page;
  for (const Glyph& g : glyphs) page += g.c;
  const qsizetype at = page.indexOf(text);
  if (at < 0) return {};
  QRectF box;
  for (qsizetype i = at; i < at + text.size(); ++i) box |= glyphs[size_t(i)].box;
  const double scale = dpi / 72.0;
  return QRectF(box.topLeft() * scale, box.bottomRight() * scale).toAlignedRect();
}

TEST(MonthlySummaryPrint, PrintsDarkOnWhiteAndTheScreenStaysLightOnBlack) {
  const QString gs = QStandardPaths::findExecutable("gs");
  if (gs.isEmpty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  ASSERT_EQ(weather.displayCode, 0);
  // The maximum temperatures highlighted from the display's data menu: a
  // yellow line on screen.
  QAction* maximum = nullptr;
  for (QAction* action : window.Monthly()->DataMenu()->findChildren<QAction*>())
    if (action->data().isValid() && action->data().toInt() == kRowMaximumTemperature) maximum = action;
  ASSERT_NE(maximum, nullptr);
  maximum->trigger();
  ASSERT_EQ(weather.highlightedItem, kRowMaximumTemperature + 1);
  const QImage screen = window.SummaryImage();

  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  const QString pdf = folder + "/summary.pdf", png = folder + "/summary.png";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(window.Displays().PrintTo(&printer));
  ASSERT_TRUE(Ghostscript(gs, {"-sDEVICE=png16m", "-r100", "-sOutputFile=" + png, pdf}));
  const QImage page(png);
  ASSERT_FALSE(page.isNull());
  const QRect all = page.rect();
  const double pixels = double(all.width()) * all.height();

  // The drawing is on the page (its lines and labels) but no black block
  // stands behind it: the charts alone darken only a few hundredths.
  EXPECT_GT(Count(page, all, [](QRgb c) { return qGray(c) < 160; }), 5000);
  EXPECT_LT(Count(page, all, NearBlack) / pixels, 0.03);
  // Nothing yellow on the paper: the solar degree hours and the highlight
  // are drawn dark.
  EXPECT_EQ(Count(page, all, Yellowish), 0);
  // The heading, where Ghostscript found its text, is dark on light.
  const auto text = Ghostscript(gs, {"-sDEVICE=txtwrite", "-dTextFormat=0", "-sOutputFile=-", pdf});
  ASSERT_TRUE(text);
  const QRect heading = TextBox(*text, "CLIMATE SUMMARY", 100.0);
  ASSERT_FALSE(heading.isEmpty());
  const int area = heading.width() * heading.height();
  EXPECT_GT(Count(page, heading, [](QRgb c) { return qGray(c) < 100; }), 40);
  EXPECT_GT(Count(page, heading, [](QRgb c) { return qGray(c) > 200; }), area / 2);

  // The screen keeps its light drawing on black with the yellow highlight,
  // and printing left it as it was.
  EXPECT_GT(Count(screen, screen.rect(), NearBlack), screen.width() * screen.height() / 2);
  EXPECT_GT(Count(screen, screen.rect(), Yellowish), 100);
  EXPECT_EQ(window.SummaryImage(), screen);
}

}  // namespace monthly_print_test
