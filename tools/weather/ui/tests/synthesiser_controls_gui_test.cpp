// Every control of "Skyvane: Synthesise Hourly Data..." opened from the
// real window over a year made by hand, with the figures worked out here:
// the "Obtain Data" sources and dates (spin buttons, month boxes, presets by
// hemisphere, Ctrl for a copy at once, a range across the year's end), the
// "Apply Data" presets and "Same as Above", "Synthesise Data" whole-day and
// interpolated (the cosine weight between two months' 16ths) with the
// " Affect Only " boxes, "Copy Day" and "Paste Day", Undo, the clear-sky
// question and radiation, and the jitter button shown only with Shift and
// Ctrl held as the window opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstring>

#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/weather_data.h"

namespace synthesiser_controls_test {

constexpr int kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr double kPi = 3.14159265358979323846;

int MonthOf(int day) {
  int m = 0;
  while (day >= kMonthStart[m + 1]) ++m;
  return m;
}

class SynthesiserControls : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(1000, 700);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  }
  void TearDown() override {
    if (SynthesiseBox* box = Box()) box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
    window->close();
  }
  // Day d, hour h: d tenths of a degree, 40 + d % 10 percent, direct 10 h +
  // the month, diffuse 5 h, wind 2.0 km/h, cloud 80 %.
  void DayNumberYear(float latitude) {
    LocationData& r = weather.record;
    r.latitude = latitude;
    for (int d = 0; d < 365; ++d)
      for (int h = 0; h < 24; ++h) {
        std::int16_t* s = r.hourly[d][h].slot;
        s[kSlotTemperature] = std::int16_t(d), s[kSlotHumidity] = std::int16_t(40 + d % 10);
        s[kSlotDirect] = std::int16_t(10 * h + MonthOf(d)), s[kSlotDiffuse] = std::int16_t(5 * h);
        s[kSlotWindSpeed] = 20, s[kSlotCloud] = 80;
      }
  }
  SynthesiseBox* Open() {
    QTest::mouseClick(window->findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
    SynthesiseBox* box = Box();
    if (box) box->ask = [this](const QString& title, const QString& text, int) {
      asked.push_back(title + "|" + text);
      return answer;
    };
    return box;
  }
  SynthesiseBox* Box() { return window->findChild<SynthesiseBox*>("SynthesiseBox"); }
  template <typename T>
  T* In(const char* name) { return Box()->findChild<T*>(name); }
  QString Cell(int row, int hour) { return In<QTableWidget>("GridProfile")->item(row, hour + 1)->text(); }
  void Date(const char* edit, const char* combo, int month, const char* day) {
    In<QComboBox>(combo)->setCurrentIndex(month);
    In<QLineEdit>(edit)->setText(day);
    QTest::keyClick(In<QLineEdit>(edit), Qt::Key_Return);
  }
  void Preset(const char* menu, const char* item) {
    for (QAction* a : In<QMenu>(menu)->actions())
      if (a->text() == item) {
        a->trigger();
        return;
      }
    ADD_FAILURE() << "no item " << item;
  }
  QString Range(bool put) {
    const char* p = put ? "Put" : "Get";
    auto text = [&](const char* kind) {
      return In<QLineEdit>(qPrintable(QString("Edit%1%2").arg(p, kind)))->text() + " " +
             In<QComboBox>(qPrintable(QString("ComboBox%1%2").arg(p, kind)))->currentText();
    };
    return text("From") + " - " + text("To");
  }
  void Mode(const char* item) {
    for (QAction* a : In<QMenu>("PopupMenuType")->actions())
      if (a->text() == item) a->trigger();
  }

  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
  std::vector<QString> asked;
  int answer = QMessageBox::Ok;
};

