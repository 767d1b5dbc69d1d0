#pragma once
// The program's model files: the model-file reader and writer over the
// program's model, element library and sun, with the hooks they ask of the
// program (currency setting, default library).
#include <functional>
#include <string>

#include "commands/model_file_io.h"
#include "model/model_file.h"

class AnalysisClass;
class LibraryClass;
class ScheduleClass;

namespace olx::app {

class ProjectFiles : public ModelFileIO, public ModelFileHooks {
 public:
  ProjectFiles(LibraryClass& elements, std::string defaultLibrary);
  // The same with the program's schedules and analysis settings, which
  // then travel with the model files.
  ProjectFiles(LibraryClass& elements, ScheduleClass& schedules, AnalysisClass& analysis,
               std::string defaultLibrary);
  bool Read(const std::string& path, Model3DClass& model) override;
  bool Write(const std::string& path, Model3DClass& model) override;

  std::string CurrencySetting() override;
  std::string DefaultLibraryPath() override { return defaultLibrary_; }
  // The background image a model file names is loaded by the view that
  // shows it; without a view nothing is loaded.
  int LoadBackgroundImage(const std::string& path) override { return loadBackground ? loadBackground(path) : 0; }
  std::function<int(const std::string& path)> loadBackground;

  ModelProject& Project() { return project_; }

  // A saved model names the weather file of the current climate; an opened
  // one brings its weather file back as the climate (the model's own site
  // stays), looked for where it was and then beside the model. A model that
  // names none, or whose weather file is gone, has no climate (the user is
  // told of the missing file, and the model keeps naming it).
  static void RestoreClimate(const ModelProject& project, const std::string& modelPath, Model3DClass& model);
  // The weather file a model names, or the one of its name beside the model;
  // "" when neither is a regular file.
  static std::string FindWeatherFile(const std::string& named, const std::string& modelPath);

 private:
  ModelProject project_;
  std::string defaultLibrary_;
};

}  // namespace olx::app
