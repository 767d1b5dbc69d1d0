// Opening the real weather files through the dialogs, as a user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <functional>

#include "tools/weather/location_library.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/token_list_dialog.h"
#include "tools/weather/ui/weather_open.h"
#include "tools/weather/ui/tests/support/modal_answers.h"

namespace {

using weather_test::Accept;
using weather_test::ModalAnswers;

// The answerer has to stand before the file is opened: the dialogs are modal, so the call comes
// back only once something has closed them. It also notes each dialog's title, which is how the
// tests tell what was shown and in what order.
TEST(OpenWeatherFile, EnergyPlusThroughItsColumnDialog) {
  WeatherDataClass weather;
  ModalAnswers answers(Accept);
  const QString path = QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"));
  ASSERT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, path, kOpenDetect), 1);
  ASSERT_EQ(answers.titles.size(), 1u);
  EXPECT_EQ(answers.titles[0], "Skyvane: Load EnergyPlus Weather Data...");
  EXPECT_EQ(weather.record.latitude, 45.0f);
  // Temperatures are held in tenths of a degree, so 330 is 33.0 °C.
  EXPECT_EQ(weather.record.hourly[180][12].slot[kSlotTemperature], 330);
  // The column list is shared and not part of the weather object: what one open leaves in it is
  // still there for the next.
  EXPECT_EQ(SeparatedImportList().Count(), 35);
}

TEST(OpenWeatherFile, Tmy3AndCancelledDialogs) {
  WeatherDataClass weather;
  const LocationData before = weather.record;
  {
    // Each answerer gets a scope of its own, so the rejecting one is gone before the accepting one
    // below is made.
    ModalAnswers answers([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    const QString path = QString::fromStdString(weather_test::DataPath("723170TYA.CSV"));
    EXPECT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, path, kOpenDetect), 0);
    ASSERT_EQ(answers.titles.size(), 1u);
    EXPECT_EQ(answers.titles[0], "Skyvane: Read Column Separated Hourly Data...");
  }
  // Compared byte for byte, so a cancelled dialog may not leave even one field half loaded.
  EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0);
  ModalAnswers answers(Accept);
  ASSERT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, QString::fromStdString(weather_test::DataPath("723170TYA.CSV")),
                                       kOpenDetect),
            1);
  EXPECT_EQ(weather.Name(), "GREENSBORO PIEDMONT TRIAD INT");
}

TEST(OpenWeatherFile, RefusedFilesShowTheirReason) {
  WeatherDataClass weather;
  const LocationData before = weather.record;
  ModalAnswers answers(Accept);
  // A comma file: the separator question, then the column dialog, then the
  // reason the file was refused.
  const std::string path = weather_test::WriteTemp("short.csv", "1,2\n3,4\n");
  // Emptied first, since an earlier test in the same run may have left its columns in the shared
  // list.
  SeparatedImportList().Reset();
  SeparatedImportList().Add({kTokenTemperature, -2, 1.0, ""});
  EXPECT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, QString::fromStdString(path), kOpenDetect), 0);
  ASSERT_EQ(answers.titles.size(), 3u);
  EXPECT_EQ(answers.titles[0], "Skyvane: Format Detection");
  EXPECT_EQ(answers.titles[2], "Skyvane: File Error.");
  // A file that can't be opened brings up one dialog only, with no separator or column question
  // before it: 3 titles become 4.
  EXPECT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, "/nonexistent/file.epw", kOpenDetect), 0);
  EXPECT_EQ(answers.titles.size(), 4u);
  EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0);
}

