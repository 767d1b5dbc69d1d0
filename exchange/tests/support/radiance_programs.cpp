/*
 * Locates a Radiance build and runs its programs for the tests. The folder RadianceBin returns is
 * what RunRadianceProgram takes as `bin`. Both change a copy of the environment, so the test
 * process keeps its own.
 */
#include "exchange/tests/support/radiance_programs.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/file_helpers.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {

std::string RadianceBin() {
  // A non-empty variable is returned as it stands, without the oconv check made on the script's
  // answer.
  if (const char* env = std::getenv("ORIELUX_RADIANCE_BIN"); env && *env) return env;
  // The script's cache is under the user's own home; the test main has
  // pointed HOME at this process's private folder.
  QProcess where;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) env.insert("HOME", user->pw_dir);
  where.setProcessEnvironment(env);
  where.start(QString::fromStdString(olx::testing::SourceDir() + "/scripts/build-radiance"), {"--where"});
  // The wait also fails when the script cannot be started, so that too gives "".
  if (!where.waitForFinished(20000) || where.exitCode() != 0) return "";
  std::string out = where.readAllStandardOutput().toStdString();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return FileExists(out + "/oconv") ? out : "";
}

int RunRadianceProgram(const std::string& bin, const std::string& folder, const std::string& program,
                       const std::vector<std::string>& args, std::string& out, std::string& err,
                       const std::string& input) {
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(folder));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The library folder is the sibling of bin: /opt/r/bin gives /opt/r/lib. `bin` must not end in a
  // slash, or parent_path would only drop the slash.
  const std::string lib = std::filesystem::path(bin).parent_path().string() + "/lib";
  // The dot comes first, so files in the run's folder are found before the library's.
  env.insert("RAYPATH", QString::fromStdString(".:" + lib));
  env.insert("PATH", QString::fromStdString(bin) + ":" + env.value("PATH"));
  p.setProcessEnvironment(env);
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  // Without an input file the program reads end of file at once instead of waiting on an open
  // pipe.
  if (!input.empty()) p.setStandardInputFile(QString::fromStdString(input));
  else p.setStandardInputFile(QProcess::nullDevice());
  p.start(QString::fromStdString(bin + "/" + program), list);
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    // `out` and `err` keep what the caller had in them on this path.
    return -1;
  }
  out = p.readAllStandardOutput().toStdString();
  err = p.readAllStandardError().toStdString();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace olx::exchange::testing
