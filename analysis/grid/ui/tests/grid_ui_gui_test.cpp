// The grid panel and the colour-scale and grid-data dialogs.
#include <gtest/gtest.h>

#include "common/widgets/spin_box.h"
#include "common/widgets/numeric_edit_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/grid/ui/grid_data_dialog.h"
#include "analysis/grid/ui/grid_panel.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"

namespace {

// Takes a copy of the global colour scale on construction and puts it back on destruction, also
// when an ASSERT leaves the test early. Declared first in a test, it restores the scale after the
// panel or dialog is gone.
struct ScaleGuard {
  ColourScaleSettings kept = TheColourScale;
  ~ScaleGuard() { TheColourScale = kept; }
};

// `t` must stay declared before `panel`, which is constructed from its grid and legend. `redraws`
// and `commands` have their initial values by the time the constructor body installs the callbacks
// that write to them.
struct Panel {
  Panel() : t(4, 3, 3), panel(t.grid, t.legend) {
    t.grid.header.shownInViews = 1;
    panel.redraw = [this] { ++redraws; };
    panel.runCommand = [this](int c, int a) { commands.push_back({c, a}); };
    panel.commands.adjustExtents = 2043;
    panel.commands.calculations[1] = 9033;
    panel.UpdateFromGrid();
  }
  void Type(QLineEdit* edit, const char* text, int key = Qt::Key_Return) {
    edit->setText(QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key(key));
  }
  TestGrid t;
  GridPanel panel;
  int redraws = 0;
  std::vector<std::pair<int, int>> commands;
};

}  // namespace

TEST(GridPanel, CheckBoxesSetAndClearTheirFlags) {
  Panel p;
  p.t.grid.header.displayFlags = 0;
  p.panel.UpdateFromGrid();
  QCheckBox* contours = p.panel.flagBox[1];
  contours->click();
  EXPECT_EQ(p.t.grid.header.displayFlags, uint32_t(kGridShowContours));
  contours->click();
  EXPECT_EQ(p.t.grid.header.displayFlags, 0u);
  EXPECT_EQ(p.redraws, 2);
  // While `busy` is set, a click on the box leaves the grid's flags alone.
  p.panel.busy = 1;
  contours->click();
  EXPECT_EQ(p.t.grid.header.displayFlags, 0u);
}

TEST(GridPanel, RangeEntryRules) {
  Panel p;
  // The span of 2 from 10 to 12 is smaller than the step of 5, so the maximum is raised to 10 + 5
  // = 15.
  p.panel.editMin->setText("10");
  p.panel.editMax->setText("12");
  p.Type(p.panel.editInc, "5");
  EXPECT_EQ(p.panel.editMax->text(), "15.00");
  EXPECT_FLOAT_EQ(p.t.grid.header.displayMax, 15.0f);
  // A step of zero is not accepted: the box returns to 100.00 and the stored range of channel 0
  // gets the same step.
  p.Type(p.panel.editInc, "0");
  EXPECT_EQ(p.panel.editInc->text(), "100.00");
  EXPECT_FLOAT_EQ(p.t.grid.storedRange[0].step, 100.0f);
  p.panel.editMin->setText("2*3");  // expressions are evaluated
  p.Type(p.panel.editMin, "2*3");
  EXPECT_FLOAT_EQ(p.t.grid.header.displayMin, 6.0f);
}

TEST(GridPanel, ChannelChangeKeepsEachChannelsRange) {
  Panel p;
  p.t.grid.SetChannelName(1, "Second", "u", 0);
  // The second channel holds 0, 50 and so on up to 550, node i lying at column i % 4 and row i /
  // 4, so i = 11 is at column 3, row 2. The maximum of 600 expected below lies just above that
  // 550.
  for (int i = 0; i < 12; ++i) p.t.grid.SetValue(i % 4, i / 4, 50.0f * float(i), 1);
  p.panel.UpdateFromGrid();
  // Channel 0's range is put straight into the header, so the switch of channel has to save it in
  // storedRange[0] before the header takes the second channel's range.
  p.t.grid.header.displayMin = 1, p.t.grid.header.displayMax = 9, p.t.grid.header.contourStep = 2;
  p.panel.dataCombo->setCurrentIndex(1);
  EXPECT_EQ(p.t.grid.header.shownChannel, 1);
  EXPECT_FLOAT_EQ(p.t.grid.storedRange[0].max, 9.0f);
  EXPECT_NEAR(p.t.grid.header.displayMax, 600.0f, 1e-3);
}

TEST(GridPanel, OffsetPageKeysMoveOnlyTheOutlineAndEnterMovesTheGrid) {
  Panel p;
  // The 5 stands for earlier results: moving the plane must clear it to 0, which the last check
  // reads back.
  p.t.grid.SetValue(1, 1, 5.0f, 0);
  QTest::keyClick(p.panel.editBase, Qt::Key_PageUp);
  EXPECT_EQ(p.panel.editBase->text(), "700.0 ");  // a length in the user's units
  EXPECT_FLOAT_EQ(p.t.grid.planePosition, 600.0f);
  QTest::keyClick(p.panel.editBase, Qt::Key_Return);
  EXPECT_FLOAT_EQ(p.t.grid.planePosition, 700.0f);
  EXPECT_FLOAT_EQ(p.t.grid.GetValue(1, 1, 0), 0.0f);
}

