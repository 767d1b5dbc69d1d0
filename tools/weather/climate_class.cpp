/*
 * Sorts a place into a climate class from twelve monthly rainfalls and temperatures and the
 * latitude. ClassifyClimate gathers the yearly statistics, tests for dryness first, and otherwise
 * lets the coldest and warmest months pick the group function that sets the final index. That
 * index is a row of the description table, or -1 where no class applies. The group functions read
 * the statistics and also store their result there, so CollectClimateStatistics has to run before
 * them.
 */
#include "tools/weather/climate_class.h"

#include <atomic>

namespace {

// Shared by all calls in the process. It is atomic so that only one of several simultaneous
// callers gets to give the warning.
std::atomic<bool> warningShown{false};

// Quarter rains within 5 % of each other count as evenly spread.
bool Balanced(const ClimateStatistics& s) {
  // With S = 100, W = 96 is balanced (91 <= 100 and 100 <= 100.8), but W = 95 is not, since 100
  // exceeds 99.75.
  const float S = s.summerQuarterRain, W = s.winterQuarterRain;
  return W - 0.05f * S <= S && S <= W + 0.05f * S;
}

const char* const kContinental1 = "Moist mid-latitude climate with warm to cool summers and cold winters.";
const char* const kContinental2 = "Severe winters with snowstorms, strong winds and bitter cold.";
const char* const kMild = "Moist mid-latitude climate with mild winters.";
const char* const kMediterranean = "Mediterranean climate that receives rain primarily during winter.";
const char* const kSubtropical = "Humid subtropical with hot muggy summers and thunderstorms.";
const char* const kMarine = "Marine climates found on the western coast of most continents.";
const char* const kMarine3 = "High humidity with short dry summers. Heavy precipitation in winter.";
const char* const kMild3 = "Coldest month above 0°C, but below 18°C.";

// The row number is the class index, and the classifiers compute it by arithmetic: 0 to 2
// tropical, 3 to 6 dry, 7 to 15 temperate, 16 to 23 continental, 24 and 25 polar. Moving a row
// means changing those numbers too. Column 0 is the letter code and columns 1 to 4 are the text
// lines.
const char* const kDescriptions[26][5] = {
    {"Af", "Tropical moist climate where precipitation occurs all year long.",
     "Monthly temperature variation is less than 3 degrees Celsius.",
     "Intense heating and humidity cause afternoon clouds almost every day.",
     "Daily highs about 32°C while night time temperatures average 22°C."},
    {"Am", "Tropical monsoon climate. Annual rainfall is greater",
     "than or equal to Af, but falls in the 7 to 9 hottest months.",
     "Temperature of coolest month greater than or equal to 18°C.",
     "During the dry season very little rainfall occurs."},
    {"Aw", "Tropical wet and dry or savanna climate that has an extended dry",
     "season during winter. Precipitation during the wet season is usually",
     "less than 1000 mm, and only during the summer season.", "Temperature of coolest month greater than 18°C."},
    {"Bsh", "Dry semi-arid or grassland climate, annual rainfall less than 860mm.",
     "Dry season in summer, 70+% annual precipitation falls in winter.",
     "Temperature of coolest month greater than 18°C.", "Average of all months greater than 0°C."},
    {"Bsk", "Dry semi-arid or grassland climate, annual rainfall less than 860mm.",
     "Dry season in summer, 70+% annual precipitation falls in winter.", "At least one month below 0°C ", ""},
    {"Bwh", "A true desert climate, annual rainfall less than 860mm.",
     "Dry season in winter, 70+% annual precipitation falls in summer.", "Average of all months greater than 0°C.",
     ""},
    {"Bwk", "A true desert climate, annual rainfall less than 860mm.",
     "Dry season in winter, 70+% annual precipitation falls in summer.", "At least one month below 0°C.", ""},
    {"Csa", kMild, kMediterranean, "Extreme summer aridity that may exist for up to 5 months.",
     "Warmest month above or equal to 22°C."},
    {"Csb", kMild, kMediterranean, "Occassional summer aridity that may exist for up to 5 months.",
     "Warmest month below 22°C."},
    {"Csc", kMild, "Mediterranean climates that receives rain primarily during winter.",
     "Coldest month above 0°C, but below 18°C, warmest month above 10°C.", "Less than four months over 10°C."},
    {"Cwa", kMild, kSubtropical, kMild3, "Warmest month above 22°C."},
    {"Cwb", kMild, kSubtropical, kMild3, "Warmest month below 22°C."},
    {"Cwc", kMild, kSubtropical, "Coldest month above 0°C, but below 18°C, warmest month below 22°C",
     "Less than four months over 10°C."},
    {"Cfa", kMild, kSubtropical, "Winters are mild with precipitation from mid-latitude cyclones.",
     "Warmest month above or equal to 22°C."},
    {"Cfb", kMild, kMarine, kMarine3, "Warmest month below 22°C."},
    {"Cfc", kMild, kMarine, kMarine3, "Less than four months over 10°C."},
    {"Dwa", kContinental1, kContinental2, "Relatively dry winters, with warmest month above 22°C.", ""},
    {"Dwb", kContinental1, kContinental2, "Relatively dry winters, with warmest month below 22°C.", ""},
    {"Dwc", kContinental1, kContinental2, "Relatively dry winters, with less than four months over 10°C.", ""},
    {"Dwd", kContinental1, kContinental2, "Relatively dry winters, with less than four months over 10°C.",
     "Coldest month below -37°C"},
    {"Dfa", kContinental1, kContinental2, "Rainfall all year, with warmest month above 22°C.", ""},
    {"Dfb", kContinental1, kContinental2, "Rainfall all year, with warmest month below 22°C.", ""},
    {"Dfc", kContinental1, kContinental2, "Rainfall all year, with less than four months over 10°C.", ""},
    {"Dfd", kContinental1, kContinental2, "Rainfall all year, with less than four months over 10°C.",
     "Coldest month below -37°C"},
    {"ET", "Polar climate with year-round cold temperatures.",
     "Tundra where the soil is permanently frozen to depths of hundreds", "of meters. Warmest month less than 10°C.",
     ""},
    {"EF", "Polar climate with year-round cold temperatures.",
     "Polar ice caps that have a surface that is permanently covered",
     "with snow and ice. Warmest month less than 10°C.", ""},
};

// The letter of warm-season length shared by the temperate and continental
// groups: a hot summer, four warm months, or fewer (index 0, 1, 2).
int SummerLetter(const ClimateStatistics& s) {
  // The heat test comes first, so a warmest month of exactly 22 degrees gives 0 even with fewer
  // than four warm months.
  if (s.warmestMonth >= 22.0f) return 0;
  if (s.warmMonths >= 4) return 1;
  return 2;
}

}  // namespace

