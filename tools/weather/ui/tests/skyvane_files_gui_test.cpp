// The weather program's files: Save As in every type, the recent files kept
// across runs, dropped files and files that fail to import.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QDialog>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QSignalSpy>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "testing/file_contents.h"
#include "testing/test_folder.h"
#include "tools/weather/import_format.h"
#include "tools/weather/location_library.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/location_box.h"
#include "tools/weather/ui/skyvane_files.h"
#include "tools/weather/ui/weather_open.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/ui/token_list_dialog.h"
#include "tools/weather/weather_data.h"

namespace {

QString Folder() { return QString::fromStdString(olx::testing::TestFolder()); }
QString Epw() { return QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw")); }

std::string ReadAll(const QString& path) { return olx::testing::ReadText(path.toStdString()); }

TEST(SkyvaneFiles, TheKindGoesByTheExtension) {
  EXPECT_EQ(SaveKindOf("a/b.WEA"), SaveKind::Weather);
  EXPECT_EQ(SaveKindOf("x.csv"), SaveKind::Separated);
  EXPECT_EQ(SaveKindOf("x.Msy"), SaveKind::MonthlySummary);
  EXPECT_EQ(SaveKindOf("x.loc"), SaveKind::LocationLibrary);
  EXPECT_EQ(SaveKindOf("x.png"), SaveKind::Png);
  EXPECT_EQ(SaveKindOf("x.svg"), SaveKind::Svg);
  EXPECT_EQ(SaveKindOf("x.doc"), SaveKind::Unknown);
  EXPECT_EQ(ExtensionOfFilter("Location Library (*.loc)"), ".loc");
}

TEST(SkyvaneFiles, SavesEveryTypeAndReadsTheWeatherFileBack) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(Epw()));
  }
  const QString wea = Folder() + "/year.wea";
  ASSERT_TRUE(window.SaveFile(wea));
  EXPECT_EQ(QFileInfo(wea).size(), 141608);
  WeatherDataClass reread;
  std::string error;
  ASSERT_TRUE(reread.ReadWeaFile(wea.toStdString(), error)) << error;
  EXPECT_EQ(std::memcmp(&reread.record.hourly, &weather.record.hourly, sizeof weather.record.hourly), 0);

  ASSERT_TRUE(window.SaveFile(Folder() + "/year.csv"));
  const std::string csv = ReadAll(Folder() + "/year.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 8761);  // the heading and 8,760 hours

  ASSERT_TRUE(window.SaveFile(Folder() + "/year.msy"));
  ASSERT_TRUE(window.SaveFile(Folder() + "/year.msy"));  // appended
  const std::string msy = ReadAll(Folder() + "/year.msy");
  EXPECT_NE(msy.find("locname:"), msy.rfind("locname:"));

  ASSERT_TRUE(window.SaveFile(Folder() + "/year.loc"));
  std::vector<std::string> places;
  ASSERT_TRUE(ListLocFile((Folder() + "/year.loc").toStdString(), places, error)) << error;
  EXPECT_EQ(places.size(), 1u);

  ASSERT_TRUE(window.SaveFile(Folder() + "/summary.png"));
  const QImage picture(Folder() + "/summary.png");
  EXPECT_FALSE(picture.isNull());
  EXPECT_EQ(picture, window.SummaryImage().convertToFormat(picture.format()));
  ASSERT_TRUE(window.SaveFile(Folder() + "/summary.svg"));
  EXPECT_NE(ReadAll(Folder() + "/summary.svg").find("<svg"), std::string::npos);

  // A file that cannot be written, or of no known type, says so and keeps
  // what was there.
  weather_test::ModalAnswers answers(weather_test::Accept);
  EXPECT_FALSE(window.SaveFile(Folder() + "/none/year.wea"));
  EXPECT_FALSE(window.SaveFile(Folder() + "/year.doc"));
  EXPECT_FALSE(QFile::exists(Folder() + "/year.doc"));
  EXPECT_EQ(answers.titles.size(), 2u);
}

