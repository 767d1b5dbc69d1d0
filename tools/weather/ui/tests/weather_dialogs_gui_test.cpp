// The import, separated-values and export dialogs under the offscreen
// platform: what they show and how their controls edit the tables.
#include <gtest/gtest.h>

#include <QAction>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "tools/weather/separated_values.h"
#include "tools/weather/ui/import_dialog.h"
#include "tools/weather/ui/token_list_dialog.h"
#include "tools/weather/ui/units_menu.h"

namespace {

// Matches the whole text exactly, so callers must spell out the shortcut "&" and any padding
// spaces, as in "<<   &Assign ". Gives null when no button matches; a click on that result would
// fail, so a changed caption shows up here first.
QPushButton* Button(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

DetectionPreview Preview() {
  DetectionPreview p;
  // For i below 10 the "60" stands in columns 12 and 13, counted from 0; from i = 10 on, the
  // longer number pushes it one column right. EditsTheTable selects those columns in the first
  // three lines.
  for (int i = 0; i < 25; ++i) p.lines.push_back(" 1 " + std::to_string(i) + "  20.5  60  hourly data line");
  return p;
}

TEST(ImportDialog, ShowsThePreviewAndThePresets) {
  ImportFormatTable table;
  table.detectedFormat = kPresetTmy2;
  table.ApplyPreset(kPresetTmy2);
  ImportDialog dialog(table, Preview());
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Skyvane: Read Fixed Format Hourly Data...");
  // Row 0 is not a line of the file: column 13 shows 3, the last digit of the column's number,
  // where the first line has the 0 of "60". The lines start in row 1, and their second character,
  // "1", is found in column 1, so columns count from 0.
  EXPECT_EQ(dialog.FileGrid()->item(0, 13)->text(), "3");
  EXPECT_EQ(dialog.FileGrid()->item(1, 1)->text(), "1");
  EXPECT_EQ(dialog.FormatCombo()->currentText(), "TMY2 Climate Data (TM2)");
  QTableWidget* grid = dialog.DataGrid();
  // The multiplier is shown in place of a unit: a raw 205 stands for 20.5.
  EXPECT_EQ(grid->item(kComponentTemperature, 1)->text(), "<- [x0.1]");
  EXPECT_EQ(grid->item(kComponentTemperature, 2)->text(), "67");
  EXPECT_EQ(grid->item(kComponentTemperature, 0)->checkState(), Qt::Checked);
  // The current component's columns are selected in the preview.
  EXPECT_TRUE(dialog.FileGrid()->item(5, 68)->isSelected());
  // The field starts at column 67, so 68 lies inside it and 71 is past its end. Both cells exist
  // although the preview lines are only some 32 characters long, so the grid is wider than its
  // text.
  EXPECT_FALSE(dialog.FileGrid()->item(5, 71)->isSelected());

  // The dialog works on the caller's table by reference, so a preset must change both the table
  // and the cells. A component set to zero reads no column and shows "--" for its start.
  dialog.ApplyPreset(kPresetBomLst);
  EXPECT_EQ(table.components[kComponentHour].startColumn, 18);
  EXPECT_EQ(grid->item(kComponentGlobal, 1)->text(), "Zero");
  EXPECT_EQ(grid->item(kComponentGlobal, 2)->text(), "--");
  dialog.FormatCombo()->setCurrentIndex(kPresetNatHers);
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the test emits it by hand.
  Q_EMIT dialog.FormatCombo()->activated(kPresetNatHers);
  EXPECT_EQ(table.humidityKind, kAbsoluteHumidity);
  EXPECT_EQ(grid->item(kComponentHumidity, 0)->text(), "Absolute Humidity (g/kg)");
  // A list shows its items as written: no shortcut "&" in any of them.
  for (QComboBox* combo : dialog.findChildren<QComboBox*>())
    for (int i = 0; i < combo->count(); ++i) EXPECT_FALSE(combo->itemText(i).contains('&')) << combo->itemText(i).toStdString();
}

TEST(ImportDialog, EditsTheTable) {
  ImportFormatTable table;
  ImportDialog dialog(table, Preview());
  dialog.show();
  QTableWidget* grid = dialog.DataGrid();
  // Checking a component reads it; typed columns and spans are taken.
  grid->item(kComponentTemperature, 0)->setCheckState(Qt::Checked);
  EXPECT_EQ(table.components[kComponentTemperature].state, kStateRead);
  // Lets anything the edit left in the event queue run before the next cell is typed.
  QApplication::processEvents();
  grid->item(kComponentTemperature, 2)->setText("5");
  // A span beyond the limit is cut to kMaxFieldSpan, not refused.
  grid->item(kComponentTemperature, 3)->setText("400");
  EXPECT_EQ(table.components[kComponentTemperature].startColumn, 5);
  EXPECT_EQ(table.components[kComponentTemperature].span, kMaxFieldSpan);
  QApplication::processEvents();
  // Assign: the preview selection becomes the current component's columns.
  dialog.SelectComponent(kComponentHumidity);
  // setRangeSelected adds to what is already selected, so the current component's own columns must
  // be cleared first or they would widen the assigned range.
  dialog.FileGrid()->clearSelection();
  dialog.FileGrid()->setRangeSelected(QTableWidgetSelectionRange(1, 12, 3, 13), true);
  QTest::mouseClick(Button(&dialog, "<<   &Assign "), Qt::LeftButton);
  // The left column of the selection becomes the start and its width the span: columns 12 to 13
  // give 13 - 12 + 1 = 2. The three rows selected do not matter to the result.
  EXPECT_EQ(table.components[kComponentHumidity].startColumn, 12);
  EXPECT_EQ(table.components[kComponentHumidity].span, 2);
  EXPECT_EQ(table.components[kComponentHumidity].state, kStateRead);
  EXPECT_EQ(dialog.FormatCombo()->currentIndex(), kPresetCustom);
  // Units, the summary switch and the humidity kind.
  dialog.SetUnits(kComponentTemperature, 11, 1.0);
  EXPECT_EQ(grid->item(kComponentTemperature, 1)->text(), "<- (°F)");
  dialog.SummaryBox()->setChecked(false);
  EXPECT_EQ(table.summarySwitch, 0);
  dialog.HumidityCombo()->setCurrentIndex(kDewPoint);
  Q_EMIT dialog.HumidityCombo()->activated(kDewPoint);
  EXPECT_EQ(table.humidityKind, kDewPoint);
  // The grid's menu: ignore, zero or read the selected component.
  ASSERT_EQ(grid->actions().size(), 3);
  // The menu items act on the selected component, so the row is chosen first, and the check at the
  // end of each round makes sure it stays current for the next item.
  dialog.SelectComponent(kComponentHumidity);
  const struct {
    int item;
    const char* text;
    int state;
    const char* units;
  } items[] = {{0, "&Ignore Selected Component", kStateIgnore, "Ignore"},
               {1, "&Zero Selected Component", kStateZero, "Zero"},
               {2, "R&ead Selected Component", kStateRead, nullptr}};
  for (const auto& item : items) {
    QAction* action = grid->actions().at(item.item);
    EXPECT_EQ(action->text(), item.text);
    action->trigger();
    EXPECT_EQ(table.components[kComponentHumidity].state, item.state) << item.text;
    // Ignore and Zero both leave the box unchecked; only the units cell tells them apart.
    EXPECT_EQ(grid->item(kComponentHumidity, 0)->checkState(), item.state == kStateRead ? Qt::Checked : Qt::Unchecked);
    if (item.units) {
      EXPECT_EQ(grid->item(kComponentHumidity, 1)->text(), item.units);
    }
    EXPECT_EQ(dialog.DataGrid()->currentRow(), kComponentHumidity);
  }
}

TEST(UnitsMenu, CustomMultiplierIsEvaluated) {
  const UnitsChoice in = CustomUnits("1/3.6");
  EXPECT_TRUE(in.chosen);
  // Units of -1 mark a multiplier typed by hand instead of a listed unit.
  EXPECT_EQ(in.units, -1);
  EXPECT_NEAR(in.multiplier, 1 / 3.6, 1e-9);
  const UnitsChoice out = CustomUnits("2*2");
  EXPECT_NEAR(out.multiplier, 4.0, 1e-9);
  // An unfinished expression and a multiplier of zero both count as no choice, so callers must
  // look at chosen before using the multiplier.
  EXPECT_FALSE(CustomUnits("2*").chosen);
  EXPECT_FALSE(CustomUnits("0").chosen);
}

TEST(SeparatedDialog, BuildsTheImportList) {
  SeparatedClass list;
  std::string text = "   heading\n";
  // With the heading this makes 61 lines, more than the 48 the memo keeps. The heading's leading
  // spaces and the carriage returns are there to be dropped in the preview.
  for (int i = 0; i < 60; ++i) text += std::to_string(i) + ",20\r\n";
  SeparatedDialog dialog(list, text);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Skyvane: Read Column Separated Hourly Data...");
  EXPECT_EQ(dialog.Memo()->document()->blockCount(), 48);
  EXPECT_TRUE(dialog.Memo()->toPlainText().startsWith("heading\n0,20\n"));
  EXPECT_EQ(dialog.SourceList()->count(), 17);
  EXPECT_EQ(dialog.SourceList()->item(0)->text(), "<Ignore Value>");
  dialog.SourceList()->setCurrentRow(5);  // air temperature
  QTest::mouseClick(Button(&dialog, "&Add >>"), Qt::LeftButton);
  dialog.SourceList()->setCurrentRow(10);  // wind speed
  QTest::mouseClick(Button(&dialog, "&Add >>"), Qt::LeftButton);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetComponent(0), kTokenTemperature);
  EXPECT_EQ(list.GetComponent(1), kTokenWindSpeed);
  EXPECT_EQ(dialog.Grid()->item(1, 2)->text(), "<- (km/h)");
  // The tokens are bit flags, so the set of components in the list is their bitwise or.
  EXPECT_EQ(list.componentSet, kTokenTemperature | kTokenWindSpeed);
  // The first argument is the row in the import list, not a component: row 1 is the wind speed
  // added second.
  dialog.SetUnits(1, 41, 1.0);
  EXPECT_EQ(dialog.Grid()->item(1, 2)->text(), "<- (m/s)");
  dialog.Grid()->selectRow(1);
  QTest::mouseClick(Button(&dialog, "Up"), Qt::LeftButton);
  EXPECT_EQ(list.GetComponent(0), kTokenWindSpeed);
  // The row is selected afresh after the move, so Delete takes the wind speed now at the top and
  // leaves the temperature.
  dialog.Grid()->selectRow(0);
  QTest::mouseClick(Button(&dialog, "&Delete <<"), Qt::LeftButton);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetComponent(0), kTokenTemperature);
  // The typed separator reaches the list at once, without the dialog being accepted.
  dialog.SeparatorsEdit()->setText(";");
  EXPECT_EQ(list.Separators(), ";");
}

