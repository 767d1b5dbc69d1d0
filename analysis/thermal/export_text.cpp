#include "analysis/thermal/export_text.h"

#include <cctype>
#include <cstdio>

#include <unistd.h>

#include "analysis/thermal/thermal_engine.h"
#include "common/atomic_file.h"
#include "common/c_number_text.h"
#include "common/locate_file.h"
#include "common/settings_keys.h"
#include "common/time_text.h"
#include "common/work_feedback.h"
#include "model/model3d.h"

void ExportText::Print(const char* format, ...) {
  CNumericLocale c;
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (std::size_t(n) < sizeof small) {
    text_.append(small, std::size_t(n));
  } else {
    std::string big(std::size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    big.resize(std::size_t(n));
    text_ += big;
  }
  va_end(again);
}

std::string SafeExportName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 128) c = '_';
  return out;
}

Model3DClass& ThermalExportRun::Model() const { return engine->Model(); }
LibraryClass& ThermalExportRun::Elements() const { return *engine->links.elements; }

void ThermalExportRun::Warn(int code, int a, int b) {
  ++warnings;
  engine->Warn(code, a, b);
}

int ThermalExportRun::Fail(const std::string& text) {
  error = text;
  engine->Message(text);
  return 0;
}

bool ThermalExportRun::Cancelled() const {
  return feedback ? feedback->Cancelled() : Model().Feedback().Cancelled();
}

std::int64_t ThermalExportRun::Now() const { return now ? now : GetTimeSeconds(); }

bool ThermalExportRun::Adjacency(std::vector<AdjacencyRecord>& records) const {
  return engine->ReadAdjacencyRecords(records);
}

int SaveExportFiles(ThermalExportRun& run, const std::vector<ExportFile*>& files) {
  // The set is saved together: one sync for all its files (not one per
  // file), and no file replaced unless every one of them can be.
  std::vector<FileToSave> set;
  set.reserve(files.size());
  for (const ExportFile* f : files) set.push_back(FileToSave{f->path, f->text.Text()});
  std::string why;
  std::size_t failed = files.size();
  if (SaveFilesAtomically(set, &why, &failed)) return 1;
  const std::string advice = "\n\nPlease check disk space and access privileges before trying again.";
  if (failed < files.size()) return run.Fail("Could not create file: " + files[failed]->path + advice);
  return run.Fail("Could not save the files: " + why + advice);
}

std::string ExportDateText(std::int64_t now) { return GetDateTimeText(now, 0); }

std::string FindExportTemplate(const SettingKey& key, const std::string& shipped, const std::string& extension,
                               Qt::KeyboardModifiers modifiers) {
  const std::string stored = ReadSetting(key);
  const std::string path = stored.empty() || stored[0] == '#' ? shipped : stored;
  if (!(modifiers & Qt::ControlModifier) && ::access(path.c_str(), R_OK) == 0) return path;
  // The settings value is the name the located place is remembered under.
  std::string located = key.name;
  if (!LocateFile(located, extension, 0, modifiers)) return std::string();
  return located;
}
