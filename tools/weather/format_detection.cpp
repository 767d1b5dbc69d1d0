/*
 * Recognises a weather file from its first lines. DetectFileFormat tries the surest evidence
 * first: a registered signature at the start of the first line, then the TMY3 layout, then
 * separator characters confirmed by the caller, and last a fixed-column preset suggested by line
 * length. RegisterWeatherSignatures must have filled the table beforehand, for the first test
 * finds nothing in an empty list.
 */
#include "tools/weather/format_detection.h"

#include <cstdio>
#include <memory>

#include "tools/weather/separated_values.h"
#include "tools/weather/weather_text.h"

void RegisterWeatherSignatures(ImportFormatTable& table) {
  for (const char* s : {"tev_WEA_ver1.10", "tev_LOC_ver3.00", "STN_NUM", "LOCATION,"}) table.RegisterSignature(s);
}

int GuessPresetFromLine(const std::string& line) {
  struct Rule {
    std::size_t from, to, first, second;
    int preset;
  };
  const Rule rules[] = {{141, 159, 3, 5, kPresetTmy2},
                        {111, 140, 8, 10, kPresetWyec2},
                        {61, 110, 12, 9, kPresetBomLst},
                        {39, 60, 4, 6, kPresetCsiroDat},
                        {11, 38, 0, 2, kPresetNatHers}};
  const std::size_t n = line.size();
  for (const Rule& r : rules) {
    // The ranges do not overlap, so a length picks one rule and a mismatch there ends the search.
    // A line of 100 characters falls in 61..110 and needs the number 1 at both offsets 12 and 9.
    if (n < r.from || n > r.to) continue;
    double a = 0, b = 0;
    if (ParseNumber(line.substr(r.first, 2), a) && ParseNumber(line.substr(r.second, 2), b) && a == 1.0 && b == 1.0)
      return r.preset;
    return -1;
  }
  return -1;
}

int DetectFileFormat(const std::string& path, ImportFormatTable& table,
                     const std::function<int(const std::string&, const std::string&)>& ask,
                     DetectionPreview* preview) {
  std::string error;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenWeatherInput(path, kMaxWeatherTextBytes, error),
                                                       &std::fclose);
  if (!file) {
    if (preview) preview->error = error;
    return kDetectUnreadable;
  }
  // The first 25 lines, each cut to 1,023 characters; no more than 1 MiB
  // is looked at, however long its lines.
  std::vector<std::string> lines;
  std::string line;
  bool cut = false;
  int c;
  std::size_t looked = 0;
  while (lines.size() < 25 && looked++ < (1u << 20) && (c = std::fgetc(file.get())) != EOF) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
      cut = false;
    } else if (line.size() < 1023) {
      line += char(c);
    } else {
      cut = true;
    }
  }
  (void)cut;
  if (lines.size() < 25 && !line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  file.reset();
  table.detectedFormat = -1;
  const std::string first = lines.empty() ? std::string() : lines[0];
  if (preview) {
    preview->firstLine = first.substr(0, 255);
    preview->lines = lines;
  }
  const auto& signatures = table.Signatures();
  // The position in the list is the answer: the third signature gives 3,
  // kDetectStationObservations, so the order of registration must follow the enum. The last
  // character of a signature is left out of the comparison.
  for (std::size_t i = 0; i < signatures.size(); ++i) {
    const std::string& s = signatures[i];
    const std::size_t n = s.size() > 0 ? s.size() - 1 : 0;
    if (first.size() >= n && first.compare(0, n, s, 0, n) == 0) return int(i) + 1;
  }
  if (lines.size() >= 2 && LooksLikeTmy3(lines[0], lines[1])) return kDetectTmy3;
  bool asked = false;
  for (const std::string& l : lines) {
    if (!asked && l.find_first_of(",;|\t") != std::string::npos) {
      // Without a callback the answer counts as Yes. After a No the question is not put again, and
      // the last line that yields a guess decides the preset.
      const int answer = ask ? ask(kSeparatorQuestion, kSeparatorQuestionCaption) : kAnswerYes;
      if (answer == kAnswerYes) return kDetectSeparatedValues;
      if (answer != kAnswerNo) return kDetectCancelled;
      asked = true;
    }
    const int guess = GuessPresetFromLine(l);
    if (guess >= 0) table.detectedFormat = guess;
  }
  if (table.detectedFormat >= 0) table.ApplyPreset(table.detectedFormat);
  return kDetectFixedColumns;
}