TEST_F(SynthesiserControls, ObtainDataTakesEachSourceOverItsDates) {
  DayNumberYear(-33.9f);
  SynthesiseBox* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(In<QPushButton>("ButtonUndo")->isEnabled());
  // 1st to 10th January: the largest day number is 9 (0.9 degrees), the
  // smallest 0; wind 2.0 and cloud 80 in their own rows.
  Date("EditGetFrom", "ComboBoxGetFrom", 0, "1st");
  Date("EditGetTo", "ComboBoxGetTo", 0, "10th");
  const struct {
    int source;
    const char *temperature, *humidity;
  } sources[] = {{1, "0.9", "49"}, {2, "0.0", "40"}, {0, "0.4", "44"}};  // mean 4.5 and 44.5, cut
  for (const auto& s : sources) {
    In<QComboBox>("ComboBoxSource")->setCurrentIndex(s.source);
    QTest::mouseClick(In<QPushButton>("ButtonGet"), Qt::LeftButton);
    for (int h : {0, 12, 23}) {
      EXPECT_EQ(Cell(1, h), s.temperature) << s.source;
      EXPECT_EQ(Cell(2, h), s.humidity) << s.source;
      EXPECT_EQ(Cell(3, h), QString::number(10 * h)) << s.source;
      EXPECT_EQ(Cell(4, h), QString::number(5 * h)) << s.source;
      EXPECT_EQ(Cell(5, h), "2.0") << s.source;
      EXPECT_EQ(Cell(6, h), "80") << s.source;
    }
  }
  EXPECT_TRUE(In<QPushButton>("ButtonUndo")->isEnabled());
  // 1st December to 31st January: 62 days across the year's end, mean day
  // number (334 + ... + 364 + 0 + ... + 30) / 62 = 11284 / 62 = 182.0.
  Date("EditGetFrom", "ComboBoxGetFrom", 11, "1st");
  Date("EditGetTo", "ComboBoxGetTo", 0, "31st");
  QTest::mouseClick(In<QPushButton>("ButtonGet"), Qt::LeftButton);
  EXPECT_EQ(Cell(1, 5), "18.2");
  // The day boxes: ordinals, a day past the month's end comes back as its
  // last, the spin buttons step a day within the month.
  Date("EditGetFrom", "ComboBoxGetFrom", 1, "31");
  EXPECT_EQ(In<QLineEdit>("EditGetFrom")->text(), "28th");
  QTest::mouseClick(In<QToolButton>("SpinButtonGetFromUp"), Qt::LeftButton);
  EXPECT_EQ(In<QLineEdit>("EditGetFrom")->text(), "28th");
  QTest::mouseClick(In<QToolButton>("SpinButtonGetFromDown"), Qt::LeftButton);
  EXPECT_EQ(In<QLineEdit>("EditGetFrom")->text(), "27th");
  QTest::mouseClick(In<QToolButton>("SpinButtonPutToDown"), Qt::LeftButton);
  EXPECT_EQ(In<QLineEdit>("EditPutTo")->text(), "30th");
  // A month chosen in the box with the keyboard: 31st December becomes the
  // 30th of November.
  Date("EditGetTo", "ComboBoxGetTo", 11, "31st");
  QTest::keyClick(In<QComboBox>("ComboBoxGetTo"), Qt::Key_Up);
  EXPECT_EQ(In<QComboBox>("ComboBoxGetTo")->currentText(), "Nov");
  EXPECT_EQ(In<QLineEdit>("EditGetTo")->text(), "30th");
  // Enter with Ctrl held in a day box copies the range at once: 1st to 3rd
  // February's maximum is day 33, 3.3 degrees.
  In<QComboBox>("ComboBoxSource")->setCurrentIndex(1);
  Date("EditGetFrom", "ComboBoxGetFrom", 1, "1st");
  In<QComboBox>("ComboBoxGetTo")->setCurrentIndex(1);
  In<QLineEdit>("EditGetTo")->setText("3rd");
  EXPECT_EQ(Cell(1, 5), "18.2");
  QTest::keyClick(In<QLineEdit>("EditGetTo"), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 5), "3.3");
}

