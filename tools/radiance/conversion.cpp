/*
 * Turns a list of pictures and the page's settings into a run plan; nothing is converted here,
 * only steps are appended. For each chosen picture a Radiance source is first post-processed by
 * pcond or falsecolor if the type asks for it, and the result is then converted if another format
 * is wanted. Other sources can only be turned into Radiance pictures. Each picture ends as done,
 * ignored or failed, which decides its closing message and whether it is shown.
 */
#include "tools/radiance/conversion.h"

#include <algorithm>

#include "common/file_helpers.h"
#include "common/numeric_edit.h"
#include "common/text_compare.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/render_runs.h"
#include "tools/radiance/rif_file.h"

namespace lumora {

namespace {

std::string WithoutExtension(const std::string& path) {
  const std::string extension = GetFileExtension(path);
  return path.substr(0, path.size() - extension.size());
}

// Gives the indices to work on, in list order. Those outside the list are dropped and repeated
// ones merged: of five pictures, the selection 3, 1, 1, 9 gives 1, 3.
std::vector<int> Chosen(std::size_t count, const std::vector<int>& selected, bool onlySelected) {
  std::vector<int> chosen;
  if (!onlySelected) {
    for (std::size_t i = 0; i < count; ++i) chosen.push_back(int(i));
    return chosen;
  }
  for (int i : selected)
    if (i >= 0 && i < int(count)) chosen.push_back(i);
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

}  // namespace

const char* ConversionTypeName(int type) {
  // The order has to follow ConversionType, since the type is the index; a type out of range gets
  // the first name.
  static const char* const names[] = {"Normal Image", "Contour Lines",     "Contour Bands", "False Color",
                                      "Daylight Factor", "Human Sensitivity", "Set Exposure",  "Custom"};
  return type >= 0 && type <= kConvertCustom ? names[type] : names[0];
}

const char* ConversionFormatName(int format) {
  static const char* const names[] = {"Radiance PIC File", "BMP File", "TGA File", "TIF File", "GIF File"};
  return format >= 0 && format <= kGifFile ? names[format] : names[0];
}

int ConversionScaleSlot(int type, int imageType) {
  switch (type) {
    case kConvertDaylight: return kDaylightScale;
    case kConvertExposure: return kExposureScale;
    case kConvertCustom: return kMultiplierScale;
    default: return imageType == kIlluminance ? kIlluminanceScale : kLuminanceScale;
  }
}

bool ConversionShowsScale(int type) { return type != kConvertNormal && type != kConvertHumanSensitivity; }
// Relies on the enum's order: contour lines, contour bands, false colour and daylight must stay
// adjacent.
bool ConversionShowsDivisions(int type) { return type >= kConvertContourLines && type <= kConvertDaylight; }

RunPlan ConversionPlan(const ToolState& state, const ConversionSettings& settings,
                       const std::vector<std::string>& pictures, const std::vector<int>& selected, int* failures) {
  RunPlan plan = NewPlan(state, "CNV.sh");
  const bool toPicture = settings.format == kRadiancePicture;
  // Drops the suffix's leading dot, ".hdr" giving "hdr". The suffix must not be empty, or substr
  // throws.
  const std::string E = toPicture ? state.pictureSuffix.substr(1) : FormatExtension(settings.format);
  const int divisions = Divisions(settings.divisionsText);
  int failed = 0;
  plan.steps.push_back(Section("CONVERTING IMAGE LIST..."));
  for (int index : Chosen(pictures.size(), selected, settings.onlySelected)) {
    const std::string& I = pictures[std::size_t(index)];
    const std::string B = WithoutExtension(I);
    const std::string X = GetFileExtension(I);
    plan.steps.push_back(Echo("Converting '" + I + "'..."));
    // A picture still at kNone when its branches are through counts as failed, so a new branch has
    // to set a result.
    enum { kNone, kDone, kIgnored } result = kNone;
    std::string T;
    if (IsRadiancePictureName(I, state.pictureSuffix)) {
      const std::string S = state.pictureSuffix;
      switch (settings.type) {
        case kConvertNormal:
          // Nothing to process: the picture itself goes on to the format step. Without a new
          // format it is done if it is to be viewed, and ignored otherwise.
          T = I;
          if (settings.viewConverted) result = kDone;
          break;
        case kConvertHumanSensitivity:
          T = B + "_hs" + S;
          plan.steps.push_back(Run(Command{"pcond", {"-a+", "-s+", I}}, T));
          result = kDone;
          break;
        case kConvertExposure:
          T = B + "_exp" + S;
          // The C locale keeps the decimal point, which pcond expects, whatever the user's
          // language is.
          plan.steps.push_back(
              Run(Command{"pcond", {"-e", FormatInCLocale("%g", double(LeadingNumber(settings.scaleText))), I}}, T));
          result = kDone;
          break;
        default: {
          // Indexed by type. The empty entries belong to the types that have cases of their own
          // above.
          static const char* const tags[] = {"", "_cl", "_cb", "_fc", "_df", "", "", "_cu"};
          T = B + tags[settings.type] + S;
          Command fc{"falsecolor", {"-ip", I, "-s", SqueezeBlanks(settings.scaleText)}};
          if (divisions > 0 && divisions != 10) {
            fc.arguments.push_back("-n");
            fc.arguments.push_back(std::to_string(divisions));
          }
          fc.arguments.push_back("-l");
          fc.arguments.push_back(settings.type == kConvertDaylight   ? "DF"
                                 : state.imageType == kIlluminance ? "Lux"
                                                                   : "cd/m2");
          if (settings.type == kConvertContourLines) fc.arguments.push_back("-cl");
          if (settings.type == kConvertContourBands) fc.arguments.push_back("-cb");
          if (settings.type == kConvertDaylight || settings.type == kConvertCustom) {
            // Daylight factors take their multiplier from the sky's illuminance, a custom
            // conversion from the number typed as scale.
            const double m = settings.type == kConvertDaylight ? double(DaylightMultiplier(state.skyIlluminance))
                                                                : LeadingNumber(settings.scaleText);
            fc.arguments.push_back("-cl");
            fc.arguments.push_back("-m");
            fc.arguments.push_back(FormatInCLocale("%f", m));
          }
          plan.steps.push_back(Run(fc, T));
          result = kDone;
          break;
        }
      }
      if (!toPicture) {
        // Converts the post-processed picture, not the source: contour lines of room.hdr to BMP
        // first give room_cl.hdr, then room_cl.bmp. T keeps naming the Radiance picture, which is
        // the one shown below.
        plan.steps.push_back(Run(Converter(settings.format, T, WithoutExtension(T) + "." + E)));
        result = kDone;
      } else if (result == kNone) {
        result = kIgnored;
      }
    } else if (EqualsIgnoringCase(X, ".bmp") || EqualsIgnoringCase(X, ".tga") || StartsWithIgnoringCase(X, ".tif")) {
      if (!toPicture) {
        result = kIgnored;
      } else {
        T = B + state.pictureSuffix;
        const char* program = EqualsIgnoringCase(X, ".bmp") ? "ra_bmp" : EqualsIgnoringCase(X, ".tga") ? "ra_t16" : "ra_tiff";
        // With -r these programs work in reverse, from the foreign format to a Radiance picture.
        plan.steps.push_back(Run(Command{program, {"-r", I, T}}));
        result = kDone;
      }
    } else if (EqualsIgnoringCase(X, ".gif") && !toPicture) {
      result = kIgnored;
    }
    // A GIF cannot become a Radiance picture (ra_gif converts the other way
    // only), nor can any other type: both are failures.
    if (result == kIgnored) {
      // An ignored picture is only noted; it does not count as a failure and does not change the
      // script's ending.
      plan.steps.push_back(Echo("NOTE: Conversion ignored for '" + I + "' to " + E + "!"));
    } else if (result == kDone) {
      if (settings.viewConverted) plan.steps.push_back(ShowPicture(T));
    } else {
      plan.steps.push_back(Echo("FAILED: Could not convert '" + I + "' to " + E + "!"));
      ++failed;
    }
  }
  AddEnding(plan, state, failed > 0);
  // The count is optional, so callers may pass null.
  if (failures) *failures = failed;
  return plan;
}

RunPlan DisplayPlan(const ToolState& state, const std::vector<std::string>& pictures,
                    const std::vector<int>& selected) {
  RunPlan plan = NewPlan(state, "CNV.sh");
  plan.steps.push_back(Section("CONVERTING IMAGE LIST..."));
  // Displaying uses the selection whatever the page's settings say; with nothing selected the
  // script holds only its heading and ending.
  for (int index : Chosen(pictures.size(), selected, true)) {
    const std::string& I = pictures[std::size_t(index)];
    plan.steps.push_back(Echo("Displaying '" + I + "'..."));
    if (IsRadiancePictureName(I, state.pictureSuffix))
      plan.steps.push_back(ShowPicture(I));
    else
      plan.steps.push_back(ShowConverted(state.imageViewer.size() < 3 ? std::string() : state.imageViewer, I));
  }
  AddEnding(plan, state);
  return plan;
}

}  // namespace lumora
