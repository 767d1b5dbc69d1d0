#pragma once
// The run-control program's one state record: the run file's settings as
// the main page shows them, the scene list, the camera views, the
// post-processing choices, the panorama settings and the program's own
// options. Every part of the program reads and changes it; the window only
// mirrors it in its controls.
#include <array>
#include <string>
#include <vector>

namespace lumora {

// A file and the Add command fill at most this many views (the table has
// one slot more, which nothing fills).
inline constexpr int kMaxViews = 29;
// The longest view definition kept; a longer one is refused, not cut.
inline constexpr std::size_t kMaxViewLength = 255;
inline constexpr std::size_t kMaxRunNameLength = 3;
inline constexpr std::size_t kMaxRenderOptions = 511;
inline constexpr const char* kDefaultRunName = "LUM";
inline constexpr const char* kProgramVersion = "2.0";

enum ImageType { kLuminance = 0, kIlluminance = 1 };
// Post-processing of rendered pictures (the main page's type box).
enum PostType { kNormalImage = 0, kContourLines, kContourBands, kFalseColour, kDaylightFactor };
// The final picture format.
enum FinalFormat { kRadiancePicture = 0, kBmpFile, kTgaFile, kTifFile, kGifFile };
// The three-level settings (DETAIL, VARIABILITY, QUALITY): the box's index.
enum Level { kLow = 0, kMedium = 1, kHigh = 2 };
// Scale slots of falsecolourScales.
enum ScaleSlot { kLuminanceScale = 0, kIlluminanceScale, kDaylightScale, kExposureScale, kMultiplierScale };

// The panorama dialog's settings, kept as the texts of its edits.
struct PanoramaSettings {
  int type = 0;  // 0 internal (looking out), 1 external (looking in)
  std::string x = "0.000", y = "0.000", z = "0.000";
  std::string radius = "10.000", tilt = "0.000";
};

struct ToolState {
  // The run name names every file of a run: "<R>.rif", "<R>.oct", pictures
  // "<R>_<view><suffix>".
  std::string runName = kDefaultRunName;
  std::string currentFile;     // the run file last read or saved ("" at start)
  std::string workingFolder;   // where run files, scripts and pictures go
  std::string radianceFolder;  // holds bin/ and lib/
  std::string imageViewer;     // program for converted pictures ("" none)
  int quietBatch = 1;          // scripts run without echoing their commands
  int pauseOnCompletion = 1;   // scripts wait for Enter at their end
  int cleanUpBatch = 0;        // scripts remove themselves at their end
  std::string renderOptions;   // advanced rpict options for "render="
  std::array<float, 6> zoneExtents{};  // ZONE: x min, x max, y min, y max, z min, z max
  std::array<float, 5> falsecolourScales{1000.0f, 1000.0f, 15.0f, 1.0f, 2.0f};
  float skyIlluminance = 0.0f;  // lux, for daylight factors
  std::vector<std::string> views;    // camera view definitions: name then rpict view options
  std::vector<std::string> scenes;   // scene and material files, in order
  // rad settings the window does not hold (such as "UP= Z" or "objects= …"),
  // written back as they were read so that saving loses none of them.
  std::vector<std::string> otherSettings;
  int markerMode = 0;                // 1 while the view list shows light markers
  std::vector<std::string> markers;  // the listed light markers
  // The suffix rad gives pictures (learnt from the Radiance build).
  std::string pictureSuffix = ".hdr";
  // This program's path: scripts rerun by hand show their pictures with it.
  std::string programPath;

  // The main page's run-file settings.
  int viewType = 0;  // ZONE: 0 Interior, 1 Exterior
  int imageType = kLuminance;
  std::string resolutionX = "640", resolutionY = "480";
  int indirect = 0;  // 0..9
  std::string exposure = "--";
  int detail = kMedium, variability = kMedium, quality = kMedium;
  bool advanced = false;  // the advanced render options are used

  // Post-processing.
  int postType = kNormalImage;
  int finalFormat = kRadiancePicture;
  std::string scaleText = "1000";
  std::string divisionsText = "10";

  PanoramaSettings panorama;
};

// The view's name: the first word of its definition.
std::string ViewName(const std::string& definition);
// The definitions' names in order.
std::vector<std::string> ViewNames(const std::vector<std::string>& definitions);

// The run name as the name box makes it: every character that is not a
// letter or digit becomes "_".
std::string CleanRunName(const std::string& typed);
// Before a render: an empty name becomes "LUM", a longer one is cut to 3.
std::string RenderRunName(const std::string& name);

// The texts of the main page's boxes.
const char* LevelWord(int level);  // "LOW", "MEDIUM", "HIGH"
const char* PostTypeName(int type);
const char* FinalFormatName(int format);
const char* ImageTypeName(int type);
const char* ExposureChoices();  // the exposure box's entries, separated by '|'

// Scale slot shown for the main page's image and post-processing types.
int MainScaleSlot(int imageType, int postType);
// The scale label of that slot ("Scale (cd/m²):", "Scale (Lux):", "Scale (%DF):").
const char* ScaleLabel(int slot);

}  // namespace lumora
