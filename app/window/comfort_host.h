#pragma once
// Connects the comfort calculation on the grid to the program around it:
// the stamp of its side file is the one the thermal engine keeps with the
// model file, and its test points are drawn on the model canvas.
struct ModelCanvas;

namespace olx::app {

void ConnectComfortHost(ModelCanvas& canvas);
// Before the canvas goes.
void DisconnectComfortHost();

}  // namespace olx::app
