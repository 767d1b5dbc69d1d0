// The thermal results viewer's window: its life from start to close with a
// block file from the command line, the three tabs and the display
// controls, the hourly summary, hiding a space, bad files that leave the
// results as they were, the settings, the model manager with its editor and
// save question, the HTB2 programs, the graphs (the comfort band, the
// black-on-white copy, the snapshot) and a start-open-close run of the
// program itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "common/colour_blend.h"
#include "common/drawing_output.h"
#include "common/heatlens_settings_keys.h"
#include "common/settings.h"
#include "common/widgets/drawing_panel.h"
#include "testing/render_check.h"
#include "testing/test_folder.h"
#include "tools/results/tests/support/sample_results.h"
#include "tools/results/ui/heatlens_window.h"

using namespace heatlens;
using namespace heatlens::testing;

namespace {

struct Said {
  QMessageBox::Icon icon;
  QString caption, text;
};

// A window whose questions take the given answer (the default when none)
// and whose messages, program starts and editor calls are kept for the test.
struct Fixture {
  std::vector<Said> said;
  std::vector<ProgramStart> started;
  std::vector<std::string> edited;
  QMessageBox::StandardButton answer = QMessageBox::NoButton;
  Qt::KeyboardModifiers held = {};
  std::unique_ptr<HeatlensWindow> window;

  explicit Fixture(Qt::KeyboardModifiers start = {}) {
    window = std::make_unique<HeatlensWindow>(start);
    Hook(*window);
  }
  void Hook(HeatlensWindow& w) {
    w.box = [this](QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                   QMessageBox::StandardButton defaultButton) {
      said.push_back({icon, caption, text});
      return answer == QMessageBox::NoButton ? defaultButton : answer;
    };
    w.chooseOpen = [](const QString&, const QString&, const QString&) { return QString(); };
    w.chooseSave = [](const QString&, const QString&, const QString&) { return QString(); };
    w.startProgram = [this](const ProgramStart& s) {
      started.push_back(s);
      return true;
    };
    w.openInEditor = [this](const std::string& p) {
      edited.push_back(p);
      return true;
    };
    w.modifiers = [this] { return held; };
  }
  QString Messages() const {
    QString all;
    for (const Said& s : said) all += s.caption + ": " + s.text + "\n";
    return all;
  }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A graph drawn on its own canvas of w x h pixels.
QImage Render(ThermalResultsClass& results, int w, int h, const std::function<void(ResultsGraph&)>& setUp) {
  Graph3DClass graph;
  DrawCanvas canvas(w, h);
  FixedImageControl control(w, h);
  graph.AttachImage(&canvas, &control);
  canvas.font.pointSize = 7;
  ResultsGraph painter(graph, results);
  graph.painter = [&](Graph3DClass&, int) { painter.Paint(); };
  setUp(painter);
  painter.SetGraphExtents();
  canvas.Flush();
  return canvas.Image()->copy();
}

int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

void LoadSample(ThermalResultsClass& r, int zones) {
  BlockFileLoad load = ReadBlockFile(WriteSample("graphs/sample.blk", SampleBlockFile(zones)));
  ASSERT_TRUE(load.ok);
  r.Adopt(std::move(load.buffer));
  r.resultsReady = 1;
}

}  // namespace

TEST(HeatlensWindow, StartOpenCloseAndDestroyWithABlockFileFromTheCommandLine) {
  const std::string path = WriteSample("life/sample year.blk", SampleBlockFile(2));
  // A stored size that leaves room on the offscreen screen (800 x 600) for
  // "-pos" to move it anywhere.
  SetSettingsKey(settings_keys::kHeatlens);
  WriteSetting(heatlens_settings::kWindow, "10 10 640 480");
  {
    Fixture f;
    f.window->show();
    f.window->RunCommandLine("-pos 100 50 \"" + path + "\"");
    EXPECT_TRUE(f.said.empty()) << f.Messages().toStdString();
    EXPECT_EQ(f.window->pos(), QPoint(100, 50));
    EXPECT_EQ(f.window->Tabs()->currentIndex(), 0);
    EXPECT_EQ(f.window->Label("LabelRunID")->text(), "RUN 1: sample year 45.8 N");
    EXPECT_EQ(f.window->Label("LabelSpaces")->text(), "2");
    EXPECT_EQ(f.window->Label("LabelStatus")->text(), "8760 lines counted.");
    EXPECT_EQ(f.window->LoadButton()->text(), "Load HTB2 Output Block File...");
    ASSERT_EQ(f.window->SpaceBox()->count(), 3);
    EXPECT_EQ(f.window->SpaceBox()->itemText(2), "Space #2");
    EXPECT_EQ(f.window->Results().graphCode, kHourlyTemperatures);
    EXPECT_TRUE(f.window->SummaryText()->toPlainText().contains("Select a zone to display internal temperatures."));
    EXPECT_EQ(f.window->RecentFiles().entries[0], path);
    // The graph shows the zones' curves in their colours.
    const QImage* shown = f.window->GraphImage()->Canvas().Image();
    ASSERT_TRUE(shown);
    EXPECT_GT(CountColour(*shown, ToQRgb(GetSpaceColour(1))) + CountColour(*shown, ToQRgb(GetSpaceColour(2))), 20);
    f.window->ToggleLegend();
    f.window->close();
    EXPECT_FALSE(f.window->isVisible());
  }
  // What it kept is there at the next start.
  Fixture again;
  EXPECT_EQ(again.window->RecentFiles().entries[0], path);
  EXPECT_FLOAT_EQ(again.window->LegendSize(), 1.5f);
}

TEST(HeatlensWindow, TheGraphTypeChangesTheControlsAndRecalculateMakesTheGraph) {
  Fixture f;
  f.window->show();
  ASSERT_TRUE(f.window->OpenFileByType(Q(WriteSample("types/year.blk", SampleBlockFile(2)))));
  HeatlensWindow& w = *f.window;
  EXPECT_FALSE(w.ComfortBox()->isVisible());
  w.TypeBox()->setCurrentIndex(2);  // "Monthly Discomfort Times": only the controls change
  EXPECT_EQ(w.Results().graphCode, kHourlyTemperatures);
  EXPECT_TRUE(w.ComfortBox()->isVisible());
  EXPECT_TRUE(w.DegreeHoursBox()->isVisible());
  EXPECT_FALSE(w.DateSlider()->isVisible());
  EXPECT_FALSE(w.DaysBox()->isVisible());
  EXPECT_EQ(w.DateLabel()->text(), "Entire Year");
  QTest::mouseClick(w.CalculateButton(), Qt::LeftButton);
  EXPECT_EQ(w.Results().graphCode, kMonthlyDiscomfort);
  const auto before = w.Results().series;
  w.ComfortBox()->setCurrentIndex(kAdaptiveFreeRunning);  // does not recalculate the discomfort graph
  EXPECT_EQ(w.Results().series, before);
  QTest::mouseClick(w.CalculateButton(), Qt::LeftButton);
  EXPECT_NE(w.Results().series, before);
  EXPECT_TRUE(w.SummaryText()->toPlainText().isEmpty());  // only the temperature graph has a summary
  for (int i = 3; i < 10; ++i) {
    w.TypeBox()->setCurrentIndex(i);
    w.Recalculate(true);
    EXPECT_EQ(w.Results().graphCode, i + 1);
  }
  w.TypeBox()->setCurrentIndex(1);  // the hourly graphs follow at once
  EXPECT_EQ(w.Results().graphCode, kHourlyGains);
  EXPECT_TRUE(w.DateSlider()->isVisible());
  w.TypeBox()->setCurrentIndex(0);
  EXPECT_EQ(w.Results().graphCode, kHourlyTemperatures);
  // The day search moves the slider.
  w.SearchDay(kHottestDayPeak);
  EXPECT_EQ(w.DateSlider()->value(), w.Results().FindDay(kHottestDayPeak));
  EXPECT_GT(w.DateSlider()->value(), 100);
  EXPECT_LT(w.DateSlider()->value(), 270);
  w.DaysBox()->setValue(20);
  EXPECT_EQ(w.Results().displayDays, 20);
}

TEST(HeatlensWindow, TheSummaryListsTheSelectedZonesHours) {
  Fixture f;
  ASSERT_TRUE(f.window->OpenFileByType(Q(WriteSample("summary/year.blk", SampleBlockFile(2)))));
  HeatlensWindow& w = *f.window;
  w.ComfortBox()->setCurrentIndex(kThermalNeutrality);
  w.DateSlider()->setValue(31);
  w.SpaceBox()->setCurrentIndex(2);
  const QStringList lines = w.SummaryText()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 8 + 24);
  EXPECT_EQ(lines[0], "HOURLY TEMPERATURES - Thursday 1st February (32)");
  EXPECT_EQ(lines[2], "Selected: Space #2");
  EXPECT_TRUE(lines[3].startsWith(QString::fromUtf8("Ground Temperature:\t ")));
  EXPECT_TRUE(lines[4].startsWith("Comfort Band:\t"));
  EXPECT_EQ(lines[6], "HOUR   \t INSIDE\tOUTSIDE\t  [DIFF]");
  const SampleHour& hour = SampleYear(2)[31 * 24 + 5];
  char expected[80];
  std::snprintf(expected, sizeof expected, "%02d\t%6.1f\t%6.1f\t [%5.1f]", 5, double(hour.zones[1].air),
                double(hour.outdoor), double(hour.zones[1].air) - double(hour.outdoor));
  EXPECT_EQ(lines[8 + 5], QString::fromLatin1(expected));
  // Hiding the selected space.
  EXPECT_TRUE(w.SpacesButton()->isEnabled());
  QTest::mouseClick(w.SpacesButton(), Qt::LeftButton);
  EXPECT_EQ(w.Results().IsSpaceShown(2), 0);
  EXPECT_EQ(w.SpaceBox()->itemText(2), "Space #2 - Hidden");
  EXPECT_EQ(w.SpacesButton()->text(), "Show &Space");
  const QImage* shown = w.GraphImage()->Canvas().Image();
  EXPECT_EQ(CountColour(*shown, ToQRgb(GetSpaceColour(2))), 0);
  QTest::mouseClick(w.SpacesButton(), Qt::LeftButton);
  EXPECT_EQ(w.SpaceBox()->itemText(2), "Space #2");
}

