#pragma once
// The program's entry: the application, the program and its main window in
// their start-up order, the command line, the event loop.
namespace olx::app {

// Runs the whole program; the exit code.
//   ORIELUX_STARTUP_PROBE=1  prints "first-paint <ms>" once the model view
//                            first painted, then quits (start-up timing).
//   ORIELUX_SCREENSHOT=path  saves a picture of the main window once it has
//                            painted, then quits.
int RunOrielux(int argc, char** argv);

// The application's names and number format, once it is constructed.
void SetUpApplication();

// Whether a display is there to show windows on (or an offscreen platform
// was asked for).
bool HaveDisplay();

}  // namespace olx::app