// The spin box beside the offset: a press on its upper half steps the
// plane up by the standard length step, the lower half down, with no lower
// limit of its own; in slice mode the slice moves by exactly one and the
// offset box shows the grid line the plane went to (line 0 at the bottom
// of the extents, -5000 mm).
TEST(GridPanel, TheOffsetSpinBoxStepsThePlaneOrTheSlice) {
  Panel p;
  p.t.grid.SetExtents(0, 0, -5000, 1000, 1000, 5000);
  p.t.grid.SetPlanePosition(600.0f);
  p.panel.UpdateFromGrid();
  ASSERT_NE(p.panel.spinBase, nullptr);
  const int h = p.panel.spinBase->height();
  QTest::mousePress(p.panel.spinBase, Qt::LeftButton, {}, QPoint(5, h / 4));
  QTest::mouseRelease(p.panel.spinBase, Qt::LeftButton, {}, QPoint(5, h / 4));
  const float up = p.t.grid.planePosition;
  EXPECT_GT(up, 600.0f);
  EXPECT_FLOAT_EQ(ReadControlNumber(p.panel.editBase), up);
  QTest::mousePress(p.panel.spinBase, Qt::LeftButton, {}, QPoint(5, h - 2));
  QTest::mouseRelease(p.panel.spinBase, Qt::LeftButton, {}, QPoint(5, h - 2));
  EXPECT_FLOAT_EQ(p.t.grid.planePosition, 600.0f);
  // Ten steps down from 600 end below zero only if one step is more than 60 mm.
  for (int i = 0; i < 10; ++i) p.panel.SpinBase(-1);
  EXPECT_LT(p.t.grid.planePosition, 0.0f);  // below zero: no lower limit

  // Storing a slice puts the grid in slice mode with slice 1 current, so one step up gives 2 and
  // two steps down give 0.
  ASSERT_EQ(p.t.grid.Init3DData(p.t.grid.nx, p.t.grid.ny, p.t.grid.nz), 1);
  ASSERT_EQ(p.t.grid.StoreSliceIn3D(1, 1), 1);
  ASSERT_EQ(p.t.grid.volumeMode, kVolumeSlice);
  p.panel.SpinBase(1);
  EXPECT_EQ(p.t.grid.currentSlice, 2);
  p.panel.SpinBase(-1);
  p.panel.SpinBase(-1);
  EXPECT_EQ(p.t.grid.currentSlice, 0);
  EXPECT_NEAR(ReadControlNumber(p.panel.editBase), -5000.0f, 0.5f) << p.panel.editBase->text().toStdString();
}

TEST(GridPanel, AxisChangeAsksWhenResultsArePresent) {
  Panel p;
  p.t.grid.resultsPresent = 1;
  // The hook's answers replace the user's: Cancel must put the combo box back to the old axis as
  // well as leave the grid unchanged, while OK lets the change through.
  p.t.hooks.answers = {GridHooks::kAnswerCancel};
  p.panel.axisCombo->setCurrentIndex(1);
  p.panel.AxisChanged(true);
  EXPECT_EQ(p.t.grid.header.planeAxis, 0);
  EXPECT_EQ(p.panel.axisCombo->currentIndex(), 0);
  p.t.hooks.answers = {GridHooks::kAnswerOk};
  p.panel.axisCombo->setCurrentIndex(1);
  p.panel.AxisChanged(true);
  EXPECT_EQ(p.t.grid.header.planeAxis, 1);
  EXPECT_EQ(p.t.grid.header.cols, 3);  // y lines
}

TEST(GridPanel, GotoMaximumExtentOfAYzPlane) {
  Panel p;
  p.t.grid.header.planeAxis = kPlaneYZ;
  p.t.grid.Resize(-1, -1, -1);
  p.panel.GotoExtent(true);
  EXPECT_FLOAT_EQ(p.t.grid.planePosition, 12000.0f);
}

TEST(GridPanel, ScaleFitLockAndColours) {
  ScaleGuard guard;
  Panel p;
  for (int i = 0; i < 12; ++i) p.t.grid.SetValue(i % 4, i / 4, float(i), 0);
  // FitScale changes the range although the scale is locked, and the lock stays on afterwards.
  p.t.legend.scaleLocked = 1;
  p.panel.FitScale();
  EXPECT_EQ(p.t.legend.scaleLocked, 1);
  EXPECT_EQ(p.panel.editMax->text(), "20.00");  // 1.1 to the nearest 2, ten steps
  p.panel.ToggleScaleLock();
  EXPECT_EQ(p.t.legend.scaleLocked, 0);
  // The chooser answers 2 only when it is handed kind 0, so the final check also covers the kind
  // passed in.
  p.panel.chooseColourScale = [](int kind) { return kind == 0 ? 2 : -1; };
  p.panel.CustomColours();
  EXPECT_EQ(SimpleLegendClass::GetColourScale(), 2);
}

