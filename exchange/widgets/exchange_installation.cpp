/*
 * Joins the foreign file formats to the program's import and export dispatch. MakeExchangeHooks
 * loads the stored DXF, POV-Ray and VRML settings and returns closures that pick a reader, writer
 * or options dialog by file code. ExchangeParts fills an ExchangeHost from the program and window,
 * builds the hooks from it and registers them; its destructor takes the registrations out again.
 * InstallExchangeParts makes that object and binds the VRML preview command to it. The program and
 * window are held by reference, so they must outlive the installed parts.
 */
#include "exchange/widgets/exchange_installation.h"

#include <QMainWindow>

#include "analysis/solar/shadow_projection.h"
#include "canvas/model_canvas.h"
#include "commands/file_types.h"
#include "commands/command_dispatcher.h"
#include "commands/program_interface.h"
#include "commands/widgets/window_interface.h"
#include "common/orielux_settings_keys.h"
#include "common/sun_position.h"
#include "common/settings_keys.h"
#include "exchange/dxf_units.h"
#include "exchange/widgets/dxf_options_dialog.h"
#include "exchange/widgets/povray_options_dialog.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "commands/command_ids.h"
#include "commands/user_settings.h"
#include "model/model3d.h"

namespace olx::exchange {

// The closures keep their own copies of the host, so its fields must be complete before this call;
// a field changed afterwards does not reach them, though the objects behind its pointers are
// shared.
ExchangeHooks MakeExchangeHooks(const ExchangeHost& host) {
  ImportExport.ApplyDxfSettings(ReadSetting(orielux_settings::kDxfData));
  ParsePovRayData(ReadSetting(orielux_settings::kPovRayData), ThePovRaySettings());
  ParseVrmlData(ReadSetting(orielux_settings::kVrmlData), TheVrmlSettings());
  // The dialog shown for the viewer (the quick exports') makes the next
  // VRML export start it.
  auto vrmlLaunch = std::make_shared<bool>(false);
  ExchangeHooks hooks;
  hooks.hasForeign = [host](int code, bool import) {
    // Exporting these formats depends on the host's run hooks being there. Importing the same
    // codes falls through to ServesFileCode.
    if (!import && (code == kRadianceFileCode || code == kOctreeFileCode)) return host.radiance != nullptr;
    if (!import && code == kPovRayFileCode) return host.povRay != nullptr;
    if (!import && code == olx::app::kFileVrml) return host.vrml != nullptr;
    return ServesFileCode(code, import);
  };
  hooks.foreignReader = [host](int code, const std::string& path, int mode) {
    return ImportFileByCode(ImportExport, *host.model, host.library, code, path, mode, host.model->Feedback());
  };
  hooks.foreignWriter = [host, vrmlLaunch](int code, const std::string& path) {
    if (code == olx::app::kFileVrml && host.vrml) {
      // The launch request serves one export. It is copied and cleared before the run, so a failed
      // export uses it up too and the next one does not start the viewer.
      const bool launch = *vrmlLaunch;
      *vrmlLaunch = false;
      return RunVrmlExport(ImportExport, *host.model, TheVrmlSettings(), *host.vrml, path, launch,
                           host.model->Feedback());
    }
    if (code == kRadianceFileCode && host.radiance)
      return RunRadianceExport(ImportExport, *host.model, olx::app::TheRadianceSettings(), *host.radiance, path,
                               host.model->Feedback());
    if (code == kPovRayFileCode && host.povRay)
      return RunPovRayExport(ImportExport, *host.model, ThePovRaySettings(), *host.povRay, path,
                             host.model->Feedback());
    if (code == kOctreeFileCode && host.radiance)
      return RunRadianceOctreeExport(ImportExport, *host.model, olx::app::TheRadianceSettings(), *host.radiance,
                                     path, host.model->Feedback());
    // Codes not handled above, or whose run hooks are absent, go to the general writer. The sun
    // path is asked for at each such export, so it follows the view as it is then.
    const DxfSunPath* sun = host.sunPath ? host.sunPath() : nullptr;
    return ExportFileByCode(ImportExport, *host.model, code, path, sun, host.model->Feedback());
  };
  hooks.optionsDialog = [host, vrmlLaunch](int code, int browserFlag) {
    if (code == olx::app::kFileVrml && host.vrml) {
      bool camera = false;
      for (int i = 0; i < host.model->objects.Count() && !camera; ++i) camera = host.model->objects[i].type == kCamera;
      // Used when the host has no don't-ask word, as the dialog needs an integer to refer to; what
      // is written here is dropped on return.
      int32_t scratch = 0;
      // The result also settles the launch request: OK in a dialog shown for the viewer sets it,
      // while a cancel or a dialog for a plain export withdraws an earlier one.
      const int r = RunVrmlOptionsDialog(camera, browserFlag > 0, host.dontAsk ? *host.dontAsk : scratch, host.parent,
                                         host.help, host.confirm);
      *vrmlLaunch = r != 0 && browserFlag > 0;
      return r;
    }
    if (code == kRadianceFileCode && host.radiance)
      return RunRadianceOptionsDialog(*host.model, host.parent, host.help, host.skyDate, host.confirm);
    if (code == kPovRayFileCode && host.povRay) {
      bool camera = false;
      for (int i = 0; i < host.model->objects.Count() && !camera; ++i) camera = host.model->objects[i].type == kCamera;
      return RunPovRayOptionsDialog(camera, host.parent, host.help, host.confirm);
    }
    if (code != kDxfFileCode) return 1;
    return RunDxfOptionsDialog(ImportExport, host.parent, host.help, {}, host.confirm);
  };
  hooks.importOptions = [host](int code, const std::string& path) {
    if (code != kDxfFileCode) return 1;
    if (host.model->IsRemote()) {
      ApplyDxfDrawingUnits(ImportExport, path);
      return 1;
    }
    return RunDxfOptionsDialog(ImportExport, host.parent, host.help, path, host.confirm);
  };
  hooks.importer = std::make_shared<ExchangeImporter>(ImportExport, host.library);
  return hooks;
}

namespace {
constexpr int kShadowsDisplay = 1;  // the model view's display mode with shadows
}

ExchangeParts::ExchangeParts(olx::app::ProgramInterface& program, olx::app::WindowInterface& window)
    : program_(program) {
  ExchangeHost host;
  host.model = &program.Model();
  host.library = &program.Library();
  host.parent = window.Frame();
  // The sun path goes into a DXF export while the view shows it.
  auto sun = std::make_shared<DxfSunPath>();
  // The closure shares ownership of the record it hands out, so the pointer stays good after the
  // call while the closure lives. The extents are refreshed at each call that returns the record.
  host.sunPath = [&program, &window, sun]() -> const DxfSunPath* {
    if (program.Model().displayMode != kShadowsDisplay || !(TheShadowSettings().displayFlags & kShadeDaySunPath))
      return nullptr;
    const auto& view = window.Canvas().canvas.view;
    sun->sun = &SunPosition;
    sun->extentsMin = view.modelMin;
    sun->extentsMax = view.modelMax;
    return sun.get();
  };
  host.help = olx::app::HelpTopicShower(program);
  host.confirm = olx::app::ConfirmationShower(program);
  host.skyDate = [&program] { program.Dispatcher().DoCommand(olx::app::cmd::kDateTimeLocation, 0); };
  radiance_ = std::make_shared<RadianceRunHooks>(ProgramRadianceHooks(program, window));
  host.radiance = radiance_;
  host.povRay = std::make_shared<PovRayRunHooks>(ProgramPovRayHooks(program, window));
  vrml_ = std::make_shared<VrmlRunHooks>(ProgramVrmlHooks(program, window));
  {
    // The OpenGL view's record joins the inputs once the view is installed.
    auto base = vrml_->inputs;
    auto gl = glView_;
    // This calls the saved copy of the earlier function, since calling vrml_->inputs from its own
    // replacement would recurse without end. The view slot is shared with glView_, so a source set
    // later through ReadOpenGLViewFrom is seen here, and it runs last, over the base values.
    vrml_->inputs = [base, gl] {
      VrmlExportInputs in = base ? base() : VrmlExportInputs{};
      if (*gl) (*gl)(in);
      return in;
    };
    // The preview's own dialog: it starts the viewer itself, so the
    // export hooks' launch request is left alone.
    vrml_->options = [&program, frame = window.Frame(), help = host.help, confirm = host.confirm](bool preview) {
      Model3DClass& m = program.Model();
      bool camera = false;
      for (int i = 0; i < m.objects.Count() && !camera; ++i) camera = m.objects[i].type == kCamera;
      return RunVrmlOptionsDialog(camera, preview, program.Settings().dontAsk, frame, help, confirm) != 0;
    };
  }
  host.vrml = vrml_;
  host.dontAsk = &program.Settings().dontAsk;
  hooks_ = MakeExchangeHooks(host);
  olx::app::ForeignFileHandlers h;
  h.handles = hooks_.hasForeign;
  h.read = hooks_.foreignReader;
  h.write = hooks_.foreignWriter;
  h.options = hooks_.optionsDialog;
  h.importOptions = hooks_.importOptions;
  handlers_ = program.ForeignFiles().Add(std::move(h));
  // A plain pointer: hooks_ keeps the importer alive, and the destructor resets this before that
  // member goes.
  program.ForeignFiles().SetTextImporter(hooks_.importer.get());
  program.AddModelChunkOwner(&chunks_);
  program.AddModelChunkOwner(&vrmlChunks_);
}

int ExchangeParts::PreviewVrml() {
  return RunVrmlPreview(ImportExport, program_.Model(), TheVrmlSettings(), *vrml_, program_.Feedback());
}

// The body runs before the members are destroyed, so the program drops its pointers to the chunk
// owners and the importer while they still exist.
ExchangeParts::~ExchangeParts() {
  program_.RemoveModelChunkOwner(&vrmlChunks_);
  program_.RemoveModelChunkOwner(&chunks_);
  program_.ForeignFiles().SetTextImporter(nullptr);
  program_.ForeignFiles().Remove(handlers_);
}

std::unique_ptr<ExchangeParts> InstallExchangeParts(olx::app::ProgramInterface& program,
                                                    olx::app::WindowInterface& window, olx::app::CommandSet& commands) {
  auto parts = std::make_unique<ExchangeParts>(program, window);
  ExchangeParts* p = parts.get();
  // The command holds a plain pointer. Returning the unique_ptr does not move the object, so the
  // pointer stays valid as long as the caller keeps the parts.
  commands.Bind(olx::app::cmd::kVrmlPreview, [p](int) { return olx::app::Recorded(p->PreviewVrml()); });
  return parts;
}

}  // namespace olx::exchange
