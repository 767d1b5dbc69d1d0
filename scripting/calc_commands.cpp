// calc.: the analyses from a command. Those the program has run as the menus
// run them (with progress and Esc) and answer how they ended: 1 done, 0
// refused (the reason in the error log or a message), -1 stopped or failed.
// Those not built yet say so in the error log and answer 0.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/insolation/insolation.h"
#include "analysis/insolation/shading_potential.h"
#include "analysis/insolation/solar_radiation.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_run.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "commands/pending_commands.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "common/escape.h"
#include "common/sun_position.h"
#include "common/time_text.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace cmd = olx::app::cmd;

namespace {

// The only selected object, or -1 when none or several are selected.
int SingleSelectedObject(const Model3DClass& m) {
  int found = -1;
  for (int i = 0; i < m.GetObjectCount(); ++i) {
    if (m.objects[i].state != kSelected) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

}  // namespace

namespace {
bool IsBlankText(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }
}  // namespace

namespace {
const CommandWord* FindCalcSubject(std::string_view verb) {
  const CommandWord* w = FindCommandWord(words::CalcSubjects(), verb);
  // "calc.thermal" without a kind is the first kind, hourly temperatures.
  if (!w && verb.size() == 7 && MatchesWord(verb, "thermal", 7))
    w = FindCommandWord(words::CalcSubjects(), "thermal.");
  return w;
}
}  // namespace

bool ScriptInterpreter::IsCalcSubject(std::string_view verb) { return FindCalcSubject(verb) != nullptr; }

int ScriptInterpreter::Calc(const Command& c) {
  const CommandWord* w = FindCalcSubject(c.verb);
  if (!w) return 0;
  Model3DClass& m = program_.Model();
  const CalcSubject subject = CalcSubject(w->id);
  // The analyses of the results window's pages: without the window's page
  // the Calculate row's own text.
  int pending = 0;
  switch (subject) {
    case CalcSubject::kThermal: pending = window_.thermalCalculation ? 0 : cmd::kThermalAnalysis; break;
    case CalcSubject::kResources: pending = window_.resourceCalculation ? 0 : cmd::kResourceAnalysis; break;
    case CalcSubject::kSolar: pending = window_.solarCalculation ? 0 : cmd::kSolarExposure; break;
    case CalcSubject::kAcoustics: pending = window_.acousticCalculation ? 0 : cmd::kAcousticResponse; break;
    case CalcSubject::kReverberation:
      pending = window_.reverberationCalculation ? 0 : cmd::kReverberationTime;
      break;
    default: break;
  }
  if (pending) {
    Log(olx::app::NotAvailableYetText(pending, 0));
    return 0;
  }
  // What the analyses work on: a calculation that finds nothing there
  // answers 0, nothing to do, and the error log says why (the menus'
  // runs would calculate nothing and show an empty graph).
  auto nothingToDo = [this](const char* what, const char* why) {
    Log(std::string(what) + " not calculated: " + why + ".");
    return 0;
  };
  const bool noZones = m.GetZoneCount() < 2;  // zone 0 is the outside
  constexpr const char* kNoZones = "the model has no zones";
  // The results pages' subjects do not honour test mode: they answer as the
  // page's Recalculate ended, with its reason in the error log.
  auto outcome = [this](const CalcOutcome& o) {
    if (!o.why.empty()) Log(o.why);
    return o.result;
  };
  switch (subject) {
    case CalcSubject::kThermal: {
      if (noZones) return nothingToDo("The thermal analysis was", kNoZones);
      const std::string_view kindWord = c.verb.substr(std::min<std::size_t>(c.verb.size(), 8));
      const CommandWord* kind = FindCommandWord(words::ThermalKinds(), kindWord);
      int zone = -1;
      if (!IsBlankText(c.args)) ReadInts(c.args, &zone, 1);
      return outcome(window_.thermalCalculation(kind ? kind->id : 0, zone));
    }
    case CalcSubject::kResources: {
      if (noZones) return nothingToDo("The resource consumption was", kNoZones);
      const std::string_view kindWord = c.verb.substr(std::min<std::size_t>(c.verb.size(), 10));
      return outcome(window_.resourceCalculation(LookupKeyword(FirstWord(kindWord), words::kResourceKinds)));
    }
    case CalcSubject::kSolar: {
      // The exposure of the selected objects: without any the page's
      // controls are still set and its Recalculate pressed (which finds
      // nothing to calculate), and the answer says so.
      const bool noneSelected = m.selectedCount <= 0;
      const std::string_view kindWord = c.verb.substr(std::min<std::size_t>(c.verb.size(), 6));
      const int kind = LookupKeyword(FirstWord(kindWord), words::kSolarKinds);
      // Unread numbers keep the window's choices (-1).
      int v[3] = {-1, -1, -1};
      if (!IsBlankText(c.args)) ReadInts(c.args, v, 3);
      const CalcOutcome o = IsBlankText(c.args) ? window_.solarCalculation(-1, nullptr) : window_.solarCalculation(kind, v);
      if (o.result >= 0 && noneSelected) return nothingToDo("The solar exposure was", "no object is selected");
      return outcome(o);
    }
    case CalcSubject::kReverberation:
      // The page reports why it could not (no zone, no volume); the answer
      // says whether it did.
      return window_.reverberationCalculation() ? 1 : 0;
    case CalcSubject::kAcoustics: {
      if (IsBlankText(c.args)) return outcome(window_.acousticCalculation(nullptr));
      int v[2] = {-1, -1};
      ReadInts(c.args, v, 2);
      return outcome(window_.acousticCalculation(v));
    }
    case CalcSubject::kVolumes:
      if (noZones) return nothingToDo("The zone volumes were", kNoZones);
      break;
    case CalcSubject::kAdjacencies:
      if (noZones) return nothingToDo("The inter-zonal adjacencies were", kNoZones);
      break;
    default: break;
  }
  if (testMode) return 1;

  auto finished = [this] {
    program_.Status().SetProgress(-1.0f);
    if (window_.gridChanged) window_.gridChanged();
    program_.CalculationEnded();
  };
  switch (subject) {
    case CalcSubject::kShading: {
      const int object = SingleSelectedObject(m);
      if (object < 0 || !(m.objects[object].flags & kObjSurface)) {
        program_.Messages().Show("ERROR: Can only generate shading for single objects.", olx::app::kSetOk,
                                 olx::app::kKindWarning);
        return 0;
      }
      SunPathDiagram& d = TheSunPathDiagram();
      const std::string_view kindWord = c.verb.substr(std::min<std::size_t>(c.verb.size(), 8));
      const int kind = LookupKeyword(FirstWord(kindWord), words::kShadingKinds);
      int done = 0;
      std::string outcome;
      {
        olx::app::StatusProgress& status = program_.Status();
        const std::int64_t started = GetTimeSeconds();
        status.ShowStatus("Calculating Shading...", "");
        CalculationGuard guard;
        ObjectShading shading(m, program_.Analysis());
        done = shading.CalcObjectSkyShading(object, d, TheShadingTables(), ShadingMaskAccuracy(), true);
        outcome = done ? GetElapsedText(started) : " Calculation Interrupted.";
        if (done && kind >= 0) d.stressMode = kind;
        if (done && kind > 0 && program_.Climate()) {
          const Vector3D n = FrontNormal(m.objects[object]);
          done = CalcSolarStress(
              d, SunPosition, *program_.Climate(), std::asin(std::clamp(n.z, -1.0f, 1.0f)),
              [] { return CheckForEscape() != 0; }, [&status](float f) { status.ShowProgress(f); });
        }
      }
      AbortRequested.store(0);
      finished();
      m.UpdateInterface(olx::app::kEvSunPath);
      // How the shading calculation ended, as the overshadowing window's
      // run says it: the status line no longer says it is calculating.
      program_.Status().ShowStatus(outcome.c_str(), "");
      return done ? 1 : -1;
    }
    case CalcSubject::kInsolation: {
      int v[3] = {0, 364, 0};
      ReadInts(c.args, v, 3);
      if (v[0] < 0 || v[0] > 364 || v[1] < 0 || v[1] > 364) return 0;
      AnalysisClass& engine = program_.Analysis();
      engine.settings.startDay = v[0];
      engine.settings.stopDay = v[1];
      engine.settings.flags = v[2] ? engine.settings.flags | kInsolationFull3D : engine.settings.flags & ~kInsolationFull3D;
      // The surfaces without detailed shading take the adjacency run's
      // tables: current ones, as the menu's run checks first.
      if (!TheGrid.header.shownInViews && !(engine.settings.flags & kInsolationDetailedShading) &&
          window_.checkAdjacencies && !window_.checkAdjacencies())
        return 0;
      InsolationContext context;
      context.model = &m;
      context.engine = &engine;
      context.grid = &TheGrid;
      context.legend = &TheModelLegend;
      context.site = &SunPosition;
      context.climate = program_.Climate();
      context.tables = &TheShadingTables();
      context.density = ShadingMaskAccuracy();
      bool told = false;  // the run's own messages are logged as they come, once
      context.inform = [this, &told](const std::string& text) {
        told = true;
        Log(text);
      };
      int done = 0;
      {
        CalculationGuard guard;
        done = CalcInsolation(context, kPeriodCustom);
      }
      if (!done && !told && !context.lastMessage.empty() && !context.partial) Log(context.lastMessage);
      program_.Status().ShowStatus(context.lastMessage.c_str(), "");
      finished();
      return done ? 1 : context.partial ? -1 : 0;
    }
    case CalcSubject::kVolumes: {
      int done = 0;
      {
        program_.Status().ShowStatus("Calculating Zone Volumes...", "");
        CalculationGuard guard;
        done = program_.Analysis().CalcZoneVolumes(1);
      }
      program_.Status().ShowStatus(nullptr, "");
      m.UpdateInterface(olx::app::kEvObjects);
      finished();
      return done ? 1 : -1;
    }
    case CalcSubject::kAdjacencies: {
      olx::app::CommandDispatcher& d = program_.Dispatcher();
      if (!d.IsBound(cmd::kInterZonalAdjacencies)) return 0;
      return d.DoCommand(cmd::kInterZonalAdjacencies, 0) > 0 ? 1 : -1;
    }
    case CalcSubject::kPlume: {
      ShadingPotentialContext context;
      context.model = &m;
      context.engine = &program_.Analysis();
      context.grid = &TheGrid;
      context.legend = &TheModelLegend;
      context.site = &SunPosition;
      context.climate = program_.Climate();
      int done = 0;
      {
        CalculationGuard guard;
        done = CalcPlumeShadowing(context, SunPosition, ParseFlag(c.args, 0));
      }
      finished();
      return done ? 1 : -1;
    }
    default: return 0;
  }
}

}  // namespace olx::scripting
