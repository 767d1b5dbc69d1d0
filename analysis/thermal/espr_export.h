#pragma once
// The ESP-r export: a configuration file made from a user-editable template
// whose [%WORD%] tokens take the project texts, the site and the zone list,
// four files per thermal zone (geometry .geo, constructions .con,
// operations .opr, transparent constructions .tmc) named after the zone,
// and one connections file .cnn, all in the folder of the configuration.
// The whole set is built in memory and saved whole; the model and the
// element library are left as they were.
#include <deque>
#include <string>
#include <vector>

#include "analysis/thermal/export_text.h"
#include "common/vector3d.h"

// The vertex list of one zone: positions within 1 mm in every coordinate
// (bounds included) are one vertex.
class ESPrExporter {
 public:
  void Clear() { vertices_.clear(); }
  // The 1-based index of an existing vertex within tolerance, else of the
  // one appended.
  int AddVertex(float x, float y, float z);
  // The 1-based index of the first vertex within tolerance, 0 when none.
  int FindVertex(float x, float y, float z) const;
  const std::vector<Vector3D>& Vertices() const { return vertices_; }

 private:
  std::vector<Vector3D> vertices_;
};

// A zone name as ESP-r file names take it: every character that is not a
// letter or digit "_", then lower case ("Living Room 1" -> living_room_1).
std::string ESPrBaseName(const std::string& name);

// Option flags of the export. Default windows: a window opening of
// another surface is written as a default window of its parent (its offset
// and size in the parent's plane) instead of as a surface and a hole.
inline constexpr int kESPrDefaultWindows = 8;
// Default windows take the optical set "DCF7671_06nb" instead of the name
// of their element.
inline constexpr int kESPrWindowOptics = 16;

struct ESPrInput {
  std::string templatePath;
  int flags = 0;
  std::string jobNumber, client, run, notes;
};

// The configuration's text from the template's text; the zone and
// connection files (in the folder of `cfgPath`) go to `files` on the way. False with `error` set when
// the template is malformed (a token not closed).
bool ESPrConfigText(ThermalExportRun& run, const ESPrInput& input, const std::string& templateText,
                    const std::string& cfgPath, std::string& out, std::deque<ExportFile>& files,
                    std::string& error);

// Writes the set for `path` (extension "cfg", lower case): 1 when every
// file was saved, 0 after a message (adjacencies refused or missing,
// template missing or malformed, a file not saved); after a failure every
// file of the set is as it was before (none new, older ones kept).
int WriteESPrFiles(ThermalExportRun& run, const ESPrInput& input, std::string& path);
