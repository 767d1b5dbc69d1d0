#pragma once
// The shading-design commands of the main program: "&Design Shading
// Device..." builds a device for the selected window from its dialog; the
// "Sun-&Paths" items draw the current day's path, the current hour's
// analemma or the full annual sun-path from the transform origin onto the
// selected surfaces, clipped to them; "as &Solar Profile..." outlines the
// period chosen in its dialog, seen from the cursor point.
#include <functional>

#include "common/vector3d.h"

class QWidget;

namespace olx::app {

class CommandSet;
class ProgramInterface;

struct ShadingDesignHost {
  QWidget* window = nullptr;                  // owner of the dialogs
  std::function<Vector3D()> transformOrigin;  // the edit cursor's origin marker
  std::function<Vector3D()> cursorPoint;      // the canvas's cursor point
  std::function<void()> redraw;               // the model canvas, fully
  std::function<bool()> ctrlHeld;             // Ctrl held as OK is pressed
};

void BindShadingDesignCommands(CommandSet& set, ProgramInterface& program, ShadingDesignHost host);

}  // namespace olx::app
