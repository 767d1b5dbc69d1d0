#pragma once
// The main program's current climate: the names and hourly table of the
// weather file last loaded, and the day chosen for the daily graphs. The
// site's position is not kept here but in the sun object, which loading a
// weather file may move.
#include <memory>
#include <string>

#include "common/location_data.h"

class Model3DClass;
class SunPositionClass;

inline constexpr const char* kClimateNotLoaded = "[WEA: Not Yet Loaded]";

// Update mode of LoadWeatherFile that keeps the site and asks nothing: a
// model's own weather file, read back with the model whose site was saved
// with it.
inline constexpr int kWeatherKeepSite = -2;

struct CurrentClimate {
  CurrentClimate();

  // The names and the hourly table are the climate; a load takes nothing
  // else of the file's record.
  LocationData data;
  std::int16_t graphDay = 0;
  std::string path;  // the weather file read, "" before any

  bool IsLoaded() const { return !path.empty(); }
  // A negative day becomes 364, 365 or more 0; the stored day is returned.
  int SetGraphDay(int day);
  int GetGraphDay() const { return graphDay; }
};

// The program's one current climate.
CurrentClimate& TheCurrentClimate();

// Empties the climate (a model without a weather file of its own): nothing
// worked out from the climate before, such as the wind rose shown, stays
// on view as if it were this model's.
void ForgetClimate(CurrentClimate& climate);

// Reads a weather file into the climate. On success the hourly table and the
// names are replaced (the graph day stays) and, with update mode 0 after the
// user agrees or with any other mode at once, the sun object moves to the
// file's latitude, longitude and meridian and takes its name as place name;
// kWeatherKeepSite keeps the site and asks nothing.
// A file that cannot be read, is not a weather file, is cut short or holds
// an impossible site is refused with its reason through the model's message
// routine, and the climate and the site stay as they were. 1 when read.
int LoadWeatherFile(CurrentClimate& climate, const std::string& path, int updateMode, SunPositionClass& sun,
                    Model3DClass& model);
