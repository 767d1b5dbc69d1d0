// The VRML export's order: header and info, viewpoints, sun and sky, the
// body (one file, or part files per material or zone), the user's zone
// snippets, the grid, the legend, the sun path.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include <unistd.h>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/vrml_writer.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::exchange {

namespace {

// A VRML file must begin with its version line, so these go to OpenOutputFile as the first text,
// for the main file and for each part file alike.
constexpr const char* kVrml1Header = "#VRML V1.0 ascii\n\n";
constexpr const char* kVrml2Header = "#VRML V2.0 utf8\n";
constexpr int kObjectAttributesMode = 8;

// Holds what one export shares: the settings and inputs by reference, the writer that gathers
// text, and a flag per object saying whether it is exported. The flags are worked out once in the
// constructor, so objects must not be added or removed while it lives.
class VrmlExport {
 public:
  VrmlExport(ImportExportClass& io, Model3DClass& model, VrmlExportSettings& s, const VrmlExportInputs& in,
             WorkFeedback& feedback)
      : m_(model), s_(s), in_(in), feedback_(feedback), w_(model, s, in) {
    w_.io = &io;
    const int n = model.objects.Count();
    exportable_.resize(size_t(n));
    for (int i = 0; i < n; ++i) exportable_[size_t(i)] = IsVrmlExportable(model, i);
  }

  bool Exportable(int i) const { return exportable_[size_t(i)]; }
  VrmlWriter& W() { return w_; }

  // Materials used by the exportable objects (of a zone, -1 any).
  std::vector<int> MaterialsInUse(int zone) const {
    // Flags each material met and then lists the flags in index order, so a material used by many
    // objects appears once. Objects whose material index lies outside the library add nothing, and
    // without a library the list is empty.
    const int elements = in_.library ? in_.library->GetCount() : 0;
    std::vector<char> used(size_t(std::max(elements, 0)), 0);
    for (int i = 0; i < m_.objects.Count(); ++i) {
      const ObjectData& o = m_.objects[i];
      if (Exportable(i) && (zone < 0 || o.zone == zone) && o.material >= 0 && o.material < elements)
        used[size_t(o.material)] = 1;
    }
    std::vector<int> list;
    for (int e = 0; e < elements; ++e)
      if (used[size_t(e)]) list.push_back(e);
    return list;
  }

  // The material definitions (user snippets first when asked for).
  void Materials(const std::vector<int>& elements) {
    // Returning here avoids writing a Switch with no choices in it.
    if (elements.empty()) return;
    const bool v1 = w_.V1();
    // With whichChoice -1 the Switch draws none of its children, yet the names defined inside can
    // be used by later shapes. VRML 1.0 gets the definitions without this wrapper.
    if (!v1) w_.Put("\nSwitch { # Material definitions.\n\twhichChoice -1\n\tchoice [\n");
    for (int e : elements) {
      if (s_.Has(kVrmlUserFiles) && UserMaterial(e)) continue;
      w_.MaterialDef(e);
    }
    if (!v1) w_.Put("\t]\n}\n");
  }

  // The user's own definition of the material ("<name>.wrl" beside the
  // model or in the user's export folder): VRML 2.0 keeps it as the
  // material of a hidden shape, so "DEF name Material { ... }" stays valid.
  bool UserMaterial(int e) {
    // What follows writes straight to the file, so the writer's pending text has to go out first
    // or it would land after the user's definition. The position taken next is the point to return
    // to if no user file is found.
    if (!w_.Flush()) return false;
    std::FILE* f = w_.io->OutputFile();
    const long at = std::ftell(f);
    if (!w_.V1()) std::fputs("\n\tShape { appearance Appearance { material ", f);
    if (w_.io->IncludeUserFile(in_.modelFile, in_.userFolder, w_.MaterialName(e), "wrl", "#")) {
      if (!w_.V1()) std::fputs("\t} }\n", f);
      return true;
    }
    // Not found: the opening words go again.
    std::fflush(f);
    // The stdio buffer was flushed above so that the cut also removes the opening words.
    // Truncating does not move the file position, hence the seek; without it the next write would
    // leave a gap.
    if (at >= 0 && ::ftruncate(::fileno(f), at) == 0) std::fseek(f, at, SEEK_SET);
    return false;
  }

