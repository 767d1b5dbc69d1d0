// set.grid., set.grid3d., set.shading. and set.weather.: grid settings with
// their limits and results, volume cells refused outside the volume (never
// written to the edge cell), the shading masks' steps and options, and
// hourly climate values rounded half away from zero within 16 bits.
#include <gtest/gtest.h>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "common/location_data.h"
#include "scripting/tests/support/script_fixture.h"

namespace olx::scripting::testing {
namespace {

// TheGrid is one global object, so it is replaced by a new one before and after a test. Without
// that, a title, flag or cell set here would still be there in the next test that reads the grid.
class SetGridWords : public ScriptFixture {
 protected:
  // The base fixture has already built the model and the interpreter when this body runs. The grid
  // gets its size here, so cell 1 2 exists for the commands below while cell 99 2 does not.
  SetGridWords() {
    TheGrid = BaseGridClass();
    TheGrid.Resize(5, 4, 3);
  }
  ~SetGridWords() override { TheGrid = BaseGridClass(); }
};

TEST_F(SetGridWords, GridSettingsTheirLimitsAndResults) {
  // A reference, not a copy: the checks after the loop read what the commands left in the live
  // header.
  GridHeader& h = TheGrid.header;
  const struct {
    const char* command;
    int result;
  } cases[] = {{"set.grid.titl Daylight on the desk", 2}, {"set.grid.titl", 0},      {"set.grid.data 7", 2},
               {"set.grid.max 10000 8000 3000", 1},        {"set.grid.min 0 0 0", 2}, {"set.grid.desc 1 Illuminance", 2},
               {"set.grid.unit 9 lux-and-more-than-fifteen", 2},                      {"set.grid.scal 0 500 50", 2},
               {"set.grid.flag con", 1},                   {"set.grid.flag nosuch", 0}, {"set.grid.cell 1 2 42.5 0", 2},
               {"set.grid.cell 99 2 1", 0}};
  // The rows run in order on one grid, and their effects are checked afterwards. The bare title
  // command comes second and answers 0, so finding the first row's title at the end shows that the
  // refusal did not clear it.
  for (const auto& c : cases) EXPECT_EQ(Run(c.command), c.result) << c.command;
  EXPECT_EQ(TheGrid.Title(), "Daylight on the desk");
  EXPECT_EQ(h.maxExtent[0], 10000.0f);
  EXPECT_EQ(TheGrid.ChannelName(1), "Illuminance");
  EXPECT_EQ(std::string(h.channelUnits[4]), "lux-and-more-th");  // 15 characters and the NUL
  EXPECT_EQ(h.displayMax, 500.0f);
  // The con flag was given without a value, which switches its bit on. The later "con false" has
  // to clear the same bit.
  EXPECT_EQ(h.displayFlags & 16u, 16u);
  EXPECT_EQ(TheGrid.GetValue(1, 2, 0), 42.5f);
  // A negative channel is not refused: it gets the same answer as a valid one, and channel 0 is
  // then shown.
  EXPECT_EQ(Run("set.grid.data -2"), 2);
  EXPECT_EQ(h.shownChannel, 0);
  EXPECT_EQ(Run("set.grid.flag con false"), 1);
  EXPECT_EQ(h.displayFlags & 16u, 0u);
}

TEST_F(SetGridWords, VolumeCellsOutsideTheVolumeAreRefusedAndNothingIsWritten) {
  EXPECT_EQ(Run("set.grid3d.cell 0 0 0 5 0"), 0);  // no volume
  ASSERT_TRUE(TheGrid.Init3DData(3, 3, 3));
  // A copy of the cells, taken before the refused commands, to compare with afterwards.
  const std::vector<GridCell3D> before(TheGrid.cells.begin(), TheGrid.cells.end());
  // Indices run from 0 to 2 here, so 3 is the first one outside. The row "0 0 0 5 3" names a real
  // cell and is refused for its last number, which selects the entry of value to write. The
  // eleven-digit index does not fit in 32 bits and must not turn into a valid one.
  for (const char* c : {"set.grid3d.cell 3 0 0 5 0", "set.grid3d.cell 0 -1 0 5 0", "set.grid3d.stat 0 0 99 1",
                        "set.grid3d.vect 9 9 9 1 2 3", "set.grid3d.bloc -1 0 0", "set.grid3d.cell 0 0 0 5 3",
                        "set.grid3d.cell 99999999999 0 0 5 0"})
    EXPECT_EQ(Run(c), 0) << c;
  ASSERT_EQ(TheGrid.cells.size(), before.size());
  // The whole record is compared byte by byte, so a stray flag or vector would show up as well as
  // a stray value.
  for (std::size_t i = 0; i < before.size(); ++i)
    ASSERT_EQ(std::memcmp(&TheGrid.cells[i], &before[i], sizeof(GridCell3D)), 0) << i;
  // 2 2 2 is the last valid cell, so the limit is tested from both sides. The trailing 1 picks
  // value[1].
  EXPECT_EQ(Run("set.grid3d.cell 2 2 2 5.5 1"), 2);
  EXPECT_EQ(Run("set.grid3d.bloc 1 1 1"), 1);
  const GridCell3D& corner = TheGrid.cells[std::size_t(TheGrid.Cell3DIndex(2, 2, 2))];
  EXPECT_EQ(corner.value[1], 5.5f);
  EXPECT_EQ(TheGrid.cells[std::size_t(TheGrid.Cell3DIndex(1, 1, 1))].cellFlags & 0x400, 0x400);
}

TEST_F(SetGridWords, ShadingMaskStepsAndOptions) {
  SunPathDiagram& d = TheSunPathDiagram();
  const struct {
    const char* command;
    int columns, rows;
  } cases[] = {{"set.shading.ang 5 5", 72, 18}, {"set.shading.ang 1 1", 180, 45}, {"set.shading.ang", 180, 45},
               {"set.shading.ang 10 30", 36, 3}};
  // The columns divide 360 degrees and the rows 90: steps of 10 and 30 give 36 and 3. Steps of 1
  // give 180 by 45, the same as steps of 2, so finer ones are not taken. The bare command also
  // leaves 180 by 45.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.command), 1) << c.command;
    EXPECT_EQ(d.columns, c.columns) << c.command;
    EXPECT_EQ(d.rows, c.rows) << c.command;
  }
  EXPECT_EQ(Run("set.shading.bot true"), 1);
  EXPECT_TRUE(model.IsOption2Set(kOption2BothSides));
  EXPECT_EQ(Run("set.shading.rays false"), 1);
  EXPECT_FALSE(model.IsOptionSet(kOptionShowTestPoints));
  EXPECT_EQ(Run("set.shading.acc high"), 1);
  EXPECT_EQ(ShadingMaskAccuracy(), 0.5f);
  // An unknown accuracy word is not refused. It answers 1 and sets 1.0, which differs from the 0.5
  // that "high" has just set.
  EXPECT_EQ(Run("set.shading.acc nonsense"), 1);
  EXPECT_EQ(ShadingMaskAccuracy(), 1.0f);
  EXPECT_EQ(Run("set.shading.nothing"), 0);
}

TEST_F(SetGridWords, ClimateValuesAreRoundedHalfAwayFromZeroWithin16Bits) {
  LocationData& c = TheCurrentClimate().data;
  const struct {
    const char* command;
    int day, hour, slot, stored;
  } cases[] = {{"set.weather.temp 1 12 21.4", 0, 12, kSlotTemperature, 214},
               {"set.weather.temp 366 25 20", 0, 1, kSlotTemperature, 200},
               {"set.weather.temp 2 3 -5.25", 1, 3, kSlotTemperature, -53},
               {"set.weather.temp 2 4 -0.04", 1, 4, kSlotTemperature, 0},
               {"set.weather.temp 2 5 99999", 1, 5, kSlotTemperature, 32767},
               {"set.weather.temp 2 6 -99999", 1, 6, kSlotTemperature, -32768},
               {"set.weather.spe 3 0 4.56", 2, 0, kSlotWindSpeed, 45},
               {"set.weather.bea 3 1 812.9", 2, 1, kSlotDirect, 812},
               {"set.weather.dif 0 0 100", 0, 0, kSlotDiffuse, 100},
               {"set.weather.dif -1 -1 7", 364, 23, kSlotDiffuse, 7}};
  // Day 1 is stored at index 0, while hours keep their number. Day 366 and hour 25 wrap round to
  // day index 0 and hour 1. Temperatures are held in tenths: -5.25 becomes -52.5 and is stored as
  // -53, and huge values stop at the 16-bit limits. Wind speed 4.56 is stored as 45 and direct
  // 812.9 as 812, so these two are cut, not rounded.
  for (const auto& t : cases) {
    EXPECT_EQ(Run(t.command), 1) << t.command;
    EXPECT_EQ(c.Hour(t.day, t.hour)->slot[t.slot], t.stored) << t.command;
  }
  EXPECT_EQ(Run("set.weather.sol 1 1 5"), 0);
  EXPECT_EQ(Run("set.weather.nothing 1 1 5"), 0);
}

}  // namespace
}  // namespace olx::scripting::testing