TEST(SkyvaneFiles, RecentFilesAreKeptAcrossRunsAndReopen) {
  const QString wea = Folder() + "/kept.wea";
  {
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    {
      weather_test::ModalAnswers answers(weather_test::Accept);
      ASSERT_TRUE(window.OpenFile(Epw()));
    }
    ASSERT_TRUE(window.SaveFile(wea));
    // Only the weather file written is a recent file: neither the imported
    // year nor the values, summary and library exported after it.
    ASSERT_TRUE(window.SaveFile(Folder() + "/kept.csv"));
    ASSERT_TRUE(window.SaveFile(Folder() + "/kept.msy"));
    ASSERT_TRUE(window.SaveFile(Folder() + "/kept.loc"));
    EXPECT_EQ(window.RecentFiles().entries[0], QFileInfo(wea).absoluteFilePath().toStdString());
    for (const std::string& entry : window.RecentFiles().entries)
      for (const char* exported : {".epw", ".csv", ".msy", ".loc"}) EXPECT_FALSE(entry.ends_with(exported)) << entry;
    window.close();
  }
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_EQ(window.RecentFiles().entries[0], QFileInfo(wea).absoluteFilePath().toStdString());
  QMenu* reopen = nullptr;
  for (QAction* action : window.menuBar()->actions())
    for (QAction* item : action->menu() ? action->menu()->actions() : QList<QAction*>())
      if (item->menu() && item->text() == "&Reopen") reopen = item->menu();
  ASSERT_NE(reopen, nullptr);
  reopen->actions().at(0)->trigger();
  EXPECT_EQ(weather.record.latitude, 45.0f);
  EXPECT_TRUE(window.windowTitle().contains("kept.wea"));
}

TEST(SkyvaneFiles, DroppedFilesOpenOneAtATimeAndBadFilesChangeNothing) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  const LocationData before = weather.record;
  window.DropFiles({Epw(), Epw()});
  EXPECT_TRUE(window.statusBar()->currentMessage().startsWith("ERROR: Only single"));
  EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0);

  // A file of no weather type: a message, nothing changed.
  const QString junk = Folder() + "/junk.bin";
  {
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300, '\x01'));
  }
  weather_test::ModalAnswers answers([](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      box->button(box->standardButtons() & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::Ok)->click();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
  });
  window.DropFiles({junk});
  EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0);
  window.DropFiles({Epw()});
  EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0);  // its dialog was cancelled
}

// File > Open and Save As through their dialogs: the titles and types the
// program offers, the chosen type read as, the filter kept for the next
// Open, Save As starting from the file's name without its extension, and
// the status after a picture.
TEST(SkyvaneFiles, OpenAndSaveAsDialogsOfferTheTypesAndSayWhatWasSaved) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  QString title;
  QStringList filters;
  QString startedAt;
  auto dialogs = [&](const QString& file, int filter) {
    return [&, file, filter](QWidget* modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        startedAt = dialog->selectedFiles().value(0);
        dialog->selectNameFilter(filters.value(filter));
        // A shown dialog leaves the name field alone while it has the focus.
        if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
      } else {
        weather_test::Accept(modal);
      }
    };
  };
  {
    weather_test::ModalAnswers answers(dialogs(Epw(), 3));
    window.OpenWithDialog();
    ASSERT_GE(answers.titles.size(), 2u);
    EXPECT_EQ(answers.titles[1], "Skyvane: Load EnergyPlus Weather Data...");
  }
  EXPECT_EQ(title, "Open Skyvane Data File");
  ASSERT_EQ(filters.size(), 6);
  EXPECT_EQ(filters[0], "Skyvane Data (*.wea *.WEA)");
  EXPECT_EQ(filters[3], "EnergyPlus Weather Files (*.epw *.EPW)");
  EXPECT_EQ(filters[4], "Linear Row Data Files (*.wfl *.WFL)");
  EXPECT_EQ(window.OpenFilterIndex(), 3);
  EXPECT_EQ(weather.record.latitude, 45.0f);

  struct Case {
    const char* name;
    int filter;
    const char* status;
  } cases[] = {{"shot", 5, "Bitmap Saved."}, {"vector", 4, "Metafile Saved."}, {"plain", 6, "Bitmap Saved."}};
  for (const Case& c : cases) {
    weather_test::ModalAnswers answers(dialogs(Folder() + "/" + c.name, c.filter));
    window.SaveWithDialog();
    EXPECT_EQ(title, "Create New Skyvane Data File");
    ASSERT_EQ(filters.size(), 7);
    EXPECT_EQ(filters.mid(0, 4), QStringList({"Weather Data File (*.wea)", "Column Separated Data (*.csv)",
                                               "Lifemet Monthly Summary (*.msy)", "Location Library File (*.loc)"}));
    EXPECT_TRUE(startedAt.endsWith("/tmy_45.000_8.000_2005_2023")) << startedAt.toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage(), c.status) << c.name;
  }
  const QImage bitmap(Folder() + "/shot.bmp", "BMP");
  EXPECT_FALSE(bitmap.isNull());
  EXPECT_EQ(bitmap.size(), window.SummaryImage().size());
  EXPECT_NE(ReadAll(Folder() + "/vector.svg").find("<svg"), std::string::npos);
  EXPECT_FALSE(QImage(Folder() + "/plain.png").isNull());
  EXPECT_EQ(SaveKindOf("x.BMP"), SaveKind::Bmp);
  // Pictures are not recent files, nor is the imported year.
  for (const std::string& entry : window.RecentFiles().entries)
    for (const char* other : {".epw", ".bmp", ".svg", ".png"}) EXPECT_FALSE(entry.ends_with(other)) << entry;
}