  void Header() {
    const bool v1 = w_.V1();
    const std::string app = VrmlStringText(in_.application), model = VrmlStringText(in_.modelFile),
                      date = VrmlStringText(in_.date), title = VrmlStringText(in_.title);
    if (v1) {
      // This root Separator stays open over the whole body; WriteVrmlFile closes it as the last
      // thing before the end of the file.
      w_.TextLine("Separator {");
      if (!title.empty()) {
        w_.TextLine("\n\tDEF Title Info {");
        w_.TextLine("\t\tstring \"" + title + "\"");
        w_.TextLine("\t\t}");
      }
      // One string per Info node: VRML 1.0 keeps a single text there.
      w_.TextLine("\n\tInfo {");
      std::string info = "Created by: " + app;
      // An empty or one-character model name is left out, here and in the VRML 2.0 form below.
      if (in_.modelFile.size() > 1) info += " - Model: " + model;
      info += " - Date: " + date;
      w_.TextLine("\t\tstring \"" + info + "\"");
      w_.TextLine("\t\t}");
      w_.TextLine("\n\tShapeHints {");
      w_.TextLine("\t\tshapeType UNKNOWN_SHAPE_TYPE");
      w_.TextLine("\t\tvertexOrdering UNKNOWN_ORDERING");
      w_.TextLine("\t\tfaceType UNKNOWN_FACE_TYPE");
      w_.TextLine("\t\t}");
      return;
    }
    w_.TextLine("\nWorldInfo {");
    if (!title.empty()) w_.TextLine("\ttitle \"" + title + "\"");
    w_.TextLine("\tinfo [ ");
    w_.TextLine("\t\t\"Created by: " + app + "\",");
    if (in_.modelFile.size() > 1) w_.TextLine("\t\t\"Model: " + model + "\",");
    w_.TextLine("\t\t\"Date: " + date + "\"");
    w_.TextLine("\t\t]");
    w_.TextLine("\t}");
  }

  // One part file beside the main file: false when it could not be written.
  bool Part(const std::string& folder, const std::string& name, int zone, int material) {
    // Sends the main file's pending text out before the writer is turned to the part file. The
    // Scope below covers the rest of the method, so the caller's next text goes to the main file
    // again.
    if (!w_.Flush()) return false;
    ImportExportClass partIo;
    const std::string path = folder.empty() ? name : folder + "/" + name;
    if (!partIo.OpenOutputFile(path, w_.V1() ? kVrml1Header : kVrml2Header)) return false;
    VrmlWriter::Scope scope(w_, partIo);
    if (w_.V1()) w_.TextLine("Separator {");
    // The caller gives either a zone or a material and -1 for the other. A part by zone defines
    // the materials its objects use; a part by material defines just that one.
    if (zone >= 0) Materials(MaterialsInUse(zone));
    else Materials({material});
    w_.TextLine("\n\t\t# Object List.");
    if (w_.V1()) w_.TextLine("");
    for (int i = 0; i < m_.objects.Count(); ++i) {
      const ObjectData& o = m_.objects[i];
      if (!Exportable(i)) continue;
      if (zone >= 0 ? o.zone == zone : o.material == material) w_.WriteObject(i);
    }
    if (w_.V1()) w_.TextLine("\n\t}");
    // The objects' text must reach the file before CloseOutputFile adds the closing comment. If it
    // cannot be written whole, the part is abandoned and reported as failed.
    const bool written = w_.Flush();
    if (!written) {
      partIo.AbandonOutputFile();
      return false;
    }
    return partIo.CloseOutputFile("\n# End of File.\n\n") == 1;
  }

  void Inline(const std::string& name) {
    if (w_.V1()) {
      w_.TextLine("\n\tWWWInline {");
      w_.TextLine("\t\tname \"" + VrmlStringText(name) + "\"\n\t\t}");
    } else {
      w_.TextLine("\nInline {");
      w_.TextLine("\turl \"" + VrmlStringText(name) + "\"\n\t}");
    }
  }

