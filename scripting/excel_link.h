#pragma once
// The spreadsheet link: numbered operations with one text argument over an
// in-memory workbook (sheets, cells, bold, italic, alignment, column widths),
// written as an .xlsx file by "save as". A workbook that is never saved (a
// spreadsheet report, a script's workbook at its end or at "quit") goes into
// the user's private folder and is opened with the desktop's program, as
// the visible spreadsheet program showed it. Existing workbooks cannot be
// opened or filled: those operations write a warning line and change
// nothing.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class WorkFeedback;

namespace olx::scripting {

struct ExcelCell {
  std::string text;  // as the program holds it (8-bit, Latin-1)
  bool bold = false, italic = false;
  int align = 0;  // 0 general, 1 left, 2 centre, 3 right
};

struct ExcelSheet {
  std::string name;
  std::map<std::pair<int, int>, ExcelCell> cells;  // (row, column), 1-based
  std::map<int, double> widths;                    // column -> width in characters
  std::map<int, bool> fitted;                      // columns fitted to their texts
};

struct ExcelBook {
  std::vector<ExcelSheet> sheets;
  int active = 0;
  bool saved = false;   // written since its last change
  bool changed = false;
};

// The operation numbers.
enum ExcelOperation : int {
  kExcelOpen = 1, kExcelSaveAs = 2, kExcelClose = 3, kExcelNewBook = 4, kExcelNewSheet = 5,
  kExcelWorkbook = 6, kExcelRange = 7, kExcelCell = 8, kExcelValue = 9, kExcelColumn = 10,
  kExcelAlign = 11, kExcelFont = 12, kExcelQuit = 99,
};

// Writes one workbook as an .xlsx file through a temporary file in the
// target's folder (the target is replaced only when the whole file was
// written); false with the reason in `error`. `feedback` (may be null) can
// stop the writing between its cells: nothing is written then, and
// `stopped` (may be null) is set.
bool WriteXlsxFile(const ExcelBook& book, const std::string& path, std::string& error,
                   WorkFeedback* feedback = nullptr, bool* stopped = nullptr);

// The widths of the sheet's fitted columns: from each one's longest text
// (bold texts wider), in one pass over the cells.
std::map<int, double> FittedColumnWidths(const ExcelSheet& sheet);

// Latin-1 text as UTF-8 (what the file format holds).
std::string Latin1ToUtf8(std::string_view text);

class ExcelLink {
 public:
  // The link flag: 1 once the link was started.
  int Command(int operation, std::string_view text);
  // Operation 8 at (column, row), then 9 with the value in the format (a
  // printf format for one double, e.g. "%0.2f"; at most 63 characters).
  int WriteCell(int column, int row, const char* format, double value);
  // Every workbook that was never saved goes to the private folder and is
  // opened with the desktop's program; the link is reset (as "quit").
  void Finish();
  // The workbooks go, unsaved and unshown (a stopped script's: writing a
  // large one would hold the program after the stop); the link is reset.
  void Abandon();
  int Started() const { return started_; }
  // Whether a workbook holds changes that were never saved (Finish shows it).
  bool HasUnsaved() const;

  // Warning lines (what cannot be done); a document to show with the
  // desktop's program; the folder of unsaved workbooks ("" the user's
  // private folder).
  std::function<void(const std::string&)> warn;
  std::function<void(const std::string&)> openDocument;
  std::string privateFolder;
  // While set, the work on many cells (a range's values, a workbook's
  // file) stops when it says so: a range is left as far as it came, a file
  // is not written.
  WorkFeedback* feedback = nullptr;
  // The most bytes the cells of every workbook may take (what is left of a
  // script's memory): a range's cells beyond it are not set, and
  // OutOfRoom() tells so until the next operation.
  std::size_t memoryRoom = std::size_t(-1);
  // About what the cells of every workbook take.
  std::size_t HeldBytes() const { return bytes_; }
  bool OutOfRoom() const { return outOfRoom_; }

  // For tests: the books and the current cell range.
  const std::vector<ExcelBook>& Books() const { return books_; }
  int ActiveBook() const { return book_; }
  int Row() const { return row1_; }
  int Column() const { return column1_; }
  // The files written for unsaved workbooks.
  std::vector<std::string> shownFiles;

 private:
  void Start();
  void Warn(const std::string& text) {
    if (warn) warn(text);
  }
  ExcelBook* Book() { return book_ >= 0 && book_ < int(books_.size()) ? &books_[std::size_t(book_)] : nullptr; }
  ExcelSheet* Sheet();
  void AddBook(std::string_view name);
  void AddSheet(std::string_view name);
  bool ShowUnsaved(ExcelBook& book);
  template <class F>
  void EachCell(F f);

  int started_ = 0;
  std::vector<ExcelBook> books_;
  int book_ = -1;
  int row1_ = 1, column1_ = 1, row2_ = 1, column2_ = 1;
  int shownCount_ = 0;
  std::size_t bytes_ = 0;
  bool outOfRoom_ = false;
  // Counts the bytes of every workbook's cells again (books or sheets gone).
  void Recount();
  bool stopped_ = false;  // a file's writing was stopped (by `feedback`)
};

// The link's operations by number, and a number written into a cell: the
// link flag (1 once the link started).
inline int ExcelCommand(ExcelLink& link, int operation, std::string_view text) {
  return link.Command(operation, text);
}
inline int ExcelWriteCell(ExcelLink& link, int column, int row, const char* format, double value) {
  return link.WriteCell(column, row, format, value);
}

}  // namespace olx::scripting