// The EnergyPlus year, opened in the window.
void OpenEpw(SkyvaneWindow& window) {
  weather_test::ModalAnswers answers(weather_test::Accept);
  ASSERT_TRUE(window.OpenFile(Epw()));
}

// Answers the save dialog with the comma-separated type and the path; false
// for any other window.
bool SaveAsCsv(QWidget* modal, const QString& csv) {
  auto* files = qobject_cast<QFileDialog*>(modal);
  if (!files) return false;
  files->selectNameFilter(files->nameFilters().value(1));
  if (QWidget* focused = files->focusWidget()) focused->clearFocus();
  files->selectFile(csv);
  static_cast<QDialog*>(files)->accept();
  return true;
}

// Save As comma-separated values shows the export dialog with the columns
// first: Cancel writes nothing; "&Export File" writes the columns as the
// user left them (here without the rainfall and its separator).
TEST(SkyvaneFiles, SaveAsSeparatedValuesAsksForTheColumnsFirst) {
  SeparatedExportList().Reset();
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  OpenEpw(window);
  const QString csv = Folder() + "/columns.csv";
  QFile::remove(csv);
  int rowsShown = 0;
  auto saveAs = [&](bool exportFile) {
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      if (SaveAsCsv(modal, csv)) {
      } else if (auto* columns = qobject_cast<ExportDialog*>(modal)) {
        rowsShown = columns->Grid()->rowCount();
        if (!exportFile) return columns->reject();
        QPushButton* remove = nullptr;
        for (QPushButton* b : columns->findChildren<QPushButton*>())
          if (b->text() == "&Delete <<") remove = b;
        for (int i = 0; i < 2; ++i) {
          columns->Grid()->selectRow(columns->Grid()->rowCount() - 1);
          remove->click();
        }
        for (QPushButton* b : columns->findChildren<QPushButton*>())
          if (b->text() == "&Export File") b->click();
      } else {
        weather_test::Accept(modal);
      }
    });
    window.SaveWithDialog();
    return answers.titles;
  };
  EXPECT_EQ(saveAs(false), (std::vector<QString>{"Create New Skyvane Data File", "Skyvane: Export Hourly Data..."}));
  EXPECT_EQ(rowsShown, 23);  // twelve columns and the separators between them
  EXPECT_FALSE(QFile::exists(csv));
  QSignalSpy said(window.statusBar(), &QStatusBar::messageChanged);
  saveAs(true);
  ASSERT_FALSE(said.isEmpty());
  EXPECT_EQ(said.at(0).at(0).toString(), "Writing Data...");
  const std::string text = ReadAll(csv);
  const std::string heading = text.substr(0, text.find('\n'));
  EXPECT_EQ(heading.substr(heading.rfind(',') + 1), "Cloudiness (%)");
  const std::size_t second = text.find('\n') + 1;
  const std::string line = text.substr(second, text.find('\n', second) - second);
  EXPECT_EQ(std::count(line.begin(), line.end(), ','), 10) << line;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8761);
  EXPECT_EQ(SeparatedExportList().Count(), 21);  // kept for the next export
}

