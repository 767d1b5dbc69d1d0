#include "analysis/solar/ui/shading_parts.h"

#include <QWidget>

#include <ctime>
#include <string>

#include "analysis/solar/shading_run.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/escape.h"
#include "common/work_feedback.h"
#include "common/length_units.h"
#include "model/undo_store.h"
#include "model/model3d.h"
#include "model/analysis.h"

namespace olx::app {

namespace {

constexpr int kNotifyAdjacencies = 209;

int RunAdjacencies(ProgramInterface& program, QWidget* window) {
  Model3DClass& model = program.Model();
  AdjacencyDialog dialog(ReadAdjacencyValues(model, ShadingMaskAccuracy()), GlobalLengthUnits, window);
  if (dialog.exec() != QDialog::Accepted) return 0;
  const AdjacencyValues values = dialog.Values();
  program.Undo().StoreUndo(kUndoModelChanges, 0);
  ApplyAdjacencyValues(values, model, ShadingMaskAccuracy());
  int done = 1;
  if (model.options2 & kOption2DetailedShading) {
    CalculationGuard guard;
    model.ShowStatus("Calculating Shading Tables...", "");
    WorkFeedback& feedback = program.Analysis().Feedback();
    const ShadingRunResult r = RunShadingTables(model, program.Analysis(), TheShadingTables(), ShadingMaskAccuracy(),
                                                std::int32_t(std::time(nullptr)), program.CurrentFile(), feedback);
    feedback.Progress(-1.0f);
    model.ShowStatus(r.done ? "Shading tables calculated." : r.message.c_str(), "");
    if (r.done && !r.message.empty())
      model.ShowMessage(r.message, MessageSink::kButtonsOk, MessageSink::kIconWarning);
    done = r.done ? 1 : 0;
  }
  if (done && values.autoSave) program.Dispatcher().DoCommand(cmd::kSaveAfterCalculation, 0);
  model.UpdateInterface(kNotifyAdjacencies);
  program.CalculationEnded();
  return done;
}

}  // namespace

void BindShadingCommands(CommandSet& set, ProgramInterface& program, QWidget* window) {
  // Whole-model undo steps take the shading tables with the objects that
  // index them, and put them back (checked, as a side file is).
  program.SetShadingTableAccess(
      [](std::vector<uint8_t>& out) {
        out = TheShadingTables().EncodeTables(0);
        return true;
      },
      [&program](const std::vector<uint8_t>& in) {
        return TheShadingTables().DecodeTables(in, 0, program.Model().GetObjectCount()).Ok();
      });
  set.Bind(cmd::kInterZonalAdjacencies, [&program, window](int) { return Recorded(RunAdjacencies(program, window)); });
}

}  // namespace olx::app
