/*
 * Looks up display names by index, returning a fixed text when an index or its library cannot give
 * one.
 */
#include "panels/model_names.h"

#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"

std::string ModelNames::Material(int element) const {
  if (element < 0) return kVariesText;
  if (!elements_ || !elements_->IsValidIndex(element)) return kNoMaterialName;
  return elements_->GetName(element);
}

std::string ModelNames::Zone(int zone) const {
  if (!model_ || !model_->IsValidZone(zone)) return kVariesText;
  return model_->GetZoneName(zone, 0);
}

std::string ModelNames::Schedule(int schedule) const {
  // A schedule of -1 passes this test and goes on to the validity check, so only lower values read
  // as varying, unlike Material, where -1 does.
  if (schedule < -1) return kVariesText;
  if (!schedules_ || !schedules_->IsValidIndex(schedule)) return kNoScheduleName;
  return schedules_->GetName(schedule);
}
