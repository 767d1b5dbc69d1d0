// The window's caption after a place is taken from a location library: the
// library is not the file being worked on, so the caption goes back to the
// program's own one for the place loaded, and the earlier file's name goes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>

#include <cstring>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/location_box.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

TEST(LocationLibraryTitle, APlaceFromALibraryGivesTheDefaultCaption) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  ASSERT_TRUE(window.windowTitle().contains("tmy_45"));
  std::strcpy(weather.record.name, "Library Place");
  const QString path = QString::fromStdString(olx::testing::TestFolder()) + "/places.loc";
  ASSERT_TRUE(window.SaveFile(path));
  std::strcpy(weather.record.name, "Other");
  {
    weather_test::ModalAnswers answers([](QWidget* modal) {
      if (auto* box = qobject_cast<LocationBox*>(modal)) {
        for (int part = 0; part < kLoadPartCount; ++part) box->Choice(part)->setChecked(true);
        box->List()->setCurrentRow(0);
        box->accept();
        return;
      }
      weather_test::Accept(modal);
    });
    ASSERT_TRUE(window.OpenFile(path));
  }
  EXPECT_EQ(window.windowTitle(), "Skyvane - Library Place");
  // Reopening the window's own file reopens a weather file, never the library.
  EXPECT_TRUE(weather.fileName.empty());
  EXPECT_TRUE(window.close());
}
