#pragma once
// The parametric objects and openings in the main window: the Parametric
// Objects page of the side panel, the pitched-roof tool (6015) and the
// footprint it hands to the page, the child-object dialog (6013, Insert)
// and the duplicate dialog (2020, and 2019 unless told not to ask).
#include <functional>
#include <memory>

#include "app/command_dispatcher.h"

class ChildObjectDialog;
class EditCursorClass;
class ParametricPage;
class ParametricTable;
class QWidget;
struct TransformData;

namespace olx::app {

class OrieluxProgram;
class SidePanelParts;

struct ParametricHost {
  QWidget* window = nullptr;              // required: the dialogs' parent
  EditCursorClass* cursor = nullptr;      // required
  SidePanelParts* sidePanel = nullptr;    // the page goes there when given
  std::function<void()> redraw;           // a full redraw of the model canvas
  std::function<void()> focusEntry;       // the command entry box takes the focus
};

class ParametricCommands {
 public:
  ParametricCommands(OrieluxProgram& program, ParametricHost host);
  ~ParametricCommands();
  ParametricCommands(const ParametricCommands&) = delete;
  ParametricCommands& operator=(const ParametricCommands&) = delete;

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
  void RectangleDone();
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

  OrieluxProgram& program_;
  ParametricHost h_;
  std::unique_ptr<ParametricTable> table_;
  ParametricPage* page_ = nullptr;
  ChildObjectDialog* child_ = nullptr;
};

// Binds 2019, 2020, 6013 and 6015.
void BindParametricCommands(CommandSet& set, ParametricCommands& commands);

}  // namespace olx::app
