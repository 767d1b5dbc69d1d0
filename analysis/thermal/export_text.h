#pragma once
// What the thermal exports share: the text of a file built in memory with
// C-locale numbers and saved whole (a failed or refused export leaves no
// file behind), names made safe for another program in a copy, and the
// run's surroundings (the engine, the project, the clock, the error log
// and the question before a launch).
#include <Qt>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/thermal/adjacency_file.h"

// Heat given off by a person of each activity, W (seated to active).
inline constexpr int kActivityWatts[4] = {70, 80, 100, 150};

class ThermalAnalysisClass;
class Model3DClass;
class LibraryClass;
class WorkFeedback;
struct LayerMaterialRecord;
struct SettingKey;

// The text of one output file. Printf formats; numbers always with a point.
class ExportText {
 public:
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Put(const std::string& text) { text_ += text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// A file of the set waiting to be saved, and its text.
struct ExportFile {
  std::string path;
  ExportText text;
};

// Every character that is not a letter or digit made '_' (a copy; the
// library and the model keep their names).
std::string SafeExportName(const std::string& name);

// The surroundings of one export run.
struct ThermalExportRun {
  ThermalAnalysisClass* engine = nullptr;
  std::string projectTitle;
  std::string modelPath;
  // Calendar seconds for the date lines; the system clock when 0.
  std::int64_t now = 0;
  // The default element height in mm ("User_DefHeight").
  float defaultHeight = 2400.0f;
  // The user's export-materials folder ("User_ExportMaterials").
  std::string materialsFolder;
  // Starts an outside program on a file by argument list; 1 when started,
  // 0 after its own message (the program not set or not found).
  std::function<int(const std::string& program, const std::string& file)> launch;
  // Skips the adjacency and climate checks (the caller made them).
  bool checked = false;
  // Whether nobody can be asked (another program's or a script's command
  // runs): the checks' questions then take their default unseen.
  std::function<bool()> unattended;
  // Esc and the stop flag of long exports; the model's feedback when unset.
  WorkFeedback* feedback = nullptr;

  // Filled by the run.
  int warnings = 0;
  std::string error;  // why a run failed ("" when it did not)

  Model3DClass& Model() const;
  LibraryClass& Elements() const;
  void Warn(int code, int a, int b);
  // The message to the user and the reason kept.
  int Fail(const std::string& text);
  // A check refused before anything was written: the reason kept, and told
  // when nobody was asked (it reaches the error log); a user who answered
  // the check's question is not told again.
  int Refuse(const std::string& text);
  // Whether the user asked the export to stop (Esc).
  bool Cancelled() const;
  std::int64_t Now() const;
  // The records of the current "adj" file; false when it is missing,
  // stale or damaged.
  bool Adjacency(std::vector<AdjacencyRecord>& records) const;
};

// The surfaces of the active thermal zones an export writes (roofs to
// doors; voids, which carry no construction, and objects that are not
// surfaces are left alone): each without an element gets error-log entry
// 2015 and each without area entry 2016. The number without an element,
// which stops the export (it would name a construction it does not hold);
// surfaces without area are left out of the files.
int CheckExportSurfaces(ThermalExportRun& run);
// Whether a surface has area enough to be written (1 mm2 or more).
bool HasExportArea(const Model3DClass& model, int object);
// The message of an export stopped by surfaces without an element.
std::string NoMaterialMessage(const char* files, int count);
// The element a surface takes towards another zone or the ground: its
// alternate element, or its primary one when the alternate is not set (or
// names no element of the library).
int FacingElement(const Model3DClass& model, const LibraryClass& elements, int object);
// Whether a construction layer is a gas gap: a layer drawn with one of the
// gas hatches (below 20) and as light as a gas. The hatch alone is not
// enough: libraries also give it to solid layers (plasterboard 12, glass
// and carpet 0).
bool IsGasLayer(const LayerMaterialRecord& layer);

// Saves the files of the set whole and together: 1 when every file is
// saved; else the message "Could not create file: <path>" (with the
// disk-space advice) and 0, every file of the set as it was before.
int SaveExportFiles(ThermalExportRun& run, const std::vector<ExportFile*>& files);

// Where an export finds the template it copies (the ESP-r configuration,
// the Part L page): the path kept in its settings value, "#..." standing
// for the one shipped with the program. Unless Ctrl is held, the file the settings value
// names when it can be read. Otherwise, or with Ctrl held to choose another
// one, a file of the extension is located (the place remembered under
// the same settings value, the program's folder, else the user is asked,
// and the answer is remembered there). "" when none was found.
std::string FindExportTemplate(const SettingKey& key, const std::string& shipped, const std::string& extension,
                               Qt::KeyboardModifiers modifiers);

// The current date and time text of the date lines (month name, day,
// time, year).
std::string ExportDateText(std::int64_t now);
