#pragma once
// The Modify menu's modelling commands on the selection that the editing
// commands leave: merging triangles, morphs, trim and extend by the cutting
// plane, break/intersect/join of lines, floating and dropping nodes, facing
// the transform origin, the current zone from the selection, the schedule
// choice asked for by panels and dialogs, the orientation fields of the
// transform page and the steps of the date and time fields. The work is the
// model's (model/morph_objects.h, model/plane_trim.h, ...); here are the
// prompts, guards and endings.
#include <functional>
#include <optional>

#include <string>

#include "commands/command_dispatcher.h"
#include "common/spin_keys.h"

class EditCursorClass;
class Model3DClass;

namespace olx::app {

class MessageService;

struct ModifyCommandHost {
  Model3DClass* model = nullptr;       // required
  EditCursorClass* cursor = nullptr;   // required
  MessageService* messages = nullptr;  // required
  // A full redraw of the model canvas.
  std::function<void()> redraw;
  // A length typed in the user's units (expressions allowed), in mm; false
  // when the text does not evaluate. Without it texts are read as numbers.
  std::function<bool(const std::string& text, float& millimetres)> readLength;
  std::function<std::string(float millimetres)> formatLength;
  // Whether Ctrl is held (orienting keeps each object's altitude).
  std::function<bool()> ctrlHeld;
  // The pick list of schedules (kind 2) with a preselected index: the
  // chosen index after OK (-1 when nothing was chosen, -999 after Clear),
  // nothing when cancelled. The schedule editor (modal): its
  // current schedule afterwards, -1 without one. The schedule count.
  std::function<std::optional<int>(int start)> pickSchedule;
  std::function<int()> scheduleEditor;
  std::function<int()> scheduleCount;
  // The transform page's azimuth and altitude texts, applied when `apply`.
  std::function<void(const std::string& azimuth, const std::string& altitude, bool apply)> orientation;
  // The current zone changed (zone list and its label).
  std::function<void(int zone)> currentZoneChanged;
  // The date and time fields and the sun-path window's sun marker.
  std::function<void()> showTime;
  std::function<void()> showDate;
  std::function<void()> redrawSunPath;
  // The modifier keys held at a step of the date or time (Ctrl finer,
  // Shift coarser, Alt to the ends); none when unset.
  std::function<SpinKeys()> spinKeys;
};

class ModifyCommands;
// Binds the commands into the set.
void BindModifyCommands(CommandSet& set, ModifyCommands& commands);

class ModifyCommands {
 public:
  explicit ModifyCommands(ModifyCommandHost host) : h_(std::move(host)) {}

  int MergeTriangles();
  // Morph Between (facets 0) or the facet skin (facets 1).
  int Morph(int facets);
  int Trim();
  int Extend();
  int Break();
  int Intersect();
  int Join();
  // Float (0) or drop (1) the selected nodes.
  int FloatOrDrop(int mode);
  int OrientTowardsOrigin();
  int MakeSelectedZoneCurrent();
  // 1 when a schedule was chosen (ScheduleChoice() holds it), 0 otherwise.
  int ChooseSchedule();
  int ScheduleChoice() const { return scheduleChoice_; }
  // The orientation fields by argument (0 sun, 1 x, 2 y, 3 z), applied
  // when `apply`.
  int Orientation(int argument, bool apply);
  int TimeStep(int direction);
  int DateStep(int direction);

 private:
  // "Nothing currently selected..." with the verb; false when so.
  bool HasSelection(const char* verb);
  // The cutting-plane guard of trim and extend.
  bool HasCuttingPlane();
  bool HasTwoObjects(const char* verb);
  bool Prompt(const std::string& title, const std::string& prompt, std::string& text);
  void Redraw();

  ModifyCommandHost h_;
  int scheduleChoice_ = -1;
};

}  // namespace olx::app
