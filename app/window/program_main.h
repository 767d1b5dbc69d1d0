#pragma once
// The program's entry: the application, the program and its main window in
// their start-up order, the command line, the event loop. What every program
// does around that (display check, locale, exit status after a fatal error,
// the first-paint hook) is the shared shell in common/widgets/program_shell.h.
namespace olx::app {

// Runs the whole program; the exit code.
//   ORIELUX_STARTUP_PROBE=1  prints "first-paint <ms>" once the model view
//                            first painted, then quits (start-up timing).
//   ORIELUX_SCREENSHOT=path  saves a picture of the main window once it has
//                            painted, then quits.
//   ORIELUX_TITLE_FILE=path  keeps the window's title in that file.
int RunOrielux(int argc, char** argv);

// The application's names and number format, once it is constructed.
void SetUpApplication();

}  // namespace olx::app
