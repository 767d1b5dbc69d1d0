#pragma once
// The editing commands: the object clipboard, delete, duplicate, offset and
// node types (2010-2052), the node tools, transform origin and transform
// tools and the modelling commands on the selection (5001-5050), and the
// drawing tools of every element type (6000-6023). Their work is the
// editing cursor's and the model's editing operations; here are the
// prompts, the guards and the endings.
#include <functional>
#include <string>

#include "commands/command_dispatcher.h"
#include "model/text_transfer.h"

class EditCursorClass;
class Model3DClass;

namespace olx::app {

class MessageService;

struct EditingCommandHost {
  Model3DClass* model = nullptr;     // required
  EditCursorClass* cursor = nullptr; // required
  // The libraries the object clipboard reads and writes with.
  TextTransferContext transfer;
  // A full redraw of the model canvas.
  std::function<void()> redraw;
  // The pick list of zones (kind 0): the chosen index, -1 when cancelled.
  std::function<int(int kind)> pickList;
  // A length typed in the user's units (expressions allowed), in mm; false
  // when the text does not evaluate. Without it texts are read as numbers.
  std::function<bool(const std::string& text, float& millimetres)> readLength;
  // A length in the user's units for a prompt's default text.
  std::function<std::string(float millimetres)> formatLength;
  // The snap grid step (mm) and the don't-ask bits of the preferences.
  std::function<float()> snapGrid;
  std::function<int32_t()> dontAsk;
  // Named text settings ("SimplifyCount", "SimplifyAngle").
  std::function<std::string(const char* name, const char* fallback)> readSetting;
  std::function<void(const char* name, const std::string& text)> writeSetting;
  // A transform tool started (kind) or a drawing tool (command): the
  // window presses the tool's button.
  std::function<void(int command, int started)> toolStarted;
  // Shows a side panel page (7: the numeric transform page); 0 when it is not there.
  std::function<int(int page)> showPanelPage;
  // Before Delete: asks about ray and particle data the deletion would
  // leave misplaced; 0 when the user cancelled.
  std::function<int()> beforeDelete;
  // The message boxes with the program's own button captions (the align
  // question); without it the model's Yes/No/Cancel box is used.
  MessageService* messages = nullptr;
};

class EditingCommands;
// Binds the editing, modify-selection and drawing commands into the set.
void BindEditingCommands(CommandSet& set, EditingCommands& commands);

class EditingCommands {
 public:
  explicit EditingCommands(EditingCommandHost host) : h_(std::move(host)) {}

  int Cut();
  int Copy();
  int Paste();
  int Delete();
  int Duplicate();
  int Offset();
  // Draw > Math Function: objects drawn from a formula are not built; the
  // user is told so instead of nothing happening.
  int MathFunction();
  // The node type of the selected nodes or of those drawn next;
  // kNodeTypeCancelled when the fillet radius was not given.
  int NodeType(int type);
  static constexpr int kNodeTypeCancelled = -1;
  int TransformTool(int command);
  int OriginKind(int command);
  int Align();
  int Simplify(int byAngle);
  int ReverseNormals();
  int LightsAtCentres();
  int MoveToZone(int zone);
  int MoveToPickedZone();
  int MoveToCurrentZone();
  int DrawTool(int command);
  int InsertNodeTool();
  int DeleteNodes();
  // Turns the smooth mark of the selected nodes on (off when every one has it).
  int SmoothNodes();
  // Renders every selected curved object that has no rendered child yet;
  // the number rendered.
  int RenderCurves();
  int ResetWorldOrigin();
  int ShowNumericTransform();
  // The element type of the last child-object drawing command (-1 none yet).
  int LastChildType() const { return lastChildType_; }

 private:
  // "Nothing currently selected..." with the verb; false when so.
  bool HasSelection(const char* verb);
  bool Prompt(const std::string& title, const std::string& prompt, std::string& text);
  bool ReadNumber(const std::string& text, float& value) const;

  EditingCommandHost h_;
  int lastChildType_ = -1;
};

}  // namespace olx::app
