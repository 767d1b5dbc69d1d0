#include "app/project_files.h"

#include <filesystem>
#include <system_error>

#include "analysis/acoustics/speaker_fans.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/shading_run.h"
#include "analysis/solar/shadow_options.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/thermal/thermal_engine.h"
#include "commands/user_settings.h"
#include "common/chunk_file.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"

namespace olx::app {

namespace {

// The shadow display's settings travel in the general chunk too.
void TakeShadowSettings(const GeneralPayload& g) {
  TakeStoredShadowSettings({g.shadowDisplayFlags, g.solarTimeStep, g.solarStartTime, g.solarStopTime,
                            g.solarRaySpacing, g.solarRayBounces},
                           TheShadowSettings());
}

void GiveShadowSettings(GeneralPayload& g) {
  const StoredShadowSettings s = GiveStoredShadowSettings(TheShadowSettings());
  g.shadowDisplayFlags = s.flags;
  g.solarTimeStep = s.step;
  g.solarStartTime = s.start;
  g.solarStopTime = s.stop;
  g.solarRaySpacing = s.spacing;
  g.solarRayBounces = s.bounces;
}

}  // namespace

ProjectFiles::ProjectFiles(LibraryClass& elements, std::string defaultLibrary)
    : defaultLibrary_(std::move(defaultLibrary)) {
  project_.elements = &elements;
  project_.sun = &SunPosition;
  project_.hooks = this;
}

ProjectFiles::ProjectFiles(LibraryClass& elements, ScheduleClass& schedules, AnalysisClass& analysis,
                           std::string defaultLibrary)
    : ProjectFiles(elements, std::move(defaultLibrary)) {
  project_.schedules = &schedules;
  project_.analysis = &analysis;
}

bool ProjectFiles::Read(const std::string& path, Model3DClass& model) {
  project_.model = &model;
  if (ReadModelFile(project_, path) == 0) return false;
  // The shading tables held were the model's before: this one's come from
  // its own side file (the adjacency check loads them) or a new run.
  TheShadingTables().FreeTables();
  // The thermal settings (prices, schedules, comfort model, currency, ...)
  // travel in the model's general chunk.
  TheThermalEngine().TakeGeneral(project_.contents.general, project_.contents.currency);
  TakeFanSettings(project_.contents.general, TheLinkedRaySettings());
  RestoreSunPathFlags(project_.contents.general.sunPathFlags, TheSunPathDiagram().flags);
  TakeShadowSettings(project_.contents.general);
  RestoreClimate(project_, path, model);
  return true;
}

bool ProjectFiles::Write(const std::string& path, Model3DClass& model) {
  project_.model = &model;
  GeneralPayload& general = project_.contents.general;
  const std::string named(TextOfField(general.weatherFile, sizeof general.weatherFile));
  TheThermalEngine().GiveGeneral(general, project_.contents.currency);
  GiveFanSettings(TheLinkedRaySettings(), general);
  general.sunPathFlags = StoredSunPathFlags(TheSunPathDiagram().flags);
  GiveShadowSettings(general);
  // The weather file goes with the model; a model whose weather file was not
  // found keeps naming it. The project's own field decides, not the
  // engine's copy (a new model names none).
  CopyTextField(general.weatherFile, sizeof general.weatherFile, named);
  const CurrentClimate& climate = TheCurrentClimate();
  if (climate.IsLoaded())
    CopyTextField(project_.contents.general.weatherFile, sizeof project_.contents.general.weatherFile, climate.path);
  return WriteModelFile(project_, path) != 0;
}

std::string ProjectFiles::FindWeatherFile(const std::string& named, const std::string& modelPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(named, ec)) return named;
  // A model moved together with its weather file finds it beside itself.
  const fs::path beside = fs::path(modelPath).parent_path() / fs::path(named).filename();
  if (fs::is_regular_file(beside, ec)) return beside.string();
  return {};
}

void ProjectFiles::RestoreClimate(const ModelProject& project, const std::string& modelPath, Model3DClass& model) {
  const std::string named(TextOfField(project.contents.general.weatherFile, sizeof project.contents.general.weatherFile));
  CurrentClimate& climate = TheCurrentClimate();
  if (named.size() < 3) {
    ForgetClimate(climate);  // the model before had its own climate, not this one's
    return;
  }
  const std::string found = FindWeatherFile(named, modelPath);
  if (!found.empty() && found == climate.path) return;
  ForgetClimate(climate);
  if (found.empty() || !project.sun) {
    model.ShowMessage("The weather file of this model was not found:\n" + named +
                          "\n\nLoad it again with Select Weather File.",
                      MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return;
  }
  LoadWeatherFile(climate, found, kWeatherKeepSite, *project.sun, model);
}

std::string ProjectFiles::CurrencySetting() { return CurrentUserSettings().currency; }

}  // namespace olx::app
