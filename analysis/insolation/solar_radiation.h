#pragma once
// Solar radiation on a receiver whose view of the sky is known: the climate
// file's hourly direct-normal and diffuse-horizontal radiation combined with
// the receiver's sky mask (percent shaded per sky cell) and its facing.
//
// A receiver gets the direct radiation through the mask's cell at the sun,
// times the cosine of the sun's angle to its normal (never below 0; a cell
// marked as behind the surface lets no direct through), and the diffuse
// radiation times its weighted visible sky fraction. A grid node is a point
// without a facing: it gets the full direct radiation whenever its sky cell
// at the sun (above the horizon) is unshaded, whatever the plane of the grid,
// and the diffuse radiation seen over the horizontal. Hour h of the climate
// (h:00 to h+1:00) is evaluated with the sun at its middle.
//
// Solar stress spreads the year's radiation over the cells of a sun-path
// diagram's sky grid, so the diagram shows where a surface's load comes from.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/vector3d.h"

// What the grid analyses say when no weather year is loaded; it names the
// place where the user loads one.
inline constexpr const char* kNoClimateMessage =
    "No climate data are loaded.\nLoad a weather file (Calculate > Date/Time/Location..., "
    "\"Load Climate Data...\") and try again.";

class SunPositionClass;
struct LocationData;
struct SunPathDiagram;

struct RadiationResult {
  float total = 0.0f;    // direct + diffuse, Wh/m2 (per hour, or daily mean)
  float direct = 0.0f;   // Wh/m2
  float diffuse = 0.0f;  // Wh/m2
  float par = 0.0f;      // photosynthetically active, MJ/m2
  float visibleSky = 0.0f;  // weighted visible sky, %
  const float* Values() const { return &total; }
};
static_assert(sizeof(RadiationResult) == 20);

// (direct x 0.4 + diffuse x 0.47) x 0.0036 MJ.
float ParOf(float direct, float diffuse);

// What a receiver sees of the sky: rows x columns cells of percent shaded,
// row r spanning altitudes r..r+1 x 90/rows degrees, column c table azimuths
// c..c+1 x 360/columns degrees (wrap360(-(azimuth + north))); a negative
// cell -p marks a direction behind the receiving surface.
struct SkyMask {
  int rows = 0;
  int columns = 0;
  std::vector<std::int32_t> cells;

  SkyMask() = default;
  SkyMask(int r, int c) : rows(r), columns(c), cells(std::size_t(r) * std::size_t(c), 0) {}
  // A 9 x 36 shading table.
  static SkyMask FromTable(const std::int8_t* tableCells);
  // The diagram's sky grid.
  static SkyMask FromDiagram(const SunPathDiagram& diagram);

  // The cell of a direction (table azimuth and altitude in degrees), or -1
  // outside the mask.
  int CellOf(float tableAzimuth, float altitude) const;
  // The share of direct radiation a cell lets through: 1 - p/100, 0 for a
  // cell behind the surface, 1 outside the mask.
  float Unshaded(int cell) const;
  // The weighted visible sky, 0..1 (overcast or uniform sky): the share of
  // the diffuse horizontal radiation that reaches a receiver facing `normal`
  // through the mask, each cell weighted by its solid angle, the sky's
  // luminance and the cosine to the normal (SkyGridWeights). 1 for an
  // unobstructed horizontal receiver; (1 + cos b) / 2 of the uniform sky for
  // one tilted by b.
  float VisibleSky(int skyModel, const Vector3D& normal = Vector3D(0.0f, 0.0f, 1.0f)) const;
};

// The table azimuth in degrees of a sun azimuth (radians) and north angle.
float TableAzimuth(float azimuth, float northAngle);

// One hour of a period: the sun at the hour's middle and the climate's
// radiation of the hour.
struct SunHour {
  int day = 0;   // climate day 0..364
  int hour = 0;  // 0..23
  float direct = 0.0f;   // direct normal, W/m2
  float diffuse = 0.0f;  // diffuse horizontal, W/m2
  Vector3D toSun;        // unit vector; z <= 0 when the sun is down
  float tableAzimuth = 0.0f;  // degrees
  float altitude = 0.0f;      // degrees
};

// The hours with radiation of the days start..end (days of the year 1..365;
// start above 365 loses 365 and an end before the start runs over the new
// year), and how many days that is.
struct PeriodSun {
  std::vector<SunHour> hours;
  int days = 0;
  std::vector<int> firstHourOfDay;  // index into hours where each day starts (days + 1 entries)
};
PeriodSun PreparePeriod(const SunPositionClass& site, const LocationData& climate, int startDay, int endDay);
// The one hour of the site's current time (the sun where it stands now).
SunHour CurrentHour(const SunPositionClass& site, const LocationData& climate);
// The days of a period after the wrap rule.
int PeriodDayCount(int startDay, int endDay);

// Radiation through a mask on a receiver facing `normal` (unit; the zero
// vector takes the direct radiation without a cosine) with weighted visible
// sky `visible` (0..1).
//
// A grid node receives on a horizontal plane, as the grid's lighting and its
// own diffuse (the visible sky weighted for an upward face) do: the direct
// radiation, at normal incidence in the weather file, by the sine of the
// sun's altitude, so that an open node gets the file's global horizontal
// radiation.
inline const Vector3D kGridReceiver(0.0f, 0.0f, 1.0f);
RadiationResult RadiationOfHour(const SkyMask& mask, const Vector3D& normal, float visible, const SunHour& hour);
// Daily means over the period's days (days hours from `first` to `last` of
// the period's hour list; all of them by default).
RadiationResult PeriodRadiation(const SkyMask& mask, const Vector3D& normal, float visible, const PeriodSun& period);

// The sun-path diagram's cell of a sun position (azimuth and altitude in
// radians): 1 and the column and row when inside the grid.
int FindDiagramSunCell(const SunPathDiagram& diagram, float azimuth, float altitude, float northAngle, int* column,
                       int* row);

// Solar stress over the year on the diagram's grid: each cell receives the
// mean diffuse radiation of the year's daylight hours through it (times the
// sky factor (1 + sin e) / 2 of the grid object's normal elevation e) and
// the direct radiation of the quarter hours when the sun stands in it,
// spread by half to the eight neighbouring cells (columns wrap, rows do
// not) and averaged per hit. Stress mode 2 leaves the direct part out, 3
// the diffuse part. Cells behind the surface pass nothing. The cells become
// the truncated values and the stress maximum the largest rounded up past a
// margin of 5 to a multiple of 10. `stop` is polled after each day (true
// stops: the grid is left as it was and 0 returned); `progress` gets the
// fraction of days done. 1 when done.
int CalcSolarStress(SunPathDiagram& diagram, const SunPositionClass& site, const LocationData& climate,
                    float normalElevation, const std::function<bool()>& stop,
                    const std::function<void(float)>& progress);
