#pragma once
// An HTB2 model is a set of text files: the topology file (.TOP) names the
// building, services, meteorological and diary files; the building file the
// library, construction and layout files; the services file the heating,
// lighting, small-power, occupancy and ventilation files. A line that names
// a file holds a keyword and the name between single quotes:
//   BUILDING FILE 'house.bld'
// This finds those names, and says how the HTB2 programs (Windows programs,
// started through a launcher such as wine) are started on a model.
#include <string>
#include <vector>

namespace heatlens {

// Where a file button takes its file from.
enum class ModelSource { kTopItself, kTopFile, kBuildingFile, kServicesFile, kAsk };

struct ModelFileButton {
  const char* caption;  // "TOP", "MET", ...
  const char* hint;     // "Edit TOP file..."
  ModelSource source;
  const char* keyword;  // searched in the source file ("" for none)
};
// The fourteen buttons, in their two rows.
const std::vector<ModelFileButton>& ModelFileButtons();

inline constexpr const char* kBuildingFileKeyword = "BUILDING FILE";
inline constexpr const char* kServicesFileKeyword = "SERVICES FILE";
inline constexpr std::uintmax_t kMaxModelFileBytes = 16u << 20;

struct ModelEntry {
  bool found = false;    // a line with the keyword was found (the name may be empty)
  std::string name;      // the text between the quotes
  std::string caption, message;  // why nothing was found
};

// The first line holding the keyword (exactly, letter case counting): the
// name is the text after the first single quote from the keyword on, up to
// the closing quote. A name holding control characters is refused.
ModelEntry FindModelFileEntry(const std::string& file, const std::string& keyword);
ModelEntry FindModelEntryInText(const std::string& text, const std::string& keyword, const std::string& file);

// A name written in a model file as a path: '\' becomes '/', and a relative
// name is taken from the folder of the file that names it.
std::string ModelFilePath(const std::string& namingFile, const std::string& name);

// Why a path cannot be opened as a model file ("" when it can be tried):
// shorter than 3 characters or a label's placeholder ("[...").
std::string InvalidModelFileName(const std::string& path);
inline constexpr const char* kInvalidModelFileMessage =
    "Invalid filename - load failed.\nUse the 'Load Model File...' button\nto select a valid TOP file.";

// How an outside program is started: by argument list, never through a shell.
struct ProgramStart {
  std::string program;
  std::vector<std::string> arguments;
  std::string workingFolder;
  std::string problem;  // "" when it can be started; else why not
};

// The HTB2 programs' file names: the processor is both what "RUN PROCESSOR"
// starts and the file "Locate HTB2 Directory..." offers.
inline constexpr const char* kProcessorProgram = "htbwin.exe";
inline constexpr const char* kSchemeProgram = "Scheme.exe";

// The processor ("htbwin.exe -frq <top>") and the scheme editor
// ("Scheme.exe <building file>") from the HTB2 folder, through the launcher
// when one is set. A missing program, launcher or model file is a problem.
ProgramStart ProcessorStart(const std::string& htb2Home, const std::string& launcher, const std::string& topFile);
ProgramStart SchemeStart(const std::string& htb2Home, const std::string& launcher, const std::string& topFile,
                         const std::string& buildingFile);
// A program name found as given (a path) or on PATH: "" when not found.
std::string FindProgram(const std::string& name);

}  // namespace heatlens