// The graph's own controls through the shown window: the zoom buttons, a
// right-button drag that pans (a move without the button leaves it), the
// tabs that swap the graph for the file text, and Ctrl+N, Ctrl+O and Ctrl+S
// of the file menu heard from anywhere in the window.
TEST(HeatlensWindow, TheGraphsButtonsRightDragTabsAndFileKeysReachTheirCommands) {
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("canvas/year.blk", SampleBlockFile(2)))));
  DrawingImage* canvas = w.GraphImage();
  auto picture = [&] { return canvas->Canvas().Image()->copy(); };
  auto side = [&](const char* name) { return w.SideButtons()->findChild<QToolButton*>(name); };
  const QImage fitted = picture();
  const ViewRecord start = w.Graph().view;
  QTest::mouseClick(side("SpeedButtonZoomIn"), Qt::LeftButton);
  EXPECT_GT(w.Graph().view.scale.x, start.scale.x);
  EXPECT_NE(picture(), fitted);
  QTest::mouseClick(side("SpeedButtonZoomOut"), Qt::LeftButton);
  QTest::mouseClick(side("SpeedButtonZoomOut"), Qt::LeftButton);
  EXPECT_LT(w.Graph().view.scale.x, start.scale.x);
  QTest::mouseClick(side("SpeedButtonZoomFit"), Qt::LeftButton);
  EXPECT_FLOAT_EQ(w.Graph().view.scale.x, start.scale.x);
  EXPECT_EQ(picture(), fitted);

  auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    QMouseEvent e(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(canvas, &e);
  };
  const QPoint from(canvas->width() / 2, canvas->height() / 2);
  mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, from + QPoint(40, 20));
  mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, from + QPoint(40, 20));
  const ViewRecord dragged = w.Graph().view;
  EXPECT_TRUE(dragged.origin.x != start.origin.x || dragged.origin.y != start.origin.y);
  EXPECT_NE(picture(), fitted);
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, from);
  EXPECT_EQ(w.Graph().view.origin.x, dragged.origin.x);
  // A left drag does not pan.
  QTest::mouseClick(side("SpeedButtonZoomFit"), Qt::LeftButton);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + QPoint(40, 20));
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, from + QPoint(40, 20));
  EXPECT_EQ(picture(), fitted);

  // The model tab shows the file text in the graph's place; the side buttons rest.
  w.Tabs()->setCurrentIndex(1);
  EXPECT_FALSE(canvas->isVisible());
  EXPECT_TRUE(w.FileText()->isVisible());
  EXPECT_FALSE(w.SideButtons()->isEnabled());
  w.Tabs()->setCurrentIndex(0);
  EXPECT_TRUE(canvas->isVisible());
  EXPECT_FALSE(w.FileText()->isVisible());
  EXPECT_TRUE(w.SideButtons()->isEnabled());
  EXPECT_EQ(picture(), fitted);

  QStringList asked;
  w.chooseOpen = [&](const QString& title, const QString&, const QString&) {
    asked << title;
    return QString();
  };
  w.chooseSave = [&](const QString& title, const QString&, const QString&) {
    asked << title;
    return QString();
  };
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  w.FileText()->setPlainText("typed");
  w.FileText()->document()->setModified(true);
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(asked, (QStringList{"Heatlens: Load File...", "Heatlens: Save To File..."}));
  f.answer = QMessageBox::No;
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(w.FileText()->toPlainText().isEmpty());
  EXPECT_EQ(f.Messages(), "Heatlens: Load File: The current file has been modified.\n\nSave changes?\n");

  // "E" asks for the graph's extent: a number above 0 fixes it; anything
  // else, or Cancel, leaves it.
  std::optional<QString> typed;
  QString caption, prompt, shownValue;
  w.input = [&](const QString& title, const QString& text, const QString& value) {
    caption = title;
    prompt = text;
    shownValue = value;
    return typed;
  };
  w.TypeBox()->setCurrentIndex(1);  // the hourly gains graph, scaled by the extent
  const QImage gains = picture();
  const float extent = w.Results().graphExtent;
  for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("-3"),
                                               std::optional<QString>("x+"), std::optional<QString>("25*3")}) {
    typed = answer;
    QTest::mouseClick(side("SpeedButtonGraph"), Qt::LeftButton);
  }
  EXPECT_EQ(caption, "Graph");
  EXPECT_EQ(prompt, "Enter extents of graph:");
  EXPECT_EQ(shownValue, QString::number(double(extent), 'f', 2));
  EXPECT_FLOAT_EQ(w.Results().graphExtent, 75.0f);
  EXPECT_EQ(w.Results().extentFixed, 1);
  EXPECT_NE(picture(), gains);

  // "E&xit" asks about edited text: Cancel keeps the window open.
  w.FileText()->setPlainText("typed again");
  w.FileText()->document()->setModified(true);
  QAction* exit = nullptr;
  for (QAction* a : w.FileMenu()->actions())
    if (a->text() == "E&xit") exit = a;
  ASSERT_NE(exit, nullptr);
  f.answer = QMessageBox::Cancel;
  exit->trigger();
  EXPECT_TRUE(w.isVisible());
  f.answer = QMessageBox::No;
  exit->trigger();
  EXPECT_FALSE(w.isVisible());
}

