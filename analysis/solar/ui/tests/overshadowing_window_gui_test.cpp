// The overshadowing window offscreen: kinds and flags from its menus, the
// sun dragged with Shift and Alt, the lock, zoom, the shading calculation of
// the shown surface with its sky results, loading tables that are missing,
// the export, and the picture saved as PNG, SVG and PDF and copied.
#include "analysis/solar/ui/overshadowing_window.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>

#include <QApplication>

#include <array>
#include <cstring>
#include <vector>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QTest>

#include "analysis/grid/legend.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sun_path_diagram.h"
#include "common/drawing_output.h"
#include "common/sun_position.h"
#include "common/widgets/drawing_panel.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/test_folder.h"

namespace {

// Offscreen stage shared by the tests: a north-facing wall with one window, a block in front of
// it, and a host whose hooks record each call in a member or return a canned answer the test can
// change. The host holds raw pointers to the members and its lambdas capture this, so a scene must
// stay at one address. The model, sun, diagram, legend and tables are declared before the window,
// so they outlive it.
struct WindowScene {
  WindowScene() : analysis(&model) {
    raytest::ResetModel(model);
    const int zone = raytest::AddZone(model, "Room");
    wall = raytest::AddRectangle(model, zone, kWall, 2, 0.0f, 0.0f, 0.0f, 6000.0f, 3000.0f);
    window = raytest::AddRectangle(model, zone, kWindow, 2, 0.0f, 2000.0f, 1000.0f, 4000.0f, 2000.0f, raytest::kGlass);
    raytest::LinkOpening(model, wall, window);
    // A block 6 m north of the window, which faces north.
    raytest::AddBox(model, zone, Vector3D(0.0f, 6000.0f, 0.0f), Vector3D(6000.0f, 9000.0f, 6000.0f));
    // The window shows an object only for a single selection. With a count of 2 and no lock, the
    // shown object is -1.
    model.selectedCount = 1;
    model.currentObject = window;
    // The latitude is passed in radians: 51.5 degrees times 0.017453292 is about 0.8988.
    sun.SetLocation(51.5f * 0.017453292f, 0.0f, 0.0f);
    sun.SetDayAndHour(172, 12.0f);
    OvershadowingHost h;
    h.model = &model;
    h.analysis = &analysis;
    h.sun = &sun;
    h.diagram = &diagram;
    h.legend = &legend;
    h.tables = &tables;
    h.colours.canvas = 0xFFFFFF;
    h.colours.deflt = 0x000000;
    h.sunChanged = [this] { ++sunChanges; };
    h.status = [this](const std::string& s) { status = s; };
    h.runCommand = [this](int c) { commands.push_back(c); return 1; };
    // Every question is answered yes, so a test that expects no follow-up must check that the list
    // of questions stays empty.
    h.ask = [this](const std::string& q) { questions.push_back(q); return true; };
    h.message = [this](const std::string& m) { messages.push_back(m); };
    h.openFile = [this](const std::string& p) { opened = p; };
    // No model file is written under this name. The path matters because the shading side file is
    // looked for beside it, with the extension .shd.
    h.modelPath = [] { return olx::testing::TestFolder() + "/missing.olx"; };
    // Stands in for the save dialog. It records the filter offered and returns the chosen path and
    // filter index, and an empty path acts as a cancelled dialog.
    h.saveFileName = [this](const std::string&, const std::string& filter, int* index) {
      filters.push_back(filter);
      *index = chosenFilter;
      return chosenPath;
    };
    // Records the kind, maximum and minimum offered before it may overwrite them. A negative
    // answer is a cancel and leaves both limits untouched; an answer of 0 or more writes 60 and
    // 20.
    h.customScale = [this](int kind, float* maximum, float* minimum) {
      scaleOffered.push_back({float(kind), *maximum, *minimum});
      if (scaleAnswer >= 0) *maximum = 60.0f, *minimum = 20.0f;
      return scaleAnswer;
    };
    h.showHelp = [this](const std::string& topic) { helpTopics.push_back(topic); };
    // Without a stress function set by the test this returns 0, the answer of a failed run.
    h.solarStress = [this](SunPathDiagram& d, int object) { return stress ? stress(d, object) : 0; };
    w = std::make_unique<OvershadowingWindow>(std::move(h));
    // A fixed size keeps the pixel coordinates and pixel counts in the tests comparable, and the
    // events are processed so that showing and resizing are done before a test reads the picture.
    w->resize(500, 500);
    w->show();
    QApplication::processEvents();
  }
  // The deep copy keeps this moment's pixels. Without it a later redraw could change the picture a
  // test holds for comparison.
  QImage Picture() { return w->Image()->Canvas().Image()->copy(); }

