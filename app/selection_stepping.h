#pragma once
// "Select previous" and "Select next" of the selection panel in its object
// and node views: the object before or after the current one on a zone that
// can be edited, and the node before or after the current node through the
// selected objects.
class EditCursorClass;
class Model3DClass;

namespace olx::app {

// Steps the object selection (direction <= 0: previous); `add` keeps the
// selection and adds the object (Shift). The object stepped to, -1 when there
// is none.
int StepObjectSelection(Model3DClass& model, EditCursorClass& cursor, int direction, bool add);

// Steps the selected node (switching node mode on first). The node selected,
// -1 when there is none.
int StepNodeSelection(Model3DClass& model, EditCursorClass& cursor, int direction);

}  // namespace olx::app