TEST(OpenWeatherFile, FixedColumnsThroughTheImportDialog) {
  WeatherDataClass weather;
  std::vector<QString> shownPresets;
  ModalAnswers answers([&](QWidget* modal) {
    // The preset is read before Accept closes the dialog. A dialog without a combo box adds
    // nothing, and at(0) below then throws instead of reading past the end.
    if (auto* combo = modal->findChild<QComboBox*>()) shownPresets.push_back(combo->currentText());
    Accept(modal);
  });
  // Each day of the made-up year is alike: field 67 runs from 150 at hour 0 to 173 at hour 23, and
  // the other fields hold 5.
  const std::string path = weather_test::WriteTemp(
      "boston.tm2", weather_test::Tmy2Year([](int, int h, int field) { return field == 67 ? 150 + h : 5; }));
  ASSERT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, QString::fromStdString(path), kOpenDetect), 1);
  ASSERT_EQ(answers.titles.size(), 1u);
  EXPECT_EQ(answers.titles[0], "Skyvane: Read Fixed Format Hourly Data...");
  EXPECT_EQ(shownPresets.at(0), "TMY2 Climate Data (TM2)");
  EXPECT_EQ(weather.Name(), "BOSTON");
  // Degrees of longitude, negative to the west: five hours behind Greenwich is 5 * 15 = 75.
  EXPECT_EQ(weather.record.timeZoneMeridian, -75.0f);
  // Hours count from 0, so index 7 holds 150 + 7 = 157.
  EXPECT_EQ(weather.record.hourly[99][7].slot[kSlotTemperature], 157);
  // In tenths the mean is 161.5, and the stored whole number is rounded up.
  EXPECT_EQ(weather.record.monthly[3][0], 162);  // recomputed: the mean of 15.0 .. 17.3 is 16.15
}

TEST(OpenWeatherFile, LocationLibraryPlaceAndParts) {
  WeatherDataClass source;
  source.SetName("Perth");
  // A marker value: a fresh record holds 0 here, so 77 can only have come from the library file.
  source.record.monthly[0][0] = 77;
  const std::string path = weather_test::WriteTemp("perth.loc", "");
  std::string error;
  ASSERT_EQ(WriteLocFile(source, path, error), 1);
  // One object serves all three opens below, because the chosen parts are kept in it from one
  // dialog to the next.
  WeatherDataClass weather;
  // OK with no place chosen loads nothing, yet keeps the parts chosen.
  {
    ModalAnswers answers([](QWidget* modal) {
      // Every box is set, not just the wanted one, so all other parts are switched off. The "&"
      // marks the shortcut letter and belongs to the text compared.
      for (QCheckBox* box : modal->findChildren<QCheckBox*>()) box->setChecked(box->text() == "&Monthly summary");
      Accept(modal);
    });
    EXPECT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, QString::fromStdString(path), kOpenDetect), 0);
    EXPECT_EQ(answers.titles.at(0), "Skyvane: Select Location Data...");
  }
  EXPECT_EQ(weather.loadParts[kLoadDetails], 0);
  EXPECT_EQ(weather.loadParts[kLoadMonthly], 1);
  EXPECT_EQ(weather.record.monthly[0][0], 0);
  // Cancel with a place chosen loads nothing either.
  {
    ModalAnswers answers([](QWidget* modal) {
      // The place is chosen before Cancel is pressed, so it is the button and not a missing choice
      // that stops the load. The boxes are left alone, which keeps monthly as the only part.
      modal->findChild<QListWidget*>("ListBox")->setCurrentRow(0);
      modal->findChild<QPushButton*>("ButtonCancel")->click();
    });
    EXPECT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, QString::fromStdString(path), kOpenDetect), 0);
  }
  EXPECT_EQ(weather.record.monthly[0][0], 0);
  // A double click on the place loads it with the parts kept from before.
  ModalAnswers answers([](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>("ListBox");
    // The list's signal is sent directly, without mouse events. Nothing else here closes the
    // dialog, so the double click must both choose the place and accept.
    Q_EMIT list->itemDoubleClicked(list->item(0));
  });
  ASSERT_EQ(OpenWeatherFileWithDialogs(nullptr, weather, QString::fromStdString(path), kOpenDetect), 1);
  EXPECT_EQ(weather.record.monthly[0][0], 77);
  EXPECT_EQ(weather.Name(), "[NoName]");  // details not ticked
}

}  // namespace
