// The location library file as a user meets it in the real window: every
// field that Save As writes, read back by a reader written here from the
// file's layout (not the program's); a library of three places written
// here, listed in the place dialog and loaded place by place; Cancel; and
// the files it refuses, each with the program's own message and the data
// that were open left as they were.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSlider>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/location_box.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace library_fields_test {

// Checks the library format from both sides with byte-level helpers of its own, so a mistake
// shared by the program's writer and reader still shows. At picks values out of a saved file; Put,
// Record and Head build libraries in memory, which are written to disk and opened through the
// window. OpenLibrary answers the dialogs while OpenFile runs and hands back the result, the
// places listed and the messages shown. The tests then read the same weather object that the
// window was built on.
constexpr std::size_t kHead = 32, kRecord = 71522;

// Copies the bytes out instead of casting the pointer, because the layout leaves many fields
// unaligned: the monthly table starts at 70162, which is not a multiple of 4. Nothing checks the
// range, so the file's size has to be asserted before the first call.
template <class T>
T At(const std::string& bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The type of the argument decides how many bytes are written, so callers cast sums such as
// temperature + h, which would otherwise be int and take four bytes. The string must already be
// long enough, since nothing here grows it.
template <class T>
void Put(std::string& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Values are in the file's units, so wind is in tenths of m/s. The entries of kPlaces are filled
// by position; a field moved or added here shifts them.
struct Place {
  const char* name;
  const char* state;
  float latitude, longitude, meridian, altitude;
  std::uint16_t graphDay;
  std::int16_t temperature, diffuse, direct, wind;  // every hour
  std::int32_t monthlyBase, designSky;
};

// One record laid out by offsets: the hours of day d, hour h at 82 + 192 d +
// 8 h; the monthly table (28 rows of 12) at 70162; the design sky at 71506.
std::string Record(const Place& p) {
  // The zero fill ends both texts, which must stay under 32 bytes each as no length is checked.
  // The offsets join up without gaps: 82 + 365 * 192 = 70162, then 28 * 12 * 4 bytes reach 71506,
  // and the design sky ends at 71510, leaving 12 zero bytes up to 71522.
  std::string r(kRecord, '\0');
  std::memcpy(r.data(), p.name, std::strlen(p.name));
  std::memcpy(r.data() + 32, p.state, std::strlen(p.state));
  Put(r, 64, p.latitude);
  Put(r, 68, p.longitude);
  Put(r, 72, p.meridian);
  Put(r, 76, p.altitude);
  Put(r, 80, p.graphDay);
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      const std::size_t cell = 82 + 192 * std::size_t(d) + 8 * std::size_t(h);
      // The temperature rises by one each hour, so a reader that mixes up the hours is caught:
      // Beta has 250 at hour 0 and 263 at hour 13.
      Put(r, cell, std::int16_t(p.temperature + h));
      Put(r, cell + 2, p.diffuse);
      Put(r, cell + 4, p.direct);
      Put(r, cell + 6, p.wind);
    }
  for (int i = 0; i < 28 * 12; ++i) Put(r, 70162 + 4 * std::size_t(i), std::int32_t(p.monthlyBase + i));
  Put(r, 71506, p.designSky);
  return r;
}

std::string Head(std::int32_t count) {
  // The length is given because the text holds a zero byte after its first 15 characters, where a
  // plain C string would end.
  std::string h("tev_LOC_ver3.00\0LOCv300\0", 24);
  h.resize(kHead);
  Put(h, 24, std::int32_t(141596));
  Put(h, 28, count);
  return h;
}

const Place kPlaces[3] = {
    {"Alpha", "North Land", 51.5f, -0.1f, 0.0f, 11.0f, 10, 100, 50, 300, 10, 1000, 8000},
    {"Beta", "Middle Land", -32.0f, 115.9f, 120.0f, 25.0f, 200, 250, 80, 600, 35, 2000, 12000},
    {"Gamma", "South Land", 70.0f, 25.0f, 30.0f, 500.0f, 300, -150, 10, 20, 36, 3000, 5000},
};

QString Folder() { return QString::fromStdString(olx::testing::TestFolder()); }

struct Opened {
  bool ok = false;
  QStringList listed;
  std::vector<QString> messages;
};

// Opens `path` with File > Open's detection; the place dialog picks `row`
// with every part ticked and OK, or is cancelled when `row` is below 0.
Opened OpenLibrary(SkyvaneWindow& window, const QString& path, int row) {
  Opened o;
  // Must be in place before OpenFile, which returns only after its dialogs are answered. A
  // LocationBox is answered by row; a message box has its text kept before it is accepted, so a
  // refusal can be checked afterwards.
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    if (auto* box = qobject_cast<LocationBox*>(modal)) {
      // The list is read before the dialog is answered, so a cancelled opening reports its places
      // too.
      for (int i = 0; i < box->List()->count(); ++i) o.listed << box->List()->item(i)->text();
      for (int part = 0; part < kLoadPartCount; ++part) box->Choice(part)->setChecked(true);
      if (row < 0) {
        box->reject();
        return;
      }
      box->List()->setCurrentRow(row);
      box->accept();
      return;
    }
    if (auto* message = qobject_cast<QMessageBox*>(modal)) o.messages.push_back(message->text());
    weather_test::Accept(modal);
  });
  o.ok = window.OpenFile(path);
  return o;
}

