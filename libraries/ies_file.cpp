#include "libraries/ies_file.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/chunk_file.h"
#include "common/file_helpers.h"
#include "common/geometry.h"
#include "common/numeric_edit.h"
#include "common/text_compare.h"
#include "libraries/element_text.h"

namespace {

constexpr const char* kNotPhotometry =
    "Invalid IES data file.\nThis file does not contain light distribution data.";

struct IesFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A count from the file: a whole number within 1..maximum (0 allowed when
// `allowZero`).
bool ReadCount(std::FILE* stream, int maximum, bool allowZero, int& count) {
  double value;
  if (!ReadTextNumber(stream, value) || value != std::floor(value)) return false;
  if (value < (allowZero ? 0 : 1) || value > maximum) return false;
  count = static_cast<int>(value);
  return true;
}

bool SkipNumbers(std::FILE* stream, int count) {
  double ignored;
  for (int i = 0; i < count; ++i)
    if (!ReadTextNumber(stream, ignored)) return false;
  return true;
}

// Tilt data after "TILT=INCLUDE": the lamp-to-luminaire geometry, a count of
// angle and factor pairs, the angles and the factors. Read by count, since
// the lists may wrap over any number of lines.
bool SkipTiltData(std::FILE* stream) {
  double geometry;
  int pairs;
  return ReadTextNumber(stream, geometry) &&
         ReadCount(stream, kMaxIESTiltAngles, true, pairs) && SkipNumbers(stream, 2 * pairs);
}

}  // namespace

int WriteIESFile(LibraryHost& host, const std::string& path, ElementRecord& element) {
  host.ShowStatus("Saving IES Data", "Please wait...");
  float& peak = element.properties[ElementProp::kCandela];
  if (!(peak > 0.0f)) peak = 100.0f;

  std::string text = "ORIELUX Light data: " + std::string(TextOfField(element.name, sizeof(element.name))) + "\n";
  text += "LAMP=IF DETAILED_OUTPUT\n";
  text += "TILT=NONE\n";
  text += FormatInCLocale("  1 %0.2f  1  19  1 1 1  0.1  0.1  0.025\n",
                          static_cast<double>(peak) * 4.0 * std::numbers::pi);
  text += "  1.00  1.00  0.00\n\t";
  for (int i = 0; i < kDistributionValueCount; ++i) text += FormatInCLocale("%0.2f  ", i * 10.0);
  text += "\n\t0.00\n\t";
  for (int i = 0; i < kDistributionValueCount; ++i)
    text += FormatInCLocale("%0.3f  ", static_cast<double>(element.profile[i] * peak));
  text += "\n";

  std::string why;
  const bool written = WriteFileAtomically(path, text, &why);
  host.ShowStatus("", "");
  if (!written)
    host.ShowErrorMessage("Write failed!  Could not save the IES data file (" + why + ").\n" + path,
                          LibraryHost::kErrorDisk);
  return written ? 1 : 0;
}

int ReadIESFile(LibraryHost& host, const std::string& path, ElementRecord& element) {
  std::string why;
  std::unique_ptr<std::FILE, IesFileCloser> file(OpenUserFile(path, kMaxIESFileSize, &why));
  if (!file) {
    if (!why.empty())
      host.ShowMessageDialog(UserFileMessage(path, why), LibraryHost::kButtonsOk, LibraryHost::kIconWarning);
    return 0;
  }
  std::FILE* stream = file.get();
  host.ShowStatus("Reading IES Data", "Please wait...");
  auto refuse = [&] {
    host.ShowStatus("", "");
    host.ShowMessageDialog(kNotPhotometry, LibraryHost::kButtonsOk, LibraryHost::kIconWarning);
    return 0;
  };

  // Everything goes into a copy, which becomes the element only when the
  // file held what it should.
  ElementRecord read = element;
  read.type = kElementLight;
  char name[256] = {};
  ReadLineOfText(stream, name, kElementNameSize - 1, false);
  CapitaliseWords(name);
  CopyTextField(read.name, sizeof(read.name), name);

  // Keyword lines up to the tilt line; the tilt line ends the header. Files
  // of the 1991 and later layouts start with their format's tag ("IESNA91",
  // "IESNA:LM-63-2002") instead of a name: the light is then named from the
  // [LUMINAIRE] line, else the [LUMCAT] line, so lights from such files do
  // not all share the tag as their name.
  const bool tagged = StartsWithIgnoringCase(TrimText(name), "IESNA");
  std::string luminaire, catalogue;
  char line[129];
  bool tilt = false;
  while (ReadLineOfText(stream, line, 128, false) >= 0) {
    if (tagged) {
      char* text = TrimText(line);
      if (luminaire.empty() && StartsWithIgnoringCase(text, "[LUMINAIRE]")) luminaire = TrimText(text + 11);
      if (catalogue.empty() && StartsWithIgnoringCase(text, "[LUMCAT]")) catalogue = TrimText(text + 8);
    }
    if (!StartsWithIgnoringCase(line, "TILT=")) continue;
    tilt = true;
    char* value = TrimText(line + 5);
    if (StartsWithIgnoringCase(value, "INCLUDE") && value[7] == '\0' && !SkipTiltData(stream))
      return refuse();
    break;
  }
  if (!tilt) return refuse();
  if (const std::string& given = !luminaire.empty() ? luminaire : catalogue; !given.empty()) {
    std::snprintf(name, sizeof name, "%s", given.c_str());
    CapitaliseWords(name);
    if (name[0] != '\0') CopyTextField(read.name, sizeof(read.name), name);
  }

  double lamps, lumens, multiplier, photometricType, unitsType, width, length, height;
  int vertical = 0, horizontal = 0;
  if (!ReadTextNumber(stream, lamps) || !ReadTextNumber(stream, lumens) ||
      !ReadTextNumber(stream, multiplier) ||
      !ReadCount(stream, kMaxIESVerticalAngles, false, vertical) ||
      !ReadCount(stream, kMaxIESHorizontalAngles, false, horizontal) ||
      !ReadTextNumber(stream, photometricType) || !ReadTextNumber(stream, unitsType) ||
      !ReadTextNumber(stream, width) || !ReadTextNumber(stream, length) ||
      !ReadTextNumber(stream, height) || !(multiplier > 0.0))
    return refuse();

  if (horizontal > 1 &&
      host.ShowMessageDialog("Multiple horizontal angles are defined in this IES data file.  Only "
                             "the first set will be read.",
                             LibraryHost::kButtonsOkCancel, LibraryHost::kIconQuestion) != LibraryHost::kResultOk) {
    element.type = read.type;
    std::memcpy(element.name, read.name, sizeof(element.name));
    host.ShowStatus("", "");
    return 1;
  }

  double ballast, ballastLamp;
  float watts;
  if (!ReadTextNumber(stream, ballast) || !ReadTextNumber(stream, ballastLamp) ||
      !ReadTextFloat(stream, watts))
    return refuse();
  read.properties[ElementProp::kElectricity] = watts;

  std::vector<float> angles(static_cast<std::size_t>(vertical));
  std::vector<float> candela(static_cast<std::size_t>(vertical));
  for (float& angle : angles)
    if (!ReadTextFloat(stream, angle)) return refuse();
  if (!SkipNumbers(stream, horizontal)) return refuse();
  for (float& value : candela)
    if (!ReadTextFloat(stream, value)) return refuse();

  // Resampled at 0, 10, ... 180 degrees: the value at the first angle that
  // reaches the target, interpolated from the angle before it.
  float peak = 0.0f;
  for (int j = 0; j < kDistributionValueCount; ++j) {
    const float target = 10.0f * static_cast<float>(j);
    float value = 0.0f;
    for (int k = 0; k < vertical; ++k) {
      if (angles[k] < target) continue;
      value = k == 0 ? candela[0]
                     : InterpolateLinear(target, angles[k - 1], angles[k], candela[k - 1], candela[k]);
      break;
    }
    read.profile[j] = value;
    if (value > peak) peak = value;
  }
  if (peak > 0.0f)
    for (int j = 0; j < kDistributionValueCount; ++j) read.profile[j] /= peak;
  // The candela values of the file are relative to its multiplier.
  const double scaled = static_cast<double>(peak) * multiplier;
  if (!std::isfinite(scaled) || scaled > 3.0e38) return refuse();
  read.properties[ElementProp::kCandela] = static_cast<float>(scaled);

  element = read;
  host.ShowStatus("", "");
  return 1;
}
