/*
 * Holds the fixed table of export targets and the pure rules that turn clicks into page state and
 * page state into pixel positions. A click updates the ExportManagerState the caller owns, and
 * LayOutExportPage then reads that state to place the column, so a layout made before the click is
 * out of date. The table index ties it together: it is the click's target number, the open target
 * and the row in the column. The enabling rule for the zone items at the end stands apart and uses
 * none of this.
 */
#include "app/export_manager.h"

#include "commands/command_ids.h"

namespace cmd = olx::app::cmd;

// Row order matters, since a row's index is both its click tag and its place down the page. Each
// command is the quick export's base plus one: FileCommands::QuickExport can reuse the last file
// without a dialog only for that form, while the base command asks for a file.
const ExportTarget kExportTargets[kExportTargetCount] = {
    {"VRML", "Virtual Reality Modelling Language", cmd::kQuickVrml + 1, "Look for VRML Tools...",
     "https://www.web3d.org/",
     "VRML 2.0 describes the model as a 3-D scene that a VRML or X3D viewer can walk through, with the "
     "materials' colours and the analysis grid. Free viewers and converters are listed by the Web3D "
     "Consortium."},
    {"RADIANCE", "Radiosity-based Lighting Simulation", cmd::kQuickRadiance + 1, "Visit Radiance Website...",
     "https://www.radiance-online.org/",
     "Radiance is a suite of programs for the physically based simulation of light in buildings. The "
     "export writes the geometry with its materials, and optionally a sky, view and run file, for "
     "accurate renderings and daylight studies."},
    {"POV-Ray", "Freeware Ray-Tracing Tool", cmd::kQuickPovRay + 1, "Visit POV-Ray Website...",
     "https://www.povray.org/",
     "The Persistence of Vision Raytracer makes photo-realistic pictures from a scene description. The "
     "export writes the model's surfaces, colours and camera so that the scene renders as it is seen."},
    {"AUTOCAD DXF", "Transfer CAD Geometry", cmd::kQuickDxf + 1, "Click Here for DXF Info...",
     "https://en.wikipedia.org/wiki/AutoCAD_DXF",
     "The Drawing Exchange Format carries lines and 3-D faces to and from nearly every CAD program. "
     "Each zone becomes a layer, so the model can be drawn over or detailed further elsewhere."},
    {"VENTARA (CFD)", "Ventilation and Airflow Model", cmd::kQuickCfd + 1, "About the CFD Solver...", "",
     "VENTARA is a computational fluid dynamics solver for air flow and temperature inside and around "
     "buildings. The export writes the model's blockages, openings and heat sources on a grid of cells "
     "for the solver to run."},
    {"HTB2 (THERMAL)", "Finite Difference Thermal Analysis Engine", cmd::kQuickHtb2 + 1, "Visit HTB2 Website... ",
     "",
     "HTB2 is a research program for the detailed dynamic simulation of the thermal performance of "
     "buildings. The export writes its building, construction, topology and schedule files, with "
     "shading masks from the model's shading tables."},
    {"ENERGYPLUS", "Response Factor Thermal Analysis Engine", cmd::kQuickEnergyPlus + 1,
     "Visit Energy+ Website...", "https://energyplus.net/",
     "EnergyPlus is a whole-building energy simulation program for heating, cooling, lighting and "
     "ventilation loads. The export writes an input file with the zones, surfaces, constructions and "
     "schedules of the model."},
    {"ESP-r", "Integrated Building Analysis", cmd::kQuickEspr + 1, "Visit ESR-r Website...",
     "https://www.esru.strath.ac.uk/",
     "ESP-r is an integrated simulation environment for the thermal, visual and acoustic performance of "
     "buildings and their energy use. The export writes the zone geometry and constructions as an ESP-r "
     "model."},
};

void ClickExportTarget(ExportManagerState& state, int target) {
  if (target < 0 || target >= kExportTargetCount) return;
  if (state.openTarget == target) {
    // A default state puts all three fields back to -1, so no command outlives the closed box.
    state = ExportManagerState{};
    return;
  }
  state.openTarget = target;
  state.exportCommand = kExportTargets[target].exportCommand;
  // Relies on the table storing base plus one; the line above must run first.
  state.fileCommand = state.exportCommand - 1;
}

// With buttons 30 high, a box of 100 and target 2 open, the tops run 0, 30, 60, the box starts at
// 86, target 3 at 190, and the height is 340.
ExportLayout LayOutExportPage(const ExportManagerState& state, int buttonHeight, int boxHeight) {
  ExportLayout l;
  int y = 0;
  for (int i = 0; i < kExportTargetCount; ++i) {
    l.buttonTop[i] = y;
    y += buttonHeight;
    // An open target of -1 matches no row, so the box stays hidden and its top stays 0.
    if (i == state.openTarget) {
      l.boxVisible = true;
      l.boxTop = y - 4;
      y += boxHeight;
    }
  }
  l.height = y;
  return l;
}

bool ModelZoneItemEnabled(bool makeCurrentItem, int selectedObjects, int selectionZone, bool contextHelp) {
  if (contextHelp) return true;
  // Zone 0 is a valid zone; a negative one disables the make-current item whatever the object
  // count.
  return makeCurrentItem ? selectionZone >= 0 : selectedObjects > 0;
}
