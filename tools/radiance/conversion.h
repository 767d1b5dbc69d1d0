#pragma once
// The image conversion page: a list of any pictures, post-processed (false
// colour, contours, daylight factors, pcond's human sensitivity or exposure)
// and converted between Radiance pictures and BMP/TGA/TIF/GIF by the script
// "CNV.sh", and shown.
#include <string>
#include <vector>

#include "tools/radiance/run_steps.h"
#include "tools/radiance/tool_state.h"

namespace lumora {

enum ConversionType {
  kConvertNormal = 0,
  kConvertContourLines,
  kConvertContourBands,
  kConvertFalseColour,
  kConvertDaylight,
  kConvertHumanSensitivity,
  kConvertExposure,
  kConvertCustom
};
const char* ConversionTypeName(int type);
const char* ConversionFormatName(int format);  // "Radiance PIC File", "BMP File", ...

struct ConversionSettings {
  int type = kConvertNormal;
  int format = kRadiancePicture;
  std::string scaleText = "1000";
  std::string divisionsText = "10";
  bool onlySelected = false;   // "Convert Only Selected File(s)"
  bool viewConverted = false;  // "View Converted Image(s)"
};

// The scale slot and label for a conversion type and the main page's image type.
int ConversionScaleSlot(int type, int imageType);
// Whether the scale and the divisions are shown for a type.
bool ConversionShowsScale(int type);
bool ConversionShowsDivisions(int type);

// The conversion script for the pictures (full paths; only the selected
// ones when the settings say so). `failures` counts the pictures that
// cannot be converted; the script then pauses at its end.
RunPlan ConversionPlan(const ToolState& state, const ConversionSettings& settings,
                       const std::vector<std::string>& pictures, const std::vector<int>& selected, int* failures);
// The display script for the selected pictures: Radiance pictures in the
// program's viewer, others with the viewer program (the desktop's when none
// is set).
RunPlan DisplayPlan(const ToolState& state, const std::vector<std::string>& pictures,
                    const std::vector<int>& selected);

}  // namespace lumora
