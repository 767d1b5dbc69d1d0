#pragma once
// The command entry box's logic: the single keys of its read-only mode
// (snap letters, stored views, nudges, Enter), the completion of typed
// shortcuts from the command shortcut file, and the running of command
// lists.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace olx::app {

// The command shortcut file: the user's copy in the settings folder, else
// the one the program comes with.
constexpr const char* kShortcutFileName = "ORIELUX z520.cmd";

// The file the box reads: the first of the candidates that exists ("" when
// none does).
std::string FirstExistingFile(const std::vector<std::string>& candidates);
// The user's copy, made from `shipped` (or with a comment line alone when
// there is none) through a temporary file and rename when it is missing:
// true when it is there to be edited.
bool PrepareUserCopy(const std::string& userCopy, const std::string& shipped, std::string* error);
// What the user is told when no text editor opened the user's copy.
std::string NoTextEditorText(const std::string& userCopy);
constexpr const char* kNoMatch = "[No Match]";

// One line of the shortcut file: the shortcut word and its command text.
struct CommandShortcut {
  std::string shortcut;
  std::string command;
};

// The text without its leading blanks and with every run of blanks made one
// space (a run at the end leaves one trailing space).
std::string CollapseBlanks(std::string_view text);

class CommandShortcuts {
 public:
  // Reads the file: a line beginning with "#" is a comment, any other line
  // holds a shortcut (its first word, 63 characters at most) and the
  // command text after it with its blanks collapsed (the line's end leaves
  // one trailing space). A file that cannot be read leaves no shortcuts:
  // every look-up is then "[No Match]". Lines beyond a sane count or length
  // are left out.
  bool Load(const std::string& path);
  void SetLines(std::vector<CommandShortcut> lines) { lines_ = std::move(lines); }

  // The look-up of a typed text: 1 when at least one shortcut begins with
  // it (ignoring case), 0 when none, -1 for an empty text. Fills the entries
  // (shortcut, tab, command text), selects the last exact match or else the
  // first entry, and sets the hint to the selected command text (else
  // "[No Match]").
  int Find(const std::string& typed);

  std::vector<std::string> entries;
  std::vector<std::string> commands;  // the command text of each entry
  int selected = -1;
  std::string hint = kNoMatch;

 private:
  std::vector<CommandShortcut> lines_;
};

// Runs a command list: a text without ";" or line breaks is one command;
// otherwise each part (leading blanks skipped, empty parts left out) is run
// in turn, a failing part not stopping the others. The last non-zero result
// (above 1: the model view needs a redraw), 0 when all gave 0.
int RunCommandList(const std::string& text, const std::function<int(const std::string&)>& run);

// What a key does in the box's single-key mode.
struct SingleKeyAction {
  enum Kind { kNone, kEnter, kRecallView, kToggleSnap, kSnapsOff, kNudge };
  Kind kind = kNone;
  int value = 0;  // the view 0..4, the snap bits, the nudge axis (negative with Shift)
};
SingleKeyAction SingleKey(char key, bool shift);

}  // namespace olx::app
