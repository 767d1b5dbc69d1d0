/*
 * Reduces the model to the figures of a SAP rating and writes them to a workbook.
 * ComputeSapFigures goes through the active thermal zones for floor area, volume, infiltration and
 * gains, then through the closed surfaces of those zones for areas, U-values and glazing.
 * WriteSapWorkbook needs only the finished SapFigures and puts each value in a fixed cell,
 * building the file under a temporary name that is renamed last.
 */
#include "analysis/thermal/sap_worksheet.h"
#include "common/angles.h"

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>

#include "analysis/thermal/export_text.h"
#include "analysis/thermal/part_l_report.h"
#include "analysis/thermal/thermal_records.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "model/surface_materials.h"
#include "model/zone_operation.h"

using namespace ElementProp;

namespace {
// Indexed by the same group numbers as groupArea and kSapGroupRows, so the three must keep one
// order.
const char* const kGroupLabels[9] = {"",        "Roofs",   "Ground floors", "Ceilings", "Walls",
                                     "Floors (exposed)", "Windows", "Panels and horizontal glazing", "Doors"};
}  // namespace

SapFigures ComputeSapFigures(Model3DClass& model, const LibraryClass& lib, const ScheduleClass& schedules,
                             const SunPositionClass& sun) {
  SapFigures f;
  const ZoneOperation operation(model, schedules);
  float volume = 0, infiltration = 0, gains = 0;
  int zones = 0;
  for (int z = 0; z < model.GetZoneCount(); ++z) {
    if (!model.IsActiveThermalZone(z)) continue;
    const ZoneData& d = model.zones[z];
    f.floorArea += d.values[kValueFloorArea];
    volume += d.values[kValueVolume];
    infiltration += d.values[kValueInfiltration];
    // The zone's mean internal gain over the year, worked out here rather
    // than taken from whichever daily calculation ran last: its people by
    // their activity, its sensible gains, and its lights, speakers and
    // appliances as they operate, as the hourly calculation counts them.
    const float personGain = GetActivityHeatGain(d.occupantActivity);
    // Sums the gains of all 8760 hours, people and devices alike, and is divided once at the end.
    double sum = 0;
    for (int day = 0; day < 365; ++day)
      for (int h = 0; h < 24; ++h)
        sum += personGain * operation.GetZoneOccupants(z, day, h) + operation.GetZoneInternalGain(z, day, h);
    for (int k = 0; k < model.GetObjectCount(); ++k) {
      const ObjectData& o = model.objects[k];
      if (o.zone != z || (o.type != kElementSpeaker && o.type != kElementLight && o.type != kElementAppliance)) continue;
      const int index = o.type == kElementAppliance ? kHeatOutput : kElectricity;
      const int facing = FacingElement(model, lib, k);
      const float p = lib.GetElementProperty(o.material, index), a = lib.GetElementProperty(facing, index);
      for (int day = 0; day < 365; ++day)
        for (int h = 0; h < 24; ++h) {
          const float f = operation.GetObjectOperation(k, day, h);
          // With a different facing element the output runs between the two values: p = 60, a = 10
          // and f = 0.5 give 35, and f = 0 still leaves 10. With the same element it only scales,
          // to 30 and 0.
          sum += o.material == facing ? p * f : a + (p - a) * f;
        }
    }
    gains += float(sum / (365.0 * 24.0));
    ++zones;
  }
  f.storeyHeight = f.floorArea > 0.0f ? volume / f.floorArea : 2.4f;
  // Air changes and gains are plain means per zone, not weighted by size: zones of 0.5 and 1.5
  // give 1.0. Floor area stays a sum.
  f.airChanges = zones > 0 ? infiltration / float(zones) : infiltration;
  f.internalGain = zones > 0 ? gains / float(zones) : gains;
  std::array<float, 9> uSum{};
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    const ObjectData& d = model.objects[o];
    if (!model.IsActiveThermalZone(d.zone) || (d.flags & (kObjClosed | kObjSurface)) != (kObjClosed | kObjSurface))
      continue;
    int t = d.type;
    // The type serves below as an index into arrays of nine, so codes outside roof to door must be
    // dropped here.
    if (t < kElementRoof || t > kElementDoor || t == kElementPartition) continue;
    const float a = d.exposed, u = lib.GetElementProperty(d.material, kUValue);
    if (t == kElementWindow || lib.GetElementProperty(d.material, kTransparency) > 0.249f) {
      // An angle beyond 80 degrees either way counts as horizontal: the area goes to sector 8 and
      // the panel group.
      if (std::fabs(model.GetObjectOrientation(o, 1) * kDegreesPerRadianF) > 80.0f) {
        f.glazing[8] += a;
        t = kElementPanel;
      } else {
        f.glazing[std::size_t(CompassSector(PlanAngleToAzimuth(sun, model.GetObjectOrientation(o, 0)) * kDegreesPerRadianF))] += a;
        t = kElementWindow;  // a glazed wall counts as glazing, not as wall too
      }
    }
    if (t == kElementFloor) {
      // A floor is split: 30 m2 underground and 10 m2 exposed add 30 to group 2 and 10 to group 5.
      // Glazed floors were retyped above and do not get here.
      if (d.underground > 0.009f) {
        f.groupArea[2] += d.underground;
        // A floor of one element only is buried in that one.
        uSum[2] += d.underground * lib.GetElementProperty(InsideMaterial(lib, d), kUValue);
      }
      t = 5;
    }
    f.groupArea[std::size_t(t)] += a;
    uSum[std::size_t(t)] += a * u;
  }
  // Area-weighted mean: 10 m2 at 0.3 and 30 m2 at 0.5 give 18 / 40 = 0.45; an empty group gets 0.
  for (int g = 1; g <= 8; ++g)
    f.groupU[std::size_t(g)] = f.groupArea[std::size_t(g)] > 0.0f ? uSum[std::size_t(g)] / f.groupArea[std::size_t(g)] : 0.0f;
  return f;
}