  // Writes the body as part files and leaves only references to them in the main file. Splitting
  // by material takes precedence over splitting by zone. A failed part does not end the export: it
  // is noted in the result and the next one is tried.
  void Split(const std::string& folder, VrmlWriteResult& result) {
    std::unordered_set<std::string> taken;
    // Keeps two parts from getting the same file name: three materials all called Glass give
    // Glass.wrl, Glass_2.wrl and Glass_3.wrl. The set holds the names without their extension.
    auto unique = [&](std::string base) {
      std::string name = base;
      for (int k = 2; taken.count(name); ++k) name = base + "_" + std::to_string(k);
      taken.insert(name);
      return name + ".wrl";
    };
    auto part = [&](const std::string& name, int zone, int material) {
      // The reference is written only after the part is complete, so the main file does not point
      // to one that failed.
      if (Part(folder, name, zone, material)) {
        Inline(name);
        result.parts.push_back(name);
      } else {
        result.failedParts.push_back(name);
      }
    };
    char shortName[32];
    if (s_.Has(kVrmlSplitByMaterial)) {
      w_.TextLine("\n# Materials.");
      const int elements = in_.library ? in_.library->GetCount() : 0;
      const std::vector<int> used = MaterialsInUse(-1);
      for (int e : used) {
        // The number is the material's index in the library, not a running count: index 7 gives
        // Part007 even if it is the first part written.
        std::snprintf(shortName, sizeof shortName, "Part%03d", e);
        part(s_.Has(kVrmlShortNames) ? unique(shortName) : unique(w_.MaterialName(e)), -1, e);
        m_.SetProgress(float(e + 1) / float(std::max(elements, 1)));
      }
      return;
    }
    w_.TextLine("\n# Model Zones.");
    const int zones = m_.zones.Count();
    for (int z = 0; z < zones; ++z) {
      bool any = false;
      // Stops at the first exportable object. A zone without one, or one that is not shown, gets
      // no part file.
      for (int i = 0; i < m_.objects.Count() && !any; ++i) any = Exportable(i) && m_.objects[i].zone == z;
      if (any && m_.IsZoneShown(z)) {
        std::snprintf(shortName, sizeof shortName, "Part%03d", z);
        // strnlen bounds the length by the array, in case a name fills it with no NUL at the end.
        const std::string zoneName(m_.zones[z].name, strnlen(m_.zones[z].name, sizeof(m_.zones[z].name)));
        part(s_.Has(kVrmlShortNames) ? unique(shortName) : unique(VrmlIdentifier(zoneName)), z, -1);
      }
      m_.SetProgress(float(z + 1) / float(std::max(zones, 1)));
    }
  }

  // Writes cameras, materials and then objects into the main file. False means that the user
  // cancelled or the file could not take the text; the caller abandons the output in both cases.
  bool OneFile() {
    w_.CountCameras();
    if (s_.Has(kVrmlCameraViews)) {
      bool first = true;
      for (int i = 0; i < m_.objects.Count(); ++i) {
        const ObjectData& o = m_.objects[i];
        if (o.type != kCamera) continue;
        // Cameras in the zone with this name are written even when the zone is hidden; others only
        // when their zone is shown.
        const bool views = o.zone >= 0 && o.zone < m_.zones.Count() &&
                           std::string(m_.zones[o.zone].name) == "OpenGL Views";
        if (!views && !m_.IsZoneShown(o.zone)) continue;
        // WriteVrmlFile has already written this heading when the current view is exported too.
        if (first && !s_.Has(kVrmlCurrentView)) w_.TextLine("\n# Camera Views.");
        first = false;
        w_.WriteObject(i);
      }
    }
    // When the OpenGL view is simulated, the definitions are written only if its surface mode is
    // the material colour.
    if (!(s_.Has(kVrmlSimulateOpenGL) && in_.gl.surfaceMode != kGLColourMaterial)) {
      w_.TextLine("\n# Materials.");
      Materials(MaterialsInUse(-1));
    }
    // For VRML 1.0 this opens a second Separator inside the root; WriteVrmlFile closes it, and
    // only when the body was not split.
    w_.TextLine(w_.V1() ? "\n\n\tSeparator { # Objects." : "\n# Objects.\n");
    const int n = m_.objects.Count();
    for (int i = 0; i < n; ++i) {
      if (Exportable(i)) w_.WriteObject(i);
      // Progress and cancel are looked at on the first object and then on every 21st. The buffer
      // is written out once it passes 4,194,304 characters.
      if (i % 21 == 0) {
        m_.SetProgress(float(i + 1) / float(n));
        if (feedback_.Cancelled()) return false;
      }
      // Keep the text small: long models go to the file as they are written.
      if (w_.out.size() > (1u << 22) && !w_.Flush()) return false;
    }
    return true;
  }

