/*
 * Converts between ToolState and the text run file that rad reads. ReadRifFile loads the bytes and
 * hands them to ReadRifText, which parses line by line into a copy of the state and replaces the
 * caller's state only on success. RifText does the reverse, and WriteRifFile stores its result.
 * Settings rad has no name for travel in two comment lines, whose fields are found by position, so
 * each line's writer and reader must change together. Numbers too large for a float are collected
 * as warnings and the old values kept.
 */
#include "tools/radiance/rif_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/numeric_edit.h"
#include "common/text_compare.h"

namespace lumora {

namespace {

// The result points into the caller's text and must not outlive it.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// A whole word as a number: false (value unchanged) when it is not one.
bool WordNumber(const std::string& word, double& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  // "inf" and 1e400 are both infinite as a double and fail here. 1e39 passes, being finite as a
  // double, so callers that store a float must still ask FitsFloat.
  if (end == word.c_str() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Whether a number read from the file fits the float it is kept in: 1e39
// (or 1e400, or "inf") would become an endless value that is then written
// back, so such a value is refused.
bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX); }

// The leading number of a word, as LeadingNumber reads it (none reads 0):
// false when it is one a float cannot hold.
bool LeadingFloat(std::string_view word, float& value) {
  while (!word.empty() && IsBlank(static_cast<unsigned char>(word.front()))) word.remove_prefix(1);
  // from_chars does not accept a leading plus sign, so "+2.5" would otherwise look like a word
  // without a number.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  double v = 0.0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // On overflow from_chars reports an error and leaves v at 0, so testing v alone would let 1e400
  // through as zero. A word with no number does not move the end pointer and is accepted as 0.
  if (end != word.data() && (ec == std::errc::result_out_of_range || !FitsFloat(v))) return false;
  value = float(LeadingNumber(word));
  return true;
}

// Takes the leading decimal digits, so "2.9" gives 2. A number too long for the type comes back as
// the limit of long, so range tests are the caller's task.
bool WordInteger(const std::string& word, long& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str()) return false;
  value = v;
  return true;
}

// The three-level settings: the first letter in any case (rad reads both).
void ReadLevel(const std::string& word, int& level) {
  // An empty word or any other letter leaves the level as it was.
  if (word.empty()) return;
  switch (std::toupper(static_cast<unsigned char>(word[0]))) {
    case 'H': level = kHigh; break;
    case 'M': level = kMedium; break;
    case 'L': level = kLow; break;
    default: break;
  }
}

// A text field of the settings line: blanks dropped, "-" for empty.
std::string Field(const std::string& text) {
  // Fields are separated by blanks and found by position: an inner blank would split one into two,
  // and an empty one would move all later fields forward. "1 000" is therefore stored as "1000".
  std::string field;
  for (char c : text)
    if (!IsBlank(static_cast<unsigned char>(c))) field += c;
  return field.empty() ? "-" : field;
}

// Expects the nine fields in SettingsLine's order: type, scale, format, sky, run name, three
// false-colour scales, divisions. Reading stops at the first that does not parse. With "3 100 x",
// type and scale are taken, and format, sky, run name and false-colour scales keep their values.
void ReadSettingsFields(ToolState& state, const std::vector<std::string>& fields, std::vector<std::string>& refused) {
  // Read in order while each field parses, as the line was always read.
  long type = state.postType, format = state.finalFormat;
  double sky = state.skyIlluminance, lum = 0, ill = 0, df = 0;
  // Unlike the other fields, divisions do not keep the state's value when the line ends early:
  // they become 10.
  long divisions = 10;
  std::string scale, run;
  std::size_t n = 0;
  const auto more = [&] { return n < fields.size(); };
  bool haveType = false, haveScale = false, haveFormat = false, haveSky = false, haveRun = false;
  int scalesRead = 0;
  // The loop runs once; it exists so that a break can leave the sequence at the first missing or
  // unreadable field.
  do {
    if (!more() || !WordInteger(fields[n], type)) break;
    haveType = true;
    ++n;
    if (!more()) break;
    scale = fields[n++];
    haveScale = true;
    if (!more() || !WordInteger(fields[n], format)) break;
    haveFormat = true;
    ++n;
    if (!more() || !WordNumber(fields[n], sky)) break;
    haveSky = true;
    ++n;
    if (!more()) break;
    run = fields[n++];
    haveRun = true;
    double* scales[] = {&lum, &ill, &df};
    for (double* s : scales) {
      // This break leaves only the inner loop, which is why scalesRead is tested again before the
      // divisions are read.
      if (!more() || !WordNumber(fields[n], *s)) break;
      ++n;
      ++scalesRead;
    }
    if (scalesRead < 3 || !more()) break;
    long d = 0;
    if (WordInteger(fields[n], d)) divisions = d;
  } while (false);

  // A type outside the known range is ignored. That matters because AddPostProcessing uses it as
  // an array index.
  if (haveType && type >= kNormalImage && type <= kDaylightFactor) state.postType = int(type);
  // The flag is cleared so that the next line cannot store the value. The message quotes
  // fields[3], the sky's place in the line.
  if (haveSky && !FitsFloat(sky)) {
    haveSky = false;
    refused.push_back("sky illuminance " + fields[3]);
  }
  // A negative illuminance is replaced by 7500, the value AcceptSkyIlluminance also falls back on.
  if (haveSky) state.skyIlluminance = sky < 0 ? 7500.0f : float(sky);
  if (haveFormat && format >= kRadiancePicture && format <= kGifFile) state.finalFormat = int(format);
  // "-" is how Field writes an empty name, so it leaves the present run name alone.
  if (haveRun && !run.empty() && run[0] != '#' && run != "-")
    state.runName = CleanRunName(run.substr(0, kMaxRunNameLength));
  // No range is tested here; Divisions later turns anything beyond 1000 into 0.
  state.divisionsText = FormatInCLocale("%0.0f", double(divisions));
  if (haveScale) state.scaleText = scale == "-" ? "" : scale;
  const double read[] = {lum, ill, df};
  for (int i = 0; i < scalesRead; ++i) {
    // The three scales start at field 5, after type, scale, format, sky and run name. One that
    // does not fit leaves its own slot unchanged and does not affect the others.
    if (FitsFloat(read[i])) state.falsecolourScales[std::size_t(i)] = float(read[i]);
    else refused.push_back("false-colour scale " + fields[5 + std::size_t(i)]);
  }
}

// Reads what PanoramaLine writes. A type that is not a number ends the reading, and a short line
// changes only the edits it has values for.
void ReadPanoramaFields(ToolState& state, const std::vector<std::string>& fields, std::vector<std::string>& refused) {
  long type = 0;
  if (fields.empty() || !WordInteger(fields[0], type)) return;
  state.panorama.type = type >= 1 ? 1 : 0;
  std::string* edits[] = {&state.panorama.x, &state.panorama.y, &state.panorama.z, &state.panorama.radius,
                          &state.panorama.tilt};
  for (std::size_t i = 0; i < 5 && i + 1 < fields.size(); ++i) {
    float v = 0.0f;
    // The edits hold text, so the number is formatted again: "1.5" becomes "1.500".
    if (LeadingFloat(fields[i + 1], v)) *edits[i] = FormatInCLocale("%0.3f", double(v));
    else refused.push_back("panorama value " + fields[i + 1]);
  }
}

// No two of these share their first three letters, so a name cut to three letters fits just one
// and the order does not matter. A new keyword that breaks this would be decided by its place in
// the list.
constexpr const char* kKeywords[] = {"materials", "scene", "zone", "resolution", "variability", "quality",
                                     "detail", "indirect", "exposure", "render", "view"};
// rad's settings that name the files of a run: the tool writes them from the
// run name (or not at all), so that it finds the pictures rad makes.
constexpr const char* kRunFileNames[] = {"ambfile", "octree", "optfile", "report", "picture", "rawfile", "zfile"};

// Whether a setting's name is `k` as rad reads it: the name begins with it,
// or is cut to three letters or more of it.
bool NamesKeyword(std::string_view name, const char* k) {
  // "views" and "RES" match view and resolution; "re" is too short and "resx" is neither a longer
  // nor a shorter form.
  return StartsWithIgnoringCase(name, k) || (name.size() >= 3 && StartsWithIgnoringCase(k, name));
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(static_cast<unsigned char>(text[i]))) ++i;
    // Trailing blanks leave i at start, and nothing is added. Words are therefore never empty,
    // which lets callers read the first character of each.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::string SqueezeBlanks(std::string_view text) {
  std::string out;
  for (const std::string& w : SplitWords(text)) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Every failure returns before the target is assigned, so a refused text changes nothing in it.
RifReadResult ReadRifText(ToolState& target, std::string_view text) {
  RifReadResult result;
  if (text.find('\0') != std::string_view::npos) {
    result.error = "it holds binary data, not the text of a Radiance run file";
    return result;
  }
  ToolState state = target;  // the target changes only when the whole text was read
  // These lists are appended to or may be absent from the file, so they start empty. Other
  // settings keep their present values when the file does not name them.
  state.scenes.clear();
  state.views.clear();
  state.otherSettings.clear();
  state.renderOptions.clear();
  const int imageTypeBefore = state.imageType;
  int understood = 0, skippedViews = 0, longViews = 0, junk = 0;
  std::vector<std::string> refused;  // values out of range, as read
  std::string firstJunk;

  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // The last line may lack a line break; end is then the text's size, and pos moves past it to
    // finish the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Lines may end in CR LF, and the CR is dropped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty()) continue;
    if (trimmed[0] == '#') {
      const std::vector<std::string> words = SplitWords(trimmed);
      const std::vector<std::string> fields(words.begin() + 1, words.end());
      if (StartsWithIgnoringCase(words[0], "#EmbeddedLumoraData")) {
        ReadSettingsFields(state, fields, refused);
        // Counts as understood, so a text holding only the tool's own line is still accepted.
        ++understood;
      } else if (StartsWithIgnoringCase(words[0], "#EmbeddedPanorama:")) {
        ReadPanoramaFields(state, fields, refused);
        ++understood;
      }
      // Other comment lines are passed over without being counted as junk.
      continue;
    }
    // rad's own assignments: "name = value" or "name=value"; a '#' starts a
    // comment.
    std::string_view body = trimmed.substr(0, trimmed.find('#'));
    // The first '=' divides the line, so a value may contain further ones.
    const std::size_t equals = body.find('=');
    if (equals == std::string_view::npos) {
      ++junk;
      if (firstJunk.empty()) firstJunk = std::string(body.substr(0, 60));
      continue;
    }
    const std::string_view name = TrimBlanks(body.substr(0, equals));
    const std::string value(TrimBlanks(body.substr(equals + 1)));
    const char* keyword = nullptr;
    // A name that begins with a keyword counts as it; so does one cut to
    // three letters or more, as rad reads "RES" or "QUAL".
    for (const char* k : kKeywords)
      if (NamesKeyword(name, k) && name.find_first_of(" \t") == std::string_view::npos) {
        keyword = k;
        break;
      }
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) {
      ++junk;
      if (firstJunk.empty()) firstJunk = std::string(body.substr(0, 60));
      continue;
    }
    // Any well-formed assignment counts, including names not in the keyword list.
    ++understood;
    if (!keyword) {
      // The run's file names come from the run name; every other setting of
      // rad's ("UP= Z", "OCONV= -f") is kept and written back as read.
      if (std::none_of(std::begin(kRunFileNames), std::end(kRunFileNames),
                       [&](const char* k) { return NamesKeyword(name, k); }))
        state.otherSettings.push_back(std::string(name) + "= " + value);
      continue;
    }
    const std::string k = keyword;
    const std::vector<std::string> words = SplitWords(value);
    // Gives an empty string past the last word, which ReadLevel and WordInteger treat as no value.
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    // Both settings feed one list in file order, and repeated lines add to it. RifText writes the
    // whole list back under "scene=".
    if (k == "materials" || k == "scene") {
      for (const std::string& w : words) state.scenes.push_back(w);
    } else if (k == "zone") {
      if (!words.empty()) {
        // Only the first letter is looked at: 'i' is an interior (0), anything else an exterior
        // (1).
        state.viewType = (words[0][0] == 'i' || words[0][0] == 'I') ? 0 : 1;
        // Each extent that can be held is taken; one that cannot keeps the
        // value it had, so that the zone written back is the file's but for
        // that number (never a zone of zeros).
        for (std::size_t i = 0; i < 6; ++i) {
          float v = 0.0f;
          if (LeadingFloat(word(i + 1), v)) state.zoneExtents[i] = v;
          else refused.push_back("ZONE extent " + word(i + 1));
        }
      }
    } else if (k == "resolution") {
      if (!words.empty()) {
        state.resolutionX = word(0);
        // One number is a square picture to rad.
        state.resolutionY = words.size() > 1 ? word(1) : word(0);
      }
    } else if (k == "variability") {
      ReadLevel(word(0), state.variability);
    } else if (k == "quality") {
      ReadLevel(word(0), state.quality);
    } else if (k == "detail") {
      ReadLevel(word(0), state.detail);
    } else if (k == "indirect") {
      long n = -1;
      // A value outside 0 to 9 is ignored and the present one stays.
      if (WordInteger(word(0), n) && n >= 0 && n <= 9) state.indirect = int(n);
    } else if (k == "exposure") {
      if (!words.empty()) state.exposure = words[0];
    } else if (k == "render") {
      // Length is measured on the text as read, before blanks are squeezed. The image type is also
      // left alone when the options are refused.
      if (value.size() > kMaxRenderOptions) {
        result.warnings.push_back("The render options are longer than " + std::to_string(kMaxRenderOptions) +
                                  " characters and were left out.");
        continue;
      }
      const bool illuminance = std::any_of(words.begin(), words.end(),
                                           [](const std::string& w) { return w == "-i" || w == "-i+"; });
      // Only a leading "-i" is taken off, because RifText puts it back from the image type: "-i
      // -ab 2" is kept as "-ab 2" with illuminance set. An "-i" further along sets the type as
      // well but stays in the options.
      std::string options = SqueezeBlanks(value);
      if (!words.empty() && (words[0] == "-i" || words[0] == "-i+"))
        options = SqueezeBlanks(std::string_view(value).substr(value.find(words[0]) + words[0].size()));
      state.renderOptions = options;
      state.imageType = illuminance ? kIlluminance : kLuminance;
    } else if (k == "view") {
      if (value.empty()) continue;
      if (value.size() > kMaxViewLength) {
        // Over-long views are counted apart from those beyond the limit, so each gets its own
        // warning.
        ++longViews;
      } else if (int(state.views.size()) < kMaxViews) {
        state.views.push_back(SqueezeBlanks(value));
      } else {
        ++skippedViews;
      }
    }
  }
  // Nothing recognised means the text is refused as a whole, with the target untouched.
  if (understood == 0) {
    result.error = "it holds no Radiance run-file setting";
    return result;
  }
  if (skippedViews)
    result.warnings.push_back("The file holds more than " + std::to_string(kMaxViews) + " views; the last " +
                              std::to_string(skippedViews) + " were left out.");
  if (longViews)
    result.warnings.push_back(std::to_string(longViews) + " view definition(s) longer than " +
                              std::to_string(kMaxViewLength) + " characters were left out.");
  if (!refused.empty()) {
    std::string list;
    for (const std::string& r : refused) list += (list.empty() ? "" : ", ") + r;
    result.warnings.push_back("Numbers too large to hold were left out (the settings they belong to keep their "
                              "values): " + list + ".");
  }
  if (junk)
    result.warnings.push_back(std::to_string(junk) + " line(s) that are not settings were left out, the first: \"" +
                              firstJunk + "\".");
  // RifText writes options only in advanced mode, so the switch has to follow from whether any
  // were read.
  state.advanced = !state.renderOptions.empty();
  // Done after the loop so that the first view's position wins over the centre in the panorama
  // line, wherever that line stands. Radius and tilt are not touched.
  if (!state.views.empty()) SetPanoramaCentreFromView(state.panorama, state.views, 0);
  result.imageTypeChanged = state.imageType != imageTypeBefore;
  target = std::move(state);
  result.ok = true;
  return result;
}

