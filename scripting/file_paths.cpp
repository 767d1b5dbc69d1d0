/*
 * Joins a relative path to its base folder, then completes the extension.
 */
#include "scripting/file_paths.h"

#include <filesystem>

#include "common/file_helpers.h"

namespace olx::scripting {

std::string ResolvePath(std::string_view text, const std::string& baseFolder, const char* extension) {
  std::filesystem::path p{std::string(text)};
  if (!baseFolder.empty() && p.is_relative()) p = std::filesystem::path(baseFolder) / p;
  std::string path = p.string();
  // Empty text, or text ending in a separator, names no file and gets no extension.
  if (extension && p.has_filename()) SetFileExtension(path, extension, 0);
  return path;
}

}  // namespace olx::scripting