  // Declared first, so it is set up before the model is built and is still there when the model
  // and the window are destroyed.
  raytest::ScopedTestElements elements;
  Model3DClass model;
  AnalysisClass analysis;
  SunPositionClass sun;
  SunPathDiagram diagram;
  SimpleLegendClass legend;
  ShadingTableSet tables;
  std::unique_ptr<OvershadowingWindow> w;
  int wall = -1, window = -1;
  int sunChanges = 0;
  std::string status, opened;
  std::vector<int> commands;
  std::vector<std::string> questions, messages;
  std::vector<std::string> filters, helpTopics;
  std::string chosenPath;
  int chosenFilter = 0;
  std::vector<std::array<float, 3>> scaleOffered;
  // Starts as a cancel, so the scale changes only in a test that sets an answer of 0 or more.
  int scaleAnswer = -1;
  std::function<int(SunPathDiagram&, int)> stress;
};

// Counts the pixels that differ, adding 1 for each unequal pair. The loops run over the size of a,
// so b must be at least as large.
int Changed(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// Searches the menu depth first, looking into each submenu before going on to the next item. The
// text must match in full, including the & of the shortcut and any leading space, as in " &Hour
// Lines". Returns null when nothing matches.
QAction* Item(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
    if (a->menu())
      if (QAction* b = Item(a->menu(), text)) return b;
  }
  return nullptr;
}

}  // namespace

TEST(OvershadowingWindow, ShowsTheDiagramOfTheSelectedWindowWithItsObstruction) {
  WindowScene s;
  EXPECT_EQ(s.w->windowTitle(), "ORIELUX: Overshadowing");
  EXPECT_TRUE(s.w->isWindow());
  EXPECT_EQ(s.w->Pass().shownObject, s.window);
  EXPECT_GT(s.w->Pass().drawnOutlines, 0);
  EXPECT_TRUE(s.diagram.flags & kSunPathOrientation);
  // The diagram's warning is the window's own, not the main status line's.
  auto* status = s.w->findChild<QLabel*>("LabelDiagramStatus");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text().toStdString(), kGeometricCentreWarning);
  EXPECT_NE(s.status, kGeometricCentreWarning);
  EXPECT_GT(s.w->Image()->width(), 300);
}

// Each picture is compared with the one before it, so neighbours in the list must be different
// kinds. The list ends with the stereographic diagram, which is why the kind is 0 after the loop.
TEST(OvershadowingWindow, EveryKindFromTheMenuDrawsAndTheSameKindChangesNothing) {
  WindowScene s;
  QImage last = s.Picture();
  for (const char* text : {"Sp&herical Projection", "&Equidistant Projection", "&BRE Sunpath Indicator",
                           "&Orthographic Projection", "&Waldram Diagram", "&Tabulated Data",
                           "&Stereographic Diagram"}) {
    QAction* a = Item(s.w->DisplayMenu(), text);
    ASSERT_NE(a, nullptr) << text;
    a->trigger();
    const QImage now = s.Picture();
    // The threshold of 500 pixels keeps a small change, such as a few redrawn points, from passing
    // as a new diagram.
    EXPECT_GT(Changed(last, now), 500) << text;
    last = now;
  }
  EXPECT_EQ(s.diagram.kind, 0);
  // Coefficients show kind 6 with flag 16; choosing the kind again keeps it.
  s.diagram.flags |= kSunPathCalculated;
  Item(s.w->DisplayMenu(), "Display Shading &Coefficients")->trigger();
  EXPECT_EQ(s.diagram.kind, 6);
  EXPECT_TRUE(s.diagram.flags & kSunPathCoefficients);
  s.w->SetKind(6);
  EXPECT_TRUE(s.diagram.flags & kSunPathCoefficients);
  // "Tabulated Data" shows the daily table again.
  Item(s.w->DisplayMenu(), "&Tabulated Data")->trigger();
  EXPECT_FALSE(s.diagram.flags & kSunPathCoefficients);
}