TEST(HeatlensWindow, BadFilesLeaveTheResultsAndLabelsAsTheyWere) {
  Fixture f;
  HeatlensWindow& w = *f.window;
  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("bad/good.blk", SampleBlockFile(2)))));
  const float kept = w.Results().GetValue(2, 100, 12, kAirTemperature);
  std::vector<std::uint8_t> cut = SampleBlockFile(2);
  cut.resize(300);
  std::vector<std::uint8_t> nan = SampleBlockFile(2);
  const float notANumber = std::nanf("");
  std::memcpy(&nan[524], &notANumber, 4);
  const struct {
    const char* name;
    std::string path;
  } cases[] = {{"cut header", WriteSample("bad/cut.blk", cut)},
               {"NaN count", WriteSample("bad/nan.blk", nan)},
               {"headerless table", WriteSample("bad/numbers.csv", std::string(" 01/01  01:00:00,1,2,3,4,5,6,7\n"))},
               {"short header", WriteSample("bad/short.csv", std::string("Date,A,B\n1,2,3\n"))},
               {"empty table", WriteSample("bad/empty.csv", std::string())},
               {"missing", SampleFolder("bad") + "/absent.blk"},
               {"missing model", SampleFolder("bad") + "/absent.top"},
               {"model without its keywords", WriteSample("bad/plain.top", std::string("no names here\n"))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.said.clear();
    EXPECT_EQ(w.OpenFileByType(Q(c.path)), QString(c.name).contains("keywords"));
    // A model without its keywords says so for each of the two names, then shows its text.
    ASSERT_EQ(f.said.size(), QString(c.name).contains("keywords") ? 2u : 1u) << f.Messages().toStdString();
    EXPECT_EQ(f.said[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(f.said[0].text.startsWith("ERROR")) << f.said[0].text.toStdString();
    EXPECT_EQ(w.Label("LabelBldFile")->text(), kNoFileSelected);
    EXPECT_EQ(w.Results().spaceCount, 3);
    EXPECT_EQ(w.Results().GetValue(2, 100, 12, kAirTemperature), kept);
    EXPECT_EQ(w.Label("LabelRunID")->text(), "RUN 1: sample year 45.8 N");
    EXPECT_EQ(w.SpaceBox()->count(), 3);
    EXPECT_EQ(w.LoadButton()->text(), "Load HTB2 Output Block File...");
    EXPECT_EQ(w.RecentFiles().entries[0], c.path);  // the recent list takes it all the same
  }
  // An EnergyPlus table replaces the buffer with its zones' names.
  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("bad/eplusout.csv", SampleEnergyPlusTable(3, true)))));
  EXPECT_EQ(w.SpaceBox()->count(), 4);
  EXPECT_EQ(w.SpaceBox()->itemText(1), "ZONE 1:Zone Mean Air Temperature [C](Hourly)");
  EXPECT_EQ(w.Label("LabelStatus")->text(), "8809 lines counted.");
  EXPECT_EQ(w.Label("LabelRunID")->text(), "RUN 1: sample year 45.8 N");  // the block header's labels stay
}

