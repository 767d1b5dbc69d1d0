/*
 * Writes the thermal model for other simulation programs and produces the Part L report, working
 * as a handler in the program's foreign file registry. The constructor fills the shared settings
 * records from the stored defaults; Options lets the user change them and Write passes them to the
 * writer for the file code. Write and PartLReport each start from a new ThermalExportRun made by
 * MakeRun, which carries the engine, project title and callbacks. The registered handlers point
 * back to this object, so they are removed in its destructor.
 */
#include "analysis/thermal/ui/thermal_export_parts.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <QMainWindow>
#include <QWidget>

#include "analysis/thermal/energyplus_export.h"
#include "analysis/thermal/espr_export.h"
#include "analysis/thermal/htb2_export.h"
#include "analysis/thermal/nathers_export.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/export_options_dialogs.h"
#include "analysis/thermal/ui/solar_zone_painter.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "commands/command_dispatcher.h"
#include "commands/file_types.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/key_state.h"
#include "common/locate_file.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/thermal_export_settings_keys.h"
#include "common/suite_programs.h"
#include "model/project_info.h"

namespace olx::app {

// The hooks for showing a document, reading the modifiers and starting Heatlens get working
// defaults here and can be replaced afterwards. The program is held by reference and must outlive
// this object.
ThermalExportParts::ThermalExportParts(ProgramInterface& program, QWidget* frame, ThermalParts& thermal)
    : showDocument([](const std::string& path) { return OpenDocument(path); }),
      modifiers([] { return CurrentModifiers(); }),
      startHeatlens([&program](const std::string& parameters) {
        MessageService& messages = program.Messages();
        return olx::StartSuiteProgram(
            "Heatlens", parameters, QGuiApplication::queryKeyboardModifiers(),
            [&messages](const std::string& text) { messages.Show(text, kSetOk, kKindWarning); }, "ORIELUX");
      }),
      program_(program),
      frame_(frame),
      thermal_(thermal) {
  // The defaults the dialogs saved.
  TheHTB2ExportSettings().Apply(ReadSetting(orielux_settings::kHtb2Data));
  TheEnergyPlusOptions().Apply(ReadSetting(orielux_settings::kEnergyPlusData));
  // The climate zone and description flag the NatHERS options saved
  // ("NAT_Data"), else the climate zone of "NAT_Climate".
  NatHERSSettings& nat = TheNatHERSSettings();
  // The description stays 0 when the stored text holds only the zone.
  int zone = 0, description = 0;
  const std::string data = ReadSetting(orielux_settings::kNatData);
  // One number is enough: "5" gives zone 5 without a description. A zone outside 1 to 28, as in
  // "30 1", rejects the whole text, its description included.
  if (std::sscanf(data.c_str(), "%d %d", &zone, &description) >= 1 && zone >= 1 && zone <= 28) {
    nat.climate = zone;
    nat.description = description ? 1 : 0;
  } else {
    zone = std::atoi(ReadSetting(orielux_settings::kNatClimate).c_str());
    // atoi gives 0 for text that is not a number, which is out of range and so leads to zone 13
    // like any other unusable value.
    nat.climate = zone >= 1 && zone <= 28 ? zone : 13;
  }
  // The folder named in the cards and the header number ("NAT_Folder",
  // "NAT_Header"); a header that is not a number of four columns gives 0.
  ApplyNatHersStored(nat);
  ForeignFileHandlers h;
  // Import is refused for every code, so these handlers serve exports only.
  h.handles = [](int code, bool import) { return !import && Writes(code); };
  h.write = [this](int code, const std::string& path) { return Write(code, path); };
  h.options = [this](int code, int) { return Options(code); };
  // The value returned is kept because the destructor needs it to remove exactly these handlers.
  handlers_ = program.ForeignFiles().Add(std::move(h));
}

// The handlers capture this object, so the registry must not keep them once it is gone.
ThermalExportParts::~ThermalExportParts() { program_.ForeignFiles().Remove(handlers_); }

// Has to agree with the switch in Write: a code accepted here but not handled there would end in a
// result of 0.
bool ThermalExportParts::Writes(int code) {
  return code == kFileEnergyPlus || code == kFileHtb2 || code == kFileNatHers || code == kFileEspr;
}

// Collects what a writer needs from the program as it stands now. The callbacks refer to this
// object and the message service, so the run must not outlive them.
ThermalExportRun ThermalExportParts::MakeRun() {
  ThermalExportRun run;
  run.engine = &thermal_.Engine();
  // Without project information the title keeps its initial value.
  if (const ProjectInfo* p = program_.ProjectInformation()) run.projectTitle = p->jobName;
  run.modelPath = program_.CurrentFile();
  run.defaultHeight = program_.Settings().defaultHeight;
  run.materialsFolder = program_.Settings().exportMaterials;
  MessageService& messages = program_.Messages();
  // Asked when the writer calls it, not fixed here, so a change during the export is noticed.
  run.unattended = [&messages] { return !messages.MayAsk(); };
  run.launch = [this, &messages](const std::string& program, const std::string& file) {
    // The quotes keep a path with spaces together as one argument.
    const std::string quoted = "\"" + file + "\"";
    if (program == "Heatlens") {
      // A running Heatlens takes the file: one viewer however many exports.
      const olx::SuiteOpen opened = olx::OpenInSuiteProgram(
          program, [&] { return olx::HandFileToSuiteProgram(program, file); },
          [&] { return startHeatlens ? startHeatlens(quoted) : 0; });
      return opened == olx::SuiteOpen::kFailed ? 0 : 1;
    }
    if (RunHelperProgram(program, quoted, 1)) return 1;
    // The file is already on disk at this point, so the message says so and only the start is
    // reported as failed.
    messages.Show("The file " + file + " was written, but " + program +
                      " could not be started.\n\nLocate the EnergyPlus launcher of an EnergyPlus 1.1 installation: "
                      "a current EnergyPlus does not read files of version 1.1.1.",
                  kSetOk, kKindWarning);
    return 0;
  };
  return run;
}

int ThermalExportParts::Write(int code, const std::string& path) {
  ThermalExportRun run = MakeRun();
  // The settings are the shared records, so changes accepted in a dialog apply to the next file
  // without being passed along. An unknown code writes nothing and gives 0.
  switch (code) {
    case kFileEnergyPlus: return WriteEnergyPlusFile(run, TheEnergyPlusOptions(), path);
    case kFileHtb2: return WriteHTB2Files(run, TheHTB2ExportSettings(), path);
    case kFileNatHers: return WriteNatHERSFile(run, TheNatHERSSettings(), path);
    case kFileEspr: return WriteEspr(run, path);
    default: return 0;
  }
}

void ThermalExportParts::ApplyNatHersStored(NatHERSSettings& settings) {
  ApplyNatHERSStoredSettings(settings, ReadSetting(orielux_settings::kNatFolder),
                             ReadSetting(orielux_settings::kNatHeader));
}

int ThermalExportParts::WriteEspr(ThermalExportRun& run, std::string path) {
  ESPrInput input;
  // "ESP-r-Template", else the one shipped; Ctrl held chooses another.
  input.templatePath = FindExportTemplate(orielux_settings::kEsprTemplate, SharedDataFolder() + "/ESP-r-Template.cfg",
                                          "cfg", modifiers ? modifiers() : Qt::KeyboardModifiers());
  // The mask keeps only the two options used here; any other stored bit is dropped, and text that
  // is not a number gives neither.
  input.flags = std::atoi(ReadSetting(orielux_settings::kEsprOptions).c_str()) & (kESPrDefaultWindows | kESPrWindowOptics);
  if (const ProjectInfo* p = program_.ProjectInformation()) {
    input.jobNumber = p->reference;
    input.client = p->client;
    input.run = p->description;
    input.notes = p->notes;
  }
  // On failure the method stops before the editor is opened.
  if (!WriteESPrFiles(run, input, path)) return 0;
  // The configuration opens in the desktop's text editor.
  if (!showDocument || !showDocument(path))
    program_.Messages().Show("The ESP-r files were written to " + path + " but no text editor could be started.",
                             kSetOk, kKindWarning);
  // The result tells whether the files were written, so an editor that doesn't start still gives
  // 1.
  return 1;
}

int ThermalExportParts::Options(int code) {
  const auto help = HelpTopicShower(program_);
  const auto confirm = ConfirmationShower(program_);
  switch (code) {
    case kFileEnergyPlus: return RunEnergyPlusOptionsDialog(TheEnergyPlusOptions(), frame_, help, confirm);
    case kFileHtb2: return RunHtb2OptionsDialog(TheHTB2ExportSettings(), frame_, help, confirm);
    // With no hook there is nothing to ask, and 1 lets the export go on; ESP-r, which has no case
    // here, goes on in the same way.
    case kFileNatHers: return natHersOptions ? natHersOptions() : 1;
    default: return 1;
  }
}

std::string ThermalExportParts::PartLTemplate(Qt::KeyboardModifiers modifiers) {
  return FindExportTemplate(orielux_settings::kPartLHeader, SharedDataFolder() + "/Part-L-Header.htm", "htm",
                            modifiers);
}

// The input is taken by value, so the texts filled in below don't reach the caller's copy.
int ThermalExportParts::PartLReport(PartLInput input, std::string path) {
  ThermalExportRun run = MakeRun();
  // When there is project information it replaces whatever the caller put in these fields;
  // otherwise the caller's texts stay.
  if (const ProjectInfo* p = program_.ProjectInformation()) {
    input.projectTitle = p->jobName;
    input.jobNumber = p->reference;
    input.client = p->client;
    input.run = p->description;
    input.notes = p->notes;
  }
  input.buildingType = program_.Model().buildingType;
  // A template named by the caller wins, and the Ctrl key is then not looked at.
  if (input.templatePath.empty())
    input.templatePath = PartLTemplate(modifiers ? modifiers() : Qt::KeyboardModifiers());
  // Declared outside the block because the input keeps a pointer to it, which must stay valid
  // until the report is written.
  PartLDrawing drawing;
  // Both the report's option and a painter are needed; without either, the input's drawing pointer
  // is left as it came.
  if ((input.options & kReportDrawSolarZones) && solarZonePainter) {
    drawing = solarZonePainter();
    input.drawing = &drawing;
  }
  // An empty path is turned down with a message before any report is written.
  if (path.empty()) {
    program_.Messages().Show("The report cannot be written: the program's private folder cannot be made.", kSetOk,
                             kKindWarning);
    return 0;
  }
  if (!WritePartLReport(run, input, path)) return 0;
  // As with the ESP-r files, a browser that can't be started brings a message but doesn't change
  // the result of 1.
  if (!showDocument || !showDocument(path))
    program_.Messages().Show("The report was written to " + path + " but no browser could be started to show it.",
                             kSetOk, kKindWarning);
  return 1;
}

std::unique_ptr<ThermalExportParts> InstallThermalExportParts(ProgramInterface& program, WindowInterface& window,
                                                              CommandSet&, ThermalParts& thermal) {
  auto parts = std::make_unique<ThermalExportParts>(program, window.Frame(), thermal);
  // The canvas is fetched from the window for each report rather than once here. The window is
  // held by reference, so it must outlive the returned part.
  parts->solarZonePainter = [&window] { return SolarZonePainter(window.Canvas()); };
  return parts;
}

}  // namespace olx::app
