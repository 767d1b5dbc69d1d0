#include "app/file_commands.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "analysis/thermal/side_file_copies.h"
#include "analysis/thermal/thermal_engine.h"
#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "commands/pending_commands.h"
#include "commands/message_catalogue.h"
#include "commands/model_file_io.h"
#include "common/orielux_settings_keys.h"
#include "common/app_title.h"
#include "common/draw3d.h"
#include "common/drawing_output.h"
#include "common/file_dialog.h"
#include "common/file_helpers.h"
#include "common/settings.h"
#include "model/model3d.h"
#include "model/model_file.h"

namespace olx::app {

const int kOpenFilterCodes[9] = {1, 9, 10, 11, 12, 19, 13, 36, 99};
// Version-3 zone models (9) come after the grid, so the others keep their
// places; the catch-all stays last.
const int kImportFilterCodes[10] = {10, 11, 12, 19, 13, 36, 5, 6, 9, 99};
const int kExportFilterCodes[17] = {10, 13, 18, 17, 15, 11, 14, 41, 42, 43, 5, 6, 51, 33, 32, 37, 99};

namespace {

std::string FilterOf(const int* codes, int n) {
  std::string f;
  for (int i = 0; i < n; ++i) f += GetFileFilter(codes[i]);
  return f;
}

const QuickExport kQuickExports[] = {
    {cmd::kQuickVrml, &orielux_settings::kLastVrmlFile, 1, kFileVrml, "Save VRML File As..."},
    {cmd::kQuickRadiance, &orielux_settings::kLastRadianceFile, 2, kFileRadiance, "Save Radiance File As..."},
    {cmd::kQuickPovRay, &orielux_settings::kLastPovRayFile, 4, kFilePovRay, "Save POV-Ray File As..."},
    {cmd::kQuickDxf, &orielux_settings::kLastDxfFile, 8, kFileDxf, "Save DXF File As..."},
    {cmd::kQuickHtb2, &orielux_settings::kLastHtb2File, 16, kFileHtb2, "Save HTB2 File As..."},
    {cmd::kQuickCfd, &orielux_settings::kLastCfdFile, 64, kFileCfdGeometry, "Save VENTARA File As..."},
    {cmd::kQuickEnergyPlus, &orielux_settings::kLastEnergyPlusFile, 32, kFileEnergyPlus, "Save EnergyPlus File As..."},
    {cmd::kQuickEspr, &orielux_settings::kLastEsprFile, 128, kFileEspr, "Save ESP-r File As..."},
};

// QuickExport's ends besides 1 (written): the user cancelled the file
// dialog (a direct 0), or nothing was written (-1: a peer's menu word
// answers failed).
constexpr int kQuickExportCancelled = -2;
constexpr int kQuickExportFailed = -1;

bool HasOptionsDialog(int code) {
  return code == kFileVrml || code == kFileRadiance || code == kFilePovRay || code == kFileHtb2 ||
         code == kFileEnergyPlus || code == kFileNatHers;
}

std::string WithoutExtension(const std::string& path) {
  std::filesystem::path p(path);
  return p.replace_extension().string();
}

}  // namespace

int CodeForExtension(const std::string& path) {
  std::string ext = GetFileExtension(path);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == "olx") return kFileModel;
  if (ext == "zon") return kFileOldModel;
  if (ext == "mod" || ext == "txt") return kFileAsciiModel;
  if (ext == "dxf") return kFileDxf;
  if (ext == "3ds") return kFile3ds;
  if (ext == "stl") return kFileStl;
  if (ext == "rad") return kFileRadiance;
  if (ext == "plt" || ext == "hgl") return kFileHpgl;
  if (ext == "ray") return kFileRays;
  if (ext == "grd") return kFileGrid;
  if (ext == "wea") return kFileWeather;
  if (ext == "bmp") return kFileBitmap;
  if (ext == "jpg" || ext == "jpeg") return kFileJpeg;
  if (ext == "scr") return kFileScript;
  return 0;
}

