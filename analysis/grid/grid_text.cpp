// The grid's text exchange: the shown channel as a comma-separated table
// (written and read back, replacing or combining), Radiance grid-point
// results, and the cell results of a CFD solver into the volume. Numbers
// are read and written in the C form whatever the user's locale; names and
// units from files are data, never formats.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "common/atomic_file.h"
#include "common/chunk_file.h"
#include "common/draw3d.h"
#include "common/file_helpers.h"
#include "common/text_compare.h"

namespace {

// Turns text into node and cell values and nodes back into text. Both importers first read the
// whole file into one string, then work through views into it, so that string must outlive every
// line and word taken from it. ImportText writes straight to the shown channel of the 2-D nodes
// and may pass them on to the volume through StoreSliceIn3D; LoadCFDResults goes the other way,
// filling the volume's cells and letting Update3DSlice cut the nodes from them. Table sizes are
// checked against the text before the grid is resized. Questions, progress and errors go through
// the hooks.
constexpr char kNoDataFound[] =
    "Invalid file format - no data found.  Click the Help button below for information on the import file format.";
// Text files larger than this are not grid tables.
constexpr std::uintmax_t kMaxTextFile = std::uintmax_t(1) << 30;

// The number at the start of a word, up to the first character that cannot
// continue one; 0 when there is none.
double NumberPrefix(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // from_chars takes neither leading blanks nor a plus sign, so both are stepped over by hand.
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0.0;
  // Parsing stops at the first character that does not fit, so the exported word "12.5," gives
  // 12.5 with its comma still attached.
  const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
  // A number too large for a double, such as 1e999, also ends here and reads as 0.
  if (r.ec != std::errc()) return 0.0;
  return v;
}

// Whether a text holds a number at its start.
bool HasNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0.0;
  // Same steps as NumberPrefix, for callers that must tell a real 0 from a word that is no number.
  return std::from_chars(s.data() + i, s.data() + s.size(), v).ec == std::errc();
}

std::string FormatG(double v) {
  char text[32];
  // Six significant digits, so an export is rounded: 1234567 is written as 1.23457e+06 and reads
  // back as 1234570.
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
  return std::string(text, r.ptr);
}

// Only a regular file of a table's size: a pipe would hold the program and
// a device such as /dev/zero would never end. `message` gets the words for
// the user: `plain` for a file that cannot be opened, else what the path is.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& message, const char* plain) {
  std::string why;
  if (ReadUserFile(path, kMaxTextFile, out, &why)) return true;
  message = why.empty() ? std::string(plain) : UserFileMessage(path, why);
  return false;
}

// A word scanner over the whole text.
struct Words {
  std::string_view text;
  size_t at = 0;
  // The word is a view into the text, not a copy. On success the position rests just behind the
  // word; at the end of the text the word keeps its old value.
  bool Next(std::string_view& word) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size()) return false;
    const size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    word = text.substr(start, at - start);
    return true;
  }
  // The rest of the current line, blanks before it skipped, at most max.
  std::string RestOfLine(size_t max) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    size_t end = at;
    while (end < text.size() && text[end] != '\n') ++end;
    std::string line(text.substr(at, end - at));
    // The position stays on the line feed, which the following Next skips as white space.
    at = end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The limit counts bytes and cuts only the returned copy; the scanner has already passed the
    // whole line.
    if (line.size() > max) line.resize(max);
    return line;
  }
  // Whether at least n more words follow.
  bool HasWords(int64_t n) const {
    // Counting is done on a second scanner, so this one keeps its place and can then read the same
    // words.
    Words probe{text, at};
    std::string_view w;
    for (int64_t i = 0; i < n; ++i)
      if (!probe.Next(w)) return false;
    return true;
  }
};

// The text file's lines, CR stripped.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed still counts, while a line feed at the very end adds no
    // empty line after it.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Builds the whole table in memory and writes it in one go, row by row with one value for each
