// A peer's set.grid., set.shading. and set.weather.
// words over the real socket to the real main window: each reaches
// what the window shows and what get. then answers. (A peer sees a taken
// command as acknowledged and a refused one as 0.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/error_log_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {
constexpr int32_t kGridWeatherAck = olx::dde::kAcknowledged;
}  // namespace

namespace {

constexpr auto& SendAll = test_support::ExecuteAsPeer;
int32_t SendWord(const std::string& text) {
  const std::vector<int32_t> a = SendAll({text});
  return a.empty() ? -1 : a.front();
}
std::string AskWord(const std::string& item) {
  std::optional<QByteArray> answer;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    answer = c.Request(QByteArray::fromStdString(item), 5000);
    c.Disconnect(2000);
  });
  return answer ? std::string(answer->constData()) : std::string("(no data)");
}

struct PeerGridWeatherWordsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

}  // namespace

// The grid's channel, corners and title from a peer: the channel is held to
// 0..4 and the window's data box follows it; the title is cut to its field.
TEST_F(PeerGridWeatherWordsTest, GridWordsReachTheGridAndItsPage) {
  EXPECT_EQ(SendWord("set.grid.max 10000 8000 3000"), kGridWeatherAck);
  EXPECT_EQ(SendWord("set.grid.min 0 0 0"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.grid.max"), "10000, 8000, 3000");
  EXPECT_EQ(AskWord("get.grid.min"), "0, 0, 0");

  // The data box lists the named channels: name all five.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(SendWord("set.grid.desc " + std::to_string(c) + " Channel " + std::to_string(c)), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.grid.desc 3"), "\"Channel 3\"");
  EXPECT_EQ(SendWord("set.grid.data 7"), kGridWeatherAck);
  QApplication::processEvents();
  EXPECT_EQ(AskWord("get.grid.data"), "4");
  EXPECT_EQ(window->Grid().Panel().dataCombo->currentIndex(), 4) << "the page's data box shows the channel";
  EXPECT_EQ(SendWord("set.grid.data -2"), kGridWeatherAck);
  QApplication::processEvents();
  EXPECT_EQ(AskWord("get.grid.data"), "0");
  EXPECT_EQ(window->Grid().Panel().dataCombo->currentIndex(), 0);

  const std::string long80(80, 'T');
  EXPECT_EQ(SendWord("set.grid.titl " + long80), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.grid.titl"), "\"" + std::string(63, 'T') + "\"");
  EXPECT_EQ(SendWord("set.grid.titl"), 0) << "an empty title is refused";
  EXPECT_EQ(SendWord("set.grid.flag nosuchflag"), 0);

  // The grid's node columns and rows follow set.grid.size.
  EXPECT_EQ(SendWord("set.grid.size 7 5 2"), kGridWeatherAck);
  const std::string size = AskWord("get.grid.size");
  EXPECT_TRUE(size == "7, 5" || size == "5, 7" || size == "7, 2" || size == "5, 2") << size;
}

// Grid files of different data names combined by a peer's import words: the
// name check that asks a user at the window goes on for a peer, as the mode
// word asked for it. Cell values by hand: 12 / 4 = 3, then 3 + 12 = 15.
TEST_F(PeerGridWeatherWordsTest, ImportWordsCombineDataOfAnotherName) {
  const std::string folder = olx::testing::TestFolder();
  ASSERT_EQ(SendWord("grid.expo " + folder + "/shape"), kGridWeatherAck);
  // The grid's own columns and rows, as its export gives them.
  std::ifstream shape(folder + "/shape.csv");
  std::string line;
  int cols = 0, rows = 0;
  while (std::getline(shape, line)) {
    if (line.rfind("// COLS, ", 0) == 0) cols = std::stoi(line.substr(9));
    if (line.rfind("// ROWS, ", 0) == 0) rows = std::stoi(line.substr(9));
  }
  ASSERT_GT(cols, 2);
  ASSERT_GT(rows, 2);
  auto write = [&](const std::string& name, const std::string& data, int value) {
    std::ofstream out(folder + "/" + name);
    out << "// ORIELUX ANALYSIS GRID DATA\n// DATA, " << data << "\n// COLS, " << cols << "\n// ROWS, " << rows << "\n";
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) out << value << ", ";
      out << "\n";
    }
  };
  write("lux.csv", "Illuminance", 12);
  write("sky.csv", "Sky Factor", 4);
  ASSERT_EQ(SendWord("grid.impo " + folder + "/lux.csv"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.grid.cell 1 1"), "12, 0");
  EXPECT_EQ(SendWord("grid.import.div " + folder + "/sky.csv"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.grid.cell 1 1"), "3, 0");
  EXPECT_EQ(AskWord("get.grid.desc"), "\"Sky Factor [/]\"");
  EXPECT_EQ(SendWord("grid.import.add " + folder + "/lux.csv"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.grid.cell 1 1"), "15, 0");
}

// A table of another size is not imported by a peer (the grid would be
// resized, which clears it, and only a user at the window is asked): the
// peer hears a refusal, the error log says why and the grid stays as it was.
TEST_F(PeerGridWeatherWordsTest, ATableOfAnotherSizeIsRefusedWithTheReason) {
  const std::string folder = olx::testing::TestFolder();
  {
    std::ofstream out(folder + "/small.csv");
    out << "// ORIELUX ANALYSIS GRID DATA\r\n// DATA, Illuminance\r\n// COLS, 3\r\n// ROWS, 2\r\n"
        << "1, 2, 3, \r\n4, 5, 6, \r\n";
  }
  const int cols = TheGrid.header.cols, rows = TheGrid.header.rows;
  ASSERT_NE(cols, 3);
  window->ErrorLogView()->Reset();
  EXPECT_NE(SendWord("grid.impo " + folder + "/small.csv"), kGridWeatherAck);
  const std::string log = window->ErrorLogView()->Text().toStdString();
  EXPECT_NE(log.find("small.csv was not imported: its columns and rows differ from the grid's"), std::string::npos)
      << log;
  EXPECT_EQ(TheGrid.header.cols, cols);
  EXPECT_EQ(TheGrid.header.rows, rows);
}

// A weather file named by a path of another machine, as a script written on
// Windows names it, is found by its bare name in the weather folder.
TEST_F(PeerGridWeatherWordsTest, WeatherFileOfAWindowsPathIsFoundInTheWeatherFolder) {
  program.Settings().weatherDir = olx::testing::SourceDir() + "/data/samples";
  EXPECT_EQ(SendWord("weather.load C:\\Program Files\\Weather Data\\tmy_45_8.wea"), kGridWeatherAck);
  EXPECT_EQ(SendWord("weather.load /elsewhere/tmy_45_8.wea"), kGridWeatherAck);
  EXPECT_EQ(SendWord("weather.load C:\\Weather Data\\nosuchfile.wea"), 0);
}

// Hourly weather of another program, a TMY3 table as it comes (site line,
// column line, hours), is not this program's climate file: weather.load
// answers 0, the error log says so and where such data is taken in, and the
// climate loaded before stays. A file of another kind gets the plain refusal.
TEST_F(PeerGridWeatherWordsTest, ATmy3TableIsRefusedWithWhereToTakeItIn) {
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(SendWord("weather.load " + wea), kGridWeatherAck);
  const std::string before = AskWord("get.weather.tem 1 12");
  const std::string folder = olx::testing::TestFolder();
  {
    std::ofstream csv(folder + "/723170TYA.CSV");
    csv << "723170,\"GREENSBORO PIEDMONT TRIAD INT\",NC,-5.0,36.100,-79.950,273\r\n"
        << "Date (MM/DD/YYYY),Time (HH:MM),ETR (W/m^2),ETRN (W/m^2),GHI (W/m^2)\r\n"
        << "01/01/1988,01:00,0,0,0\r\n";
    std::ofstream notes(folder + "/notes.wea");
    notes << "Just some notes, not weather.\n";
  }
  const std::string hint = "Open weather data of this kind in Tools > Weather Analysis...";
  window->ErrorLogView()->Reset();
  EXPECT_EQ(SendWord("weather.load " + folder + "/723170TYA.CSV"), 0);
  const std::string log = window->ErrorLogView()->Text().toStdString();
  EXPECT_NE(log.find("Load aborted. This is not a valid climate file."), std::string::npos) << log;
  EXPECT_NE(log.find(hint), std::string::npos) << log;
  EXPECT_EQ(AskWord("get.weather.file"), "\"" + wea + "\"");
  EXPECT_EQ(AskWord("get.weather.tem 1 12"), before);

  window->ErrorLogView()->Reset();
  EXPECT_EQ(SendWord("weather.load " + folder + "/notes.wea"), 0);
  const std::string plain = window->ErrorLogView()->Text().toStdString();
  EXPECT_NE(plain.find("Load aborted. This is not a valid climate file."), std::string::npos) << plain;
  EXPECT_EQ(plain.find(hint), std::string::npos) << plain;
}

// Hourly climate values from a peer land in the climate that get.weather.
// reads: 21.4 degrees at day 1, hour 12; day 366, hour 25 wraps to day 1,
// hour 1; wind speed in tenths, truncated (4.56 -> 4.5).
TEST_F(PeerGridWeatherWordsTest, HourlyClimateValuesAreReadBackAsStored) {
  ASSERT_EQ(SendWord("weather.load " + olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea"), kGridWeatherAck);
  EXPECT_EQ(SendWord("set.weather.temp 1 12 21.4"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.weather.tem 1 12"), "21.400");
  EXPECT_EQ(SendWord("set.weather.temp 366 25 20"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.weather.tem 1 1"), "20.000");
  EXPECT_EQ(SendWord("set.weather.spe 3 0 4.56"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.weather.spe 3 0"), "4.500");
  EXPECT_EQ(SendWord("set.weather.rel 10 6 55.9"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.weather.rel 10 6"), "55.000");
  EXPECT_EQ(SendWord("set.weather.sol 1 1 5"), 0);
  // Rainfall is answered as its raw slot.
  EXPECT_EQ(SendWord("set.weather.rai 5 5 12.7"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.weather.rai 5 5"), "12.000");
}

// Shading options from a peer: the both-sides and ray options read back.
TEST_F(PeerGridWeatherWordsTest, ShadingOptionsReadBack) {
  EXPECT_EQ(SendWord("set.shading.bot 1"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.shading.bot"), "1");
  EXPECT_EQ(SendWord("set.shading.bot 0"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.shading.bot"), "0");
  EXPECT_EQ(SendWord("set.shading.rays 1"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.shading.ray"), "1");
  EXPECT_EQ(SendWord("set.shading.rays 0"), kGridWeatherAck);
  EXPECT_EQ(AskWord("get.shading.ray"), "0");
  EXPECT_EQ(SendWord("set.shading.nothing"), 0);
}

// Wind speeds as written: 3.3 m/s is 33 tenths (the float nearest 3.3 is
// below it, and its tenths truncated gave 3.2); the tenths are still cut,
// not rounded (4.56 -> 4.5).
TEST_F(PeerGridWeatherWordsTest, WindSpeedsKeepTheTenthsAsWritten) {
  ASSERT_EQ(SendWord("weather.load " + olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea"), kGridWeatherAck);
  const struct {
    const char* value;
    const char* read;
  } cases[] = {{"3.3", "3.300"}, {"-3.3", "-3.300"}, {"0.7", "0.700"}, {"12.9", "12.900"}, {"4.56", "4.500"}, {"2", "2.000"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(SendWord(std::string("set.weather.spe 7 5 ") + k.value), kGridWeatherAck);
    EXPECT_EQ(AskWord("get.weather.spe 7 5"), k.read);
  }
}