// The preview of a file as it comes: Skyvane's own comma-separated export
// heads its columns in UTF-8 ("Air Temperature (Dry Bulb - °C)"), an older
// Windows file may hold a Latin-1 degree sign; both show a plain "°".
TEST(SeparatedDialog, ThePreviewShowsTheDegreeSignOfAnExportedHeadingAndOfALatin1File) {
  SeparatedClass exported;
  SetCommaSeparatedColumns(exported);
  const std::string heading = SeparatedHeading(exported);
  ASSERT_NE(heading.find("(Dry Bulb - \u00b0C)"), std::string::npos) << heading;
  SeparatedClass list;
  SeparatedDialog ours(list, heading + "\n1,1,1,2.0,94,2.5,248,0,0,0,0,0.0\n");
  const QString shown = ours.Memo()->toPlainText();
  EXPECT_TRUE(shown.contains(QString::fromUtf8("Air Temperature (Dry Bulb - \u00b0C),"))) << shown.toStdString();
  // The degree sign is the bytes C2 B0 in UTF-8. Read as Latin-1 they would show a stray U+00C2
  // before the sign, which is what this rules out.
  EXPECT_FALSE(shown.contains(QChar(0x00c2))) << shown.toStdString();
  // The literal is split because C is a hex digit and would otherwise be taken into the escape. A
  // lone B0 byte is not valid UTF-8, so this text has to be read as Latin-1.
  SeparatedDialog older(list, std::string("Temp \xb0" "C,RH %\n20.5,60\n"));
  EXPECT_TRUE(older.Memo()->toPlainText().startsWith(QString::fromUtf8("Temp \u00b0C,RH %\n20.5,60")))
      << older.Memo()->toPlainText().toStdString();
}

