/*
 * Keeps spreadsheet workbooks in memory and writes them out as .xlsx files through libxlsxwriter.
 * Script operations come in through Command, which starts the link when needed, moves a current
 * range of rows and columns, and applies values, alignment or fonts to that range. Rows and
 * columns count from 1 here and are turned to the library's zero base only when a file is written.
 * Changed books that were not saved are written to a private folder when they are closed or the
 * link finishes. A running byte count, compared with a limit, holds down the memory that cells
 * take.
 */
#include "scripting/excel_link.h"

#include <xlsxwriter.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/private_folder.h"
#include "common/work_feedback.h"
#include "common/text_compare.h"
#include "scripting/command_text.h"

namespace olx::scripting {

namespace {

// The sheet's limits of the file format.
constexpr int kMaxRows = 1048576, kMaxColumns = 16384;
// Work on many cells asks its feedback whether to stop after this many.
constexpr std::size_t kCellsBetweenPolls = 4096;
constexpr std::size_t kSheetNameLength = 31;
// What a cell takes in the program: its node in the sheet's map with key
// and record, and the allocator's own bookkeeping; a text longer than a
// string holds in place takes its bytes besides.
constexpr std::size_t kCellBytes = 96;
std::size_t CellBytes(const ExcelCell& cell) { return cell.text.size() > 15 ? cell.text.capacity() + 1 : 0; }

// Tries the word at each position with letter case ignored, so "cent" is found in "Centre" as well
// as in "xlCenter". A text shorter than the word gives false without reading past its end.
bool Contains(std::string_view text, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
    if (EqualsIgnoringCase(text.substr(i, word.size()), word)) return true;
  return false;
}

// "A1" or "A1:C3" (the sheet's notation); false when it is not one.
bool ParseCellName(std::string_view text, int& row, int& column) {
  std::size_t i = 0;
  long c = 0, r = 0;
  while (i < text.size() && text[i] == '$') ++i;
  const std::size_t letters = i;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
    // Column letters are digits in base 26 that run from 1 to 26, not from 0: "AB" gives 1 * 26 +
    // 2 = 28. The limit is tested after each letter, so a long run of letters returns before the
    // number can overflow.
    c = c * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
    if (c > kMaxColumns) return false;
    ++i;
  }
  if (i == letters) return false;
  if (i < text.size() && text[i] == '$') ++i;
  const std::size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    r = r * 10 + (text[i] - '0');
    if (r > kMaxRows) return false;
    ++i;
  }
  // Anything after the digits refuses the whole text, and so does row 0. The outputs are set only
  // after this test, so on false the caller's values are unchanged.
  if (i == digits || i != text.size() || r < 1) return false;
  row = int(r);
  column = int(c);
  return true;
}

// A sheet name the format accepts: at most 31 characters, none of []:*?/\.
std::string SheetName(std::string_view wanted, const ExcelBook& book) {
  std::string name;
  for (char c : wanted) {
    if (name.size() >= kSheetNameLength) break;
    // strchr also finds the terminating zero of its list, so the test of c keeps a zero character
    // from counting as a forbidden one.
    name += std::strchr("[]:*?/\\", c) && c ? '_' : c;
  }
  while (!name.empty() && name.front() == '\'') name.erase(0, 1);
  while (!name.empty() && name.back() == '\'') name.pop_back();
  // Names are compared without letter case because a spreadsheet takes "Data" and "DATA" for the
  // same sheet.
  auto taken = [&book](const std::string& n) {
    return std::any_of(book.sheets.begin(), book.sheets.end(),
                       [&n](const ExcelSheet& s) { return EqualsIgnoringCase(s.name, n); });
  };
  if (name.empty() || taken(name)) {
    // Four characters are kept free for the number, so the name stays within 31 up to 9999. The
    // count starts after the sheets already there: a second "Report" in a book of one sheet
    // becomes "Report2", and an empty name there becomes "Sheet2".
    const std::string base = name.empty() ? "Sheet" : name.substr(0, kSheetNameLength - 4);
    for (int k = int(book.sheets.size()) + 1;; ++k) {
      std::string n = base + std::to_string(k);
      if (!taken(n)) return n;
    }
  }
  return name;
}

