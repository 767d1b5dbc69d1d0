#pragma once
// One hour of imported values in the record's units (degrees C, %, km/h,
// degrees clockwise, Wh/m2, mm) and the checks that turn it into the
// record's scaled integers. Shared by the fixed-column and separated-value
// readers so both treat missing and out-of-range values alike.
#include <string>

#include "tools/weather/hourly_table.h"

struct HourValues {
  double values[kWeatherSlots] = {};
  bool has[kWeatherSlots] = {};  // slots without a value keep the record's
  double global = 0.0;           // global horizontal, when deriveDirect
  bool deriveDirect = false;
  // A direction of -1 stands for "no direction" (calm).
  void Set(int slot, double value) {
    values[slot] = value;
    has[slot] = true;
  }
};

// The relative humidity (%) of a humidity column of the given kind
// (0 relative, 1 moisture g/kg, 2 dew point, 3 wet bulb) at dry bulb t.
double HumidityFromKind(int humidityKind, double t, double value);

class HourStore {
 public:
  HourStore(HourlyTable& hours, const ImportSite& site) : hours_(hours), sun_(site) {}
  // Stores the values at (day, hour). A dry bulb outside -90..70 degrees
  // refuses the hour (error set). Other values out of their ranges count as
  // missing: humidity and cloud repeat the hour before, radiation and rain
  // become 0, a direction becomes calm.
  bool Store(int day, int hour, const HourValues& values, std::string& error);
  int MissingValues() const { return missing_; }

 private:
  HourlyTable& hours_;
  MidHourSun sun_;
  int missing_ = 0;
};
