#pragma once
// The report writer: paragraph lines and tables of cells, written in one of
// six kinds (plain columns, boxed tables or separated values in the script
// output window, a text file, an HTML file with a stylesheet, a sheet of the
// spreadsheet link). A cell may start with a code in braces: L, C, R align,
// E marks an error, I italic, B or - emphasis, a digit the columns it spans.
// Files are written whole or not at all: a report into a folder that cannot
// be written does not start, and the file replaces an older one only when
// it was written to its end.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class AtomicFile;
class WorkFeedback;

namespace olx::scripting {

class ExcelLink;
class ScriptOutputWindow;

enum ReportKind : int {
  kReportPlain = 0, kReportBoxed = 1, kReportSeparated = 2, kReportTextFile = 3, kReportHtml = 4,
  kReportExcel = 5,
};

class ReportClass {
 public:
  static constexpr int kMaxColumns = 32;
  static constexpr std::size_t kMaxRowLength = 255;
  // A table holds at most the rows of a spreadsheet's sheet.
  static constexpr std::size_t kMaxTableRows = 1048576;

  ReportClass();
  ~ReportClass();
  ReportClass(const ReportClass&) = delete;
  ReportClass& operator=(const ReportClass&) = delete;

  // 1 ready, 0 cannot start, -1 the user cancelled the file dialog.
  int Open();
  void AddLine(std::string_view text, std::string_view style = {});
  // 1 for a table, 0 when the rows were written as paragraphs. Rows beyond
  // kMaxTableRows are left out.
  int AddTable(std::string_view caption, const std::vector<std::string>& rows, std::string_view split,
               int columns, int headerRows, int footerRows);
  int Close();
  bool IsOpen() const;
  std::string MakeTempFileName();
  int AttachOutputWindow();
  void ShowOutputWindow();

  // The fields callers set before Open.
  int kind = kReportPlain;
  std::string path;
  int useTempFile = 1;
  std::string separator = ",";
  int htmlCellSpacing = 1;
  int excelWidths[kMaxColumns];
  int excelRow = 1;

  // What the writer reaches: the output window, the spreadsheet link, a
  // save dialog ("" cancelled), the desktop's program for a finished file,
  // warning lines, whether a script or a peer's command runs now, the
  // stylesheet setting, the install folder and the private folder of
  // temporary reports ("" the user's private folder).
  ScriptOutputWindow* window = nullptr;
  ExcelLink* excel = nullptr;
  std::function<std::string(const std::string& title, const std::string& filter)> chooseFile;
  std::function<void(const std::string& path)> openDocument;
  std::function<void(const std::string& text)> warn;
  std::function<bool()> automationRunning;
  std::function<std::string()> stylesheetSetting;
  std::string installFolder;
  std::string privateFolder;
  // While set, a long table stops between its rows when it says so (the
  // rows written stay, the table is closed).
  WorkFeedback* feedback = nullptr;

 private:
  int FormatCell(std::string& row, std::string_view cell, int column, const int* widths, bool headerOrFooter);
  void Write(std::string_view text);
  void AppendLine(std::string_view line);
  void Warn(const std::string& text) {
    if (warn) warn(text);
  }

  std::unique_ptr<AtomicFile> file_;
  // The open file's own path: a caller may set `path` for the next report
  // before opening it, which closes this one first.
  std::string filePath_;
  // Temporary report files handed to the viewer in this run.
  std::set<std::string> shownTempFiles_;
  bool fileIsTemp_ = false;
  bool memo_ = false;
};

// Whether the desktop's program may be asked to open a report file: only
// text, separated values, HTML and spreadsheet files.
bool IsOpenableReportFile(const std::string& path);

// The cells of a row split at any of the split characters (runs count as
// one, leading ones are skipped).
std::vector<std::string_view> SplitReportRow(std::string_view row, std::string_view split);

}  // namespace olx::scripting