// The window keeps working on the weather object, so weather is declared first and thus destroyed
// last.
class LocationLibraryFields : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(900, 650);
    window->show();
  }
  void TearDown() override { window->close(); }
  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
};

TEST_F(LocationLibraryFields, SaveAsWritesEveryFieldWhereTheLayoutPutsIt) {
  LocationData& r = weather.record;
  // Clearing first matters because strcpy writes no further than its terminator and would leave
  // the tail of a longer earlier text in the field.
  std::memset(r.name, 0, sizeof r.name);
  std::memset(r.place, 0, sizeof r.place);
  std::strcpy(r.name, "Perth Airport");
  std::strcpy(r.place, "Western Australia");
  r.latitude = -31.94f, r.longitude = 115.97f, r.timeZoneMeridian = 120.0f, r.altitude = 20.0f;
  r.SetGraphDay(123);
  r.designSkyIlluminance = 12345;
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      // The values vary by day, by hour or by both, so swapped indices or slots show up. Day 100,
      // hour 12 gets temperature 12, diffuse 120, direct 100 and wind 48.
      std::int16_t* s = r.hourly[d][h].slot;
      s[kSlotTemperature] = std::int16_t(d - 100 + h), s[kSlotDiffuse] = std::int16_t(h * 10);
      s[kSlotDirect] = std::int16_t(d), s[kSlotWindSpeed] = std::int16_t(h == 1 ? 35 : 36 + h);
    }
  for (int row = 0; row < 28; ++row)
    for (int m = 0; m < 12; ++m) r.monthly[row][m] = row * 100 + m;
  // Both are given values that a save would visibly disturb if it cleared the flag or took over
  // the new path.
  weather.modified = 1;
  weather.fileName = "kept.wea";
  const QString path = Folder() + "/perth.loc";
  ASSERT_TRUE(window->SaveFile(path));
  // Saving a library is an export: the data stay unsaved, the file name kept.
  EXPECT_EQ(weather.modified, 1);
  EXPECT_EQ(weather.fileName, "kept.wea");

  const std::string bytes = weather_test::ReadAll(path.toStdString());
  // The size is asserted, not just expected, because the reads below go to fixed offsets up to the
  // end of the record.
  ASSERT_EQ(bytes.size(), kHead + kRecord);
  EXPECT_EQ(std::memcmp(bytes.data(), "tev_LOC_ver3.00\0LOCv300\0", 24), 0);
  EXPECT_EQ(At<std::int32_t>(bytes, 24), 141596);
  EXPECT_EQ(At<std::int32_t>(bytes, 28), 1);
  const std::size_t p = kHead;
  EXPECT_STREQ(bytes.data() + p, "Perth Airport");
  EXPECT_STREQ(bytes.data() + p + 32, "Western Australia");
  EXPECT_FLOAT_EQ(At<float>(bytes, p + 64), -31.94f);
  EXPECT_FLOAT_EQ(At<float>(bytes, p + 68), 115.97f);
  EXPECT_FLOAT_EQ(At<float>(bytes, p + 72), 120.0f);
  EXPECT_FLOAT_EQ(At<float>(bytes, p + 76), 20.0f);
  EXPECT_EQ(At<std::uint16_t>(bytes, p + 80), 123);
  // First and last days and hours are among the samples, so a wrong stride or a short loop is seen
  // at the ends.
  for (int d : {0, 100, 364})
    for (int h : {0, 1, 12, 23}) {
      const std::size_t cell = p + 82 + 192 * std::size_t(d) + 8 * std::size_t(h);
      EXPECT_EQ(At<std::int16_t>(bytes, cell), d - 100 + h);
      EXPECT_EQ(At<std::int16_t>(bytes, cell + 2), h * 10);
      EXPECT_EQ(At<std::int16_t>(bytes, cell + 4), d);
      // Tenths of km/h to tenths of m/s, cut: 35 -> 9, 36 -> 10, 48 -> 13.
      const int kmh = h == 1 ? 35 : 36 + h;
      EXPECT_EQ(At<std::int16_t>(bytes, cell + 6), kmh * 1000 / 3600) << d << " " << h;
    }
  // Day 0, hour 1, wind: the cell starts at 82 + 8 and wind lies 6 bytes in. The plain 9 checks
  // the cut without relying on the formula above.
  EXPECT_EQ(At<std::int16_t>(bytes, p + 82 + 6 + 8), 9);
  // The last cell, row 27 and month 11, lies at 70162 + 4 * 335 = 71502, right before the design
  // sky, and holds 2711.
  for (int row : {0, 13, 27})
    for (int m : {0, 6, 11}) EXPECT_EQ(At<std::int32_t>(bytes, p + 70162 + 4 * std::size_t(row * 12 + m)), row * 100 + m);
  EXPECT_EQ(At<std::int32_t>(bytes, p + 71506), 12345);
  // These three values fill the record's last 12 bytes, from 71510 to its end at 71522.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At<std::int32_t>(bytes, p + 71510 + 4 * std::size_t(i)), 0);

  // A folder that is not there: the program's message, nothing written.
  std::vector<QString> said;
  {
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      if (auto* message = qobject_cast<QMessageBox*>(modal)) said.push_back(message->text());
      weather_test::Accept(modal);
    });
    EXPECT_FALSE(window->SaveFile(Folder() + "/no-such-folder/perth.loc"));
  }
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Error: Could not create location file.");
}

