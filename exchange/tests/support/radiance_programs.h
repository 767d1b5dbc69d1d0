#pragma once
// The Radiance programs the tests hand our files to: the bin folder that
// scripts/build-radiance built on this machine ("" when it has not), and a
// run of one of them in a folder, with RAYPATH and PATH set as a batch sets
// them.
#include <string>
#include <vector>

namespace olx::exchange::testing {

// $ORIELUX_RADIANCE_BIN, else what "scripts/build-radiance --where" prints
// when Radiance is built; "" otherwise.
std::string RadianceBin();

// Runs bin/program in `folder` with the arguments (no shell), its standard
// input from `input` when given. Its exit code (-1 when it could not run or
// ran too long), with what it wrote in `out` and `err`.
int RunRadianceProgram(const std::string& bin, const std::string& folder, const std::string& program,
                       const std::vector<std::string>& args, std::string& out, std::string& err,
                       const std::string& input = "");

}  // namespace olx::exchange::testing
