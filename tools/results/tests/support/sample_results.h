#pragma once
// Sample result files for the tests and benchmarks, written from the real
// sample year (data/samples/tmy_45_8.wea: outdoor temperature, wind and
// radiation) by a small lumped model of a house: zone 1 runs free, zone 2
// is heated to 20 degC and cooled to 26 degC, further zones alternate. Both
// layouts hold the same year: the HTB2 block file with every optional block
// set, and the EnergyPlus table (with two design days before the year).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/results/block_file.h"

namespace heatlens::testing {

// One hour of the simulated year.
struct SampleHour {
  float outdoor = 0, ground = 0, windMs = 0, direct = 0, diffuse = 0;
  struct Zone {
    float air = 0, heating = 0, cooling = 0;  // cooling W as a negative heat flow
    float fabric = 0, solar = 0, internal = 0, ventilation = 0;
  };
  std::vector<Zone> zones;
};

// The sample year of `zones` zones (day-major, 8,760 hours).
const std::vector<SampleHour>& SampleYear(int zones);

// A block-file header of `spaces` spaces with every flag set and counts
// N1 2, N2 3, NE 6, NH 2, NF 5.
BlockFileHeader SampleHeader(int spaces);
// The block file of the sample year.
std::vector<std::uint8_t> SampleBlockFile(int zones);
// The EnergyPlus table of the sample year, with design days first when asked.
std::string SampleEnergyPlusTable(int zones, bool designDays);

// Writes bytes or text to a file (folders created); the path.
std::string WriteSample(const std::string& name, const std::vector<std::uint8_t>& bytes);
std::string WriteSample(const std::string& name, const std::string& text);
// A fresh folder under the test folder.
std::string SampleFolder(const std::string& name);

}  // namespace heatlens::testing
