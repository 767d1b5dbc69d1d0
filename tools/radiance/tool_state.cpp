/*
 * Turns the numbers and typed names of a run's settings into the words used in run files and on
 * screen. The functions share no state and depend only on their arguments. A number outside the
 * known values gives a default word, not an error. MainScaleSlot picks the slot whose label
 * ScaleLabel then gives.
 */
#include "tools/radiance/tool_state.h"

#include <cctype>

#include "common/text_compare.h"

namespace lumora {

// "  c1 -vtv" gives "c1". An empty or blank definition gives "", as both positions then stand at
// its end.
std::string ViewName(const std::string& definition) {
  std::size_t start = 0;
  while (start < definition.size() && IsBlank(static_cast<unsigned char>(definition[start]))) ++start;
  std::size_t end = start;
  while (end < definition.size() && !IsBlank(static_cast<unsigned char>(definition[end]))) ++end;
  return definition.substr(start, end - start);
}

std::vector<std::string> ViewNames(const std::vector<std::string>& definitions) {
  std::vector<std::string> names;
  names.reserve(definitions.size());
  for (const std::string& d : definitions) names.push_back(ViewName(d));
  return names;
}

// Works byte by byte, so the length stays: "my run.1" becomes "my_run_1", and a two-byte UTF-8
// letter becomes two underscores. The cast is needed because isalnum is undefined for negative
// values.
std::string CleanRunName(const std::string& typed) {
  std::string name = typed;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) c = '_';
  return name;
}

// Only limits the length; characters are left as they are.
std::string RenderRunName(const std::string& name) {
  if (name.empty()) return kDefaultRunName;
  return name.substr(0, kMaxRunNameLength);
}

const char* LevelWord(int level) {
  switch (level) {
    case kHigh: return "HIGH";
    case kMedium: return "MEDIUM";
    default: return "LOW";
  }
}

const char* PostTypeName(int type) {
  static const char* const names[] = {"Normal Image", "Contour Lines", "Contour Bands", "False Color",
                                      "Daylight Factor"};
  // The names must stay in the order of the type values, with kDaylightFactor last.
  return type >= 0 && type <= kDaylightFactor ? names[type] : names[0];
}

const char* FinalFormatName(int format) {
  static const char* const names[] = {"Radiance PIC FIle", "BMP File", "TGA File", "TIF File", "GIF File"};
  return format >= 0 && format <= kGifFile ? names[format] : names[0];
}

const char* ImageTypeName(int type) { return type == kIlluminance ? "Illuminance (Lux)" : "Luminance (cd/m\xc2\xb2)"; }

const char* ExposureChoices() { return "--|0.1|0.2|0.5|1.0|1.5|2.0|2.5|3.0"; }

// The post type matters for illuminance only; a luminance picture keeps its own scale even with
// daylight factor chosen.
int MainScaleSlot(int imageType, int postType) {
  if (imageType != kIlluminance) return kLuminanceScale;
  return postType == kDaylightFactor ? kDaylightScale : kIlluminanceScale;
}

const char* ScaleLabel(int slot) {
  switch (slot) {
    case kDaylightScale: return "Scale (%DF):";
    case kIlluminanceScale: return "Scale (Lux):";
    case kExposureScale: return "Exposure:";
    case kMultiplierScale: return "Multiplier:";
    default: return "Scale (cd/m\xc2\xb2):";
  }
}

}  // namespace lumora
