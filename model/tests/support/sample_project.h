#pragma once
// A model with its libraries, site and doubles, as a model file is read into:
// the tests that open a shipped sample start from it.
#include <string>

#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "testing/test_folder.h"

struct SampleProject {
  SampleProject() {
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.NewModel();
    for (const ElementRecord& e : DefaultElements()) elements.AddElement(e, 0);
    project.model = &model;
    project.elements = &elements;
    project.schedules = &schedules;
    project.sun = &sun;
  }
  // Reads data/samples/<name>; 1 when read.
  int Open(const std::string& name) {
    return ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/" + name);
  }
  RecordingInterface ui;
  RecordingMessages messages;
  Model3DClass model;
  LibraryClass elements;
  ScheduleClass schedules;
  SunPositionClass sun;
  ModelProject project;
};