  // Writes eleven values down the side of the model, highest first, each in its own colour. With
  // values 0 to 50 and a y extent of 0 to 30 the step is 2, so 50.0 stands at y = 28 and 0.0 at y
  // = 8. VRML 1.0 files get no legend.
  void Legend() {
    if (w_.V1() || m_.displayMode != kObjectAttributesMode) return;
    const double lo = m_.valueRangeMin, hi = m_.valueRangeMax;
    const Vector3D& a = in_.extentsMin;
    const Vector3D& b = in_.extentsMax;
    const float step = (b.y - a.y) / 15.0f;
    float y = b.y;
    char text[64];
    for (int i = 10; i >= 0; --i) {
      const double value = lo + i * 0.1 * (hi - lo);
      std::snprintf(text, sizeof text, "%0.1f", value);
      y -= step;
      w_.WriteText(Vector3D(b.x, y, a.z), text, m_.GetValueColour(float(value)));
    }
  }

 private:
  Model3DClass& m_;
  VrmlExportSettings& s_;
  const VrmlExportInputs& in_;
  WorkFeedback& feedback_;
  VrmlWriter w_;
  std::vector<char> exportable_;
};

}  // namespace

// Moves the gathered text to the current output file. The buffer is emptied even after a short
// write, so that text is gone and the caller has to act on false. With no file open the text is
// kept.
bool VrmlWriter::Flush() {
  std::FILE* f = io ? io->OutputFile() : nullptr;
  if (!f) return false;
  const bool ok = out.empty() || std::fwrite(out.data(), 1, out.size(), f) == out.size();
  out.clear();
  return ok;
}

