#pragma once
// Deciding what a weather file is from its first lines: a registered
// signature (weather file, location library, station observations,
// EnergyPlus), a TMY3 file, separated values (the user is asked), or fixed
// columns with a preset guessed from the line length.
#include <functional>
#include <string>
#include <vector>

#include "tools/weather/import_format.h"

enum DetectedFormat : int {
  kDetectUnreadable = -1,
  kDetectCancelled = 0,
  kDetectWeatherFile = 1,
  kDetectLocationLibrary = 2,
  kDetectStationObservations = 3,
  kDetectEnergyPlus = 4,
  kDetectTmy3 = 5,
  kDetectSeparatedValues = 100,
  kDetectFixedColumns = 101,
};

// Answers of the separator question.
enum DetectAnswer : int { kAnswerYes = 6, kAnswerNo = 7, kAnswerCancel = 2 };

struct DetectionPreview {
  std::string firstLine;           // at most 255 characters
  std::vector<std::string> lines;  // the first 25 lines, at most 1,023 characters each
  std::string error;               // why the file could not be read (kDetectUnreadable)
};

// The signatures the weather program registers, in their order.
void RegisterWeatherSignatures(ImportFormatTable& table);

// ask(text, caption) puts the separator question and returns a DetectAnswer.
// For fixed columns the guessed preset (or none) is applied to the table and
// kDetectFixedColumns returned: the caller shows the import dialog.
int DetectFileFormat(const std::string& path, ImportFormatTable& table,
                     const std::function<int(const std::string&, const std::string&)>& ask,
                     DetectionPreview* preview = nullptr);

// The preset guessed from one line (its length and two 2-character numbers
// at fixed places), -1 for none.
int GuessPresetFromLine(const std::string& line);

inline constexpr const char* kSeparatorQuestion =
    "Data appears to contain column separator characters.\n\nSelect 'Yes' to load as column separated data or 'No' "
    "to load\nas fixed format?";
inline constexpr const char* kSeparatorQuestionCaption = "Skyvane: Format Detection";
