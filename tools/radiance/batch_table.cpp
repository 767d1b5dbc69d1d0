/*
 * Turns a table of sky settings, one render per row, into text, back from text, and into the steps
 * of a run. The first row takes its sky from the scenes' gensky line, and an added row copies the
 * last one. Writer and reader of the text have to agree on quoting, or cells would shift between
 * columns. BatchRunPlan puts the cells into commands as they stand; CheckBatchRow is a separate
 * call that tests them. Two more functions count the !gensky commands in a scene file and turn
 * them into comments.
 */
#include "tools/radiance/batch_table.h"

#include <cmath>
#include <cstdlib>

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/numeric_edit.h"
#include "common/text_compare.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/render_runs.h"
#include "tools/radiance/rif_file.h"
#include "tools/radiance/sky_runs.h"

namespace lumora {

namespace {

constexpr std::size_t kMaxBrfBytes = 1 << 20;

// The order has to match the captions in SkyCaption, so that an index means the same sky in both.
const char* const kSkyOptions[] = {"+s", "-s", "+i", "-i", "-c", "-u"};

// strtod stops at the first character it cannot use, so the text passes only if that is its end:
// "12.5" is a number, "12h" is not. Infinity and NaN do parse, and isfinite refuses them.
bool IsNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end != text.c_str() && *end == '\0' && std::isfinite(value);
}

// Blanks of every kind (a form feed too) end an unquoted cell on reading.
bool NeedsQuotes(const std::string& cell) {
  // An empty cell has to be written as "", since SplitBrfCells skips runs of separators and would
  // move the later cells one column left.
  if (cell.empty()) return true;
  for (char c : cell)
    if (c == ',' || c == '"' || IsBlank(static_cast<unsigned char>(c))) return true;
  return false;
}

// Quotes are doubled, so 5" pipe becomes "5"" pipe". Line breaks are dropped because ReadBrfText
// cuts the text into lines before it looks at quotes.
std::string CellText(const std::string& cell) {
  if (!NeedsQuotes(cell)) return cell;
  std::string out = "\"";
  for (char c : cell) {
    if (c == '\n' || c == '\r') continue;
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Positions of every whole word "!gensky" (any case) in the text.
std::vector<std::size_t> ActiveGensky(const std::string& text) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i + 7 <= text.size(); ++i) {
    if (text[i] != '!' || (i > 0 && !IsBlank(static_cast<unsigned char>(text[i - 1])))) continue;
    if (!EqualsIgnoringCase(std::string_view(text).substr(i, 7), "!gensky")) continue;
    if (i + 7 < text.size() && !IsBlank(static_cast<unsigned char>(text[i + 7]))) continue;
    at.push_back(i);
  }
  return at;
}

}  // namespace

const char* BatchColumnHeader(int column) {
  static const char* const headers[] = {"Directory", "Month", "Day", "Time", "Sky", "Lat.", "Long.", "TZ", "Orient."};
  return column >= 0 && column < kBatchCells ? headers[column] : "";
}

// An index outside 0 to 5 gives entry 4, "-c"; SkyCaption falls back to the same entry.
const char* SkyOption(int index) { return index >= 0 && index < 6 ? kSkyOptions[index] : kSkyOptions[4]; }

const char* SkyCaption(int index) {
  static const char* const captions[] = {"Sunny with Sun (+s)",           "Sunny without sun (-s)",
                                         "&Intermediate with Sun (+i)",   "Intermediate without Sun (-i)",
                                         "&Overcast Sky (-c)",            "&Uniform Sky (-u)"};
  return index >= 0 && index < 6 ? captions[index] : captions[4];
}

// The last scene that has a gensky line wins.
std::string SceneGenskyLine(const std::vector<std::string>& scenes, const std::string& folder) {
  std::string found;
  for (const std::string& scene : scenes) {
    const std::string path = !scene.empty() && scene[0] == '/' ? scene : folder + "/" + scene;
    std::string line = ReadGenskyLine(path);
    if (!line.empty()) found = line;
  }
  return found;
}

// Expects month, day, time and sky first, without the command's name. An empty line changes
// nothing, but a line of one to three words empties the cells whose words are missing.
void FillRowFromGensky(BatchRow& row, const std::string& genskyLine) {
  const std::vector<std::string> words = SplitWords(genskyLine);
  const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
  if (words.empty()) return;
  row.cells[kMonth] = word(0);
  row.cells[kDay] = word(1);
  row.cells[kTime] = word(2);
  row.cells[kSky] = word(3);
  // In "-a 42 -o -71" each value is taken together with its option, so -71 is not tried as an
  // option itself. Other words are stepped over, and columns that are not named keep their cells.
  for (std::size_t i = 4; i + 1 < words.size(); ++i) {
    const std::string& w = words[i];
    int column = w == "-a" ? kLatitude : w == "-o" ? kLongitude : w == "-m" ? kMeridian : w == "-rz" ? kOrientation : -1;
    if (column >= 0) row.cells[std::size_t(column)] = words[++i];
  }
}

