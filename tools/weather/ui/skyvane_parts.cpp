// The part table: every display of the weather program, one line each.
// A part is a factory `std::unique_ptr<SkyvaneDisplayPart> Make...(DisplayHost&)`
// defined in its own file; the line below declares it and lists it.
#include "tools/weather/ui/skyvane_display.h"

#define SKYVANE_PARTS(PART)                                                   \
  PART(MakeMonthlyPart)      /* 0 monthly summary, MONTHLY DATA */            \
  PART(MakeHourlyPart)       /* 1 hourly data, HOURLY DATA */                 \
  PART(MakeWindPart)         /* 4 wind roses, WIND ANALYSIS */                \
  PART(MakePsychrometryPart) /* 5 chart and 7 passive design, PSYCHROMETRY */ \
  PART(MakeWeeklyPart)       /* 3 weekly grid, WEEKLY DATA */                 \
  PART(MakeSolarPart)        /* 6 sun path and solar analyses, SOLAR POSITION */

#define SKYVANE_DECLARE_PART(name) std::unique_ptr<SkyvaneDisplayPart> name(DisplayHost& host);
SKYVANE_PARTS(SKYVANE_DECLARE_PART)
#undef SKYVANE_DECLARE_PART

std::vector<SkyvanePartFactory> SkyvanePartTable() {
#define SKYVANE_LIST_PART(name) SkyvanePartFactory(name),
  return {SKYVANE_PARTS(SKYVANE_LIST_PART)};
#undef SKYVANE_LIST_PART
}
