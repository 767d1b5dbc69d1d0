// Saving, copying and printing drawings: picture files, SVG files and
// clipboard copies, printing to PDF, and the view each leaves as it found it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPrinter>
#include <QPainter>
#include <QPrinterInfo>
#include <QSvgRenderer>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/draw3d.h"
#include "common/drawing_output.h"
#include "common/graph2d.h"
#include "common/tests/graph_test_support.h"

using graphtest::Differing;
using graphtest::FakeImageControl;

namespace {

QString Path(const char* name) { return QString::fromStdString(olx::testing::TestFolder()) + "/" + name; }

// A file that cannot be opened gives an empty array, so the content checks of the callers fail
// instead of passing by accident.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects each reported message as a pair of caption and text for as long as the object lives.
// The handler captures this, so the destructor must replace it with an empty one; otherwise a
// later message would write into a destroyed vector.
struct Messages {
  std::vector<std::pair<QString, QString>> seen;
  Messages() {
    SetOutputMessageHandler([this](const QString& c, const QString& m) { seen.emplace_back(c, m); });
  }
  ~Messages() { SetOutputMessageHandler({}); }
};

// The hourly graph of an office day, shown in a 400 x 250 control.
struct Output : ::testing::Test {
  DrawCanvas canvas{400, 250};
  FakeImageControl control{400, 250};
  Graph2DClass g;
  Messages messages;
  // Read by modifierSource at the moment of each call, so a test can press or release Ctrl between
  // two saves without touching the graph.
  bool ctrl = false;
  void SetUp() override {
    g.AttachImage(&canvas, &control);
    g.modifierSource = [this] {
      KeyModifiers m;
      m.ctrl = ctrl;
      return m;
    };
    // Twenty-four hourly values: 0.9 for hours 8 to 17 and 0.1 for the rest.
    std::vector<float> hours(24, 0.1f);
    for (int h = 8; h < 18; ++h) hours[h] = 0.9f;
    g.SetSeries(kGraphHourly, hours.data());
    g.caption = "Office";
    g.Redraw(1);
    // The clipboard is shared by the whole process, so content left by an earlier test would
    // otherwise satisfy or upset the checks here.
    QGuiApplication::clipboard()->clear();
  }
  // Flush comes first so that pending drawing reaches the image. The copy is detached, which lets
  // a test compare it with the canvas after further drawing.
  QImage Shown() {
    canvas.Flush();
    return canvas.Image()->copy();
  }
  // The parts of the view that an output run may change while it draws elsewhere. Floats are
  // compared exactly, because a restored value has to be the saved one and not one worked out
  // again; the two pointers show that the graph is back on its own canvas and control.
  struct State {
    Point2D origin, scale;
    float fill, marker;
    int width, height, printing;
    DrawCanvas* canvas;
    ImageControl* image;
    bool operator==(const State& o) const {
      return origin.x == o.origin.x && origin.y == o.origin.y && scale.x == o.scale.x && scale.y == o.scale.y &&
             fill == o.fill && marker == o.marker && width == o.width && height == o.height &&
             printing == o.printing && canvas == o.canvas && image == o.image;
    }
  };
  State Keep() {
    State s{};
    s.origin = g.origin, s.scale = g.scale, s.fill = g.fillFactor, s.marker = g.markerSize;
    s.width = g.width, s.height = g.height, s.printing = g.printing, s.canvas = g.canvas, s.image = g.image;
    return s;
  }
};

TEST(OutputSizes, VectorFrameInHundredthsOfAMillimetre) {
  // Pixels times millimetres over device pixels, times 100: 800 * 320 / 1024 is 250 mm, giving
  // 25000, and 600 * 240 / 768 is 187.5 mm, giving 18750.
  const VectorFrame f = VectorFrameOf(800, 600, 320, 240, 1024, 768);
  EXPECT_EQ(f.left, 0);
  EXPECT_EQ(f.top, 0);
  EXPECT_EQ(f.right, 25000);
  EXPECT_EQ(f.bottom, 18750);
}

TEST(OutputSizes, PrintedSizeKeepsTheImageAspect) {
  // The tighter direction decides. At full width 800 x 400 needs a height of 4800 * 400 / 800 =
  // 2400, which fits. For 400 x 800 the full width would need 9600, more than 6600, so the height
  // is filled and the width becomes 3300.
  EXPECT_EQ(PrintPageSize(800, 400, 4800, 6600), QSize(4800, 2400));
  EXPECT_EQ(PrintPageSize(400, 800, 4800, 6600), QSize(3300, 6600));
  EXPECT_EQ(PrintPageSize(100, 0, 4800, 6600), QSize(4800, 0));
  EXPECT_EQ(PrintPageSize(0, 100, 4800, 6600), QSize(4800, 6600));  // no image: the whole page
}

TEST_F(Output, PictureFilesInTheirFormats) {
  const QImage shown = Shown();
  const struct {
    const char* name;
    int kind;
    const char* format;
  } cases[] = {{"graph.png", 4, "png"}, {"graph.bmp", 4, "bmp"}, {"graph.jpg", 5, "jpeg"}};
  // Kind 4 is used for both PNG and BMP, so the file name's extension has to settle the format.
  for (const auto& c : cases) {
    const QString path = Path(c.name);
    ASSERT_EQ(g.SaveImage(path, c.kind), 2) << c.name;
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), shown.size()) << c.name;
    // JPEG is lossy, so for kind 5 only the size is compared; the other two must give back every
    // pixel.
    if (c.kind == 4) {
      EXPECT_EQ(Differing(back, shown), 0) << c.name;
    }
  }
  EXPECT_TRUE(messages.seen.empty());
  EXPECT_EQ(Differing(Shown(), shown), 0);
}

