#include "app/window/editor_commands.h"

#include <QWidget>

#include "commands/command_ids.h"
#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/grid/base_grid.h"
#include "app/program.h"
#include "app/window_settings.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/settings_keys.h"
#include "common/graph2d.h"
#include "common/length_units.h"
#include "libraries/editors/material_editor.h"
#include "libraries/material_library.h"

#include <filesystem>
#include <string>

namespace olx::app {

namespace {
// The model view's "Generated Rays/Particles" display.
constexpr int kRaysDisplayState = 10;
}  // namespace
namespace {

// The bytes of every record the editors can change: the element library,
// the layer materials and the schedules.
std::string LibraryBytes(const LibraryClass& elements, const MaterialClass& materials, const ScheduleClass& schedules) {
  std::string bytes;
  auto add = [&bytes](const void* record, size_t size) {
    bytes.append(static_cast<const char*>(record), size);
  };
  for (int i = 0; i < elements.GetCount(); ++i)
    if (const ElementRecord* e = elements.GetElement(i)) add(e, sizeof *e);
  for (int i = 0; i < materials.GetMaterialCount(); ++i) {
    LayerMaterialRecord m{};
    if (materials.GetMaterial(i, m)) add(&m, sizeof m);
  }
  for (int i = 0; i < schedules.GetCount(); ++i)
    if (const ScheduleRecord* r = schedules.GetSchedule(i)) add(r, sizeof *r);
  bytes += std::to_string(elements.GetCount()) + "/" + std::to_string(materials.GetMaterialCount()) + "/" +
           std::to_string(schedules.GetCount());
  return bytes;
}

}  // namespace

int ProgramEditorServices::ShowMessage(QWidget*, const std::string& text, int buttons, int icon) {
  return program_.Messages().ShowMessageDialog(text, buttons, icon);
}

int ProgramEditorServices::ShowMessageOnce(QWidget*, const std::string& text, int icon, bool& dontShow) {
  // The program's message window with its check box: it looks like every
  // other message, and goes to the error log while a remote command runs.
  MessageService& messages = program_.Messages();
  messages.SetCustomButtons({{{"&OK", kResultOk}, {"", 0}, {"", 0}}, 0, kResultOk});
  return messages.ShowWithDontShow(text, kSetKeepCaptions, icon, dontShow, kResultOk);
}

void ProgramEditorServices::ShowStatusDetail(const std::string& detail) {
  program_.Status().ShowStatus(nullptr, detail.c_str());
}

void ProgramEditorServices::ShowHelp(const std::string& topic) {
  if (HelpService* help = program_.Help()) help->ShowHelpTopic(topic);
  else QtEditorServices::ShowHelp(topic);
}

int ProgramScheduleServices::ShowMessage(QWidget*, const std::string& text, int buttons, int icon) {
  return program_.Messages().ShowMessageDialog(text, buttons, icon);
}

void ProgramScheduleServices::ShowStatus(const std::string& text) { program_.Status().ShowStatus(text.c_str(), ""); }

void ProgramScheduleServices::ShowHelp(const std::string& topic) {
  if (HelpService* help = program_.Help()) help->ShowHelpTopic(topic);
  else ScheduleEditorServices::ShowHelp(topic);
}

EditorCommands::EditorCommands(OrieluxProgram& program, QWidget* window)
    : program_(program), window_(window), editorServices_(program), scheduleServices_(program) {}

void BindEditorCommands(CommandSet& set, EditorCommands& editors) {
  EditorCommands* e = &editors;
  MessageService* messages = &editors.Program().Messages();
  // A modal editor would wait for a person while a remote command waits
  // for its answer, so neither opens then.
  set.Bind(cmd::kMaterialLibrary, [e, messages](int) {
    if (messages->IsRemote()) return Direct(0);
    return Recorded(e->MarkingChanges([e] { return e->ShowMaterialEditor(); }));
  });
  set.Bind(cmd::kScheduleEditor, [e, messages](int) {
    if (messages->IsRemote()) return Direct(0);
    return Recorded(e->MarkingChanges([e] { return e->ShowScheduleEditor(); }));
  });
}

int EditorCommands::MarkingChanges(const std::function<int()>& show) {
  // The libraries are saved with the model: what an editor applied to them
  // is a change of the model (New, Open, Revert and closing then ask).
  const std::string before = LibraryBytes(program_.Library(), GlobalMaterials(), program_.Schedules());
  const int result = show();
  if (LibraryBytes(program_.Library(), GlobalMaterials(), program_.Schedules()) != before) {
    program_.Model().SetModified(1);
    program_.Model().UpdateInterface(286);
  }
  return result;
}

int EditorCommands::ShowMaterialEditor() {
  MaterialEditorContext context;
  context.model = &program_.Model();
  context.library = &program_.Library();
  context.materials = &GlobalMaterials();
  context.schedules = &program_.Schedules();
  context.units = &GlobalLengthUnits;
  context.graph = &SharedGraph2D();
  context.services = &editorServices_;
  context.installFolder = program_.InstallFolder();
  context.defaultLibraryPath = DefaultLibraryPath(SharedDataFolder());
  context.exportFolder = program_.Settings().exportMaterials;
  // The program's open dialog starts in the open model's folder, or in the
  // install folder before any model file was opened.
  context.dialogFolder = program_.CurrentFile().empty()
                             ? program_.InstallFolder()
                             : std::filesystem::path(program_.CurrentFile()).parent_path().string();
  // The cost or CFD labels of the ancillary values follow the analysis
  // grid: CFD cells shown (0x4000) switch them to boundary conditions.
  context.analysisDataMode = TheGrid.volumeMode;
  // Rays on show were levelled with the absorption the materials had: a
  // changed coefficient must show in their colours and levels at once.
  context.accepted = [this] {
    if (leaveStoredCameraView && leaveStoredCameraView()) return;
    Model3DClass& model = program_.Model();
    RayManagementClass& rays = TheRayStore();
    if (model.displayMode == kRaysDisplayState && rays.GetNodeCount() > 0)
      CalcRayLevels(rays, ObjectAbsorption(model, program_.Library()), &model);
  };
  const std::string stored = ReadSetting(orielux_settings::kMaterialLibrary, "");
  const int result = ::ShowMaterialEditor(window_, context);
  // "&Make Default..." stored another global library: the preferences show
  // it, and their "&Store as Default Settings..." keeps it.
  if (const std::string now = ReadSetting(orielux_settings::kMaterialLibrary, ""); now != stored)
    program_.Settings().materialLibrary = now;
  return result;
}

int EditorCommands::ShowScheduleEditor() {
  return ::ShowScheduleEditor(window_, program_.Schedules(), &scheduleServices_, &program_.Undo());
}

}  // namespace olx::app
