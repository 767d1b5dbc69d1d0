// The place search: finds places by name or position in its database and
// sends the chosen one to the program named with "-dde SERVICE" (the main
// program by default).
#include <QApplication>
#include <QElapsedTimer>

#include "common/program_paths.h"
#include "common/widgets/program_shell.h"
#include "tools/location/place_sender.h"
#include "tools/location/ui/geodex_window.h"

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  return olx::RunProgram(argc, argv, {"Geodex", "Geodex 5.00"}, [&](QApplication& application) {
    QList<QByteArray> arguments;
    for (const QString& argument : application.arguments().mid(1)) arguments.push_back(argument.toLocal8Bit());
    GeodexWindow window(ServiceFromArguments(arguments),
                        QString::fromStdString(SharedDataFolder()) + "/location");
    window.ConnectService();
    if (olx::FirstPaintHookWanted()) {
      QObject::connect(&window, &GeodexWindow::firstPainted, &window,
                       [&] { olx::RunFirstPaintHook(window, clock.elapsed(), {}); });
    }
    // "-find TEXT" runs a search at start (also for pictures of the window).
    for (int i = 0; i + 1 < arguments.size(); ++i)
      if (arguments[i] == "-find") {
        window.SetSearchText(QString::fromLocal8Bit(arguments[i + 1]));
        window.RunSearch();
      }
    window.show();
    return application.exec();
  });
}