// A space hidden with "Hide Space" stays hidden when another file of the
// same building (as many spaces) is loaded, as a re-run is compared with
// the last; a file of another building shows all its spaces.
TEST(HeatlensWindow, AHiddenSpaceStaysHiddenOverAFileOfAsManySpaces) {
  Fixture f;
  HeatlensWindow& w = *f.window;
  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("rerun/first.blk", SampleBlockFile(2)))));
  w.SpaceBox()->setCurrentIndex(2);
  QTest::mouseClick(w.SpacesButton(), Qt::LeftButton);
  ASSERT_EQ(w.Results().IsSpaceShown(2), 0);
  ASSERT_EQ(w.SpaceBox()->itemText(2), "Space #2 - Hidden");

  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("rerun/second.blk", SampleBlockFile(2)))));
  EXPECT_EQ(w.Results().IsSpaceShown(1), 1);
  EXPECT_EQ(w.Results().IsSpaceShown(2), 0);
  EXPECT_EQ(w.SpaceBox()->itemText(1), "Space #1");
  EXPECT_EQ(w.SpaceBox()->itemText(2), "Space #2 - Hidden");
  w.SpaceBox()->setCurrentIndex(2);
  EXPECT_EQ(w.SpacesButton()->text(), "Show &Space");

  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("rerun/other.blk", SampleBlockFile(3)))));
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(w.Results().IsSpaceShown(s), 1) << s;
  EXPECT_EQ(w.SpaceBox()->itemText(2), "Space #2");
}

// A file handed over that is not one Heatlens reads (the main program's
// hourly loads file and its results file above all) is named as such, with
// the files it does read (and, for the main program's own files, where
// that program shows their results), and the results shown stay.
TEST(HeatlensWindow, AFileItDoesNotReadIsAnsweredWithTheFilesItReads) {
  // The main program's loads file as it writes it: a blank line, comment
  // lines, then the model, the zone and its own column titles.
  std::string loads = "\n//\n// ORIELUX THERMAL LOADS FILE\n// Created by: Orielux 5.00\n// On: 16 December 2026\n//\n"
                      "Model: /home/user/house.olx\nZone: All Visible Thermal Zones\n\n"
                      "Hour, Day, Temp, Fabric, Direct, Internal, Ventilation, Interzonal, SpaceCooling, SpaceHeating\n";
  for (int h = 0; h < 48; ++h) loads += std::to_string(h % 24) + ", " + std::to_string(h / 24 + 1) + ",      5.0, 1, 2, 3, 4, 5, 6, 7\n";
  // The main program's results file as its results window saves it: the
  // hourly temperatures of a day.
  std::string results = "// ORIELUX RESULTS FILE\n// MODEL, /home/user/house.olx\n// CREATED, Thu Dec 17 10:00:00 2026\n"
                        "// \n// DATA, TEMPERATURES HOURLY (\u00b0C)\n// DATE, Monday 1st January (1/365)\n//\n";
  for (const char* zone : {"Outside", "Living", "Kitchen"}) {
    results += std::string(zone) + ", ";
    for (int h = 0; h < 24; ++h) results += "5.6, ";
    results += "\n";
  }
  struct Case {
    std::string path;
    const char* first;  // the message's first line
    const char* second;  // its second line, or none
  };
  const char* const inOrielux =
      "Orielux shows its thermal results itself, in its results window: Calculate > Thermal Analysis... in Orielux.";
  const Case cases[] = {
      {WriteSample("notread/house.csv", loads), "ERROR: This is an Orielux thermal loads file", inOrielux},
      {WriteSample("notread/results.csv", results),
       "ERROR: This is an Orielux results file, not a result file Heatlens reads.", inOrielux},
      {WriteSample("notread/three.csv", std::string("Date/Time,Outdoor,Zone\n01/01  01:00:00,1,2\n")),
       "ERROR: This is not an EnergyPlus result table: its first line has 3 fields", nullptr},
      {WriteSample("notread/short.blk", std::string("not a block file\n")),
       "ERROR: The file is shorter than the header of an HTB2 block file:", nullptr},
  };
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.show();
  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("notread/year.blk", SampleBlockFile(2)))));
  const float kept = w.Results().GetValue(2, 100, 12, kAirTemperature);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    f.said.clear();
    EXPECT_FALSE(w.OpenFileByType(Q(c.path)));
    ASSERT_EQ(f.said.size(), 1u);
    const QString& text = f.said[0].text;
    EXPECT_EQ(f.said[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(text.startsWith(c.first)) << text.toStdString();
    if (c.second) {
      EXPECT_EQ(text.split('\n').value(1).toStdString(), c.second) << text.toStdString();
    } else {
      EXPECT_FALSE(text.contains("Orielux shows")) << text.toStdString();
    }
    EXPECT_TRUE(text.contains(Q(c.path))) << text.toStdString();
    for (const char* kind : {"Heatlens reads:", "HTB2 output block files (.BLK)", "EnergyPlus result tables (.CSV)",
                             "HTB2 model files (.TOP"})
      EXPECT_TRUE(text.contains(kind)) << kind << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("The table's header has")) << text.toStdString();
    EXPECT_EQ(w.Results().spaceCount, 3);
    EXPECT_EQ(w.Results().GetValue(2, 100, 12, kAirTemperature), kept);
  }
}

TEST(HeatlensWindow, SettingsAndTheRecentListKeptOrLeftAsCtrlSays) {
  olx::testing::ClearStoredSettings();
  SetSettingsKey(settings_keys::kHeatlens);
  WriteSetting(heatlens_settings::kPanelHeight, "100");
  WriteSetting(heatlens_settings::kGraphLegend, "1.5");
  WriteSetting(heatlens_settings::kHTB2Home, "/opt/htb2\\bin");
  const std::string first = WriteSample("settings/first.blk", SampleBlockFile(1));
  {
    Fixture f;
    EXPECT_EQ(f.window->PanelHeight(), 167);
    EXPECT_FLOAT_EQ(f.window->LegendSize(), 1.5f);
    EXPECT_EQ(f.window->HTB2Home(), "/opt/htb2/bin");
    f.window->OpenFileByType(Q(first));
    f.window->close();
  }
  {
    // Ctrl held at start: the list is not read, and not written back either.
    Fixture f(Qt::ControlModifier);
    EXPECT_EQ(f.window->RecentFiles().entries[0], ".");
    f.window->OpenFileByType(Q(WriteSample("settings/second.blk", SampleBlockFile(1))));
    f.window->close();
  }
  Fixture f;
  EXPECT_EQ(f.window->RecentFiles().entries[0], first);
  f.window->show();
  EXPECT_GE(f.window->PanelHeight(), 167);
}

