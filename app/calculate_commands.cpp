#include "app/calculate_commands.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/command_dispatcher.h"
#include "app/command_table.h"
#include "app/message_catalogue.h"
#include "app/model_accessors.h"
#include "app/model_settings.h"
#include "common/numeric_edit.h"
#include "common/sun_position.h"

namespace olx::app {

int ApplyDatePreset(SunPositionClass& site, int argument, const DatePresetSources& sources) {
  // Days of the northern seasons; a southern site swaps summer and winter,
  // spring and autumn.
  static const int kNorthern[4] = {172, 80, 355, 264};
  static const int kSouthern[4] = {355, 264, 172, 80};
  switch (argument) {
    case 0:
    case 1:
    case 2:
    case 3:
      site.SetDay(site.IsSouthern() ? kSouthern[argument] : kNorthern[argument]);
      return 1;
    case 4:
      if (!sources.graphDay) return 0;
      site.SetDay(sources.graphDay() + 1);
      return 1;
    case 5: {
      int day = 0;
      float hour = 12.0f;
      if (!sources.designDate || !sources.designDate(day, hour)) return 0;
      site.SetDayAndHour(day + 1, hour);
      return 1;
    }
    case 10: site.SetHour(site.sunrise); return 1;
    case 11: site.SetHour(site.sunset); return 1;
    case 12:
      site.SetHour(SolarToClockTime(12.0f, site.equationOfTime, site.localTimeCorrection, site.daylightSaving));
      return 1;
    default: return 0;
  }
}

std::string FormatImportScale(float scale) {
  return FormatInCLocale(std::fabs(scale) > 999.9f ? "%0.3f" : "%0.5f", double(scale));
}

float UnitMillimetres(int item) {
  static const float kUnits[6] = {0.0f, 1.0f, 1000.0f, 25.4f, 304.8f, 914.4f};
  return item >= 0 && item < 6 ? kUnits[item] : 0.0f;
}

bool ReadImportScale(const std::string& text, float& scale) {
  double v = 0.0;
  if (!ReadEnteredNumber(text, v) || std::fabs(v) < 1e-9 || std::fabs(v) > 1e9) return false;
  scale = float(v);
  return true;
}

namespace {
std::function<void()>& EndedHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void SetCalculationEndedHook(std::function<void()> hook) { EndedHook() = std::move(hook); }

void CalculationEnded() {
  if (EndedHook()) EndedHook()();
}

std::string NotAvailableYetText(int command, int argument) {
  const CommandEntry* e = FindCommand(command, argument);
  std::string what = e ? PlainCaption(e->caption) : "Command " + std::to_string(command);
  return what + " is not available yet in this version of ORIELUX.";
}

std::vector<int> BindPendingCalculateCommands(CommandSet& set, MessageService* messages) {
  std::vector<int> bound;
  CommandDispatcher& d = set.Dispatcher();
  for (const CommandEntry& e : CommandTable()) {
    if (e.command < kFirstCalculateCommand || e.command > kLastCalculateCommand) continue;
    if (e.selectsNothing || d.IsBound(e.command)) continue;
    const int command = e.command;
    set.Bind(command, [command, messages](int argument) {
      if (messages) messages->Show(NotAvailableYetText(command, argument), kSetOk, kKindWarning);
      return Recorded(0);
    });
    bound.push_back(command);
  }
  return bound;
}

}  // namespace olx::app
