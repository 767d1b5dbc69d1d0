#pragma once
// The Calculate commands that need no window: the date and time presets of
// the location pop-up, and the rows of the Calculate family whose analyses
// are not built yet, which say so instead of doing nothing.
#include <functional>
#include <string>
#include <vector>

class SunPositionClass;

namespace olx::app {

class CommandSet;
class MessageService;

// The first and last numbers of the Calculate rows.
inline constexpr int kFirstCalculateCommand = 9000;
inline constexpr int kLastCalculateCommand = 9600;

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

// The import-scale dialog's numbers: the scale as shown ("%0.3f" beyond
// 999.9, else "%0.5f"), the millimetres of a unit item ("[Don't Care]" 0
// gives 0: leave the scale), and a typed scale (false for a text that is
// not a number or a scale within 1e-9 of zero).
inline constexpr const char* kZeroScaleMessage = "Sorry - you cannot have a zero scale...";
std::string FormatImportScale(float scale);
float UnitMillimetres(int item);
bool ReadImportScale(const std::string& text, float& scale);

// Who hears that an analysis ran to its end or was stopped (the main
// window rewrites its information display). The window sets it and clears
// it (an empty function) before it goes.
void SetCalculationEndedHook(std::function<void()> hook);
// Called by each analysis command after its run.
void CalculationEnded();

// The message of a row whose analysis is not built yet.
std::string NotAvailableYetText(int command, int argument);

// Binds every row 9000-9600 of the command table that nothing has bound to
// the not-available-yet message. Call it once, after every part has bound
// its commands. The numbers it bound, in order.
std::vector<int> BindPendingCalculateCommands(CommandSet& set, MessageService* messages);

}  // namespace olx::app
