#pragma once
// The program's command line: run files to read, "-rad FOLDER" (the
// Radiance folder), "-tga PROGRAM" (the viewer of converted pictures),
// "-pos LEFT TOP" (the window's place) and "-view PICTURE" (a Radiance
// picture for the viewer, as scripts rerun by hand show theirs). An option
// without its value at the end changes nothing. When no word names a file
// and the words joined by blanks do (a path with blanks given without
// quotes), that file is read.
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

}  // namespace lumora
