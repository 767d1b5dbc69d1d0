#pragma once
// The names the property list shows for materials, zones and schedules,
// read from the model and its libraries (any of them may be missing).
#include <string>

#include "panels/value_grid.h"

class Model3DClass;
class LibraryClass;
class ScheduleClass;

class ModelNames : public ValueGridNames {
 public:
  ModelNames(const Model3DClass* model, const LibraryClass* elements, const ScheduleClass* schedules)
      : model_(model), elements_(elements), schedules_(schedules) {}
  std::string Material(int element) const override;
  std::string Zone(int zone) const override;
  std::string Schedule(int schedule) const override;

 private:
  const Model3DClass* model_;
  const LibraryClass* elements_;
  const ScheduleClass* schedules_;
};
