/*
 * Runs the zone volume calculation and the extrusion towards the sun, sets the site to preset
 * dates and hours, and converts the numbers of the import scale. The two model commands work on
 * objects handed in, then raise the objects event so that the interface follows. The presets ask
 * optional callbacks for some of their dates and leave the site alone when one gives no answer.
 * The scale functions keep no state.
 */
#include "app/calculate_commands.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "commands/command_dispatcher.h"
#include "commands/command_table.h"
#include "commands/message_catalogue.h"
#include "app/model_accessors.h"
#include "app/model_settings.h"
#include "common/escape.h"
#include "common/numeric_edit.h"
#include "common/sun_position.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "common/geometry.h"
#include "canvas/selection_editing.h"
#include "commands/interface_events.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/model_records.h"
#include "model/zone_operation.h"
#include "model/object_transforms.h"

namespace olx::app {

int CalcZoneVolumesCommand(AnalysisClass& analysis, Model3DClass& model, Draw3DClass* view) {
  int done = 0;
  {
    // Esc stops it; the zones done keep their volumes. The rays are drawn on
    // the view for this run only.
    CalculationGuard guard;
    // The analysis outlives this call, so its canvas is put back afterwards; otherwise it would
    // still hold this view. Without a view the canvas it already had stays in use.
    Draw3DClass* before = analysis.GetCanvas();
    if (view) analysis.SetCanvas(view);
    done = analysis.CalcZoneVolumes(1);
    analysis.SetCanvas(before);
  }
  model.UpdateInterface(kEvObjects);
  // The volumes go into the zones' records: the user is told what came out
  // and where each zone's figure is shown.
  // Only thermal zones get a volume; the others their areas.
  int zones = 0, others = 0;
  double total = 0.0;
  // Zone 0 is the Outside zone and is left out; a zone without the done flag counts in neither
  // figure.
  for (int zone = 1; zone < model.zones.Count(); ++zone) {
    if (!model.IsZoneFlagSet(zone, kZoneVolumeDone)) continue;
    if (!model.IsActiveThermalZone(zone)) {
      ++others;
      continue;
    }
    ++zones;
    total += model.GetZoneValue(zone, kZoneVolume);
  }
  char detail[200];
  if (model.zones.Count() <= 1)
    std::snprintf(detail, sizeof detail, " No zones to work out: the model has only the Outside zone.");
  else if (zones == 0 && others > 0)
    std::snprintf(detail, sizeof detail, " No thermal zones: only the zones' floor and surface areas were worked out (a zone set "
                  "Thermal gets its volume).");
  else if (done == 0)
    // Stopped (Esc): the zones done before it keep their volumes.
    std::snprintf(detail, sizeof detail,
                  " Zone volumes stopped: %d %s worked out, %.1f m3 in all; Model > Zone Management... lists each zone's.",
                  zones, zones == 1 ? "zone" : "zones", total);
  else
    std::snprintf(detail, sizeof detail,
                  " Zone volumes worked out: %d %s, %.1f m3 in all; Model > Zone Management... lists each zone's.",
                  zones, zones == 1 ? "zone" : "zones", total);
  model.ShowStatus(nullptr, detail);
  return done;
}

int ExtrudeTowardsSun(EditCursorClass& cursor, const SunPositionClass& sun) {
  Model3DClass& m = cursor.model;
  if (m.selectedCount <= 0) {
    m.ShowMessage(CatalogueText("extrude", 9), MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  const Vector3D low = cursor.canvas.view.modelMin, high = cursor.canvas.view.modelMax;
  TransformData t;
  t.kind = kTransformExtrude;
  Vector3D towards;
  // The point is taken from the origin, so its coordinates serve directly as the extrusion vector.
  // Extents from (0,0,0) to (3000,4000,0) give a length of 5000.
  sun.PointTowardsSun(&towards, 0.0f, 0.0f, 0.0f, Distance3D(low, high));
  t.values[0] = towards.x;
  t.values[1] = towards.y;
  t.values[2] = towards.z;
  // The undo step has to be stored while the selection is still unchanged.
  m.StoreUndo(5010 + kTransformExtrude, kTransformExtrude);
  const int done = TransformSelection(cursor, t, 0);
  m.UpdateInterface(kEvObjects);
  cursor.host.Redraw();
  return done;
}

int ApplyDatePreset(SunPositionClass& site, int argument, const DatePresetSources& sources) {
  // Days of the northern seasons; a southern site swaps summer and winter,
  // spring and autumn.
  static const int kNorthern[4] = {172, 80, 355, 264};
  // The northern row shifted by two places: argument 1 gives day 80 in the north and 264 in the
  // south.
  static const int kSouthern[4] = {355, 264, 172, 80};
  switch (argument) {
    case 0:
    case 1:
    case 2:
    case 3:
      site.SetDay(site.IsSouthern() ? kSouthern[argument] : kNorthern[argument]);
      return 1;
    case 4:
      if (!sources.graphDay) return 0;
      // The source counts days from 0 and the site from 1: graph day 171 becomes day 172.
      site.SetDay(sources.graphDay() + 1);
      return 1;
    case 5: {
      int day = 0;
      float hour = 12.0f;
      // A missing source or a refusal returns before the site is touched; a source that sets only
      // the day gets noon.
      if (!sources.designDate || !sources.designDate(day, hour)) return 0;
      site.SetDayAndHour(day + 1, hour);
      return 1;
    }
    case 10: site.SetHour(site.sunrise); return 1;
    case 11: site.SetHour(site.sunset); return 1;
    case 12:
      site.SetHour(SolarToClockTime(12.0f, site.equationOfTime, site.localTimeCorrection, site.daylightSaving));
      return 1;
    default: return 0;
  }
}

std::string FormatImportScale(float scale) {
  // The sign does not affect the choice of format: -1500 gives "-1500.000", 25.4 gives "25.40000".
  return FormatInCLocale(std::fabs(scale) > 999.9f ? "%0.3f" : "%0.5f", double(scale));
}

float UnitMillimetres(int item) {
  static const float kUnits[6] = {0.0f, 1.0f, 1000.0f, 25.4f, 304.8f, 914.4f};
  return item >= 0 && item < 6 ? kUnits[item] : 0.0f;
}

bool ReadImportScale(const std::string& text, float& scale) {
  double v = 0.0;
  // `scale` is written only on success, so a refused text leaves the caller's value alone.
  // Negative scales pass, since only the magnitude is tested.
  if (!ReadEnteredNumber(text, v) || std::fabs(v) < 1e-9 || std::fabs(v) > 1e9) return false;
  scale = float(v);
  return true;
}

}  // namespace olx::app
