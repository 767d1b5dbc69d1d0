#pragma once
// What the element editor asks of the program around it: message boxes,
// file, colour, input and print dialogs, help and the status line. The
// program gives the Qt dialogs (QtEditorServices; its file dialogs are the
// program's own, common/file_dialog.h); tests give scripted answers.
#include <cstdint>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

// The file-type filters of the dialogs, by code: 1 model files, 2 material
// libraries, 4 element (material) files, 16 IES, 22 24-hour profiles,
// 32 bitmaps, 33 SVG pictures, 37 JPEG, 99 all files.
std::string FileFilterText(int code);
// The Qt filter string of the codes, in order.
std::string JoinFileFilters(const std::vector<int>& codes);
// The same as the program's file dialog takes them: "description|patterns|"
// for each code, in order.
std::string BarFileFilters(const std::vector<int>& codes);

class EditorServices {
 public:
  // Button sets, icons and results of the program's message window.
  enum Buttons : int { kButtonsOk = 0, kButtonsOkCancel = 1, kButtonsYesNoCancel = 3, kButtonsYesNo = 4 };
  enum Icon : int { kIconNone = 0, kIconQuestion = 32, kIconWarning = 48, kIconInformation = 64 };
  enum Result : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

  virtual ~EditorServices() = default;
  virtual int ShowMessage(QWidget* parent, const std::string& text, int buttons, int icon) = 0;
  // An OK message with the box "&Don't show me this again."; dontShow
  // tells whether it was checked.
  virtual int ShowMessageOnce(QWidget* parent, const std::string& text, int icon, bool& dontShow) = 0;
  // File dialogs: the chosen path, or empty when cancelled; filterIndex
  // (1-based) tells the chosen filter. The open dialog starts in `folder`
  // (empty: wherever it was last).
  virtual std::string OpenFile(QWidget* parent, const std::string& title, const std::vector<int>& filters,
                               const std::string& folder, int& filterIndex) = 0;
  virtual std::string SaveFile(QWidget* parent, const std::string& title, const std::vector<int>& filters,
                               const std::string& fileName, int& filterIndex) = 0;
  virtual bool InputText(QWidget* parent, const std::string& title, const std::string& prompt,
                         std::string& text) = 0;
  // Colours are 0x00BBGGRR.
  virtual bool ChooseColour(QWidget* parent, std::int32_t& colour) = 0;
  // Sets up the printer (the print dialog); false when cancelled.
  virtual bool SetupPrinter(QWidget* parent, QPrinter& printer) = 0;
  virtual void ShowHelp(const std::string& topic) = 0;
  // The detail panel of the status line.
  virtual void ShowStatusDetail(const std::string& detail) = 0;
  // Whether Ctrl is held (the message and colour rules that Ctrl changes).
  virtual bool CtrlHeld() = 0;
};

// The program's services: Qt message boxes and dialogs, the program's file
// dialog (ShowFileDialog) and the help set's pages.
class QtEditorServices : public EditorServices {
 public:
  int ShowMessage(QWidget* parent, const std::string& text, int buttons, int icon) override;
  int ShowMessageOnce(QWidget* parent, const std::string& text, int icon, bool& dontShow) override;
  std::string OpenFile(QWidget* parent, const std::string& title, const std::vector<int>& filters,
                       const std::string& folder, int& filterIndex) override;
  std::string SaveFile(QWidget* parent, const std::string& title, const std::vector<int>& filters,
                       const std::string& fileName, int& filterIndex) override;
  bool InputText(QWidget* parent, const std::string& title, const std::string& prompt, std::string& text) override;
  bool ChooseColour(QWidget* parent, std::int32_t& colour) override;
  bool SetupPrinter(QWidget* parent, QPrinter& printer) override;
  void ShowHelp(const std::string& topic) override;
  void ShowStatusDetail(const std::string& detail) override;
  bool CtrlHeld() override;
};