// Temperatures come in tenths of a degree and rainfall in millimetres, with January at index 0.
// Latitude decides which months count as summer, and the equator counts as north.
int CollectClimateStatistics(ClimateStatistics& s, const int rainfall[12], const int temperature[12],
                             float latitude) {
  // Clears what an earlier call left, because the warm months and the yearly rain are added up in
  // place.
  s = ClimateStatistics{};
  const bool north = latitude >= 0.0f;
  float sumT = 0.0f, summerHalf = 0.0f, winterHalf = 0.0f;
  // January seeds the extremes, so a year entirely below zero still gets its true warmest month.
  s.coldestMonth = s.warmestMonth = float(temperature[0]) / 10.0f;
  s.wettestMonth = s.driestMonth = float(rainfall[0]);
  for (int m = 0; m < 12; ++m) {
    const float t = float(temperature[m]) / 10.0f, r = float(rainfall[m]);
    // Compared in tenths, so a month counts as warm only above 10.0 degrees: 101 counts and 100
    // does not.
    if (temperature[m] > 100) ++s.warmMonths;
    sumT += t;
    if (t < s.coldestMonth) s.coldestMonth = t;
    if (t > s.warmestMonth) s.warmestMonth = t;
    if (r > s.wettestMonth) s.wettestMonth = r;
    if (r < s.driestMonth) s.driestMonth = r;
    s.annualRainMm += r;
    // The equality below swaps the halves for the south. June is in May to October, so it goes to
    // summer in the north and to winter in the south.
    const bool mayToOctober = m >= 4 && m <= 9;
    (mayToOctober == north ? summerHalf : winterHalf) += r;
  }
  s.annualMean = sumT / 12.0f;
  // Centimetres, the unit the dryness limits are compared in.
  s.annualRain = s.annualRainMm / 10.0f;
  // The half-year figures are monthly means, while the quarter figures further down stay
  // three-month sums.
  s.summerHalfRain = summerHalf / 6.0f;
  s.winterHalfRain = winterHalf / 6.0f;
  const float juneToAugust = float(rainfall[5] + rainfall[6] + rainfall[7]);
  const float decemberToFebruary = float(rainfall[11] + rainfall[0] + rainfall[1]);
  s.summerQuarterRain = north ? juneToAugust : decemberToFebruary;
  s.winterQuarterRain = north ? decemberToFebruary : juneToAugust;
  return 1;
}

