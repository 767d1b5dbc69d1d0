#include "app/interface_callbacks.h"

#include <algorithm>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/status_progress.h"
#include "model/model3d.h"

namespace olx::app {

// With 3 selected of 120 the text is "3/120"; with no objects it is "None", whatever the selected
// count.
std::string OrieluxInterface::ObjectCountText(int selected, int objects) {
  if (objects < 1) return "None";
  return std::to_string(selected) + "/" + std::to_string(objects);
}

// Returns 1 when the caller may go on and drop the model, 0 when it must keep it. The unattended
// branch comes first so that no question box opens then.
int OrieluxInterface::QuerySave() {
  if (messages_.IsRemote()) {
    if (!model_.modified) return 1;
    messages_.LogMessage("The model has unsaved changes: it was kept open (save it first).");
    return 0;
  }
  // Shown even for an unmodified model, as only the unattended branch tests the flag first. Any
  // answer but Yes or No counts as Cancel.
  int answer = messages_.Show("Save changes to current model?", kSetYesNoCancel, kKindQuestion);
  if (answer == kResultYes) {
    dispatcher_.DoCommand(cmd::kSave, 0);
    return model_.modified ? 0 : 1;  // a failed save keeps the model
  }
  return answer == kResultNo ? 1 : 0;
}

void OrieluxInterface::AddListener(InterfaceListener* listener) {
  // A null or already registered listener is ignored, so a part added twice still hears an event
  // once.
  if (listener && std::find(parts_.begin(), parts_.end(), listener) == parts_.end()) parts_.push_back(listener);
}

void OrieluxInterface::RemoveListener(InterfaceListener* listener) { std::erase(parts_, listener); }

RaysPanelText MakeRaysPanelText(int rays, int nodes) {
  RaysPanelText t;
  bool points = nodes > 0 && rays == 0;  // nodes without rays: a point set
  t.title = points ? "Number of Points:" : "Number of Rays:";
  t.number = std::to_string(points ? nodes : rays);
  // Widened to 64 bits before multiplying, as 40 bytes times some 54 million rays would overflow
  // an int. 1000 rays and 50000 nodes make 1240000 / 1024, cut to 1210 and shown as "1,210k".
  long long k = (static_cast<long long>(rays) * 40 + static_cast<long long>(nodes) * 24) / 1024;
  std::string digits = std::to_string(k), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // 1234567 gets them at i = 1 and i = 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  t.memory = grouped + "k";
  return t;
}

int OrieluxInterface::TimeOrDayChanged(int event) {
  const bool local = event > 0;  // the negative codes come from scripts and peers
  if (local) Each([](InterfaceListener& l) { l.RedrawSunPathWindow(); });
  const bool time = event == kEvTime || event == -kEvTime;
  // The script hears the change, 8 for time and 4 for day, before the boxes are rewritten and the
  // view is redrawn.
  FireScriptEvent(time ? 8 : 4);
  if (time)
    Each([](InterfaceListener& l) { l.ShowTime(); });
  else
    Each([](InterfaceListener& l) { l.ShowDate(); });
  // A view from the sun must be set up again by its command because the sun has moved; otherwise
  // only display modes 1 and 9 cause a redraw.
  if (L().MainWindowActive()) {
    if (L().ViewFromSun())
      dispatcher_.DoCommand(cmd::kSolarView, 0);
    else if (model_.displayMode == 1 || model_.displayMode == 9)
      L().RedrawView();
  }
  if (local) Each([](InterfaceListener& l) { l.RedrawSunPathWindow(); });
  return 1;
}

int OrieluxInterface::UpdateInterface(int event) {
  switch (event) {
    case kEvTime:
    case -kEvTime:
    case kEvDay:
    case -kEvDay:
      return TimeOrDayChanged(event);
    case kEvSunPath:
      Each([](InterfaceListener& l) { l.UpdateSunPathDiagram(); });
      break;
    case kEvSunDragged:  // the date and time boxes follow the sun
      Each([](InterfaceListener& l) { l.ShowDate(); });
      Each([](InterfaceListener& l) { l.ShowTime(); });
      break;
    case kEvRays: {
      // A value at or above kRemoteCommand already marks a running remote command and must
      // survive, so the flag is raised and cleared only below it.
      int saved = model_.remoteCommand;
      if (saved < kRemoteCommand) model_.remoteCommand = 1;  // the panel's change handlers keep still
      RaysPanelText t = MakeRaysPanelText(L().RayCount(), L().RayNodeCount());
      L().ShowRays(t.title, t.number, t.memory);
      if (saved < kRemoteCommand) model_.remoteCommand = 0;
      break;
    }
    case kEvObjectCounts:
      status_.ShowCounts(ObjectCountText(model_.selectedCount, model_.GetObjectCount()));
      break;
    case kEvZones:
    case kEvZoneState:
      Each([](InterfaceListener& l) { l.ZonesChanged(); });
      return 1;
    case kEvObjects:
    case kEvNodeData:
      status_.ShowCounts(ObjectCountText(model_.selectedCount, model_.GetObjectCount()));
      Each([](InterfaceListener& l) { l.ObjectsChanged(); });
      break;
    case kEvRectangle:
      Each([](InterfaceListener& l) { l.RectangleDone(); });
      break;
    case kEvMeasure:
      Each([](InterfaceListener& l) { l.MeasurementTaken(); });
      break;
    case kEvNodeEdit:
      Each([](InterfaceListener& l) { l.NodeEdited(); });
      break;
    case kEvNudgeEnd:
      Each([](InterfaceListener& l) { l.NudgeEnded(); });
      break;
    case kEvGridChannels:
      Each([](InterfaceListener& l) { l.GridChannelsChanged(); });
      break;
    case kEvGridState:
      Each([](InterfaceListener& l) { l.GridStateChanged(); });
      break;
    case kEvCursorMoved:
    case kEvDragCursor:
    case -205:
      return L().CursorInput(event);
    case kEvSelection:
    case kEvRubberBand:
    case -200:
      // The selection is an undo step of its own (the store merges runs).
      model_.StoreUndo(501, -1);
      // Released here because this case returns before the closing step.
      L().ReleaseGreyLocks();
      // The count panel follows every selection, whoever made it.
      status_.ShowCounts(ObjectCountText(model_.selectedCount, model_.GetObjectCount()));
      Each([](InterfaceListener& l) { l.SelectionChanged(); });
      if (event == -200) L().CursorInput(event);
      return 1;
    case kEvNewModel:
      // The undo store is reset before the listeners hear of the new model, so what they read is
      // already the fresh store.
      if (resetUndo) resetUndo();
      Each([](InterfaceListener& l) { l.ModelLoaded(true); });
      return 1;
    case kEvModelData:
      Each([](InterfaceListener& l) { l.ModelLoaded(false); });
      return 1;
    default:
      break;
  }
  // The closing step of every event that did not end above.
  L().ReleaseGreyLocks();
  return 1;
}

int OrieluxInterface::ShowStatus(const char* message, const char* detail) {
  status_.ShowStatus(message, detail);
  return 1;
}

void OrieluxInterface::StepProgress(int step) { status_.StepProgress(step, model_.selectedCount); }

int OrieluxInterface::SetProgress(float fraction) { return status_.SetProgress(fraction); }

}  // namespace olx::app
