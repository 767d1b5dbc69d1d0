// What the model view and the status bar show after the CFD grid analysis
// dialog's OK in the real main window: with the grid shown the view is
// redrawn with the blocked cells (the grid now shows its volume as CFD
// cells); with it hidden the crosses of the recorded cells stay; either way
// the status bar says "Done...". The solver files' export ends with its
// flow check on the status bar.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_settings.h"
#include "analysis/grid/ui/cfd_dialog.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CfdCanvasWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    saved = TheCfdSettings();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    TheCfdSettings() = saved;
    // The grid is the program's own for the whole run: the cells made here go.
    TheGrid.Free3DData();
    TheGrid.header.shownInViews = shownBefore;
    MainWindowTest::TearDown();
  }
  QString Status() {
    auto* label = window->findChild<QLabel*>("StatusPanel2");
    return label ? label->text() : QString("?");
  }
  // Pixels of the view in the model's highlight colour (stored as 0x00BBGGRR),
  // the colour of the crosses and of the cells.
  QImage Picture(const char* name) {
    QApplication::processEvents();
    const QImage image = window->View()->grab().toImage();
    const QByteArray dir = qgetenv("ORIELUX_PICTURE_DIR");
    if (!dir.isEmpty()) image.save(QString::fromLocal8Bit(dir) + "/" + name);
    return image;
  }
  static int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
  int HighlightPixels(const char* picture) {
    const QImage image = Picture(picture);
    const uint32_t c = M().highlightColour;
    const QRgb want = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
  }
  void RunAnalysisWithOk() {
    bool asked = false;
    WhenShown<CfdDialog>([&asked](CfdDialog* d) {
      asked = true;
      d->Fill(3)->setChecked(true);
      d->StoreControls(false);
      d->accept();
    });
    program.Dispatcher().DoCommand(cmd::kCfdGrid, 0);
    ASSERT_TRUE(asked);
  }
  CFDSettings saved;
  int32_t shownBefore = TheGrid.header.shownInViews;
};

TEST_F(CfdCanvasWindowTest, WithTheGridShownTheViewDrawsTheCellsAndTheStatusSaysDone) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  TheGrid.header.shownInViews = 1;
  window->RedrawCanvas();
  const QImage before = Picture("cfd_grid_before.png");
  ASSERT_NO_FATAL_FAILURE(RunAnalysisWithOk());
  EXPECT_EQ(TheGrid.volumeMode, kVolumeCells) << "the grid shows its volume as CFD cells";
  const QImage after = Picture("cfd_grid_cells.png");
  EXPECT_GT(Differing(before, after), 500) << "the blocked cells are drawn on the plan";
  EXPECT_EQ(Status(), "Done...");
  // The cells stay through a later redraw of the view.
  window->RedrawCanvas();
  EXPECT_EQ(Differing(after, Picture("cfd_grid_cells_again.png")), 0);
}

// After the analysis the options word says the cells were calculated, and
// the plan shows every recorded cell as a cross at its centre in the colour
// of its kind: pressure blue, heat gain red, inflow dark green, outflow
// yellow, contaminant olive, window cyan, any other grey.
TEST_F(CfdCanvasWindowTest, CalculatedCellsShowAsCrossesInTheColourOfTheirKind) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  TheGrid.header.shownInViews = 1;
  ASSERT_NO_FATAL_FAILURE(RunAnalysisWithOk());
  ASSERT_TRUE(TheCfdSettings().options & 1) << "the analysis marks the cells as calculated";
  const QImage image = Picture("cfd_cell_crosses.png");
  auto kindColour = [](int flags) {
    const int f = flags & 0xFF;
    return f & 4 ? qRgb(0, 0, 255) : f & 8 ? qRgb(255, 0, 0) : f & 32 ? qRgb(0, 128, 0) : f & 16 ? qRgb(255, 255, 0)
           : f & 64 ? qRgb(128, 128, 0) : f & 128 ? qRgb(0, 255, 255) : qRgb(128, 128, 128);
  };
  const int nx = TheGrid.LineCount(0), ny = TheGrid.LineCount(1), nz = TheGrid.LineCount(2);
  int columns = 0, matching = 0;
  for (int ix = 0; ix + 1 < nx; ++ix)
    for (int iy = 0; iy + 1 < ny; ++iy) {
      // In plan the highest recorded cell of a column is drawn last.
      int top = -1;
      for (int iz = 0; iz + 1 < nz; ++iz)
        if (TheGrid.cells[size_t(TheGrid.Cell3DIndex(ix, iy, iz))].cellFlags >= 2) top = iz;
      if (top < 0) continue;
      Vector3D m;
      TheGrid.Cell3DToModel(ix + 0.5f, iy + 0.5f, top + 0.5f, &m);
      const QPoint at = Pixel(m);
      if (!image.rect().contains(at)) continue;
      ++columns;
      const int flags = TheGrid.cells[size_t(TheGrid.Cell3DIndex(ix, iy, top))].cellFlags;
      matching += (image.pixel(at) & 0xFFFFFF) == (kindColour(flags) & 0xFFFFFF);
    }
  ASSERT_GT(columns, 20) << "the house's walls and floors record cells";
  // A few centres may lie under the legend or the titles.
  EXPECT_GE(matching * 10, columns * 9) << matching << " of " << columns << " cell centres show their kind's cross";
}

TEST_F(CfdCanvasWindowTest, WithTheGridHiddenTheCrossesOfTheCellsStayAndTheStatusSaysDone) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  TheGrid.header.shownInViews = 0;
  window->RedrawCanvas();
  const int before = HighlightPixels("cfd_hidden_before.png");
  ASSERT_NO_FATAL_FAILURE(RunAnalysisWithOk());
  EXPECT_GT(HighlightPixels("cfd_hidden_crosses.png"), before + 200) << "the crosses stay on the view";
  EXPECT_EQ(Status(), "Done...");
}

TEST_F(CfdCanvasWindowTest, TheSolverFilesExportEndsWithTheFlowCheckOnTheStatusBar) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  TheGrid.header.shownInViews = 1;
  ASSERT_NO_FATAL_FAILURE(RunAnalysisWithOk());
  const std::string base = olx::testing::TestFolder() + "/flows";
  SetFileDialogFunction([base](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".geo"}; });
  TheCfdSettings().options &= ~kCfdRunSolver;
  WhenShown<CfdDialog>([](CfdDialog* d) {
    d->StoreControls(false);
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickCfd, 0);
  ASSERT_TRUE(std::filesystem::exists(base + ".con"));
  // The sample's elements carry no inflow or outflow: 0 in, 0 out, balanced.
  EXPECT_EQ(Status(), "Done...");
  EXPECT_EQ(TheGrid.volumeMode, kVolumeCells);
}

}  // namespace
