// The DXF options dialog offscreen: its defaults, OK applying the controls
// (bits without a control kept), out-of-range values ignored, "Save as
// Default" writing the start-up value that the next start applies, and the
// units of the drawing proposed (by the dialog, or taken without it while a
// command runs).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "exchange/exchange_entry.h"
#include "exchange/import_export.h"
#include "exchange/widgets/exchange_installation.h"
#include "model/model3d.h"
#include "exchange/widgets/dxf_options_dialog.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange {
namespace {

// Stored settings are cleared before each test, so a default saved by one cannot reach the next.
// gtest builds a new fixture per test, which also makes io fresh; the shared ImportExport object
// is not covered by this.
class DxfOptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { olx::testing::ClearStoredSettings(); }
  // The lookup is by Qt object name and gives null for a name the dialog does not use.
  QPushButton* Button(DxfOptionsDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
  ImportExportClass io;
};

TEST_F(DxfOptionsDialogTest, OpensWithTheDefaults) {
  DxfOptionsDialog d(io);
  EXPECT_EQ(d.ScaleEdit()->text(), "1.000");
  EXPECT_EQ(d.AngleEdit()->text(), QString::fromUtf8("10.0\u00B0"));
  EXPECT_EQ(d.Zones()->currentText(), "Filename");
  // The checked bits are the default options: 1 + 16 + 32 = 49, the number that "Save as Default"
  // writes further down.
  for (int bit : {1, 2, 8, 16, 32, 64, 512})
    EXPECT_EQ(d.Box(bit)->isChecked(), bit == 1 || bit == 16 || bit == 32) << bit;
  EXPECT_EQ(d.windowTitle(), "ORIELUX: Load DXF File...");
}

TEST_F(DxfOptionsDialogTest, OkAppliesTheControlsAndIgnoresValuesOutOfRange) {
  io.SetDXFOptions(kDxfDefaultOptions | kDxfWriteFaces);  // a stored bit without a control
  DxfOptionsDialog d(io);
  // A scale of 0 and an angle of 180 are both refused, yet OK still closes the dialog as accepted.
  // The values in force, 1.0 and 10.0, stay.
  d.ScaleEdit()->setText("0");
  d.AngleEdit()->setText("180");
  // The list's third entry stands for kDxfPenZones, the second for kDxfLayerZones and the first
  // for neither.
  d.Zones()->setCurrentIndex(2);
  // A click toggles. The layer types start off and so end up set, while joining polyfaces is on by
  // default and so is missing from the options expected below.
  QTest::mouseClick(d.Box(kDxfLayerTypes), Qt::LeftButton);
  QTest::mouseClick(d.Box(kDxfJoinPolyfaces), Qt::LeftButton);
  QTest::mouseClick(Button(d, "ButtonOK"), Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FLOAT_EQ(io.ImportScale(), 1.0f);
  // An angle of -1 changes nothing and returns the one in force, so the call serves as a getter
  // here.
  EXPECT_FLOAT_EQ(io.SetCurveAngle(-1), 10.0f);
  EXPECT_EQ(io.DXFOptions(), kDxfWriteFaces | kDxfPenZones | kDxfLayerTypes | kDxfClosedPlanes | kDxfZonesFromPolylines);

  DxfOptionsDialog e(io);
  // The edit takes an expression: 1/1000 is evaluated to 0.001.
  e.ScaleEdit()->setText("1/1000");
  e.AngleEdit()->setText("15");
  // The zone choices exclude each other, so storing the layer choice must also clear the pen bit
  // left by the first dialog.
  e.Zones()->setCurrentIndex(1);
  QTest::mouseClick(Button(e, "ButtonOK"), Qt::LeftButton);
  EXPECT_FLOAT_EQ(io.ImportScale(), 0.001f);
  EXPECT_NEAR(io.SetCurveAngle(-1), 15.0f, 1e-4);
  EXPECT_TRUE(io.HasDXFOption(kDxfLayerZones));
  EXPECT_FALSE(io.HasDXFOption(kDxfPenZones));

  DxfOptionsDialog cancelled(io);
  // Had this been applied, the first entry would have cleared kDxfLayerZones; the bit surviving
  // shows that Cancel stores nothing.
  cancelled.Zones()->setCurrentIndex(0);
  QTest::mouseClick(cancelled.findChild<QPushButton*>("ButtonCancel"), Qt::LeftButton);
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  EXPECT_TRUE(io.HasDXFOption(kDxfLayerZones));
}

TEST_F(DxfOptionsDialogTest, SaveAsDefaultWritesTheStartUpValueThatTheNextStartApplies) {
  io.SetDXFOptions(kDxfDefaultOptions | kDxfWriteFaces);
  DxfOptionsDialog d(io);
  std::string confirmed;
  d.confirm = [&](const std::string& text) { confirmed = text; };
  // The saved text holds options, scale and angle in that order. Its options are built from the
  // controls alone, 1 + 16 + 32 = 49, not from the options io holds.
  QTest::mouseClick(Button(d, "ButtonDefault"), Qt::LeftButton);
  // Option 256 has no control, so a saved default loses it.
  EXPECT_EQ(ReadSetting(orielux_settings::kDxfData), "49 1.000000 10.000000");
  EXPECT_EQ(confirmed, "Current DXF setting successfully saved as default startup values.");
  EXPECT_EQ(io.DXFOptions(), kDxfDefaultOptions | kDxfWriteFaces);  // saved, not applied

  // Saving reads the edits as they stand, without OK being pressed first, so the second save
  // replaces the first with 25.4 and the layer zones.
  d.ScaleEdit()->setText("25.4");
  d.Zones()->setCurrentIndex(1);
  QTest::mouseClick(Button(d, "ButtonDefault"), Qt::LeftButton);
  // A new object stands in for a restarted program: it knows only what the stored text tells it,
  // so the write-faces bit of io is absent.
  ImportExportClass nextStart;
  EXPECT_EQ(nextStart.ApplyDxfSettings(ReadSetting(orielux_settings::kDxfData)), 1);
  EXPECT_EQ(nextStart.DXFOptions(), kDxfDefaultOptions | kDxfLayerZones);
  EXPECT_FLOAT_EQ(nextStart.ImportScale(), 25.4f);
}

}  // namespace
}  // namespace olx::exchange

