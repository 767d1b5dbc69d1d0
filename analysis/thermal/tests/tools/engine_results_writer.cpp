// Writes what the thermal engine makes, for the results viewer's tests to
// open (the viewer is a program of its own and never links the engine):
//
//   engine_results_writer year <file.blk> <file.txt>
//     the reference house of the export tests on the repository's weather
//     year (the living room air-conditioned from 07:00 to 23:00, the kitchen
//     heated only) through
//     the engine's monthly loads run. Every day the run solves is written as
//     an hour block of an HTB2 block file (the outside, then one space
//     record per thermal zone: air temperature, heating and cooling loads,
//     internal, solar, total and ventilation gains); the text file holds the
//     engine's own hourly zone temperatures and monthly heating and cooling
//     loads, one value a line, to compare with.
//   engine_results_writer htb2 <folder> <name>
//     the reference house exported as an HTB2 file set <folder>/<name>.*
//
// Exit status 0 when written; 1 with the reason on stderr otherwise.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/thermal/htb2_export.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/zone_solution.h"
#include "common/calendar.h"

using namespace thermaltest;

namespace {

constexpr int kBlockHeaderBytes = 580;
constexpr int kTextBytes = 80;
constexpr int kTimeFloats = 10, kOutdoorFloats = 15, kSpaceFloats = 30;

class BlockBytes {
 public:
  BlockBytes(int spaces, const char* runId) : bytes_(kBlockHeaderBytes, 0) {
    std::strncpy(reinterpret_cast<char*>(bytes_.data()) + 2 * kTextBytes, runId, kTextBytes - 1);
    Put(524, float(spaces));  // NS; N1, N2, NE, NH, NF and the flags stay 0
  }
  void Add(const std::vector<float>& floats) {
    for (float v : floats) {
      const std::size_t at = bytes_.size();
      bytes_.resize(at + 4);
      std::memcpy(bytes_.data() + at, &v, 4);
    }
  }
  bool Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
    return bool(out);
  }

 private:
  void Put(int offset, float v) { std::memcpy(bytes_.data() + offset, &v, 4); }
  std::vector<std::uint8_t> bytes_;
};

int Fail(const std::string& why) {
  std::fprintf(stderr, "engine_results_writer: %s\n", why.c_str());
  return 1;
}

