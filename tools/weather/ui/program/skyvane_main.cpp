// The weather program: its window over the program's weather data, the
// files named on the command line, and the "SKYVANE" message service.
#include <QApplication>
#include <QElapsedTimer>

#include "common/app_title.h"
#include "common/widgets/program_shell.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/unattended_run.h"
#include "tools/weather/weather_data.h"

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  return olx::RunProgram(argc, argv, {"Skyvane", "Skyvane 1.10"}, [&](QApplication& application) {
    SetApplicationTitle("Skyvane 1.10");
    SkyvaneWindow window(WeatherData);
    window.StartService();
    olx::RunTitleHook(window);
    // Every argument is a file to open, in order; options (a dash and a
    // value) are not the weather program's and are skipped with their value.
    const QStringList arguments = application.arguments();
    const auto openArguments = [&] {
      for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith('-')) {
          ++i;
          continue;
        }
        window.OpenFile(arguments[i]);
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
    window.show();
    openArguments();
    return application.exec();
  });
}
