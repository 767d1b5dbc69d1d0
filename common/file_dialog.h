#pragma once
// The open and save dialogs as the logic asks for them. The dialog itself is
// a widget (common/widgets/file_dialog_widget.h installs it); logic and tests
// reach it through the function set here.
#include <functional>
#include <string>
#include <utility>
#include <vector>

enum FileDialogMode { kFileDialogOpen = 0, kFileDialogSave = 1 };

struct FileDialogRequest {
  int mode = kFileDialogOpen;
  std::string folder;    // where the dialog starts
  std::string fileName;  // the name it proposes (may be a pattern such as "*.lib")
  std::string title;
  // (description, space-separated patterns) pairs; the patterns match
  // names ignoring letter case.
  std::vector<std::pair<std::string, std::string>> filters;
  int filterIndex = 1;  // 1-based
};

struct FileDialogAnswer {
  int filterIndex = 0;  // 0 when cancelled
  std::string path;     // the chosen full path
};

using FileDialogFunction = std::function<FileDialogAnswer(const FileDialogRequest&)>;
// Sets the dialog; without one every dialog counts as cancelled.
void SetFileDialogFunction(FileDialogFunction function);
// Whether a dialog may be shown now (the program says no while a command of
// another program or a script runs); a refused one counts as cancelled.
// Unset: always.
void SetFileDialogGate(std::function<bool(const FileDialogRequest&)> gate);

// Where dialogs start. An open dialog starts in the folder its caller
// proposes (a folder of the program's may be what it asks for: its
// executable, its shipped samples). A save dialog never starts inside the
// program's own folders (where the executable is) nor inside the data it
// ships (its samples and libraries), nor in a folder that is not there.
// Without such a folder the dialog starts where the user last worked: the
// folder of the last file chosen in a dialog of this run, else the first of
// `startFolders` (the program gives the current model's folder, the last
// model's and its default model folder) that is there and not the program's
// (nor, saving, its data), else the user's documents folder.
struct FileDialogPlaces {
  std::vector<std::string> programFolders;  // never started in
  std::vector<std::string> shippedData;     // never started in for saving
  std::function<std::vector<std::string>()> startFolders;
};
// Sets the places (unset: the running program's folder, the shared data
// folder and no start folders) and forgets the last folder chosen: a
// program's start begins afresh.
void SetFileDialogPlaces(FileDialogPlaces places);
// The folder the dialog starts in for the folder a caller proposes.
std::string FileDialogStartFolder(int mode, const std::string& proposed);
// Whether `path` is `folder` or lies below it (both made absolute, links resolved).
bool IsInsideFolder(const std::string& path, const std::string& folder);

// A filter text of description and pattern pairs separated by bars
// ("Model Files (*.olx)|*.olx|All Files|*.*|") as pairs; ';' between
// patterns becomes a blank, "*.*" becomes "*", and a description's own
// "(...)" is replaced by the patterns.
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter);

// The dialog starts in the path's directory (or where FileDialogStartFolder
// says) with its file name, which the path is cut to. mode 1 saves (asks before overwriting), 0 opens (the file
// must exist). Confirmed: the chosen full path replaces the path and the
// chosen 1-based filter index is the result; cancelled: 0, and the path
// keeps only its file name.
int ShowFileDialog(std::string& path, int mode, const std::string& filter, int filterIndex,
                   const std::string& title);

// The base name of a series of animation frames ("<base>_000.bmp" and on),
// asked in "Save BMP Frames As..." from the last one chosen, which is kept
// for next time. False when cancelled; the base has no extension.
bool ChooseBitmapFramesFile(std::string& base);