// Returns 1 when the main file is complete, even if some part files failed; those are listed in
// the result and in a message. It returns 0 when there is nothing to export, on a cancel or when
// the main file cannot be written.
int WriteVrmlFile(ImportExportClass& io, Model3DClass& model, VrmlExportSettings& s, const VrmlExportInputs& in,
                  const std::string& path, bool launch, WorkFeedback& feedback, VrmlWriteResult* result) {
  VrmlWriteResult local;
  VrmlWriteResult& r = result ? *result : local;
  // Cleared first, so a result object used for an earlier export does not keep its old part names.
  r = VrmlWriteResult{};
  if (model.objects.Count() == 0) {
    model.ShowStatus(nullptr, "VRML ERROR: Nothing to display.");
    // Another program or a script sees no status bar: the error log says it.
    if (model.IsRemote())
      model.ShowMessage("VRML ERROR: Nothing to display: the model has no objects.", MessageSink::kButtonsOk,
                        MessageSink::kIconWarning);
    return 0;
  }
  // Lives until the function returns, as printf-style numbers follow the locale and VRML needs a
  // point as the decimal mark.
  CNumericLocale cLocale;
  model.ShowStatus("Saving VRML File", " ");
  std::string target = path;
  SetFileExtension(target, "wrl", 1);
  const bool v1 = s.Has(kVrmlVersion1);
  if (!io.OpenOutputFile(target, v1 ? kVrml1Header : kVrml2Header)) {
    model.ShowStatus(nullptr, "");
    model.ShowErrorMessage("Could not create VRML file.\n\n" + target + "\n\n(" + io.OutputError() + ")", 0);
    return 0;
  }
  io.nodeCount = 0;
  io.currentObject = 0;
  VrmlExport e(io, model, s, in, feedback);
  VrmlWriter& w = e.W();
  e.Header();
  // The writer was built on this same settings object, so the origin set now holds for the
  // geometry that follows. The caller's settings are changed by it.
  s.SetOrigin(in.viewTarget.x, in.viewTarget.y, in.viewTarget.z);
  if (s.Has(kVrmlCurrentView)) {
    w.TextLine("\n# Camera Views.");
    // The OpenGL field of view is in degrees and is turned into radians: 60 gives 1.0471976, the
    // fixed angle of the ordinary view.
    if (s.Has(kVrmlSimulateOpenGL))
      w.Camera(in.gl.eye, in.gl.target, float(in.gl.fieldOfView * 3.14159265358979 / 180.0), -1);
    else
      w.Camera(in.viewEye, in.viewTarget, 1.0471976f, -1);
  }
  if (s.sky > 0) w.Sun();
  w.Background();
  const bool collision = !v1 && s.Has(kVrmlNoCollision);
  // The Collision group is opened before the body and closed after the legend, so body, user
  // snippets, grid and legend all lie inside it. The sun path comes after it.
  if (collision) w.TextLine("\nCollision {\n\n\t children [\n");
  // A launched export is kept in one file, whatever the settings say.
  const bool split = !launch && s.Has(kVrmlSeparateFiles);
  bool ok = true;
  if (split) e.Split(std::filesystem::path(target).parent_path().string(), r);
  else ok = e.OneFile();
  // Nothing half-written is kept, and the progress and status displays are reset. No message is
  // shown, as a cancel ends here too.
  if (!ok) {
    io.AbandonOutputFile();
    model.ShowStatus(nullptr, "");
    model.SetProgress(-1.0f);
    return 0;
  }
  if (s.Has(kVrmlUserFiles)) {
    for (int z = 0; z < model.zones.Count(); ++z) {
      // Only shown zones whose name begins with '#' bring in a user file of that name.
      if (model.zones[z].name[0] != '#' || !model.IsZoneShown(z)) continue;
      // IncludeUserFile writes directly to the file, so the text gathered so far must go out first
      // to keep the order.
      w.Flush();
      const std::string name(model.zones[z].name, strnlen(model.zones[z].name, sizeof(model.zones[z].name)));
      io.IncludeUserFile(in.modelFile, in.userFolder, name, "wrl", "#");
    }
  }
  if (!v1 && in.grid) in.grid(w);
  e.Legend();
  if (v1) {
    // Closes the objects' Separator from OneFile. With part files it was not opened, and an extra
    // brace would close the root too early.
    if (!split) w.TextLine("\n\t\t}\n");
  } else if (collision) {
    w.TextLine("\n\t\t]\n");
    w.TextLine("\tcollide FALSE\n");
    w.TextLine("\t}\n");
  }
  const bool sunPath = (s.Has(kVrmlSimulateOpenGL) && (in.gl.displayFlags & (kGLDailySunPath | kGLAnnualSunPath))) ||
                       in.shadowSunPath;
  // VRML 1.0 has one root: the sun path goes inside it.
  if (sunPath) w.SunPath();
  if (v1) w.TextLine("\n\t}\n");
  // Has to come before CloseOutputFile, which adds the last line: anything still in the buffer
  // would be missing from the file.
  const bool flushed = w.Flush();
  model.SetProgress(-1.0f);
  model.ShowStatus(nullptr, "");
  if (!flushed) {
    io.AbandonOutputFile();
    model.ShowErrorMessage("Could not create VRML file.\n\n" + target + "\n\n(" + io.OutputError() + ")", 0);
    return 0;
  }
  if (!io.CloseOutputFile("\n# End of File.\n\n")) {
    model.ShowErrorMessage("Could not write the VRML file; any file that was there before is unchanged.\n\n" + target,
                           0);
    return 0;
  }
  // Set only on success, with the extension applied, so it can differ from the path passed in.
  r.path = target;
  if (!r.failedParts.empty()) {
    std::string list;
    for (const std::string& p : r.failedParts) list += "\n" + p;
    model.ShowErrorMessage("These part files could not be written and are not included in the VRML file:" + list, 0);
  }
  return 1;
}

}  // namespace olx::exchange
