/*
 * Simulates a year of hourly weather and zone states and writes it in two result layouts, so that
 * readers of either can be checked against the same numbers. Simulate steps the zones through the
 * weather, SampleYear keeps one result per zone count, and SampleBlockFile and
 * SampleEnergyPlusTable only format what SampleYear returns. The remaining functions create
 * folders and files under the test folder.
 */
#include "tools/results/tests/support/sample_results.h"
#include "common/angles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "common/calendar.h"
#include "common/location_data.h"
#include "common/weather_file.h"
#include "testing/test_folder.h"

namespace heatlens::testing {

namespace {


// Runs the zones independently of each other with one explicit step per hour, each starting at 18
// degC. Hours are stored at d * kHours + h, the index the two writers use as well.
std::vector<SampleHour> Simulate(int zones) {
  auto weather = std::make_unique<LocationData>();
  const std::string path = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  const WeatherFileResult read = ReadWeatherFile(path, *weather);
  // Throwing here leaves SampleYear's map without an entry, so the next call tries the file again.
  if (!read.Ok()) throw std::runtime_error("cannot read the sample year " + path + ": " + read.reason);
  const double latitude = double(weather->latitude) * kPi / 180.0;
  std::vector<SampleHour> year(std::size_t(kDays * kHours));
  // Each zone: heat capacity C (J/K), fabric and ventilation conductances
  // (W/K), a window of `aperture` m2; a free-running or a conditioned zone.
  std::vector<double> temperature(std::size_t(zones), 18.0);
  for (int d = 0; d < kDays; ++d) {
    // The formula counts days from 1, hence d + 1. For d = 80 the bracket is 284 + 81 = 365, a
    // full turn, so the declination is zero near the March equinox.
    const double declination = 23.45 * kPi / 180.0 * std::sin(2.0 * kPi * (284.0 + d + 1) / 365.0);
    for (int h = 0; h < kHours; ++h) {
      SampleHour& hour = year[std::size_t(d * kHours + h)];
      hour.outdoor = weather->GetTemperature(d, h);
      // Converts km/h to m/s: 36 becomes 10.
      hour.windMs = weather->GetWindSpeed(d, h) / 3.6f;
      // The sun moves 15 degrees an hour and is taken at the middle of the hour: h = 12 gives 7.5
      // degrees past noon.
      const double angle = (h + 0.5 - 12.0) * 15.0 * kPi / 180.0;
      // Below the horizon the sine is negative. Without the lower limit of zero the night hours
      // would get negative direct radiation.
      const double sinAltitude = std::max(0.0, std::sin(latitude) * std::sin(declination) +
                                                   std::cos(latitude) * std::cos(declination) * std::cos(angle));
      hour.direct = float(weather->GetDirectRadiation(d, h) * sinAltitude);
      hour.diffuse = weather->GetDiffuseRadiation(d, h);
      // Swings between 6 and 14 degC, passing 10 upwards at d = 120 and peaking about 91 days
      // later.
      hour.ground = float(10.0 + 4.0 * std::sin(2.0 * kPi * (d - 120) / 365.0));
      hour.zones.resize(std::size_t(zones));
      for (int z = 0; z < zones; ++z) {
        SampleHour::Zone& zone = hour.zones[std::size_t(z)];
        const bool conditioned = z % 2 == 1;
        // Capacity and conductances grow together, so all zones share a time constant of 2.0e7 /
        // 155 s, about 36 hours. The window does not follow the scale, which makes the zones
        // behave differently.
        const double scale = 1.0 + 0.15 * z;
        const double capacity = 2.0e7 * scale, fabricUA = 110.0 * scale, ventilationUA = 45.0 * scale;
        const double aperture = 2.5 + 0.5 * (z % 3);
        const bool occupied = h >= 7 && h < 22;
        const double internal = (occupied ? 450.0 : 60.0) * scale;
        const double solar = aperture * (hour.direct + hour.diffuse) * 0.6;
        double t = temperature[std::size_t(z)];
        const double fabric = fabricUA * (hour.outdoor - t);
        const double ventilation = ventilationUA * (hour.outdoor - t);
        double net = fabric + ventilation + solar + internal;
        double heating = 0.0, cooling = 0.0;
        // One hour of net power changes the temperature by 3600 / C per watt: 1000 W warms zone 0
        // by 0.18 K.
        double next = t + 3600.0 / capacity * net;
        if (conditioned && next < 20.0) {
          // Solves the step above for the power that ends the hour at exactly 20 degC. If t is
          // already 20 and net is -500 W, heating is 500 W.
          heating = (20.0 - t) * capacity / 3600.0 - net;
          next = 20.0;
        } else if (conditioned && next > 26.0) {
          // The same equation for 26 degC. It comes out negative because net alone would overshoot
          // the limit.
          cooling = (26.0 - t) * capacity / 3600.0 - net;
          next = 26.0;
        }
        // The state is carried in double, and the stored air temperature is that at the end of the
        // hour, while the fabric and ventilation flows were taken from the temperature at its
        // start.
        temperature[std::size_t(z)] = next;
        zone.air = float(next);
        zone.heating = float(heating);
        zone.cooling = float(cooling);
        zone.fabric = float(fabric);
        zone.solar = float(solar);
        zone.internal = float(internal);
        zone.ventilation = float(ventilation);
      }
    }
  }
  return year;
}

}  // namespace

// References handed out stay valid when another zone count is added, because map nodes do not
// move.
const std::vector<SampleHour>& SampleYear(int zones) {
  static std::map<int, std::vector<SampleHour>> years;
  auto found = years.find(zones);
  if (found == years.end()) found = years.emplace(zones, Simulate(zones)).first;
  return found->second;
}

BlockFileHeader SampleHeader(int spaces) {
  BlockFileHeader h;
  h.texts = {"HTB2 block output", "sample", "RUN 1: sample year 45.8 N", "Sample house",
             "Heated and free-running", "end"};
  h.flags.fill(1.0f);
  h.n1 = 2;
  h.ns = float(spaces);
  h.n2 = 3;
  h.ne = 6;
  h.nh = 2;
  h.nf = 5;
  return h;
}

std::vector<std::uint8_t> SampleBlockFile(int zones) {
  const std::vector<SampleHour>& year = SampleYear(zones);
  BlockFileWriter writer(SampleHeader(zones));
  for (int d = 0; d < kDays; ++d) {
    int dayOfMonth = 0, month = 0;
    // The calendar takes days from 1 and returns months from 0, so d = 31 gives day 1 and month 1,
    // written below as month 2.
    DayOfYearToDate(d + 1, &dayOfMonth, &month);
    for (int h = 0; h < kHours; ++h) {
      const SampleHour& hour = year[std::size_t(d * kHours + h)];
      std::vector<float> outdoor(15, 0.0f);
      outdoor[0] = hour.outdoor;
      outdoor[1] = hour.ground;
      // A fixed relative humidity, the same 55 that the EnergyPlus table prints.
      outdoor[2] = 55.0f;
      outdoor[3] = hour.windMs;
      outdoor[4] = hour.direct + hour.diffuse;
      std::vector<std::vector<float>> spaces;
      for (int z = 0; z < zones; ++z) {
        const SampleHour::Zone& zone = hour.zones[std::size_t(z)];
        std::vector<float> r(30, 0.0f);
        r[kSpaceNumberField] = float(z + 1);
        r[kAirTemperatureField] = zone.air;
        r[kGroundField] = hour.ground;
        r[kSecondField] = 50.0f;
        r[kHeatingField] = zone.heating;
        r[kCoolingField] = zone.cooling;
        r[kInternalField] = zone.internal;
        r[kSolarField] = zone.solar;
        r[kTotalGainsField] = zone.fabric + zone.solar + zone.heating + zone.cooling;
        r[kVentilationField] = zone.ventilation;
        spaces.push_back(r);
      }
      writer.AddHour(dayOfMonth, month + 1, h + 1, outdoor, spaces);
    }
  }
  return writer.Bytes();
}

std::string SampleEnergyPlusTable(int zones, bool designDays) {
  const std::vector<SampleHour>& year = SampleYear(zones);
  std::string out =
      "Date/Time,Environment:Site Outdoor Air Drybulb Temperature [C](Hourly),"
      "Environment:Site Outdoor Air Relative Humidity [%](Hourly),Environment:Site Wind Speed [m/s](Hourly),"
      "Environment:Site Direct Solar Radiation Rate per Area [W/m2](Hourly),"
      "Environment:Site Ground Temperature [C](Hourly),"
      "Environment:Site Diffuse Solar Radiation Rate per Area [W/m2](Hourly)";
  for (int z = 0; z < zones; ++z) {
    char name[96];
    std::snprintf(name, sizeof name, ",ZONE %d:Zone Mean Air Temperature [C](Hourly)", z + 1);
    out += name;
  }
  out += "\n";
  char text[128];
  // The values must follow the order of the column titles above, with ground before diffuse. Hours
  // run from 1 to 24, so a day ends at 24:00.
  const auto row = [&](int month, int day, int hour, const SampleHour& h) {
    std::snprintf(text, sizeof text, " %02d/%02d  %02d:00:00,%.2f,%.1f,%.2f,%.1f,%.2f,%.1f", month, day, hour,
                  double(h.outdoor), 55.0, double(h.windMs), double(h.direct), double(h.ground), double(h.diffuse));
    out += text;
    for (const SampleHour::Zone& z : h.zones) {
      std::snprintf(text, sizeof text, ",%.2f", double(z.air));
      out += text;
    }
    out += "\n";
  };
  if (designDays) {
    // A summer and a winter design day: hot and cold values that must not
    // reach the year.
    SampleHour hot = year[0], cold = year[0];
    hot.outdoor = 45.0f;
    cold.outdoor = -40.0f;
    for (int h = 1; h <= 24; ++h) row(7, 21, h, hot);
    for (int h = 1; h <= 24; ++h) row(1, 21, h, cold);
  }
  for (int d = 0; d < kDays; ++d) {
    int dayOfMonth = 0, month = 0;
    DayOfYearToDate(d + 1, &dayOfMonth, &month);
    for (int h = 0; h < kHours; ++h) row(month + 1, dayOfMonth, h + 1, year[std::size_t(d * kHours + h)]);
  }
  return out;
}

// An existing folder keeps its files, so calling this again simply gives the path.
std::string SampleFolder(const std::string& name) {
  const std::string folder = olx::testing::TestFolder() + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

std::string WriteSample(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = olx::testing::TestFolder() + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Binary mode keeps line ends as given. The temporary stream closes at the end of this
  // statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

std::string WriteSample(const std::string& name, const std::string& text) {
  return WriteSample(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace heatlens::testing
