// The plan printed from the real main window to a PDF file and rendered by
// Ghostscript at 100 dpi, as it comes out on paper: an object whose zone
// colour is light in every channel is printed black, so it does not vanish
// on white paper; a darker zone colour is printed as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/file_commands.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"
#include "libraries/element_record.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PrintedViewTest : MainWindowTest {
  // File > Print to a PDF file, rendered by Ghostscript at 100 dpi; a null
  // picture when it failed.
  QImage PrintedPage() {
    const QString folder = QString::fromStdString(olx::testing::TestFolder());
    const QString pdf = folder + "/plan.pdf", png = folder + "/plan.png";
    QFile::remove(png);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    window->Files().Host().printer = &printer;
    EXPECT_EQ(Do(1041, 0), 1);  // File > Print
    window->Files().Host().printer = nullptr;
    QProcess p;
    p.start(QStandardPaths::findExecutable("gs"),
            {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r100", "-sOutputFile=" + png, pdf});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QImage(png);
  }
};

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

  const QImage page = PrintedPage();
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(CountPixels(page, 0xF0, 0xF0, 0xF0, 4), 0) << "the light outline is on the paper as it is";
  EXPECT_GT(CountPixels(page, 0, 0, 0, 30), 200) << "the light outline is printed black";
  EXPECT_GT(CountPixels(page, 0x00, 0xA0, 0x00, 30), 200) << "the green outline is printed green";
}

}  // namespace

namespace {

// A model whose stored view asks for monochrome output (the flag of the
// view record in the file, set here in the bytes of a saved file as another
// program would leave it): opened and printed, a green outline comes out
// black.
TEST_F(PrintedViewTest, AMonochromeViewFromTheFileIsPrintedInBlack) {
  if (QStandardPaths::findExecutable("gs").isEmpty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  ShowWindow(900, 700);
  M().NewModel();
  std::string green = "Green";
  const int zone = M().AddZone(green);
  M().SetZoneColour(zone, 0x00A000);
  M().currentZone = zone;
  const int floor =
      AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  M().objects[floor].zone = zone;
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  const std::string path = olx::testing::TestFolder() + "/mono.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // The view chunk: its 8-byte tag, a 4-byte length, then the view record
  // with the monochrome flag 232 bytes in.
  const qsizetype at = bytes.indexOf(QByteArray("C3Dv500", 7));
  ASSERT_GE(at, 0);
  const qsizetype flag = at + 8 + 4 + 232;
  ASSERT_LT(flag + 4, bytes.size());
  ASSERT_EQ(bytes.mid(flag, 4), QByteArray(4, '\0'));
  bytes[flag] = 1;
  ASSERT_TRUE(file.seek(0));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();
  ASSERT_TRUE(program.OpenModelFile(path));
  QApplication::processEvents();
  ASSERT_EQ(window->Canvas().canvas.monochrome, 1);
  const QImage page = PrintedPage();
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(CountPixels(page, 0x00, 0xA0, 0x00, 30), 0) << "no green on the paper";
  EXPECT_GT(CountPixels(page, 0, 0, 0, 30), 200) << "the outline is printed black";
}

}  // namespace

namespace {

// A Point element of radius 1000 mm beside a floor, with the grid colour
// set to red as the preferences set it: on the screen its circle is red,
// on paper grey (0x808080), so it shows the same on any printer.
TEST_F(PrintedViewTest, APointsRadiusIsPrintedGrey) {
  if (QStandardPaths::findExecutable("gs").isEmpty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  ShowWindow(900, 700);
  M().NewModel();
  std::string name = "Room";
  M().currentZone = M().AddZone(name);
  M().SetZoneColour(M().currentZone, 0x00A000);
  ElementRecord record{};
  InitElementRecord(record);
  record.type = kElementPoint;
  std::snprintf(record.name, sizeof record.name, "Wide_Point");
  record.properties[8] = 1000.0f;
  const int element = program.Library().AddElement(record, 0);
  ASSERT_GE(element, 0);
  AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  const int point = AddObject(kElementPoint, kObjPoint, {{6000, 1500, 0}});
  M().objects[point].material = M().objects[point].alternate = element;
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
  window->Canvas().canvas.gridColour = 0x0000E0;  // red, as the preferences' grid colour sets it
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  // The pictures with the circle and without it (radius 0): the circle
  // adds grid-coloured pixels on the screen and grey ones on paper, no red.
  auto screen = [this] {
    M().View()->Redraw(1);
    QApplication::processEvents();
    window->Canvas().canvas.Canvas()->Flush();
    return window->Canvas().canvas.Canvas()->Image()->copy();
  };
  auto radius = [&](float r) {
    program.Library().GetElement(element)->properties[8] = r;
  };
  const QImage shownWith = screen(), printedWith = PrintedPage();
  radius(0.0f);
  const QImage shownWithout = screen(), printedWithout = PrintedPage();
  ASSERT_FALSE(printedWith.isNull());
  ASSERT_FALSE(printedWithout.isNull());
  EXPECT_GT(CountPixels(shownWith, 0xE0, 0, 0, 0) - CountPixels(shownWithout, 0xE0, 0, 0, 0), 40)
      << "the circle in the grid colour on the screen";
  EXPECT_EQ(CountPixels(printedWith, 0xE0, 0, 0, 40), CountPixels(printedWithout, 0xE0, 0, 0, 40))
      << "no red circle on the paper";
  EXPECT_GT(CountPixels(printedWith, 0x80, 0x80, 0x80, 24) - CountPixels(printedWithout, 0x80, 0x80, 0x80, 24), 40)
      << "the circle printed grey";
}

}  // namespace