TEST(OvershadowingWindow, PointFlagsExcludeEachOtherAndHighlightsToggle) {
  WindowScene s;
  Item(s.w->DisplayMenu(), "Pts of Equal &Daylight Factor")->trigger();
  EXPECT_TRUE(s.diagram.flags & kSunPathPointsB);
  // Choosing the second kind of points must clear the flag of the first, because only one of them
  // may be set at a time.
  Item(s.w->DisplayMenu(), "Pts of Equal S&ky Factor")->trigger();
  EXPECT_FALSE(s.diagram.flags & kSunPathPointsB);
  EXPECT_TRUE(s.diagram.flags & kSunPathPointsC);
  Item(s.w->DisplayMenu(), " &Hour Lines")->trigger();
  EXPECT_EQ(s.diagram.highlight, 5);
  // Choosing the highlight that is already on switches it off, so the value goes from 5 back to 0.
  Item(s.w->DisplayMenu(), " &Hour Lines")->trigger();
  EXPECT_EQ(s.diagram.highlight, 0);
}

TEST(OvershadowingWindow, DraggingTheSunWithShiftMovesTheDateAndWithAltTheTime) {
  WindowScene s;
  s.sun.SetDayAndHour(100, 10.0f);
  s.w->RedrawDiagram();
  // Finds the pixel where the sun would stand on day 250 at 15:00, while the real sun stays at day
  // 100 and 10:00. The pixel differs from the sun in both date and time, so each modifier key can
  // be seen to change one of them and leave the other.
  SunPositionClass target = s.sun;
  target.SetDayAndHour(250, 15.0f);
  float p[2], q[2];
  // The direction becomes a point of the drawing first, with the azimuth negated, and then a
  // screen pixel. The mouse calls take whole pixels, hence the casts below.
  s.diagram.PlotDirection(p, -target.azimuth, target.altitude, target.latitude);
  s.w->Drawing().ToScreen(q, p[0], p[1]);
  const QImage before = s.Picture();
  // Press and release fall on the same pixel with no move between them, which is enough to move
  // the sun. The pair reports a single change.
  s.w->MouseDown(Qt::LeftButton, Qt::ShiftModifier, int(q[0]), int(q[1]));
  s.w->MouseUp(Qt::LeftButton, Qt::ShiftModifier, int(q[0]), int(q[1]));
  EXPECT_FLOAT_EQ(s.sun.hour, 10.0f);
  EXPECT_NE(s.sun.dayOfYear, 100);
  EXPECT_EQ(s.sunChanges, 1);
  EXPECT_GT(Changed(before, s.Picture()), 0);
  // Keeps the date that the Shift drag arrived at, since the Alt drag must change the time and
  // leave this date alone.
  const int day = s.sun.dayOfYear;
  s.w->MouseDown(Qt::LeftButton, Qt::AltModifier, int(q[0]), int(q[1]));
  s.w->MouseUp(Qt::LeftButton, Qt::AltModifier, int(q[0]), int(q[1]));
  EXPECT_EQ(s.sun.dayOfYear, day);
  EXPECT_NE(s.sun.hour, 10.0f);
  // With another highlight the sun stays, but the release still reports.
  s.diagram.highlight = 3;
  const float hour = s.sun.hour;
  s.w->MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
  s.w->MouseUp(Qt::LeftButton, Qt::NoModifier, 10, 10);
  EXPECT_FLOAT_EQ(s.sun.hour, hour);
  // One report for each of the three press and release pairs: Shift, Alt and the plain click that
  // left the sun alone.
  EXPECT_EQ(s.sunChanges, 3);
}

