/*
 * Writes a POV-Ray scene and, when the settings ask for it, hands the scene to the renderer or a
 * text editor. RunPovRayExport reaches the desktop through function hooks and copes with absent
 * ones, and ProgramPovRayHooks supplies those that work on the real program. These refer to the
 * program and window, which must outlive them.
 */
#include "exchange/widgets/povray_export_run.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <filesystem>

#include "canvas/model_canvas.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/widgets/window_interface.h"
#include "common/sun_position.h"
#include "exchange/povray_view.h"
#include "model/model3d.h"

namespace olx::exchange {

int RunPovRayExport(ImportExportClass& io, Model3DClass& model, PovRayExportSettings& settings,
                    const PovRayRunHooks& hooks, const std::string& path, WorkFeedback& feedback) {
  const PovRayExportInputs inputs = hooks.inputs ? hooks.inputs() : PovRayExportInputs{};
  std::string scene;
  if (!WritePovRayFile(io, model, settings, inputs, path, feedback, &scene)) return 0;
  // From here on the export counts as done: a renderer or editor that fails to start is reported,
  // but the result stays 1.
  if (!(settings.flags & kPovRun)) return 1;
  if (hooks.status) hooks.status("Invoking POVRay");
  bool started = false;
  if (settings.action == 1) {
    started = hooks.edit && hooks.edit(scene);
  } else {
    // The scene's folder becomes the renderer's working directory; for /work/house.pov that is
    // /work.
    const std::string folder = std::filesystem::path(scene).parent_path().string();
    // An unattended run outranks the screen test, so a script on a desktop still gets no picture
    // window.
    const PovRayDisplay display = hooks.unattended && hooks.unattended() ? PovRayDisplay::kWriteAndEnd
                                  : hooks.showPicture                    ? PovRayDisplay::kShowAndWait
                                                                         : PovRayDisplay::kAsConfigured;
    started = hooks.start && hooks.start("povray", PovRayRenderArguments(settings, scene, display), folder);
  }
  // The renderer runs on its own: the status bar is ours again.
  if (hooks.status) hooks.status("");
  if (!started && hooks.report)
    hooks.report(settings.action == 1
                     ? "The scene could not be opened in a text editor:\n" + scene
                     : "POV-Ray could not be started. Please check that the program \"povray\" is installed.");
  return 1;
}

PovRayRunHooks ProgramPovRayHooks(olx::app::ProgramInterface& program, olx::app::WindowInterface& window) {
  PovRayRunHooks h;
  h.inputs = [&program, &window] {
    PovRayExportInputs in;
    in.library = &program.Library();
    in.sun = SunPosition;
    in.siteKnown = true;
    SetPovRayViewFromDrawing(window.Canvas().canvas, in);
    return in;
  };
  // The arguments go as a list, not through a shell, so a path with spaces needs no quoting. The
  // result tells whether the process started, not how the rendering ended.
  h.start = [](const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), list, QString::fromStdString(folder));
  };
  h.edit = [](const std::string& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
  };
  h.report = [&program](const std::string& text) { program.Messages().Show(text, olx::app::kSetOk, olx::app::kKindWarning); };
  // "Render Image" shows the picture, as the renderer's own window does;
  // it is also written beside the scene.
  h.showPicture = QGuiApplication::platformName() != "offscreen" &&
                  (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"));
  // Asked at each run, as a script may begin or end later, whereas showPicture is settled once
  // here.
  h.unattended = [&program] { return !program.Messages().MayAsk(); };
  // An empty text clears the status bar.
  h.status = [&program](const std::string& text) {
    program.Model().ShowStatus(text.empty() ? nullptr : text.c_str(), "");
  };
  return h;
}

}  // namespace olx::exchange