TEST_F(LocationLibraryFields, ThreePlacesAreListedAndEachLoadsWhole) {
  const std::string path = weather_test::WriteTemp(
      "three.loc", Head(3) + Record(kPlaces[0]) + Record(kPlaces[1]) + Record(kPlaces[2]));
  // Cancel: nothing loaded.
  weather.modified = 0;
  // One cell stands for the hourly data: day 9, hour 9 must read the same after Cancel.
  const std::int16_t kept = weather.record.hourly[9][9].slot[kSlotTemperature];
  const Opened cancelled = OpenLibrary(*window, QString::fromStdString(path), -1);
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(cancelled.listed, QStringList({"Alpha, North Land", "Beta, Middle Land", "Gamma, South Land"}));
  EXPECT_EQ(weather.record.hourly[9][9].slot[kSlotTemperature], kept);
  EXPECT_EQ(weather.modified, 0);

  // Neither row is the first, so a loader that ignores the selection fails, and the second pass
  // has to replace everything the first one loaded. Row 2 starts at byte 32 + 2 * 71522 = 143076.
  for (int row : {2, 1}) {
    const Place& p = kPlaces[row];
    const Opened o = OpenLibrary(*window, QString::fromStdString(path), row);
    ASSERT_TRUE(o.ok) << row;
    const LocationData& r = weather.record;
    EXPECT_STREQ(r.name, p.name);
    EXPECT_STREQ(r.place, p.state);
    EXPECT_FLOAT_EQ(r.latitude, p.latitude);
    EXPECT_FLOAT_EQ(r.longitude, p.longitude);
    EXPECT_FLOAT_EQ(r.timeZoneMeridian, p.meridian);
    EXPECT_FLOAT_EQ(r.altitude, p.altitude);
    EXPECT_EQ(r.currentDay, p.graphDay);
    // The location panel shows the place; the hourly panel's day follows its
    // graph day.
    auto box = [&](const char* name) { return window->findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(box("EditName"), p.name);
    EXPECT_EQ(box("EditWhere"), p.state);
    EXPECT_EQ(box("EditLat").toDouble(), double(std::lround(p.latitude * 10)) / 10);
    EXPECT_EQ(box("EditAlt").toDouble(), double(p.altitude));
    EXPECT_EQ(box("EditSky").toInt(), p.designSky);
    EXPECT_EQ(window->findChild<QSlider*>("TrackBarHourlyDate")->value(), p.graphDay);
    EXPECT_EQ(r.designSkyIlluminance, p.designSky);
    EXPECT_EQ(r.monthly[0][0], p.monthlyBase);
    // The last of the 336 monthly values: 3335 for Gamma, 2335 for Beta.
    EXPECT_EQ(r.monthly[27][11], p.monthlyBase + 28 * 12 - 1);
    for (int d : {0, 180, 364})
      for (int h : {0, 13}) {
        const std::int16_t* s = r.hourly[d][h].slot;
        EXPECT_EQ(s[kSlotTemperature], p.temperature + h);
        // An hour in the file has just temperature, diffuse, direct and wind, so humidity and
        // direction have to come from fixed values: 50 here and 0 below.
        EXPECT_EQ(s[kSlotHumidity], 50);
        EXPECT_EQ(s[kSlotDiffuse], p.diffuse);
        EXPECT_EQ(s[kSlotDirect], p.direct);
        // Tenths of m/s to tenths of km/h, cut: 35 -> 126, 36 -> 129.
        EXPECT_EQ(s[kSlotWindSpeed], p.wind * 36 / 10);
        EXPECT_EQ(s[kSlotWindDirection], 0);
      }
    EXPECT_TRUE(weather.fileName.empty());
    EXPECT_EQ(window->windowTitle().contains(p.name), true) << window->windowTitle().toStdString();
  }
}

TEST_F(LocationLibraryFields, DamagedLibrariesAreRefusedWithTheirReasonAndNothingChanges) {
  const std::string good = Head(3) + Record(kPlaces[0]) + Record(kPlaces[1]) + Record(kPlaces[2]);
  std::string unknownSignature = good;
  // Replaces the zero byte that ends the first text; sizes, count and records stay good, so only
  // the signature can be the cause.
  unknownSignature[15] = 'X';  // "tev_LOC_ver3.00X": begins as a library, is none
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut.loc", good.substr(0, kHead + 2 * kRecord + 1000), "cut short"},
      {"header.loc", good.substr(0, 20), "cut short"},
      {"unknown.loc", unknownSignature, "Error: This is not a recognised LOC data file."},
  };
  // Copied once ahead of the loop, so each case is compared with the state before the first file
  // was tried.
  const LocationData before = weather.record;
  for (const auto& c : cases) {
    weather.modified = 0;
    const std::string path = weather_test::WriteTemp(c.name, c.bytes);
    const Opened o = OpenLibrary(*window, QString::fromStdString(path), 0);
    EXPECT_FALSE(o.ok) << c.name;
    ASSERT_EQ(o.messages.size(), 1u) << c.name;
    EXPECT_TRUE(o.messages[0].contains(c.says)) << c.name << ": " << o.messages[0].toStdString();
    // An empty list means the refusal came before any place dialog was shown. Row 0 would have
    // accepted one.
    EXPECT_TRUE(o.listed.isEmpty()) << c.name;
    EXPECT_EQ(std::memcmp(before.hourly, weather.record.hourly, sizeof before.hourly), 0) << c.name;
    EXPECT_EQ(std::memcmp(before.monthly, weather.record.monthly, sizeof before.monthly), 0) << c.name;
    EXPECT_EQ(weather.modified, 0) << c.name;
  }
}

