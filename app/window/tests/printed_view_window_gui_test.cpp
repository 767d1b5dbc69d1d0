// The plan printed from the real main window to a PDF file and rendered by
// Ghostscript at 100 dpi, as it comes out on paper: an object whose zone
// colour is light in every channel is printed black, so it does not vanish
// on white paper; a darker zone colour is printed as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <string>

#include "app/file_commands.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PrintedViewTest : MainWindowTest {};

int CountPixels(const QImage& image, int r, int g, int b, int tolerance) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      count += std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
               std::abs(qBlue(c) - b) <= tolerance;
    }
  return count;
}

TEST_F(PrintedViewTest, ALightZoneColourIsPrintedBlack) {
  const QString gs = QStandardPaths::findExecutable("gs");
  if (gs.isEmpty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  ShowWindow(900, 700);
  M().NewModel();
  std::string pale = "Pale", green = "Green";
  const int paleZone = M().AddZone(pale), greenZone = M().AddZone(green);
  M().SetZoneColour(paleZone, 0xF0F0F0);
  M().SetZoneColour(greenZone, 0x00A000);
  M().currentZone = paleZone;
  const int a = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  M().currentZone = greenZone;
  const int b =
      AddObject(kFloor, kObjSurface | kObjClosed, {{5000, 0, 0}, {9000, 0, 0}, {9000, 3000, 0}, {5000, 3000, 0}});
  M().objects[a].zone = paleZone;
  M().objects[b].zone = greenZone;
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();

  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  const QString pdf = folder + "/plan.pdf", png = folder + "/plan.png";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  window->Files().Host().printer = &printer;
  ASSERT_EQ(Do(1041, 0), 1);  // File > Print
  QProcess p;
  p.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r100", "-sOutputFile=" + png, pdf});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage page(png);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(CountPixels(page, 0xF0, 0xF0, 0xF0, 4), 0) << "the light outline is on the paper as it is";
  EXPECT_GT(CountPixels(page, 0, 0, 0, 30), 200) << "the light outline is printed black";
  EXPECT_GT(CountPixels(page, 0x00, 0xA0, 0x00, 30), 200) << "the green outline is printed green";
}

}  // namespace