// "Custom..." units of an export column: the answer to "Enter multiplier to
// convert from custom units:" is what one custom unit is worth in the
// column's own units (3.6 km/h in a metre a second), so the column is
// written in metres a second, as the EnergyPlus file gave them.
TEST(SkyvaneFiles, AnExportColumnInCustomUnitsIsWrittenInThoseUnits) {
  SeparatedExportList().Reset();
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  OpenEpw(window);
  const QString csv = Folder() + "/custom_units.csv";
  QFile::remove(csv);
  QString label, question;
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    if (SaveAsCsv(modal, csv)) {
    } else if (auto* columns = qobject_cast<ExportDialog*>(modal)) {
      while (columns->Grid()->rowCount() > 0) {
        columns->Grid()->selectRow(0);
        columns->DeleteSelected();
      }
      for (int item : {11, 1, 6}) {  // wind speed, the separator, the temperature
        columns->SourceList()->setCurrentRow(item);
        columns->AddSelected();
      }
      // The units menu of the cell: its last item, "Custom...", then the
      // multiplier's question (answered from a timer of its own: the one
      // answering this dialog does not run again while it is busy here).
      QTimer menuAnswer;
      menuAnswer.setInterval(20);
      QObject::connect(&menuAnswer, &QTimer::timeout, [&] {
        if (auto* multiplier = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
          menuAnswer.stop();
          question = multiplier->labelText();
          multiplier->setTextValue("3.6");
          multiplier->accept();
          return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->actions().isEmpty()) return;
        menu->setActiveAction(menu->actions().last());
        QTest::keyClick(menu, Qt::Key_Return);
      });
      menuAnswer.start();
      Q_EMIT columns->Grid()->cellDoubleClicked(0, 2);
      label = columns->Grid()->item(0, 2)->text();
      for (QPushButton* b : columns->findChildren<QPushButton*>())
        if (b->text() == "&Export File") b->click();
    } else {
      weather_test::Accept(modal);
    }
  });
  window.SaveWithDialog();
  EXPECT_EQ(question, "Enter multiplier to convert from custom units:");
  EXPECT_EQ(label.toStdString(), "-> [x3.6]");
  // The file's lines against the wind speeds of the EnergyPlus file (field
  // 22, metres a second): stored in whole tenths of a km/h, so each is
  // written within 1/36 m/s, plus the rounding of one decimal.
  const std::string epw = ReadAll(Epw());
  std::vector<double> given;
  std::size_t at = 0;
  for (int line = 0; at < epw.size(); ++line) {
    const std::size_t end = epw.find('\n', at);
    const std::string text = epw.substr(at, end - at);
    at = end == std::string::npos ? epw.size() : end + 1;
    if (line < 8) continue;
    std::size_t field = 0;
    for (int comma = 0; comma < 21; ++comma) field = text.find(',', field) + 1;
    given.push_back(std::stod(text.substr(field)));
  }
  ASSERT_EQ(given.size(), 8760u);
  const std::string written = ReadAll(csv);
  std::size_t line = written.find('\n') + 1;  // after the heading
  double worst = 0.0;
  std::size_t worstHour = 0;
  for (std::size_t hour = 0; hour < given.size(); ++hour) {
    ASSERT_LT(line, written.size());
    const double off = std::fabs(std::stod(written.substr(line)) - given[hour]);
    if (off > worst) worst = off, worstHour = hour;
    line = written.find('\n', line) + 1;
  }
  EXPECT_LE(worst, 1.0 / 36 + 0.05 + 1e-9) << "hour " << worstHour << ": " << given[worstHour] << " m/s given";

  // Opened again, the heading's "[x3.6]" reads the metres a second back as
  // the same speeds (one decimal of a m/s is within 0.18 km/h).
  const LocationData saved = weather.record;
  SeparatedImportList().Reset();
  weather_test::ModalAnswers reopen(weather_test::Accept);
  ASSERT_TRUE(window.OpenFile(csv));
  int far = 0;
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < kClimateHours; ++h)
      far += std::abs(weather.record.hourly[d][h].slot[kSlotWindSpeed] - saved.hourly[d][h].slot[kSlotWindSpeed]) > 2;
  EXPECT_EQ(far, 0);
}