TEST_F(SynthesiserControls, PresetsFollowTheHemisphereAndSameAsAbove) {
  DayNumberYear(-33.9f);
  ASSERT_NE(Open(), nullptr);
  const struct {
    const char* item;
    const char* south;
  } presets[] = {{"&Whole Year", "1st Jan - 31st Dec"}, {"&February", "1st Feb - 28th Feb"},
                 {"&Summer", "1st Dec - 28th Feb"},     {"&Autumn", "1st Mar - 31st May"},
                 {"&Winter", "1st Jun - 31st Aug"},     {"Sp&ring", "1st Sep - 30th Nov"}};
  for (const auto& p : presets) {
    Preset("PopupMenuGet", p.item);
    EXPECT_EQ(Range(false), p.south) << p.item;
  }
  // "Same as Above" copies the dates and then follows them.
  Preset("PopupMenuPut", "Same as Above");
  EXPECT_EQ(Range(true), "1st Sep - 30th Nov");
  Preset("PopupMenuGet", "&Summer");
  EXPECT_EQ(Range(true), "1st Dec - 28th Feb");
  Date("EditGetFrom", "ComboBoxGetFrom", 2, "4th");
  EXPECT_EQ(Range(true), "4th Mar - 28th Feb");
  // A preset of its own ends it.
  Preset("PopupMenuPut", "&January");
  EXPECT_EQ(Range(true), "1st Jan - 31st Jan");
  QMenu* put = In<QMenu>("PopupMenuPut");
  Q_EMIT put->aboutToShow();
  EXPECT_FALSE(put->actions().last()->isChecked());
  Preset("PopupMenuGet", "&Winter");
  EXPECT_EQ(Range(true), "1st Jan - 31st Jan");
  // North of the equator the seasons turn round.
  weather.record.latitude = 45.0f;
  Preset("PopupMenuGet", "&Summer");
  EXPECT_EQ(Range(false), "1st Jun - 31st Aug");
  Preset("PopupMenuPut", "&Winter");
  EXPECT_EQ(Range(true), "1st Dec - 28th Feb");
}

TEST_F(SynthesiserControls, SynthesiseWritesTypicalDaysWholeOrBlendedAndOnlyTheTickedGroups) {
  // Month m: 10 m degrees in every hour, humidity by the day.
  DayNumberYear(-33.9f);
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) weather.record.hourly[d][h].slot[kSlotTemperature] = std::int16_t(100 * MonthOf(d));
  SynthesiseBox* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "Skyvane: Synthesise Hourly Data...");
  EXPECT_FALSE(In<QPushButton>("ButtonGenerate")->isEnabled());
  EXPECT_EQ(In<QPushButton>("ButtonType")->text(), "&Edit Daily Data >>");
  EXPECT_EQ(In<QStatusBar>("StatusBarSynth")->currentMessage(), "Use the slider at the top to select the day to edit.");
  EXPECT_TRUE(In<QSlider>("TrackBarDay")->isVisible());
  EXPECT_FALSE(box->findChild<QWidget*>("PanelMonths")->isVisible());
  Mode("&Monthly Averages");
  ASSERT_TRUE(box->MonthlyMode());
  EXPECT_TRUE(In<QPushButton>("ButtonGenerate")->isEnabled());
  EXPECT_EQ(In<QPushButton>("ButtonType")->text(), "&Monthly Averages >>");
  EXPECT_EQ(In<QStatusBar>("StatusBarSynth")->currentMessage(),
            "Use the buttons along the top to edit each monthly average.");
  EXPECT_FALSE(In<QSlider>("TrackBarDay")->isVisible());
  EXPECT_TRUE(box->findChild<QWidget*>("PanelMonths")->isVisible());
  EXPECT_EQ(Cell(1, 0), "0.0");
  box->findChild<QWidget*>("PanelMonths")->findChildren<QToolButton*>()[5]->click();
  EXPECT_EQ(Cell(1, 0), "50.0");

  // Interpolated over the whole year: a 16th takes its month's day; the
  // 15th of January is December plus (January - December) cos(pi / 62);
  // the 1st of June May plus (June - May) cos((31 - 16) / 31 pi / 2); the
  // 1st of July June plus (July - June) cos(15 / 30 pi / 2).
  In<QCheckBox>("CheckBoxInterpolate")->setChecked(true);
  Preset("PopupMenuPut", "&Whole Year");
  QTest::mouseClick(In<QPushButton>("ButtonGenerate"), Qt::LeftButton);
  auto temperature = [&](int day) { return int(weather.record.hourly[day][7].slot[kSlotTemperature]); };
  for (int m = 0; m < 12; ++m) EXPECT_EQ(temperature(kMonthStart[m] + 15), 100 * m) << m;
  EXPECT_EQ(temperature(14), int(std::trunc(1100.0 + (0.0 - 1100.0) * std::cos(kPi / 62.0))));
  EXPECT_EQ(temperature(151), int(std::trunc(400.0 + 100.0 * std::cos(15.0 / 31.0 * kPi / 2.0))));
  EXPECT_EQ(temperature(181), int(std::trunc(500.0 + 100.0 * std::cos(kPi / 4.0))));
  EXPECT_EQ(weather.modified, 1);

  // Whole days from 1st November to 28th February without humidity: an
  // edited January midnight lands on every January day, February's on
  // February's, October stays; the humidity stays the year's own.
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) weather.record.hourly[d][h].slot[kSlotTemperature] = std::int16_t(100 * MonthOf(d));
  QTest::mouseClick(In<QPushButton>("ButtonUndo"), Qt::LeftButton);  // typical days from the year again
  In<QCheckBox>("CheckBoxInterpolate")->setChecked(false);
  In<QCheckBox>("CheckHumidity")->setChecked(false);
  box->findChild<QWidget*>("PanelMonths")->findChildren<QToolButton*>()[0]->click();
  In<QTableWidget>("GridProfile")->item(1, 1)->setText("5");
  Date("EditPutFrom", "ComboBoxPutFrom", 10, "1st");
  Date("EditPutTo", "ComboBoxPutTo", 1, "28th");
  weather.record.hourly[3][0].slot[kSlotHumidity] = 97;
  QTest::mouseClick(In<QPushButton>("ButtonGenerate"), Qt::LeftButton);
  EXPECT_EQ(weather.record.hourly[3][0].slot[kSlotTemperature], 50);
  EXPECT_EQ(weather.record.hourly[30][0].slot[kSlotTemperature], 50);
  EXPECT_EQ(weather.record.hourly[31][0].slot[kSlotTemperature], 100);
  EXPECT_EQ(weather.record.hourly[3][1].slot[kSlotTemperature], 0);
  EXPECT_EQ(weather.record.hourly[303][0].slot[kSlotTemperature], 900);  // 31 October, outside
  EXPECT_EQ(weather.record.hourly[304][0].slot[kSlotTemperature], 1000);
  EXPECT_EQ(weather.record.hourly[3][0].slot[kSlotHumidity], 97);
}

