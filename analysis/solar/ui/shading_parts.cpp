/*
 * Registers two callbacks with the program: one encodes the shared shading tables to bytes, the
 * other decodes such bytes and reports whether that worked.
 */
#include "analysis/solar/ui/shading_parts.h"

#include <cstdint>
#include <vector>

#include "analysis/solar/shading_run.h"
#include "commands/program_interface.h"
#include "model/model3d.h"

namespace olx::app {

void ConnectShadingTables(ProgramInterface& program) {
  // Checked when put back, as a side file is.
  program.SetShadingTableAccess(
      [](std::vector<uint8_t>& out) {
        out = TheShadingTables().EncodeTables(0);
        return true;
      },
      [&program](const std::vector<uint8_t>& in) {
        // The object count is read at each call, not at registration.
        return TheShadingTables().DecodeTables(in, 0, program.Model().GetObjectCount()).Ok();
      });
}

}  // namespace olx::app
