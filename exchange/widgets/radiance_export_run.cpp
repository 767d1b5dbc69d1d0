/*
 * Runs the two Radiance exports: each takes its inputs from the hooks, writes the scene files and
 * may then have a script or Lumora work on them. For a script, RadianceFolderForRun finds the
 * installation, a batch description is filled in, and StartScript writes it out and starts it. The
 * plain export answers 1 once its files are written, whatever happens afterwards, while the octree
 * export's answer depends on the script as well. ProgramRadianceHooks connects the hooks to the
 * running program; each hook is tested before it is called, so any may be left empty.
 */
#include "exchange/widgets/radiance_export_run.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

#include "analysis/grid/base_grid.h"
#include "canvas/model_canvas.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/app_title.h"
#include "common/file_dialog.h"
#include "common/file_helpers.h"
#include "common/key_state.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/suite_programs.h"
#include "common/sun_position.h"
#include "exchange/widgets/radiance_export_dialog.h"
#include "model/analysis.h"
#include "model/model3d.h"

namespace olx::exchange {

using namespace olx::app;
namespace fs = std::filesystem;

namespace {

// Without the test for an empty folder, the path would become "/bin/rad" and could match a program
// in the system's root.
bool HoldsRadiance(const std::string& folder) {
  return !folder.empty() && QFileInfo(QString::fromStdString(folder + "/bin/rad")).isExecutable();
}

// The script's name: the scene's base name with ".sh".
std::string ScriptPath(const RadianceExportResult& r) { return (fs::path(r.folder) / (r.baseName + ".sh")).string(); }

// Reports its own failures, so callers need no message of their own. A result of 1 means that the
// script was started, not that its work succeeded.
int StartScript(const RadianceRunHooks& hooks, const RadianceBatch& batch, const RadianceExportResult& r) {
  const std::string script = ScriptPath(r);
  if (!WriteRadianceBatch(batch, script)) {
    if (hooks.report) hooks.report("ERROR: Could not create BATCH control file:\n" + script);
    return 0;
  }
  if (hooks.status) hooks.status("Running RADIANCE...");
  // The script is passed to sh as an argument, so it needs no execute permission. It runs in the
  // scene's folder, and a missing start hook counts as a failed start.
  const bool started = hooks.start && hooks.start("sh", {script}, r.folder);
  // The script runs on its own from here: the status is idle again.
  if (hooks.status) hooks.status("");
  if (!started) {
    if (hooks.report) hooks.report("ERROR: Could not execute batch file.\n" + script);
    return 0;
  }
  return 1;
}

}  // namespace

// An empty result has two meanings, told apart by `why`: it is filled when the chosen location
// holds no Radiance and left alone when the user cancelled. Callers pass an empty string and stay
// quiet or report accordingly.
std::string RadianceFolderForRun(const RadianceRunHooks& hooks, const std::string& stored, std::string* why) {
  const std::string known = NormaliseRadiancePath(stored);
  const bool ctrl = hooks.ctrlHeld && hooks.ctrlHeld();
  if (!ctrl && HoldsRadiance(known)) return known;
  const std::string rad = hooks.locateRad ? hooks.locateRad() : std::string();
  if (rad.empty()) return "";  // cancelled: nothing said, nothing run
  const std::string folder = RadianceFolderFromProgram(rad);
  if (!HoldsRadiance(folder)) {
    if (why) *why = "There is no Radiance program \"rad\" in " + folder + "/bin.";
    return "";
  }
  // Stored only after the check above, so a wrong choice does not replace the folder already
  // known.
  WriteSetting(orielux_settings::kRadianceFolder, folder);
  return folder;
}

// Answers 0 only when the user turns down the path with blanks or the files cannot be written.
int RunRadianceExport(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& settings,
                      const RadianceRunHooks& hooks, const std::string& path, WorkFeedback& feedback) {
  RadianceExportInputs inputs = hooks.inputs ? hooks.inputs() : RadianceExportInputs{};
  // The program asks about blanks itself, with its don't-ask-again choice;
  // the writer then asks nothing more.
  if (!(inputs.dontAsk & kDontAskRadianceBlanks) && RadiancePathHasBlanks(path) && hooks.blankPathAccepted) {
    if (!hooks.blankPathAccepted()) return 0;
    // Set only in this run's inputs; the lasting choice belongs to the hook that asked.
    inputs.dontAsk |= kDontAskRadianceBlanks;
  }
  RadianceExportResult r;
  if (!WriteRadianceFiles(io, model, settings, inputs, path, feedback, &r)) return 0;
  // Substituting zones acts even without the run file flag; the other actions need it. With the
  // flag clear, a final render therefore only writes files.
  const bool act = (settings.flags & kRadRunFile) || settings.action == kRadSubstituteZones;
  if (!act) return 1;
  switch (settings.action) {
    case kRadRunLumora: {
      if (r.runFile.empty()) return 1;
      // The cast gives null in a program without a graphical interface, which has no clipboard to
      // fill.
      if (QGuiApplication* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->clipboard()->setText(QString::fromStdString(r.runFile));
      // A running Lumora takes the file (one that is still starting is
      // waited for): another window opens only when none runs.
      const SuiteOpen opened = OpenInSuiteProgram(
          "Lumora", [&] { return hooks.handToLumora && hooks.handToLumora(r.runFile); },
          [&] {
            if (hooks.status) hooks.status("Invoking Lumora...");
            const int started = hooks.startLumora ? hooks.startLumora(r.runFile) : 0;
            if (hooks.status) hooks.status("");  // started (or reported): the status is idle again
            return started;
          });
      (void)opened;  // the files are written either way; a failed start said why
      return 1;
    }
    case kRadInteractive:
    case kRadFinalRender:
    case kRadGridPoints:
    case kRadSubstituteZones: {
      std::string why;
      const std::string folder =
          RadianceFolderForRun(hooks, ReadSetting(orielux_settings::kRadianceFolder), &why);
      if (folder.empty()) {
        // An empty reason means the user cancelled, so nothing is said. The files exist by now,
        // hence the answer 1.
        if (!why.empty() && hooks.report) hooks.report(why);
        return 1;
      }
      RadianceBatch b;
      b.radianceFolder = folder;
      b.baseName = r.baseName;
      b.action = settings.action;
      b.viewCount = r.viewCount;
      // One node for each column and row pair: a grid of 10 by 8 gives 80.
      b.gridNodes = inputs.gridColumns * inputs.gridRows;
      b.viewer = ReadSetting(orielux_settings::kRadianceViewer, "ximage");
      b.applicationTitle = inputs.applicationTitle;
      // The result is not needed: StartScript has already reported a failure, and the files were
      // written.
      StartScript(hooks, b, r);
      return 1;
    }
    default:
      return 1;
  }
}

// Works in two ways after the scene is written. With a user present it starts the script and
// returns at once; unattended it waits for the script and checks the octree itself.
int RunRadianceOctreeExport(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& settings,
                            const RadianceRunHooks& hooks, const std::string& path, WorkFeedback& feedback) {
  const RadianceExportInputs inputs = hooks.inputs ? hooks.inputs() : RadianceExportInputs{};
  RadianceExportResult r;
  if (!WriteRadianceOctreeScene(io, model, settings, inputs, path, feedback, &r)) return 0;
  const bool unattended = hooks.unattended && hooks.unattended();
  const std::string octree = (fs::path(r.folder) / (r.baseName + ".oct")).string();
  const std::string scene = (fs::path(r.folder) / (r.baseName + ".rad")).string();
  // Returns 0 so that each failing path can report and leave in one statement.
  auto notMade = [&](const std::string& why) {
    if (hooks.report)
      hooks.report("The octree " + octree + " was not made: " + why + "\nThe scene was written to " + scene + ".");
    return 0;
  };
  std::string why;
  const std::string folder = RadianceFolderForRun(hooks, ReadSetting(orielux_settings::kRadianceFolder), &why);
  if (folder.empty()) {
    // A user who cancelled looking for Radiance hears nothing more.
    if (!why.empty()) return notMade(why);
    // Here an empty reason cannot be left silent, because the caller would get a 0 with no
    // explanation.
    if (unattended) return notMade("no Radiance folder holding the program \"rad\" is set (choose it once in the "
                                   "Radiance export or in Lumora).");
    return 0;
  }
  RadianceBatch b;
  b.radianceFolder = folder;
  b.baseName = r.baseName;
  b.action = kRadianceOctreeBatch;
  b.applicationTitle = inputs.applicationTitle;
  // The answer 1 here says only that the script is running; the octree may still fail to appear.
  if (!unattended) return StartScript(hooks, b, r);
  // Nobody waits for a window: the script runs to its end here and the
  // answer says whether the octree is there.
  const std::string script = ScriptPath(r);
  if (!WriteRadianceBatch(b, script)) return notMade("its script could not be written: " + script);
  std::error_code ec;
  // The error code form is used because the file often does not exist yet and removing it must not
  // throw.
  fs::remove(octree, ec);  // an older octree must not pass for this one
  std::string errors;
  feedback.Status("Generating Radiance octree", "");
  const int exit = hooks.run ? hooks.run("sh", {script}, r.folder, errors) : -1;
  feedback.Status(nullptr, "");
  // An exit code of 0 is not enough: the octree must also exist and hold at least one byte. The
  // size is asked for only once the file is known to be there.
  if (exit != 0 || !fs::is_regular_file(octree, ec) || fs::file_size(octree, ec) == 0) {
    // On failure the script goes too, leaving the scene that the message names. After a success
    // the script stays beside the octree.
    fs::remove(script, ec);
    fs::remove(octree, ec);  // what a stopped oconv left is no octree
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
    // A negative code means the run never completed. Otherwise exit code 1 with the error output
    // "bad scene\n" gives "oconv failed:" and "bad scene" on the next line; with no output it
    // gives "oconv failed."
    return notMade(exit < 0 ? std::string("oconv did not run to its end.")
                            : "oconv failed" + (errors.empty() ? std::string(".") : ":\n" + errors));
  }
  return 1;
}

namespace {

// A command-line word for StartSuiteProgram, which splits its parameters
// as QProcess::splitCommand does: quoted, a quote inside written as three.
std::string CommandWord(const std::string& word) {
  // The outer quotes keep a path with blanks in one word. For example, a"b becomes "a"""b", which
  // splits back into a"b.
  std::string out = "\"";
  for (char c : word) out += c == '"' ? std::string("\"\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

// The hooks keep references to the program and the window, so they must not be called after either
// is gone.
RadianceRunHooks ProgramRadianceHooks(ProgramInterface& program, WindowInterface& window) {
  RadianceRunHooks h;
  // Evaluated at each run, so the view, grid and settings are those of the moment of export.
  h.inputs = [&program, &window] {
    RadianceExportInputs in;
    in.library = &program.Library();
    in.sun = SunPosition;
    in.designSkyLux = float(program.Analysis().settings.designSky);
    const auto& canvas = window.Canvas().canvas;
    in.extentsMin = canvas.view.modelMin;
    in.extentsMax = canvas.view.modelMax;
    in.viewKind = canvas.view.kind;
    in.viewTarget = canvas.view.target;
    in.viewEye = canvas.GetEyePosition(0.0f, 0.0f, 0.0f);
    const BaseGridClass& grid = TheGrid;
    // Without nodes the grid fields keep their defaults and gridPoint stays as constructed.
    if (grid.HasNodes()) {
      in.gridColumns = grid.header.cols;
      in.gridRows = grid.header.rows;
      in.gridAxis = grid.NormalAxis() + 1;
      // Refers to the global grid itself rather than a copy, so points are read from it when the
      // writer asks for them.
      in.gridPoint = [&grid](int c, int r, Vector3D& p) { return grid.GetDisplayNodePoint(c, r, &p) != 0; };
    }
    in.applicationTitle = GetApplicationTitle();
    in.modelFile = program.CurrentFile();
    in.materialsFolder = ReadSetting(orielux_settings::kExportMaterials);
    in.dontAsk = program.Settings().dontAsk;
    in.warn = [&program](int code, int object) {
      // Warnings are dropped when no log exists.
      if (ErrorLog* log = program.Messages().Log()) log->AddWarning(code, object, 0);
    };
    return in;
  };
  h.blankPathAccepted = [&program] {
    MessageService& m = program.Messages();
    // OK and Cancel with the form's check box, whose state sets or clears
    // the don't-ask bit whichever button ends the box.
    bool dontShow = false;
    const int answer = m.ShowWithDontShow(kRadianceBlanksWarning, kSetOkCancel, kKindWarning, dontShow, kResultOk);
    if (dontShow) program.Settings().dontAsk |= kDontAskRadianceBlanks;
    else program.Settings().dontAsk &= ~kDontAskRadianceBlanks;
    return answer == kResultOk;
  };
  // Only offered: this program never serves Lumora's socket, not even for
  // a moment (a Lumora starting then would hand its file here and end).
  h.handToLumora = [](const std::string& runFile) { return HandFileToSuiteProgram("Lumora", runFile); };
  h.startLumora = [&program](const std::string& runFile) {
    return StartSuiteProgram(
        "Lumora", CommandWord(runFile), CurrentModifiers(),
        [&program](const std::string& text) { program.Messages().Show(text, kSetOk, kKindWarning); },
        GetApplicationTitle());
  };
  h.locateRad = [] {
    std::string path = "rad";
    if (ShowFileDialog(path, kFileDialogOpen, "Radiance Program (rad)|rad|All Files|*|", 1,
                       "Please Locate RADIANCE Application - rad") <= 0)
      return std::string();
    return path;
  };
  // A detached process continues after this program ends, and its exit code is not seen here.
  // Arguments go as a list, so blanks in paths need no quoting.
  h.start = [](const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), list, QString::fromStdString(folder));
  };
  h.run = [&program](const std::string& name, const std::vector<std::string>& args, const std::string& folder,
                     std::string& errors) {
    QProcess process;
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    process.setWorkingDirectory(QString::fromStdString(folder));
    // With no input to read, a program that asks for some meets the end of file instead of waiting
    // forever. Standard output is discarded; the error output stays readable for the message.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(name), list);
    if (!process.waitForStarted(10000)) return -1;
    // Waits in steps of 100 ms so that a cancel is noticed soon while the script runs.
    while (!process.waitForFinished(100)) {
      // waitForFinished also returns false for a process that has already ended, so without this
      // test the loop might not stop.
      if (process.state() == QProcess::NotRunning) break;
      if (program.Feedback().Cancelled()) {
        process.kill();
        // Gives the killed process up to five seconds to end before the QProcess object is
        // destroyed. `errors` is left unchanged on this path.
        process.waitForFinished(5000);
        return -1;
      }
    }
    // Keeps the last 2000 bytes, since the end of a long error output usually tells why the
    // program stopped.
    errors = process.readAllStandardError().right(2000).toStdString();
    // A crash gives -1, like a failed start, so the caller treats it as a run that did not
    // complete.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  };
  h.unattended = [&program] { return !program.Messages().MayAsk(); };
  h.ctrlHeld = [] { return IsKeyDown(kKeyControl, CurrentModifiers()) != 0; };
  // Every report here is a failure: the script, the octree or the Radiance
  // program could not be made or found.
  h.report = [&program](const std::string& text) { program.Messages().Show(text, kSetOk, kKindError); };
  h.status = [&program](const std::string& text) {
    // An empty text is passed on as null, the form used here to end a status message.
    program.Model().ShowStatus(text.empty() ? nullptr : text.c_str(), "");
  };
  return h;
}

int RunRadianceOptionsDialog(Model3DClass& model, QWidget* parent, std::function<void(const std::string&)> help,
                             std::function<void()> skyDate, const std::function<void(const std::string&)>& confirm) {
  bool camera = false;
  // Stops at the first camera, since only its presence matters.
  for (int i = 0; i < model.objects.Count() && !camera; ++i) camera = model.objects[i].type == kCamera;
  // The dialog edits the program's settings directly: OK changes them, and Cancel leaves them as
  // they were.
  RadianceExportDialog dialog(TheRadianceSettings(), camera, parent);
  if (help) dialog.SetHelp(std::move(help));
  if (skyDate) dialog.SetSkyDate(std::move(skyDate));
  // Replaced only when one is given, because an empty function would silence the dialog's own
  // message box.
  if (confirm) dialog.confirm = confirm;
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace olx::exchange