TEST(OvershadowingWindow, LockKeepsTheObjectWhenTheSelectionChanges) {
  WindowScene s;
  s.w->ToggleLock();
  EXPECT_EQ(s.diagram.lockedObject, s.window);
  // Two selected objects leave none to show, so the window can stay on the diagram only through
  // the lock. The same selection gives -1 once the lock is off.
  s.model.selectedCount = 2;
  s.w->RedrawDiagram();
  EXPECT_EQ(s.w->Pass().shownObject, s.window);
  s.w->ToggleLock();
  EXPECT_EQ(s.diagram.lockedObject, -1);
  s.w->RedrawDiagram();
  EXPECT_EQ(s.w->Pass().shownObject, -1);
}

TEST(OvershadowingWindow, ZoomAndPanChangeTheViewAndFitRestoresIt) {
  WindowScene s;
  // The scale the window opens with is the fitted one, so ZoomToFit must come back to this value
  // after zooming in.
  const float scale = s.w->Drawing().scale.x;
  s.w->ZoomIn();
  EXPECT_GT(s.w->Drawing().scale.x, scale);
  s.w->ZoomToFit();
  EXPECT_FLOAT_EQ(s.w->Drawing().scale.x, scale);
  const float ox = s.w->Drawing().origin.x;
  // A drag of 60 pixels to the right with the right button pans the view, so the horizontal origin
  // has to move.
  s.w->MouseDown(Qt::RightButton, Qt::NoModifier, 100, 100);
  s.w->MouseMove(Qt::RightButton, Qt::NoModifier, 160, 100);
  s.w->MouseUp(Qt::RightButton, Qt::NoModifier, 160, 100);
  EXPECT_NE(s.w->Drawing().origin.x, ox);
}

