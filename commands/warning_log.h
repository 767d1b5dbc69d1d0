#pragma once
// The error log's contents: lines of messages that could not be shown (a
// remote or script command was running, shown with "script error: ") and the
// numbered warnings of the checks before thermal calculations and exports,
// from one fixed catalogue, with their count. A click on a line selects what
// it names (ParseLineSelection). The window that shows it is in
// app/window/error_log_window.h.
#include <functional>
#include <string>
#include <vector>

class Model3DClass;

namespace olx::app {

inline constexpr const char* kErrorLogCaption = "ORIELUX: Error Messages.";
inline constexpr const char* kDiscrepancyCaption =
    "ORIELUX: The following modelling discrepancies may produce invalid results.";
inline constexpr const char* kScriptErrorPrefix = "script error: ";
// Codes of AddWarning with a meaning of their own.
inline constexpr int kWarningBatchStart = -1;
inline constexpr int kWarningBatchEnd = 0;
// The model option that repairs warning 1045 instead of logging it.
inline constexpr int kOptionFixAlternates = 0x8000;
// The log keeps at most this many lines: past it the oldest go, a tenth of
// the bound at a time (so that dropping costs no more per line than adding),
// and are counted.
inline constexpr int kLogLineLimit = 10000;
inline constexpr int kLogDropStep = kLogLineLimit / 10;

// The names a warning line needs; each optional.
struct WarningNames {
  std::function<std::string(int zone)> zone;
  std::function<std::string(int element)> element;  // "<<No_Material>>" for an invalid one
};

// What the window says of `dropped` earlier lines that are no longer kept,
// "" for none.
std::string DroppedLinesText(long long dropped);

// The catalogue line of a code, "" for a code that is not in the catalogue.
std::string FormatWarning(int code, int a, int b, const WarningNames& names);
// The element-type name of a type number (0..15), "<<Varies>>" otherwise.
const char* WarningTypeName(int type);
// The help anchor of a line: the integer it begins with, 0 without one.
int LineCode(const std::string& line);

// What a click on a line selects, in order.
struct LineSelectionStep {
  enum Kind {
    kSelectOnly,      // select the object alone (every other demoted)
    kMarkSelected,    // mark the object as being selected
    kSelectMaterial,  // the objects of this primary material
    kSelectZone,      // make this zone index current and select its objects
  };
  Kind kind;
  int value;
  bool operator==(const LineSelectionStep&) const = default;
};
struct LineSelection {
  std::vector<LineSelectionStep> steps;
  bool commit = false;  // the pending object selection is committed
};
LineSelection ParseLineSelection(const std::string& line);

class WarningLog {
 public:
  struct Host {
    Model3DClass* model = nullptr;  // remote-command state and the 1045 repair
    WarningNames names;
    // Show (true) or hide (false) the window.
    std::function<void(bool)> show;
    // The contents changed: lines were added at the end, or (Generation()
    // moved on) the log was emptied; the oldest may have been dropped.
    std::function<void()> changed;
  };
  WarningLog();
  explicit WarningLog(Host host) : h_(std::move(host)) {}
  Host& Connections() { return h_; }

  // Adds a line ("script error: " first while a remote or script command
  // runs) and shows the window: 1. With null: empties the log, resets the
  // count and the caption: 0.
  int AddMessage(const char* text);
  // -1 starts a batch (count 0, discrepancy caption, emptied, not shown);
  // 0 closes the window; a catalogue code adds its line and counts it (1045
  // with the repair preference copies b's alternate material to a instead:
  // the setter's result). Other codes do nothing. 0 unless repaired.
  int AddWarning(int code, int a, int b);
  // "Clear Messages": the lines only.
  void ClearLines();

  // The lines kept, oldest first.
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& Caption() const { return caption_; }
  int WarningCount() const { return count_; }
  // The oldest lines dropped since the log was last emptied.
  long long Dropped() const { return dropped_; }
  // Moves on each time the log is emptied, so that a view that shows the
  // lines knows to start again rather than append.
  long long Generation() const { return generation_; }

 private:
  void Empty();
  void Append(std::string line);
  void Changed() {
    if (h_.changed) h_.changed();
  }
  Host h_;
  std::vector<std::string> lines_;
  std::string caption_ = "ORIELUX: Error Messages";
  int count_ = 0;
  long long dropped_ = 0;
  long long generation_ = 0;
};

}  // namespace olx::app