TEST_F(Output, FailedFileSavesReportAndLeaveNothing) {
  // The folder is never created, so the file cannot be opened for writing. The path itself serves
  // as the caption of the message.
  const QString missing = Path("no such folder/graph.jpg");
  EXPECT_EQ(g.SaveImage(missing, 5), 0);
  ASSERT_EQ(messages.seen.size(), 1u);
  EXPECT_EQ(messages.seen[0].first, missing);
  EXPECT_FALSE(QFileInfo::exists(missing));

  EXPECT_EQ(g.SaveImage(Path("no such folder/graph.svg"), 3), 0);
  ASSERT_EQ(messages.seen.size(), 2u);
  EXPECT_EQ(messages.seen[1].second, "ERROR: Could not create metafile.");
}

TEST_F(Output, WithoutAnImageControlPictureKindsFail) {
  g.image = nullptr;
  // Kind 2 goes to the clipboard and kinds 4 and 5 to a file, which is why both places are checked
  // for leftovers. Each refusal reports once, giving three messages.
  for (int kind : {2, 4, 5}) {
    const QString path = Path("none.bmp");
    EXPECT_EQ(g.SaveImage(path, kind), 0) << kind;
    EXPECT_FALSE(QFileInfo::exists(path));
  }
  EXPECT_EQ(messages.seen.size(), 3u);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(mime == nullptr || !mime->hasImage());
}

