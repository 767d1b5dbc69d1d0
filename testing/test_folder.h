#pragma once
// A private folder per test process: settings, sockets and temporary files
// of a test never reach the user's own folders or another test's.
#include <string>

namespace olx::testing {

// The folder of this test process (created by the test main before any test).
const std::string& TestFolder();

// Points XDG_CONFIG_HOME, XDG_RUNTIME_DIR (mode 0700) and TMPDIR into a fresh
// folder. Called once by the test main; removed again at exit.
void SetUpTestFolder();

// Removes every settings file of this process, as a fresh process starts:
// for fixtures whose tests must not see what an earlier test stored.
void ClearStoredSettings();

// Empties this process's folder and lays its settings, runtime and
// temporary folders anew, as a fresh process finds them: for fixtures whose
// tests must meet no file an earlier test of the same program left.
void EmptyTestFolder();

// The source tree's root, for fixtures in the repository.
std::string SourceDir();

}  // namespace olx::testing
