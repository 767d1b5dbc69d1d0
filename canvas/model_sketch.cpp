// The whole-model sketch: layer order, the quick redraw that gives up when
// mouse input is waiting, the rough sketch with hidden lines, and the
// selection drawn on top.
#include "canvas/model_sketch.h"

#include <algorithm>
#include <cmath>

#include "common/escape.h"
#include "common/geometry.h"
#include "model/model3d.h"
#include "model/object_links.h"

namespace {
// The interface event of a changed count of selected objects.
constexpr int kEvSelectionCounted = 290;
}  // namespace

bool ModelSketch::CutShort() {
  if (!(inputPending && inputPending())) return false;
  if (model.displayMode == kDisplayRays && layers.generatedRays) layers.generatedRays(0);
  canvas.DrawExtentsAxes(1);
  drawing = 0;
  cutShort = 1;
  return true;
}

void ModelSketch::DrawModel(int full, int status) {
  const int count = model.GetObjectCount();
  const bool many = count > 100;
  cutShort = 0;

  canvas.ClearBackground(TColor(model.backgroundColour));
  canvas.SetBrush(TColor(model.backgroundColour), bsClear);
  canvas.SetBackgroundMode(BK_TRANSPARENT);
  canvas.SetPenMode(pmCopy);

  if (model.remoteCommand != 0 || full == 0 || full == -999) status = 0;
  // A calculation's redraws between its batches leave the status bar to it:
  // clearing the status would hide its progress bar.
  if (IsCalculationRunning()) status = 0;
  int base = 0, total = count;

  if (full != 0) {
    if (model.displayMode == kDisplayShadows && layers.shadows) {
      base = count;
      total = 2 * count;
      if (layers.shadows(status) == 0) return;
    }
    if (model.displayMode == kDisplayZoneTemperatures && layers.zoneTemperatures) {
      if (layers.zoneTemperatures() == 0) return;
    }
  }

  drawing = 1;
  // Value labels of this sketch keep clear of each other (DrawValueLabel).
  std::vector<QRectF> labelBoxes;
  struct LabelBoxes {
    std::vector<QRectF>*& boxes;
    ~LabelBoxes() { boxes = nullptr; }
  } labelScope{valueLabelBoxes};
  valueLabelBoxes = &labelBoxes;
  if (background && background->ShownFor(model)) DrawBackgroundImage(full);
  if (model.displayMode == kDisplayWindRose && full != 0 && layers.windRose) layers.windRose();

  if (model.displayMode == kDisplayValues) {
    canvas.SetFontSize(7);
    canvas.SetFontColour(canvas.IsPrinting() ? clBlack : TColor(model.baseColour));
    if (full != 0 && (model.calcOptions & kValueColours)) {
      for (int i : FarToNear()) {
        const ObjectData& o = model.objects[i];
        FillOnCanvas(o, TColor(model.GetValueColour(o.attributes[model.valueChannel & 3])));
      }
    }
  }

  if (model.displayMode != kDisplayRoughSketch) {
    if (full == 0 || (!model.IsOption2Set(kOpt2GridHidden) && model.displayMode != kDisplayWindRose))
      canvas.DrawGridDots();
    if (full != 0 && model.IsOption2Set(kOpt2ScaleLine)) {
      Vector3D lo, hi;
      canvas.GetModelExtents(lo, hi);
      canvas.DrawScaleLine(lo, hi);
    }
    if (!model.IsOption2Set(kOpt2NorthHidden))
      canvas.DrawNorthArrow(layers.northAngle ? -layers.northAngle() : 0.0f);
  }

  canvas.SetPen(TColor(model.baseColour), psSolid, 1);
  overlayStart = 1;

  if (full == 0 && many && CutShort()) return;

  if (full != 0 && model.displayMode == kDisplayRoughSketch) {
    model.ShowStatus("Sketching Model", nullptr);
    const int accuracy = std::max(0, model.sketchMode);
    Vector3D lo, hi;
    canvas.GetModelExtents(lo, hi);
    roughSketchStep = std::max(1e-6f, Distance3D(lo, hi) / float(accuracy * 100 + 50));
    canvas.SetPen(GridPenColour(), psSolid, 1);
    // A calculation that redraws between its steps has marked the surfaces
    // that stand in its rays' way (tag 2048); the hidden-line walk marks the
    // same tag for itself, so the calculation's marks are put back after it.
    std::vector<int32_t> calculationMarks;
    if (IsCalculationRunning()) {
      calculationMarks.reserve(size_t(count));
      for (int i = 0; i < count; ++i) calculationMarks.push_back(model.objects[i].tags & kTagOccluder);
    }
    struct RestoreMarks {
      Model3DClass& model;
      const std::vector<int32_t>& marks;
      ~RestoreMarks() {
        for (size_t i = 0; i < marks.size() && int(i) < model.GetObjectCount(); ++i)
          model.objects[int(i)].tags = (model.objects[int(i)].tags & ~kTagOccluder) | marks[i];
      }
    } restoreMarks{model, calculationMarks};
    bool stopped = layers.gridOutlineHidden && layers.gridOutlineHidden() == 0;
    for (int i = 0; i < count && !stopped; ++i) {
      model.SetProgress(float(i) / float(count));
      canvas.SetPenColour(TColor(model.GetZoneColour(model.objects[i].zone, 1)));
      if (layers.objectHidden) {
        stopped = layers.objectHidden(i) == 0;
      } else if (model.IsZoneShown(model.objects[i].zone)) {
        // Without the hidden-line hook (a sketch outside the model canvas)
        // the edges are drawn as they are.
        const ObjectData& o = model.objects[i];
        DrawOutline(o, (o.flags & kObjClosed) != 0);
      }
    }
    model.ShowStatus(nullptr, "Done.");
    if (stopped) model.displayMode = kDisplayModel;
    drawing = 0;
    return;
  }

  if (full != 0 && many && status) model.ShowStatus("Redrawing Model", nullptr);
  if (full != 0 && layers.analysisGrid) layers.analysisGrid(full);

  const int batch = std::max(count / 101, 101);
  int drawn = 0, batches = 0;
  // After each whole batch: the quick redraw may give up, the full one
  // shows its progress.
  auto afterDraw = [&]() -> bool {
    ++drawn;
    if (!many || drawn % batch != 0) return false;
    ++batches;
    if (full == 0) {
      if (CutShort()) return true;
      if (repaintBatches > 0 && batches % repaintBatches == 0) canvas.UpdateControl();
    } else if (status) {
      model.SetProgress(float(drawn + base) / float(std::max(total, 1)));
    }
    return false;
  };
  // Marks left by an operation (sides extruded with their base, copies)
  // become the selection, and the selection's count follows them.
  bool marksTaken = false;
  int selected = 0;
  for (int i = 0; i < count; ++i) {
    ObjectData& o = model.objects[i];
    if (o.state == kBeingDeselected || o.state == kBeingSelected) {
      o.state = o.state == kBeingSelected ? kSelected : kNotSelected;
      marksTaken = true;
    }
    selected += o.state == kSelected;
  }
  if (marksTaken && selected != model.selectedCount) {
    model.selectedCount = selected;
    model.UpdateInterface(kEvSelectionCounted);
  }
  for (int i = 0; i < count; ++i) {
    if (model.objects[i].state == kSelected) continue;
    DrawObject(i, kDrawNormal);
    if (afterDraw()) return;
  }
  selectedDrawn = 0;
  for (int i = 0; i < count; ++i) {
    if (model.objects[i].state != kSelected) continue;
    DrawObject(i, kDrawNormal);
    ++selectedDrawn;
    if (afterDraw()) return;
  }

  if (model.highlightWidth > 1) canvas.SetPenWidth(1);
  if (full == 0) canvas.DrawExtentsAxes(1);
  if (model.displayMode == kDisplayRays && layers.generatedRays) layers.generatedRays(full);
  if (model.displayMode == kDisplaySpeakerRays && full != 0 && layers.speakerRays) layers.speakerRays();
  if (model.displayMode == kDisplayValues && !model.IsOption2Set(kOpt2CanvasTextHidden) && layers.valueLegend)
    layers.valueLegend();
  if (selectedDrawn >= 2 && model.displayMode == kDisplayShadows && full != 0 && status &&
      layers.selectedCastShadowsOnly && layers.selectedCastShadowsOnly())
    model.ShowStatus(nullptr, "NOTE: Shadows shown for selected objects only.");
  else if (status && !ShowLinkErrorStatus(model))
    model.ShowStatus(nullptr, "");
  if (model.nodeEditing) model.SetNodeMode(1, 1);
  drawing = 0;
}

