#include "analysis/solar/htb2_shading_mask.h"
#include "common/angles.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/solar/sun_path_diagram.h"
#include "common/file_helpers.h"
#include "model/model3d.h"
#include "common/atomic_file.h"

namespace {

// The mask's sampling angles in radians: the middles of the 10-degree bands.
constexpr double kFirstAngle = 0.0872664600610733;
constexpr double kAngleStep = 0.17453292519943295;

}  // namespace

std::string FormatHTB2MaskBlock(const std::int8_t* cells, int objectIndex, float northAngle) {
  char line[64];
  std::snprintf(line, sizeof line, "\n!MASK 'Win%04d'\n", objectIndex);
  std::string out = line;
  for (int a = 0; a < kShadingColumns; ++a) {
    // The mask counts azimuths from the opposite side to the sun position.
    // The direction (north angle included) is brought into 0..2 pi before
    // the lookup: the lookup wraps only once, and a direction past a full
    // turn would land one band away.
    double turned = std::fmod(kFirstAngle + a * kAngleStep + kPi + double(northAngle), 2.0 * kPi);
    if (turned < 0.0) turned += 2.0 * kPi;
    for (int h = 0; h < kShadingRows; ++h) {
      const float altitude = float(kFirstAngle + h * kAngleStep);
      const int cell = FindSunCell(float(turned), altitude, 0.0f);
      const int shaded = cell < 0 ? 0 : std::min(100, std::abs(int(cells[cell])));
      std::snprintf(line, sizeof line, " %0.2f", 1.0 - shaded * 0.01);
      out += line;
    }
    out += '\n';
  }
  out += "!END\n";
  return out;
}

bool AverageSkyGridToTable(const SunPathDiagram& diagram, std::int8_t cells[kShadingCells]) {
  const int rows = std::clamp(int(diagram.rows), 0, kSkyGridRows);
  const int columns = std::clamp(int(diagram.columns), 0, kSkyGridColumns);
  if (rows <= kShadingRows || columns <= kShadingColumns) return false;
  int sum[kShadingCells] = {};
  int count[kShadingCells] = {};
  const double rowStep = 90.0 / rows, columnStep = 360.0 / columns;
  for (int r = 0; r < rows; ++r) {
    const int h = int((r * rowStep + 0.5 * rowStep) / 10.0);
    if (h < 0 || h >= kShadingRows) continue;
    for (int c = 0; c < columns; ++c) {
      const int a = int((c * columnStep + 0.5 * columnStep) / 10.0);
      if (a < 0 || a >= kShadingColumns) continue;
      // The sign only marks cells behind the surface; the mean is of sizes.
      sum[h * kShadingColumns + a] += std::min(100, std::abs(int(diagram.skyGrid[r][c])));
      ++count[h * kShadingColumns + a];
    }
  }
  for (int i = 0; i < kShadingCells; ++i) cells[i] = std::int8_t(count[i] > 0 ? sum[i] / count[i] : 0);
  return true;
}

int WriteHTB2ShadingMask(std::string& fileName, Model3DClass& model, const ShadingTableSet& tables,
                         const SunPathDiagram& diagram, int object, float northAngle) {
  std::int8_t grid[kShadingCells];
  const std::int8_t* cells = nullptr;
  if (model.IsValidObject(object)) {
    if (const ShadingTable* t = tables.Table(model.GetObjectShadingMask(object))) cells = t->cells;
    else if ((diagram.flags & kSunPathCalculated) && diagram.gridObject == object && AverageSkyGridToTable(diagram, grid))
      cells = grid;
  }
  if (cells == nullptr) {
    model.ShowMessage("There is no shading table or calculated shading for this surface.", MessageSink::kButtonsOk,
                      MessageSink::kIconInformation);
    return 0;
  }
  SetFileExtension(fileName, "txt", 0);
  const std::string text = FormatHTB2MaskBlock(cells, object, northAngle);
  if (!WriteFileAtomically(fileName, text)) {
    model.ShowErrorMessage("Cannot create shading data file.", 0);
    return 0;
  }
  return 1;
}
