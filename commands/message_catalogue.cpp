/*
 * Builds the texts, titles and button sets of the program's message boxes and decides whether a
 * box appears at all. The Show functions funnel into ShowBox, which first checks the shared busy
 * word: while a remote command runs, nothing is presented and an answer is returned at once.
 * Otherwise it resolves the button set and hands title, text and buttons to the presenter, or
 * takes the default answer when there is none. The file filters also live here, and the extension
 * test reads its patterns from them, so a type's extensions are written once.
 */
#include "commands/message_catalogue.h"

#include <algorithm>
#include <cctype>

#include "model/model3d.h"

namespace olx::app {

const char* MessageTitleWord(int kind) {
  switch (kind) {
    case kKindError: return "Error";
    case kKindQuestion: return "What To Do?";
    case kKindWarning: return "Warning";
    case kKindAborting: return "Aborting Command";
    case kKindConfirmation: return "Confirmation";
    default: return "Message";
  }
}

std::string MessageTitle(int kind) { return std::string("ORIELUX: ") + MessageTitleWord(kind); }

int MessageIconImage(int kind) {
  switch (kind) {
    case kKindError:
    case kKindAborting: return 0;
    case kKindQuestion: return 2;
    default: return 1;
  }
}

ButtonLayout ThreeChoiceButtons(const char* first, const char* second, const char* third) {
  ButtonLayout b;
  b.buttons[0] = {first, kResultYes};
  b.buttons[1] = {second, kResultNo};
  b.buttons[2] = {third, kResultCancel};
  b.defaultButton = 0;
  b.escapeResult = kResultCancel;
  return b;
}

bool GetMessageButtons(int set, ButtonLayout& out) {
  auto make = [&](MessageButton a, MessageButton b, MessageButton c, int def) {
    out.buttons[0] = a;
    out.buttons[1] = b;
    out.buttons[2] = c;
    out.defaultButton = def;
    // Closing the box: Cancel when the set has it, No for Yes/No, else OK.
    out.escapeResult = kResultOk;
    for (const MessageButton& x : out.buttons)
      if (x.result == kResultNo && x.caption[0]) out.escapeResult = kResultNo;
    // Runs after the No loop so that Cancel wins: a Yes/No/Cancel set passes both tests, and
    // swapping the loops would make closing the box mean No.
    for (const MessageButton& x : out.buttons)
      if (x.result == kResultCancel) out.escapeResult = kResultCancel;
    return true;
  };
  const MessageButton none{};
  switch (set) {
    // Unused slots come first, which keeps the real buttons at the end of the three. The last
    // argument counts slots, not visible buttons, so the lone OK in the third slot has default 2.
    case kSetOk: return make(none, none, {"&OK", 1}, 2);
    case kSetOkCancel: return make(none, {"&OK", 1}, {"&Cancel", 2}, 1);
    case kSetYesNoCancel: return make({"&Yes", 6}, {"&No", 7}, {"&Cancel", 2}, 0);
    case kSetYesNo: return make(none, {"&Yes", 6}, {"&No", 7}, 1);
    case kSetOkCancelSettings: return make({"&OK", 1}, {"&Cancel", 2}, {"&Settings...", 4}, 0);
    // New and Old return the same results as Yes and No, so a caller tests for 6 or 7 whatever the
    // captions say.
    case kSetNewOldCancel: return make({"&New", 6}, {"&Old", 7}, {"&Cancel", 2}, 0);
    case kSetOkHelp: return make(none, {"&OK", 1}, {"&Help...", 4}, 1);
    case kSetImportOpenCancel: return make({"&Import", 6}, {"&Open", 7}, {"&Cancel", 2}, 0);
    default: return false;
  }
}

// Stands in for the user when a remote command must not wait for a click. It gives the answer that
// declines, No or Cancel, except where OK is the set's plain acknowledgement.
int SafeAnswer(int set) {
  switch (set) {
    case kSetKeepCaptions: return kResultCancel;
    case kSetOk:
    case kSetOkHelp: return kResultOk;
    case kSetYesNo: return kResultNo;
    default: return kResultCancel;
  }
}

std::string CatalogueText(const std::string& text, int kind) {
  // The kinds the model reports come from its own catalogue.
  const char* format = nullptr;
  switch (kind) {
    case 6:
      format =
          "ERROR: Could not update the shared settings.  You do not appear to have "
          "sufficient access rights.  The following values were stored in your personal settings "
          "instead:\n %s";
      break;
    case 9:
      format = "Nothing currently selected.\nPlease select the object(s) you wish to %s and try again.";
      break;
    case 10:
      return "No cutting plane defined.\nFirst assign a plane or single segment line as the cutting "
             "plane and try again.";
    default: return FormatErrorMessage(text, kind);
  }
  std::string out(format);
  // Each format above must contain %s: without it find returns npos and replace throws
  // std::out_of_range. The text is pasted in, not formatted, so a percent sign inside it does no
  // harm. For kind 9 the text is a verb: "delete" gives "you wish to delete and try again".
  out.replace(out.find("%s"), 2, text);
  return out;
}

std::string CommandTooLongText(std::string_view command) {
  constexpr std::size_t kShown = 80;
  std::string shown(command.substr(0, kShown));
  if (command.size() > kShown) shown += "...";
  return "ERROR: Command not run: it is " + std::to_string(command.size()) + " characters long, and a command may " +
         "have at most " + std::to_string(kLongestCommand) + ".\n\n" + shown;
}

std::string CommandWithNulText(std::string_view command, std::size_t at) {
  constexpr std::size_t kShown = 80;
  // The excerpt stops at the NUL or at 80 characters, whichever comes first. A NUL at 10 shows 10
  // characters without dots; one at 200 shows 80 followed by "...".
  std::string shown(command.substr(0, std::min(at, kShown)));
  if (at > kShown) shown += "...";
  return "ERROR: Command not run: it holds a NUL character after its first " + std::to_string(at) +
         " characters, which would cut it short there.\n\n" + shown;
}

std::string AddHeldByDialogText(std::string_view request) {
  constexpr std::size_t kShown = 80;
  std::string shown(request.substr(0, kShown));
  if (request.size() > kShown) shown += "...";
  return "ERROR: Request not carried out while a dialog of the program is open: close the dialog and ask "
         "again.\n\n" + shown;
}

std::string ConfirmationText(const std::string& text, int mode) {
  // In mode 1 the text is the name of a setting, not a full message; in other modes it passes
  // through unchanged.
  if (mode != 1) return text;
  return "Current " + text + " setting successfully saved as default startup values.";
}

// Each entry is a label, a bar, the patterns and a closing bar, so entries can be joined into one
// dialog filter. The default ends in two bars, which closes the list, so it has to come last.
// HasExtensionOfType parses this layout.
std::string GetFileFilter(int code) {
  switch (code) {
    case 1: return "Orielux Model Files (*.OLX)|*.olx|";
    case 2: return "Material Library Files (*.LIB)|*.LIB|";
    case 3: return "Schedule Library Files (*.SLF)|*.SLF|";
    case 4: return "Element Library Files (*.ELF)|*.elf|";
    case 5: return "Ray/Particle Files (*.RAY)|*.ray|";
    case 6: return "Analysis Grid Files (*.GRD)|*.grd|";
    case 9: return "Orielux v3.0 Files (*.ZON)|*.zon|";
    case 10: return "ASCII Model Files (*.MOD)|*.mod|";
    case 11: return "AutoCAD DXF Files (*.DXF)|*.dxf|";
    case 12: return "3D Studio Files (*.3DS)|*.3ds|";
    case 13: return "Radiance Scene Files (*.RAD)|*.rad|";
    case 14: return "EnergyPlus Input Data File (*.IDF)|*.idf|";
    case 15: return "VRML Scene Files (*.WRL)|*.wrl|";
    case 16: return "IES Lighting Data (*.IES)|*.ies|";
    case 17: return "POVRay Scene Files (*.POV)|*.pov|";
    case 18: return "Radiance Octree Files (*.OCT)|*.oct|";
    case 19: return "Stereo Lithography File (*.STL)|*.stl|";
    case 20: return "Weather Data Files (*.WEA)|*.wea|";
    case 21: return "Hourly Schedule Data (*.SCH)|*.sch|";
    case 22: return "24Hr Profile Data (*.PFL)|*.pfl|";
    case 30: return "Text Files (*.TXT)|*.txt|";
    case 31: return "Comma Separated Values (*.CSV)|*.csv|";
    case 32: return "Bitmap Picture (*.BMP)|*.bmp|";
    case 33: return "SVG Picture (*.SVG)|*.svg|";
    case 34: return "Executable Files (*.EXE)|*.exe|";
    case 35: return "HTML Files (*.HTML)|*.htm;*.html|";
    case 36: return "HPGL Plot File (*.PLT)|*.plt;*.hgl|";
    case 37: return "JPEG Image (*.JPG)|*.jpg;*.jpeg|";
    case 41: return "HTB2 Building Files (*.BLD)|*.bld|";
    case 42: return "CheNATH Scratch File (*.*)|*.*|";
    case 43: return "ESP-r Input Files (*.CFG)|*.cfg|";
    case 50: return "CFD Output File (*.*)|*.*|";
    case 51: return "Ventara CFD Geometry File (*.GEO)|*.geo;*.txt|";
    case 60: return "Formated ASCII Data (*.TXT)|*.txt|";
    case 61: return "Radiance Pt Data (*.DAT)|*.dat|";
    default: return "All Files (*.*)|*.*||";
  }
}

bool HasExtensionOfType(const std::string& path, int code) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // Refuses a dot that belongs to a directory, as in "/v1.2/plan", and a name that ends in its
  // dot, as in "plan.".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 >= path.size()) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::string filter = GetFileFilter(code);
  // The patterns are the filter's second field: "*.htm;*.html".
  const std::size_t bar = filter.find('|');
  if (bar == std::string::npos) return false;
  const std::string patterns = filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1);
  std::size_t at = 0;
  while (at < patterns.size()) {
    std::size_t end = patterns.find(';', at);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(at, end - at);
    for (char& c : pattern) c = char(std::tolower(static_cast<unsigned char>(c)));
    // For "/a/plan.HTM" and code 35 the extension is "htm" and the first pattern "*.htm" matches.
    // A "*.*" pattern leaves just "*", which is not treated as a wildcard, so a type such as 50
    // matches no path.
    if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 && pattern.substr(2) == extension && extension != "*")
      return true;
    at = end + 1;
  }
  return false;
}

