#include "app/window/program_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <clocale>

#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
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
  return RunProgram(argc, argv, {"Orielux", kApplicationTitle}, [&](QApplication& application) {
    SetUpApplication();
    OrieluxProgram program;
    ProjectFiles files(program.Library(), program.Schedules(), program.Analysis(),
                       DefaultLibraryPath(SharedDataFolder()));
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(IsKeyDown(Qt::Key_Control, QGuiApplication::queryKeyboardModifiers()));
    MainWindow window(program, startup);
    window.show();
    program.RunArguments(arguments, [&](int left, int top) { MoveWindowOnScreen(&window, left, top); });
    if (FirstPaintHookWanted()) {
      QObject::connect(&window, &MainWindow::firstPainted, &window, [&] {
        // Nothing to ask when quitting here.
        RunFirstPaintHook(window, clock.elapsed(), [&] { program.Model().SetModified(0); });
      });
    }
    return application.exec();
  });
}

}  // namespace olx::app