namespace {

// A file whose name says it is a drawing, a 3D Studio scene, a plot or a
// version-3 model: read by its own reader whatever filter the dialog showed
// (none of them is text the model reader knows).
bool IsOwnReaderFile(const std::string& path) {
  const int code = CodeForExtension(path);
  return code == kFileDxf || code == kFile3ds || code == kFileHpgl || code == kFileOldModel;
}

// That reader's route: a 3D Studio scene or a plot is placed with the scale
// question, as under its own filter.
DialogRoute OwnReaderRoute(const std::string& path) {
  const int code = CodeForExtension(path);
  return {code, code == kFile3ds || code == kFileHpgl};
}

}  // namespace

DialogRoute OpenRoute(int filterIndex, const std::string& path) {
  // A drawing named .dxf is read as one under any filter (the text route
  // would read it without the DXF options), and a 3D Studio scene named
  // .3ds, a plot named .plt or .hgl and a version-3 model named .zon are
  // never model text: all go to their own readers.
  if (filterIndex > 0 && IsOwnReaderFile(path)) return OwnReaderRoute(path);
  switch (filterIndex) {
    case 1: {
      // A scene, an STL file or a text model named under the model files is
      // text: the text model reader takes it and hands it to its importer
      // by its first word.
      const int code = CodeForExtension(path);
      if (code == kFileAsciiModel || code == kFileRadiance || code == kFileStl) return {code, true};
      return {kFileModel, false};
    }
    case 2: return {kFileOldModel, false};
    case 4: return {kFileDxf, false};
    case 3: case 5: case 6: case 7: case 8:
      return {kOpenFilterCodes[filterIndex - 1], true};
    case 9: {
      // All files: a model file opens as one; other known geometry by its
      // extension; the rest as an ASCII model.
      const int code = CodeForExtension(path);
      if (code == kFileModel || code == kFileOldModel || code == kFileDxf) return {code, false};
      if (code == kFile3ds || code == kFileStl || code == kFileRadiance || code == kFileHpgl) return {code, true};
      return {kFileAsciiModel, true};
    }
    default: return {0, false};
  }
}

DialogRoute ImportRoute(int filterIndex, const std::string& path) {
  if (filterIndex > 0 && IsOwnReaderFile(path)) return OwnReaderRoute(path);
  switch (filterIndex) {
    case 2: return {kFileDxf, false};
    case 7: return {kFileRays, false};
    case 8: return {kFileGrid, false};
    case 9: return {kFileOldModel, false};
    case 1: case 3: case 4: case 5: case 6:
      return {kImportFilterCodes[filterIndex - 1], true};
    case 10: {
      // All files: the binary formats by their extension, never through
      // the text model reader.
      const int code = CodeForExtension(path);
      if (code == kFileDxf || code == kFileRays || code == kFileGrid || code == kFileOldModel) return {code, false};
      if (code == kFile3ds || code == kFileStl || code == kFileRadiance || code == kFileHpgl) return {code, true};
      return {kFileAsciiModel, true};
    }
    default: return {0, false};
  }
}

int ExportRoute(int filterIndex, const std::string& path) {
  constexpr int kCount = int(std::size(kExportFilterCodes));
  if (filterIndex <= 0 || filterIndex > kCount) return 0;
  const int filterCode = kExportFilterCodes[filterIndex - 1];
  const int own = filterCode == kFileAll ? 0 : filterCode;
  if (own && HasExtensionOfType(path, own)) return own;
  // The types whose filters name the extension, among all the program knows.
  int typed = 0, named = 0, count = 0;
  const FileTypeInfo* types = FileTypes(count);
  for (int i = 0; i < count; ++i)
    if (HasExtensionOfType(path, types[i].code)) {
      typed = types[i].code;
      ++named;
    }
  // The NatHERS scratch file's filter takes any name; its files are ".scr".
  if (named == 0 && CodeForExtension(path) == kFileScript) {
    typed = kFileNatHers;
    named = 1;
  }
  const int* end = kExportFilterCodes + kCount - 1;  // All Files is no type
  if (named == 1 && std::find(kExportFilterCodes, end, typed) != end) return typed;
  return own;
}