TEST(HeatlensWindow, TheModelManagerFindsTheFilesAndEditsThem) {
  const std::string top = WriteSample("model/house.top", std::string("! Sample house\nBUILDING FILE 'house.bld' ! main block\n"
                                                                     "SERVICES FILE 'house.srv'\nMETEOR FILE 'tmy.met'\n"));
  WriteSample("model/house.bld", std::string("!CONSTRUCTION FILE 'house.con'\n!LAYOUT FILE 'house.lay'\n"));
  WriteSample("model/house.srv", std::string("!HEATING FILE 'house.htr'\n"));
  WriteSample("model/house.htr", std::string("heating\n"));
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.show();
  ASSERT_TRUE(w.OpenFileByType(Q(top)));
  EXPECT_TRUE(f.said.empty()) << f.Messages().toStdString();
  EXPECT_EQ(w.Tabs()->currentIndex(), 1);
  EXPECT_TRUE(w.FileText()->isVisible());
  EXPECT_FALSE(w.GraphImage()->isVisible());
  EXPECT_EQ(w.Label("LabelTopFile")->text(), Q(top));
  EXPECT_EQ(w.Label("LabelBldFile")->text(), Q(SampleFolder("model") + "/house.bld"));
  EXPECT_EQ(w.Label("LabelSrvFile")->text(), Q(SampleFolder("model") + "/house.srv"));
  EXPECT_TRUE(w.FileText()->toPlainText().startsWith("! Sample house"));
  EXPECT_EQ(w.FileLabel()->text(), Q(top));
  // Keywords of the services file; a keyword that is not there.
  QTest::mouseClick(w.ModelButton("HTR"), Qt::LeftButton);
  EXPECT_EQ(w.FileText()->toPlainText(), "heating\n");
  QTest::mouseClick(w.ModelButton("OCC"), Qt::LeftButton);
  ASSERT_EQ(f.said.size(), 1u);
  EXPECT_EQ(f.said[0].caption, "Heatlens: Nothing Found");
  EXPECT_EQ(w.FileText()->toPlainText(), "heating\n");
  // An edit, then opening another file asks first; Cancel keeps the text.
  QTest::keyClicks(w.FileText(), "more ");
  EXPECT_TRUE(w.FileLabel()->font().italic());
  f.said.clear();
  f.answer = QMessageBox::Cancel;
  QTest::mouseClick(w.ModelButton("TOP"), Qt::LeftButton);
  ASSERT_EQ(f.said.size(), 1u);
  EXPECT_EQ(f.said[0].text, "The current file has been modified.\n\nSave changes?");
  EXPECT_TRUE(w.FileText()->toPlainText().startsWith("more "));
  // Closing by the close box asks too, and Cancel keeps the window open.
  f.said.clear();
  w.close();
  EXPECT_EQ(f.said.size(), 1u);
  EXPECT_TRUE(w.isVisible());
  // Yes saves the text.
  f.answer = QMessageBox::Yes;
  QTest::mouseClick(w.ModelButton("TOP"), Qt::LeftButton);
  EXPECT_EQ(ReadAll(SampleFolder("model") + "/house.htr"), "more heating\n");
  EXPECT_EQ(w.FileLabel()->text(), Q(top));
  EXPECT_FALSE(w.FileLabel()->font().italic());
  // Saving a topology file that names another building file updates the label.
  w.FileText()->setPlainText("BUILDING FILE 'other.bld'\nSERVICES FILE 'house.srv'\n");
  ASSERT_TRUE(w.SaveFile());
  EXPECT_EQ(w.Label("LabelBldFile")->text(), Q(SampleFolder("model") + "/other.bld"));
  // With Ctrl held a file opens in the desktop's text editor instead.
  f.held = Qt::ControlModifier;
  QTest::mouseClick(w.ModelButton("SRV"), Qt::LeftButton);
  ASSERT_EQ(f.edited.size(), 1u);
  EXPECT_EQ(f.edited[0], SampleFolder("model") + "/house.srv");
  EXPECT_TRUE(w.FileText()->toPlainText().startsWith("BUILDING FILE 'other.bld'"));
  f.held = {};
  // A placeholder label gives the invalid-name message.
  f.said.clear();
  Fixture fresh;
  QTest::mouseClick(fresh.window->ModelButton("TOP"), Qt::LeftButton);
  ASSERT_EQ(fresh.said.size(), 1u);
  EXPECT_TRUE(fresh.said[0].text.startsWith("Invalid filename - load failed."));
}

TEST(HeatlensWindow, TheHtb2ProgramsStartFromTheirFolderOrSayTheyAreMissing) {
  const std::string top = WriteSample("programs/model/house.top", std::string("BUILDING FILE 'house.bld'\n"));
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.SetLauncher("");
  w.OpenFileByType(Q(top));
  f.said.clear();
  EXPECT_FALSE(w.RunProcessor());
  ASSERT_EQ(f.said.size(), 1u);
  EXPECT_TRUE(f.said[0].text.contains("htbwin.exe")) << f.said[0].text.toStdString();
  EXPECT_TRUE(f.started.empty());
  const std::string home = SampleFolder("programs/bin");
  WriteSample("programs/bin/htbwin.exe", std::string("stub"));
  WriteSample("programs/bin/Scheme.exe", std::string("stub"));
  w.Label("LabelHTB2Bin")->setText(Q(home));
  ASSERT_TRUE(w.RunProcessor());
  ASSERT_TRUE(w.RunSchemeEditor());
  ASSERT_EQ(f.started.size(), 2u);
  EXPECT_EQ(f.started[0].program, home + "/htbwin.exe");
  EXPECT_EQ(f.started[0].arguments, (std::vector<std::string>{"-frq", top}));
  EXPECT_EQ(f.started[1].arguments, (std::vector<std::string>{"house.bld"}));
  EXPECT_EQ(f.started[1].workingFolder, SampleFolder("programs/model"));
}