// The library taken away while its place dialog is open: OK then meets no
// file, says so, and loads nothing.
TEST_F(LocationLibraryFields, ALibraryGoneBeforeOkSaysItCouldNotBeOpened) {
  const std::string path = weather_test::WriteTemp("gone.loc", Head(1) + Record(kPlaces[0]));
  weather.modified = 0;
  const LocationData before = weather.record;
  std::vector<QString> said;
  // Starts true so that the false expected below can come only from OpenFile.
  bool opened = true;
  {
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      if (auto* box = qobject_cast<LocationBox*>(modal)) {
        box->List()->setCurrentRow(0);
        // By now the dialog has its list, so the file vanishes between listing the places and
        // loading the chosen one.
        std::remove(path.c_str());
        box->accept();
        return;
      }
      if (auto* message = qobject_cast<QMessageBox*>(modal)) said.push_back(message->text());
      weather_test::Accept(modal);
    });
    opened = window->OpenFile(QString::fromStdString(path));
  }
  EXPECT_FALSE(opened);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0].startsWith("Error: Could not open location file.")) << said[0].toStdString();
  EXPECT_EQ(std::memcmp(before.hourly, weather.record.hourly, sizeof before.hourly), 0);
  EXPECT_EQ(weather.modified, 0);
}

}  // namespace library_fields_test
