#pragma once
// The batch rendering table: rows of sky conditions (date, time, sky type,
// place, orientation), for each of which the whole scene is rendered again
// under a new gensky sky, its pictures named by the row's "Directory"
// prefix; the table's file (.brf); and commenting out the scene files' own
// gensky lines, which the rows' skies replace.
//
// A .brf line is "row: " and the nine cells separated by ", ". A cell that
// is empty or holds a blank, a comma or a double quote is written in double
// quotes (a quote inside doubled), so every table reads back as it was;
// files without quotes read as they always did.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/radiance/run_steps.h"
#include "tools/radiance/tool_state.h"

namespace lumora {

enum BatchColumn { kDirectory = 0, kMonth, kDay, kTime, kSky, kLatitude, kLongitude, kMeridian, kOrientation };
inline constexpr int kBatchCells = 9;
const char* BatchColumnHeader(int column);
// The sky menu: "+s", "-s", "+i", "-i", "-c", "-u" and their captions.
const char* SkyOption(int index);
const char* SkyCaption(int index);

struct BatchRow {
  std::array<std::string, kBatchCells> cells;
};
struct BatchTable {
  std::vector<BatchRow> rows = std::vector<BatchRow>(1);
};

// The raw rest of the last "!gensky"/"#gensky" line of the scene files
// (pipe and xform included), "" when none.
std::string SceneGenskyLine(const std::vector<std::string>& scenes, const std::string& folder);
// Row 1 from such a line: words 1-3 month, day, time, word 4 the sky, and
// the words after "-a", "-o", "-m", "-rz" latitude, longitude, meridian,
// orientation.
void FillRowFromGensky(BatchRow& row, const std::string& genskyLine);
// The table as the dialog opens it: row 1 from the scenes' sky, and with a
// single row its directory "<R>_001".
void PrepareBatchTable(BatchTable& table, const std::string& genskyLine, const std::string& runName);
// A row copied from the last, named "<R>_%03d".
void AddBatchRow(BatchTable& table, const std::string& runName);
// The row removed (the ones below move up); a single row stays.
void DeleteBatchRow(BatchTable& table, int row);

std::string BrfText(const BatchTable& table);
struct BrfReadResult {
  bool ok = false;
  std::string error;
  std::vector<std::string> warnings;
};
// Reads .brf text: on failure (no "row:" line, binary data) the table stays.
BrfReadResult ReadBrfText(BatchTable& table, std::string_view text);
BrfReadResult ReadBrfFile(BatchTable& table, const std::string& path);
bool WriteBrfFile(const BatchTable& table, const std::string& path, std::string* error);
// The cells of one "row:" line's rest, for tests.
std::vector<std::string> SplitBrfCells(std::string_view text);

// How many words "!gensky" (any case) a scene file holds (-1: unreadable).
int CountActiveGensky(const std::string& path);
// Turns every word "!gensky" into "#gensky", writing the file through a
// temporary file: the count changed, or -1 (error says why) when it could
// not be written, the file then as it was.
int CommentOutGensky(const std::string& path, std::string* error);

// Why a row cannot run ("" when it can): the directory must be a plain
// name, month, day and time numbers, the sky one of the six options,
// latitude, longitude and meridian numbers, the orientation empty or a number.
std::string CheckBatchRow(const BatchRow& row, int number);
// The batch run "<R>.sh": for each row with a directory, gensky (through
// xform when the row is turned) into "<R>.sky", rad, and for every view its
// picture renamed to the row's prefix and post-processed.
RunPlan BatchRunPlan(const ToolState& state, const BatchTable& table);

}  // namespace lumora