const QuickExport* FindQuickExport(int command) {
  for (const QuickExport& q : kQuickExports)
    if (q.command == command || q.command + 1 == command) return &q;
  return nullptr;
}

std::string FileCommands::CaptionFor(const std::string& path) {
  if (path.empty()) return GetApplicationTitle();
  return "ORIELUX - " + path;
}

bool FileCommands::Remote() const { return h_.model && h_.model->IsRemote(); }

void FileCommands::Status(const char* message, const char* detail) {
  if (h_.model) h_.model->ShowStatus(message, detail);
}

void FileCommands::Redraw(int full) {
  if (h_.redraw) h_.redraw(full);
}

void FileCommands::FitAndNotify(int event) {
  if (h_.updateExtents) h_.updateExtents();
  else h_.model->UpdateExtents();
  if (h_.view) h_.view->ViewKey(-99, 0);
  h_.model->UpdateInterface(event);
}

int FileCommands::New() {
  Model3DClass& m = *h_.model;
  // Refused at the save question: the model stays and the caller hears 0.
  if (!m.NewModel()) return 0;
  if (h_.afterNewModel) h_.afterNewModel();
  path_.clear();
  if (h_.setCaption) h_.setCaption(CaptionFor(path_));
  if (h_.view) {
    h_.view->SetGridSpacing(1000.0f);
    h_.view->SnapExtentsToGrid();
    h_.view->ViewKey(-99, 0);
  }
  m.UpdateInterface(291);
  Redraw(1);
  return 1;
}

std::string ModelFileMessage(const std::string& path) {
  std::error_code ec;
  const bool named = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  return UserFileMessage(named ? path : WithModelExtension(path));
}

int FileCommands::OpenModelFile(const std::string& path) {
  Model3DClass& m = *h_.model;
  if (!h_.files) return 0;
  if (const std::string problem = ModelFileMessage(path); !problem.empty()) {
    h_.messages->Show(problem, kSetOk, kKindWarning);
    return 0;
  }
  // The reader asks to save the open model, fills a fresh project and
  // swaps it in only when the whole file was read: on failure the open
  // model, its flag and path stay.
  const int modified = m.modified;
  if (!h_.files->Read(path, m)) {
    m.modified = modified;
    return 0;
  }
  m.modified = 0;
  path_ = path;
  if (h_.setCaption) h_.setCaption(CaptionFor(path_));
  if (h_.recent) PushRecentFile(*h_.recent, path);
  FitAndNotify(291);
  Redraw(1);
  if ((m.options & 0x4000) && h_.showProjectInfo) h_.showProjectInfo();
  return 1;
}

bool CopyModelSideFiles(const std::string& from, const std::string& to, SideFileCopies& copies,
                        Model3DClass& model) {
  std::string why;
  if (TheThermalEngine().CopySideFiles(from, to, copies, why)) return true;
  model.ShowErrorMessage("The model was not saved as " + WithModelExtension(to) + ":\n" + why + ".", 0);
  return false;
}

void PutModelSideFilesInPlace(const std::string& to, SideFileCopies& copies, Model3DClass& model) {
  std::string why;
  if (copies.Commit(why)) return;
  model.ShowErrorMessage("The model was saved as " + WithModelExtension(to) +
                             ", but a side file of it could not be put beside it:\n" + why + ".",
                         0);
}

