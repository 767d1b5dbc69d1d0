#include "analysis/thermal/export_text.h"

#include <cctype>
#include <cstdio>

#include <tbb/parallel_for.h>

#include "analysis/thermal/thermal_engine.h"
#include "common/atomic_file.h"
#include "common/c_number_text.h"
#include "common/time_text.h"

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

std::int64_t ThermalExportRun::Now() const { return now ? now : GetTimeSeconds(); }

bool ThermalExportRun::Adjacency(std::vector<AdjacencyRecord>& records) const {
  return engine->ReadAdjacencyRecords(records);
}

int SaveExportFiles(ThermalExportRun& run, const std::vector<ExportFile*>& files) {
  // Each file waits for its own sync to the disk; the files of a set are
  // saved side by side, and the first that failed (in the set's order) is
  // reported.
  std::vector<char> saved(files.size(), 0);
  tbb::parallel_for(std::size_t(0), files.size(), [&](std::size_t i) {
    saved[i] = WriteFileAtomically(files[i]->path, files[i]->text.Text()) ? 1 : 0;
  });
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!saved[i])
      return run.Fail("Could not create file: " + files[i]->path +
                      "\n\nPlease check disk space and access privileges before trying again.");
  return 1;
}

std::string ExportDateText(std::int64_t now) { return GetDateTimeText(now, 0); }
