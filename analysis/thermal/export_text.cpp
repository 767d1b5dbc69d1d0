/*
 * Holds the steps the thermal exports share around their own file formats. Text is gathered in
 * ExportText and reaches the disk through SaveExportFiles, so an export can stop at an earlier
 * point without touching a file. ThermalExportRun passes warnings, messages, cancelling and the
 * clock on to the engine, and keeps the warning count and the error text for the caller. The
 * remaining functions decide which surfaces and layers an export can use and where its template is
 * found.
 */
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
#include "libraries/element_library.h"
#include "model/model3d.h"

void ExportText::Print(const char* format, ...) {
  CNumericLocale c;
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass for long text needs its own copy. Text of
  // up to 511 characters fits the small buffer; 512 or more takes the second pass.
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
    // The extra character is room for the terminating zero, which the resize below takes off
    // again.
    std::string big(std::size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    big.resize(std::size_t(n));
    text_ += big;
  }
  va_end(again);
}

std::string SafeExportName(const std::string& name) {
  std::string out = name;
  // This works byte by byte and keeps the length. The test against 128 is needed because isalnum
  // may accept accented letters in some locales.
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

// The result is 0 so that a caller can return the call itself as its own failure.
int ThermalExportRun::Fail(const std::string& text) {
  error = text;
  engine->Message(text);
  return 0;
}

int ThermalExportRun::Refuse(const std::string& text) {
  // An unset unattended function counts as a user being present, so the reason is then kept
  // without a message.
  if (unattended && unattended()) return Fail(text);
  error = text;
  return 0;
}

bool ThermalExportRun::Cancelled() const {
  return feedback ? feedback->Cancelled() : Model().Feedback().Cancelled();
}

std::int64_t ThermalExportRun::Now() const { return now ? now : GetTimeSeconds(); }

bool ThermalExportRun::Adjacency(std::vector<AdjacencyRecord>& records) const {
  return engine->ReadAdjacencyRecords(records);
}

namespace {
// Objects below this area (m2) have none: a polygon folded onto a line.
constexpr float kLeastExportArea = 1e-6f;
// Gases are far lighter than any solid layer (air 1.2, xenon 5.9 kg/m3).
constexpr float kHeaviestGas = 10.0f;
// Hatches of the gas kinds (hatch kind x 10 + density digit).
constexpr std::int32_t kFirstSolidHatch = 20;
// The error-log entries of surfaces an export cannot write.
constexpr int kWarnNoMaterial = 2015;
constexpr int kWarnNoArea = 2016;
}  // namespace

bool HasExportArea(const Model3DClass& model, int object) {
  return model.GetObjectArea(object) >= kLeastExportArea;
}

int CheckExportSurfaces(ThermalExportRun& run) {
  const Model3DClass& m = run.Model();
  const LibraryClass& elements = run.Elements();
  int missing = 0;
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    const ObjectData& d = m.objects[o];
    if (!(d.flags & kObjSurface) || d.zone < 1 || !m.IsActiveThermalZone(d.zone)) continue;
    if (d.type < kElementRoof || d.type > kElementDoor) continue;
    // Area is tested first, so a surface lacking both area and element is logged as 2016 and does
    // not add to the count that stops the export.
    if (!HasExportArea(m, o)) {
      run.Warn(kWarnNoArea, o, 0);
    } else if (!elements.GetElement(d.material)) {
      run.Warn(kWarnNoMaterial, o, 0);
      ++missing;
    }
  }
  return missing;
}

std::string NoMaterialMessage(const char* files, int count) {
  return std::string("The ") + files + " were not written: " + std::to_string(count) +
         (count == 1 ? " surface has" : " surfaces have") +
         " no material (listed in the error log).\n\nAssign materials to them and export again.";
}

int FacingElement(const Model3DClass& model, const LibraryClass& elements, int object) {
  if (!model.IsValidObject(object)) return -1;
  const ObjectData& d = model.objects[object];
  // The primary element is returned unchecked, so callers must still expect a number the library
  // does not hold.
  return elements.GetElement(d.alternate) ? d.alternate : d.material;
}

bool IsGasLayer(const LayerMaterialRecord& layer) {
  return layer.hatch < kFirstSolidHatch && layer.density < kHeaviestGas;
}

int SaveExportFiles(ThermalExportRun& run, const std::vector<ExportFile*>& files) {
  // The set is saved together: one sync for all its files (not one per
  // file), and no file replaced unless every one of them can be.
  std::vector<FileToSave> set;
  set.reserve(files.size());
  for (const ExportFile* f : files) set.push_back(FileToSave{f->path, f->text.Text()});
  std::string why;
  // The size of the list stands for no particular file. The set is filled in the order of files,
  // so a smaller value is an index into both.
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
  // Ctrl skips the remembered path even when it is readable, which is how a user gets to choose
  // another template.
  if (!(modifiers & Qt::ControlModifier) && ::access(path.c_str(), R_OK) == 0) return path;
  // The settings value is the name the located place is remembered under.
  std::string located = key.name;
  if (!LocateFile(located, extension, 0, modifiers)) return std::string();
  return located;
}
