// Save As in the real Skyvane window with the name the dialog starts from
// kept as it is: the EnergyPlus year's "tmy_45.000_8.000_2005_2023" has dots
// in it, and its last "suffix" is no type the program writes, so the chosen
// filter's extension is added (it was refused as "Unknown file type").
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

TEST(SaveDottedName, TheStartingNameWithDotsTakesTheFiltersExtension) {
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  const QString copy = folder + "/tmy_45.000_8.000_2005_2023.epw";
  QFile::remove(copy);
  ASSERT_TRUE(QFile::copy(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw")), copy));
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(copy));
  }
  for (const char* extension : {".wea", ".loc"}) {
    SCOPED_TRACE(extension);
    QStringList errors;
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        // The name as the dialog offers it; only the type is chosen.
        const QString offered = dialog->selectedFiles().value(0);
        for (const QString& f : dialog->nameFilters())
          if (f.contains(QString("*") + extension)) dialog->selectNameFilter(f);
        EXPECT_TRUE(offered.endsWith("/tmy_45.000_8.000_2005_2023"))
            << offered.toStdString();
        if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
        dialog->selectFile(offered);
        static_cast<QDialog*>(dialog)->accept();
      } else {
        errors << modal->windowTitle();
        weather_test::Accept(modal);
      }
    });
    window.SaveWithDialog();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    const QFileInfo saved(folder + "/tmy_45.000_8.000_2005_2023" + extension);
    EXPECT_TRUE(saved.exists());
    EXPECT_EQ(saved.size(), QString(extension) == ".wea" ? 141608 : 71554);
    // The caption names the weather file saved by its whole path; the place
    // exported to a library after it leaves the caption as it was.
    EXPECT_EQ(window.windowTitle().toStdString(),
              ("Skyvane - " + folder + "/tmy_45.000_8.000_2005_2023.wea").toStdString());
  }
  window.close();
}

}  // namespace
