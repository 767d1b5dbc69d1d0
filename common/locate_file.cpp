/*
 * Resolves files and programs that may have moved, and starts programs or opens documents through
 * Qt. A search goes from the path itself to the place remembered in the settings, then the
 * program's folder, and last a file dialog; what the program folder or the dialog yields is
 * written back under the name first given. Starting a helper builds on this: the stored command
 * and the plain name are tried first, and LocateFile is asked only when both fail or Ctrl skips
 * them.
 */
#include "common/locate_file.h"

#include "common/file_dialog.h"
#include "common/file_helpers.h"
#include "common/key_state.h"
#include "common/program_paths.h"
#include "common/settings.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <cctype>

namespace {

void Remember(const std::string& name, const std::string& path) {
  WriteSettingString(name.c_str(), path.c_str());
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A program name as older settings store it ("NOTEPAD.EXE") as a command
// here: ".exe" goes, and
// the text editor and help viewer become the desktop's opener.
std::string CommandForProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;  // a path is taken as it is
  std::string name = program;
  // The length test keeps a bare ".exe" from becoming an empty name. "NOTEPAD.EXE" is cut to
  // "NOTEPAD" and matched in lower case below, while other names keep their own case for the
  // search path.
  if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".exe") name.resize(name.size() - 4);
  const std::string lower = Lower(name);
  if (lower == "notepad" || lower == "hh") return "xdg-open";
  return name;
}

}  // namespace

int LocateFile(std::string& path, const std::string& extension, int create, Qt::KeyboardModifiers modifiers) {
  // The name as first given stays the settings key, even after path is overwritten with the place
  // found.
  const std::string given = path;
  if (!(modifiers & Qt::ControlModifier)) {
    if (FileExists(path)) return 1;
    char remembered[1024];
    ReadSettingString(given.c_str(), remembered, "", sizeof(remembered));
    const std::string place = remembered;
    // A remembered place whose file has gone leads straight to the dialog; the program's folder is
    // searched only when the stored text is shorter than two characters.
    if (place.size() >= 2) {
      if (FileExists(place)) {
        path = place;
        return 1;
      }
    } else {
      std::string folder = given;
      GetFileDirectory(folder, 0);
      std::string name = given;
      StripPath(name);
      const std::string programFolder = ProgramFolder();
      if (folder.size() > 1) {
        // Leading slashes go so that a folder such as "/data" is looked for as "data" below the
        // program's folder.
        std::string relative = folder;
        while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
        const std::string candidate = programFolder + "/" + relative + "/" + name;
        if (FileExists(candidate)) {
          Remember(given, candidate);
          path = candidate;
          return 1;
        }
      }
      const std::string beside = programFolder + "/" + name;
      if (FileExists(beside)) {
        Remember(given, beside);
        path = beside;
        return 1;
      }
    }
  }
  // The dialog works on its own string, so cancelling leaves path untouched.
  std::string chosen;
  std::string filter;
  if (Lower(extension) == "exe")
    filter = "Programs|*|All Files|*|";
  else
    filter = "Selected Files (*." + extension + ")|*." + extension + "|All Files|*.*|";
  int result;
  if (create) {
    chosen = given;
    result = ShowFileDialog(chosen, kFileDialogSave, filter, 1, "Please Locate and Create the File - " + given);
  } else {
    std::string folder = given;
    GetFileDirectory(folder, 0);
    chosen = (folder.empty() ? std::string() : folder + "/") + (Lower(extension) == "exe" ? "*" : "*." + extension);
    result = ShowFileDialog(chosen, kFileDialogOpen, filter, 1, "Please Locate the File - " + given);
  }
  if (result == 0) return 0;
  Remember(given, chosen);
  path = chosen;
  return 1;
}

int LocateFile(std::string& path, const std::string& extension, int create) {
  return LocateFile(path, extension, create, CurrentModifiers());
}

int RunHelperProgram(const std::string& program, const std::string& parameters, int honourCtrl) {
  return RunHelperProgram(program, parameters, honourCtrl, CurrentModifiers());
}

int StartProgram(const std::string& path, const std::string& parameters) {
  if (path.empty()) return 0;
  const std::string command = CommandForProgram(path);
  const QStringList arguments = QProcess::splitCommand(QString::fromLocal8Bit(parameters.c_str()));
  return QProcess::startDetached(QString::fromLocal8Bit(command.c_str()), arguments) ? 1 : 0;
}

int OpenDocument(const std::string& path) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str()))) ? 1 : 0;
}

int RunHelperProgram(const std::string& program, const std::string& parameters, int honourCtrl,
                     Qt::KeyboardModifiers modifiers) {
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  if (!(honourCtrl && ctrl)) {
    const std::string stored = ReadSettingText(program, "");
    // "@" is what the weather program stores for "none".
    if (!stored.empty() && stored != "@" && StartProgram(stored, parameters)) return 1;
    if (StartProgram(program, parameters)) return 1;
  }
  std::string located = program;
  // Without honourCtrl no modifiers are passed on, so a held Ctrl cannot force the dialog. The
  // choice is stored under the program's name, where the next call without Ctrl reads it first.
  if (!LocateFile(located, "exe", 0, honourCtrl ? modifiers : Qt::KeyboardModifiers())) return 0;
  if (located.size() <= 4) return 0;
  return StartProgram(located, parameters);
}