#include "exchange/widgets/exchange_installation.h"
#include "model/model3d.h"
#include "testing/file_contents.h"

namespace olx::exchange {
namespace {

// This test works on the shared ImportExport object and has no fixture, so it clears the stored
// settings itself.
TEST(ExchangeInstallation, AppliesTheStoredDxfDataAndServesItsCodes) {
  olx::testing::ClearStoredSettings();
  // The text has to be stored before MakeExchangeHooks runs, since that call applies it. All three
  // values differ from the defaults, so a skipped read would show.
  WriteSetting(orielux_settings::kDxfData, "53 2.000000 15.000000");
  Model3DClass model;
  model.NewModel();
  ExchangeHost host;
  host.model = &model;
  const ExchangeHooks hooks = MakeExchangeHooks(host);
  EXPECT_EQ(ImportExport.DXFOptions(), 53);
  EXPECT_FLOAT_EQ(ImportExport.ImportScale(), 2.0f);
  EXPECT_TRUE(hooks.hasForeign(kDxfFileCode, true));
  EXPECT_FALSE(hooks.hasForeign(13, false));
  // A code that is not served still gets 1 from the options hook, without a dialog.
  EXPECT_EQ(hooks.optionsDialog(13, 0), 1);
  const std::string plot = olx::testing::TestFolder() + "/p.plt";
  // The pen moves up to 0,0, draws to 5,0 and lifts again: one stroke, hence the single object
  // expected in the model.
  olx::testing::WriteText(plot, "PU0,0;PD5,0;PU;");
  EXPECT_EQ(hooks.foreignReader(kHpglFileCode, plot, 0), 1);
  EXPECT_EQ(model.GetObjectCount(), 1);
  EXPECT_EQ(hooks.foreignWriter(kDxfFileCode, olx::testing::TestFolder() + "/out"), 1);
  // The shared object outlives this test, so its options and scale are put back for the tests that
  // follow.
  ImportExport.SetDXFOptions(kDxfDefaultOptions);
  ImportExport.SetImportScale(1.0f);
}

// A drawing whose header gives its units.
std::string DrawingIn(int units) {
  // The unit number is part of the name, so drawings with different units do not overwrite each
  // other.
  const std::string path = olx::testing::TestFolder() + "/units" + std::to_string(units) + ".dxf";
  // DXF is pairs of lines, a group code and then its value; the unit number is the value of group
  // 70 after $INSUNITS. The entities section is empty, as only the header matters here.
  olx::testing::WriteText(path, "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n" + std::to_string(units) +
                                    "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
  return path;
}

TEST_F(DxfOptionsDialogTest, TheDrawingsUnitsAreProposedWithTheirScale) {
  struct Case {
    int units;
    const char* shown;
    const char* scale;
  };
  // The scale turns one drawing unit into millimetres: a metre gives 1000, a foot 304.8. Mils need
  // a fourth decimal, because 0.0254 would be shown as 0.025 with three.
  const Case cases[] = {{6, "Metres", "1000.000"}, {1, "Inches", "25.400"}, {2, "Feet", "304.800"},
                        {4, "Millimetres", "1.000"}, {14, "Decimetres", "100.000"}, {9, "Mils", "0.0254"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The OK of the previous case stored its scale, so each case starts again from 1.
    io.SetImportScale(1.0f);
    DxfOptionsDialog d(io, nullptr, c.units);
    EXPECT_EQ(d.Units()->currentText(), c.shown);
    EXPECT_EQ(d.ScaleEdit()->text(), c.scale);
    // The dialog is never shown, so isVisible would be false in any case; isHidden tells whether
    // the note itself was hidden.
    EXPECT_FALSE(d.UnitsNote()->isHidden());
    EXPECT_TRUE(d.UnitsNote()->text().contains(c.shown));
    QTest::mouseClick(Button(d, "ButtonOK"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(io.ImportScale(), std::strtof(c.scale, nullptr));
  }
  // No units (or unitless): the scale in force, nothing proposed; a unit
  // chosen fills the scale in.
  io.SetImportScale(2.0f);
  for (int units : {-1, 0}) {
    DxfOptionsDialog d(io, nullptr, units);
    EXPECT_EQ(d.Units()->currentText(), "[Don't Care]");
    EXPECT_EQ(d.ScaleEdit()->text(), "2.000");
    EXPECT_TRUE(d.UnitsNote()->isHidden());
  }
  DxfOptionsDialog d(io);
  // Choosing a unit fills in 304.8 at once, but only in the edit: after Cancel the scale of 2 is
  // still in force.
  d.Units()->setCurrentIndex(d.Units()->findText("Feet"));
  EXPECT_EQ(d.ScaleEdit()->text(), "304.800");
  QTest::mouseClick(Button(d, "ButtonCancel"), Qt::LeftButton);
  EXPECT_FLOAT_EQ(io.ImportScale(), 2.0f);
}

// The program's hook before a DXF import: while a command or script runs
// no dialog is shown and the dialog's proposal (the drawing's units) is
// taken; other codes have nothing to ask.
TEST_F(DxfOptionsDialogTest, ACommandsImportTakesTheDrawingsUnitsWithoutADialog) {
  Model3DClass model;
  model.NewModel();
  ExchangeHost host;
  host.model = &model;
  const ExchangeHooks hooks = MakeExchangeHooks(host);
  // This marks a command as running; without it the hook would put up its dialog and the test
  // would wait for an answer.
  model.remoteCommand = kRemoteCommand;
  ImportExport.SetImportScale(1.0f);
  EXPECT_EQ(hooks.importOptions(kDxfFileCode, DrawingIn(6)), 1);
  EXPECT_FLOAT_EQ(ImportExport.ImportScale(), 1000.0f);
  // The metre drawing before it left 1000 in force, so a unitless drawing must neither reset the
  // scale to 1 nor propose another.
  EXPECT_EQ(hooks.importOptions(kDxfFileCode, DrawingIn(0)), 1);
  EXPECT_FLOAT_EQ(ImportExport.ImportScale(), 1000.0f);  // unitless: the scale in force
  EXPECT_EQ(hooks.importOptions(k3dsFileCode, DrawingIn(6)), 1);
  ImportExport.SetImportScale(1.0f);
}

}  // namespace
}  // namespace olx::exchange