RifReadResult ReadRifFile(ToolState& state, const std::string& path) {
  std::string bytes, why;
  if (!ReadUserFile(path, kMaxRifBytes, bytes, &why)) {
    RifReadResult result;
    result.error = why.empty() ? "it cannot be opened" : why;
    return result;
  }
  // File name and working folder are changed only after the text was accepted, so a failed read
  // leaves the previous file current.
  RifReadResult result = ReadRifText(state, bytes);
  if (result.ok) {
    state.currentFile = path;
    std::string folder = path;
    GetFileDirectory(folder, 0);
    if (!folder.empty()) state.workingFolder = folder;
  }
  return result;
}

// The sky is kept to two decimals ("7500.00") and the scales to six significant digits, so
// 123456.7 comes back as 123457. The strings made by Field live until the call ends, which keeps
// their c_str pointers valid.
std::string SettingsLine(const ToolState& s) {
  return "#EmbeddedLumoraData: " +
         FormatInCLocale("%d %s %d %0.2f %s %g %g %g %s", s.postType, Field(s.scaleText).c_str(), s.finalFormat,
                         double(s.skyIlluminance), Field(s.runName).c_str(), double(s.falsecolourScales[0]),
                         double(s.falsecolourScales[1]), double(s.falsecolourScales[2]),
                         Field(s.divisionsText).c_str());
}

