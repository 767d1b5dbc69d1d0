#pragma once
// The parametric objects and openings in the main window: the Parametric
// Objects page of the side panel, the pitched-roof tool (6015) and the
// footprint it hands to the page, the child-object dialog (6013, Insert)
// and the duplicate dialog (2020, and 2019 unless told not to ask).
#include <functional>
#include <memory>

#include "commands/command_dispatcher.h"
#include "commands/interface_events.h"
#include "commands/widgets/installed_part.h"

class ChildObjectDialog;
class EditCursorClass;
class ParametricPage;
class ParametricTable;
class QWidget;
struct TransformData;

namespace olx::app {

class ProgramInterface;
class WindowInterface;

class ParametricParts : public InstalledPart, public InterfaceListener {
 public:
  ParametricParts(ProgramInterface& program, WindowInterface& window);
  ~ParametricParts() override;
  ParametricParts(const ParametricParts&) = delete;
  ParametricParts& operator=(const ParametricParts&) = delete;

  // 6013: the child-object dialog; 1 unless cancelled.
  int InsertChildObject();
  // 6015: the rectangle tool for a new roof's footprint, the page on the
  // pitched roof.
  int RoofTool();
  // 2020 (quick: 2019, which duplicates at once when the dialog was told
  // not to ask again).
  int Duplicate(bool quick);
  // The rectangle tool finished its gesture (interface event 205): a new
  // roof's footprint goes into the page's numbers.
  void RectangleDone() override;
  // Enter in the command entry box over a finished roof rectangle.
  void CreateRoof();
  // Shows the page (page 6 of the side panel).
  void ShowPage();

  ParametricPage* Page() const { return page_; }
  ChildObjectDialog& ChildDialog() { return *child_; }

 private:
  int Build(int kind, const float* params);
  void TurnSelection(const TransformData& t);
  void Changed();

  ProgramInterface& program_;
  WindowInterface& window_;
  std::unique_ptr<ParametricTable> table_;
  ParametricPage* page_ = nullptr;
  ChildObjectDialog* child_ = nullptr;
};

// Installs the page and the dialogs and binds 2019, 2020, 6013 and 6015.
std::unique_ptr<ParametricParts> InstallParametricParts(ProgramInterface& program, WindowInterface& window,
                                                        CommandSet& commands);

}  // namespace olx::app
