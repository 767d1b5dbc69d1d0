#pragma once
// The Calculate commands that need no window: the date and time presets of
// the location pop-up, and the import scale's numbers.
#include <functional>
#include <string>
#include <vector>

class AnalysisClass;
class Draw3DClass;
class EditCursorClass;
class Model3DClass;
class SunPositionClass;

namespace olx::app {

// Where the presets find their dates; each optional.
struct DatePresetSources {
  // The climate's graph day (0..364).
  std::function<int()> graphDay;
  // The shading design day (0..364) and hour; false when there is none.
  std::function<bool(int& day, float& hour)> designDate;
};

// The date and time presets on the site: 0 summer solstice, 1 spring
// equinox, 2 winter solstice, 3 autumn equinox (the seasons of the site's
// hemisphere), 4 the thermal analysis date, 5 the shading design date and
// hour, 10 sunrise, 11 sunset, 12 solar noon. Other arguments change nothing.
// 1 when the site changed.
int ApplyDatePreset(SunPositionClass& site, int argument, const DatePresetSources& sources);

// Zone Volumes (9000): the volume, surface area and floor area of every
// shown zone (from the shell of its surfaces, or its rays where they leave it
// open), the rays drawn on the analysis's canvas, one progress bar over all
// zones, Esc stopping it with the zones done kept; the zone list follows
// (event 286). 1 when every zone was worked out, 0 when stopped.
// `view`: the model view the rays are drawn on (none: they are not drawn).
int CalcZoneVolumesCommand(AnalysisClass& analysis, Model3DClass& model, Draw3DClass* view = nullptr);

// Extrude Towards Sun (9024): the selection extruded along the direction of
// the sun, as far as the diagonal of the view's extents, one undo step.
// Nothing selected: the selection message and 0; else the objects extruded.
int ExtrudeTowardsSun(EditCursorClass& cursor, const SunPositionClass& sun);

// The import-scale dialog's numbers: the scale as shown ("%0.3f" beyond
// 999.9, else "%0.5f"), the millimetres of a unit item ("[Don't Care]" 0
// gives 0: leave the scale), and a typed scale (false for a text that is
// not a number or a scale within 1e-9 of zero).
inline constexpr const char* kZeroScaleMessage = "Sorry - you cannot have a zero scale...";
std::string FormatImportScale(float scale);
float UnitMillimetres(int item);
bool ReadImportScale(const std::string& text, float& scale);

}  // namespace olx::app
