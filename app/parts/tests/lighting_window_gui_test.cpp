// The daylight factor run in the real main window, by the menu and by the
// command language: a room whose surfaces have no material is named before
// the run with what each surface takes (Cancel runs nothing), and lit with
// typical reflectances instead of white; the status bar's one progress bar
// moves through the run and is gone afterwards (it stayed full, labelled
// "-100.0%").
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "analysis/lighting/ui/lighting_dialogs.h"
#include "app/program.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "canvas/edit_cursor.h"
#include "panels/widgets/selection_page.h"
#include "testing/eventually.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_links.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct LightingWindowTest : MainWindowTest {
  QProgressBar* bar = nullptr;
  QLabel* percent = nullptr;
  std::vector<int> positions;  // the bar's positions during a run

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    bar = window->findChild<QProgressBar*>("ProgressBar");
    percent = window->findChild<QLabel*>("LabelPercent");
    ASSERT_TRUE(bar && percent);
    QObject::connect(bar, &QProgressBar::valueChanged, [this](int v) { positions.push_back(v); });
    // A 6 x 5 m room, 3 m high, with a window in its south wall; nothing
    // has a material.
    AddBoxRoom(6000, 5000, 3000);
    const int south = 2;
    const int window = AddObject(kWindow, kObjSurface | kObjClosed,
                                 {{2000, 0, 900}, {4000, 0, 900}, {4000, 0, 2100}, {2000, 0, 2100}});
    M().LinkObjects(south, window, kLinkInPlane | kLinkInside);
    M().UpdateObjectGeometry(south);
    M().UpdateObjectGeometry(window);
    for (int o = 0; o < M().GetObjectCount(); ++o) M().objects[o].material = -1;
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    TheGrid.SetExtents(100, 100, 0, 5900, 4900, 3000);
    TheGrid.Resize(12, 10, TheGrid.nz);
    TheGrid.SetPlanePosition(850.0f);
  }
  // The grid hidden, a point in the room lit by a daylight run: its value
  // is shown in colour (display mode 8).
  void PointRunWithTheGridHidden() {
    ASSERT_EQ(Do(cmd::kAnalysisGrid, -1), 1);
    AddObject(kPointType, kObjPoint, {{3000, 4500, 850}});
    AnswerDialog<LightingDialog>(Daylight);
    boxes.answers = {kResultOk};
    ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
    ASSERT_EQ(M().displayMode, 8);
  }
  static void Daylight(LightingDialog& d) {
    d.lightType->setCurrentIndex(0);
    d.precision->setCurrentIndex(3);  // Medium
  }
  // The mean daylight factor of the row of nodes furthest from the window.
  float BackRowDaylightFactor() {
    const int r = TheGrid.header.rows - 1;
    float sum = 0;
    for (int c = 0; c < TheGrid.header.cols; ++c) sum += TheGrid.GetValue(c, r, 0);
    return sum / float(TheGrid.header.cols);
  }
  void ExpectTheBarMovedAndWent() {
    ASSERT_FALSE(positions.empty());
    EXPECT_LE(*std::min_element(positions.begin(), positions.end()), 10);
    EXPECT_GE(*std::max_element(positions.begin(), positions.end()), 90);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isHidden()) << "label " << percent->text().toStdString();
    EXPECT_TRUE(percent->isHidden()) << percent->text().toStdString();
  }
};