int ClassifyTropical(ClimateStatistics& s) {
  // Rainforest when the wettest month brings 60 mm; otherwise savanna unless
  // the year's rain outweighs a short wet season.
  if (s.wettestMonth >= 60.0f)
    s.climateClass = 0;
  else
    s.climateClass = 2500.0f - 25.0f * s.wettestMonth > s.annualRainMm ? 2 : 1;
  return s.climateClass;
}

// Separates the two dry kinds at half the limit that ClassifyClimate used to call the year dry, so
// the additions here (7 and 14) must stay half of those there (14 and 28). With a mean of 20
// degrees and mostly summer rain the limits are 68 and 34 cm: 50 cm of rain gives class 3 and 30
// cm gives class 5.
int ClassifyDry(ClimateStatistics& s) {
  float a = s.annualMean;
  if (Balanced(s))
    a += 7.0f;
  else if (s.summerQuarterRain > s.winterQuarterRain)
    a += 14.0f;
  // The yearly mean, not the coldest month, chooses between the hot and cold variants.
  const bool hot = s.annualMean >= 18.0f;
  if (s.annualRain > a)
    s.climateClass = hot ? 3 : 4;
  else
    s.climateClass = hot ? 5 : 6;
  return s.climateClass;
}

int ClassifyTemperate(ClimateStatistics& s) {
  int group;
  // Dry summer is tested first, then dry winter, and what remains has rain all year. Monthly means
  // of 20 mm in summer and 70 mm in winter give group 7, as 3 x 20 <= 70. The groups lie three
  // apart, one place for each summer letter.
  if (s.summerHalfRain < 40.0f && 3.0f * s.summerHalfRain <= s.winterHalfRain)
    group = 7;
  else if (10.0f * s.winterHalfRain <= s.summerHalfRain)
    group = 10;
  else
    group = 13;
  // A temperate year without a month above 10 degrees has no letter.
  s.climateClass = s.warmMonths > 0 ? group + SummerLetter(s) : -1;
  return s.climateClass;
}

int ClassifyContinental(ClimateStatistics& s) {
  // These groups lie four apart, because a very cold winter can raise the letter to 3. A dry
  // winter with that letter gives 16 + 3 = 19.
  const int group = 10.0f * s.winterHalfRain <= s.summerHalfRain ? 16 : 20;
  int letter = SummerLetter(s);
  if (letter == 2 && s.coldestMonth < -38.0f) letter = 3;  // very cold winters
  s.climateClass = group + letter;
  return s.climateClass;
}

int ClassifyPolar(ClimateStatistics& s) {
  // A warmest month of exactly 0 degrees falls in class 25.
  s.climateClass = s.warmestMonth > 0.0f ? 24 : 25;
  return s.climateClass;
}

int ClassifyClimate(const int rainfall[12], const int temperature[12], float latitude, std::string* warning) {
  ClimateStatistics s;
  CollectClimateStatistics(s, rainfall, temperature, latitude);
  // Less than 1 mm in the whole year is taken as no rainfall data, and no class is given.
  if (s.annualRain < 0.1f) {
    // The exchange runs before the pointer is tested, so the first such call uses up the warning
    // even when it passes no string.
    if (!warningShown.exchange(true) && warning) *warning = kZeroRainfallWarning;
    return -1;
  }
  // The limit rises with warmth and with the share of rain falling in summer. A mean of 10 degrees
  // gives 20 cm for mostly winter rain, 34 cm for even rain and 48 cm for mostly summer rain. This
  // test comes before the temperature groups, so a hot place with little rain becomes dry and not
  // tropical.
  float threshold = 2.0f * s.annualMean;
  if (Balanced(s))
    threshold += 14.0f;
  else if (s.summerQuarterRain > s.winterQuarterRain)
    threshold += 28.0f;
  if (s.annualRain < threshold) return ClassifyDry(s);
  // The coldest month decides, then the warmest; a year right on a boundary
  // (coldest exactly 18 or -3, warmest exactly 10 with a cold winter) has no
  // class.
  const float c = s.coldestMonth, h = s.warmestMonth;
  if (c > 18.0f) return ClassifyTropical(s);
  if (c > -3.0f && c < 18.0f) return ClassifyTemperate(s);
  if (c < -3.0f && h > 10.0f) return ClassifyContinental(s);
  if (h < 10.0f) return ClassifyPolar(s);
  return -1;
}

// Lets the next year without rain give the warning once more.
void RearmClimateWarning() { warningShown = false; }

// Returns text from the constant table, which the caller must not free. The -1 from
// ClassifyClimate yields "[Unknown]".
const char* ClimateDescription(int climateClass, int line) {
  if (climateClass < 0 || climateClass > 25) return "[Unknown]";
  if (line < 1 || line > 4) line = 0;
  return kDescriptions[climateClass][line];
}