// Every button of the EnergyPlus tab does what its HTB2 counterpart does, on
// the HTB2 tab's labels: the programs, the folder and the fourteen files.
TEST(HeatlensWindow, TheEnergyPlusTabsButtonsActAsTheirHtb2Counterparts) {
  const std::string top = WriteSample("epbuttons/model/house.top",
                                      std::string("BUILDING FILE 'house.bld'\nSERVICES FILE 'house.srv'\n"));
  WriteSample("epbuttons/model/house.bld", std::string("!LAYOUT FILE 'house.lay'\n"));
  WriteSample("epbuttons/model/house.srv", std::string("!HEATING FILE 'house.htr'\n"));
  WriteSample("epbuttons/model/house.htr", std::string("heating\n"));
  WriteSample("epbuttons/model/house.lay", std::string("layout\n"));
  const std::string home = SampleFolder("epbuttons/bin");
  WriteSample("epbuttons/bin/htbwin.exe", std::string("stub"));
  WriteSample("epbuttons/bin/Scheme.exe", std::string("stub"));
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.SetLauncher("");
  w.show();
  ASSERT_TRUE(w.OpenFileByType(Q(top)));
  w.Tabs()->setCurrentIndex(2);
  QApplication::processEvents();
  // "Locate EnergyPlus Directory..." offers the processor's file in the
  // HTB2 folder and sets the HTB2 folder.
  QStringList asked;
  w.chooseOpen = [&](const QString& title, const QString&, const QString& start) {
    asked << title + "|" + start;
    return Q(home + "/htbwin.exe");
  };
  for (const char* name : {"EPButtonSettings", "EPButtonRun", "EPButtonScheme"}) {
    auto* b = w.findChild<QPushButton*>(name);
    ASSERT_TRUE(b) << name;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith("Heatlens: Select HTB2 Main Executable...|")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].endsWith("/htbwin.exe")) << asked[0].toStdString();
  EXPECT_EQ(w.Label("LabelHTB2Bin")->text(), Q(home));
  EXPECT_TRUE(f.said.empty()) << f.Messages().toStdString();
  ASSERT_EQ(f.started.size(), 2u);
  EXPECT_EQ(f.started[0].program, home + "/htbwin.exe");
  EXPECT_EQ(f.started[0].arguments, (std::vector<std::string>{"-frq", top}));
  EXPECT_EQ(f.started[1].program, home + "/Scheme.exe");
  EXPECT_EQ(f.started[1].arguments, (std::vector<std::string>{"house.bld"}));
  // The file buttons: through the services and the building file.
  const std::pair<const char*, const char*> files[] = {{"HTR", "heating\n"}, {"LAY", "layout\n"}};
  for (const auto& [caption, text] : files) {
    QPushButton* b = w.ModelButton(caption, true);
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << caption;
    EXPECT_FALSE(b->toolTip().isEmpty());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(w.FileText()->toPlainText(), text) << caption;
  }
  QTest::mouseClick(w.ModelButton("TOP", true), Qt::LeftButton);
  EXPECT_EQ(w.FileLabel()->text(), Q(top));
  EXPECT_TRUE(f.said.empty()) << f.Messages().toStdString();
  // Its own file labels keep their placeholders.
  EXPECT_EQ(w.findChild<QLabel*>("EPLabelTopFile")->text(), kNoFileSelected);
}

// DRY asks for the diary in the loaded model's folder, not wherever the
// viewer was started; before any model it leaves the folder to the dialog.
TEST(HeatlensWindow, TheDiaryIsAskedForInTheModelsFolder) {
  const std::string top = WriteSample("diary/my model/house.top",
                                      std::string("BUILDING FILE 'house.bld'\nSERVICES FILE 'house.srv'\n"));
  const std::string diary = WriteSample("diary/my model/week.dry", std::string("diary\n"));
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.show();
  QStringList starts;
  w.chooseOpen = [&](const QString& title, const QString&, const QString& start) {
    EXPECT_EQ(title, "Heatlens: Edit Diary File...");
    starts << start;
    return starts.size() == 1 ? QString() : Q(diary);
  };
  w.Tabs()->setCurrentIndex(1);
  QTest::mouseClick(w.ModelButton("DRY", false), Qt::LeftButton);
  ASSERT_TRUE(w.OpenFileByType(Q(top)));
  QTest::mouseClick(w.ModelButton("DRY", false), Qt::LeftButton);
  ASSERT_EQ(starts.size(), 2);
  EXPECT_EQ(starts[0], QString());
  EXPECT_EQ(starts[1], Q(SampleFolder("diary/my model")));
  EXPECT_EQ(w.FileText()->toPlainText(), "diary\n");
  EXPECT_TRUE(f.said.empty()) << f.Messages().toStdString();
}

// Ctrl held on a file button asks for the desktop's text editor. When the
// text view has unsaved changes the save question comes first, and the user
// lets go of Ctrl to answer it: the file still goes to the editor, and the
// text view keeps what it holds.
TEST(HeatlensWindow, CtrlOnAFileButtonStillOpensTheEditorAfterTheSaveQuestion) {
  const std::string top = WriteSample("ctrl/model/house.top",
                                      std::string("BUILDING FILE 'house.bld'\nMETEOR FILE 'kew.met'\n"));
  const std::string met = WriteSample("ctrl/model/kew.met", std::string("weather\n"));
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.show();
  ASSERT_TRUE(w.OpenFileByType(Q(top)));
  QTest::keyClicks(w.FileText(), "edited ");
  ASSERT_TRUE(w.FileLabel()->font().italic());
  f.said.clear();
  w.box = [&f](QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
               QMessageBox::StandardButton) {
    f.said.push_back({icon, caption, text});
    f.held = {};  // Ctrl is let go to answer
    return QMessageBox::No;
  };
  f.held = Qt::ControlModifier;
  QTest::mouseClick(w.ModelButton("MET"), Qt::LeftButton);
  ASSERT_EQ(f.said.size(), 1u) << f.Messages().toStdString();
  EXPECT_EQ(f.said[0].text, "The current file has been modified.\n\nSave changes?");
  ASSERT_EQ(f.edited.size(), 1u);
  EXPECT_EQ(f.edited[0], met);
  EXPECT_TRUE(w.FileText()->toPlainText().startsWith("edited BUILDING FILE"));
  EXPECT_EQ(w.FileLabel()->text(), Q(top));
}

TEST(HeatlensWindow, ResultsAreSavedAsCsvOrTheFailureIsReported) {
  Fixture f;
  HeatlensWindow& w = *f.window;
  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("save/year.blk", SampleBlockFile(2)))));
  const std::string path = SampleFolder("save") + "/temperatures.csv";
  ASSERT_TRUE(w.SaveResults(Q(path)));
  const std::string text = ReadAll(path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8761);
  EXPECT_EQ(text.substr(0, text.find('\r')), "DAY, HR, Outside Air, Zone Temperatures..., Outside, Space #1, Space #2");
  EXPECT_FALSE(w.SaveResults(Q(SampleFolder("save") + "/missing/folder/t.csv")));
  ASSERT_EQ(f.said.size(), 1u);
  EXPECT_TRUE(f.said[0].text.startsWith("ERROR: Specified file could not be created."));
}