TEST_F(Output, SvgFileIsARedrawInCopyModeAndTheViewIsKept) {
  const QImage shown = Shown();
  const State before = Keep();
  // A marker text: if saving to a file also went through the clipboard, it would be replaced.
  QGuiApplication::clipboard()->setText("untouched");
  const QString path = Path("graph.svg");
  ASSERT_EQ(g.SaveImage(path, 3), 1);
  const QByteArray svg = ReadAll(path);
  EXPECT_TRUE(svg.contains("<svg"));
  EXPECT_TRUE(svg.contains("Hourly Operational Profile"));
  EXPECT_TRUE(svg.contains("<desc>" + path.toUtf8()));
  EXPECT_TRUE(svg.contains("#ff0000"));  // the series in the cursor colour itself, not XORed
  EXPECT_TRUE(Keep() == before);
  EXPECT_EQ(Differing(Shown(), shown), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");

  // Rendered back, the SVG shows the graph where the screen shows it.
  QSvgRenderer renderer(path);
  ASSERT_TRUE(renderer.isValid());
  QImage back(400, 250, QImage::Format_RGB32);
  back.fill(Qt::white);
  QPainter p(&back);
  renderer.render(&p);
  p.end();
  graphtest::SavePicture(back, "graph_from_svg.png");
  // ToScreen uses the restored view of the graph, so red near these positions shows that the SVG
  // has the same placement as the screen. The 9 x 9 window and the loose colour limits allow for
  // smoothed edges and small shifts.
  for (int i : {3, 10, 20}) {
    Point2D pt;
    g.series.PointPosition(pt, i);
    float c[2];
    g.ToScreen(c, pt.x, pt.y);
    int red = 0;
    for (int y = int(c[1]) - 4; y <= int(c[1]) + 4; ++y) {
      for (int x = int(c[0]) - 4; x <= int(c[0]) + 4; ++x) {
        const QRgb px = back.pixel(x, y);
        red += (qRed(px) > 200 && qGreen(px) < 120 && qBlue(px) < 120) ? 1 : 0;
      }
    }
    EXPECT_GT(red, 4) << i;
  }
}

TEST_F(Output, ClipboardCopiesByKindAndCtrl) {
  // Kind 0 lets Ctrl choose: 2 for a bitmap alone, 1 for SVG with a bitmap beside it. Kind 1 gives
  // SVG without Ctrl, kind 2 stays a bitmap even with it, and 7 behaves like 1.
  struct Case {
    int kind;
    bool ctrl;
    int result;
    bool svg;
  } cases[] = {{0, false, 2, false}, {0, true, 1, true}, {1, false, 1, true},
               {2, true, 2, false},  {7, false, 1, true}};
  for (const Case& c : cases) {
    QGuiApplication::clipboard()->clear();
    ctrl = c.ctrl;
    ASSERT_EQ(g.SaveImage("Graph", c.kind), c.result) << c.kind;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->hasFormat("image/svg+xml"), c.svg) << c.kind;
    EXPECT_TRUE(mime->hasImage()) << c.kind;  // a bitmap always
    if (c.svg) {
      EXPECT_TRUE(mime->data("image/svg+xml").contains("Hourly Operational Profile"));
    }
    const QImage bitmap = qvariant_cast<QImage>(mime->imageData());
    EXPECT_EQ(bitmap.size(), QSize(400, 250));
  }
  EXPECT_TRUE(messages.seen.empty());
}

TEST_F(Output, RedrawThatThrowsGivesTheDrawingBack) {
  const State before = Keep();
  // The exception strikes in the middle of an output run. SaveImage has to catch it, put the view
  // back, return 0 and pass on the exception's text as the message; Print must likewise return 0
  // with the view restored.
  g.redrawHandler = [](int) { throw std::runtime_error("out of pens"); };
  EXPECT_EQ(g.SaveImage("Graph", 1), 0);
  EXPECT_TRUE(Keep() == before);
  ASSERT_EQ(messages.seen.size(), 1u);
  EXPECT_EQ(messages.seen[0].second, "out of pens");

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path("thrown.pdf"));
  EXPECT_EQ(g.Print("Graph", &printer), 0);
  EXPECT_TRUE(Keep() == before);
}

TEST_F(Output, PrintsToPdfScaledToThePageAndRestoresTheView) {
  const QImage shown = Shown();
  const State before = Keep();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path("graph.pdf"));
  int printedWidth = 0, printedHeight = 0, printedFlag = 0;
  float printedScale = 0;
  DrawCanvas* printedCanvas = nullptr;
  // The page settings exist only while Print runs, so they are recorded from inside the redraw.
  // The handler stands in for the normal drawing and therefore has to call DrawByKind itself, or
  // the page would have no graph.
  g.redrawHandler = [&](int) {
    printedWidth = g.width, printedHeight = g.height, printedFlag = g.printing;
    printedScale = g.scale.x;
    printedCanvas = g.canvas;
    g.DrawByKind(&g.caption);
  };
  ASSERT_EQ(g.Print("Office graph", &printer), 1);
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  EXPECT_EQ(QSize(printedWidth, printedHeight), PrintPageSize(400, 250, page.width(), page.height()));
  EXPECT_EQ(printedFlag, 1);
  EXPECT_NE(printedCanvas, &canvas);
  // A page has far more pixels across than the 400 of the control; a printed width of 4800, for
  // example, is already 12 times as wide.
  EXPECT_GT(printedScale, 10.0f * before.scale.x);
  EXPECT_TRUE(Keep() == before);
  EXPECT_EQ(Differing(Shown(), shown), 0);
  const QByteArray pdf = ReadAll(Path("graph.pdf"));
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_GT(pdf.size(), 1000);
}