TEST(GridPanel, ButtonsRunTheirCommands) {
  Panel p;
  p.panel.calcKind[1]->setChecked(true);
  p.panel.calcButton->click();
  p.panel.extentsButton->click();
  ASSERT_EQ(p.commands.size(), 2u);
  EXPECT_EQ(p.commands[0].first, 9033);
  EXPECT_EQ(p.commands[1].first, 2043);
}

TEST(ColourScaleDialog, ColourBoxesSwitchToCustomAndCancelKeepsColours) {
  ScaleGuard guard;
  TheColourScale = ColourScaleSettings{};
  ColourScaleDialog d;
  d.SetScaleKind(1);
  EXPECT_EQ(d.GetScaleKind(), 1);
  d.chooseColour = [](TColor& c) {
    c = 0x123456;
    return true;
  };
  // A picked colour moves the kind from 1 to 3 but stays in the dialog; the global scale takes it
  // only on accept.
  d.PickColour(1);
  EXPECT_EQ(d.GetScaleKind(), 3);
  d.reject();
  EXPECT_EQ(TheColourScale.colours[1], 0x00FFFFu);
  ColourScaleDialog e;
  e.chooseColour = d.chooseColour;
  e.PickColour(0);
  e.accept();
  EXPECT_EQ(TheColourScale.colours[0], 0x123456u);
}

TEST(ColourScaleDialog, SaveAsDefaultWritesTheKindWithThePreviousColours) {
  ScaleGuard guard;
  TheColourScale = ColourScaleSettings{};
  ColourScaleDialog d;
  d.chooseColour = [](TColor& c) {
    c = 0x010203;
    return true;
  };
  d.PickColour(2);
  d.SetScaleKind(1);
  d.saveDefault->click();
  // The text is the kind followed by the three colours in hex without leading zeros, so 0x00FFFF
  // appears as FFFF. The picked 0x010203 is absent because the colours come from the global scale,
  // not from the dialog.
  EXPECT_EQ(ReadSetting(orielux_settings::kColourScale), "1 FFFFFF FFFF FF");
  for (int k : {-4, 0, 9}) {
    d.SetScaleKind(k);
    EXPECT_EQ(d.GetScaleKind(), 0);
  }
}

TEST(ColourScaleDialog, ValueRangeRoundTrip) {
  ColourScaleDialog d(nullptr, true);
  d.rangeMax = 12.5f;
  d.rangeMin = -1.0f;
  d.show();
  EXPECT_EQ(d.editMax->text(), "12.5");
  d.editMin->setText("2");
  d.accept();
  EXPECT_FLOAT_EQ(d.rangeMin, 2.0f);
}

TEST(GridDataDialog, RenamesResetsAndImports) {
  TestGrid t(2, 2, 1);
  t.grid.SetValue(1, 1, 5.0f, 0);
  GridDataDialog d(t.grid);
  EXPECT_EQ(d.editDescription->text(), "[No Data Available]");
  // Entries that are too long are cut, not refused: 70 characters become 63 and 20 become 15.
  d.editDescription->setText(QString(70, 'n'));
  d.editUnits->setText(QString(20, 'u'));
  d.accept();
  EXPECT_EQ(t.grid.ChannelName(0), std::string(63, 'n'));
  EXPECT_EQ(t.grid.ChannelUnits(0), std::string(15, 'u'));
  int redraws = 0;
  d.redraw = [&] { ++redraws; };
  d.resetButton->click();
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 1, 0), 0.0f);
  WriteText(TempPath("pts.dat"), "1\n2\n3\n4\n");
  // The chooser returns the number of the file filter, which decides how the file is read: 2 for
  // points, 1 for a text table, 0 when cancelled.
  d.chooseImportFile = [](std::string& path) {
    path = TempPath("pts.dat");
    return 2;  // Radiance points
  };
  d.importButton->click();
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 1, 0), 4.0f);
  EXPECT_EQ(d.editDescription->text(), "Radiance Grid Pts");
  EXPECT_EQ(redraws, 2);
  // A text table chosen with its filter is read as a table, not as points
  // (whose first lines would be its header).
  ASSERT_EQ(t.grid.ExportText(TempPath("table.txt"), "Lux"), 1);
  // Node (1, 1) is zeroed after the export, so the 4 read below can only come from the table.
  t.grid.SetValue(1, 1, 0.0f, 0);
  d.chooseImportFile = [](std::string& path) {
    path = TempPath("table.txt");
    return 1;
  };
  d.importButton->click();
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 1, 0), 4.0f);
  EXPECT_FLOAT_EQ(t.grid.GetValue(0, 0, 0), 1.0f);
  // Cancelled: nothing read.
  d.chooseImportFile = [](std::string&) { return 0; };
  d.importButton->click();
  EXPECT_EQ(redraws, 3);
}