TEST_F(LightingWindowTest, SurfacesWithoutMaterialAreNamedBeforeTheRunAndTakeTypicalValues) {
  AnswerDialog<LightingDialog>(Daylight);
  boxes.answers = {kResultCancel};
  EXPECT_EQ(Do(cmd::kLightingLevels, 0), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::string warning = boxes.shown.back();
  EXPECT_EQ(warning.rfind("WARNING: 7 surfaces have no material", 0), 0u) << warning;
  EXPECT_NE(warning.find("  Floor 0 in "), std::string::npos) << warning;
  EXPECT_NE(warning.find(": 20% reflectance"), std::string::npos) << warning;
  EXPECT_NE(warning.find("  Window 6 in "), std::string::npos) << warning;
  EXPECT_EQ(TheGrid.resultsPresent, 0) << "Cancel runs nothing";
  EXPECT_TRUE(positions.empty());

  AnswerDialog<LightingDialog>(Daylight);
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  // Deep in a side-lit room with 20/50/70 % surfaces the daylight factor is
  // well under 2 % (white surfaces everywhere gave 8.9 %), and it rises
  // towards the window.
  const float back = BackRowDaylightFactor();
  EXPECT_GT(back, 0.05f);
  EXPECT_LT(back, 2.0f);
  EXPECT_GT(TheGrid.GetValue(TheGrid.header.cols / 2, 0, 0), 2.0f * back);
  ExpectTheBarMovedAndWent();
}

// "Daylight and Electric" in the dialog: a lamp of 1000 cd in every
// direction hung 2.05 m above the working plane gives each node the
// inverse-square cosine law's I h / d^3 (walls and ceiling do not stand
// between), and the overall level is daylight plus electric.
TEST_F(LightingWindowTest, ElectricLightFromALampReachesTheGrid) {
  LibraryClass& library = program.Library();
  const int lamp = library.AddElementSlot();
  ASSERT_GE(lamp, 0);
  ElementRecord* element = library.GetElement(lamp);
  for (float& v : element->profile) v = 1.0f;
  library.SetElementProperty(lamp, ElementProp::kCandela, 1000.0f);
  element->type = kLight;
  const Vector3D at{3000.0f, 2500.0f, 2900.0f};
  const int light = AddObject(kLight, kObjLine, {at, {at.x, at.y, 0.0f}});
  M().objects[light].material = lamp;
  M().UpdateObjectGeometry(light);
  AnswerDialog<LightingDialog>([](LightingDialog& d) {
    d.lightType->setCurrentIndex(1);
    d.precision->setCurrentIndex(4);  // Low: the lamp is summed directly
  });
  boxes.answers = {kResultOk};  // the surfaces without a material
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  EXPECT_EQ(TheGrid.Title(), "Lighting Analysis");
  EXPECT_EQ(TheGrid.ChannelName(2), "Electric Light Levels");
  int checked = 0;
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c) {
      Vector3D p;
      if (!TheGrid.GetNodePoint(c, r, p)) continue;
      const double dx = (p.x - at.x) * 1e-3, dy = (p.y - at.y) * 1e-3, h = (at.z - p.z) * 1e-3;
      const double d = std::sqrt(dx * dx + dy * dy + h * h);
      const double expected = 1000.0 * h / (d * d * d);
      EXPECT_NEAR(TheGrid.GetValue(c, r, 2), expected, 0.01 * expected) << c << " " << r;
      EXPECT_NEAR(TheGrid.GetValue(c, r, 3), TheGrid.GetValue(c, r, 1) + TheGrid.GetValue(c, r, 2),
                  0.01 * TheGrid.GetValue(c, r, 3))
          << c << " " << r;
      ++checked;
    }
  EXPECT_EQ(checked, TheGrid.header.rows * TheGrid.header.cols);
}

// A sheet of 40 % glass hung flat at 1.5 m over the room's west half stands
// between the lamp and some nodes: by hand, a node whose line to the lamp
// passes through the sheet gets 0.4 of I h / d^3, the others all of it.
TEST_F(LightingWindowTest, ElectricLightThroughAGlassSheetIsCutByItsTransparency) {
  LibraryClass& library = program.Library();
  const int lamp = library.AddElementSlot();
  const int glass = library.AddElementSlot();
  ASSERT_GE(lamp, 0);
  ASSERT_GE(glass, 0);
  ElementRecord* element = library.GetElement(lamp);
  for (float& v : element->profile) v = 1.0f;
  library.SetElementProperty(lamp, ElementProp::kCandela, 1000.0f);
  element->type = kLight;
  library.GetElement(glass)->type = kPartition;
  library.SetElementProperty(glass, ElementProp::kTransparency, 0.4f);
  const Vector3D at{3000.0f, 2500.0f, 2900.0f};
  const int light = AddObject(kLight, kObjLine, {at, {at.x, at.y, 0.0f}});
  M().objects[light].material = lamp;
  M().UpdateObjectGeometry(light);
  const float x0 = 50.0f, x1 = 2400.0f, y0 = 50.0f, y1 = 4950.0f, z = 1500.0f;
  const int sheet = AddObject(kPartition, kObjSurface | kObjClosed, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
  M().objects[sheet].material = glass;
  M().UpdateObjectGeometry(sheet);
  AnswerDialog<LightingDialog>([](LightingDialog& d) {
    d.lightType->setCurrentIndex(1);
    d.precision->setCurrentIndex(4);
  });
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  int behind = 0, open = 0;
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c) {
      Vector3D p;
      if (!TheGrid.GetNodePoint(c, r, p)) continue;
      const double dx = (p.x - at.x) * 1e-3, dy = (p.y - at.y) * 1e-3, h = (at.z - p.z) * 1e-3;
      const double d = std::sqrt(dx * dx + dy * dy + h * h);
      // Where the line to the lamp crosses the sheet's height.
      const double t = (z - p.z) / (at.z - p.z);
      const double cx = p.x + t * (at.x - p.x), cy = p.y + t * (at.y - p.y);
      const bool through = cx > x0 + 1.0 && cx < x1 - 1.0 && cy > y0 + 1.0 && cy < y1 - 1.0;
      const bool edge = std::fabs(cx - x1) < 30.0;  // too near the sheet's edge to say
      if (edge) continue;
      const double expected = (through ? 0.4 : 1.0) * 1000.0 * h / (d * d * d);
      EXPECT_NEAR(TheGrid.GetValue(c, r, 2), expected, 0.01 * expected) << c << " " << r << (through ? " behind" : "");
      ++(through ? behind : open);
    }
  EXPECT_GT(behind, 10);
  EXPECT_GT(open, 10);
}