// A file of a user's own with a heading line ("Temp,RH") and no date
// columns: the heading is no hour, so the first line of numbers is 1 January
// 00:00 and the last one 31 December 23:00.
TEST(SkyvaneFiles, AHeadingLineOfAFileWithoutDatesTakesNoHour) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  std::string text = "Temp,RH\n";
  for (int line = 0; line < 8760; ++line)
    text += std::to_string(line % 24) + ".0," + std::to_string(40 + (line / 24) % 50) + "\n";
  const QString csv = Folder() + "/temp_rh.csv";
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), qint64(text.size()));
  file.close();
  SeparatedClass& list = SeparatedImportList();
  list.Reset();
  list.SetSeparators(",");
  list.Add({kTokenTemperature, 10, 1.0, ""});
  list.Add({kTokenRelativeHumidity, 20, 1.0, ""});
  weather_test::ModalAnswers answers(weather_test::Accept);
  ASSERT_TRUE(window.OpenFile(csv));
  int wrong = 0;
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < kClimateHours; ++h) {
      // Line d * 24 + h after the heading: h degrees, 40 + d % 50 per cent.
      wrong += weather.record.hourly[d][h].slot[kSlotTemperature] != 10 * h;
      wrong += weather.record.hourly[d][h].slot[kSlotHumidity] != 40 + d % 50;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(weather.record.hourly[0][0].slot[kSlotHumidity], 40);
  EXPECT_EQ(weather.record.hourly[364][23].slot[kSlotTemperature], 230);
}

// A year with a dew-point column (the TMY3 file's dry bulb and dew point
// read as separated values): every hour's humidity against the ASHRAE
// (Hyland-Wexler) saturation pressure over water, the meteorological
// convention, written out here: cut toward zero, and with the program's own
// saturation curve, each within 2.5 points below and half a point above.
TEST(SkyvaneFiles, HumidityFromADewPointColumnHoldsOnColdDryDays) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  SeparatedClass& list = SeparatedImportList();
  list.Reset();
  list.SetSeparators(",");
  for (int column = 0; column < 35; ++column)
    list.Add({column == 31 ? kTokenTemperature : column == 34 ? kTokenDewPoint : kTokenIgnore,
              column == 31 || column == 34 ? 10 : 0, 1.0, ""});
  const QString path = QString::fromStdString(weather_test::DataPath("723170TYA.CSV"));
  weather_test::ModalAnswers answers(weather_test::Accept);
  ASSERT_TRUE(window.OpenFile(path, 3));  // "Separated Value Files"
  auto saturation = [](double c) {  // Pa over water
    const double t = c + 273.15;
    return std::exp(-5.8002206e3 / t + 1.3914993 - 4.8640239e-2 * t + 4.1764768e-5 * t * t -
                    1.4452093e-8 * t * t * t + 6.5459673 * std::log(t));
  };
  const std::string text = ReadAll(path);
  std::size_t at = 0;
  int hour = -3, far = 0;
  std::string worst;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (++hour < 0) continue;  // the site and the column names
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      const std::size_t comma = line.find(',', from);
      fields.push_back(line.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    ASSERT_GT(fields.size(), 34u) << line;
    const double t = std::stod(fields[31]), dew = std::stod(fields[34]);
    const double expected = std::min(100.0, 100.0 * saturation(dew) / saturation(t));
    const int got = weather.record.hourly[hour / 24][hour % 24].slot[kSlotHumidity];
    if (got < expected - 2.5 || got > expected + 0.5) {
      if (far++ == 0)
        worst = std::to_string(t) + " C, dew " + std::to_string(dew) + " C: " + std::to_string(got) + " % for " +
                std::to_string(expected);
    }
  }
  EXPECT_EQ(hour, 8759);
  EXPECT_EQ(far, 0) << "first: " << worst;
}

// A dropped ".csv" file goes to the separated-values dialog at once: no
// format question first.
TEST(SkyvaneFiles, ADroppedCsvIsReadAsSeparatedValuesWithoutDetection) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  const QString csv = Folder() + "/dropped.CSV";
  QFile::remove(csv);
  ASSERT_TRUE(QFile::copy(QString::fromStdString(weather_test::DataPath("723170TYA.CSV")), csv));
  weather_test::ModalAnswers answers([](QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && !qobject_cast<QMessageBox*>(modal))
      dialog->reject();
    else
      weather_test::Accept(modal);
  });
  window.DropFiles({csv});
  ASSERT_FALSE(answers.titles.empty());
  EXPECT_EQ(answers.titles.front(), "Skyvane: Read Column Separated Hourly Data...");
  window.DropFiles({csv, csv});
  EXPECT_EQ(window.statusBar()->currentMessage(), "ERROR: Only single files can be drag/dropped - request ignored.");
}

