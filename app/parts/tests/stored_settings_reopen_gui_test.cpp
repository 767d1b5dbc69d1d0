// Values the model file keeps, set in the real main window, saved, changed
// and read back by opening the file again: the sun-path diagram's Display
// menu choices and the shadow display's options (in the general settings)
// and the analysis period of the
// insolation dialog (1..365 in the analysis settings, as the insolation
// period is given). Files of older writers, which kept no flags and counted
// the period's days from 0, read as they always did. The file's bytes are
// read here on their own as the reference.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/insolation/ui/insolation_dialog.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/shadow_options.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int32_t LittleWordAt(const std::vector<uint8_t>& b, std::size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

void PutLittleWord(std::vector<uint8_t>& b, std::size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// Where the payload of the chunk `tag` starts: after the 16-byte signature,
// chunks of an 8-byte tag, a 4-byte length and the payload.
std::size_t ChunkPayloadAt(const std::vector<uint8_t>& b, const char* tag) {
  std::size_t at = 16;
  while (at + 12 <= b.size()) {
    const int32_t length = LittleWordAt(b, at + 8);
    if (std::memcmp(&b[at], tag, 8) == 0) return at + 12;
    if (length <= 0) break;
    at += 12 + std::size_t(length);
  }
  ADD_FAILURE() << "no chunk " << tag;
  return 0;
}

constexpr std::size_t kSunPathWord = 436;  // in the general settings
constexpr std::size_t kStartDay = 60, kStopDay = 64, kDaysFrom = 124;  // in the analysis settings

QAction* StoredMenuItem(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

struct StoredSettingsTest : MainWindowTest {
  SunPathDiagram keptDiagram = TheSunPathDiagram();
  ShadowSettings keptShadows = TheShadowSettings();
  ShadowSettings shadowsSet;  // as the window left them before the save
  std::string path;

  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    path = StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_GE(SelectSouthWindow(), 0);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheSunPathDiagram() = keptDiagram;
    TheShadowSettings() = keptShadows;
  }
  OvershadowingWindow* Diagram() {
    EXPECT_EQ(Do(cmd::kSunPathDiagram), 1);
    return window->findChild<OvershadowingWindow*>("StereoForm");
  }
  void ChooseInDisplayMenu(const char* item) {
    OvershadowingWindow* w = Diagram();
    ASSERT_NE(w, nullptr);
    QAction* a = StoredMenuItem(w->DisplayMenu(), item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
  }
  // The insolation dialog's period preset, accepted (there is no climate,
  // so the calculation itself declines).
  void ChooseInsolationPeriod(int item) {
    WithDialog<InsolationDialog>(cmd::kCumulativeInsolation, 0, [item](InsolationDialog& d) {
      d.period->setCurrentIndex(item);
      d.accept();
    });
  }
};

}  // namespace

// One table: what is set in the window, what the file then holds (read from
// its bytes), and what comes back when the file is opened again after the
// value was changed.
TEST_F(StoredSettingsTest, SetSavedChangedAndReopenedTheValuesComeBack) {
  const int32_t points = kSunPathPointsA | kSunPathPointsB | kSunPathPointsC;
  const struct Row {
    const char* what;
    std::function<void()> set;                           // in the window
    std::function<void(const std::vector<uint8_t>&)> stored;  // the file's bytes
    std::function<void()> change;                        // after saving
    std::function<void()> check;                         // after reopening
  } rows[] = {
      {"sun-path flags: annual path off, daylight factor points, shadow angles, percentages",
       [this] {
         TheSunPathDiagram().flags = kSunPathAnnual;  // the defaults
         ChooseInDisplayMenu("Display &Annual Sun Path");
         ChooseInDisplayMenu("Pts of Equal &Daylight Factor");
         ChooseInDisplayMenu("Display Vertical Shadow Angles");
         TheSunPathDiagram().flags |= kSunPathPercentages;  // its item is greyed without calculated shading
       },
       [](const std::vector<uint8_t>& b) {
         const int32_t word = LittleWordAt(b, ChunkPayloadAt(b, "GENv402") + kSunPathWord);
         EXPECT_EQ(word & ~0xFFFF, 0x40000000);
         EXPECT_EQ(word & kSunPathAnnual, 0);
         EXPECT_EQ(word & (kSunPathPointsB | kSunPathShadowAngles | kSunPathPercentages),
                   kSunPathPointsB | kSunPathShadowAngles | kSunPathPercentages);
       },
       [] { TheSunPathDiagram().flags = kSunPathAnnual | kSunPathPointsC; },
       [this, points] {
         const int32_t f = TheSunPathDiagram().flags;
         EXPECT_FALSE(f & kSunPathAnnual);
         EXPECT_EQ(f & points, kSunPathPointsB);
         EXPECT_TRUE(f & kSunPathShadowAngles);
         EXPECT_TRUE(f & kSunPathPercentages);
         // The window's menu shows them.
         OvershadowingWindow* w = Diagram();
         ASSERT_NE(w, nullptr);
         Q_EMIT w->DisplayMenu()->aboutToShow();
         EXPECT_FALSE(StoredMenuItem(w->DisplayMenu(), "Display &Annual Sun Path")->isChecked());
         EXPECT_TRUE(StoredMenuItem(w->DisplayMenu(), "Pts of Equal &Daylight Factor")->isChecked());
         EXPECT_FALSE(StoredMenuItem(w->DisplayMenu(), "Pts of Equal S&ky Factor")->isChecked());
         EXPECT_TRUE(StoredMenuItem(w->DisplayMenu(), "Display Vertical Shadow Angles")->isChecked());
       }},
      {"the shadow display: outlines and footprints, 10:00 to 15:30 every 30 minutes, rays every 250 mm",
       [this] {
         TheShadowSettings() = ShadowSettings();
         QMenu* options = window->findChild<QMenu*>("MenuDisplayShadowOptions");
         ASSERT_NE(options, nullptr);
         for (const char* item : {"Show All Shadows as &Outlines", "Show Building &Footprints in Plan"}) {
           QAction* a = StoredMenuItem(options, item);
           ASSERT_NE(a, nullptr) << item;
           a->trigger();
         }
         ReadShadowRange(TheShadowSettings(), "10:00", "15:30", "30");  // as the Shadow Settings page reads them
         ReadSolarRays(TheShadowSettings(), 250.0f, 3.0);
         shadowsSet = TheShadowSettings();
         EXPECT_NEAR(shadowsSet.profileStart, 10.0f, 0.02f);
         EXPECT_NEAR(shadowsSet.profileStop, 15.5f, 0.02f);
       },
       [this](const std::vector<uint8_t>& b) {
         const std::size_t at = ChunkPayloadAt(b, "GENv402");
         EXPECT_EQ(LittleWordAt(b, at + 28), 1 | 128);
         float hours[3];
         std::memcpy(hours, &b[at + 32], sizeof hours);
         EXPECT_FLOAT_EQ(hours[0], 0.5f);
         EXPECT_FLOAT_EQ(hours[1], shadowsSet.profileStart);
         EXPECT_FLOAT_EQ(hours[2], shadowsSet.profileStop);
         float spacing = 0;
         std::memcpy(&spacing, &b[at + 44], sizeof spacing);
         EXPECT_FLOAT_EQ(spacing, 250.0f);
         EXPECT_EQ(LittleWordAt(b, at + 48), 3);
       },
       [] { TheShadowSettings() = ShadowSettings(); },
       [this] {
         const ShadowSettings& s = TheShadowSettings();
         EXPECT_EQ(s.displayFlags, 1 | 128);
         EXPECT_FLOAT_EQ(s.profileStep, 0.5f);
         EXPECT_FLOAT_EQ(s.profileStart, shadowsSet.profileStart);
         EXPECT_FLOAT_EQ(s.profileStop, shadowsSet.profileStop);
         EXPECT_FLOAT_EQ(s.reflectorSpacing, 250.0f);
         EXPECT_EQ(s.rayReflections, 3);
       }},
      {"the insolation period: February",
       [this] { ChooseInsolationPeriod(8); },
       [](const std::vector<uint8_t>& b) {
         const std::size_t at = ChunkPayloadAt(b, "ANLv52b");
         EXPECT_EQ(LittleWordAt(b, at + kStartDay), 32);  // 1st February is day 32 of 1..365
         EXPECT_EQ(LittleWordAt(b, at + kStopDay), 59);   // 28th February, day 59
         EXPECT_EQ(LittleWordAt(b, at + kDaysFrom), 1);
       },
       [this] {
         program.Analysis().settings.startDay = 0;
         program.Analysis().settings.stopDay = 364;
       },
       [this] {
         EXPECT_EQ(program.Analysis().settings.startDay, 31);
         EXPECT_EQ(program.Analysis().settings.stopDay, 58);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.set();
    ASSERT_EQ(Do(cmd::kSave), 1);
    r.stored(ReadFileBytes(path));
    r.change();
    ASSERT_TRUE(program.OpenModelFile(path));
    ASSERT_GE(SelectSouthWindow(), 0);
    r.check();
  }
}

// Files of older writers: the general settings' word is 0 (no flags kept:
// the diagram keeps its own), and the analysis period without the mark is
// read as written (0..364); with the mark it is counted from 1.
TEST_F(StoredSettingsTest, FilesOfOlderWritersReadAsTheyWere) {
  // The shipped sample keeps no flags (it was written without the program's
  // diagram).
  const std::vector<uint8_t> sample = ReadFileBytes(SamplePath("small_house"));
  ASSERT_EQ(LittleWordAt(sample, ChunkPayloadAt(sample, "GENv402") + kSunPathWord), 0);
  // Nor the shadow display's options: all six words 0.
  for (std::size_t k = 28; k < 52; k += 4)
    ASSERT_EQ(LittleWordAt(sample, ChunkPayloadAt(sample, "GENv402") + k), 0) << k;
  TheSunPathDiagram().flags = kSunPathPointsC | kSunPathShadowAngles;
  TheShadowSettings().displayFlags = kShadeDaySunPath;
  TheShadowSettings().profileStart = 8.0f;
  ASSERT_TRUE(program.OpenModelFile(SamplePath("small_house")));
  EXPECT_EQ(TheSunPathDiagram().flags & kSunPathKeptFlags, kSunPathPointsC | kSunPathShadowAngles);
  EXPECT_EQ(TheShadowSettings().displayFlags, kShadeDaySunPath);
  EXPECT_FLOAT_EQ(TheShadowSettings().profileStart, 8.0f);
  const std::size_t anl = ChunkPayloadAt(sample, "ANLv52b");

  // The same period written either way.
  const struct {
    const char* what;
    int32_t mark, start, stop;
  } files[] = {{"older writer, 0..364", 0, 100, 200}, {"marked, 1..365", 1, 101, 201}};
  for (const auto& f : files) {
    std::vector<uint8_t> bytes = sample;
    PutLittleWord(bytes, anl + kDaysFrom, f.mark);
    PutLittleWord(bytes, anl + kStartDay, f.start);
    PutLittleWord(bytes, anl + kStopDay, f.stop);
    const std::string copy = olx::testing::TestFolder() + "/period.olx";
    WriteFileBytes(copy, bytes);
    program.Analysis().settings.startDay = 7;
    ASSERT_TRUE(program.OpenModelFile(copy)) << f.what;
    EXPECT_EQ(program.Analysis().settings.startDay, 100) << f.what;
    EXPECT_EQ(program.Analysis().settings.stopDay, 200) << f.what;
  }
}