// With the grid hidden the run lights the model's point objects: none says
// so; a point at the back of the room gets its daylight factor, level and
// sky component as object values, shown as such.
TEST_F(LightingWindowTest, WithTheGridHiddenPointObjectsGetTheirValues) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, -1), 1);
  AnswerDialog<LightingDialog>(Daylight);
  boxes.answers = {kResultOk};
  EXPECT_EQ(Do(cmd::kLightingLevels, 0), 0);
  EXPECT_TRUE(boxes.Saw("No point objects found.")) << (boxes.shown.empty() ? "" : boxes.shown.back());
  // Told in the box alone: the status bar does not take it up on two lines.
  for (const char* panel : {"StatusPanel2", "StatusPanel3"}) {
    const QString text = window->findChild<QLabel*>(panel)->text();
    EXPECT_EQ(text.indexOf("point objects"), -1) << panel << ": " << text.toStdString();
  }

  const int point = AddObject(kPointType, kObjPoint, {{3000, 4500, 850}});
  AnswerDialog<LightingDialog>(Daylight);
  boxes.answers = {kResultOk};
  positions.clear();
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  const float factor = M().GetObjectValue(point, 4);
  EXPECT_GT(factor, 0.05f);
  EXPECT_LT(factor, 2.0f) << "deep in a side-lit room";
  EXPECT_FLOAT_EQ(M().GetObjectValue(point, 5), factor * 0.01f * float(program.Analysis().settings.designSky));
  EXPECT_EQ(M().valueChannelCodes[0], 20);
  EXPECT_EQ(M().valueChannelCodes[2], 24);
  EXPECT_EQ(M().displayMode, 8);
  // One point: the bar is full at once, and gone after.
  QApplication::processEvents();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(percent->isHidden());
}

// Esc during a run over point objects: the run answers 0 and the status bar
// says "Calculation aborted!"; the points done keep their values and are
// marked as holding them, the rest hold none, and the values are on show.
TEST_F(LightingWindowTest, EscStopsARunOverPointObjects) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, -1), 1);
  std::vector<int> points;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      points.push_back(AddObject(kPointType, kObjPoint, {{200.0f + 280.0f * float(i), 200.0f + 230.0f * float(j), 850}}));
  M().SetModified(0);
  QTimer escape;
  escape.setInterval(20);
  QObject::connect(&escape, &QTimer::timeout, window.get(), [this] { QTest::keyClick(window->View(), Qt::Key_Escape); });
  AnswerDialog<LightingDialog>([&escape](LightingDialog& d) {
    d.lightType->setCurrentIndex(0);
    d.precision->setCurrentIndex(0);  // Full: long enough to be stopped
    escape.start();
  });
  boxes.answers = {kResultOk};
  const int answer = Do(cmd::kLightingLevels, 0);
  escape.stop();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(window->PanelText(2), "Calculation aborted!");
  int done = 0;
  for (int o : points) {
    if (M().objects[o].tags & kTagValueSet) {
      ++done;
      EXPECT_GT(M().GetObjectValue(o, 4), 0.0f) << o;
    } else {
      EXPECT_EQ(M().GetObjectValue(o, 4), 0.0f) << o;
    }
  }
  EXPECT_LT(done, int(points.size()));
  EXPECT_EQ(M().displayMode, 8);
  EXPECT_NE(M().modified, 0);
  QApplication::processEvents();
  EXPECT_TRUE(bar->isHidden());
}

