#include "app/window/program_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "common/program_paths.h"
#include "app/window/main_window.h"
#include "common/key_state.h"
#include "common/widgets/window_place_widget.h"

namespace olx::app {

bool HaveDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::string_view(platform) == "offscreen" || std::string_view(platform) == "minimal"))
    return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

void SetUpApplication() {
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Orielux");
  // No display name: the desktop would append it to every caption, which
  // already starts with the product title.
}

int RunOrielux(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  if (!HaveDisplay()) {
    std::fprintf(stderr,
                 "Orielux: no display to show its window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                 "Run it from a desktop session, or under a virtual one: xvfb-run -a Orielux MODEL.olx\n");
    return 2;
  }
  QApplication application(argc, argv);
  SetUpApplication();

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  try {
    OrieluxProgram program;
    ProjectFiles files(program.Library(), program.Schedules(), program.Analysis(),
                       DefaultLibraryPath(SharedDataFolder()));
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(IsKeyDown(Qt::Key_Control, QGuiApplication::queryKeyboardModifiers()));
    MainWindow window(program, startup);
    window.show();
    program.RunArguments(arguments, [&](int left, int top) { MoveWindowOnScreen(&window, left, top); });

    const char* probe = std::getenv("ORIELUX_STARTUP_PROBE");
    const char* shot = std::getenv("ORIELUX_SCREENSHOT");
    if ((probe && *probe) || (shot && *shot)) {
      std::string shotPath = shot ? shot : "";
      QObject::connect(&window, &MainWindow::firstPainted, &window, [&, shotPath] {
        std::printf("first-paint %lld\n", static_cast<long long>(clock.elapsed()));
        std::fflush(stdout);
        QTimer::singleShot(shotPath.empty() ? 0 : 300, &window, [&, shotPath] {
          if (!shotPath.empty()) window.grab().save(QString::fromStdString(shotPath));
          program.Model().SetModified(0);  // nothing to ask when quitting here
          window.close();
        });
      });
    }
    return application.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, kApplicationTitle, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, kApplicationTitle, QString());
  }
  return 0;
}

}  // namespace olx::app
