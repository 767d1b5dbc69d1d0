#pragma once
// The Radiance folder (bin/ with the programs, lib/ with their data files):
// which programs it has, the suffix its rad gives pictures, and the names
// that may go into a run file. rad passes scene, view and file names to a
// shell, so a name holding a character a shell reads is refused by name
// before anything runs.
#include <string>
#include <vector>
#include <string_view>

namespace lumora {

// The largest scene file read for its sky lines and light markers.
inline constexpr std::size_t kMaxSceneBytes = std::size_t(256) << 20;

// <folder>/bin/<program> when it is an executable file, else "".
std::string RadianceProgram(const std::string& folder, const std::string& program);
bool HasRadianceProgram(const std::string& folder, const std::string& program);
// The Radiance folder the suite already knows: the first of the given
// folders that holds rad, else the folder above the bin/ of a rad on the
// PATH; empty when there is none.
std::string KnownRadianceFolder(const std::vector<std::string>& folders);

// The suffix rad gives the pictures it renders (".hdr" for today's builds),
// learnt by asking the folder's rad what it would run for a small run file
// (rad -n); ".hdr" when there is no rad or it does not say. Remembered per
// folder for the run.
std::string PictureSuffix(const std::string& folder);
// The same without the memory (for tests).
std::string LearnPictureSuffix(const std::string& folder);

// A name a shell takes as one plain word: letters, digits, bytes above 127
// and "_.,+-/=:@%", not empty and not beginning with '-' (a program would
// take it for an option) or '~'.
bool IsShellSafeName(std::string_view name);
// The same for every word of a text (options, view definitions).
bool IsShellSafeText(std::string_view text);
// "<what> '<name>' holds characters a shell reads (rad passes names to a
// shell): ..." for a refused name.
std::string UnsafeNameMessage(const std::string& what, const std::string& name);

// 1 when a picture file has a Radiance picture's extension: the learnt
// suffix, ".pic" or ".hdr" (any case).
bool IsRadiancePictureName(const std::string& path, const std::string& suffix);

}  // namespace lumora
