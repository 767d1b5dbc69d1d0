#pragma once
// The main program's message boxes: kinds with their titles, button sets with
// their results, the catalogue of standard error texts, the file-dialog
// filters by file-type code, and the service every message goes through.
// While a remote or script command runs nothing is shown: messages go to the
// error log and each question takes its stated non-interactive answer.
#include <functional>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/model_interface.h"

namespace olx::app {

enum MessageKind : int {
  kKindError = 16,
  kKindQuestion = 32,
  kKindWarning = 48,
  kKindMessage = 64,
  kKindAborting = -999,
  kKindConfirmation = -998,
};

// Button sets beyond the system's 0, 1, 3 and 4.
enum ButtonSet : int {
  kSetOk = 0,
  kSetOkCancel = 1,
  kSetYesNoCancel = 3,
  kSetYesNo = 4,
  kSetOkCancelSettings = 64,
  kSetNewOldCancel = 65,
  kSetOkHelp = 66,
  kSetImportOpenCancel = 67,
  kSetKeepCaptions = 999,
};

// Results of the boxes (the system's button identifiers), and the
// third-choice result (Settings or Help).
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultThird = 4;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;

// "Error", "What To Do?", "Warning", "Aborting Command", "Confirmation",
// else "Message".
const char* MessageTitleWord(int kind);
// "ORIELUX: " and the title word.
std::string MessageTitle(int kind);
// Icon image index of the kind (0 stop, 1 information/warning, 2 question).
int MessageIconImage(int kind);

struct MessageButton {
  const char* caption = "";  // "" for a hidden button
  int result = 0;
};
struct ButtonLayout {
  MessageButton buttons[3];  // left to right
  int defaultButton = 2;     // index of the button that answers Enter
  // The answer of closing the box without a button (Esc): Cancel when the
  // set has it, No for Yes/No, else OK.
  int escapeResult = 1;
};
// The layout of a set; false for a set the table does not list.
bool GetMessageButtons(int set, ButtonLayout& out);
// Three buttons with the program's own captions for a question whose
// answers are not Yes, No and Cancel: the first answers kResultYes (the
// default), the second kResultNo, the third (and Esc) kResultCancel.
ButtonLayout ThreeChoiceButtons(const char* first, const char* second, const char* third);

// The catalogue text of an error kind with the caller's text at "%s";
// kinds without a text give the caller's text unchanged.
std::string CatalogueText(const std::string& text, int kind);
// The longest command of the command language, in characters.
inline constexpr std::size_t kLongestCommand = 511;
// The message of a command refused for its length: a cut command could name
// another file than the one meant, so it is not run at all.
std::string CommandTooLongText(std::string_view command);
// The message of a command refused for a NUL character at `at` (before its
// end): read as a C string it would stop there, and a path or name cut
// short could name another file, so it is not run at all.
std::string CommandWithNulText(std::string_view command, std::size_t at);
// The message of an "add." request refused while a command of the program
// waits for a dialog: the dialog may hold the records the new element would
// move, so nothing is made.
std::string AddHeldByDialogText(std::string_view request);
// Mode 1: "Current %s setting successfully saved as default startup
// values."; any other mode the text itself.
std::string ConfirmationText(const std::string& text, int mode);
// One "Description|pattern|" filter entry of a file-type code; unlisted
// codes give the closing "All Files (*.*)|*.*||".
std::string GetFileFilter(int code);
// Whether the path ends in an extension that the code's filter names, in
// any letter case ("plan.JPEG" for JPEG pictures, "report.html" for HTML):
// an export keeps such an extension as the user typed it.
bool HasExtensionOfType(const std::string& path, int code);

// Shows a box and returns the result of the button pressed. The window
// implements it; tests answer through a scripted one.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual int Present(const std::string& title, const std::string& text, const ButtonLayout& buttons,
                      int kind) = 0;
  // The same box with its check box kDontShowAgainCaption shown unchecked;
  // `checked` tells whether the user ticked it. A presenter without the box
  // shows the plain one.
  virtual int PresentWithDontShow(const std::string& title, const std::string& text, const ButtonLayout& buttons,
                                  int kind, bool& checked) {
    checked = false;
    return Present(title, text, buttons, kind);
  }
};

// The caption of the message form's check box.
inline constexpr const char* kDontShowAgainCaption = "&Don't show me this again.";