TEST_F(SynthesiserControls, CopyPasteUndoClearSkyAndTheHiddenJitter) {
  DayNumberYear(-32.0f);
  weather.record.longitude = 115.9f, weather.record.timeZoneMeridian = 120.0f, weather.record.altitude = 20.0f;
  SynthesiseBox* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(In<QPushButton>("ButtonJitter")->isVisible());
  Mode("&Monthly Averages");
  QMenu* profile = In<QMenu>("PopupMenuProfile");
  QAction *copy = nullptr, *paste = nullptr;
  for (QAction* a : profile->actions()) {
    if (a->text() == "&Copy Day") copy = a;
    if (a->text() == "&Paste Day") paste = a;
    if (a->text() == "&Import Day..." || a->text() == "&Export Day...") {
      EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
  }
  ASSERT_TRUE(copy && paste);
  EXPECT_FALSE(paste->isEnabled());
  // January's day pasted on March without solar radiation: March takes
  // January's temperatures (mean day number 15, 1.5 degrees) and keeps its
  // own direct radiation (10 h + 2).
  copy->trigger();
  EXPECT_TRUE(paste->isEnabled());
  QToolButton* march = box->findChild<QWidget*>("PanelMonths")->findChildren<QToolButton*>()[2];
  march->click();
  EXPECT_EQ(Cell(1, 4), "7.4");  // days 59..89: mean 74
  In<QCheckBox>("CheckSolar")->setChecked(false);
  paste->trigger();
  EXPECT_EQ(Cell(1, 4), "1.5");
  EXPECT_EQ(Cell(3, 4), "42");
  QTest::mouseClick(In<QPushButton>("ButtonUndo"), Qt::LeftButton);
  EXPECT_EQ(Cell(1, 4), "7.4");

  // Clear sky: Cancel leaves the year; OK gives dark hours 0 and a lit noon.
  const std::int16_t direct = weather.record.hourly[172][12].slot[kSlotDirect];
  answer = QMessageBox::Cancel;
  QTest::mouseClick(In<QPushButton>("ButtonClearSky"), Qt::LeftButton);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "SKYVANE: Clear Sky...|This will replace your solar radiation values with those for a synthetic "
            "clear-sky.\n\nContinue ?");
  EXPECT_EQ(weather.record.hourly[172][12].slot[kSlotDirect], direct);
  answer = QMessageBox::Ok;
  QTest::mouseClick(In<QPushButton>("ButtonClearSky"), Qt::LeftButton);
  for (int day : {0, 172, 355}) {
    for (int h : {0, 1, 2, 3, 22, 23}) {
      EXPECT_EQ(weather.record.hourly[day][h].slot[kSlotDirect], 0) << day << " " << h;
      EXPECT_EQ(weather.record.hourly[day][h].slot[kSlotDiffuse], 0) << day << " " << h;
    }
    EXPECT_GT(weather.record.hourly[day][12].slot[kSlotDirect], 300) << day;
    EXPECT_GT(weather.record.hourly[day][12].slot[kSlotDiffuse], 0) << day;
  }
  // Winter noon (June, south) below summer noon's diffuse and direct sum.
  EXPECT_LT(weather.record.hourly[172][12].slot[kSlotDirect] * std::sin(34.5 * kPi / 180.0),
            weather.record.hourly[355][12].slot[kSlotDirect] * std::sin(81.4 * kPi / 180.0));

  // The jitter button shows only when the window opens with Shift and Ctrl.
  box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
  box->close();
  QTest::keyPress(window.get(), Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyPress(window.get(), Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
  QTest::mouseClick(window->findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton,
                    Qt::ShiftModifier | Qt::ControlModifier);
  const bool shown = In<QPushButton>("ButtonJitter")->isVisible();
  QTest::keyRelease(window.get(), Qt::Key_Control, Qt::ShiftModifier);
  QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::NoModifier);
  EXPECT_TRUE(shown) << "modifiers seen: " << int(QApplication::keyboardModifiers());
  // Jitter moves the year's values a little; the data are then modified.
  weather.modified = 0;
  const LocationData before = weather.record;
  QTest::mouseClick(In<QPushButton>("ButtonJitter"), Qt::LeftButton);
  EXPECT_NE(std::memcmp(before.hourly, weather.record.hourly, sizeof before.hourly), 0);
  EXPECT_EQ(weather.modified, 1);
}

// In the daily mode a change pending on the shown day goes into the year
// before the clear sky replaces the radiation; the day is then shown again
// from the year, with the edit and the new radiation.
TEST_F(SynthesiserControls, ClearSkyKeepsThePendingEditOfTheShownDay) {
  DayNumberYear(-32.0f);
  weather.record.longitude = 115.9f, weather.record.timeZoneMeridian = 120.0f;
  SynthesiseBox* box = Open();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->EditedDay(), 0);
  In<QTableWidget>("GridProfile")->item(1, 4)->setText("33");
  EXPECT_TRUE(In<QPushButton>("ButtonUndo")->isEnabled());
  EXPECT_EQ(weather.record.hourly[0][3].slot[kSlotTemperature], 0);  // still pending
  QTest::mouseClick(In<QPushButton>("ButtonClearSky"), Qt::LeftButton);
  EXPECT_EQ(weather.record.hourly[0][3].slot[kSlotTemperature], 330);
  EXPECT_FALSE(In<QPushButton>("ButtonUndo")->isEnabled());
  EXPECT_EQ(Cell(1, 3), "33.0");
  EXPECT_EQ(Cell(3, 12), QString::number(weather.record.hourly[0][12].slot[kSlotDirect]));
  EXPECT_EQ(Cell(3, 1), "0");
  EXPECT_GT(weather.record.hourly[0][12].slot[kSlotDirect], 300);
}

}  // namespace synthesiser_controls_test
