#include "app/project_files.h"

#include "commands/user_settings.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"

namespace olx::app {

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
  return ReadModelFile(project_, path) != 0;
}

bool ProjectFiles::Write(const std::string& path, Model3DClass& model) {
  project_.model = &model;
  return WriteModelFile(project_, path) != 0;
}

std::string ProjectFiles::CurrencySetting() { return CurrentUserSettings().currency; }

}  // namespace olx::app