// File > Save As a comma-separated file writes what the type's name says:
// a heading, commas, dates counted from 1; opening it again (as a user
// does: the separator question, the column dialog as it comes) gives the
// same year back.
TEST(SkyvaneFiles, CommaSeparatedValuesReadBackAsTheSameYear) {
  SeparatedExportList().Reset();
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("723170TYA.CSV"))));
  }
  const QString csv = Folder() + "/greensboro.csv";
  ASSERT_TRUE(window.SaveFile(csv));
  const std::string text = ReadAll(csv);
  const std::string heading = text.substr(0, text.find('\n'));
  EXPECT_EQ(heading.substr(0, 72), "Month of the Year (1-12),Day of the Month (1-31),Hour of the Day (1-24),");
  EXPECT_NE(heading.find(",Air Temperature (Dry Bulb - "), std::string::npos);
  const std::size_t second = text.find('\n') + 1;
  EXPECT_EQ(text.substr(second, text.find('\n', second) - second), "1,1,1,10.0,77,22.3,202,0,0,0,100,0.0");
  const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  EXPECT_EQ(last.substr(0, 9), "12,31,24,");

  const LocationData saved = weather.record;
  for (auto& day : weather.record.hourly)
    for (auto& hour : day) hour.slot[kSlotTemperature] = 0;
  SeparatedImportList().Reset();  // nothing chosen before: the heading says what the columns are
  weather_test::ModalAnswers answers(weather_test::Accept);
  QSignalSpy said(window.statusBar(), &QStatusBar::messageChanged);
  ASSERT_TRUE(window.OpenFile(csv));
  EXPECT_EQ(answers.titles, (std::vector<QString>{"Skyvane: Format Detection", "Skyvane: Read Column Separated Hourly Data..."}));
  ASSERT_GE(said.size(), 2);
  EXPECT_EQ(said.at(0).at(0).toString(), "Scanning File");
  EXPECT_EQ(said.at(1).at(0).toString(), "Idle");
  EXPECT_TRUE(window.statusBar()->currentMessage().startsWith("Opened"));
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < kClimateHours; ++h)
      for (int s = 0; s < kHourSlots; ++s)
        ASSERT_EQ(weather.record.hourly[d][h].slot[s], saved.hourly[d][h].slot[s]) << d << " " << h << " " << s;
  EXPECT_EQ(std::memcmp(weather.record.monthly, saved.monthly, sizeof saved.monthly), 0);
}

// A file that would load as a year of zeros (the fixed-column layout of an
// export without columns chosen, read with no format) is reported, and the
// status does not say "Opened".
TEST(SkyvaneFiles, AFileThatLoadsAsNothingIsReportedNotOpened) {
  // As at a fresh start: no fixed-column format chosen yet (an earlier
  // fixed-column read in this process would leave its preset).
  ImportFormat() = ImportFormatTable();
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(Epw()));
  }
  const LocationData before = weather.record;
  std::string fixed;
  for (int n = 0; n < 8760; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "%03d%03d%03d  20.5  60 12.0  90\n", n / 24 / 31 % 12, n / 24 % 31, n % 24);
    fixed += line;
  }
  const QString path = QString::fromStdString(weather_test::WriteTemp("export.csv", fixed));
  std::vector<QString> texts;
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) texts.push_back(box->text());
    weather_test::Accept(modal);
  });
  window.statusBar()->clearMessage();
  EXPECT_FALSE(window.OpenFile(path));
  ASSERT_FALSE(texts.empty());
  EXPECT_TRUE(texts.back().contains("year of zeros")) << texts.back().toStdString();
  EXPECT_FALSE(window.statusBar()->currentMessage().startsWith("Opened"));
  EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0);
}

}  // namespace

// A location library saved here and then opened with the weather-file type
// (its name typed into the Open dialog under "Skyvane Data") shows the
// library's places instead of "not a Skyvane data file".
TEST(SkyvaneFiles, ALibraryOpenedAsAWeatherFileShowsItsPlaces) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(Epw()));
  }
  const QString loc = Folder() + "/place.loc";
  ASSERT_TRUE(window.SaveFile(loc));
  const float latitude = weather.record.latitude;
  weather.record.latitude = 10.0f;
  QStringList shown;
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    shown << modal->metaObject()->className();
    if (auto* box = qobject_cast<LocationBox*>(modal)) {
      box->List()->setCurrentRow(0);
      box->accept();
      return;
    }
    weather_test::Accept(modal);
  });
  EXPECT_TRUE(window.OpenFile(loc, kOpenWeatherFile));
  EXPECT_EQ(shown, QStringList{"LocationBox"});
  EXPECT_FLOAT_EQ(weather.record.latitude, latitude);
}