TEST(OvershadowingWindow, CalculatedShadingGivesTheGridItsSkyFactorsAndExport) {
  WindowScene s;
  // Steps of 10 degrees divide the sky into 360 / 10 = 36 columns and 90 / 10 = 9 rows, the
  // numbers expected in the exported file below. They must be set before the calculation that
  // fills the grid.
  s.diagram.SetGridSteps(10.0f, 10.0f);
  // This setting lives outside the scene and keeps its value from one test to the next, so each
  // test that runs a calculation sets it for itself.
  ShadingMaskAccuracy() = kAccuracyLow;
  ASSERT_EQ(s.w->CalculateShading(false), 1);
  EXPECT_TRUE(s.diagram.flags & kSunPathCalculated);
  EXPECT_EQ(s.diagram.gridObject, s.window);
  // The block in front cuts the vertical sky component below 39.6 %.
  EXPECT_GT(s.diagram.verticalSkyComponent, 5.0f);
  EXPECT_LT(s.diagram.verticalSkyComponent, 39.0f);
  EXPECT_LT(s.diagram.unweightedVisible, 100.0f);
  // The path has no extension. The export adds .txt and passes the full name to the hook that
  // opens the file.
  const std::string path = olx::testing::TestFolder() + "/shading";
  ASSERT_EQ(s.w->ExportShadingData(path), 1);
  EXPECT_EQ(s.opened, path + ".txt");
  QFile f(QString::fromStdString(path + ".txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("shading: 36  9"));
}

TEST(OvershadowingWindow, SolarStressRunsAfterTheShadingAndAFailedRunKeepsTheOvershadowing) {
  // The stress run that fails (no climate: it says so itself) leaves the
  // overshadowing grid without a second message claiming it is missing.
  WindowScene s;
  ShadingMaskAccuracy() = kAccuracyLow;
  int runs = 0;
  int answer = 0;
  // The answer is captured by reference, so the same hook can fail first and succeed later. The
  // checks inside prove the order: when the stress run starts, the shading of the shown window is
  // already calculated.
  s.stress = [&](SunPathDiagram& d, int object) {
    ++runs;
    EXPECT_EQ(object, s.window);
    EXPECT_TRUE(d.flags & kSunPathCalculated);
    return answer;
  };
  // The stress run answers 0 here. The whole calculation still returns 1, because the
  // overshadowing grid is good, and the mode falls back from 1 to 0 to match that grid.
  s.diagram.stressMode = 1;
  ASSERT_EQ(s.w->CalculateShading(false), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(s.diagram.stressMode, 0);
  EXPECT_TRUE(s.messages.empty());
  // With a run that succeeds the stress mode stays as it was chosen.
  answer = 1;
  s.diagram.stressMode = 2;
  ASSERT_EQ(s.w->CalculateShading(false), 1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(s.diagram.stressMode, 2);
  // Not run in plain shading mode.
  s.diagram.stressMode = 0;
  ASSERT_EQ(s.w->CalculateShading(false), 1);
  EXPECT_EQ(runs, 2);
}

// The daily table writes the grid's value at the sun with the legend's units:
// a stress run made while the tables are shown names watts, and an
// overshadowing run after it percent, as the diagrams' key would.
TEST(OvershadowingWindow, TheTablesNameTheUnitsOfTheGridJustCalculated) {
  WindowScene s;
  ShadingMaskAccuracy() = kAccuracyLow;
  ASSERT_EQ(s.w->CalculateShading(false), 1);
  EXPECT_STREQ(s.legend.units, "(%)");
  // The tables are put on show before the stress run, so the units have to be right without a
  // change of diagram kind in between.
  Item(s.w->DisplayMenu(), "&Tabulated Data")->trigger();
  ASSERT_EQ(s.diagram.kind, 6);
  s.stress = [](SunPathDiagram& d, int) {
    d.stressMaximum = 500.0f;
    return 1;
  };
  s.diagram.stressMode = 1;
  ASSERT_EQ(s.w->CalculateShading(false), 1);
  EXPECT_STREQ(s.legend.units, "(Watts)");
  // Back in plain shading mode, the next run must replace the watts left by the stress run with
  // percent.
  s.diagram.stressMode = 0;
  ASSERT_EQ(s.w->CalculateShading(false), 1);
  EXPECT_STREQ(s.legend.units, "(%)");
}

TEST(OvershadowingWindow, MissingTablesAskToCalculateTheAdjacencies) {
  WindowScene s;
  // The ask hook says yes, so the question is followed by one command. That command is only
  // recorded here, and the load itself still returns 0.
  EXPECT_EQ(s.w->LoadTables(), 0);
  ASSERT_EQ(s.questions.size(), 1u);
  EXPECT_EQ(s.questions[0], "No shading tables found.  Would you like to calculate inter-zonal adjacencies now?");
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0], 9001);
}

// A side file that is there but damaged is reported as damaged, from the
// window's own menu item: no question about a missing file, no adjacency run
// that would write over it, and the tables in memory stay as they were.
TEST(OvershadowingWindow, ADamagedSideFileIsNamedAndTheTablesInMemoryStay) {
  // One damaged file: a label for the failure output, the bytes to write and a fragment of the
  // message expected for it.
  struct Case {
    const char* name;
    std::vector<char> bytes;
    const char* said;
  };
  // The same stamp goes into the file and the model, so a difference in stamps cannot be what
  // makes the load fail.
  const std::int32_t stamp = 1700000123;
  // Builds the 8 bytes at the head of a side file: the stamp in bytes 0 to 3 and the magic number
  // in bytes 4 to 7, both in the machine's own byte order.
  auto header = [&](std::int32_t magic) {
    std::vector<char> b(8);
    std::memcpy(b.data(), &stamp, 4);
    std::memcpy(b.data() + 4, &magic, 4);
    return b;
  };
  std::vector<char> cut = header(191822);
  // Gives 8 + 332 + 170 = 510 bytes, where two whole tables would need 8 + 2 * 332 = 672. Growing
  // the vector keeps the header and fills the rest with zeros.
  cut.resize(8 + 332 + 170, 0);  // one table and half of the next
  std::vector<char> foreign = header(12345);
  // Exactly one whole table long, so the length is right and only the magic number can be the
  // reason for the refusal.
  foreign.resize(8 + 332, 0);
  const std::vector<Case> cases = {
      {"cut in the middle of a table", cut, "cut short"},
      {"another file's magic", foreign, "not a shading side file"},
      {"two bytes", {'\x01', '\x02'}, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so the messages, questions and tables counted below come from
    // this file alone.
    WindowScene s;
    s.model.adjacencyStamp = stamp;
    // A table with a marked cell is put in memory before the load. Finding its count, owner and
    // the value 55 afterwards shows that the failed load neither cleared nor replaced it.
    const int kept = s.tables.AddTable(s.window);
    s.tables.Table(kept)->cells[40] = 55;
    // The model path of the scene with .olx replaced by .shd. Truncating on open matters because
    // the cases differ in length and may reuse the same file.
    QFile side(QString::fromStdString(olx::testing::TestFolder() + "/missing.shd"));
    ASSERT_TRUE(side.open(QIODevice::WriteOnly | QIODevice::Truncate));
    side.write(c.bytes.data(), qint64(c.bytes.size()));
    side.close();
    QAction* load = s.w->findChild<QAction*>("MenuLoadTables");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text(), "&Load Shading Tables");
    load->trigger();
    EXPECT_TRUE(s.questions.empty());
    EXPECT_TRUE(s.commands.empty());
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_NE(s.messages[0].find(c.said), std::string::npos) << s.messages[0];
    EXPECT_NE(s.messages[0].find("No shading tables were loaded from it."), std::string::npos) << s.messages[0];
    ASSERT_EQ(s.tables.Count(), 1);
    EXPECT_EQ(s.tables.Table(0)->cells[40], 55);
    EXPECT_EQ(s.tables.Table(0)->owner, s.window);
    // An unchanged length on disk shows that nothing was written over the damaged file.
    EXPECT_EQ(side.size(), qint64(c.bytes.size()));
  }
}

TEST(OvershadowingWindow, ShadingWithoutASurfaceSaysSo) {
  WindowScene s;
  s.model.selectedCount = 0;
  EXPECT_EQ(s.w->CalculateShading(false), 0);
  // Counted before the export is tried, so the one message belongs to the calculation.
  EXPECT_EQ(s.messages.size(), 1u);
  EXPECT_EQ(s.w->ExportShadingData(olx::testing::TestFolder() + "/x.txt"), 0);
}

TEST(OvershadowingWindow, SavesPngSvgAndPdfAndCopies) {
  WindowScene s;
  const std::string dir = olx::testing::TestFolder();
  // A path given by the caller is used without asking for one, and its extension selects the
  // format.
  ASSERT_EQ(s.w->SavePicture(dir + "/d.png"), 1);
  EXPECT_EQ(s.status, "Sunpath saved as bitmap.");
  QImage png(QString::fromStdString(dir + "/d.png"));
  EXPECT_EQ(png.size(), s.Picture().size());
  ASSERT_EQ(s.w->SavePicture(dir + "/d.svg"), 1);
  QFile svg(QString::fromStdString(dir + "/d.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray svgText = svg.readAll();
  EXPECT_TRUE(svgText.contains("<svg"));
  // The title is found as plain characters, so the drawing's text must be written to the SVG as
  // text and not as outlines.
  EXPECT_TRUE(svgText.contains("Stereographic Diagram"));
  ASSERT_EQ(s.w->SavePicture(dir + "/d.pdf"), 1);
  QFile pdf(QString::fromStdString(dir + "/d.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
  EXPECT_GT(s.w->CopyPicture(kCopyPicture), 0);
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  // After saving the window shows its picture again.
  EXPECT_GT(s.w->Pass().drawnOutlines, 0);
}

// A name typed without an extension in "Save Sunpath Image" is saved as the
// file type chosen in the dialog, with that type's extension; a name with an
// extension of its own keeps it.
TEST(OvershadowingWindow, ABareNameIsSavedAsTheTypeChosenInTheDialog) {
  WindowScene s;
  const std::string dir = olx::testing::TestFolder();
  // An empty argument makes SavePicture ask for a name, which the hook answers with this path and
  // the filter index below. The index counts from 0.
  s.chosenPath = dir + "/bare";
  s.chosenFilter = 3;  // "JPEG Picture (*.jpg)"
  ASSERT_EQ(s.w->SavePicture(""), 1);
  EXPECT_EQ(s.status, "Sunpath saved as JPEG.");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/bare")));
  QFile jpeg(QString::fromStdString(dir + "/bare.jpg"));
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(jpeg.read(3).startsWith("\xFF\xD8\xFF"));  // the JPEG start-of-image marker
  s.chosenFilter = 0;  // "SVG Picture (*.svg)"
  ASSERT_EQ(s.w->SavePicture(""), 1);
  EXPECT_EQ(s.status, "Sunpath saved as metafile.");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir + "/bare.svg")));
  // The SVG filter is still chosen from the step before, so a bitmap here proves that a typed
  // extension outranks the filter.
  s.chosenPath = dir + "/typed.png";
  ASSERT_EQ(s.w->SavePicture(""), 1);
  EXPECT_EQ(s.status, "Sunpath saved as bitmap.");
  EXPECT_FALSE(QImage(QString::fromStdString(dir + "/typed.png")).isNull());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/typed.png.svg")));
}

TEST(OvershadowingWindow, ExportOffersTheHtb2MaskAndTheTableOnlyWithCalculatedShading) {
  WindowScene s;
  s.tables.CreateTables();
  const int t = s.tables.AddTable(s.window);
  s.tables.Table(t)->cells[17] = 100;
  // The object refers to its mask by table index. This makes a mask available without any
  // calculated shading, so a single filter is offered.
  s.model.objects[s.window].shadingMask = t;
  s.chosenPath = olx::testing::TestFolder() + "/mask";
  ASSERT_EQ(s.w->ExportShadingData(), 1);
  ASSERT_EQ(s.filters.size(), 1u);
  EXPECT_EQ(s.filters[0], "HTB2 Shading Mask (*.txt)");
  EXPECT_EQ(s.opened, s.chosenPath + ".txt");
  QFile mask(QString::fromStdString(s.opened));
  ASSERT_TRUE(mask.open(QIODevice::ReadOnly));
  const QByteArray text = mask.readAll();
  // The object number is filled with zeros on the left to four digits, so object 7 would be
  // written as Win0007.
  EXPECT_TRUE(text.startsWith("\n!MASK 'Win" + QByteArray::number(s.window).rightJustified(4, '0') + "'\n 0.00"));
  EXPECT_TRUE(text.endsWith("!END\n"));

  // With calculated shading both kinds are offered; the second is the table.
  s.diagram.SetGridSteps(10.0f, 10.0f);
  ShadingMaskAccuracy() = kAccuracyLow;
  ASSERT_EQ(s.w->CalculateShading(false), 1);
  s.chosenPath = olx::testing::TestFolder() + "/table.txt";
  // The index counts from 0, so 1 selects the second filter, the table. The path already ends in
  // .txt and is used as it stands.
  s.chosenFilter = 1;
  ASSERT_EQ(s.w->ExportShadingData(), 1);
  EXPECT_EQ(s.filters.back(), "HTB2 Shading Mask (*.txt);;ASCII Table (*.txt)");
  QFile table(QString::fromStdString(s.chosenPath));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  EXPECT_TRUE(table.readAll().contains("shading: 36  9"));
  // A cancelled dialog writes nothing.
  s.chosenPath.clear();
  // Still holds the name from the export before, so it is emptied to show that the cancelled one
  // opens nothing.
  s.opened.clear();
  EXPECT_EQ(s.w->ExportShadingData(), 0);
  EXPECT_TRUE(s.opened.empty());
}

TEST(OvershadowingWindow, CustomiseScaleTakesTheChosenKindAndRangeAndCancelKeepsThem) {
  WindowScene s;
  ASSERT_NE(Item(s.w->DisplayMenu(), "C&ustomise Scale..."), nullptr);
  // The colour scale is static and shared by all legends. It is remembered here and put back at
  // the end, so that other tests don't inherit the changed one.
  const int before = SimpleLegendClass::GetColourScale();
  // A minimum of 0 and a maximum of 100 in 10 bands. The dialog must be offered these limits, and
  // the band count must outlast the change of range.
  s.legend.SetRange(0.0f, 100.0f, 10.0f, 10);
  s.scaleAnswer = -1;
  Item(s.w->DisplayMenu(), "C&ustomise Scale...")->trigger();
  ASSERT_EQ(s.scaleOffered.size(), 1u);
  EXPECT_EQ(s.scaleOffered[0][0], float(before));
  EXPECT_EQ(s.scaleOffered[0][1], 100.0f);
  EXPECT_EQ(s.scaleOffered[0][2], 0.0f);
  EXPECT_EQ(s.legend.maximum, 100.0f);
  EXPECT_EQ(SimpleLegendClass::GetColourScale(), before);

  // Any answer of 0 or more is taken as the new scale kind, and the hook writes 60 and 20 as the
  // new limits.
  s.scaleAnswer = 2;
  EXPECT_EQ(s.w->CustomiseScale(), 1);
  EXPECT_EQ(SimpleLegendClass::GetColourScale(), 2);
  EXPECT_EQ(s.legend.maximum, 60.0f);
  EXPECT_EQ(s.legend.minimum, 20.0f);
  EXPECT_EQ(s.legend.bandCount, 10);
  SimpleLegendClass::SetColourScale(before);
}

TEST(OvershadowingWindow, ShowHelpOpensTheWindowsTopic) {
  WindowScene s;
  QAction* help = Item(s.w->FileMenu(), "Show &Help...");
  ASSERT_NE(help, nullptr);
  help->trigger();
  ASSERT_EQ(s.helpTopics.size(), 1u);
  EXPECT_EQ(s.helpTopics[0], "technical/dialog-boxes/sun-path-diag.htm");
}

// The window's keys step the sun: PgUp and PgDn the time back and on (with
// Shift the date), Left the time on and Right back, Up the date on and Down
// back; every step is handed to the program's date and time controls.
TEST(OvershadowingWindow, KeysStepTheTimeAndTheDate) {
  WindowScene s;
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    float hour;
    int day;
  };
  // The rows build on each other: each expects the state left by the one before, starting from
  // 12:00 on day 172 as the scene sets it. Every second row undoes the one above it, so the last
  // ends where the first began.
  const Step steps[] = {
      {Qt::Key_PageUp, Qt::NoModifier, 11.0f, 172},  {Qt::Key_PageDown, Qt::NoModifier, 12.0f, 172},
      {Qt::Key_PageUp, Qt::ShiftModifier, 12.0f, 171}, {Qt::Key_PageDown, Qt::ShiftModifier, 12.0f, 172},
      {Qt::Key_Left, Qt::NoModifier, 13.0f, 172},    {Qt::Key_Right, Qt::NoModifier, 12.0f, 172},
      {Qt::Key_Up, Qt::NoModifier, 12.0f, 173},      {Qt::Key_Down, Qt::NoModifier, 12.0f, 172},
  };
  int changes = 0;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.key);
    QTest::keyClick(s.w.get(), Qt::Key(st.key), st.mods);
    EXPECT_FLOAT_EQ(s.sun.hour, st.hour);
    EXPECT_EQ(s.sun.dayOfYear, st.day);
    // Each key press must report exactly one change, so the expected count grows by one per row.
    EXPECT_EQ(s.sunChanges, ++changes);
  }
}

