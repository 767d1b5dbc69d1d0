/*
 * Sorts the words of a command line into run files, pictures and settings, then limits how many of
 * those files one start opens. Parsing reaches the disk only through the fileExists callback, and
 * the limits learn picture sizes only through pixels.
 */
#include "tools/radiance/command_line.h"

#include <cstdlib>

#include "common/text_compare.h"
#include "tools/radiance/radiance_picture.h"

namespace lumora {

namespace {

bool Integer(const std::string& word, int& value) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // An empty word needs its own test, as strtol leaves end on its terminator; an overflowing
  // number fails the range.
  if (word.empty() || *end != '\0' || v < -100000 || v > 100000) return false;
  value = int(v);
  return true;
}

}  // namespace

LumoraArguments ParseArguments(const std::vector<std::string>& arguments,
                               const std::function<bool(const std::string&)>& fileExists) {
  LumoraArguments a;
  const std::size_t n = arguments.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& w = arguments[i];
    if (EqualsIgnoringCase(w, "-rad")) {
      if (i + 1 < n) a.radianceFolder = arguments[++i];
    } else if (EqualsIgnoringCase(w, "-tga")) {
      if (i + 1 < n) a.imageViewer = arguments[++i];
    } else if (EqualsIgnoringCase(w, "-view")) {
      if (i + 1 < n) a.pictures.push_back(arguments[++i]);
    } else if (EqualsIgnoringCase(w, "-pos")) {
      int left = 0, top = 0;
      if (i + 2 < n && Integer(arguments[i + 1], left) && Integer(arguments[i + 2], top)) a.position = {left, top};
      // Both values are skipped even when they are not numbers, so they are not taken for files.
      i += 2;
    } else if (fileExists(w)) {
      a.runFiles.push_back(w);
    }
  }
  if (a.runFiles.empty() && n > 1) {
    std::string joined;
    for (const std::string& w : arguments) joined += (joined.empty() ? "" : " ") + w;
    if (fileExists(joined)) a.runFiles.push_back(joined);
  }
  return a;
}

FilesToOpen WithinBounds(const LumoraArguments& a, const std::function<std::int64_t(const std::string&)>& pixels) {
  FilesToOpen out;
  for (const std::string& f : a.runFiles)
    (int(out.runFiles.size()) < kMaxFilesAtOnce ? out.runFiles : out.refused).push_back(f);
  std::int64_t shown = 0;
  for (const std::string& p : a.pictures) {
    std::int64_t size = 0;
    // The count is tested first, so no header is read once 16 files are accepted. A picture too
    // large is refused, yet a smaller one after it may still fit.
    if (int(out.runFiles.size() + out.pictures.size()) >= kMaxFilesAtOnce ||
        (size = pixels(p)) > kMaxPicturePixels - shown) {
      out.refused.push_back(p);
      continue;
    }
    shown += size;
    out.pictures.push_back(p);
  }
  return out;
}

}  // namespace lumora
