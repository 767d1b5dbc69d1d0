/*
 * Finds Radiance's programs, learns which suffix its rad gives pictures, and decides which names
 * may go into a run file. Everything about programs rests on RadianceProgram, which expects them
 * in <folder>/bin. PictureSuffix keeps what LearnPictureSuffix found in a map shared by the whole
 * process, behind a mutex. The name checks work on the characters alone and do not look at the
 * disk.
 */
#include "tools/radiance/radiance_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <mutex>

#include "common/file_helpers.h"
#include "common/text_compare.h"

namespace lumora {

std::string RadianceProgram(const std::string& folder, const std::string& program) {
  if (folder.empty() || program.empty()) return {};
  const std::string path = folder + "/bin/" + program;
  const QFileInfo info(QString::fromStdString(path));
  // Directories usually carry the execute bit too, so isFile() is needed beside isExecutable().
  return info.isFile() && info.isExecutable() ? path : std::string();
}

bool HasRadianceProgram(const std::string& folder, const std::string& program) {
  return !RadianceProgram(folder, program).empty();
}

std::string KnownRadianceFolder(const std::vector<std::string>& folders) {
  // Taken by value because trailing slashes are trimmed from it: "/opt/radiance//" becomes
  // "/opt/radiance", while "/" alone is kept.
  for (std::string folder : folders) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (HasRadianceProgram(folder, "rad")) return folder;
  }
  const QString rad = QStandardPaths::findExecutable("rad");
  if (rad.isEmpty()) return {};
  const QFileInfo bin(QFileInfo(rad).absolutePath());
  // The programs are later looked for in <folder>/bin, so a rad in a directory of another name
  // gives no usable folder. /opt/radiance/bin/rad gives /opt/radiance.
  if (bin.fileName() != "bin") return {};
  const std::string folder = bin.absolutePath().toStdString();
  return HasRadianceProgram(folder, "rad") ? folder : std::string();
}

std::string LearnPictureSuffix(const std::string& folder) {
  const std::string rad = RadianceProgram(folder, "rad");
  if (rad.empty()) return ".hdr";
  QTemporaryDir dir;
  if (!dir.isValid()) return ".hdr";
  QFile rif(dir.filePath("probe.rif"));
  QFile scene(dir.filePath("probe.rad"));
  // The scene stays empty; it is created so that the file named in the run file exists.
  if (!rif.open(QIODevice::WriteOnly) || !scene.open(QIODevice::WriteOnly)) return ".hdr";
  rif.write("scene= probe.rad\nview= probeview -vp 0 0 0 -vd 0 1 0\n");
  // Closing flushes the text to disk before rad is started to read it.
  rif.close();
  scene.close();
  QProcess p;
  p.setWorkingDirectory(dir.path());
  p.start(QString::fromStdString(rad), {"-n", "probe.rif"});
  // rad -n only prints what it would run: a rad that takes longer is not
  // waited for (the GUI waits on it).
  if (!p.waitForFinished(3000)) {
    // A killed process is still waited for, so that it has normally ended before the temporary
    // folder is removed. A rad that could not be started comes here as well.
    p.kill();
    p.waitForFinished(1000);
    return ".hdr";
  }
  const QString said = QString::fromLocal8Bit(p.readAllStandardOutput());
  // The picture is the last file named after the view that is not rpict's
  // unfiltered ".unf".
  const QRegularExpression picture(R"(probe_probeview(\.[A-Za-z0-9]+))");
  QString suffix;
  // Each later match replaces the one before it: output naming probe_probeview.unf and then
  // probe_probeview.hdr gives ".hdr".
  for (auto m = picture.globalMatch(said); m.hasNext();) {
    const QString found = m.next().captured(1);
    if (found.compare(".unf", Qt::CaseInsensitive) != 0) suffix = found;
  }
  return suffix.isEmpty() ? ".hdr" : suffix.toStdString();
}

std::string PictureSuffix(const std::string& folder) {
  static std::mutex guard;
  static std::map<std::string, std::string> learnt;
  // Held during the probe too, so two threads do not ask the same rad at once; the second waits
  // and then finds the answer in the map.
  std::lock_guard<std::mutex> lock(guard);
  auto it = learnt.find(folder);
  if (it != learnt.end()) return it->second;
  const std::string suffix = LearnPictureSuffix(folder);
  // Only a folder with rad teaches anything; ask again once it has one.
  if (HasRadianceProgram(folder, "rad")) learnt[folder] = suffix;
  return suffix;
}

bool IsShellSafeName(std::string_view name) {
  if (name.empty() || name[0] == '-' || name[0] == '~') return false;
  for (char ch : name) {
    // char may be signed, and then the bytes of a UTF-8 letter would be negative and fail the test
    // for 128 and above.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 128 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    switch (c) {
      case '_': case '.': case ',': case '+': case '-': case '/': case '=': case ':': case '@': case '%': continue;
      default: return false;
    }
  }
  return true;
}

// Splits the text at blanks and checks each word. An empty text passes, but one made of blanks
// alone does not, because no word was found in it.
bool IsShellSafeText(std::string_view text) {
  std::size_t i = 0;
  bool any = false;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(static_cast<unsigned char>(text[i]))) ++i;
    if (i == start) break;
    any = true;
    std::string_view word = text.substr(start, i - start);
    // Options begin with '-' (or '+', or '@' for an options file): the
    // characters after that one must be plain.
    if (word[0] == '-' || word[0] == '+') word.remove_prefix(1);
    // One sign is already off, so "-vp" is tested as "vp" and a lone "-" is empty and passes. The
    // last test lets a second '-' through, as in "--x", which IsShellSafeName alone would refuse.
    if (!word.empty() && !IsShellSafeName(word) && !(word[0] == '-' && IsShellSafeName(word.substr(1))))
      return false;
  }
  return any || text.empty();
}

std::string UnsafeNameMessage(const std::string& what, const std::string& name) {
  return what + " '" + name +
         "' holds characters a shell reads, or begins with '-' (rad passes names to a shell, and a program takes "
         "such a name for an option).\nRename it with letters, digits and _ . - only.";
}

bool IsRadiancePictureName(const std::string& path, const std::string& suffix) {
  const std::string extension = GetFileExtension(path);
  return EqualsIgnoringCase(extension, suffix) || EqualsIgnoringCase(extension, ".pic") ||
         EqualsIgnoringCase(extension, ".hdr");
}

}  // namespace lumora