// The error-log window.
class ErrorLog {
 public:
  virtual ~ErrorLog() = default;
  virtual void AddMessage(const std::string& text) = 0;
  // A numbered warning of the catalogue (-1 starts a batch, 0 closes the
  // log); the warnings counted since the batch started; emptied by the
  // command interpreter.
  virtual int AddWarning(int code, int a, int b) {
    (void)code, (void)a, (void)b;
    return 0;
  }
  virtual int WarningCount() const { return 0; }
  virtual void Reset() {}
};

// The property that marks a dialog which asks a script's own user (its input
// prompt, its shell question): shown even while a script runs.
inline constexpr const char* kAsksTheUserProperty = "olxAsksTheUser";

// The answer a box gets when nobody can be asked: OK for a plain message,
// otherwise the choice that changes nothing (Cancel, No, Old/Open). A
// question whose remote use must go ahead passes its answer explicitly.
int SafeAnswer(int set);

class MessageService : public MessageSink {
 public:
  MessageService(MessagePresenter* presenter, ErrorLog* log, const int* busyWord)
      : presenter_(presenter), log_(log), busyWord_(busyWord) {}
  void SetPresenter(MessagePresenter* presenter) { presenter_ = presenter; }
  MessagePresenter* Presenter() const { return presenter_; }
  void SetErrorLog(ErrorLog* log) { log_ = log; }
  ErrorLog* Log() const { return log_; }

  bool IsRemote() const;
  // Whether a dialog may wait for the user now. Not while a command of the
  // command language runs for another program or a script: then nothing
  // modal is shown. Messages go to the error log with their default answers
  // (Show); a file chooser counts as cancelled; an options dialog is taken
  // as confirmed with the options it would have shown; any other modal
  // dialog is closed with its Cancel by the program (see OrieluxProgram).
  // Only what a script asks of its user itself (its input prompt, its shell
  // question) is still shown.
  bool MayAsk() const { return !IsRemote(); }
  // For a dialog that was not shown because nobody may be asked: the error
  // log names it and what was taken instead. Returns false.
  bool NotAsked(const std::string& dialog, const std::string& taken);
  // NotAsked for a dialog whose Cancel was taken: the command that showed
  // it did nothing of what it names, and says so (CancelledCount).
  bool NotAskedCancelled(const std::string& dialog, const std::string& taken);
  // The message dialog. While a remote or script command runs: a message
  // (any kind but a question) goes to the error log; nothing is shown and
  // `remoteAnswer`, or the set's safe answer, is returned.
  int Show(const std::string& text, int set, int kind, std::optional<int> remoteAnswer = std::nullopt);
  // Show with the form's check box "&Don't show me this again." shown
  // unchecked; `dontShow` tells whether it was ticked (never while nobody
  // may be asked).
  int ShowWithDontShow(const std::string& text, int set, int kind, bool& dontShow,
                       std::optional<int> remoteAnswer = std::nullopt);
  // Button set 999 shows the buttons given here (the caller's own captions
  // and results), as the last call to this set them.
  void SetCustomButtons(const ButtonLayout& buttons) { custom_ = buttons; }
  // A catalogue text with set 0 and kind -999.
  int ShowErrorMessage(const std::string& text, int catalogueKind);
  // Set 0, kind -998.
  int ShowConfirmation(const std::string& text, int mode);

  // MessageSink (the model's messages).
  int ShowMessageDialog(const std::string& text, int buttons, int icon) override;
  int ShowCaptionedMessage(const std::string& caption, const std::string& text, int buttons, int icon) override;
  void LogMessage(const std::string& text) override;
  // How many lines went to the error log so far (a caller tells by the
  // count whether a command it ran said something there).
  int LoggedCount() const { return logged_; }
  // How many dialogs were taken as cancelled so far because nobody could be
  // asked (a caller tells by the count whether a command it ran did nothing).
  int CancelledCount() const { return cancelled_; }
  bool InputText(const std::string& title, const std::string& prompt, std::string& text) override;

  // Asks for a text; the window sets it (none: refused).
  std::function<bool(const std::string&, const std::string&, std::string&)> inputText;

 private:
  int ShowBox(const std::string& text, int set, int kind, std::optional<int> remoteAnswer, bool* dontShow,
              const std::string* caption = nullptr);

  MessagePresenter* presenter_;
  ErrorLog* log_;
  const int* busyWord_;
  int logged_ = 0;
  int cancelled_ = 0;
  ButtonLayout custom_{{{"", 0}, {"", 0}, {"&OK", 1}}, 2, 1};
};

}  // namespace olx::app