// Ctrl+Tab brings the results graph to the front when it is up, else the
// main window, and changes nothing in the diagram.
TEST(OvershadowingWindow, CtrlTabBringsTheGraphOrTheMainWindowForward) {
  // Declared before the scene, so it is destroyed after the window that becomes its child.
  QWidget main;
  main.setObjectName("MainWindow");
  main.resize(300, 200);
  main.show();
  WindowScene s;
  // Changing the parent hides a widget, so it has to be shown again. The Qt::Window flag keeps it
  // a top-level window of its own.
  s.w->setParent(&main, Qt::Window);
  s.w->show();
  s.w->activateWindow();
  QApplication::processEvents();
  const float hour = s.sun.hour;
  // No graph window exists yet, so the key must bring the main window forward.
  QTest::keyClick(s.w.get(), Qt::Key_Tab, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &main);

  // Now both windows are up, and the graph must be preferred to the main window.
  QWidget graph;
  graph.setObjectName("FormGraph");
  graph.resize(200, 200);
  graph.show();
  s.w->activateWindow();
  QApplication::processEvents();
  QTest::keyClick(s.w.get(), Qt::Key_Tab, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &graph);
  EXPECT_EQ(s.sun.hour, hour);
  EXPECT_EQ(s.sunChanges, 0);
  // A Qt parent deletes its children, while the scene's pointer owns this window too. Detaching it
  // leaves the pointer as the only owner.
  s.w->setParent(nullptr);
}
