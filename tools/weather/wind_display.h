#pragma once
// The wind display (display code 4): the prevailing-wind rose of the weather
// record for the chosen months, hours and statistic, as one rose, four roses
// of different statistics or twelve monthly roses, with its caption block
// and the read-out of the cell under the pointer. The table of 16
// directions by 10 speed classes is the suite's wind rose (common/), as the
// main program fills it.
#include <string>

class Draw3DClass;
class WeatherDataClass;
class WorkFeedback;

// The statistic's name ("Wind Frequency (Hrs)" ... "Peak Rainfall (mm)",
// any other number "[Error]").
const char* WindStatisticName(int statistic);

// Fills the weather data's value and share tables and its largest value
// from the record and the filters; the feedback's bar follows the days.
// Cells without hours keep their statistic's start value. Returns 1.
int CalcWindStatistics(WeatherDataClass& weather, WorkFeedback& feedback);

// The whole display: the table recomputed when stale, then the layout of
// one, four or twelve roses and the caption block.
void DrawWindDisplay(WeatherDataClass& weather, Draw3DClass& d, WorkFeedback& feedback);
// One rose round the centre of the drawing's extents with the present table.
void DrawWindRose(const WeatherDataClass& weather, Draw3DClass& d, int fontSize);

// The status text of the cell under a pixel of the single rose (empty for
// the other layouts).
std::string WindReadout(const WeatherDataClass& weather, Draw3DClass& d, int px, int py);

// The label of a cell's share of the hours: "12.3%".
std::string WindShareLabel(float share);

// The speed class of a distance from the rose's centre in rose units: class
// k fills the band from k + 1 to k + 2 units; -1 inside the first unit.
int WindClassAtRadius(float units);
// The speed at the lower edge of the class whose band starts at `ring`
// units from the centre (the speed ring's label): 5 km/h for ring 2.
int WindRingSpeed(int ring);