// A cell text the sheet holds as a number: the whole text read by strtod.
bool AsNumber(const std::string& text, double& value) {
  // strtod skips leading blanks by itself, so a text that starts with one is refused here and
  // stays text in the sheet.
  if (text.empty() || IsBlank(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  // The end must be reached exactly: "1e3" is the number 1000, while "12 kg" stays text. errno is
  // cleared before the call because strtod sets it only on a range error and never resets it.
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  return std::isfinite(value);
}

}  // namespace

// Each Latin-1 byte is its own Unicode code point, so those from 0x80 up become exactly two bytes:
// the top two bits go in the first and the low six in the second. 0xE9 becomes 0xC3 0xA9. The
// result can therefore be longer than the input.
std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      // Control characters other than tab and line ends are not allowed in
      // the file's text.
      out += (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ? ' ' : char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Gives a width only for columns whose fit flag is true; a flag set back to false leaves the
// column out. The width is the longest text in characters, a tenth more for bold, plus 2 and at
// most 255: ten bold characters give 10 * 1.1 + 2 = 13, and a fitted column without cells gives 2.
std::map<int, double> FittedColumnWidths(const ExcelSheet& sheet) {
  // One walk over the cells, not one a column: a sheet of a million cells
  // fitted across its 16,384 columns took hours.
  std::map<int, double> widest;
  for (const auto& [column, fit] : sheet.fitted)
    if (fit) widest[column] = 0.0;
  if (widest.empty()) return widest;
  for (const auto& [at, cell] : sheet.cells) {
    const auto it = widest.find(at.second);
    if (it != widest.end()) it->second = std::max(it->second, double(cell.text.size()) * (cell.bold ? 1.1 : 1.0));
  }
  for (auto& [column, width] : widest) width = std::min(255.0, width + 2.0);
  return widest;
}

// Writes to a temporary file and renames it over the target only once it is complete, so a failed
// or stopped write leaves an earlier file at that path as it was. On false, error holds the
// reason; stopped is set to true on a user's stop and is otherwise not touched, so the caller has
// to clear it.
bool WriteXlsxFile(const ExcelBook& book, const std::string& path, std::string& error, WorkFeedback* feedback,
                   bool* stopped) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = "the folder does not exist";
    return false;
  }
  // The temporary file lies in the target's own folder because a rename cannot cross file systems.
  const std::string temporary =
      (folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()))).string();
  // Cells are written row by row in order, so the worksheets need not be
  // held in memory (a large report stays quick).
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(temporary.c_str(), &options);
  if (!wb) {
    error = "the workbook cannot be made";
    return false;
  }
  // One format per combination of bold, italic and alignment.
  std::map<int, lxw_format*> formats;
  auto formatOf = [&](const ExcelCell& c) -> lxw_format* {
    // Bold is bit 0, italic bit 1 and the alignment starts at bit 2, so each combination has its
    // own key: bold and right-aligned is 1 | (3 << 2) = 13. Key 0 is a plain cell and needs no
    // format. The formats belong to the workbook, which frees them when it is closed.
    const int key = (c.bold ? 1 : 0) | (c.italic ? 2 : 0) | (c.align << 2);
    if (key == 0) return nullptr;
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(wb);
    if (c.bold) format_set_bold(f);
    if (c.italic) format_set_italic(f);
    if (c.align == 1) format_set_align(f, LXW_ALIGN_LEFT);
    if (c.align == 2) format_set_align(f, LXW_ALIGN_CENTER);
    if (c.align == 3) format_set_align(f, LXW_ALIGN_RIGHT);
    formats[key] = f;
    return f;
  };
  // The book's own sheets (never a copy: a large sheet is written as it is).
  static const std::vector<ExcelSheet> kOneEmptySheet{{"Sheet1", {}, {}, {}}};
  const std::vector<ExcelSheet>& sheets = book.sheets.empty() ? kOneEmptySheet : book.sheets;
  for (const ExcelSheet& s : sheets) {
    const std::string name = Latin1ToUtf8(s.name);
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
    // When the library refuses the name, the sheet is added under a default name of the library's
    // choosing, so its cells are still written.
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);
    if (!ws) continue;
    std::map<int, double> widths = s.widths;
    // Fitted widths are worked out now, from the final texts, and replace a width set earlier for
    // the same column.
    for (const auto& [column, width] : FittedColumnWidths(s)) widths[column] = width;
    for (const auto& [column, width] : widths)
      worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), std::clamp(width, 0.0, 255.0),
                           nullptr);
    std::size_t written = 0;
    // The map is ordered by row and then column, which is the order the constant memory mode
    // needs: once a later row is begun, an earlier one can no longer be written.
    for (const auto& [at, cell] : s.cells) {
      if (++written % kCellsBetweenPolls == 0 && feedback && feedback->Cancelled()) {
        // Closing is what frees the workbook, and it also finishes the temporary file, so the file
        // is removed after it and not before.
        workbook_close(wb);
        fs::remove(temporary, ec);
        error = "stopped by the user";
        if (stopped) *stopped = true;
        return false;
      }
      const lxw_row_t r = lxw_row_t(at.first - 1);
      const lxw_col_t c = lxw_col_t(at.second - 1);
      lxw_format* f = formatOf(cell);
      double number = 0.0;
      // A lone "=" is not a formula and is written as text. The formula test comes first, then the
      // number test, and what is left is a string.
      if (cell.text.size() > 1 && cell.text[0] == '=')
        worksheet_write_formula(ws, r, c, Latin1ToUtf8(cell.text).c_str(), f);
      else if (AsNumber(cell.text, number))
        worksheet_write_number(ws, r, c, number, f);
      else
        worksheet_write_string(ws, r, c, Latin1ToUtf8(cell.text).c_str(), f);
    }
  }
  // The library assembles the file in this call, so errors such as a full disk show up here. The
  // workbook is freed whatever the result.
  const lxw_error result = workbook_close(wb);
  if (result != LXW_NO_ERROR) {
    error = lxw_strerror(result);
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    error = ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// Returns the active sheet of the current book, or null when there is none, after bringing the
// active index back into range. The pointer goes into a vector, so it must not be kept across a
// call that adds or removes sheets or books.
ExcelSheet* ExcelLink::Sheet() {
  ExcelBook* b = Book();
  if (!b || b->sheets.empty()) return nullptr;
  b->active = std::clamp(b->active, 0, int(b->sheets.size()) - 1);
  return &b->sheets[std::size_t(b->active)];
}

// The new book becomes the current one with a single sheet, and the range returns to A1. The
// changed flag is not set here, and AddSheet relies on that to recognise a book nobody has used
// yet.
void ExcelLink::AddBook(std::string_view name) {
  books_.push_back({});
  book_ = int(books_.size()) - 1;
  ExcelBook& b = books_.back();
  b.sheets.push_back({SheetName(name.empty() ? "Sheet1" : name, b), {}, {}, {}});
  b.active = 0;
  row1_ = row2_ = column1_ = column2_ = 1;
}

void ExcelLink::AddSheet(std::string_view name) {
  if (!Book()) {
    AddBook(name);
    return;
  }
  ExcelBook& b = *Book();
  if (!b.changed && b.sheets.size() == 1 && b.sheets[0].cells.empty()) {
    // The new workbook's untouched first sheet is the one asked for.
    b.sheets.clear();
    // The old sheet is cleared first so that its name does not count as taken. Setting the changed
    // flag makes the next call add a second sheet instead of replacing this one.
    b.sheets.push_back({SheetName(name, b), {}, {}, {}});
    b.changed = true;
    row1_ = row2_ = column1_ = column2_ = 1;
    return;
  }
  b.sheets.push_back({SheetName(name, b), {}, {}, {}});
  b.active = int(b.sheets.size()) - 1;
  b.changed = true;
  b.saved = false;
  row1_ = row2_ = column1_ = column2_ = 1;
}

// Counts everything afresh after a book is removed, since EachCell only adds the difference made
// by the cells it touches.
void ExcelLink::Recount() {
  bytes_ = 0;
  for (const ExcelBook& b : books_)
    for (const ExcelSheet& sheet : b.sheets)
      for (const auto& cell : sheet.cells) bytes_ += kCellBytes + CellBytes(cell.second);
}

void ExcelLink::Start() {
  started_ = 1;
  AddBook("");
}

template <class F>
void ExcelLink::EachCell(F f) {
  ExcelSheet* s = Sheet();
  if (!s) return;
  // A range of at most a million cells: a whole-sheet range is not walked.
  const long long count = (long long)(row2_ - row1_ + 1) * (column2_ - column1_ + 1);
  if (count > 1000000) {
    Warn("warning: the range is too large for the spreadsheet link.");
    return;
  }
  Book()->changed = true;
  Book()->saved = false;
  std::size_t done = 0;
  for (int r = row1_; r <= row2_; ++r) {
    for (int c = column1_; c <= column2_; ++c) {
      auto [at, fresh] = s->cells.try_emplace({r, c});
      const std::size_t before = CellBytes(at->second);
      f(at->second, c);
      // The sum is unsigned and may wrap when a text gets shorter, but adding it still gives the
      // right total: going from 41 bytes to 0 takes 41 off.
      bytes_ += (fresh ? kCellBytes : 0) + CellBytes(at->second) - before;
      if (bytes_ > memoryRoom) {
        outOfRoom_ = true;
        return;  // the cells set stay
      }
    }
    // The stop is asked for between rows only, so a row is never left half done by it: with 16
    // columns that is every 256 rows.
    done += std::size_t(column2_ - column1_ + 1);
    if (done >= kCellsBetweenPolls) {
      done = 0;
      if (feedback && feedback->Cancelled()) return;  // the rows done stay
    }
  }
}

// Runs one operation and returns whether the link is still started: 1, or 0 after quitting or
// after a refused open on a link that was not running. Every other operation starts the link
// first, so there is a book and a sheet to work on.
int ExcelLink::Command(int operation, std::string_view text) {
  outOfRoom_ = false;
  if (!started_) {
    // Opening a workbook cannot be done; it starts nothing either.
    if (operation == kExcelOpen) {
      Warn("warning: the spreadsheet link cannot open an existing workbook ('" + std::string(text) + "').");
      return started_;
    }
    Start();
  }
  switch (operation) {
    case kExcelOpen:
      Warn("warning: the spreadsheet link cannot open an existing workbook ('" + std::string(text) + "').");
      break;
    case kExcelWorkbook: {
      // Workbooks(n) counts the open workbooks from 1; every one the link
      // holds was made in this run, so it can be chosen again. A workbook
      // of a file is never open here.
      const long n = std::atol(std::string(text).c_str());
      if (n >= 1 && n <= long(books_.size())) {
        book_ = int(n - 1);
        row1_ = row2_ = column1_ = column2_ = 1;
      } else {
        Warn("warning: the spreadsheet link cannot select an existing workbook ('" + std::string(text) + "').");
      }
      break;
    }
    case kExcelSaveAs: {
      ExcelBook* b = Book();
      if (!b) {
        Warn("warning: there is no workbook to save.");
        break;
      }
      std::string path(text);
      while (!path.empty() && IsBlank(static_cast<unsigned char>(path.back()))) path.pop_back();
      if (path.empty()) {
        Warn("warning: no file name to save the workbook as.");
        break;
      }
      // Only a name without an extension gets one: "report" becomes "report.xlsx", while
      // "report.v2" stays as it is.
      if (std::filesystem::path(path).extension().empty()) path += ".xlsx";
      std::string error;
      if (WriteXlsxFile(*b, path, error, feedback, &stopped_)) {
        b->saved = true;
        b->changed = false;
      } else {
        Warn("warning: could not save the workbook as '" + path + "': " + error + ".");
      }
      break;
    }
    case kExcelClose: {
      ExcelBook* b = Book();
      if (!b) break;
      // The book must be written before it is erased. The last remaining book then becomes
      // current, or none (-1), and books after the closed one move down a number for a later
      // choice by number.
      if (b->changed && !b->saved) ShowUnsaved(*b);
      books_.erase(books_.begin() + book_);
      book_ = int(books_.size()) - 1;
      Recount();
      row1_ = row2_ = column1_ = column2_ = 1;
      break;
    }
    case kExcelNewBook:
      AddBook(text);
      break;
    case kExcelNewSheet:
      AddSheet(text.size() >= 2 ? text : std::string_view());
      break;
    case kExcelRange: {
      std::string range(text);
      while (!range.empty() && IsBlank(static_cast<unsigned char>(range.back()))) range.pop_back();
      const std::size_t colon = range.find(':');
      int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
      // A single cell is parsed into both corners. The corners may come in either order, since
      // they are sorted below: "C3:A1" selects the same cells as "A1:C3". A bad text keeps the
      // range that was set before.
      const bool ok = colon == std::string::npos
                          ? ParseCellName(range, r1, c1) && ParseCellName(range, r2, c2)
                          : ParseCellName(std::string_view(range).substr(0, colon), r1, c1) &&
                                ParseCellName(std::string_view(range).substr(colon + 1), r2, c2);
      if (!ok) {
        Warn("warning: '" + range + "' is not a range of the sheet.");
        break;
      }
      row1_ = std::min(r1, r2);
      row2_ = std::max(r1, r2);
      column1_ = std::min(c1, c2);
      column2_ = std::max(c1, c2);
      break;
    }
    case kExcelCell: {
      long column = 1, row = 1;
      const std::string t(text);
      char* end = nullptr;
      // The column comes before the row, the reverse of the map's key: "3 5" is cell C5. A missing
      // or unreadable number becomes 1, and values past the sheet's limits are brought back to the
      // last row or column.
      column = std::strtol(t.c_str(), &end, 10);
      if (end != t.c_str()) row = std::strtol(end, &end, 10);
      if (column < 1) column = 1;
      if (row < 1) row = 1;
      row1_ = row2_ = int(std::min<long>(row, kMaxRows));
      column1_ = column2_ = int(std::min<long>(column, kMaxColumns));
      break;
    }
    case kExcelValue:
      EachCell([&text](ExcelCell& c, int) { c.text = std::string(text); });
      break;
    case kExcelColumn: {
      ExcelSheet* s = Sheet();
      if (!s) break;
      const std::string t(text);
      const bool fit = EqualsIgnoringCase(FirstWord(t), "fit");
      const double width = std::atof(t.c_str());
      for (int c = column1_; c <= column2_; ++c) {
        if (fit) {
          s->fitted[c] = true;
        } else {
          // An earlier fit has to be switched off, or it would replace this width when the file is
          // written.
          s->fitted[c] = false;
          s->widths[c] = std::clamp(width, 0.0, 255.0);
        }
      }
      Book()->changed = true;
      Book()->saved = false;
      break;
    }
    case kExcelAlign: {
      // The numbers are those WriteXlsxFile turns into formats: 1 left, 2 centre, 3 right. A text
      // that names neither centre nor right means left.
      const int align = Contains(text, "cent") ? 2 : Contains(text, "righ") ? 3 : 1;
      EachCell([align](ExcelCell& c, int) { c.align = align; });
      break;
    }
    case kExcelFont: {
      const bool italic = Contains(text, "italic"), bold = Contains(text, "bold");
      // Styles are only ever switched on, so naming "bold" after "italic" gives both.
      EachCell([italic, bold](ExcelCell& c, int) {
        if (italic) c.italic = true;
        if (bold) c.bold = true;
      });
      break;
    }
    case kExcelQuit:
      Finish();
      break;
    default:
      break;
  }
  return started_;
}

// Goes through two ordinary commands, so the current range is left on this cell and the link is
// started if it was not. The value is stored as formatted and read back as a number when the file
// is written, so precision lost here stays lost: "%g" turns 1234567 into "1.23457e+06".
int ExcelLink::WriteCell(int column, int row, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%d %d", column, row);
  Command(kExcelCell, text);
  // The format is the caller's own (never a script's text).
  std::snprintf(text, sizeof text, format ? format : "%g", value);
  return Command(kExcelValue, text);
}

// The file name joins the process id with a counter that goes up on every attempt, so names do not
// repeat within a run. The book is marked saved only after the write succeeds, and on false it
// still counts as unsaved.
bool ExcelLink::ShowUnsaved(ExcelBook& book) {
  std::string folder = privateFolder;
  if (folder.empty()) folder = PrivateBaseFolder();
  if (folder.empty()) {
    Warn("warning: there is no private folder for the workbook.");
    return false;
  }
  // A name of its own for each: a workbook still open in the spreadsheet
  // program is never overwritten by the next one.
  const std::string path = folder + "/Orielux-" + std::to_string(::getpid()) + "-" +
                           std::to_string(++shownCount_) + ".xlsx";
  std::string error;
  if (!WriteXlsxFile(book, path, error, feedback, &stopped_)) {
    Warn("warning: could not write the workbook: " + error + ".");
    return false;
  }
  book.saved = true;
  shownFiles.push_back(path);
  if (openDocument) openDocument(path);
  return true;
}

bool ExcelLink::HasUnsaved() const {
  return std::any_of(books_.begin(), books_.end(), [](const ExcelBook& b) { return b.changed && !b.saved; });
}

// Drops all books without writing them. The counter and list of shown files are kept, so a link
// started again goes on with new file names.
void ExcelLink::Abandon() {
  books_.clear();
  bytes_ = 0;
  book_ = -1;
  started_ = 0;
  row1_ = row2_ = column1_ = column2_ = 1;
}

void ExcelLink::Finish() {
  // Stopped while one was written, the others are not written either.
  for (ExcelBook& b : books_)
    if (b.changed && !b.saved && !ShowUnsaved(b) && stopped_) break;
  stopped_ = false;
  Abandon();
}

}  // namespace olx::scripting
