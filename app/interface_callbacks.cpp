#include "app/interface_callbacks.h"

#include "app/command_dispatcher.h"
#include "app/message_catalogue.h"
#include "app/status_progress.h"
#include "model/model3d.h"

namespace olx::app {

std::string OrieluxInterface::ObjectCountText(int selected, int objects) {
  if (objects < 1) return "None";
  return std::to_string(selected) + "/" + std::to_string(objects);
}

int OrieluxInterface::QuerySave() {
  if (messages_.IsRemote()) {
    if (!model_.modified) return 1;
    messages_.LogMessage("The model has unsaved changes: it was kept open (save it first).");
    return 0;
  }
  int answer = messages_.Show("Save changes to current model?", kSetYesNoCancel, kKindQuestion);
  if (answer == kResultYes) {
    dispatcher_.DoCommand(1011, 0);
    return model_.modified ? 0 : 1;  // a failed save keeps the model
  }
  return answer == kResultNo ? 1 : 0;
}

int OrieluxInterface::UpdateInterface(int event) {
  switch (event) {
    case kEvObjectCounts:
      status_.ShowCounts(ObjectCountText(model_.selectedCount, model_.GetObjectCount()));
      break;
    case kEvZones:
    case kEvZoneState:
      L().ZonesChanged();
      return 1;
    case kEvObjects:
    case kEvNodeData:
      L().ObjectsChanged();
      break;
    case kEvSelection:
    case kEvRubberBand:
      L().SelectionChanged();
      return 1;
    case kEvNewModel:
      if (resetUndo) resetUndo();
      L().ModelLoaded(true);
      return 1;
    case kEvModelData:
      L().ModelLoaded(false);
      return 1;
    default:
      break;
  }
  return 1;
}

int OrieluxInterface::ShowStatus(const char* message, const char* detail) {
  status_.ShowStatus(message, detail);
  return 1;
}

void OrieluxInterface::StepProgress(int step) { status_.StepProgress(step, model_.selectedCount); }

int OrieluxInterface::SetProgress(float fraction) { return status_.SetProgress(fraction); }

}  // namespace olx::app
