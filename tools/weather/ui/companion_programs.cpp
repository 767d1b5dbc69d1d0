/*
 * Looks for a companion program in the given folder first and then in the parent folder, and
 * returns an empty string when neither search finds it.
 */
#include "tools/weather/ui/companion_programs.h"

#include <filesystem>

#include "common/suite_programs.h"

std::string FindCompanionProgram(const std::string& program, const std::string& programFolder) {
  if (programFolder.empty()) return {};
  std::filesystem::path folder = std::filesystem::path(programFolder).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "a/b/" is "a/b"
  std::string found = olx::FindSuiteProgram(program, folder.string());
  // At a root the parent path equals the folder itself, so the second search is skipped.
  if (found.empty() && folder.has_parent_path() && folder.parent_path() != folder)
    found = olx::FindSuiteProgram(program, folder.parent_path().string());
  return found;
}