std::vector<int> ModelSketch::FarToNear() const {
  // The objects that hold values on zones that are not off, painted from the
  // farthest to the nearest so that a near surface's colour covers a far one
  // behind it; objects at the same depth keep their order.
  std::vector<std::pair<double, int>> order;
  const bool perspective = canvas.ViewKind() == 3;
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    const ObjectData& o = model.objects[i];
    if (model.IsZoneFlagSet(o.zone, kZoneOff) || !(o.tags & kTagValueSet)) continue;
    const Vector3D eye = canvas.EyePosition(o.center);
    const Vector3D toEye = eye - o.center;
    // Parallel views: the height of the centre towards the viewer; the eye's
    // own offset is the same for every point.
    const double nearness =
        perspective ? -double(Distance3D(eye, o.center))
                    : double(o.center.x) * toEye.x + double(o.center.y) * toEye.y + double(o.center.z) * toEye.z;
    order.emplace_back(nearness, i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> objects;
  objects.reserve(order.size());
  for (const auto& entry : order) objects.push_back(entry.second);
  return objects;
}

void ModelSketch::DrawBackgroundImage(int full) {
  if (!background || !background->ShownFor(model)) return;
  const float x = model.backgroundPosition[0], y = model.backgroundPosition[1];
  const float w = model.backgroundSize[0], h = model.backgroundSize[1];
  if (!(w > 0.0f)) return;
  if (full == 0 || canvas.ViewKind() != 0) {
    canvas.SavePen();
    canvas.SetPen(TColor(model.baseColour), psDot, 1);
    const Vector3D a(x, y, 0.0f), b(x, y + h, 0.0f), c(x + w, y + h, 0.0f), d(x + w, y, 0.0f);
    canvas.DrawLine3D(a, b);
    canvas.LineTo3D(c.x, c.y, c.z);
    canvas.LineTo3D(d.x, d.y, d.z);
    canvas.LineTo3D(a.x, a.y, a.z);
    canvas.DrawLine3D(a, c);
    canvas.DrawLine3D(b, d);
    canvas.RestorePen();
    return;
  }
  float p1[2], p2[2];
  canvas.ModelToScreen(p1, x, y, 0.0f);
  canvas.ModelToScreen(p2, x + w, y + h, 0.0f);
  canvas.StretchImage(background->picture, TruncPixel(p1[0]), TruncPixel(p1[1]), TruncPixel(p2[0]),
                      TruncPixel(p2[1]), model.backgroundMode);
}
