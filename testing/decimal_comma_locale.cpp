#include "testing/decimal_comma_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/test_folder.h"

namespace olx::testing {
namespace {

bool WritesDecimalComma() {
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  return std::string(probe) == "1,5";
}

bool TryLocales() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) && WritesDecimalComma()) return true;
  }
  std::setlocale(LC_NUMERIC, "C");
  return false;
}

// Whether the locales in `dir` give a decimal comma (setlocale reads LOCPATH
// at each call).
bool TryLocalesIn(const std::string& dir) {
  setenv("LOCPATH", dir.c_str(), 1);
  if (TryLocales()) return true;
  unsetenv("LOCPATH");
  return false;
}

// Compiles de_DE.UTF-8 from the system's locale sources as `target`.
bool CompileGermanLocale(const std::string& target) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execlp("localedef", "localedef", "--no-archive", "-i", "de_DE", "-f", "UTF-8", target.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // localedef exits 1 for warnings yet still writes the locale.
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

// Compiling the locale takes seconds of CPU, and a few dozen tests need it:
// it is compiled once into the build folder's testing/locales and kept. The
// first test to need it compiles it under a lock (the others running beside
// it wait for that one) into a folder of its own, then renames it into
// place, so that no test ever reads a half-written locale.
bool UseSharedGermanLocale() {
  const std::string dir = ORIELUX_TEST_LOCALE_DIR;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  if (TryLocalesIn(dir)) return true;
  const int lock = open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) return false;
  bool ok = false;
  if (flock(lock, LOCK_EX) == 0) {
    ok = TryLocalesIn(dir);  // compiled by another test while this one waited
    if (!ok) {
      std::string scratch = dir + "/new-XXXXXX";
      if (mkdtemp(scratch.data())) {
        const std::string made = scratch + "/de_DE.UTF-8", kept = dir + "/de_DE.UTF-8";
        if (CompileGermanLocale(made)) {
          // One that no longer loads (the C library changed) gives way.
          std::filesystem::remove_all(kept, ec);
          std::filesystem::rename(made, kept, ec);
          ok = !ec && TryLocalesIn(dir);
        }
        std::filesystem::remove_all(scratch, ec);
      }
    }
  }
  close(lock);  // releases the lock
  return ok;
}

// Compiles de_DE.UTF-8 into the test's private folder.
bool UsePrivateGermanLocale() {
  const std::string dir = TestFolder() + "/locale";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return CompileGermanLocale(dir + "/de_DE.UTF-8") && TryLocalesIn(dir);
}

}  // namespace

bool SetDecimalCommaLocale() {
  if (TryLocales()) return true;
  return UseSharedGermanLocale() || UsePrivateGermanLocale();
}

}  // namespace olx::testing
