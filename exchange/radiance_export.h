#pragma once
// The Radiance export: the materials file, the zone scene files, the sky,
// the run file with its views, the grid-point file and the luminaires'
// distribution files, written into the folder of the chosen path; the
// octree export's one scene file; and the sh script that runs Radiance's
// programs on them. Processes are started by the caller (the installation in
// widgets/), never here.
//
// Names taken from the model go into the files as cleaned copies: the
// library and the zones keep their names, two names that clean alike get
// distinct identifiers and distinct data files, and every file name made
// from a name holds only letters, digits and '_'.
#include <functional>
#include <string>
#include <vector>

#include "common/sun_position.h"
#include "common/vector3d.h"
#include "exchange/radiance_settings.h"

class ImportExportClass;
class LibraryClass;
class Model3DClass;
class WorkFeedback;

namespace olx::exchange {

using olx::app::RadianceExportSettings;

// What the export reads besides the model and the settings.
struct RadianceExportInputs {
  const LibraryClass* library = nullptr;
  SunPositionClass sun;          // the site, its date and clock, the sun now
  float designSkyLux = 0.0f;     // the lighting analysis's design sky
  Vector3D extentsMin, extentsMax;
  int viewKind = 3;              // 0 plan, 1 side, 2 front, 3 and 4 the 3-D views
  Vector3D viewTarget, viewEye;
  // The analysis grid: columns, rows, plane axis (1 x, 2 y, else z) and a
  // node's displayed position (false: no point there).
  int gridColumns = 0, gridRows = 0, gridAxis = 3;
  std::function<bool(int column, int row, Vector3D& point)> gridPoint;
  std::string applicationTitle = "ORIELUX";
  std::string modelFile;         // user material files are looked for beside it
  std::string materialsFolder;   // ... and in this folder ("User_ExportMaterials")
  int dontAsk = 0;               // "User_DontAsk"; bit 16 skips the blanks warning
  // Numbered warnings of the error log (3010, 3020) with the object index;
  // -1 starts the export's batch, 0 closes it when nothing was added.
  std::function<void(int code, int object)> warn;
};

// What an export wrote, for the action that follows.
struct RadianceExportResult {
  std::string folder;      // the output folder
  std::string baseName;    // the scene's name without folder and extension (lower case)
  std::string runFile;     // full path of the .rif ("" when none was written)
  std::string pointsFile;  // full path of the .pts ("" when none)
  std::vector<std::string> files;  // every file written, full paths
  int viewCount = 0;
};

// The bit of "User_DontAsk" that turns the blanks warning off, the warning,
// and whether a path holds the blanks it is about.
inline constexpr int kDontAskRadianceBlanks = 16;
extern const char kRadianceBlanksWarning[];
bool RadiancePathHasBlanks(const std::string& path);

// The whole export for `path`. 1 when it ran to the end (warnings logged
// count as success); 0 when the user declined the blanks warning or the
// first file could not be created (after the message).
int WriteRadianceFiles(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& settings,
                       const RadianceExportInputs& inputs, const std::string& path, WorkFeedback& feedback,
                       RadianceExportResult* result = nullptr);

// The octree export's scene: every shown zone in one file at `path` (the
// extension made "rad"). 1 when written, 0 after the message.
int WriteRadianceOctreeScene(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& settings,
                             const RadianceExportInputs& inputs, const std::string& path, WorkFeedback& feedback,
                             RadianceExportResult* result = nullptr);

// The grid-point file at `path` (the extension made "pts"): 1, or 0 when it
// could not be created.
int WriteRadianceGridPoints(const RadianceExportSettings& settings, const RadianceExportInputs& inputs,
                            const std::string& path);

// The transmissivity that gives a normal transmittance t.
float GlassTransmissivity(float t);

// Text pieces, exposed for tests.
std::string GenskyDateLine(const RadianceExportSettings& s, const SunPositionClass& sun, float designSkyLux);
std::string GenskyAnglesLine(const RadianceExportSettings& s, const SunPositionClass& sun, float designSkyLux);

// --- The script that runs Radiance (actions 2-5 and the octree export).
// The octree export's code.
inline constexpr int kRadianceOctreeBatch = -999;
struct RadianceBatch {
  std::string radianceFolder;  // the folder holding bin/ and lib/ ("RAYPATH")
  std::string baseName;        // B: the scene's name without folder and extension
  int action = 3;              // 2..5, or kRadianceOctreeBatch
  int viewCount = 0;
  int gridNodes = 0;           // columns x rows, for the warning of a long run
  std::string viewer = "ximage";
  std::string applicationTitle = "ORIELUX";
};
// The POSIX sh text: every name quoted, RAYPATH and PATH from the folder.
std::string RadianceBatchText(const RadianceBatch& batch);
// Writes it atomically: 1, or 0 when it could not be written.
int WriteRadianceBatch(const RadianceBatch& batch, const std::string& path);
// The word quoted for sh: 'it''s' -> 'it'\''s'.
std::string ShellQuote(const std::string& word);
// The Radiance folder from the location of its `rad` program (its folder's
// parent), with '\' read as '/'; "" for an empty path.
std::string RadianceFolderFromProgram(std::string radProgram);
// A stored "RAYPATH" made usable: '\' turned into '/', a trailing '/'
// dropped; "" for "#" or empty.
std::string NormaliseRadiancePath(std::string stored);

}  // namespace olx::exchange