TEST(ExportDialog, FormatColumnAndSeparatorItem) {
  SeparatedClass list(",");
  ExportDialog dialog(list);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Skyvane: Export Hourly Data...");
  EXPECT_EQ(dialog.SourceList()->item(0)->text(), "<Blank Space>");
  EXPECT_EQ(dialog.SourceList()->item(1)->text(), "<Seperator Character>");
  EXPECT_EQ(dialog.Grid()->columnCount(), 4);
  // The separator item takes row 1, so air temperature is row 6 here where the import dialog has
  // it in row 5.
  EXPECT_EQ(dialog.CodeOfSourceItem(1), kTokenSeparator);
  EXPECT_EQ(dialog.CodeOfSourceItem(2), kTokenMonth);
  dialog.SourceList()->setCurrentRow(6);  // air temperature
  dialog.AddSelected();
  dialog.SourceList()->setCurrentRow(1);
  dialog.AddSelected();
  EXPECT_EQ(dialog.Grid()->item(0, 3)->text(), "6.1");
  EXPECT_EQ(dialog.Grid()->item(0, 2)->text(), "-> (°C)");
  // A separator carries no value, so its units cell stays empty.
  EXPECT_EQ(dialog.Grid()->item(1, 2)->text(), "");
  // Column 3 holds the format; typing in it writes straight through to the list's entry for that
  // row.
  dialog.Grid()->item(0, 3)->setText("7.3");
  EXPECT_EQ(list.GetFormat(0), "7.3");
  ASSERT_NE(Button(&dialog, "&Export File"), nullptr);
}

}  // namespace
