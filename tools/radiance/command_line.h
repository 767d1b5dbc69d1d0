#pragma once
// The program's command line: run files to read, "-rad FOLDER" (the
// Radiance folder), "-tga PROGRAM" (the viewer of converted pictures),
// "-pos LEFT TOP" (the window's place) and "-view PICTURE" (a Radiance
// picture for the viewer, as scripts rerun by hand show theirs). An option
// without its value at the end changes nothing. When no word names a file
// and the words joined by blanks do (a path with blanks given without
// quotes), that file is read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

struct LumoraArguments {
  std::vector<std::string> runFiles;
  std::vector<std::string> pictures;
  std::optional<std::string> radianceFolder;
  std::optional<std::string> imageViewer;
  std::optional<std::pair<int, int>> position;
};

LumoraArguments ParseArguments(const std::vector<std::string>& arguments,
                               const std::function<bool(const std::string&)>& fileExists);

// What one start opens (its command line, or the files a later start hands
// over, up to 4096 arguments in one message): at most this many files, run
// files and pictures together, and pictures of at most kMaxPicturePixels
// together (one picture of the largest size: some 512 MB decoded and shown).
inline constexpr int kMaxFilesAtOnce = 16;

struct FilesToOpen {
  std::vector<std::string> runFiles;
  std::vector<std::string> pictures;
  std::vector<std::string> refused;  // beyond the bounds, in the order given
};
// The files of `a` within the bounds, in order; `pixels` gives a picture's
// decoded size from its header (0 when that cannot be read: the viewer then
// says why it cannot show it).
FilesToOpen WithinBounds(const LumoraArguments& a, const std::function<std::int64_t(const std::string&)>& pixels);

}  // namespace lumora