int FileCommands::SaveModelFileAs(const std::string& path) {
  if (!h_.files || path.size() < 2) return 0;
  // The side files of the model follow it to the new name, saved as the
  // model is (see CopyModelSideFiles); saving onto the same name leaves
  // them where they are.
  SideFileCopies sideFiles;
  if (!path_.empty()) {
    Status("Saving File", "Copying adjacency and shading files...");
    const bool copied = CopyModelSideFiles(path_, path, sideFiles, *h_.model);
    Status(nullptr, "");
    if (!copied) return 0;
  }
  if (!h_.files->Write(path, *h_.model)) return 0;
  PutModelSideFilesInPlace(path, sideFiles, *h_.model);
  path_ = path;
  if (h_.setCaption) h_.setCaption(CaptionFor(path_));
  if (h_.recent) PushRecentFile(*h_.recent, path);
  Status(nullptr, "");
  return 1;
}

int FileCommands::Open() {
  if (Remote()) {
    h_.messages->NotAsked("Load ORIELUX Model", "nothing was opened (model.load <file> opens a file it names)");
    return -1;
  }
  // The model's own folder; without a model file, where the user last worked,
  // else the default model folder (FileDialogStartFolder).
  std::string name;
  if (path_.size() > 1) name = path_;
  const int index = ShowFileDialog(name, kFileDialogOpen, FilterOf(kOpenFilterCodes, 9), 1, "Load ORIELUX Model");
  if (index <= 0) return 1;
  const DialogRoute r = OpenRoute(index, name);
  if (r.code == kFileModel) {
    if ((h_.openModel ? h_.openModel(name) : OpenModelFile(name)) && h_.resetUndo) h_.resetUndo();
    return 1;
  }
  if (r.code == 0) return 1;
  if (const std::string problem = UserFileMessage(name); !problem.empty()) {
    h_.messages->Show(problem, kSetOk, kKindWarning);
    return 1;
  }
  ImportAfterScale(r.code, r.askScale, name, 1);
  return 1;
}

bool IsDrawingFile(const std::string& path) {
  switch (CodeForExtension(path)) {
    case kFileOldModel:
    case kFileAsciiModel:
    case kFileDxf:
    case kFile3ds:
    case kFileStl:
    case kFileRadiance:
    case kFileHpgl: return true;
    default: return false;
  }
}

int FileCommands::OpenDrawing(const std::string& path) {
  if (const std::string problem = UserFileMessage(path); !problem.empty()) {
    h_.messages->Show(problem, kSetOk, kKindWarning);
    return 0;
  }
  const DialogRoute r = OpenRoute(9, path);
  return ImportAfterScale(r.code, r.askScale, path, 1) ? 1 : 0;
}

int FileCommands::ImportAfterScale(int code, bool askScale, const std::string& path, int mode) {
  if (askScale && h_.dispatch && h_.dispatch(cmd::kImportScale, -1) == 2) return 0;
  if (!h_.io) return 0;
  // The readers themselves ask whether the model may be given up.
  const int r = ImportFileByType(*h_.io, code, path, mode, 1);
  if (r && mode == 1) {
    path_.clear();
    if (h_.resetUndo) h_.resetUndo();
  }
  return r;
}

int FileCommands::Import() {
  if (Remote()) {
    h_.messages->NotAsked("Import Model Data", "nothing was read");
    return -1;
  }
  std::string name;
  const int index = ShowFileDialog(name, kFileDialogOpen, FilterOf(kImportFilterCodes, 10), 1, "Import Model Data");
  if (index <= 0) return 0;
  const DialogRoute r = ImportRoute(index, name);
  if (r.code == 0) return 0;
  if (const std::string problem = UserFileMessage(name); !problem.empty()) {
    h_.messages->Show(problem, kSetOk, kKindWarning);
    return 0;
  }
  // A version-3 model replaces the open one, as opening it does: the model
  // loses its file name (a Save must not write over the previous model) and
  // the undo store starts again.
  if (r.code == kFileOldModel) return ImportAfterScale(r.code, false, name, 1) ? 1 : 0;
  // One undo step per import: the text model reader records its own once
  // the file has parsed; other readers get theirs here, when they exist.
  const FileTypeInfo* t = FindFileType(r.code);
  const bool textReader = r.code == kFileAsciiModel || r.code == kFileRadiance || r.code == kFileStl;
  const bool readable = t && (t->import == Route::kHere ||
                              (h_.io && h_.io->hasForeign && h_.io->hasForeign(r.code, true)));
  if (readable && !textReader && h_.storeUndo) h_.storeUndo(503);
  return ImportAfterScale(r.code, r.askScale, name, 0) ? 1 : 0;
}