int WriteYear(const std::string& blockPath, const std::string& textPath) {
  ExportScene scene;
  scene.BuildHouseModel();
  Model3DClass& m = scene.model;
  ThermalAnalysisClass& e = scene.engine;
  m.options2 |= kOpt2EverySystemHour;
  m.options2 &= ~kOpt2SaveLoads;
  std::vector<int> spaces;  // the zone of each space, in space order
  for (int z = 1; z < m.GetZoneCount(); ++z)
    if (m.IsActiveThermalZone(z)) spaces.push_back(z);
  if (spaces.size() < 2) return Fail("the reference house has fewer than two thermal zones");
  // The living room air-conditioned in a living room's hours, 07:00 to
  // 23:00 every day (the reference house's own weekend hours run over
  // night, 22:00 to 06:00, for the exports' sake: a year with them cools
  // the room only at night on Saturdays and Sundays).
  ZoneData& living = m.zones[spaces[0]];
  living.systemType = kSystemFullAirConditioning;
  living.systemWeekdayStart = living.systemWeekendStart = 7;
  living.systemWeekdayStop = living.systemWeekendStop = 23;
  const bool withInterZonal = (m.options2 & kOpt2InterZonalGains) != 0;
  const DaySolver solver(e);

  BlockBytes blocks(int(spaces.size()), "Thermal engine year");
  std::vector<float> heating(spaces.size() * 12, 0.0f), cooling(spaces.size() * 12, 0.0f);
  std::string temperatures;
  int day = 0;
  // The run hands over each day it solved, its zones' steady-state gains in
  // the engine's blocks and their temperatures in the zones.
  e.host.showDay = [&](bool) {
    int dom = 0, month = 0;
    DayOfYearToDate(day + 1, &dom, &month);
    const LocationData& climate = e.ClimateData();
    for (int h = 0; h < kHoursInDay; ++h) {
      std::vector<float> time(kTimeFloats, 0.0f);
      time[1] = float(dom), time[2] = float(month + 1), time[5] = float(h + 1);
      blocks.Add(time);
      std::vector<float> outdoor(kOutdoorFloats, 0.0f);
      outdoor[0] = climate.GetTemperature(day, h);
      outdoor[3] = climate.GetWindSpeed(day, h) / 3.6f;  // m/s in the file
      outdoor[4] = climate.GetDirectRadiation(day, h) + climate.GetDiffuseRadiation(day, h);
      blocks.Add(outdoor);
      for (std::size_t s = 0; s < spaces.size(); ++s) {
        const int z = spaces[s];
        const ZoneData& zone = m.zones[z];
        const ZoneResultBlock& b = *e.Block(z);
        const float t = zone.temperature[h];
        // The load of the hour as the monthly run counts it (every hour
        // the system runs, the sign choosing heating or cooling).
        float heat = 0.0f, cool = 0.0f;
        const float F = b.SumWithoutInterZonal(h) + (withInterZonal ? b.interZonal[h] : 0.0f);
        if (zone.systemType > kSystemNaturalVentilation && solver.SystemRuns(z, day, h)) {
          if (F > 0.0f && zone.systemType != kSystemHeatingOnly) {
            cool = -F;
            cooling[s * 12 + std::size_t(month)] += F;
          } else if (F < 0.0f && zone.systemType != kSystemCoolingOnly) {
            heat = -F;
            heating[s * 12 + std::size_t(month)] += -F;
          }
        }
        std::vector<float> r(kSpaceFloats, 0.0f);
        r[0] = float(s + 1);
        r[1] = t;
        r[5] = heat;
        r[6] = cool;
        r[7] = b.internal[h];
        r[8] = b.directSolar[h];
        r[10] = b.Fabric(h) + b.directSolar[h] + heat + cool;
        r[12] = b.ventilation[h];
        blocks.Add(r);
        char line[64];
        std::snprintf(line, sizeof line, "%.9g\n", double(t));
        temperatures += line;
      }
    }
    ++day;
  };
  if (e.CalcMonthlyLoads(1, true) != 1) return Fail("the monthly loads run failed");
  if (day != kDaysInYear) return Fail("the run handed over " + std::to_string(day) + " days");
  // The hours written count the loads as the engine does: its own monthly
  // sums, added in the same order, come out the same.
  for (std::size_t s = 0; s < spaces.size(); ++s)
    for (int month = 0; month < 12; ++month) {
      const ZoneData& zone = m.zones[spaces[s]];
      if (zone.heating[month] != heating[s * 12 + std::size_t(month)] ||
          zone.cooling[month] != cooling[s * 12 + std::size_t(month)])
        return Fail("the hourly loads of zone " + std::to_string(spaces[s]) + " in month " + std::to_string(month + 1) +
                    " do not add up to the engine's");
    }
  if (!blocks.Save(blockPath)) return Fail("cannot write " + blockPath);
  std::ofstream text(textPath);
  text << "spaces " << spaces.size() << "\n";
  for (std::size_t s = 0; s < spaces.size(); ++s) {
    const ZoneData& zone = m.zones[spaces[s]];
    text << "zone " << zone.name << "\n";
    char line[96];
    for (int month = 0; month < 12; ++month) {
      std::snprintf(line, sizeof line, "%.9g %.9g\n", double(zone.heating[month]), double(zone.cooling[month]));
      text << line;
    }
  }
  text << "temperatures\n" << temperatures;
  return text ? 0 : Fail("cannot write " + textPath);
}

int WriteHtb2Set(const std::string& folder, const std::string& name) {
  ExportScene scene;
  scene.BuildHouseModel();
  std::filesystem::create_directories(folder);
  ThermalExportRun run = scene.Run();
  HTB2ExportSettings settings;
  if (WriteHTB2Files(run, settings, folder + "/" + name + ".bld") != 1) return Fail("the HTB2 export failed: " + run.error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "year" && argc == 4) return WriteYear(argv[2], argv[3]);
  if (mode == "htb2" && argc == 4) return WriteHtb2Set(argv[2], argv[3]);
  return Fail("usage: engine_results_writer year <file.blk> <file.txt> | htb2 <folder> <name>");
}
