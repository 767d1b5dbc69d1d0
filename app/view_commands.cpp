#include "app/view_commands.h"

#include <cstring>

#include "analysis/solar/shadow_projection.h"
#include "commands/command_ids.h"
#include "commands/pending_commands.h"
#include "commands/message_catalogue.h"
#include "common/drawing_output.h"
#include "common/file_dialog.h"
#include "common/file_helpers.h"
#include "common/view_cursor.h"
#include "model/model3d.h"

namespace olx::app {

namespace {
// The value display flags among the model's option bits: 1 text values,
// 2 vectors, 4 colours.
constexpr int32_t kValueDisplayBits = 7;
// The canvas display mode of the shadows.
constexpr int kShadowsDisplay = 1;
}  // namespace

void ViewCommands::Redraw(int full) {
  if (h_.redraw) h_.redraw(full);
  else if (h_.view) h_.view->Redraw(full);
}

void ViewCommands::Detail(const std::string& text) {
  if (h_.statusDetail) h_.statusDetail(text);
  else if (h_.model) h_.model->ShowStatus(nullptr, text.c_str());
}

int ViewCommands::NotAvailable(const char* what) {
  if (h_.messages)
    h_.messages->Show(NotAvailableText(what), kSetOk, kKindWarning);
  return 0;
}

int ViewCommands::UndoViewChange() {
  if (h_.endRectangleTool) h_.endRectangleTool();
  if (h_.restorePreviousView && h_.restorePreviousView()) Redraw(1);
  return 1;
}

int ViewCommands::SetViewKind(int kind) {
  if (!h_.view || kind < 0 || kind > 4) return 1;
  if (h_.storeView) h_.storeView(0);
  if (kind != 3 && h_.leaveSunView) h_.leaveSunView();
  h_.view->ViewKey(kind, 0);
  h_.view->ViewKey(-99, 0);
  Redraw(1);
  return 1;
}

int ViewCommands::ZoomToObjects() {
  if (!h_.view || !h_.model) return 1;
  ModelViewCursor& v = *h_.view;
  // The extents come from the objects for this one fit and go back after
  // it, so that the grid keeps its own.
  const Vector3D keptMin = v.view.modelMin, keptMax = v.view.modelMax;
  if (h_.updateExtents) h_.updateExtents();
  else h_.model->UpdateExtents();
  v.ViewKey(-99, 0);
  // The fit is drawn without the grid (bit 0x8000 of the second option
  // word hides it); the grid's own dots go on after, over its own extents.
  constexpr int32_t kGridHidden = 0x8000;
  const int32_t old = h_.model->options2;
  h_.model->options2 |= kGridHidden;
  Redraw(1);
  // The flat views place a point by its distance from the extents' low
  // corner: with the grid's corner back, the origin moves by the same
  // distance so that the picture on the screen and the cursor stay where
  // the fit put them (and the next full redraw draws the same picture).
  const Vector3D shift = keptMin - v.view.modelMin;
  switch (v.view.kind) {
    case kPlan:
      v.view.origin.x += shift.x * v.view.scale.x;
      v.view.origin.y += shift.y * v.view.scale.y;
      break;
    case kSideElevation:
      v.view.origin.x += shift.y * v.view.scale.x;
      v.view.origin.y += shift.z * v.view.scale.y;
      break;
    case kFrontElevation:
      v.view.origin.x += shift.x * v.view.scale.x;
      v.view.origin.y += shift.z * v.view.scale.y;
      break;
    default: break;  // the other views place points by their own projected extents
  }
  v.view.modelMin = keptMin;
  v.view.modelMax = keptMax;
  h_.model->options2 = old;
  if (!(old & kGridHidden) && v.canvas) {
    v.DrawGridDots();
    v.canvas->Flush();
    v.UpdateControl();
  }
  return 1;
}

int ViewCommands::ZoomToGrid() {
  if (!h_.view || !h_.model) return 1;
  if (h_.storeView) h_.storeView(0);
  if (h_.model->displayMode != 1) h_.view->view.fillFactor = 0.95f;
  h_.view->ViewKey(-99, 0);
  Redraw(1);
  return 1;
}

int ViewCommands::FitGridToModel() {
  if (!h_.view || !h_.model) return 1;
  if (h_.storeView) h_.storeView(0);
  if (h_.updateExtents) h_.updateExtents();
  else h_.model->UpdateExtents();
  // The shadows with a sun path drawn round the model need the wider margin.
  const ShadowSettings& s = TheShadowSettings();
  const bool sunPath = (s.displayFlags & kShadeDaySunPath) || (s.displayFlags2 & kShade2AnnualSunPath);
  h_.view->view.fillFactor = h_.model->displayMode == kShadowsDisplay && sunPath ? 0.5f : 0.95f;
  h_.view->ViewKey(-99, 0);
  Redraw(1);
  return 1;
}

int ViewCommands::ToggleBackground() {
  Model3DClass& m = *h_.model;
  if (m.backgroundLoaded) {
    m.backgroundShown = m.backgroundShown ? 0 : 1;
    Redraw(1);
    return 1;
  }
  if (std::strlen(m.backgroundPath) >= 2 && h_.loadBackground && h_.loadBackground(m.backgroundPath)) {
    m.backgroundShown = 1;
    Redraw(1);
    return 1;
  }
  // No picture to show: the user chooses one on the settings' Bitmap page.
  if (h_.dispatch) return h_.dispatch(cmd::kBackgroundSettings, 0);
  return NotAvailable("The background bitmap page of the model settings");
}

int ViewCommands::CopyView(int kind) {
  if (!h_.view) return 0;
  const int r = SaveImage(*h_.view, QStringLiteral("ORIELUX"), kind == 1 ? kCopyVector : kCopyPicture);
  if (r > 0) Detail(kind == 1 ? "Current view copied as metafile." : "Current view copied as bitmap.");
  return r > 0 ? 1 : 0;
}

int ViewCommands::CopyViewButton() {
  if (!h_.view) return 0;
  const int r = SaveImage(*h_.view, QStringLiteral("ORIELUX"), kCopyPictureOrVector);
  if (r > 1) Detail("View copied to clipboard as bitmap.");
  else if (r == 1) Detail("View copied to clipboard as metafile.");
  return r;
}

int ViewCommands::SaveViewImageAs(const std::string& path, int filterIndex) {
  if (!h_.view || path.size() < 2) return 0;
  const int kind = filterIndex == 1 ? kVectorFile : filterIndex == 3 ? kJpegFile : kPictureFile;
  if (SaveImage(*h_.view, QString::fromStdString(path), kind) <= 0) return 0;
  Detail(kind == kVectorFile ? "Current view saved as metafile."
                             : kind == kJpegFile ? "Current view saved as jpeg." : "Current view saved as bitmap.");
  return 1;
}

int ViewCommands::SaveViewImage() {
  std::string name;
  const std::string filter = GetFileFilter(33) + GetFileFilter(32) + GetFileFilter(37) + GetFileFilter(99);
  const int index = ShowFileDialog(name, kFileDialogSave, filter, 1, "Save Current Model View");
  if (index <= 0) return 0;
  SaveViewImageAs(name, index);
  return 1;
}

int ViewCommands::RecallView(int slot) {
  if (!h_.view || slot < 0 || slot > 4 || h_.view->storedViews[slot].kind < 0) return 1;
  if (h_.storeView) h_.storeView(0);
  h_.view->view = h_.view->storedViews[slot];
  h_.view->currentStoredView = slot + 1;
  Redraw(1);
  return 1;
}

int ViewCommands::StoreView(int slot) {
  if (!h_.view || slot < 0 || slot > 4) return 1;
  h_.view->storedViews[slot] = h_.view->view;
  return 1;
}

int ViewCommands::SetDisplayMode(int mode) {
  Model3DClass& m = *h_.model;
  if (mode == kShadowsDisplay) {
    // The shadows themselves (not the range, solar rays or projection), in
    // the usual sorting order, with their settings page in front.
    ShadowSettings& s = TheShadowSettings();
    s.displayMode = kShadowModeShadows;
    s.displayFlags &= ~kShadeReverseOrder;
    if (h_.showShadowPage) h_.showShadowPage();
  }
  if (mode == kShadowsDisplay || mode != m.displayMode) {
    m.displayMode = mode;
    Redraw(1);
  }
  return 1;
}

int ViewCommands::ValueFlags() const { return h_.model ? h_.model->calcOptions & kValueDisplayBits : 0; }

int ViewCommands::ObjectValues(int argument) {
  Model3DClass& m = *h_.model;
  const bool wasValues = m.displayMode == 8;
  if (argument < 0) {
    m.calcOptions ^= (-argument) & kValueDisplayBits;
    if (!wasValues) return 1;
  }
  m.CalcValueRange(argument);
  SetDisplayMode(8);
  if (wasValues) Redraw(1);
  return 1;
}

int ViewCommands::SetElementDetail(int level) {
  Model3DClass& m = *h_.model;
  if (m.elementDetail == level) return 0;
  m.elementDetail = level;
  Redraw(1);
  return 1;
}

void BindViewCommands(CommandSet& set, ViewCommands& views) {
  ViewCommands* v = &views;
  CommandDispatcher* d = &set.Dispatcher();
  set.Bind(cmd::kUndoViewChange, [v](int) { return Recorded(v->UndoViewChange()); });
  set.Bind(cmd::kViewKind, [v](int a) { return Direct(v->SetViewKind(a)); });
  set.Bind(cmd::kZoomToObjects, [v](int) { return Direct(v->ZoomToObjects()); });
  set.Bind(cmd::kZoomToGrid, [v](int) { return Direct(v->ZoomToGrid()); });
  set.Bind(cmd::kZoomWindow, [v](int) {
    if (!v->h_.startZoomWindow) return Recorded(v->NotAvailable("The zoom window"));
    v->h_.startZoomWindow();
    return Recorded(1);
  });
  set.Bind(cmd::kFitGridToModel, [v](int) { return Direct(v->FitGridToModel()); });
  set.Bind(cmd::kShowBackground, [v](int) { return Recorded(v->ToggleBackground()); });
  set.Bind(cmd::kCopyViewVector, [v](int) { return Recorded(v->CopyView(1)); });
  set.Bind(cmd::kCopyViewPicture, [v](int) { return Recorded(v->CopyView(2)); });
  set.Bind(cmd::kCopyView, [v, d](int) {
    d->DoCommand(v->h_.ctrlHeld && v->h_.ctrlHeld() ? cmd::kCopyViewVector : cmd::kCopyViewPicture, 0);
    return Direct(1);
  });
  set.Bind(cmd::kSaveViewImage, [v](int) { return Direct(v->SaveViewImage()); });
  set.Bind(cmd::kRecallView, [v](int a) { return Direct(v->RecallView(a)); });
  set.Bind(cmd::kStoreView, [v](int a) { return Direct(v->StoreView(a)); });
  set.Bind(cmd::kDisplayMode, [v](int a) { return Recorded(v->SetDisplayMode(a)); });
  set.Bind(cmd::kZoneDisplayMode, [v](int a) { return Recorded(v->SetDisplayMode(a)); });
  set.Bind(cmd::kObjectValues, [v](int a) { return Recorded(v->ObjectValues(a)); });
  set.Bind(cmd::kElementDetail, [v](int a) { return Recorded(v->SetElementDetail(a)); });

  set.Bind(cmd::kDragGrid, [v](int) {
    if (!v->h_.startExtentsRectangle) return Recorded(v->NotAvailable("Dragging the grid extents"));
    v->h_.startExtentsRectangle();
    return Recorded(1);
  });
  set.Bind(cmd::kTransformOrigin, [v](int) {
    if (!v->h_.toggleOriginMarker) return Recorded(v->NotAvailable("The transform origin marker"));
    v->h_.toggleOriginMarker();
    return Recorded(1);
  });
}

}  // namespace olx::app