bool MessageService::IsRemote() const { return busyWord_ && *busyWord_ == kRemoteCommand; }

// The false result lets a caller return this directly as the outcome of a dialog that was not
// shown. The count rises even when there is no log to write to.
bool MessageService::NotAsked(const std::string& dialog, const std::string& taken) {
  ++logged_;
  if (log_)
    log_->AddMessage("\"" + dialog + "\" was not shown while a command of another program or a script ran: " + taken +
                     ".");
  return false;
}

bool MessageService::NotAskedCancelled(const std::string& dialog, const std::string& taken) {
  ++cancelled_;
  return NotAsked(dialog, taken);
}

int MessageService::Show(const std::string& text, int set, int kind, std::optional<int> remoteAnswer) {
  return ShowBox(text, set, kind, remoteAnswer, nullptr);
}

int MessageService::ShowWithDontShow(const std::string& text, int set, int kind, bool& dontShow,
                                     std::optional<int> remoteAnswer) {
  // Cleared first because a remote command or an absent presenter returns without touching it.
  dontShow = false;
  return ShowBox(text, set, kind, remoteAnswer, &dontShow);
}

int MessageService::ShowBox(const std::string& text, int set, int kind, std::optional<int> remoteAnswer,
                            bool* dontShow, const std::string* caption) {
  if (IsRemote()) {
    // Questions are left out of the log here because they are answered, not reported. An answer
    // supplied by the caller takes precedence over SafeAnswer.
    if (kind != kKindQuestion) {
      ++logged_;
      if (log_) log_->AddMessage(text);
    }
    return remoteAnswer ? *remoteAnswer : SafeAnswer(set);
  }
  ButtonLayout buttons;
  if (set == kSetKeepCaptions)
    buttons = custom_;
  else if (!GetMessageButtons(set, buttons))
    GetMessageButtons(kSetOk, buttons);
  // Comes after the set is resolved, since the default button's result is the answer, for example
  // Yes for a Yes/No set.
  if (!presenter_) return buttons.buttons[buttons.defaultButton].result;
  if (dontShow) return presenter_->PresentWithDontShow(MessageTitle(kind), text, buttons, kind, *dontShow);
  return presenter_->Present(caption ? *caption : MessageTitle(kind), text, buttons, kind);
}

