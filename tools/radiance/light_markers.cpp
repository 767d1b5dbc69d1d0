/*
 * Collects the names of light markers from scene files and builds the step lists for two Radiance
 * runs, replmarks on the scenes and ies2rad on an IES file. The plan functions only list steps; no
 * scene is touched while a plan is built. CopyIntoFolder works at once instead, so that a light or
 * IES file can be named in a plan by its bare name.
 */
#include "tools/radiance/light_markers.h"

#include <QFileInfo>

#include <algorithm>

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/text_compare.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/render_runs.h"
#include "tools/radiance/rif_file.h"

namespace lumora {

bool ListLightMarkers(const std::string& sceneFile, std::vector<std::string>& markers) {
  std::string bytes;
  if (!ReadUserFile(sceneFile, kMaxSceneBytes, bytes)) return false;
  const std::vector<std::string> words = SplitWords(bytes);
  // The bound leaves out a marker comment that is the last word of the file, since no name follows
  // it.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (!StartsWithIgnoringCase(words[i], "#LightMark")) continue;
    // Advancing i takes the name along with its comment, so a name is not itself examined as a
    // marker comment.
    const std::string& name = words[++i];
    if (name[0] == '!') continue;
    if (std::find(markers.begin(), markers.end(), name) == markers.end()) markers.push_back(name);
  }
  return true;
}

std::string ReplmarksTemporary(const std::string& scene) { return scene + ".replmark.tmp"; }

RunPlan ReplmarksPlan(const ToolState& state, const std::string& marker, const std::string& lightFile,
                      const std::vector<std::string>& scenes) {
  RunPlan plan = NewPlan(state, "replmark.sh");
  plan.steps.push_back(Section("RUNNING REPLMARKS ON " + marker + "..."));
  for (const std::string& scene : scenes) {
    const std::string temporary = ReplmarksTemporary(scene);
    // A temporary file left by an earlier run goes first, so that the rename below cannot pick up
    // old output.
    plan.steps.push_back(Delete(temporary));
    // The scene is replaced only by a complete output: a failure stops the
    // run with the scene as it was and the temporary file removed.
    plan.steps.push_back(Run(Command{"replmarks", {"-x", lightFile, marker, scene}}, temporary));
    plan.steps.push_back(Rename(temporary, scene));
  }
  AddEnding(plan, state);
  return plan;
}

RunPlan Ies2radPlan(const ToolState& state, const std::string& iesFile) {
  RunPlan plan = NewPlan(state, "ies2rad.sh");
  plan.steps.push_back(Section("RUNNING IES2RAD ON " + iesFile + "..."));
  plan.steps.push_back(Run(Command{"ies2rad", {iesFile}}));
  AddEnding(plan, state);
  return plan;
}

bool CopyIntoFolder(const std::string& file, const std::string& folder, std::string* error) {
  std::string name = file;
  StripPath(name);
  const std::string target = folder + "/" + name;
  const QFileInfo from(QString::fromStdString(file)), to(QString::fromStdString(target));
  // canonicalFilePath resolves links and is empty for a missing file. Without the exists() test, a
  // missing source and a missing target would compare equal and count as copied.
  if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) return true;
  std::string bytes, why;
  if (!ReadUserFile(file, kMaxSceneBytes, bytes, &why)) {
    if (error) *error = "Cannot read '" + file + "'" + (why.empty() ? "." : ": it " + why + ".");
    return false;
  }
  return WriteFileAtomically(target, bytes, error);
}

}  // namespace lumora
