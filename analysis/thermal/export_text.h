#pragma once
// What the thermal exports share: the text of a file built in memory with
// C-locale numbers and saved whole (a failed or refused export leaves no
// file behind), names made safe for another program in a copy, and the
// run's surroundings (the engine, the project, the clock, the error log
// and the question before a launch).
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

  // Filled by the run.
  int warnings = 0;
  std::string error;  // why a run failed ("" when it did not)

  Model3DClass& Model() const;
  LibraryClass& Elements() const;
  void Warn(int code, int a, int b);
  // The message to the user and the reason kept.
  int Fail(const std::string& text);
  std::int64_t Now() const;
  // The records of the current "adj" file; false when it is missing,
  // stale or damaged.
  bool Adjacency(std::vector<AdjacencyRecord>& records) const;
};

// Saves every file of the set whole, in order; on the first failure the
// message "Could not create file: <path>" (with the disk-space advice) and
// 0, the files already saved kept.
int SaveExportFiles(ThermalExportRun& run, const std::vector<ExportFile*>& files);

// The current date and time text of the date lines (month name, day,
// time, year).
std::string ExportDateText(std::int64_t now);