TEST(HeatlensGraphs, TheComfortBandTheBlackOnWhiteCopyAndTheSnapshot) {
  ThermalResultsClass r;
  LoadSample(r, 2);
  r.graphCode = kHourlyTemperatures;
  r.selectedDay = 180;
  r.comfortMode = kThermalNeutrality;
  const QRgb band = ToQRgb(BlendColour(clBlack, kRed, 0.25f));
  const QImage oneDay = Render(r, 640, 360, [](ResultsGraph&) {});
  EXPECT_GT(CountColour(oneDay, band), 500);
  r.displayDays = 2;
  EXPECT_EQ(CountColour(Render(r, 640, 360, [](ResultsGraph&) {}), band), 0);
  r.displayDays = 1;
  r.comfortMode = kNoComfort;
  EXPECT_EQ(CountColour(Render(r, 640, 360, [](ResultsGraph&) {}), band), 0);
  // The metafile copy: no band, black axes.
  r.comfortMode = kThermalNeutrality;
  Graph3DClass graph;
  DrawCanvas canvas(640, 360);
  FixedImageControl control(640, 360);
  graph.AttachImage(&canvas, &control);
  ResultsGraph painter(graph, r);
  graph.painter = [&](Graph3DClass&, int) { painter.Paint(); };
  painter.SetGraphExtents();
  const QString svg = QString::fromUtf8(VectorPictureBytes(graph, "Heatlens"));
  ASSERT_FALSE(svg.isEmpty());
  EXPECT_TRUE(svg.contains("#000000"));
  EXPECT_FALSE(svg.contains(QColor(band).name()));
  // A snapshot of the day is drawn with crosses in the spaces' colours.
  r.spaceCount = 3;
  ASSERT_EQ(r.StoreSnapshot(), 1);
  const QImage withSnapshot = Render(r, 640, 360, [](ResultsGraph&) {});
  EXPECT_NE(withSnapshot, oneDay);
  ASSERT_EQ(r.StoreSnapshot(), 1);  // pressed again: dropped
  EXPECT_EQ(Render(r, 640, 360, [](ResultsGraph&) {}), oneDay);
}

// The frame's top and bottom rows: the ends of the longest white upright run
// in the left quarter (the frame's left side, which no bar covers).
std::pair<int, int> FrameRows(const QImage& image) {
  int top = -1, bottom = -1;
  for (int x = 0; x < image.width() / 4; ++x)
    for (int y = 0, start = 0; y <= image.height(); ++y) {
      const bool white = y < image.height() && (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      if (white) continue;
      if (y - 1 - start > bottom - top) top = start, bottom = y - 1;
      start = y + 1;
    }
  return {top, bottom};
}

// Discomfort hours stored for comparison and then the loads of a table that
// has none (an EnergyPlus load: extent 10 Wh), and a typed extent below the
// table's own: the bars stop at the frame instead of covering the title, the
// month letters and the legend.
TEST(HeatlensGraphs, MonthlyBarsBeyondTheScaleStopAtTheFrame) {
  ThermalResultsClass r;
  LoadSample(r, 2);
  r.CalcDiscomfort();
  ASSERT_EQ(r.StoreSnapshot(), 1);
  for (auto& row : r.series) row.fill(0.0f);
  r.graphCode = kMonthlyLoads;
  r.graphExtent = 10;
  r.graphMinimum = -10;
  const auto outside = [](const QImage& image) {
    const auto [top, bottom] = FrameRows(image);
    EXPECT_GT(bottom - top, 100);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = image.width() / 2; x < image.width(); ++x) {  // right of the legend
        const QRgb c = image.pixel(x, y) & 0xFFFFFF;
        n += (y < top || y > bottom) && (c == (ToQRgb(kRed) & 0xFFFFFF) || c == (ToQRgb(kBlue) & 0xFFFFFF));
      }
    return n;
  };
  const QImage snapshot = Render(r, 640, 360, [](ResultsGraph&) {});
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) snapshot.save(QString(dir) + "/heatlens-snapshot-beyond.png");
  EXPECT_GT(CountColour(snapshot, ToQRgb(kRed)), 1000);
  EXPECT_EQ(outside(snapshot), 0);
  ASSERT_EQ(r.StoreSnapshot(), 1);  // dropped
  r.CalcDiscomfort();
  r.extentFixed = 1;
  r.graphExtent = 50;  // typed
  r.graphMinimum = -50;
  EXPECT_EQ(outside(Render(r, 640, 360, [](ResultsGraph&) {})), 0);
}

// "Store current graph for comparison" on a 3-day temperature view keeps all
// three days, and (as a comparison is meant to) stays drawn over the next
// file loaded, with every space it holds though the new file has fewer.
TEST(HeatlensWindow, TheStoredTemperatureGraphKeepsTheWholeViewOverANewFile) {
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.resize(900, 640);
  w.show();
  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("store/two zones.blk", SampleBlockFile(2)))));
  w.DaysBox()->setValue(3);
  ASSERT_EQ(w.Results().displayDays, 3);
  auto picture = [&] { return w.GraphImage()->Canvas().Image()->copy(); };
  auto store = [&] {
    QTest::mouseClick(w.SideButtons()->findChild<QToolButton*>("SpeedButtonStore"), Qt::LeftButton);
  };
  // Pixels of a space's colour in the last day of the frame (x from 0 to 72
  // hours; the third day from 48 on).
  auto inThirdDay = [&](const QImage& image, int space) {
    float a[2] = {0, 0}, b[2] = {0, 0};
    w.Graph().ModelToScreen(a, 49.0f, 10.0f, 0.0f);
    w.Graph().ModelToScreen(b, 71.5f, 10.0f, 0.0f);
    const int from = int(a[0]), to = int(b[0]);
    const QRgb colour = ToQRgb(GetSpaceColour(space));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = std::max(from, 0); x < std::min(to, image.width()); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  store();
  ASSERT_EQ(w.Results().storedGraphCode, kHourlyTemperatures);
  // A file of one space: space 2's curve is the snapshot's alone.
  ASSERT_TRUE(w.OpenFileByType(Q(WriteSample("store/one zone.blk", SampleBlockFile(1)))));
  EXPECT_TRUE(f.said.empty()) << f.Messages().toStdString();
  w.DaysBox()->setValue(3);
  const QImage withSnapshot = picture();
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) withSnapshot.save(QString(dir) + "/heatlens-stored-3-days.png");
  EXPECT_GT(inThirdDay(withSnapshot, 2), 20);
  store();  // pressed again on the same graph: dropped
  EXPECT_EQ(inThirdDay(picture(), 2), 0);
}