TEST_F(Output, UnwritablePrintFileIsReported) {
  const State before = Keep();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // Printing to a file in a missing folder cannot start, and this gives the same message as having
  // no printer at all.
  printer.setOutputFileName(Path("no such folder/graph.pdf"));
  EXPECT_EQ(g.Print("Office graph", &printer), 0);
  ASSERT_EQ(messages.seen.size(), 1u);
  EXPECT_EQ(messages.seen[0].second, "ERROR: Could not initialise printer.\nAborting print...");
  EXPECT_TRUE(Keep() == before);
}

TEST_F(Output, NoPrinterIsReportedAndTheViewStays) {
  // Without a printer argument the result depends on the machine; where a default printer exists,
  // this call could start a real print job.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed here";
  const State before = Keep();
  EXPECT_EQ(g.Print("Office graph"), 0);
  ASSERT_EQ(messages.seen.size(), 1u);
  EXPECT_EQ(messages.seen[0].first, "Office graph");
  EXPECT_EQ(messages.seen[0].second, "ERROR: Could not initialise printer.\nAborting print...");
  EXPECT_TRUE(Keep() == before);
}

// A 3-D drawing: a box in plan, with its print hook.
struct BoxView : Draw3DClass {
  int finished = 0;
  int printingSeen = 0;
  float markerSeen = 0;
  // Notes the print flag and marker size in force during the redraw, since both are put back
  // before the caller can look. The outline is a closed 4000 x 3000 rectangle, ending where
  // MoveTo3D began.
  void Redraw(int) override {
    printingSeen = printing;
    markerSeen = view.markerSize;
    SetPen(clBlack, psSolid, 1);
    MoveTo3D(0, 0, 0);
    LineTo3D(4000, 0, 0);
    LineTo3D(4000, 3000, 0);
    LineTo3D(0, 3000, 0);
    LineTo3D(0, 0, 0);
  }
  void FinishPrint() override { ++finished; }
};

TEST(Output3D, PrintAndSvgRestoreTheWholeViewAndOptionBits) {
  Messages messages;
  DrawCanvas canvas(300, 200);
  FakeImageControl control(300, 200);
  BoxView v;
  v.AttachImage(&canvas, &control);
  v.view.kind = kPlan;
  v.SetMinExtents(0, 0, 0);
  v.SetMaxExtents(4000, 3000, 3000);
  v.FitView(0.9f, 300, 200);
  // An arbitrary value that a fitted marker size is unlikely to hit, so a change during printing
  // and the return afterwards both show.
  v.view.markerSize = 123.0f;
  v.optionBits = 1 | 8;  // keep the marker size on the screen
  const ViewRecord before = v.view;

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path("box.pdf"));
  ASSERT_EQ(Print(v, "Box", &printer), 1);
  EXPECT_EQ(v.finished, 1);
  EXPECT_EQ(v.printingSeen, 1);
  EXPECT_NE(v.markerSeen, 123.0f);  // worked out for the page
  // Comparing the bytes covers the whole record, so a field added to ViewRecord later is checked
  // without changing this test.
  EXPECT_EQ(std::memcmp(&v.view, &before, sizeof before), 0);
  EXPECT_EQ(v.optionBits, 1 | 8);
  EXPECT_EQ(v.printing, 0);
  EXPECT_EQ(v.canvas, &canvas);
  EXPECT_EQ(v.width, 300);
  EXPECT_TRUE(ReadAll(Path("box.pdf")).startsWith("%PDF"));

  ASSERT_EQ(SaveImage(v, Path("box.svg"), 3), 1);
  // Redraw overwrites this on each call, so a redraw for the SVG with the flag at 0 would show
  // here.
  EXPECT_EQ(v.printingSeen, 1);
  EXPECT_EQ(v.printing, 0);
  EXPECT_EQ(std::memcmp(&v.view, &before, sizeof before), 0);
  EXPECT_TRUE(ReadAll(Path("box.svg")).contains("<svg"));
  // Picture kinds save what the canvas already holds, so the box has to be drawn on it first.
  v.Redraw(1);
  ASSERT_EQ(SaveImage(v, Path("box.png"), 4), 2);
  graphtest::SavePicture(QImage(Path("box.png")), "box_plan.png");
  EXPECT_TRUE(messages.seen.empty());
}

}  // namespace
