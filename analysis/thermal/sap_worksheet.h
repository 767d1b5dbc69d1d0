#pragma once
// The SAP rating figures of the model: floor area, storey height, air
// changes, mean internal gain, the areas and mean U-values of eight element
// groups and the glazing by compass sector, and the workbook they are
// written to. The user's own SAP workbook cannot be opened or filled here,
// so a new .xlsx holds the figures in the cells the SAP worksheet reads
// (E6, I6, I28, E and H of rows 76 to 94, K145, E157 to E173), each with
// its label beside it, for the user to copy or link.
#include <array>
#include <string>

class LibraryClass;
class Model3DClass;
class ScheduleClass;
class SunPositionClass;

struct SapFigures {
  float floorArea = 0, storeyHeight = 2.4f, airChanges = 0, internalGain = 0;
  // Groups 1..8 (0 unused): roofs, ground floors, ceilings, walls, exposed
  // floors, windows, panels and horizontal glazing, doors.
  std::array<float, 9> groupArea{}, groupU{};
  std::array<float, 9> glazing{};  // by compass sector, 8 horizontal
};
// The workbook row of each group 1..8.
inline constexpr int kSapGroupRows[9] = {0, 90, 84, 92, 86, 94, 78, 82, 76};

SapFigures ComputeSapFigures(Model3DClass& model, const LibraryClass& elements, const ScheduleClass& schedules,
                             const SunPositionClass& sun);
// Writes the workbook whole (nothing left at the path when it fails): true
// when written, else false with `error` saying why.
bool WriteSapWorkbook(const SapFigures& figures, const std::string& path, std::string& error);