int FileCommands::Save() {
  // Without a file name yet, Save asks for one as Save As does.
  if (path_.size() < 2) return SaveAs();
  return SaveModelFileAs(path_);
}

int FileCommands::SaveAs() {
  if (Remote()) {
    h_.messages->NotAsked("Save ORIELUX Model", std::string(path_.size() < 2 ? "the model has no file name yet, so " : "") +
                                                    "nothing was written (model.savea <file> saves it under a name)");
    return -1;
  }
  std::string name = path_.size() > 1 ? path_ : std::string();
  const int index = ShowFileDialog(name, kFileDialogSave, GetFileFilter(1) + GetFileFilter(10) + GetFileFilter(99),
                                   1, "Save ORIELUX Model");
  if (index <= 0 || name.size() < 2) return 0;
  if (index == 2) {  // the ASCII model
    ImportExportContext* io = h_.io;
    if (!io) return 0;
    return ExportFileByType(*io, kFileAsciiModel, name) ? 1 : 0;
  }
  if (GetFileExtension(name).empty()) SetFileExtension(name, "olx", 1);
  return SaveModelFileAs(name);
}

int FileCommands::Revert() {
  if (path_.size() < 2) return 1;
  Model3DClass& m = *h_.model;
  if (Remote()) {
    // Reverting throws the changes away, which nobody may agree to for
    // another program or a script: they are kept and the caller hears that
    // nothing was reverted (model.rev reverts without asking). A model
    // without changes loses nothing and is read again.
    if (m.modified) {
      h_.messages->NotAsked("Revert", "the changes were kept and nothing was reverted (model.rev reverts to the "
                                      "file without asking)");
      return -1;
    }
  } else if (h_.messages->Show("All changes since your last save will be disregarded.\nRevert to previous?",
                               kSetOkCancel, kKindWarning) != kResultOk) {
    return 0;
  }
  // Read into a fresh project: a file that no longer reads leaves the
  // edited model as it was, still marked modified, so that it can be saved
  // (the reader said why; the command failed).
  const int modified = m.modified;
  m.modified = 0;  // the reader does not ask to save what is being discarded
  if (!h_.files || !h_.files->Read(path_, m)) {
    m.modified = modified;
    return -1;
  }
  m.modified = 0;
  FitAndNotify(291);
  m.UpdateInterface(285);
  if (h_.resetUndo) h_.resetUndo();
  Redraw(1);
  return 1;
}

int FileCommands::Export() {
  if (Remote()) {
    h_.messages->NotAsked("Export", "nothing was written (model.export.<type> <file> writes a file it names)");
    return -1;
  }
  std::string name = path_.size() > 1 ? WithoutExtension(path_) : std::string();
  const int index = ShowFileDialog(name, kFileDialogSave, FilterOf(kExportFilterCodes, 17), 1, "Export");
  if (index <= 0 || name.size() < 2) return 0;
  const int code = ExportRoute(index, name);
  if (code == 0 || !h_.io) return 0;
  // The option dialog comes first when the format can be written at all.
  const bool writable = FindFileType(code)->exportRoute == Route::kHere ||
                        (h_.io->hasForeign && h_.io->hasForeign(code, false));
  if (HasOptionsDialog(code) && writable && ShowExportOptionsDialog(*h_.io, code, 0) == 0) return 0;
  const int r = ExportFileByType(*h_.io, code, name);
  if (r) {
    if (code == kFileMetafile) Status(nullptr, "Current view saved as metafile.");
    if (code == kFileBitmap) Status(nullptr, "Current view saved as bitmap.");
    if (code == kFileJpeg) Status(nullptr, "Current view saved as jpeg.");
  }
  return r ? 1 : 0;
}