// "&Lock Scale" on: a second run under the same title keeps the range the
// user typed into the page's boxes (the first, a new title, ranges anew).
TEST_F(LightingWindowTest, ALockedScaleKeepsTheTypedRangeThroughARun) {
  GridPanel& panel = window->Grid().Panel();
  panel.ToggleScaleLock();
  ASSERT_EQ(TheModelLegend.scaleLocked, 1);
  AnswerDialog<LightingDialog>(Daylight);
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  ASSERT_EQ(TheGrid.Title(), "Daylight Analysis");
  for (auto [edit, text] : {std::pair{panel.editMax, "50.00"}, {panel.editMin, "0.00"}, {panel.editInc, "5.00"}}) {
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  AnswerDialog<LightingDialog>(Daylight);
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  EXPECT_FLOAT_EQ(TheGrid.header.displayMax, 50.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.displayMin, 0.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.contourStep, 5.0f);
  EXPECT_EQ(panel.editMax->text(), "50.00");
  EXPECT_EQ(panel.editInc->text(), "5.00");
  panel.ToggleScaleLock();
}

// "Full 3D Grid Calculation" on a grid whose volume would be too large
// (500 x 400 x 400 lines, 80 million cells): the user is told the volume
// could not be set up, and the current plane alone is lit (four nodes hold
// data here, the rest are excluded), where it was.
TEST_F(LightingWindowTest, AVolumeThatCannotBeSetUpLightsTheCurrentPlaneAlone) {
  TheGrid.Resize(500, 400, 400);
  for (GridNode& n : TheGrid.nodes) n.state = kNodeExcluded;
  const int kept[4][2] = {{100, 100}, {250, 200}, {400, 300}, {250, 380}};
  for (const auto& k : kept) TheGrid.SetNodeFlag(k[0], k[1], kNodeActive);
  TheGrid.SetPlanePosition(850.0f);
  AnswerDialog<LightingDialog>([](LightingDialog& d) {
    Daylight(d);
    d.precision->setCurrentIndex(4);  // Low
    d.calc3D->setChecked(true);
  });
  boxes.answers = {kResultOk, kResultOk};
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  EXPECT_TRUE(boxes.Saw("Could not initialise 3D data grid.")) << (boxes.shown.empty() ? "" : boxes.shown.back());
  EXPECT_TRUE(TheGrid.cells.empty());
  EXPECT_FLOAT_EQ(TheGrid.planePosition, 850.0f);
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  for (const auto& k : kept) {
    Vector3D p;
    ASSERT_EQ(TheGrid.GetNodePoint(k[0], k[1], p), 1);
    EXPECT_FLOAT_EQ(p.z, 850.0f);
    EXPECT_GT(TheGrid.GetValue(k[0], k[1], 0), 0.0f) << k[0] << " " << k[1];
  }
}

// The grid shown while the point run's value colours are on: both are
// drawn under the one model key. A scale typed into the page's boxes with
// "&Lock Scale" on stays on the key redraw after redraw, not taken back by
// the object values' own range.
TEST_F(LightingWindowTest, ALockedTypedScaleStaysWithTheGridShownOverValueColours) {
  ASSERT_NO_FATAL_FAILURE(PointRunWithTheGridHidden());
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(M().displayMode, 8);
  GridPanel& panel = window->Grid().Panel();
  panel.ToggleScaleLock();
  ASSERT_EQ(TheModelLegend.scaleLocked, 1);
  panel.editMax->setText("50.00");
  panel.editMin->setText("0.00");
  panel.editInc->setText("5.00");
  QTest::keyClick(panel.editInc, Qt::Key_Return);
  for (int redraw = 0; redraw < 3; ++redraw) {
    SCOPED_TRACE(redraw);
    window->RedrawCanvas();
    window->View()->grab();
    EXPECT_FLOAT_EQ(TheModelLegend.maximum, 50.0f);
    EXPECT_FLOAT_EQ(TheModelLegend.minimum, 0.0f);
  }
  EXPECT_EQ(panel.editMax->text(), "50.00");
  panel.ToggleScaleLock();
}

// A point run shows the object values with their key ("OBJECT ATTRIBUTES");
// the grid shown and lit afterwards is keyed and coloured by its own title,
// channel and range, in the values' display mode and out of it.
TEST_F(LightingWindowTest, AGridRunAfterAPointRunKeysTheGridByItsOwnLegend) {
  ASSERT_NO_FATAL_FAILURE(PointRunWithTheGridHidden());
  window->View()->grab();
  ASSERT_STREQ(TheModelLegend.titleLine[0], "OBJECT ATTRIBUTES");

  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  AnswerDialog<LightingDialog>(Daylight);
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  ASSERT_EQ(TheGrid.resultsPresent, 1);
  // Left showing the point run's object values, the view would draw their
  // key and hide the grid's.
  EXPECT_NE(M().displayMode, 8);
  for (int mode : {M().displayMode, 0}) {
    SCOPED_TRACE(mode);
    M().displayMode = mode;
    window->RedrawCanvas();
    window->View()->grab();
    EXPECT_STREQ(TheModelLegend.titleLine[0], "Daylight Analysis");
    EXPECT_STREQ(TheModelLegend.titleLine[1], "Daylight Factor");
    EXPECT_FLOAT_EQ(TheModelLegend.maximum, TheGrid.header.displayMax);
    EXPECT_FLOAT_EQ(TheModelLegend.minimum, TheGrid.header.displayMin);
  }
}

// A design sky typed on the Selection page for the outside zone is the
// lighting's: the daylight levels shown on the grid follow from the
// daylight factors at once (they kept the old sky's until the next run).
TEST_F(LightingWindowTest, ADesignSkyTypedForTheOutsideZoneRescalesTheDaylightLevels) {
  AnswerDialog<LightingDialog>(Daylight);
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  ASSERT_EQ(program.Analysis().settings.designSky, 8500);
  M().displayedZone = 0;
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  window->SidePanel().Refresh();
  QTableWidget* table = window->SidePanel().Selection().Table();
  int row = -1;
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 0) && table->item(r, 0)->text() == "Design Sky:") row = r;
  ASSERT_GT(row, 0);
  table->setCurrentCell(row, 1);
  table->editItem(table->item(row, 1));
  auto* editor = table->findChild<QLineEdit*>("EditSelection");
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "12000");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EVENTUALLY_EQ(program.Analysis().settings.designSky, 12000);
  int checked = 0;
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c) {
      const float factor = TheGrid.GetValue(c, r, 0);
      EXPECT_FLOAT_EQ(TheGrid.GetValue(c, r, 1), factor * 0.01f * 12000.0f) << c << " " << r;
      ++checked;
    }
  EXPECT_GT(checked, 0);
}

