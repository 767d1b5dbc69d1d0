// The weather program: its window over the program's weather data, the
// files named on the command line, and the "SKYVANE" message service.
#include <QApplication>
#include <QElapsedTimer>

#include "common/app_title.h"
#include "common/widgets/program_shell.h"
#include "common/widgets/window_place_widget.h"
#include "tools/weather/command_line.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/unattended_run.h"
#include "tools/weather/ui/weather_open.h"
#include "tools/weather/weather_data.h"

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  return olx::RunProgram(argc, argv, {"Skyvane", "Skyvane 1.10"}, [&](QApplication& application) {
    SetApplicationTitle("Skyvane 1.10");
    SkyvaneWindow window(WeatherData);
    window.StartService();
    olx::RunTitleHook(window);
    // "-min", "-pos left top" and the files to open, in order (their format
    // detected).
    const QStringList arguments = application.arguments();
    std::vector<std::string> words;
    for (int i = 1; i < arguments.size(); ++i) words.push_back(arguments[i].toStdString());
    const SkyvaneCommandLine line = ParseSkyvaneCommandLine(words);
    // Through the place helper: a plain move() is undone when the window
    // manager frames the window and the stored place is put back.
    if (line.left || line.top)
      MoveWindowOnScreen(&window, line.left.value_or(window.x()), line.top.value_or(window.y()));
    const auto openArguments = [&] {
      for (const std::string& file : line.files) {
        const QString path = QString::fromStdString(file);
        window.OpenFile(path, OpenTypeOfNamedFile(path, false));
      }
    };
    if (olx::FirstPaintHookWanted()) {
      // A timing or screenshot run: nobody answers dialogs, so they are
      // answered as they stand; the files are read before the window shows,
      // so its first paint (the screenshot) holds their data.
      UnattendedRun unattended;
      openArguments();
      QObject::connect(&window, &SkyvaneWindow::firstPainted, &window, [&] {
        olx::RunFirstPaintHook(window, clock.elapsed(), [] { QApplication::closeAllWindows(); });
      });
      window.show();
      return application.exec();
    }
    if (line.minimise)
      window.showMinimized();
    else
      window.show();
    openArguments();
    return application.exec();
  });
}
