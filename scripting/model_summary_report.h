#pragma once
// The model summary report: the model's zones with their areas, volume,
// HVAC system, comfort range and hours of operation, as two "Zone Summary"
// tables, in the kind the report writer is set to.
#include <cstdint>
#include <functional>
#include <string>

class Model3DClass;

namespace olx::scripting {

class ReportClass;

// Bit 1 of the report options: only the thermal zones that are not off.
inline constexpr std::int32_t kReportThermalZonesOnly = 1;

// Writes the report; false when the writer could not start (`failed` then
// gets "ERROR: Could not initialise report generator.") or the user
// cancelled its file dialog.
bool WriteModelSummaryReport(ReportClass& writer, const Model3DClass& model, std::int32_t options,
                             const std::function<void(const std::string&)>& failed);

}  // namespace olx::scripting
