#include "testing/decimal_comma_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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

// Compiles de_DE.UTF-8 from the system's locale sources into a private folder.
bool CompileGermanLocale() {
  const std::string dir = TestFolder() + "/locale";
  std::filesystem::create_directories(dir);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execlp("localedef", "localedef", "--no-archive", "-i", "de_DE", "-f", "UTF-8",
           (dir + "/de_DE.UTF-8").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // localedef exits 1 for warnings yet still writes the locale.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return false;
  setenv("LOCPATH", dir.c_str(), 1);
  return true;
}

}  // namespace

bool SetDecimalCommaLocale() {
  if (TryLocales()) return true;
  return CompileGermanLocale() && TryLocales();
}

}  // namespace olx::testing
