// The Radiance run-control program: its window over the run file named on
// the command line, and one instance per user: a later start (the main
// program's hand-over of a newly exported run file) hands its arguments to
// the running one.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <cstdio>

#include "common/app_title.h"
#include "common/instance_hand_off.h"
#include "common/key_state.h"
#include "common/widgets/program_shell.h"
#include "tools/radiance/ui/lumora_window.h"

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return olx::RunSingleInstanceProgram(argc, argv, {"Lumora", "LUMORA 2.0"}, [&](QApplication& application,
                                                                                  olx::InstanceHandOff& handOff) {
    SetApplicationTitle("Lumora 2.0");
    lumora::LumoraWindow window(QGuiApplication::queryKeyboardModifiers());
    olx::RunTitleHook(window);
    if (olx::FirstPaintHookWanted()) {
      // A timing or screenshot run: nobody answers, so every question takes
      // its default and every message goes to stderr.
      window.box = [](QMessageBox::Icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                      QMessageBox::StandardButton defaultButton) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        return defaultButton;
      };
      window.RunArguments(arguments);
      QObject::connect(&window, &lumora::LumoraWindow::firstPainted, &window,
                       [&] { olx::RunFirstPaintHook(window, clock.elapsed(), {}); });
      window.show();
      return application.exec();
    }
    window.show();
    window.RunArguments(arguments);
    window.CheckRadianceSetUp();
    // A later start's run file (the main program's hand-over of a new
    // export): one that came while the question above waited was kept and
    // is read now; later ones wait for any dialog of this program to close.
    handOff.SetArgumentsHandler([&window](const std::vector<std::string>& given) {
      olx::RunWhenNoDialogIsOpen(&window, {}, [&window, given] {
        window.RunArguments(given);
        olx::BringToFront(window);
      });
    });
    const int status = application.exec();
    handOff.SetArgumentsHandler(nullptr);
    return status;
  });
}