// The first directory is renamed only while its row stands alone; a table of several rows keeps
// its names.
void PrepareBatchTable(BatchTable& table, const std::string& genskyLine, const std::string& runName) {
  if (table.rows.empty()) table.rows.resize(1);
  FillRowFromGensky(table.rows[0], genskyLine);
  if (table.rows.size() == 1) table.rows[0].cells[kDirectory] = runName + "_001";
}

// The new number is the row count plus one: with two rows and the run name "room", the copy is
// called "room_003".
void AddBatchRow(BatchTable& table, const std::string& runName) {
  BatchRow row = table.rows.empty() ? BatchRow() : table.rows.back();
  row.cells[kDirectory] = runName + FormatInCLocale("_%03d", int(table.rows.size() + 1));
  table.rows.push_back(row);
}

void DeleteBatchRow(BatchTable& table, int row) {
  if (table.rows.size() < 2 || row < 0 || row >= int(table.rows.size())) return;
  table.rows.erase(table.rows.begin() + row);
}

std::string BrfText(const BatchTable& table) {
  std::string text;
  for (const BatchRow& row : table.rows) {
    text += "row: ";
    for (int c = 0; c < kBatchCells; ++c) {
      if (c) text += ", ";
      text += CellText(row.cells[std::size_t(c)]);
    }
    text += "\n";
  }
  return text;
}

// A run of commas and blanks is one separator, so "a,,b" gives two cells. Within quotes a doubled
// quote stands for one, and a missing closing quote lets the cell run to the end of the text.
std::vector<std::string> SplitBrfCells(std::string_view text) {
  std::vector<std::string> cells;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || IsBlank(static_cast<unsigned char>(text[i])))) ++i;
    if (i >= text.size()) break;
    std::string cell;
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ',' && !IsBlank(static_cast<unsigned char>(text[i]))) cell += text[i++];
    }
    cells.push_back(cell);
  }
  return cells;
}

// Builds a separate table and moves it into target at the end, so text that is refused leaves
// target as it was. Lines that do not start with "row:" are passed over, and a wrong number of
// cells gives a warning, not an error.
BrfReadResult ReadBrfText(BatchTable& target, std::string_view text) {
  BrfReadResult result;
  if (text.find('\0') != std::string_view::npos) {
    result.error = "it holds binary data, not a batch render table";
    return result;
  }
  BatchTable table;
  table.rows.resize(1);
  // The first row read is laid over the target's first one: if it has four cells, cells 4 to 8
  // keep their old contents.
  if (!target.rows.empty()) table.rows[0] = target.rows[0];
  int read = 0, short_ = 0, long_ = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t i = 0;
    while (i < line.size() && IsBlank(static_cast<unsigned char>(line[i]))) ++i;
    if (!StartsWithIgnoringCase(line.substr(i), "row:")) continue;
    const std::vector<std::string> cells = SplitBrfCells(line.substr(i + 4));
    if (read > 0) table.rows.emplace_back();
    BatchRow& row = table.rows.back();
    for (std::size_t c = 0; c < cells.size() && c < std::size_t(kBatchCells); ++c) row.cells[c] = cells[c];
    if (cells.size() < std::size_t(kBatchCells)) ++short_;
    if (cells.size() > std::size_t(kBatchCells)) ++long_;
    ++read;
  }
  if (read == 0) {
    result.error = "it holds no \"row:\" line of a batch render table";
    return result;
  }
  if (short_)
    result.warnings.push_back(std::to_string(short_) + " row(s) have fewer than 9 cells; their missing cells were left as they were.");
  if (long_) result.warnings.push_back(std::to_string(long_) + " row(s) have more than 9 cells; the extra cells were left out.");
  target = std::move(table);
  result.ok = true;
  return result;
}

BrfReadResult ReadBrfFile(BatchTable& table, const std::string& path) {
  std::string bytes, why;
  if (!ReadUserFile(path, kMaxBrfBytes, bytes, &why)) {
    BrfReadResult result;
    result.error = why.empty() ? "it cannot be opened" : why;
    return result;
  }
  return ReadBrfText(table, bytes);
}

bool WriteBrfFile(const BatchTable& table, const std::string& path, std::string* error) {
  return WriteFileAtomically(path, BrfText(table), error);
}