// column. Returns 1 when written, else 0 after a message.
int BaseGridClass::ExportText(const std::string& path, const char* dataName) {
  GridHooks& h = Hooks();
  h.Status("Saving Grid Data...", "Please wait...");
  h.Progress(0.0f);
  // ImportText finds the header by the words "DATA,", "COLS," and "ROWS,", comma included, so
  // these spellings must stay in step with it. The DATA in this title has no comma and is passed
  // over.
  std::string out = "// ORIELUX ANALYSIS GRID DATA\n";
  if (dataName) out += std::string("// DATA, ") + dataName + "\n";
  out += "// COLS, " + std::to_string(header.cols) + "\n// ROWS, " + std::to_string(header.rows) + "\n";
  // Without nodes only the header lines are written.
  const int rows = HasNodes() ? header.rows : 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < header.cols; ++c) {
      const GridNode& n = nodes[size_t(NodeIndex(c, r))];
      // A node without data still writes a 0: the reader assigns values by position and needs
      // columns times rows of them.
      out += FormatG(NodeHasData(n.state) ? ShownValue(n) : 0.0);
      // The blank matters as much as the comma, since the reader splits words at white space only;
      // "1,2" would count as one word with the value 1.
      out += ", ";
    }
    out += '\n';
    h.Progress(float(r + 1) / float(rows));
  }
  const bool written = WriteFileAtomically(path, out);
  h.ClearStatus();
  if (!written) {
    h.Message("Write failed!  Could not create grid data file.", GridHooks::kOk, GridHooks::kIconStop);
    return 0;
  }
  return 1;
}

// A negative mode reads one line for each node holding data; the other modes look for a table with
// a header and may resize the grid. Returns 1 once values are stored, and 0 on failure or when the
// user declines.
int BaseGridClass::ImportText(const std::string& path, const char* currentName, int mode) {
  GridHooks& h = Hooks();
  std::string text, message;
  if (!ReadWholeFile(path, text, message, "Read failed!  Could not open grid data file.")) {
    h.Message(message, GridHooks::kOk, GridHooks::kIconStop);
    return 0;
  }
  const std::string current = currentName ? currentName : "";
  if (mode < 0) h.Status("Importing Grid Data...", "Please wait...");
  std::string name = mode < 0 ? "Radiance Grid Pts" : "[Imported Data]";
  bool gotData = false;
  const int shown = ShownChannel();
  if (mode < 0) {
    // One line per node that holds data, in node order.
    const std::vector<std::string_view> lines = SplitLines(text);
    size_t line = 0;
    for (size_t i = 0; i < nodes.size() && line < lines.size(); ++i) {
      // A node without data uses up no line, so the lines pair up with the data-holding nodes
      // alone.
      if (!NodeHasData(nodes[i].state)) continue;
      const std::string_view l = lines[line++];
      // A line without a number is still used up: its node keeps its value and the next line goes
      // to the next node.
      if (!HasNumber(l)) continue;
      double rgb[3];
      int count = 0;
      Words w{l};
      std::string_view word;
      while (count < 3 && w.Next(word) && HasNumber(word)) rgb[count++] = NumberPrefix(word);
      // Three numbers are weighted into one value; the weights add up to 1, so "1 1 1" gives 179.
      // With one or two numbers the first is taken as it stands, and the check above ensures there
      // is one.
      const float v = count == 3 ? float((0.265 * rgb[0] + 0.67 * rgb[1] + 0.065 * rgb[2]) * 179.0) : float(rgb[0]);
      float& g = nodes[i].value[shown];
      switch (mode) {
        case -1: g = v; break;
        case -2: g -= v; break;
        case -3: g += v; break;
        // A divisor within 1e-9 of zero gives 0 rather than an infinite value. Otherwise 50 in the
        // grid against 200 in the file becomes 25.
        case -5: g = std::fabs(v) > 1e-9f ? g / v * 100.0f : 0.0f; break;
        default: g = std::fabs(v) > 1e-9f ? g / v : 0.0f; break;
      }
      gotData = true;
    }
  } else {
    Words words{text};
    std::string_view word;
    int cols = 0, rows = 0;
    while (!gotData && words.Next(word)) {
      if (word == "DATA,") {
        name = words.RestOfLine(64);
        // The question is asked only when the grid has a name of its own: an empty one, or one
        // starting with a bracket such as "[Imported Data]", accepts any file.
        if (!EqualsIgnoringCase(name, current) && !current.empty() && current[0] != '[') {
          const std::string q = "File data [" + name + "] does not match grid data [" + current + "].\n\n Continue anyway ?";
          if (h.ConfirmAskedFor(q, GridHooks::kOkCancel, GridHooks::kIconQuestion) != GridHooks::kAnswerOk) return 0;
        }
      } else if (word == "COLS,") {
        // Clamped before the cast because an int cannot hold every double; a count of 1e30 becomes
        // 1e9 and is then refused by the 65535 limit.
        if (words.Next(word)) cols = int(std::clamp(NumberPrefix(word), -1.0, 1e9));
      } else if (word == "ROWS," && cols > 0) {
        if (!words.Next(word)) break;
        rows = int(std::clamp(NumberPrefix(word), -1.0, 1e9));
        // The table must be whole before the grid is touched: a count beyond
        // what the file holds (or what a grid can hold) reads nothing.
        if (rows < 1 || cols > 65535 || rows > 65535 || int64_t(cols) * rows > kMaxGridNodes ||
            !words.HasWords(int64_t(cols) * rows))
          break;
        if (!HasNodes() || cols != header.cols || rows != header.rows) {
          if (HasNodes()) {
            const std::string q = "Grid sizes do not match.\nThe file contains " + std::to_string(cols) + " columns by " +
                                  std::to_string(rows) + " rows of data.\n\nResize grid to fit ?";
            if (h.Message(q, GridHooks::kOkCancel, GridHooks::kIconQuestion) != GridHooks::kAnswerOk) return 0;
          }
          // Only the two axes of the shown plane take the file's counts; the axis normal to it
          // keeps its own.
          int counts[3] = {nx, ny, nz};
          counts[ColumnAxis()] = cols;
          counts[RowAxis()] = rows;
          if (Resize(counts[0], counts[1], counts[2]) != 1) return 0;
        }
        h.Status("Importing Grid Data...", "Please wait...");
        for (int r = 0; r < rows; ++r) {
          for (int c = 0; c < cols; ++c) {
            // HasWords has already found this many words, so the result needs no check. A word
            // that is no number counts as 0.
            words.Next(word);
            const float v = float(NumberPrefix(word));
            float& g = nodes[size_t(NodeIndex(c, r))].value[shown];
            switch (mode) {
              case kLoadSubtract: g -= v; break;
              case kLoadAdd: g += v; break;
              case kLoadDivide: g = std::fabs(v) > 1e-9f ? g / v : 0.0f; break;
              case kLoadPercentage: g = std::fabs(v) > 1e-9f ? g / v * 100.0f : 0.0f; break;
              default: g = v; break;
            }
          }
          h.Progress(float(r + 1) / float(rows));
        }
        gotData = true;
      }
    }
  }
  h.ClearStatus();
  if (!gotData) {
    h.Message(kNoDataFound, GridHooks::kOk, GridHooks::kIconWarning);
    return 0;
  }
  // Has to follow the loop above, as it copies the finished nodes into the volume's current slice
  // and switches the volume to showing slices.
  if (mode == kLoadIntoSlice) StoreSliceIn3D(currentSlice, 1);
  AutoRange(0.0f);
  if (mode >= 1 && mode <= 4) {
    static const char* const suffix[] = {"", " [-]", " [+]", " [/]", " [%]"};
    name += suffix[mode];
  }
  CopyTextField(header.channelName[shown], 64, name);
  if (mode > 2 || mode < 0) CopyTextField(header.channelUnits[shown], 16, "%");
  resultsPresent = 1;
  h.InfoChanged();
  Legend().Invalidate();
  return 1;
}

