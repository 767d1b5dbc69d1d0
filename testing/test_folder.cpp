/*
 * Builds one throwaway directory tree per process and points the environment at it, so code that
 * looks up its settings, runtime or temporary location lands inside. SetUpTestFolder has to run
 * first: until it has stored g_folder, the two clearing functions return without touching the
 * disk. LaySubfolders gives setup and emptying the same layout.
 */
#include "testing/test_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace olx::testing {
namespace {
std::string g_folder;

void LaySubfolders() {
  const std::string runtime = g_folder + "/runtime";
  std::filesystem::create_directories(g_folder + "/config");
  std::filesystem::create_directories(g_folder + "/tmp");
  mkdir(runtime.c_str(), 0700);
  // mkdir's mode is narrowed by the umask and ignored for an existing folder; chmod makes it
  // exactly 0700.
  chmod(runtime.c_str(), 0700);
}

void RemoveFolder() {
  if (!g_folder.empty() && !std::getenv("ORIELUX_KEEP_TEST_FOLDER")) {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  }
}
}  // namespace

const std::string& TestFolder() { return g_folder; }

void SetUpTestFolder() {
  if (!g_folder.empty()) return;
  std::string base = std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/olx-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) std::abort();
  g_folder = pattern;
  const std::string config = g_folder + "/config";
  const std::string runtime = g_folder + "/runtime";
  const std::string tmp = g_folder + "/tmp";
  LaySubfolders();
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("TMPDIR", tmp.c_str(), 1);
  setenv("HOME", g_folder.c_str(), 1);
  std::atexit(RemoveFolder);
}

void ClearStoredSettings() {
  // Without this, the path below would be /config at the file system's root.
  if (g_folder.empty()) return;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(g_folder + "/config", ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void EmptyTestFolder() {
  if (g_folder.empty()) return;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(g_folder, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  LaySubfolders();
}

std::string SourceDir() {
  if (const char* dir = std::getenv("ORIELUX_TEST_SOURCE_DIR")) return dir;
  return ORIELUX_TEST_SOURCE_DIR_DEFAULT;
}

}  // namespace olx::testing
