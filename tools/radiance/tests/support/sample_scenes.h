#pragma once
// Scenes for the runs with real Radiance, in the layout of the main
// program's Radiance export: a materials file "mats.rad", one scene file per
// zone ("zone01.rad", ...), the sky file "sky.rad" ("!gensky" and the glow
// sources) and the run file "<name>.rif" that names them.
#include <string>

#include "tools/radiance/tool_state.h"

namespace lumora::testing {

// The sample house: a single-storey house of 8 x 6 m under a pitched roof,
// a glazed window and a door in its front (facing south, y < 0), on a lawn, under a
// clear summer sky with sun at noon in Sydney. One perspective view "c1"
// from outside. Writes the files into `folder` and gives the state of a run
// file naming them (run name "hse", the given picture size, indirect 0).
ToolState WriteSampleHouse(const std::string& folder, const std::string& radianceFolder, int width, int height);
// The export's sky file of a gensky line ("!gensky ...").
std::string SkyFileText(const std::string& genskyLine);

// A closed box room 4 x 3 x 2.7 m with a light marker "lamp_marker" (a small
// rectangle facing down, just below the ceiling's centre) and no sky: dark
// until the marker is replaced by a light. One view "c1" from a corner.
ToolState WriteDarkRoom(const std::string& folder, const std::string& radianceFolder, int width, int height);

// An LM-63-2002 photometric file of a small downlight: 1000 lm bare lamp,
// symmetric about its axis, most of its light straight down.
std::string DownlightIes();

}  // namespace lumora::testing