int FileCommands::QuickExport(int command) {
  const struct QuickExport* q = FindQuickExport(command);
  if (!q || !h_.io) return kQuickExportFailed;
  // A format whose writer is not in this build says so before asking.
  const FileTypeInfo* t = FindFileType(q->code);
  const bool pending = t && t->exportRoute == Route::kPending &&
                       !(h_.io->hasForeign && h_.io->hasForeign(q->code, false));
  if (pending) {
    h_.messages->Show(PendingFormatText(q->code, false), kSetOk, kKindWarning);
    return Remote() ? kQuickExportFailed : 0;
  }
  std::string path = ReadSetting(*q->lastFile);
  const bool quick = (chosenBits_ & q->chosenBit) && path.size() >= 2 && command == q->command + 1 && !Ctrl();
  if (Remote()) {
    // Nobody can choose a file for another program's or a script's command:
    // the file the dialog proposes (the last one this format was written
    // to) is taken, as the export's second button takes it; without one
    // nothing is written, and the error log says so.
    if (path.size() < 2) {
      h_.messages->NotAsked(q->title, "no file has been chosen for this export yet, so nothing was written "
                                      "(model.export.<type> <file> writes to a file it names)");
      return kQuickExportFailed;
    }
    if (!quick) h_.messages->NotAsked(q->title, "the last file it was given was taken: " + path);
  } else if (!quick) {
    const int index = ShowFileDialog(path, kFileDialogSave, GetFileFilter(q->code) + GetFileFilter(99), 1, q->title);
    if (index <= 0 || path.size() < 2) return kQuickExportCancelled;
    WriteSetting(*q->lastFile, path);
    chosenBits_ |= q->chosenBit;
  }
  if (q->command == cmd::kQuickCfd) {
    // Its grid dialog refused: nothing written, which a peer hears.
    if (!h_.dispatch || h_.dispatch(cmd::kCfdGrid, 1) == 0) return Remote() ? kQuickExportFailed : 1;
  } else if (HasOptionsDialog(q->code) && ShowExportOptionsDialog(*h_.io, q->code, 1) == 0) {
    return 1;
  }
  if (ExportFileByType(*h_.io, q->code, path)) return 1;
  // The writer said why; the log also names what was not written.
  if (Remote()) h_.messages->LogMessage("\"" + std::string(q->title) + "\": nothing was written to " + path + ".");
  return kQuickExportFailed;
}

int FileCommands::Print() {
  if (!h_.view) return 0;
  // With no printer chosen and none installed, Print offers what Print
  // Setup offers (printing to a PDF file) instead of failing until Print
  // Setup has been confirmed once.
  if (!h_.printer && !Remote() && h_.printSetup && QPrinterInfo::defaultPrinter().isNull() && !h_.printSetup())
    return 0;
  const int printed = ::Print(*h_.view, QStringLiteral("ORIELUX"), h_.printer);
  if (printed && h_.printer && h_.model && h_.printer->outputFormat() == QPrinter::PdfFormat) {
    const std::string detail = " The view was printed to " + h_.printer->outputFileName().toStdString() + ".";
    h_.model->ShowStatus(nullptr, detail.c_str());
  }
  return printed;
}

int FileCommands::NewWindow() {
  int left = 0, top = 0;
  if (h_.windowPlace) h_.windowPlace(left, top);
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  std::vector<std::string> args = {"-pos", std::to_string(left + 16), std::to_string(top + 16)};
  if (h_.startProgram) return h_.startProgram(program, args) ? 1 : 0;
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list) ? 1 : 0;
}