TEST(HeatlensGraphs, TheTenGraphsDrawAndThreeArePicturedForTheDocumentation) {
  // ORIELUX_PICTURE_DIR keeps every graph; HEATLENS_DOCS_DIR writes the
  // documentation's three pictures.
  ThermalResultsClass r;
  LoadSample(r, 3);
  r.comfortMode = kAdaptiveFreeRunning;
  const char* const titles[] = {"Hourly Temperature Profile", "Hourly Heat Gains/Losses", "Monthly Discomfort Times",
                                "Monthly Heating/ Cooling",   "Temperature Distribution", "Fabric Gains - sQc + sQs",
                                "Solar Gains - sQg",          "Ventilation Gains - sQv",  "Internal Gains - sQi",
                                "HVAC Loads"};
  const char* pictureDir = std::getenv("ORIELUX_PICTURE_DIR");
  const char* docsDir = std::getenv("HEATLENS_DOCS_DIR");
  for (int code = 1; code <= 10; ++code) {
    SCOPED_TRACE(code);
    r.selectedDay = 196;
    r.selectedSpace = code == 1 ? 2 : 0;
    switch (code) {
      case 1: r.graphCode = kHourlyTemperatures; break;
      case 2: r.CalcHourlyGains(); break;
      case 3: r.CalcDiscomfort(); break;
      case 4: r.CalcMonthlyLoads(); break;
      case 5: r.CalcTemperatureDistribution(); break;
      default: r.CalcMonthlyHourlyGains(code, 0); break;
    }
    const QImage image = Render(r, 960, 540, [&](ResultsGraph& p) { p.typeTitle = titles[code - 1]; });
    // Something beyond the frame and texts is drawn: colours other than black, white and grey.
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) {
        const QColor c = image.pixelColor(x, y);
        coloured += c.saturation() > 60;
      }
    EXPECT_GT(coloured, 100);
    if (pictureDir) image.save(QString("%1/heatlens-graph-%2.png").arg(pictureDir).arg(code));
    if (docsDir) {
      if (code == 1) image.save(QString(docsDir) + "/heatlens-hourly-temperatures.png");
      if (code == 3) image.save(QString(docsDir) + "/heatlens-monthly-discomfort.png");
      if (code == 7) image.save(QString(docsDir) + "/heatlens-solar-gains-map.png");
    }
    if (code == 1) {
      EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "tools/results/ui/tests/data/hourly_temperatures.png",
                                                        "heatlens_hourly_temperatures"));
    }
  }
}

TEST(HeatlensWindow, TheProgramStartsOpensAFileDrawsAndCloses) {
  const std::string blk = WriteSample("program/year.blk", SampleBlockFile(2));
  const std::string shot = SampleFolder("program") + "/shot.png";
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ORIELUX_SCREENSHOT", Q(shot));
  program.setProcessEnvironment(env);
  program.start(HEATLENS_PATH, {"-pos", "20", "20", Q(blk)});
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  QImage image(Q(shot));
  ASSERT_FALSE(image.isNull());
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/heatlens-window.png");
  EXPECT_GT(CountColour(image, ToQRgb(GetSpaceColour(1))) + CountColour(image, ToQRgb(GetSpaceColour(2))), 10);
}

// The HTB2 set the main program's export writes (made by a program of the
// engine's tests: the viewer never links the engine) opens by its .top: the
// three file labels name the set's files and every file the set names opens
// in the text view.
TEST(HeatlensWindow, AnExportedHtb2SetOpensByItsTopFile) {
#ifndef ENGINE_RESULTS_WRITER
  GTEST_SKIP() << "the engine is not built here";
#else
  const std::string folder = olx::testing::TestFolder() + "/exported-set";
  QProcess writer;
  writer.start(ENGINE_RESULTS_WRITER, {"htb2", Q(folder), "house"});
  ASSERT_TRUE(writer.waitForFinished(120000));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
  const std::string top = folder + "/house.top";
  Fixture f;
  HeatlensWindow& w = *f.window;
  w.show();
  ASSERT_TRUE(w.OpenFileByType(Q(top)));
  EXPECT_TRUE(f.said.empty()) << f.Messages().toStdString();
  EXPECT_EQ(w.Tabs()->currentIndex(), 1);
  EXPECT_EQ(w.Label("LabelTopFile")->text(), Q(top));
  EXPECT_EQ(w.Label("LabelBldFile")->text(), Q(folder + "/house.bld"));
  EXPECT_EQ(w.Label("LabelSrvFile")->text(), Q(folder + "/house.srv"));
  EXPECT_EQ(w.FileText()->toPlainText(), QString::fromLatin1(ReadAll(top).c_str()));
  // Each file the topology, building and services files name.
  const struct {
    const char* button;
    const char* file;
  } files[] = {{"MET", "house.met"}, {"BLD", "house.bld"}, {"SRV", "house.srv"}, {"HTR", "house.htr"},
               {"LGT", "house.lgt"}, {"DYL", "house.dyl"}, {"LBY", "house.lby"}, {"CON", "house.con"},
               {"LAY", "house.lay"}, {"SPW", "house.spw"}, {"OCC", "house.occ"}, {"VNT", "house.vnt"}};
  for (const auto& file : files) {
    QTest::mouseClick(w.ModelButton(file.button), Qt::LeftButton);
    EXPECT_TRUE(f.said.empty()) << file.button << ": " << f.Messages().toStdString();
    f.said.clear();
    EXPECT_EQ(w.FileLabel()->text(), Q(folder + "/" + file.file)) << file.button;
    const std::string text = ReadAll(folder + "/" + file.file);
    EXPECT_FALSE(text.empty()) << file.file;
    EXPECT_EQ(w.FileText()->toPlainText(), QString::fromLatin1(text.c_str())) << file.button;
  }
#endif
}
