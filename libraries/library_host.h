#pragma once
// What the libraries need from the program around them: the message routine,
// the status bar, the model's modified flag and change notices, finding a
// file that moved, and the model's write-error flag. The main program
// implements it over the building model's callbacks and its message window;
// tests use a recording double; the default host is silent.
#include <cstdint>
#include <string>

class ChunkWriter;

class LibraryHost {
 public:
  // Button sets, icons and results of the message routine (the values of
  // the program's message window).
  enum Buttons : int { kButtonsOk = 0, kButtonsOkCancel = 1, kButtonsYesNoCancel = 3, kButtonsYesNo = 4 };
  enum Icon : int { kIconNone = 0, kIconStop = 16, kIconQuestion = 32, kIconWarning = 48, kIconInformation = 64 };
  enum Result : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };
  // Kinds of the catalogue of error messages (the message routine puts the
  // text into the kind's wording).
  enum ErrorKind : int {
    kErrorPlain = -1,
    kErrorDisk = 0,     // "...Please check disk space and access privileges..."
    kErrorMemory = 1,   // "ERROR: Out of memory!..."
    kErrorCorrupt = 2,  // "...This file is most likely invalid or corrupt."
  };
  // Interface codes sent when libraries change.
  static constexpr int kElementsEdited = 286;
  static constexpr int kModelLoaded = 289;

  virtual ~LibraryHost() = default;

  // Shows a message window; returns the button pressed.
  virtual int ShowMessageDialog(const std::string& text, int buttons, int icon) {
    (void)text, (void)buttons, (void)icon;
    return kResultOk;
  }
  // Shows a catalogue error message of the kind with an OK button.
  virtual int ShowErrorMessage(const std::string& text, int kind) {
    (void)text, (void)kind;
    return kResultOk;
  }
  // Status bar texts. An empty message stands for none (the status bar then
  // shows the model's file name); an empty detail clears the detail.
  virtual void ShowStatus(const std::string& message, const std::string& detail) {
    (void)message, (void)detail;
  }
  virtual void UpdateInterface(int code) { (void)code; }
  // Sets the model's modified flag; unless `always`, only when the model
  // holds at least one object.
  virtual void SetModelModified(bool always) { (void)always; }
  // Finds a file that is not where it was expected (may ask the user);
  // 1 with a usable path in `path`, 0 when none. The default accepts the
  // path when the file exists.
  virtual int LocateFile(std::string& path, const char* extension);
  // Writes the "MATv401" chunk of the global layer-material library into a
  // library file being saved.
  virtual void WriteLayerMaterialChunk(ChunkWriter& writer) { (void)writer; }
  // The building model's `writeError`, set by chunk writers; none by default.
  virtual std::int32_t* WriteErrorFlag() { return nullptr; }
};

// A host that shows nothing and answers every question with OK.
LibraryHost& SilentLibraryHost();

// The host of a library being read from a file before it replaces the one in
// use: it passes on only the out-of-memory messages, to the real host, and
// remembers that one was shown, so that the reader does not then call the
// file corrupt as well.
class MemoryMessageRelay : public LibraryHost {
 public:
  explicit MemoryMessageRelay(LibraryHost& to) : to_(to) {}
  int ShowErrorMessage(const std::string& text, int kind) override;
  bool Shown() const { return shown_; }

 private:
  LibraryHost& to_;
  bool shown_ = false;
};
