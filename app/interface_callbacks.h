#pragma once
// The model's five callbacks as the main program answers them: the save
// question, the numbered change events, status texts and the two progress
// calls. What each event refreshes in the window goes through
// InterfaceListener, so that the rules can run without a window.
#include <functional>
#include <string>
#include <vector>

#include "commands/interface_events.h"
#include "model/model_interface.h"

class Model3DClass;

namespace olx::app {

class CommandDispatcher;
class MessageService;
class StatusProgress;

// The rays panel: its title, the count it shows and the memory text
// ((rays x 40 + nodes x 24) / 1024, thousands separated, then "k").
struct RaysPanelText {
  std::string title, number, memory;
};
RaysPanelText MakeRaysPanelText(int rays, int nodes);

class OrieluxInterface : public ModelInterface {
 public:
  OrieluxInterface(Model3DClass& model, MessageService& messages, StatusProgress& status,
                   CommandDispatcher& dispatcher)
      : model_(model), messages_(messages), status_(status), dispatcher_(dispatcher) {}
  // The window's listener answers the events and the questions (which
  // window is active, the cursor boxes, the rays); the parts' listeners
  // hear the events after it.
  void SetListener(InterfaceListener* listener) { listener_ = listener; }
  void AddListener(InterfaceListener* listener);
  void RemoveListener(InterfaceListener* listener);
  // The undo store starts afresh for a new or opened model.
  std::function<void()> resetUndo;

  // "Save changes to current model?" with Yes, No and Cancel. Yes saves
  // (command 1011) and goes on only when the save worked. While a remote or
  // script command runs nobody can answer: a modified model is not
  // discarded (0), and the refusal is logged.
  int QuerySave() override;
  int UpdateInterface(int event) override;
  int ShowStatus(const char* message, const char* detail) override;
  void StepProgress(int step) override;
  int SetProgress(float fraction) override;

  // The last event's result mask etc. are not kept; for tests, the text the
  // count panel took for event 290.
  static std::string ObjectCountText(int selected, int objects);

 private:
  Model3DClass& model_;
  MessageService& messages_;
  StatusProgress& status_;
  CommandDispatcher& dispatcher_;
  int TimeOrDayChanged(int event);

 public:
  // The model script's events and the user's change of the project notes
  // reach the window and every part.
  void FireScriptEvent(int kind) {
    Each([kind](InterfaceListener& l) { l.FireScriptEvent(kind); });
  }
  void ProjectNotesChanged() {
    Each([](InterfaceListener& l) { l.ProjectNotesChanged(); });
  }
  // The sun-path window (a part's) redrawn for a new date or time.
  void RedrawSunPathWindow() {
    Each([](InterfaceListener& l) { l.RedrawSunPathWindow(); });
  }

 private:
  InterfaceListener* listener_ = nullptr;
  InterfaceListener silent_;
  InterfaceListener& L() { return listener_ ? *listener_ : silent_; }
  // The event to the window's listener, then to each part's (a copy of the
  // list: a part may go while it hears the event).
  template <class F>
  void Each(F f) {
    f(L());
    const std::vector<InterfaceListener*> parts = parts_;
    for (InterfaceListener* l : parts) f(*l);
  }
  std::vector<InterfaceListener*> parts_;
};

}  // namespace olx::app
