/*
 * Connects the thermal report commands to the engine, the option dialogs and the file writers. One
 * call fills the NatHERS options hook of the export parts and binds three command handlers, which
 * run later when their command is dispatched. The Part L and SAP handlers first need the thermal
 * part and a passed adjacency check; the attribute export needs neither. The option dialogs work
 * on choice objects obtained by reference, and accepted values are then copied on to the engine
 * and the writers.
 */
#include "app/window/thermal_report_commands.h"

#include <QDialog>

#include "analysis/thermal/attribute_file.h"
#include "analysis/thermal/nathers_export.h"
#include "analysis/thermal/part_l_report.h"
#include "analysis/thermal/sap_worksheet.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/program.h"
#include "app/project_options.h"
#include "app/window/main_window.h"
#include "app/window/project_dialogs.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "common/app_title.h"
#include "analysis/solar/ui/options_dialog_run.h"
#include "common/file_dialog.h"
#include "common/private_folder.h"
#include "model/project_info.h"

namespace olx::app {

// The handlers keep references to program, window and exports, so all three must outlive the
// command set, and the hook stored in exports needs program and window for just as long.
void BindThermalReportCommands(CommandSet& set, OrieluxProgram& program, MainWindow& window,
                               ThermalExportParts& exports) {
  // Export 42 asks the NatHERS options first; OK hands the climate zone and
  // the description flag to the writer.
  exports.natHersOptions = [&program, &window] {
    NatHersChoices& choices = TheNatHersChoices();
    NatHersDialog dialog(choices, window.Frame());
    dialog.confirm = [&program](const std::string& text) { program.Messages().Show(text, kSetOk, kKindConfirmation); };
    dialog.LoadControls();
    // Declining the dialog returns 0 before the export settings are touched, so this hook changes
    // them only after an accepted dialog.
    if (!ConfirmOptions(dialog, program.Messages(), "NatHERS Export")) return 0;
    NatHERSSettings& s = TheNatHERSSettings();
    s.climate = choices.zone;
    s.description = choices.description ? 1 : 0;
    return 1;
  };
  set.Bind(cmd::kPartLReport, [&program, &window, &exports](int) {
    ThermalParts* thermal = window.Part<ThermalParts>();
    ProjectInfo* info = program.ProjectInformation();
    // The tests run left to right: the engine is reached only once the part and the project
    // information are known to exist, and a failed check ends the command before the dialog opens.
    if (!thermal || !info || !thermal->Engine().CheckAdjacencies(0)) return Recorded(0);
    PartLChoices& choices = ThePartLChoices();
    // The dialog edits the checks; the summary and schedule bits (set by
    // the command language) stay as they were.
    const std::int32_t kept = choices.options & (kReportSummary | kReportSchedule);
    PartLDialog dialog(*info, program.Model(), choices, window.Frame());
    dialog.SetHelp(HelpTopicShower(program));
    dialog.LoadControls();
    if (!ConfirmOptions(dialog, program.Messages(), "UK Part-L Analysis")) return Recorded(0);
    // The OR must come before the lines below, which copy the merged word to both the engine and
    // the report input so that the two agree.
    choices.options |= kept;
    thermal->Engine().partLOptions = choices.options;
    PartLInput input;
    input.options = choices.options;
    input.fuel = choices.fuel;
    input.sedbuk = choices.sedbuk;
    return Recorded(exports.PartLReport(input, PartLReportPath("")));
  });

  // Calculate > "UK Domestic &SAP Rating...": the user's own SAP workbook
  // cannot be filled here, so the figures go into a new workbook of the
  // run's private folder, opened with the desktop's spreadsheet program.
  set.Bind(cmd::kSapRating, [&program, &window, &exports](int) {
    ThermalParts* thermal = window.Part<ThermalParts>();
    if (!thermal || !thermal->Engine().CheckAdjacencies(0)) return Recorded(0);
    const std::string& folder = CurrentRunFolder();
    // Without this stop an empty folder name would turn the workbook path into
    // "/Orielux-SAP.xlsx", at the root of the disk.
    if (folder.empty()) {
      program.Messages().Show("The SAP figures cannot be written: the program's private folder cannot be made.",
                              kSetOk, kKindWarning);
      return Recorded(0);
    }
    const SapFigures figures =
        ComputeSapFigures(program.Model(), program.Library(), program.Schedules(), thermal->Engine().Sun());
    const std::string path = folder + "/Orielux-SAP.xlsx";
    std::string error;
    if (!WriteSapWorkbook(figures, path, error)) {
      program.Messages().Show(error, kSetOk, kKindWarning);
      return Recorded(0);
    }
    // The hook may be unset, so it is tested before the call. The workbook is already written by
    // now, which is why a viewer that does not start gives only a warning with the path and the
    // command still records 1.
    if (!exports.showDocument || !exports.showDocument(path))
      program.Messages().Show("The SAP figures were written to " + path +
                                  ", but no spreadsheet program could be started to show them.",
                              kSetOk, kKindWarning);
    return Recorded(1);
  });

  // Display > Object Attribute Values > "&Export Values...".
  set.Bind(cmd::kExportValues, [&program, &exports](int) {
    std::string path;
    // A dialog result of 0 or less and a path shorter than two characters both count as cancelled:
    // "a" is refused, "ab" goes on.
    if (ShowFileDialog(path, kFileDialogSave, "Text Files (*.TXT)|*.txt|All Files (*.*)|*.*||", 1,
                       "Save Object Attributes...") <= 0 ||
        path.size() < 2)
      return Direct(0);  // cancelled: Repeat Last keeps the command before
    program.Model().ShowStatus("Saving Attributes", "Please wait...");
    const AttributeFileResult r =
        SaveObjectAttributes(program.Model(), path, GetApplicationTitle(), program.CurrentFile(), 0);
    program.Model().ShowStatus(nullptr, nullptr);
    // Having nothing to save counts as a completed command and records 1, whereas a file that
    // cannot be written records 0.
    if (r == AttributeFileResult::kNothingVisible) {
      program.Messages().Show("No objects with attributes are currently visible in the model.  Nothing saved.", kSetOk,
                              kKindWarning);
      return Recorded(1);
    }
    if (r == AttributeFileResult::kNotWritten) {
      program.Model().ShowErrorMessage("Could not create text file.", 0);
      return Recorded(0);
    }
    if (exports.showDocument) exports.showDocument(path);
    return Recorded(1);
  });
}

}  // namespace olx::app
