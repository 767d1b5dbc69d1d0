#include "app/window/program_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <clocale>

#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "common/escape.h"
#include "common/instance_hand_off.h"
#include "common/key_state.h"
#include "common/program_paths.h"
#include "common/widgets/program_shell.h"
#include "common/widgets/window_place_widget.h"

namespace olx::app {

void SetUpApplication() {
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Orielux");
}

int RunOrielux(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  // The program and its window; a later start's files come through
  // `handOff` when this start serves them (null: it serves none).
  auto body = [&](QApplication& application, InstanceHandOff* handOff) {
    SetUpApplication();
    OrieluxProgram program;
    ProjectFiles files(program.Library(), program.Schedules(), program.Analysis(),
                       DefaultLibraryPath(SharedDataFolder()));
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(IsKeyDown(kKeyControl, QGuiApplication::queryKeyboardModifiers()));
    MainWindow window(program, startup);
    window.show();
    RunTitleHook(window);
    const auto place = [&](int left, int top) { MoveWindowOnScreen(&window, left, top); };
    program.RunArguments(arguments, place);
    // A later start's files open here once nothing holds the model (a
    // calculation, a dialog or a menu); the window then comes to the front.
    std::function<void(const std::vector<std::string>&)> openLater = [&](const std::vector<std::string>& given) {
      RunWhenNoDialogIsOpen(&window, IsCalculationRunning, [&program, &window, &place, given] {
        program.RunArguments(given, place);
        BringToFront(window);
      });
    };
    if (handOff) handOff->SetArgumentsHandler(openLater);
    if (FirstPaintHookWanted()) {
      QObject::connect(&window, &MainWindow::firstPainted, &window, [&] {
        // Nothing to ask when quitting here.
        RunFirstPaintHook(window, clock.elapsed(), [&] { program.Model().SetModified(0); });
      });
    }
    const int status = application.exec();
    if (handOff) handOff->SetArgumentsHandler(nullptr);  // it calls into the window and program, which go now
    return status;
  };
  const ProgramIdentity identity{"Orielux", kApplicationTitle};
  // File > New Window: a second main window, in a program of its own.
  if (IsNewWindowStart(arguments))
    return RunProgram(argc, argv, identity, [&](QApplication& application) { return body(application, nullptr); });
  return RunSingleInstanceProgram(argc, argv, identity, [&](QApplication& application, InstanceHandOff& handOff) {
    return body(application, &handOff);
  });
}

}  // namespace olx::app