// Gives -1 for a file that cannot be read, to be told apart from 0, no active command.
int CountActiveGensky(const std::string& path) {
  std::string bytes;
  if (!ReadUserFile(path, kMaxSceneBytes, bytes)) return -1;
  return int(ActiveGensky(bytes).size());
}

int CommentOutGensky(const std::string& path, std::string* error) {
  std::string bytes, why;
  if (!ReadUserFile(path, kMaxSceneBytes, bytes, &why)) {
    if (error) *error = why.empty() ? "it cannot be read" : why;
    return -1;
  }
  const std::vector<std::size_t> at = ActiveGensky(bytes);
  if (at.empty()) return 0;
  // '#' starts a comment in a Radiance scene. It replaces '!' one for one, so the other positions
  // stay valid, and the word no longer matches in a later call.
  for (std::size_t i : at) bytes[i] = '#';
  if (!WriteFileAtomically(path, bytes, error)) return -1;
  return int(at.size());
}

// Returns the first problem found, or an empty string when the row passes. The bounds are allowed,
// so times 0 and 24 both pass. The orientation may be left empty, the other numbers may not.
std::string CheckBatchRow(const BatchRow& row, int number) {
  const std::string where = "Row " + std::to_string(number) + ": ";
  const std::string& D = row.cells[kDirectory];
  if (!IsShellSafeName(D) || D.find('/') != std::string::npos)
    return where + "the directory '" + D + "' must be a plain name (letters, digits and _ . - only).";
  double v = 0;
  const struct {
    int column;
    double low, high;
  } ranges[] = {{kMonth, 1, 12}, {kDay, 1, 31}, {kTime, 0, 24}, {kLatitude, -90, 90}, {kLongitude, -360, 360},
                {kMeridian, -360, 360}};
  for (const auto& r : ranges) {
    const std::string& text = row.cells[std::size_t(r.column)];
    if (!IsNumber(text, v) || v < r.low || v > r.high)
      return where + "the " + BatchColumnHeader(r.column) + " '" + text + "' is not a number from " +
             FormatInCLocale("%g", r.low) + " to " + FormatInCLocale("%g", r.high) + ".";
  }
  bool sky = false;
  for (const char* option : kSkyOptions) sky = sky || row.cells[kSky] == option;
  if (!sky) return where + "the sky '" + row.cells[kSky] + "' is not one of +s, -s, +i, -i, -c, -u.";
  const std::string& orient = row.cells[kOrientation];
  if (!orient.empty() && !IsNumber(orient, v))
    return where + "the orientation '" + orient + "' is not a number.";
  return {};
}

// The rows run one after another through the same files. With run "room", row "room_001" and view
// "front", gensky fills room.sky, rad works from room.rif, and the picture room_front becomes
// room_001_front. A row without a directory is skipped.
RunPlan BatchRunPlan(const ToolState& state, const BatchTable& table) {
  const std::string& R = state.runName;
  RunPlan plan = NewPlan(state, R + ".sh");
  for (const BatchRow& row : table.rows) {
    const std::string& D = row.cells[kDirectory];
    if (D.empty()) continue;
    AddCleanup(plan, state);
    // The row's own pictures, which it makes again; not every name starting
    // with the row's folder name (another row's, "room_0010" after "room_001").
    for (const std::string& view : ViewNames(state.views)) plan.steps.push_back(Delete(PictureFile(state, D + "_" + view)));
    plan.steps.push_back(Delete(R + ".sky"));
    plan.steps.push_back(Section("RUNNING = " + D + "..."));
    Command gensky{"gensky",
                   {row.cells[kMonth], row.cells[kDay], row.cells[kTime], row.cells[kSky], "-a", row.cells[kLatitude],
                    "-o", row.cells[kLongitude], "-m", row.cells[kMeridian]}};
    // Any orientation turns the sky, a one-figure angle too.
    if (!row.cells[kOrientation].empty())
      plan.steps.push_back(Pipe({gensky, Command{"xform", {"-rz", row.cells[kOrientation]}}}, R + ".sky"));
    else
      plan.steps.push_back(Run(gensky, R + ".sky"));
    Step rad = Run(Command{"rad", {R + ".rif"}});
    rad.makes = {R + ".oct", R + "_*.unf", R + "_*" + state.pictureSuffix};
    plan.steps.push_back(rad);
    for (const std::string& view : ViewNames(state.views)) {
      // Has to come before the next row's rad, which makes its pictures under the same R names.
      // Post-processing follows because it is given the new name, D.
      plan.steps.push_back(Rename(PictureFile(state, R + "_" + view), PictureFile(state, D + "_" + view)));
      AddPostProcessing(plan, state, D, view, false);
    }
  }
  plan.steps.push_back(Section("CLEANING UP..."));
  AddEnding(plan, state);
  return plan;
}

}  // namespace lumora
