/*
 * Writes a report of lines and tables to the output window, a text or HTML file, or a spreadsheet,
 * as `kind` says. Open readies the target, AddLine and AddTable send the content, and Close
 * finishes it, so `kind` has to stay the same between them. A table is gone through twice, first
 * to measure its columns and then to write them cell by cell through FormatCell. Files are built
 * in an AtomicFile that only Close commits, while the spreadsheet's current row and widest columns
 * are carried from call to call until Close applies the widths.
 */
#include "scripting/report_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "common/atomic_file.h"
#include "common/html_text.h"
#include "common/private_folder.h"
#include "common/text_compare.h"
#include "common/work_feedback.h"
#include "scripting/excel_link.h"
#include "scripting/script_output.h"
#include "scripting/script_output.h"

namespace olx::scripting {

namespace {

// A long table asks its feedback whether to stop after this many rows.
constexpr int kRowsBetweenPolls = 1024;
// Single bits, so that one code can combine several, as {RB} does.
constexpr int kFlagLeft = 1, kFlagCentre = 2, kFlagRight = 4, kFlagError = 8, kFlagItalic = 16,
              kFlagEmphasis = 32;

// What a cell's leading {...} code asks for, and the cell's text. The text is a view into the row
// it came from and is valid only as long as that row.
struct CellCode {
  int flags = 0;
  int span = 1;
  std::string_view text;      // trimmed
  std::size_t measured = 0;   // characters after the code
};

// Splits an optional code in braces from the cell. For "{2C} Total " the span is 2, the centre
// flag is set, `measured` is 7 and the text is "Total". Unknown letters are ignored.
CellCode ParseCell(std::string_view cell) {
  CellCode c;
  std::string_view text = cell;
  if (!cell.empty() && cell[0] == '{') {
    const std::size_t close = cell.find('}');
    // A brace that is never closed is no code: the whole cell is then kept as text.
    if (close != std::string_view::npos) {
      for (char ch : cell.substr(1, close - 1)) {
        switch (ch) {
          case 'L': case 'l': c.flags |= kFlagLeft; break;
          case 'C': case 'c': c.flags |= kFlagCentre; break;
          case 'R': case 'r': c.flags |= kFlagRight; break;
          case 'E': case 'e': c.flags |= kFlagError; break;
          case 'I': case 'i': c.flags |= kFlagItalic; break;
          case 'B': case 'b': case '-': c.flags |= kFlagEmphasis; break;
          default:
            // Each digit counts by itself and the last one wins, so {12} spans 2 columns. A 0
            // becomes 1, which keeps the span fit to divide by when AddTable measures.
            if (ch >= '0' && ch <= '9') c.span = std::max(1, ch - '0');
            break;
        }
      }
      text = cell.substr(close + 1);
    }
  }
  // Taken before the blanks are trimmed, so blanks around a text widen its column although they
  // are not written.
  c.measured = text.size();
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  c.text = text;
  return c;
}

std::string Upper(std::string_view text) {
  std::string s(text);
  // The cast is needed because toupper is undefined for negative values, which a plain char may
  // hold for bytes above 127.
  for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Fills up with blanks but never cuts: a text longer than the width comes back whole and pushes
// the rest of its row to the right.
std::string Padded(std::string_view text, int width, bool right) {
  std::string s(text);
  if (int(s.size()) < width) {
    const std::string blanks(std::size_t(width) - s.size(), ' ');
    s = right ? blanks + s : s + blanks;
  }
  return s;
}

const char* const kTextFilter =
    "Text Files (*.TXT)|*.txt|Comma Separated Values (*.CSV)|*.csv|All Files (*.*)|*.*||";
const char* const kHtmlFilter = "HTML Files (*.HTML)|*.htm;*.html|All Files (*.*)|*.*||";

}  // namespace

// Judges by the extension alone, ignoring case. Close uses it to decide whether to open a written
// report; it does not keep a file from being written.
bool IsOpenableReportFile(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  for (const char* ok : {".txt", ".csv", ".html", ".htm", ".xlsx"})
    if (EqualsIgnoringCase(ext, ok)) return true;
  return false;
}

// Each character of `split` separates by itself, and a run of them counts as one separator, so
// "a,,b" split at "," gives two cells and an empty cell cannot be expressed this way. The cells
// are views into `row`, which must outlive them.
std::vector<std::string_view> SplitReportRow(std::string_view row, std::string_view split) {
  std::vector<std::string_view> cells;
  std::size_t i = 0;
  while (i < row.size()) {
    while (i < row.size() && split.find(row[i]) != std::string_view::npos) ++i;
    if (i >= row.size()) break;
    const std::size_t start = i;
    while (i < row.size() && split.find(row[i]) == std::string_view::npos) ++i;
    cells.push_back(row.substr(start, i - start));
  }
  return cells;
}

// -1 marks a column that no table has used; Close leaves such columns alone.
ReportClass::ReportClass() { std::fill(std::begin(excelWidths), std::end(excelWidths), -1); }

ReportClass::~ReportClass() = default;

// True for the file kinds only: reports to the window or the spreadsheet never set file_.
bool ReportClass::IsOpen() const { return file_ != nullptr; }

// Sets `path` as well as returning it. Without a private folder it stays empty, which Open takes
// as a failure.
std::string ReportClass::MakeTempFileName() {
  std::string folder = privateFolder.empty() ? PrivateBaseFolder() : privateFolder;
  const char* ext = kind == kReportTextFile ? ".txt" : kind == kReportHtml ? ".html" : ".tmp";
  path.clear();
  if (folder.empty()) return path;
  // A file already handed to the viewer in this run is not written over:
  // the viewer reads it after the script has gone on, and would show the
  // next report in place of this one.
  path = folder + "/Orielux" + ext;
  // Tries the plain name first, then -2, -3 and so on. Names enter the set only when Close has a
  // written report to show, so a temporary file that never got that far has its name used again.
  for (int n = 2; shownTempFiles_.count(path); ++n) path = folder + "/Orielux-" + std::to_string(n) + ext;
  return path;
}

// Sets memo_, without which AppendLine and ShowOutputWindow do nothing. The window is prepared
// only when it does not exist yet.
int ReportClass::AttachOutputWindow() {
  if (!window) return 0;
  if (!window->Exists() && !window->Prepare(1, false)) return 0;
  memo_ = true;
  return 1;
}

void ReportClass::ShowOutputWindow() {
  if (!window || !memo_ || !window->Exists()) return;
  // An unset automationRunning counts as no script running, and so passes 1.
  window->ShowKeepingText(automationRunning && automationRunning() ? 0 : 1);
}

void ReportClass::Write(std::string_view text) {
  if (file_) file_->write(text.data(), qint64(text.size()));
}

void ReportClass::AppendLine(std::string_view line) {
  // Cut as the script's own output is: a line of megabytes is no line to
  // lay out in one piece.
  if (memo_ && window) AddCutLines(*window, line);
}

// Returns 1 when the report can be written, 0 when it cannot and -1 when the user chose no file;
// for the spreadsheet it is the link's own result.
int ReportClass::Open() {
  // A file still open from an earlier report is committed first, since its content would otherwise
  // be lost when file_ is replaced.
  if (file_) Close();
  std::fill(std::begin(excelWidths), std::end(excelWidths), -1);
  int result = 0;
  switch (kind) {
    case kReportPlain:
    case kReportBoxed:
    case kReportSeparated:
      if (!memo_ && !AttachOutputWindow()) return 0;
      // memo_ may still be set from an earlier report whose window is gone by now, so the window
      // is checked again before it is cleared.
      if (!window->Exists() && !window->Prepare(1, false)) return 0;
      window->ClearText();
      result = 1;
      break;
    case kReportTextFile:
    case kReportHtml: {
      if (!useTempFile) {
        if (!chooseFile) return 0;
        const std::string chosen = chooseFile("Select Output File...", kind == kReportHtml ? kHtmlFilter : kTextFilter);
        if (chosen.empty()) return -1;
        path = chosen;
      } else {
        MakeTempFileName();
      }
      if (path.empty()) return 0;
      auto file = std::make_unique<AtomicFile>(path);
      if (!file->Open()) return 0;
      // Handed over only once the file is open, so a failed Open leaves IsOpen false.
      file_ = std::move(file);
      // Kept apart from `path` and useTempFile, which can be given new values before Close needs
      // to know what was opened.
      filePath_ = path;
      fileIsTemp_ = useTempFile != 0;
      if (kind == kReportHtml) {
        std::string css = stylesheetSetting ? stylesheetSetting() : std::string(".");
        // A setting of fewer than three characters, such as the "." used when none is set, names
        // no stylesheet, and the one in the install folder is taken.
        if (css.size() < 3) css = installFolder + "/Orielux.css";
        Write("<html>\n<head>\n<title>SUMMARY REPORT - ORIELUX v5.20</title>\n");
        Write("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n");
        Write("<link rel=\"stylesheet\" href=\"" + HtmlEscaped(css) + "\">\n");
        Write("</head>\n<body>\n");
      }
      result = 1;
      break;
    }
    case kReportExcel:
      if (!excel) return 0;
      result = excel->Command(kExcelNewSheet, "");
      break;
    default:
      return 0;
  }
  // Spreadsheet rows are numbered from 1. The row is reset and counted for the other kinds too,
  // where nothing reads it.
  excelRow = 1;
  return result;
}

// The style matters in HTML and the spreadsheet only. There h1 to h3 become headings or fonts; in
// HTML any other style becomes the class of a paragraph.
void ReportClass::AddLine(std::string_view text, std::string_view style) {
  switch (kind) {
    case kReportPlain:
    case kReportBoxed:
    case kReportSeparated:
      AppendLine(text);
      break;
    case kReportTextFile:
      Write(text);
      Write("\n");
      break;
    case kReportHtml: {
      const std::string t = HtmlEscaped(text);
      if (style.empty())
        Write("<p>" + t + "</p>\n");
      else if (EqualsIgnoringCase(style, "h1") || EqualsIgnoringCase(style, "h2") || EqualsIgnoringCase(style, "h3")) {
        const std::string tag(1, 'h');
        // Only the digit is taken from the style, so "H2" still gives the tag h2.
        const std::string h = tag + style[1];
        Write("<" + h + ">" + t + "</" + h + ">\n");
      } else {
        Write("<p class=\"" + HtmlEscaped(style) + "\">" + t + "</p>\n");
      }
      break;
    }
    case kReportExcel:
      if (!text.empty() && excel) {
        // The cell command takes column then row and comes first, because the font and value
        // commands name no cell themselves.
        excel->Command(kExcelCell, "1 " + std::to_string(excelRow));
        if (EqualsIgnoringCase(style, "h1")) excel->Command(kExcelFont, "bold");
        if (EqualsIgnoringCase(style, "h2")) excel->Command(kExcelFont, "bold italic");
        if (EqualsIgnoringCase(style, "h3")) excel->Command(kExcelFont, "italic");
        excel->Command(kExcelValue, text);
      }
      break;
    default:
      break;
  }
  // Counted for an empty text as well, which leaves a blank row in the spreadsheet.
  ++excelRow;
}

// Writes one cell in the form `kind` needs: window kinds append it to `row`, file kinds write it
// straight to the file and the spreadsheet gets commands. Returns how many further columns the
// cell covers, so the caller moves on by that plus one.
int ReportClass::FormatCell(std::string& row, std::string_view cellText, int column, const int* widths,
                            bool headerOrFooter) {
  const CellCode c = ParseCell(cellText);
  const std::string_view text = c.text;
  int width = widths[column];
  // A spanning cell also takes the gaps between its columns: widths 8 and 6 make 16 in a plain
  // table, with its two blanks, and 15 in a boxed one, with its single bar.
  for (int k = 1; k < c.span && column + k < kMaxColumns; ++k)
    width += widths[column + k] + (kind == kReportPlain ? 2 : kind == kReportBoxed ? 1 : 0);
  const bool centred = c.span > 1 || (c.flags & kFlagCentre);
  switch (kind) {
    case kReportPlain:
    case kReportBoxed: {
      const bool boxed = kind == kReportBoxed;
      if (boxed) row += '|';
      std::string cell;
      if (c.flags & kFlagEmphasis) {
        // In window text emphasis draws a rule: dashes fill the cell in place of its text.
        cell = std::string(std::size_t(std::max(0, width)), '-');
      } else if (centred) {
        // For width 11 and a text of 5 the pad is 3 + 1 = 4, and the text is then filled up to the
        // remaining 7, so the cell comes out 11 wide. Both parts are held at 0 or more for a text
        // wider than its cell.
        const int pad = (width - int(text.size())) / 2 + 1;
        cell = std::string(std::size_t(std::max(0, pad)), ' ') + Padded(text, std::max(0, width - pad), false);
      } else if (column > 0 && !(c.flags & kFlagLeft)) {
        cell = Padded(text, width, true);
      } else {
        cell = Padded(text, width, false);
      }
      row += cell;
      // Must match the two blanks that AddTable's border puts after each column, or the rules no
      // longer line up.
      if (!boxed) row += "  ";
      break;
    }
    case kReportSeparated:
      row += text;
      row += separator;
      break;
    case kReportTextFile:
      // Nothing goes into `row` here; AddTable adds only the line end after the last cell.
      Write(text);
      Write(separator);
      break;
    case kReportHtml: {
      std::string td = "  <td";
      if (c.span > 1) td += " colspan=\"" + std::to_string(c.span) + "\"";
      if (c.flags & kFlagLeft)
        td += " align=\"left\"";
      else if (centred)
        td += " align=\"center\"";
      else if (column > 0 || (c.flags & kFlagRight))
        td += " align=\"right\"";
      if (c.flags & kFlagError) td += " class=\"tbl_error\"";
      td += ">";
      if (c.flags & kFlagEmphasis) td += "<b>";
      if (c.flags & kFlagItalic) td += "<i>";
      td += HtmlEscaped(text);
      if (c.flags & kFlagItalic) td += "</i>";
      if (c.flags & kFlagEmphasis) td += "</b>";
      td += "</td>\n";
      Write(td);
      break;
    }
    case kReportExcel: {
      if (!excel) break;
      excel->Command(kExcelCell, std::to_string(column + 1) + " " + std::to_string(excelRow));
      if (c.flags & kFlagLeft)
        excel->Command(kExcelAlign, "left");
      else if (centred)
        excel->Command(kExcelAlign, "center");
      else if (column > 0 || (c.flags & kFlagRight))
        excel->Command(kExcelAlign, "right");
      if ((c.flags & kFlagEmphasis) || headerOrFooter) excel->Command(kExcelFont, "bold");
      if (c.flags & kFlagItalic) excel->Command(kExcelFont, "italic");
      excel->Command(kExcelValue, text);
      break;
    }
    default:
      break;
  }
  return c.span - 1;
}

// Returns 1 for a table and 0 when `split` is empty, in which case the rows are written as plain
// lines. Header rows are counted from the start, footer rows from the end, and a row that would be
// both is a header.
int ReportClass::AddTable(std::string_view caption, const std::vector<std::string>& inputRows,
                          std::string_view split, int columns, int headerRows, int footerRows) {
  // Rows are at most 255 characters.
  std::vector<std::string_view> rows;
  rows.reserve(std::min(inputRows.size(), kMaxTableRows));
  for (const std::string& r : inputRows) {
    // Rows past the limit are dropped, so the footer rows are the last of those kept.
    if (rows.size() >= kMaxTableRows) break;
    rows.push_back(std::string_view(r).substr(0, kMaxRowLength));
  }
  int count = int(rows.size());
  // Whether to stop: asked after every kRowsBetweenPolls rows, and so for
  // good once it said so.
  bool halted = false;
  auto stopped = [&](int i) {
    // With 1024 rows between polls the first question comes after row index 1023.
    if (!halted && (i + 1) % kRowsBetweenPolls == 0 && feedback && feedback->Cancelled()) halted = true;
    return halted;
  };
  if (split.empty()) {
    for (int i = 0; i < count; ++i) {
      AddLine(rows[std::size_t(i)], i < headerRows ? "tbl_header" : i >= count - footerRows ? "tbl_footer" : "");
      if (stopped(i)) break;
    }
    return 0;
  }
  columns = std::min(columns, kMaxColumns);
  // The first footer row: 10 rows with 2 footers give 8, so rows 8 and 9 are the footer.
  const int bodyEnd = count - footerRows;
  int widths[kMaxColumns] = {};

  // Measure (stopped meanwhile, the table is written without its rows).
  for (int i = 0; i < count && !halted; ++i) {
    const std::vector<std::string_view> cells = SplitReportRow(rows[std::size_t(i)], split);
    int column = 0;
    for (std::size_t k = 0; k < cells.size() && column < columns; ++k) {
      const CellCode c = ParseCell(cells[k]);
      // A spanning cell shares its length among its columns: 9 characters over 2 columns ask 9 / 2
      // + 1 = 5 of each. The added 1 leaves a blank beside the longest text.
      const int candidate = std::max(1, int(c.measured) / c.span + 1);
      for (int s = 0; s < c.span && column + s < kMaxColumns; ++s)
        widths[column + s] = std::max(widths[column + s], candidate);
      column += c.span;
    }
    stopped(i);
  }
  if (halted) count = 0;

  // Builds a rule from the measured widths. Widths 5 and 3 give "+-----+---+" when boxed; a corner
  // of 0 leaves the corners out for a plain table.
  auto border = [&](char corner, char fill, const char* after) {
    std::string line;
    for (int k = 0; k < columns; ++k) {
      if (corner) line += corner;
      line += std::string(std::size_t(widths[k]), fill);
      line += after;
    }
    if (corner) line += corner;
    return line;
  };

  // Caption.
  switch (kind) {
    case kReportPlain:
    case kReportBoxed:
    case kReportSeparated:
      if (!caption.empty()) {
        AppendLine("");
        AppendLine(Upper(caption));
      }
      break;
    case kReportTextFile:
      if (!caption.empty()) Write("\n" + Upper(caption) + "\n");
      break;
    case kReportHtml:
      Write("<table cellspacing=\"" + std::to_string(htmlCellSpacing) + "\">\n");
      if (!caption.empty()) Write("<caption>" + HtmlEscaped(caption) + "</caption>\n");
      break;
    case kReportExcel:
      if (!caption.empty() && excel) {
        // Leaves a blank row above the caption: from row 5 the caption goes to 6 and the table
        // starts at 7. Without a caption row 5 stays blank and the table starts at 6.
        ++excelRow;
        excel->Command(kExcelCell, "1 " + std::to_string(excelRow));
        excel->Command(kExcelFont, "bold");
        excel->Command(kExcelValue, caption);
      }
      break;
    default:
      break;
  }
  ++excelRow;

  for (int i = 0; i < count; ++i) {
    const bool header = i < headerRows, footer = !header && i >= bodyEnd;
    // A rule goes above the first body row and above the first footer row. Without footers bodyEnd
    // equals the row count, which the loop never reaches.
    if (kind == kReportPlain && (i == headerRows || i == bodyEnd) && columns > 0) AppendLine(border(0, '-', "  "));
    // Draws the top edge at row 0 as well; the bottom edge follows after the loop.
    if (kind == kReportBoxed && (i == 0 || i == headerRows || i == bodyEnd)) AppendLine(border('+', '-', ""));
    if (kind == kReportHtml) {
      // The separator cell sits in a row of its own, so that the page stays
      // well formed.
      if (i == headerRows || i == bodyEnd)
        Write("  <tr><td colspan=\"" + std::to_string(std::max(1, columns)) + "\" class=\"tbl_separate\"></td></tr>\n");
      Write(std::string("  <tr") + (header ? " class=\"tbl_header\"" : footer ? " class=\"tbl_footer\"" : "") + ">\n");
    }
    std::string text;
    const std::vector<std::string_view> cells = SplitReportRow(rows[std::size_t(i)], split);
    int column = 0;
    for (std::size_t k = 0; k < cells.size() && column < columns; ++k)
      column += FormatCell(text, cells[k], column, widths, header || footer) + 1;
    switch (kind) {
      case kReportPlain:
      case kReportSeparated: AppendLine(text); break;
      case kReportBoxed: AppendLine(text + "|"); break;
      case kReportTextFile: Write("\n"); break;
      case kReportHtml: Write("  </tr>\n"); break;
      case kReportExcel: ++excelRow; break;
      default: break;
    }
    if (stopped(i)) break;
  }
  if (kind == kReportBoxed) AppendLine(border('+', '-', ""));
  if (kind == kReportHtml) Write("</table>\n");
  // Keeps the widest need of each column over all tables of the report, since they share the
  // sheet's columns.
  if (kind == kReportExcel)
    for (int k = 0; k < kMaxColumns; ++k)
      if (widths[k] > 0) excelWidths[k] = std::max(excelWidths[k], widths[k]);
  return 1;
}

// The order counts: the closing tags go in before Commit, and the file is opened only after a
// successful Commit, so the viewer gets a complete file. Returns 1 even when the commit failed,
// which is told by a warning instead.
int ReportClass::Close() {
  if (kind == kReportHtml && file_) Write("</body>\n</html>\n");
  bool written = false;
  const std::string writtenPath = file_ ? filePath_ : path;
  if (file_) {
    written = file_->Commit();
    // The error text has to be read before file_ is reset, as the file object holds it.
    if (!written) Warn("warning: the report could not be written to '" + writtenPath + "': " + file_->Error() + ".");
    file_.reset();
  }
  switch (kind) {
    case kReportPlain:
    case kReportBoxed:
    case kReportSeparated:
      ShowOutputWindow();
      break;
    case kReportTextFile:
    case kReportHtml:
      if (written) {
        if (IsOpenableReportFile(writtenPath)) {
          if (openDocument) openDocument(writtenPath);
          if (fileIsTemp_) shownTempFiles_.insert(writtenPath);
        } else {
          Warn("warning: the report '" + writtenPath +
               "' was written but not opened (not a text, HTML or spreadsheet file).");
        }
      }
      break;
    case kReportExcel:
      if (excel && excel->Started()) {
        for (int k = 0; k < kMaxColumns; ++k) {
          // Skips columns no table filled, so they keep the sheet's own width.
          if (excelWidths[k] <= 0) continue;
          excel->Command(kExcelCell, std::to_string(k + 1) + " " + std::to_string(excelRow));
          // A quarter of the measured characters plus 8: a width of 20 gives 13, one of 100 gives
          // 33.
          excel->Command(kExcelColumn, std::to_string(int(excelWidths[k] * 0.25) + 8));
        }
        // Outside a script the workbook is shown now; a script's shows at
        // its end, with whatever else the script put into it.
        if (!(automationRunning && automationRunning())) excel->Finish();
      }
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace olx::scripting