// Reads the sizes, sets up the volume, then hands each value to the section of the file it belongs
// to. Esc during the reading still returns 1, but leaves the volume marked as absent.
int BaseGridClass::LoadCFDResults(const std::string& path) {
  GridHooks& h = Hooks();
  const int layout = h.AskCfdLayout();
  if (layout == GridHooks::kCfdCancel) return 0;
  const bool newer = layout == GridHooks::kCfdNew;
  h.Status("Loading CDF Data...", "Please wait...");
  std::string text, message;
  if (!ReadWholeFile(path, text, message, "Could not open 3D Grid grid.")) {
    h.ClearStatus();
    h.Message(message, GridHooks::kOk, GridHooks::kIconStop);
    return 0;
  }
  const std::vector<std::string_view> lines = SplitLines(text);
  // The counts: the first line (newer), or the first three numbers wherever
  // they stand (older); the data start on the line after them either way.
  int64_t counts[3] = {0, 0, 0};
  size_t line = 0;
  int got = 0;
  for (; line < lines.size() && got < 3; ++line) {
    Words w{lines[line]};
    std::string_view word;
    while (got < 3 && w.Next(word)) counts[got++] = int64_t(std::clamp(NumberPrefix(word), -1.0, 1e9));
    if (newer) {
      // The break skips the loop's own increment, so the step past the size line is made here.
      ++line;
      break;
    }
  }
  const int64_t n = counts[0] * counts[1] * counts[2];
  // The reason is left standing in the status line; no message box is shown.
  auto refuse = [&]() {
    h.Status(newer ? "Error creating 3D grid from file data." : "Error creating 3D grid.", "");
    return 0;
  };
  // Sizes the file cannot fill are refused before anything is allocated.
  if (got < 3 || counts[0] < 1 || counts[1] < 1 || counts[2] < 1 || counts[0] > 65535 || counts[1] > 65535 ||
      counts[2] > 65535 || n > kMaxVolumeCells || int64_t(text.size()) < n * 6)
    return refuse();
  if (Init3DData(int(counts[0]), int(counts[1]), int(counts[2])) != 1) return refuse();
  const int cx = nx, cy = ny, cz = nz;
  const int64_t N = int64_t(cx) * cy * cz;
  ClearValues();
  // Loading again over an earlier CFD result keeps the channel the user was looking at. The title
  // must be tested before SetTitle changes it.
  if (!(newer && Title() == "CFD Analysis")) header.shownChannel = 0;
  SetTitle("CFD Analysis");
  // The literal is split because a hex escape takes in every hex digit after it, and C is one.
  SetChannelName(0, "Cell Temperature", "\xB0" "C", 0);
  SetChannelName(1, "Cell Pressure", "Pa", 0);
  SetChannelName(2, "Cell Contamination", "%", 0);
  SetChannelName(3, "Air Flow Rate", "m/s", 0);
  SetChannelName(4, "Flow Vector", "m/s", 1);
  // Init3DData zeroes the cells only when their number changes, so a volume of the same size would
  // otherwise keep old values wherever the file has none.
  std::fill(cells.begin(), cells.end(), GridCell3D{});

  struct Section {
    int64_t count;
    int kind;  // what the values become
  };
  // The X, Y and Z kinds must stay next to each other in that order: store subtracts the first of
  // a group to get the axis.
  enum { kVecX, kVecY, kVecZ, kOldVecX, kOldVecY, kOldVecZ, kPairs, kOldPairs, kValue2, kUnused, kLinesX, kLinesY, kLinesZ,
         kOldLinesX, kOldLinesY, kOldLinesZ };
  std::vector<Section> sections;
  if (newer) {
    sections = {{N, kVecX}, {N, kVecY}, {N, kVecZ}, {2 * N, kPairs}, {N, kValue2}, {N, kUnused},
                {cx + 1, kLinesX}, {cy + 1, kLinesY}, {cz + 1, kLinesZ}};
  } else {
    sections = {{int64_t(cx - 1) * cy * cz, kOldVecX}, {int64_t(cx) * (cy - 1) * cz, kOldVecY},
                {int64_t(cx) * cy * (cz - 1), kOldVecZ}, {2 * N, kOldPairs}, {N, kValue2},
                {cx + 1, kOldLinesX}, {cy + 1, kOldLinesY}, {cz + 1, kOldLinesZ}};
  }
  auto store = [&](int kind, int64_t i, float v) {
    auto cell = [&](int64_t k) -> GridCell3D* { return k >= 0 && k < N ? &cells[size_t(k)] : nullptr; };
    GridCell3D* c = nullptr;
    switch (kind) {
      case kVecX: case kVecY: case kVecZ:
        if ((c = cell(i))) c->vector[kind - kVecX] = v;
        break;
      // There is one X layer fewer than cells, and the values start at the second layer. With z
      // fastest a layer is cy * cz cells: for 10 by 8 by 3, values 0 to 215 go to cells 24 to 239,
      // and the first layer stays 0.
      case kOldVecX: if ((c = cell(int64_t(cy) * cz + i))) c->vector[0] = v; break;
      case kOldVecY: if ((c = cell(int64_t(cz) + i))) c->vector[1] = v; break;
      case kOldVecZ: if ((c = cell(1 + i))) c->vector[2] = v; break;
      case kPairs: case kOldPairs:
        // Two values in a row share a cell, channel 1 first and then channel 0: value 7 goes to
        // cell 3 as its temperature, where 293 is stored as 20.
        if ((c = cell(i / 2))) {
          if (i % 2 == 0) c->value[1] = kind == kOldPairs ? v * 1000.0f : v;
          else c->value[0] = v - 273.0f;
        }
        break;
      case kValue2: if ((c = cell(i))) c->value[2] = v; break;
      case kLinesX: case kLinesY: case kLinesZ: {
        const int a = kind - kLinesX;
        std::vector<GridLine>& l = Lines(a);
        // Positions are offsets from the lower extent, scaled by 1000: 2.5 lands 2500 above it.
        // Values beyond the axis's last line are dropped.
        if (i < int64_t(l.size())) l[size_t(i)].position = header.minExtent[a] + v * 1000.0f;
        break;
      }
      case kOldLinesX: case kOldLinesY: case kOldLinesZ: {
        const int a = kind - kOldLinesX;
        std::vector<GridLine>& l = Lines(a);
        if (i >= int64_t(l.size())) break;
        float p = v * 1000.0f;
        // Each line is kept at least the minimum gap above the one before, since the search for a
        // coordinate's interval relies on ascending lines.
        if (i > 0) p = std::max(p, l[size_t(i - 1)].position + minLineGap);
        else header.minExtent[a] = p;
        l[size_t(i)].position = p;
        // Overwritten by every line in turn, so the last one read sets the upper extent.
        header.maxExtent[a] = p;
        break;
      }
      default: break;
    }
  };
  bool aborted = false;
  size_t section = 0;
  int64_t index = 0;
  int linesRead = 0;
  for (; line < lines.size() && section < sections.size(); ++line) {
    std::string_view l = lines[line];
    // An empty or one-character line ends the reading; what has been stored until then is kept.
    if (l.size() <= 1) break;
    if (++linesRead % 500 == 0) {
      h.Status("Loading Grid Data...", "");
      h.Progress(float(l.data() - text.data()) / float(std::max<size_t>(text.size(), 1)));
    }
    if (h.CheckEscape()) {
      aborted = true;
      break;
    }
    // Fields are 13 characters wide, counted from the first non-blank: the third starts 26
    // characters after it. Cutting by width keeps numbers apart that touch.
    const size_t first = l.find_first_not_of(" \t");
    if (first == std::string_view::npos) break;
    // The index advances for a blank field too, so a gap does not shift later values. A section
    // ends within its last line: 20 values take lines of 6, 6, 6 and 2, and the next section
    // starts on a new line.
    for (int field = 0; field < 6 && index < sections[section].count; ++field, ++index) {
      const size_t start = first + size_t(field) * 13;
      if (start < l.size() && HasNumber(l.substr(start, 13)))
        store(sections[section].kind, index, float(NumberPrefix(l.substr(start, 13))));
    }
    if (index >= sections[section].count) {
      // Sections without values, such as the Y vectors of an older file one cell deep in Y, are
      // passed over so that the next line reaches the section after them.
      ++section;
      index = 0;
      while (section < sections.size() && sections[section].count <= 0) ++section;
    }
  }
  volumeMode = aborted ? kVolumeNone : kVolumePresent;
  header.shownInViews = aborted ? 0 : 1;
  // The older layout has already set its upper extents while storing the lines.
  if (newer)
    for (int a = 0; a < 3; ++a)
      if (!Lines(a).empty()) header.maxExtent[a] = Lines(a).back().position;
  // An axis with fewer than five cells makes the plane lie across it, so the view shows the two
  // longer ones. The last match wins: 3 cells in X and 4 in Z give the XY plane.
  int axis = header.planeAxis;
  if (cx < 5) axis = kPlaneYZ;
  if (cy < 5) axis = kPlaneXZ;
  if (cz < 5) axis = kPlaneXY;
  if (axis != header.planeAxis) {
    header.planeAxis = axis;
    Resize(-1, -1, -1);
  }
  // The view fits the volume (after its lines were read, so that it shows
  // where the cells are rather than where the grid was).
  if (canvas && !aborted) {
    canvas->SetMinExtents(header.minExtent[0], header.minExtent[1], header.minExtent[2]);
    canvas->SetMaxExtents(header.maxExtent[0], header.maxExtent[1], header.maxExtent[2]);
    canvas->ViewKey(-99, 0);
  }
  // Fills the 2-D nodes from the new cells and fits the display range; after Esc it finds no
  // volume and only redraws.
  Update3DSlice(1, 1);
  h.ClearStatus();
  h.InfoChanged();
  return 1;
}