// Where the climate dialog starts without a file to start from: the
// preferences' weather folder, else the install folder's "Weather Data",
// else the program's data folder (its sample weather), the first that is
// there; when none is, the weather folder as set (or the install one).
std::string FileCommands::WeatherFolder() const {
  std::string chosen = h_.weatherFolder ? h_.weatherFolder() : std::string();
  if (chosen.size() < 2) chosen = h_.installFolder + "/Weather Data";
  std::vector<std::string> candidates{chosen};
  if (!h_.dataFolder.empty()) {
    candidates.push_back(h_.dataFolder + "/samples");
    candidates.push_back(h_.dataFolder);
  }
  for (const std::string& folder : candidates) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return folder;
  }
  return chosen;
}

int FileCommands::LoadClimateFile(int mode) {
  if (Remote()) return 0;
  std::string name;
  const std::string current = h_.currentClimatePath ? h_.currentClimatePath() : std::string();
  if (climatePath_.size() > 2 && FileExists(climatePath_)) {
    name = climatePath_;
  } else if (current.size() > 2 && FileExists(current)) {
    name = current;  // the model's own weather file: its folder is the last one used
  } else if (!Ctrl()) {
    name = WeatherFolder() + "/";
  }
  const int index = ShowFileDialog(name, kFileDialogOpen, GetFileFilter(kFileWeather) + GetFileFilter(kFileAll), 1,
                                   "Load Climate Data File");
  if (index <= 0) return 0;
  if (!h_.loadWeather) {
    h_.messages->Show(PendingFormatText(kFileWeather, true), kSetOk, kKindWarning);
    return 0;
  }
  if (!h_.loadWeather(name, mode)) return 0;  // the reader reported why
  climatePath_ = name;
  if (h_.climateLoaded) h_.climateLoaded(name);
  // The site and climate labels show the new climate (and the site, when it
  // moved), as after a weather file imported by type.
  if (h_.model) h_.model->UpdateInterface(kEvSunDragged);
  return 1;
}

int FileCommands::OpenRecent(int index) {
  if (!h_.recent || index < 0 || index >= kRecentFileCount) return 0;
  const std::string path = h_.recent->entries[size_t(index)];
  if (path.size() < 4) return 0;
  if (!FileExists(path)) {
    h_.messages->ShowErrorMessage(path, 8);
    return 0;
  }
  const int code = CodeForExtension(path);
  if (code == kFileModel || code == 0) {
    if (!OpenModelFile(path)) return 0;
    if (h_.resetUndo) h_.resetUndo();
    return 1;
  }
  return ImportAfterScale(code, false, path, 1) ? 1 : 0;
}

void BindModelFileCommands(CommandSet& set, FileCommands& files) {
  FileCommands* f = &files;
  set.Bind(cmd::kNew, [f](int) { return Direct(f->New()); });
  set.Bind(cmd::kOpen, [f](int) { return Direct(f->Open()); });
  set.Bind(cmd::kSave, [f](int) { return Direct(f->Save()); });
  set.Bind(cmd::kSaveAfterCalculation, [f](int) { return Direct(f->Save()); });
  set.Bind(cmd::kSaveAs, [f](int) { return Direct(f->SaveAs()); });
}

void BindFileCommands(CommandSet& set, FileCommands& files) {
  FileCommands* f = &files;
  set.Bind(cmd::kNewWindow, [f](int) { return Direct(f->NewWindow()); });
  set.Bind(cmd::kRevert, [f](int) { return Direct(f->Revert()); });
  set.Bind(cmd::kImport, [f](int) { return Recorded(f->Import()); });
  set.Bind(cmd::kExport, [f](int) { return Recorded(f->Export()); });
  set.Bind(cmd::kPrintSetup, [f](int) { return Recorded(f->Host().printSetup ? f->Host().printSetup() : 0); });
  set.Bind(cmd::kPrint, [f](int) { return Recorded(f->Print()); });
  // "save.results" (1101) belongs to the results window's parts.
  for (const struct QuickExport& q : kQuickExports)
    for (int c : {q.command, q.command + 1})
      set.Bind(c, [f, c](int) {
        const int r = f->QuickExport(c);
        return r == kQuickExportCancelled ? Direct(0) : Recorded(r);
      });
}

}  // namespace olx::app
