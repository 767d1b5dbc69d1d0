// The location panel as a user types into it, in the real window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tools/weather/ui/location_panel.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/weather_data.h"

namespace {

// Drives the location panel with key presses, zone choices and clicks in a shown window, then
// checks the weather record and the panel's callbacks. Every test starts at +8:00 Perth, chosen in
// SetUp before a test installs its own counters, so that choice is not counted. Boxes and buttons
// are looked up by object name.
struct LocationPanelTest : ::testing::Test {
  // The order of these three matters: the window is built on weather, and panel is taken from the
  // finished window.
  WeatherDataClass weather;
  SkyvaneWindow window{weather};
  LocationPanel* panel = window.Location();
  QLineEdit* Edit(const char* name) { return window.findChild<QLineEdit*>(name); }
  QComboBox* Zone() { return window.findChild<QComboBox*>("ComboTimeZone"); }
  // Selecting everything first makes the typed text replace the old entry instead of adding to it;
  // Return then commits it.
  void Type(const char* box, const QString& text) {
    QLineEdit* edit = Edit(box);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  void SetUp() override {
    window.show();
    ASSERT_NE(panel, nullptr);
    Zone()->setCurrentText("+8:00 Perth");
  }
};

TEST_F(LocationPanelTest, EnterTakesThePanelOverAndMovesAFarTimeZone) {
  int redraws = 0;
  panel->siteChanged = [&] { ++redraws; };
  Type("EditName", "Perth Airport and some more words");
  // 33 characters were typed and 31 are kept.
  EXPECT_EQ(weather.Name(), "Perth Airport and some more wor");
  // 116 lies 4 degrees from Perth's meridian of 120 (8 * 15), so the zone stays. -75 is far off
  // and moves it to -5:00, whose meridian is -5 * 15 = -75.
  Type("EditLong", "116");
  EXPECT_EQ(Zone()->currentText(), "+8:00 Perth");
  Type("EditLong", "-75");
  EXPECT_EQ(Zone()->currentText(), "-5:00 New York");
  EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, -75.0f);
  EXPECT_EQ(Edit("EditLong")->text(), "-75.0");
  EXPECT_EQ(Edit("EditLong")->selectedText(), "-75.0");  // focused and selected for the next entry
  // The box takes a sum, and the result 10500.7 is cut, not rounded, to 10500.
  Type("EditSky", "10000+500.7");
  EXPECT_EQ(weather.record.designSkyIlluminance, 10500);
  Type("EditAlt", "not a number");
  EXPECT_EQ(weather.record.altitude, 0.0f);
  // One for each of the five entries, including the text that is no number; the zone's move adds
  // none.
  EXPECT_EQ(redraws, 5);
  EXPECT_EQ(weather.modified, 1);
  EXPECT_NEAR(panel->Sun().longitude, -75.0 * 3.14159265 / 180.0, 1e-5);
}

TEST_F(LocationPanelTest, PageKeysStepTheBoxesWithinTheirLimits) {
  struct Case {
    const char* box;
    const char* start;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* after;
  };
  // Plain steps are 1 for altitude, Shift gives 10 and Ctrl 0.1 for latitude. Steps past a limit
  // stop there: -359.5 goes to -360.0, not -360.5.
  const Case cases[] = {
      {"EditLat", "360", Qt::Key_PageUp, Qt::NoModifier, "360.0\xB0"},
      {"EditLat", "10", Qt::Key_PageUp, Qt::ShiftModifier, "20.0\xB0"},
      {"EditLat", "10", Qt::Key_PageDown, Qt::ControlModifier, "9.9\xB0"},
      {"EditLong", "-359.5", Qt::Key_PageDown, Qt::NoModifier, "-360.0\xB0"},
      {"EditAlt", "12", Qt::Key_PageUp, Qt::NoModifier, "13.0"},
      {"EditSky", "50", Qt::Key_PageDown, Qt::NoModifier, "0"},
      {"EditSky", "5000", Qt::Key_PageUp, Qt::ShiftModifier, "6000"},
  };
  const LocationData before = weather.record;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.start);
    Edit(c.box)->setText(c.start);
    QTest::keyClick(Edit(c.box), c.key, c.modifiers);
    // The expected degree sign is the single byte B0, so the text is read as Latin-1; it is not
    // valid UTF-8.
    EXPECT_EQ(Edit(c.box)->text(), QString::fromLatin1(c.after));
  }
  // A step changes only the box; the record follows on Enter.
  EXPECT_EQ(weather.record.latitude, before.latitude);
  EXPECT_EQ(weather.record.designSkyIlluminance, before.designSkyIlluminance);
  // The box still holds 9.9 with its degree sign from the last EditLat case, so that case must
  // stay the last for this box.
  QTest::keyClick(Edit("EditLat"), Qt::Key_Return);
  EXPECT_FLOAT_EQ(weather.record.latitude, 9.9f);
}

TEST_F(LocationPanelTest, ChoosingAZoneSetsTheMeridianWithoutAFullRedraw) {
  int redraws = 0, siteTexts = 0;
  panel->siteChanged = [&] { ++redraws; };
  panel->zoneChosen = [&] { ++siteTexts; };
  Zone()->setCurrentText("+9:30 Adelaide");
  // Half-hour zones count too: 9.5 * 15 = 142.5.
  EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, 142.5f);
  EXPECT_EQ(siteTexts, 1);
  EXPECT_EQ(redraws, 0);
  EXPECT_TRUE(window.SiteText().contains("+9.5"));
}

TEST_F(LocationPanelTest, FindAndMapButtonsAskForTheirTools) {
  int find = 0, map = 0;
  panel->findPlace = [&] { ++find; };
  panel->showMap = [&] { ++map; };
  window.findChild<QPushButton*>("ButtonFind")->click();
  window.findChild<QPushButton*>("ButtonMap")->click();
  EXPECT_EQ(find, 1);
  EXPECT_EQ(map, 1);
  EXPECT_EQ(window.findChild<QPushButton*>("ButtonFind")->toolTip(), "Search using Geodex (if installed)...");
  EXPECT_EQ(window.findChild<QPushButton*>("ButtonMap")->toolTip(), "Display clickable world map");
}

}  // namespace