std::string PanoramaLine(const PanoramaSettings& p) {
  return "#EmbeddedPanorama: " + std::to_string(p.type) + " " + Field(p.x) + " " + Field(p.y) + " " + Field(p.z) +
         " " + Field(p.radius) + " " + Field(p.tilt);
}

std::string RifText(const ToolState& s, const RifWriteOptions& options) {
  const std::string& R = s.runName;
  std::string t = "#\n# RADIANCE Control Panel RIF File.\n# Written by Lumora " + std::string(kProgramVersion) +
                  "; rad reads it, and so does Lumora.\n# The two comment lines at the end hold Lumora's own "
                  "settings.\n#\n";
  t += "\n# Material and scene files.\nscene=";
  // The sky file is named after the run and goes before the user's scene files.
  if (options.withSky) t += " " + R + ".sky";
  for (const std::string& scene : s.scenes) t += " " + scene;
  t += "\n";
  t += "\n# Model extents.\nZONE= ";
  t += s.viewType < 1 ? "Interior" : "Exterior";
  for (float e : s.zoneExtents) t += FormatInCLocale(" %f", double(e));
  // AddCleanup deletes files of these names, so the two must agree.
  t += "\n\n# Associated files.\nAMBFILE= " + R + ".amb\nOCTREE= " + R + ".oct";
  t += "\n\n# Misc. Paramaters.\n";
  t += FormatInCLocale("RESOLUTION= %ld %ld\n", LeadingInteger(s.resolutionX), LeadingInteger(s.resolutionY));
  t += std::string("VARIABILITY= ") + LevelWord(s.variability) + "\n";
  t += std::string("QUALITY= ") + LevelWord(s.quality) + "\n";
  t += std::string("DETAIL= ") + LevelWord(s.detail) + "\n";
  // UnsafeRunNames tests the same condition; an exposure holding a '-' is left out of the file.
  if (!s.exposure.empty() && s.exposure.find('-') == std::string::npos)
    t += "EXPOSURE= " + SqueezeBlanks(s.exposure) + "\n";
  t += "INDIRECT= " + std::to_string(s.indirect) + "\n";
  t += "REPORT= 2\n";
  // No render line is written in this case, so the options file that DefaultsPlan opens does not
  // carry the user's own options.
  if (options.optionsFile) {
    t += "OPTFILE= " + R + ".opt\n";
  } else {
    const std::string squeezed = SqueezeBlanks(s.renderOptions);
    // A single character cannot be an option and is treated as none. Illuminance still needs its
    // "-i" then, which the else branch writes alone.
    if (s.advanced && squeezed.size() > 1)
      t += (s.imageType == kIlluminance ? "\nrender= -i " : "\nrender= ") + squeezed + "\n";
    else if (s.imageType == kIlluminance)
      t += "\nrender= -i\n";
  }
  // ReadRifText has already dropped names of run files from this list, so those read from a file
  // do not compete with the AMBFILE and OCTREE lines above.
  if (!s.otherSettings.empty()) {
    t += "\n# Other settings.\n";
    for (const std::string& line : s.otherSettings) t += line + "\n";
  }
  std::vector<int> chosen;
  if (options.selectedViewsOnly)
    for (int i : options.selectedViews)
      if (i >= 0 && i < int(s.views.size())) chosen.push_back(i);
  // unique removes only equal neighbours, so the sort must come first. A selection of 2, 0, 2 is
  // written as views 0 and 2, in the order of the full list.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  // A selection with no valid index falls through to writing all views.
  if (!chosen.empty()) {
    t += "\n# Selected view.\n";
    for (int i : chosen) t += "view= " + s.views[std::size_t(i)] + "\n";
  } else {
    t += "\n# View definition(s).\n";
    for (const std::string& v : s.views) t += "view= " + v + "\n";
  }
  // ReadRifText finds these two lines by their first word, so they may stand anywhere in the file.
  t += "\n" + SettingsLine(s) + "\n";
  t += "\n" + PanoramaLine(s.panorama) + "\n";
  return t;
}