bool WriteSapWorkbook(const SapFigures& f, const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  const std::string temporary = path + ".part.xlsx";
  lxw_workbook* book = workbook_new(temporary.c_str());
  if (!book) {
    error = "The workbook " + path + " cannot be created.";
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, "SAP");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* number = workbook_add_format(book);
  format_set_num_format(number, "0.00");
  // The value goes to the zero-based column given and its label one to the left: put(6, 4, ...)
  // labels D6 and fills E6, so column must be at least 1.
  auto put = [&](int row, int column, const char* label, float value) {
    // Rows and columns as the worksheet names them (1-based rows, A = 0).
    worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), label, nullptr);
    worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(column), std::round(double(value) * 100.0) / 100.0, number);
  };
  worksheet_write_string(sheet, 0, 0, "ORIELUX SAP figures: the cells of the SAP worksheet", bold);
  put(6, 4, "Total floor area (m2)", f.floorArea);          // E6
  put(6, 8, "Storey height (m)", f.storeyHeight);           // I6
  put(28, 8, "Air changes per hour", f.airChanges);         // I28
  for (int g = 1; g <= 8; ++g) {
    const int row = kSapGroupRows[g];
    put(row, 4, kGroupLabels[g], f.groupArea[std::size_t(g)]);  // E: area
    put(row, 7, "U (W/m2K)", f.groupU[std::size_t(g)]);         // H: mean U-value
  }
  put(145, 10, "Internal gains (W)", f.internalGain);       // K145
  for (int s = 0; s <= 8; ++s) put(157 + 2 * s, 4, (std::string("Glazing ") + GetSectorName(s)).c_str(), f.glazing[std::size_t(s)]);
  // Closing writes the file and frees the book, on failure too, so book must not be used
  // afterwards.
  const lxw_error result = workbook_close(book);
  std::error_code ec;
  if (result != LXW_NO_ERROR) {
    fs::remove(temporary, ec);
    error = std::string("The workbook ") + path + " cannot be written: " + lxw_strerror(result);
    return false;
  }
  // The first step that touches path itself; a failure before it leaves an earlier workbook there
  // as it was.
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    error = "The workbook " + path + " cannot be written.";
    return false;
  }
  return true;
}
