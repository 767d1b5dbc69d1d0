#include "app/import_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "common/atomic_file.h"
#include "common/drawing_output.h"
#include "common/file_helpers.h"
#include "common/time_text.h"
#include "model/model3d.h"
#include "model/old_model_import.h"

namespace olx::app {
namespace {

using R = Route;

// One table for both directions; the forced extensions are the export's.
const FileTypeInfo kTypes[] = {
    {kFileModel, "model file", "olx", R::kNone, R::kNone, ""},
    {kFileMaterialLibrary, "material library", "lib", R::kNone, R::kNone, ""},
    {kFileScheduleLibrary, "schedule library", "slf", R::kNone, R::kNone, ""},
    {kFileElementLibrary, "element library", "elf", R::kNone, R::kNone, ""},
    {kFileRays, "ray and particle file", "ray", R::kPending, R::kPending, "ray"},
    {kFileGrid, "analysis grid file", "grd", R::kPending, R::kPending, ""},
    {kFileOldModel, "version 3 zone model", "zon", R::kHere, R::kNone, ""},
    {kFileAsciiModel, "ASCII model file", "mod", R::kHere, R::kHere, "mod"},
    {kFileDxf, "DXF drawing", "dxf", R::kPending, R::kPending, "dxf"},
    {kFile3ds, "3D Studio file", "3ds", R::kPending, R::kNone, ""},
    // Radiance scenes and STL files go through the text model reader, which
    // hands them to their own importers.
    {kFileRadiance, "Radiance scene", "rad", R::kHere, R::kPending, ""},
    {kFileEnergyPlus, "EnergyPlus input file", "idf", R::kNone, R::kPending, ""},
    {kFileVrml, "VRML scene", "wrl", R::kNone, R::kPending, "wrl"},
    {kFileIes, "IES photometry file", "ies", R::kNone, R::kNone, ""},
    {kFilePovRay, "POV-Ray scene", "pov", R::kNone, R::kPending, "pov"},
    {kFileOctree, "Radiance octree", "oct", R::kNone, R::kPending, ""},
    {kFileStl, "stereolithography file", "stl", R::kHere, R::kNone, ""},
    {kFileWeather, "weather file", "wea", R::kPending, R::kNone, ""},
    {kFileHourlySchedule, "hourly schedule data", "sch", R::kNone, R::kNone, ""},
    {kFileDayProfile, "day profile", "pfl", R::kNone, R::kNone, ""},
    {kFileText, "text grid", "txt", R::kNone, R::kPending, ""},
    {kFileCsv, "results file", "csv", R::kNone, R::kPending, "csv"},
    {kFileBitmap, "bitmap", "bmp", R::kHere, R::kHere, "bmp"},
    {kFileMetafile, "SVG picture", "svg", R::kNone, R::kHere, "svg"},
    {kFileProgram, "program", "exe", R::kNone, R::kNone, ""},
    {kFileHtml, "HTML page", "htm html", R::kNone, R::kNone, ""},
    {kFileHpgl, "HP-GL plot", "plt hgl", R::kPending, R::kNone, ""},
    {kFileJpeg, "JPEG image", "jpg jpeg", R::kHere, R::kHere, "jpg"},
    {kFileHtb2, "HTB2 building files", "bld", R::kNone, R::kPending, ""},
    {kFileNatHers, "NatHERS scratch file", "", R::kNone, R::kPending, ""},
    {kFileEspr, "ESP-r configuration", "cfg", R::kNone, R::kPending, ""},
    {kFileCfdOutput, "CFD input files", "", R::kNone, R::kPending, ""},
    {kFileCfdGeometry, "CFD geometry file", "geo txt", R::kNone, R::kPending, ""},
    {kFileFormattedText, "formatted text data", "txt", R::kNone, R::kNone, ""},
    {kFileRadiancePoints, "Radiance point data", "dat", R::kNone, R::kNone, ""},
    {kFileScript, "script file", "", R::kHere, R::kNone, ""},
};

bool HasForeign(const ImportExportContext& ctx, int code, bool import) {
  return ctx.hasForeign && ctx.hasForeign(code, import) &&
         (import ? bool(ctx.foreignReader) : bool(ctx.foreignWriter));
}

void Report(ImportExportContext& ctx, const std::string& text) {
  if (ctx.messages) ctx.messages->Show(text, kSetOk, kKindWarning);
  else if (ctx.model) ctx.model->ShowMessage(text, MessageSink::kButtonsOk, MessageSink::kIconWarning, 1);
}

// The view saved as a picture or vector file (kinds 3, 4, 5 of SaveImage).
int SaveView(ImportExportContext& ctx, int kind, const std::string& path) {
  if (!ctx.view) {
    Report(ctx, "There is no model view to save.");
    return 0;
  }
  return SaveImage(*ctx.view, QString::fromStdString(path), kind) > 0 ? 1 : 0;
}

}  // namespace

const FileTypeInfo* FindFileType(int code) {
  for (const FileTypeInfo& t : kTypes)
    if (t.code == code) return &t;
  return nullptr;
}

const FileTypeInfo* FileTypes(int& count) {
  count = int(std::size(kTypes));
  return kTypes;
}

std::string PendingFormatText(int code, bool import) {
  const FileTypeInfo* t = FindFileType(code);
  const std::string kind = t ? t->kind : "this kind of file";
  return std::string(import ? "Reading " : "Writing ") + "the " + kind +
         " format is not available in this version of ORIELUX.";
}

std::string NotExportFormatText(int code) {
  const FileTypeInfo* t = FindFileType(code);
  if (!t) return "File type " + std::to_string(code) + " is not an export format of ORIELUX.";
  return std::string("The ") + t->kind + " format is not an export format of ORIELUX.";
}

std::string ExportPathFor(int code, const std::string& path) {
  std::string out = path;
  const FileTypeInfo* t = FindFileType(code);
  // Only a written type forces its extension; a refused one names no file.
  // An extension of the type's own that the user typed stays as typed
  // (".jpeg", ".HTML").
  if (t && t->exportRoute != Route::kNone && t->forcedExtension[0] && !HasExtensionOfType(out, code))
    SetFileExtension(out, t->forcedExtension, 1);
  return out;
}

int ImportFileByType(ImportExportContext& ctx, int code, const std::string& path, int mode, int redraw) {
  if (!ctx.model) return 0;
  Model3DClass& model = *ctx.model;
  const FileTypeInfo* type = FindFileType(code);
  bool loaded = false, geometry = false;

  if (type && type->import == Route::kPending) {
    if (!HasForeign(ctx, code, true)) {
      Report(ctx, PendingFormatText(code, true));
      return 0;
    }
    // A DXF import asks its options first; Cancel reads nothing.
    if (code == kFileDxf && ShowImportOptionsDialog(ctx, kFileDxf, path) == 0) return 0;
    loaded = ctx.foreignReader(code, path, mode) != 0;
    if (loaded && code == kFileWeather) {
      // A climate moves no geometry and no view: only the site and climate
      // labels are written again.
      if (ctx.climateLoaded) ctx.climateLoaded(path);
      model.UpdateInterface(kEvSunDragged);
      return code;
    }
    geometry = loaded && code != kFileRays;
  } else {
    switch (code) {
      case kFileOldModel:
        if (!ctx.project) {
          Report(ctx, PendingFormatText(code, true));
          return 0;
        }
        if (!ctx.project->model) ctx.project->model = &model;  // nothing opened or saved yet
        loaded = geometry = ReadOldModelFile(*ctx.project, path) == 1;
        if (loaded) mode = 1;  // the old model always replaces the open one
        break;
      case kFileAsciiModel:
      case kFileRadiance:
      case kFileStl:
        loaded = geometry = ReadTextModelFile(model, path, mode, ctx.text) == 1;
        break;
      case kFileBitmap:
      case kFileJpeg:
        if (!ctx.loadBackground) {
          Report(ctx, PendingFormatText(code, true));
          return 0;
        }
        loaded = ctx.loadBackground(path) != 0;
        if (loaded) model.backgroundShown = 1;
        break;
      case kFileScript:
        if (ctx.runScript) ctx.runScript(path);
        return 0;
      default:
        return 0;  // not this routine's
    }
  }
  if (!loaded) return 0;
  if (mode != 0) {
    if (ctx.modelReplaced) ctx.modelReplaced();
    model.UpdateInterface(289);
  }
  if (redraw) {
    if (ctx.loadedRedraw) ctx.loadedRedraw(geometry);
    model.UpdateInterface(289);
  }
  return code;
}

int ShowExportOptionsDialog(ImportExportContext& ctx, int code, int browserFlag) {
  switch (code) {
    case kFileDxf:
    case kFileRadiance:
    case kFileEnergyPlus:
    case kFileVrml:
    case kFilePovRay:
    case kFileHtb2:
    case kFileNatHers:
      break;
    default:
      return 0;
  }
  if (!ctx.optionsDialog) return 1;  // no dialog yet: the format's stored options
  // Nobody to ask (another program's or a script's command): the options as
  // the dialog would have shown them.
  if (ctx.messages && !ctx.messages->MayAsk())
    return ctx.messages->NotAsked("Export options", "the stored options were taken"), 1;
  const int r = ctx.optionsDialog(code, browserFlag);
  return r == 2 ? 0 : r;
}

int ShowImportOptionsDialog(ImportExportContext& ctx, int code, const std::string& path) {
  if (!ctx.importOptionsDialog) return ShowExportOptionsDialog(ctx, code, 0);
  const int r = ctx.importOptionsDialog(code, path);
  return r == 2 ? 0 : r;
}

int ExportFileByType(ImportExportContext& ctx, int code, const std::string& path) {
  if (!ctx.model) return 0;
  const FileTypeInfo* type = FindFileType(code);
  const std::string out = ExportPathFor(code, path);
  if (type && type->exportRoute == Route::kPending) {
    if (!HasForeign(ctx, code, false)) {
      Report(ctx, PendingFormatText(code, false));
      return 0;
    }
    return ctx.foreignWriter(code, out) ? code : 0;
  }
  int ok = 0;
  switch (code) {
    case kFileBitmap:
      ok = SaveView(ctx, kPictureFile, out);
      break;
    case kFileMetafile:
      ok = SaveView(ctx, kVectorFile, out);
      break;
    case kFileJpeg:
      ok = SaveView(ctx, kJpegFile, out);
      break;
    case kFileAsciiModel:
      ok = WriteTextModelFile(*ctx.model, out, ctx.text);
      break;
    default:
      // A code without a writer is refused rather than written as an ASCII
      // model under another name, which would be reported as done.
      Report(ctx, NotExportFormatText(code));
      return 0;
  }
  return ok ? code : 0;
}

int WriteTextModelFile(Model3DClass& model, const std::string& path, const TextTransferContext& context) {
  // Written beside the target and renamed over it, so that a failed write
  // leaves the old file whole.
  std::string made;
  const int fd = CreateTemporaryBeside(path, "tmp", made);
  const int createError = errno;
  std::vector<char> name(made.begin(), made.end());
  name.push_back('\0');
  if (fd >= 0) {  // the model file gets the user's usual mode, never a private one
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!f) {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(name.data());
    }
    // Said as it is (a read-only folder, a full disk), not as a failed load.
    model.ShowErrorMessage("Write failed!  Could not create the file: " +
                               SaveFailureText(path, fd < 0 ? createError : EIO) + ".\n\n" + path,
                           0);
    return 0;
  }
  model.writeError = 0;
  std::fprintf(f, "// ORIELUX ASCII MODEL FILE\n// Created by: %s\n// On: %s\n\n", context.applicationTitle.c_str(),
               GetDateTimeText(0, 0).c_str());
  // Objects of the outside zone first (their zone line names it), then each
  // zone's block followed by its objects.
  const int count = model.objects.Count();
  std::vector<int> position(std::size_t(count), -1);
  int written = 0;
  for (int i = 0; i < count; ++i)
    if (model.objects[i].zone <= 0) position[std::size_t(i)] = written++;
  for (int z = 1; z < model.zones.Count(); ++z)
    for (int i = 0; i < count; ++i)
      if (model.objects[i].zone == z) position[std::size_t(i)] = written++;
  // A parent and a group key are named by their positions in the file, which
  // the reader turns back into the objects it made of them.
  auto entity = [&](int i, int zoneRef) {
    const ObjectData& o = model.objects[i];
    std::string linkLine;
    if (model.IsValidObject(o.link) && o.link != i && position[std::size_t(o.link)] >= 0) {
      char text[64];
      std::snprintf(text, sizeof(text), "\tlink:       %d\n", position[std::size_t(o.link)]);
      linkLine = text;
    }
    const int group = model.IsValidObject(o.group) ? position[std::size_t(o.group)] : -1;
    WriteEntityBlock(model, f, i, zoneRef, linkLine, group, context);
  };
  for (int i = 0; i < count; ++i)
    if (model.objects[i].zone <= 0) entity(i, -1);
  for (int z = 1; z < model.zones.Count(); ++z) {
    WriteZoneBlock(model, f, z, 1, context);
    for (int i = 0; i < count; ++i)
      if (model.objects[i].zone == z) entity(i, z);
  }
  const bool failed = model.writeError != 0 || std::ferror(f);
  if (std::fclose(f) != 0 || failed || std::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    model.ShowErrorMessage("Write failed!  Could not write the file.\n\n" + path, 0);
    return 0;
  }
  return 1;
}

}  // namespace olx::app
