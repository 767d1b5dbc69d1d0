#pragma once
// Light markers: placeholder polygons the main program exports after a
// "#LightMarker:" comment, whose modifier names them. replmarks replaces a
// marker in the scene files by a light description that ies2rad made from
// IES photometry. Each scene file is rewritten through a temporary file of
// its own, which replaces it only when replmarks succeeded.
#include <string>
#include <vector>

#include "tools/radiance/run_steps.h"
#include "tools/radiance/tool_state.h"

namespace lumora {

// Appends the marker names of a scene file not yet in the list (a name
// beginning with '!' is passed over). False when the file cannot be read.
bool ListLightMarkers(const std::string& sceneFile, std::vector<std::string>& markers);

// The temporary file replmarks writes for a scene file.
std::string ReplmarksTemporary(const std::string& scene);
// The script "replmark.sh": for each scene file, replmarks -x <light> <marker>
// into the scene's own temporary file, which then replaces the scene.
RunPlan ReplmarksPlan(const ToolState& state, const std::string& marker, const std::string& lightFile,
                      const std::vector<std::string>& scenes);
// The script "ies2rad.sh": ies2rad on the IES file (in the working folder).
RunPlan Ies2radPlan(const ToolState& state, const std::string& iesFile);

// Copies a file into the folder under its own name (replacing a copy
// there); nothing to do when it is already there. False (error says why)
// when it could not be copied.
bool CopyIntoFolder(const std::string& file, const std::string& folder, std::string* error);

}  // namespace lumora
