/*
 * Runs the VRML export and preview through a set of hooks, each of which may be empty, so the flow
 * does not depend on the program's windows. A preview settles the options, the viewer and the
 * folder in that order, and each can end it before anything is written; it then continues as an
 * export with the launch forced. The export collects its inputs, writes the world and starts the
 * viewer on the path the writer reports. The viewer's path is kept through the browser and
 * storeBrowser hooks, so it is asked for only while none is stored.
 */
#include "exchange/widgets/vrml_export_run.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cmath>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/shadow_projection.h"
#include "canvas/model_canvas.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/app_title.h"
#include "common/file_dialog.h"
#include "common/settings_keys.h"
#include "common/sun_position.h"
#include "common/time_text.h"
#include "common/vrml_settings_keys.h"
#include "model/model3d.h"
#include "model/project_info.h"

namespace olx::exchange {

namespace {

// The name is fixed, so each preview replaces the one before it.
constexpr const char* kPreviewFile = "Orielux.wrl";
constexpr const char* kViewerNotice =
    "You will now be prompted to locate your preferred VRML viewer. This can be either your web-browser with a VRML "
    "plugin or a stand-alone application. For more detailed information, select the Help... button below.";

bool Unset(const std::string& browser) { return browser.empty() || browser == "@"; }

void StartBrowser(const VrmlRunHooks& hooks, const std::string& file) {
  if (hooks.status) hooks.status("Invoking VRML Browser", " Please wait...");
  // After a preview the viewer is normally stored already and comes back without a question. A
  // plain export may ask here, when its file is already written; giving no answer then only skips
  // the start.
  const std::string browser = VrmlBrowser(hooks);
  if (browser.empty()) {
    if (hooks.status) hooks.status("", "");
    return;
  }
  // A missing start hook is reported like a failed start. The file is an argument of its own, so
  // blanks in its path need no quotes.
  if ((!hooks.start || !hooks.start(browser, {file})) && hooks.report)
    hooks.report("The VRML viewer could not be started:\n" + browser);
  if (hooks.status) hooks.status("", "");
}

}  // namespace

std::string VrmlBrowser(const VrmlRunHooks& hooks, bool* help) {
  // The flag is cleared first, so the caller can rely on it on every path out, including those
  // that never ask.
  if (help) *help = false;
  std::string browser = hooks.browser ? hooks.browser() : std::string();
  if (!Unset(browser)) return browser;
  if (!hooks.askBrowser) return "";
  bool wantsHelp = false;
  // The result is empty when the program is not on the search path, and the question then comes
  // without a suggestion.
  const std::string suggestion = QStandardPaths::findExecutable(QStringLiteral("view3dscene")).toStdString();
  browser = hooks.askBrowser(suggestion, wantsHelp);
  if (help) *help = wantsHelp;
  // An empty answer is not stored, so the next run asks again.
  if (browser.empty()) return "";
  if (hooks.storeBrowser) hooks.storeBrowser(browser);
  return browser;
}

int RunVrmlExport(ImportExportClass& io, Model3DClass& model, VrmlExportSettings& settings, const VrmlRunHooks& hooks,
                  const std::string& path, bool launch, WorkFeedback& feedback) {
  const VrmlExportInputs inputs = hooks.inputs ? hooks.inputs() : VrmlExportInputs{};
  VrmlWriteResult result;
  // Only a failed write gives 0. A viewer that cannot be started is reported but still gives 1,
  // since the file is there.
  if (!WriteVrmlFile(io, model, settings, inputs, path, launch, feedback, &result)) return 0;
  if (launch || settings.Has(kVrmlRunBrowser)) StartBrowser(hooks, result.path);
  return 1;
}

int RunVrmlPreview(ImportExportClass& io, Model3DClass& model, VrmlExportSettings& settings,
                   const VrmlRunHooks& hooks, WorkFeedback& feedback) {
  // The dialog is skipped when the don't-ask bit is set and Ctrl is not held; without a ctrlHeld
  // hook the key counts as not held.
  const bool skipOptions = hooks.dontAsk && (hooks.dontAsk() & kDontAskVrmlPreview) &&
                           !(hooks.ctrlHeld && hooks.ctrlHeld());
  if (!skipOptions && hooks.options && !hooks.options(true)) return 0;
  bool help = false;
  // The viewer is settled before the file is written, so giving up here leaves no file behind. A
  // wish for help gives 1, a plain Cancel 0.
  if (VrmlBrowser(hooks, &help).empty()) return help ? 1 : 0;
  const std::string folder = hooks.previewFolder ? hooks.previewFolder() : std::string();
  if (folder.empty()) {
    if (hooks.report) hooks.report("There is no folder of your own to write the VRML scene in.");
    return 0;
  }
  return RunVrmlExport(io, model, settings, hooks, folder + "/" + kPreviewFile, true, feedback);
}

// The hooks keep references to the program and the window, so both must outlive them.
VrmlRunHooks ProgramVrmlHooks(olx::app::ProgramInterface& program, olx::app::WindowInterface& window) {
  VrmlRunHooks h;
  // The inputs are collected anew at each call, so an export sees the view, file and settings of
  // that moment.
  h.inputs = [&program, &window] {
    VrmlExportInputs in;
    in.library = &program.Library();
    in.sun = SunPosition;
    const auto& canvas = window.Canvas().canvas;
    in.viewEye = canvas.GetEyePosition(0.0f, 0.0f, 0.0f);
    in.viewTarget = canvas.view.target;
    in.extentsMin = canvas.view.modelMin;
    in.extentsMax = canvas.view.modelMax;
    // A canvas without a positive marker size leaves the default of the inputs in place.
    if (canvas.view.markerSize > 0.0f) in.markerSize = canvas.view.markerSize;
    in.shadowSunPath = program.Model().displayMode == 1 && (TheShadowSettings().displayFlags & kShadeDaySunPath);
    if (const ProjectInfo* info = program.ProjectInformation(); info && (!info->jobName.empty() || !info->description.empty()))
      in.title = info->jobName + " - " + info->description;
    in.application = GetApplicationTitle();
    in.modelFile = program.CurrentFile();
    in.date = GetDateTimeText(0, 0);
    in.userFolder = program.Settings().exportMaterials;
    // The writer callback is set only for a grid that is shown and has nodes; otherwise it stays
    // empty.
    if (TheGrid.header.shownInViews && TheGrid.HasNodes())
      in.grid = [](GridVrmlWriter& w) { TheGrid.WriteVRML(w); };
    return in;
  };
  h.start = [](const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    // The viewer runs on its own and may outlive the program, so the result tells only whether it
    // started.
    return QProcess::startDetached(QString::fromStdString(program), list);
  };
  h.browser = [] { return ReadSetting(orielux_settings::kVrmlBrowser); };
  h.storeBrowser = [](const std::string& path) { WriteSetting(orielux_settings::kVrmlBrowser, path); };
  h.askBrowser = [&program](const std::string& suggestion, bool& help) -> std::string {
    const int answer = program.Messages().Show(kViewerNotice, olx::app::kSetOkHelp, olx::app::kKindWarning);
    if (answer == olx::app::kResultThird) {
      help = true;
      if (program.Help()) program.Help()->ShowHelpTopic("technical/menu-commands/display.htm#VRML");
      return "";
    }
    if (answer != olx::app::kResultOk) return "";
    std::string path = suggestion;
    // The path goes in as the suggestion and comes back as the choice. Anything shorter than two
    // characters is refused, which also keeps out "@", the mark for no viewer.
    if (ShowFileDialog(path, 0, "Programs|*|", 1, "Locate VRML Viewer") <= 0 || path.size() < 2) return "";
    return path;
  };
  h.report = [&program](const std::string& text) {
    program.Messages().Show(text, olx::app::kSetOk, olx::app::kKindWarning);
  };
  h.status = [&program](const std::string& text, const std::string& detail) {
    // StartBrowser ends its message with an empty text, which is passed on as null.
    program.Model().ShowStatus(text.empty() ? nullptr : text.c_str(), detail.c_str());
  };
  h.ctrlHeld = [] { return (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0; };
  h.dontAsk = [&program] { return program.Settings().dontAsk; };
  h.previewFolder = [] {
    // The user's own data folder, made readable by the user alone.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty()) return std::string();
    const QString folder = base + QStringLiteral("/preview");
    // mkpath also succeeds when the folder exists. An empty result makes RunVrmlPreview report the
    // problem and stop.
    if (!QDir().mkpath(folder)) return std::string();
    // The owner's execute right is needed to enter the folder. The rights are set on every call,
    // so a folder that already existed gets them too.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder.toStdString();
  };
  return h;
}

}  // namespace olx::exchange