// The command language's "menu.calculate.lighting" runs the same command: the
// warning goes to the error log and the run goes on; one bar, gone after.
TEST_F(LightingWindowTest, TheCommandLanguageRunsItWithOneBarThatGoes) {
  ASSERT_EQ(olx::dde::DecodeFrame(program.Service().DDEServerProc(
                                      olx::dde::Frame{'C', {"ORIELUX_v5", "SYSTEM"}}, 7))
                .frame.kind,
            'A');
  // Nobody is asked: the run takes the stored settings, and the error log
  // says so.
  program.Analysis().settings.lightType = 0;
  program.Analysis().settings.lightPrecision = 3;  // Medium
  boxes.shown.clear();
  const QByteArray answer =
      program.Service().DDEServerProc(olx::dde::Frame{'E', {"SYSTEM", "menu.calculate.lighting"}}, 7);
  int32_t result = -1;
  olx::dde::ParseAnswer(olx::dde::DecodeFrame(answer).frame, &result, nullptr);
  EXPECT_EQ(result, olx::dde::kAcknowledged);
  EXPECT_TRUE(boxes.shown.empty()) << "no box while a peer's command runs";
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  EXPECT_LT(BackRowDaylightFactor(), 2.0f);
  ExpectTheBarMovedAndWent();
}

// Esc stops the same run started by a peer: the results are marked
// partial and the bar is gone.
TEST_F(LightingWindowTest, EscStopsTheCommandLanguagesRun) {
  ASSERT_EQ(olx::dde::DecodeFrame(program.Service().DDEServerProc(
                                      olx::dde::Frame{'C', {"ORIELUX_v5", "SYSTEM"}}, 7))
                .frame.kind,
            'A');
  QTimer escape;
  escape.setInterval(20);
  QObject::connect(&escape, &QTimer::timeout, window.get(),
                   [this] { QTest::keyClick(window->View(), Qt::Key_Escape); });
  program.Analysis().settings.lightType = 0;
  program.Analysis().settings.lightPrecision = 0;  // Full: long enough to be stopped
  escape.start();
  program.Service().DDEServerProc(olx::dde::Frame{'E', {"SYSTEM", "menu.calculate.lighting"}}, 7);
  escape.stop();
  EXPECT_EQ(TheGrid.Title(), "Daylight Analysis (partial)");
  EXPECT_EQ(TheGrid.resultsPresent, 0);
  QApplication::processEvents();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(percent->isHidden());
}

}  // namespace
