// The thermal results viewer: its window over the files named on the
// command line (results, model files, "-pos LEFT TOP"), and one instance
// per user: a later start (the main program's hand-over of the files of a
// new HTB2 export) hands its arguments to the running one.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <cstdio>
#include <string>
#include <vector>

#include "common/app_title.h"
#include "common/instance_hand_off.h"
#include "common/widgets/program_shell.h"
#include "tools/results/command_line.h"
#include "tools/results/ui/heatlens_window.h"

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return olx::RunSingleInstanceProgram(argc, argv, {"Heatlens", "Heatlens 1.10"}, [&](QApplication& application,
                                                                                     olx::InstanceHandOff& handOff) {
    SetApplicationTitle("Heatlens 1.10");
    heatlens::HeatlensWindow window(QGuiApplication::queryKeyboardModifiers());
    olx::RunTitleHook(window);
    const std::string commandLine = heatlens::CommandLineText(arguments);
    if (olx::FirstPaintHookWanted()) {
      // A timing or screenshot run: nobody answers, so every question takes
      // its default and every message goes to stderr; the files are read
      // before the window shows, so its first paint holds their graph.
      window.box = [](QMessageBox::Icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                      QMessageBox::StandardButton defaultButton) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        return defaultButton == QMessageBox::Yes ? QMessageBox::No : defaultButton;
      };
      window.RunCommandLine(commandLine);
      QObject::connect(&window, &heatlens::HeatlensWindow::firstPainted, &window,
                       [&] { olx::RunFirstPaintHook(window, clock.elapsed(), {}); });
      window.show();
      return application.exec();
    }
    window.show();
    window.RunCommandLine(commandLine);
    handOff.SetArgumentsHandler([&](const std::vector<std::string>& given) {
      window.RunCommandLine(heatlens::CommandLineText(given));
      olx::BringToFront(window);
    });
    const int status = application.exec();
    handOff.SetArgumentsHandler(nullptr);
    return status;
  });
}
