/*
 * Turns the sky grid of a sun-path diagram into a text table and saves it through a temporary
 * file. WriteSurfaceShadingData gathers the shown object's figures, has the visible-sky
 * percentages worked out when the stress mode is 0, and only then formats the text, since the
 * header prints them. The formatter and the percentage pass take their grid extents from the same
 * two clamping helpers, so both cover the same cells.
 */
#include "analysis/solar/surface_shading_file.h"
#include "common/angles.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analysis/solar/sky_models.h"
#include "analysis/solar/sun_path_diagram.h"
#include "common/file_helpers.h"
#include "common/time_text.h"
#include "model/model3d.h"
#include "common/atomic_file.h"

namespace {

// printf into a string; the formats here are fixed and short.
template <typename... Args>
void AppendFormat(std::string& out, const char* format, Args... args) {
  char buffer[512];
  // snprintf returns the length the full text would have had, so a result of 600 is cut to the 511
  // characters the buffer holds; a negative result, an encoding error, appends nothing.
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n > 0) out.append(buffer, std::size_t(std::min(n, int(sizeof buffer) - 1)));
}

// The grid's extent held to the record's arrays.
int GridRows(const SunPathDiagram& d) { return std::clamp(int(d.rows), 0, kSkyGridRows); }
int GridColumns(const SunPathDiagram& d) { return std::clamp(int(d.columns), 0, kSkyGridColumns); }
}  // namespace

std::string FormatSurfaceShadingData(const SunPathDiagram& diagram, const SurfaceShadingSource& source,
                                     const SurfaceShadingHeader& header) {
  const int rows = GridRows(diagram);
  const int columns = GridColumns(diagram);
  std::string out;
  out.reserve(std::size_t(rows) * std::size_t(columns) * 5 + 1024);
  out += "\n//\n// ORIELUX SURFACE SHADING DATA\n";
  out += "// Created by: " + source.applicationTitle + "\n";
  out += "// From Model: " + source.modelPath + "\n";
  out += "// On: " + (source.dateTime.empty() ? GetDateTimeText(0, 0) : source.dateTime);
  out += "\n//\n\n";
  // The space and the full stop after \xB0 end the escapes; a hex digit there would be read as
  // part of them.
  out += "// NOTE: Table represents cylindrical panorama from 0\xB0 (due-north) to 360\xB0.\n\n";
  AppendFormat(out, "obj:\t\t%d\n", header.object);
  AppendFormat(out, "area:\t\t%0.3f\n", double(header.area));
  AppendFormat(out, "orientation:\t%0.3f\n", double(header.orientation));
  AppendFormat(out, "tilt_angle:\t%0.3f\n", double(header.tilt));
  if (diagram.stressMode == 0) {
    AppendFormat(out, "overcast_sky:\t%0.3f %%\n", double(header.overcastSky));
    AppendFormat(out, "uniform_sky:\t%0.3f %%\n", double(header.uniformSky));
  }
  AppendFormat(out, "\nshading: %d  %d\n", columns, rows);
  // Both indices run downwards: 2 rows of 3 columns are written as [1][2], [1][1], [1][0], then
  // [0][2], [0][1], [0][0].
  for (int r = rows - 1; r >= 0; --r) {
    for (int c = columns - 1; c >= 0; --c) {
      const int v = diagram.skyGrid[r][c];
      if (v > 0)
        AppendFormat(out, "%4d ", v);
      else
        out += "   0 ";
    }
    out += '\n';
  }
  return out;
}

void CalcGridVisiblePercentages(SunPathDiagram& diagram, int skyModel) {
  const int rows = GridRows(diagram);
  const int columns = GridColumns(diagram);
  diagram.weightedVisible = CalcGridVisibleSky(&diagram.skyGrid[0][0], rows, columns, kSkyGridColumns, skyModel);
  // Unlike in the table, negative cells count by their size: 0, 50, -100 and 0 give 1 + 0.5 + 0 +
  // 1 = 2.5 of 4, or 62.5 percent.
  double visible = 0.0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) visible += 1.0 - std::abs(double(diagram.skyGrid[r][c])) * 0.01;
  const int count = std::max(1, rows * columns);
  diagram.unweightedVisible = rows * columns > 0 ? float(visible / count * 100.0) : 100.0f;
}

int WriteSurfaceShadingData(SunPathDiagram& diagram, std::string& fileName, Model3DClass& model,
                            const SurfaceShadingSource& source) {
  SurfaceShadingHeader header;
  header.object = diagram.GetShownObject(model);
  SetFileExtension(fileName, "txt", 0);

  AtomicFile file(fileName);
  if (!file.Open()) {
    model.ShowErrorMessage("Cannot create shading data file.", 0);
    return 0;
  }
  model.ShowStatus("Writing file", "Please wait...");
  model.SetWriteError(0);

  // Without a shown object the header keeps its defaults, area 0 and tilt 90.
  if (header.object >= 0) {
    header.area = model.GetObjectArea(header.object);
    header.orientation = model.GetObjectOrientation(header.object, 3) * kDegreesPerRadianF;
    header.tilt = 90.0f - model.GetObjectOrientation(header.object, 1) * kDegreesPerRadianF;
  }
  if (diagram.stressMode == 0) {
    CalcGridVisiblePercentages(diagram, source.skyModel);
    header.overcastSky = diagram.weightedVisible;
    header.uniformSky = diagram.unweightedVisible;
  }
  const std::string text = FormatSurfaceShadingData(diagram, source, header);
  const bool written = file.write(text.data(), qint64(text.size())) == qint64(text.size());
  // Commit is reached only after a full write, so a shortened text never replaces the target.
  if (!written || !file.Commit()) {
    // A short write or failed rename leaves the old file (if any) in place.
    file.Discard();
    model.SetWriteError(1);
    model.ShowErrorMessage("Cannot create shading data file.", 0);
    return 0;
  }
  return 1;
}