int MessageService::ShowErrorMessage(const std::string& text, int catalogueKind) {
  // The catalogue kind picks the wording only; the box itself is of the aborting kind, so under a
  // remote command the text is logged and OK is returned.
  return Show(CatalogueText(text, catalogueKind), kSetOk, kKindAborting);
}

int MessageService::ShowConfirmation(const std::string& text, int mode) {
  return Show(ConfirmationText(text, mode), kSetOk, kKindConfirmation);
}

int MessageService::ShowMessageDialog(const std::string& text, int buttons, int icon) {
  return Show(text, buttons, icon);
}

int MessageService::ShowCaptionedMessage(const std::string& caption, const std::string& text, int buttons, int icon) {
  // The caption reaches the presenter but not the log: under a remote command just the text is
  // recorded.
  return ShowBox(text, buttons, icon, std::nullopt, nullptr, &caption);
}

void MessageService::LogMessage(const std::string& text) {
  ++logged_;
  if (log_) log_->AddMessage(text);
}

bool MessageService::InputText(const std::string& title, const std::string& prompt, std::string& text) {
  // Text is left as it was when nobody can be asked, so the caller must check the result before
  // using it as input.
  if (IsRemote() || !inputText) return false;
  return inputText(title, prompt, text);
}

}  // namespace olx::app
