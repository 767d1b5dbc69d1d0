#include "tools/radiance/tests/support/lumora_test_support.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <fstream>
#include <sstream>

#include "testing/test_folder.h"

namespace lumora::testing {

std::string NewFolder(const std::string& name) {
  const QString path = QString::fromStdString(olx::testing::TestFolder() + "/" + name);
  // Calling again with the same name deletes what the earlier call left there.
  QDir(path).removeRecursively();
  EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
  return path.toStdString();
}

void WriteText(const std::string& path, const std::string& text) {
  // Binary mode keeps line ends byte for byte, which tests that compare whole files rely on.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  EXPECT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as "", the same as an empty one; use Exists to tell them
// apart.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

void MakeStub(const std::string& radianceFolder, const std::string& name, const std::string& body) {
  QDir().mkpath(QString::fromStdString(radianceFolder + "/bin"));
  QDir().mkpath(QString::fromStdString(radianceFolder + "/lib"));
  const std::string path = radianceFolder + "/bin/" + name;
  WriteText(path, "#!/bin/sh\n" + body + "\n");
  // ASSERT leaves only this helper on failure; the calling test goes on.
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

std::string RealRadianceFolder(std::string* why) {
  QString bin = QString::fromLocal8Bit(qgetenv("ORIELUX_RADIANCE_BIN"));
  if (bin.isEmpty()) {
    // The script's cache is under the user's own home; the test main has
    // pointed HOME at this process's private folder.
    const QString script = QString::fromStdString(olx::testing::SourceDir() + "/scripts/build-radiance");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Changes only the child's copy of the environment; this process keeps its private HOME.
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) env.insert("HOME", user->pw_dir);
    QProcess build;
    build.setProcessEnvironment(env);
    build.start(script, {});
    // -1 waits without a time limit, since a first build can take long.
    if (!build.waitForFinished(-1) || build.exitStatus() != QProcess::NormalExit || build.exitCode() != 0) {
      if (why)
        *why = "scripts/build-radiance could not provide Radiance: " +
               QString::fromLocal8Bit(build.readAllStandardError()).trimmed().toStdString() +
               build.errorString().toStdString();
      return {};
    }
    bin = QString::fromLocal8Bit(build.readAllStandardOutput()).trimmed();
  }
  // Checks the folder from either source, the variable or the script.
  if (!QFileInfo(bin + "/rad").isExecutable() || !QFileInfo(bin + "/rpict").isExecutable()) {
    if (why) *why = "no rad and rpict in " + bin.toStdString();
    return {};
  }
  // absolutePath resolves the "..": /opt/rad/bin gives /opt/rad.
  return QDir(bin + "/..").absolutePath().toStdString();
}

}  // namespace lumora::testing