bool WriteRifFile(const ToolState& state, const std::string& path, const RifWriteOptions& options,
                  std::string* error) {
  // The reason is collected locally because the caller may pass no error string.
  std::string why;
  if (WriteFileAtomically(path, RifText(state, options), &why)) return true;
  if (error) *error = why;
  return false;
}

void SetPanoramaCentreFromView(PanoramaSettings& panorama, const std::vector<std::string>& views, int index) {
  // An index outside the list leaves the centre as it is.
  if (index < 0 || index >= int(views.size()) || views[std::size_t(index)].size() < 2) return;
  const std::vector<std::string> words = SplitWords(views[std::size_t(index)]);
  // The bound ensures three words follow "-vp". Adding to i, not subtracting from the unsigned
  // size, keeps it right for views of fewer than three words. "-vp 1 2.5 3" gives 1.000, 2.500 and
  // 3.000, and the first "-vp" ends the search.
  for (std::size_t i = 0; i + 3 < words.size(); ++i)
    if (EqualsIgnoringCase(words[i], "-vp")) {
      panorama.x = FormatInCLocale("%0.3f", LeadingNumber(words[i + 1]));
      panorama.y = FormatInCLocale("%0.3f", LeadingNumber(words[i + 2]));
      panorama.z = FormatInCLocale("%0.3f", LeadingNumber(words[i + 3]));
      return;
    }
}

}  // namespace lumora
