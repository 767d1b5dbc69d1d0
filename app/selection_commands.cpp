#include "app/selection_commands.h"

#include <cctype>
#include <cstdlib>

#include "app/command_ids.h"
#include "app/message_catalogue.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"

namespace olx::app {

namespace {
// A typed index list longer than this is cut (every index fits many times).
constexpr size_t kMaxIndexText = 65536;
constexpr int kSnapSettingsPage = 2;
}  // namespace

int SelectionCommands::Update(int mode, int value) {
  if (!h_.cursor) return 0;
  return h_.cursor->UpdateSelection(mode, value);
}

int SelectionCommands::ToggleNodeMode() {
  Model3DClass& m = *h_.model;
  if (m.nodeEditing) {
    m.SetNodeDisplay(0);
    m.UpdateInterface(kEvEditSelection);
  } else if (!h_.cursor || h_.cursor->GetToolMode() != kToolTransform) {
    m.SetNodeDisplay(1);
  }
  if (h_.redraw) h_.redraw();
  return 1;
}

int SelectionCommands::StartMeasure() {
  if (!h_.cursor) return 0;
  return h_.cursor->StartTool(kToolMeasure, 0, 0);
}

int SelectionCommands::ToggleCoordinateDisplay() {
  if (!h_.cursor) return 0;
  h_.cursor->coordinateDisplay = h_.cursor->coordinateDisplay ? 0 : 1;
  if (h_.coordinatesChanged) h_.coordinatesChanged(h_.cursor->coordinateDisplay);
  return 1;
}

int SelectionCommands::SelectByRule(int value) {
  if (!h_.cursor) return 0;
  // integrate: with the analysis grid's node tool (106) active the grid
  // selects its nodes by the same value.
  if (h_.cursor->GetToolMode() == kToolGridNodes) return 1;
  if (h_.model->nodeEditing) return h_.cursor->SelectNodes(value);
  return Update(value, 0);
}

int SelectionCommands::SelectByPick(int kind) {
  if (!h_.pickList) {
    h_.model->ShowMessage("The pick list is not available in this version of ORIELUX.", MessageSink::kButtonsOk,
                          MessageSink::kIconWarning);
    return 0;
  }
  const int chosen = h_.pickList(kind);
  if (chosen < 0) return 0;
  static const int kModes[3] = {-6, -7, -14};
  return Update(kModes[kind], chosen);
}

int SelectionCommands::SelectByIndex() {
  if (!h_.cursor || !h_.inputText) return 0;
  std::string text;
  if (!h_.inputText("Select Object", "Enter object index(s):", text)) return 0;
  if (text.size() > kMaxIndexText) text.resize(kMaxIndexText);
  h_.cursor->text = text;
  const char* s = text.c_str();
  while (*s && std::isspace(static_cast<unsigned char>(*s))) ++s;
  char* end = nullptr;
  const long first = std::strtol(s, &end, 10);
  if (end == s || first < 0) return 0;  // no leading index
  return Update(-9, int(first));
}

int SelectionCommands::SelectByType(int argument) {
  if (argument >= 0) return Update(-13, argument);
  return Update(argument, cmd::kSelectByType);
}

int SelectionCommands::AssignCuttingPlane() {
  Model3DClass& m = *h_.model;
  Canvas3DClass& canvas = h_.cursor->canvas;
  auto draw = [&](int object, int mode) {
    if (canvas.sketch && m.IsValidObject(object)) canvas.sketch->DrawObject(object, mode);
  };
  const int current = m.currentObject;
  if (m.selectedCount == 1 && m.IsValidObject(current) && current != m.cuttingPlane) {
    const ObjectData& o = m.objects[current];
    const bool plane = (o.flags & (kObjClosed | kObjSurface)) == (kObjClosed | kObjSurface);
    if (!plane && o.NodeCount() >= 3) {
      m.ShowMessage("Cutting plane not assigned.\nOnly planes and single-segment lines can be assigned as a cutting plane.",
                    MessageSink::kButtonsOk, MessageSink::kIconWarning);
      return 1;
    }
    const int old = m.cuttingPlane;
    draw(old, kDrawErase);
    m.cuttingPlane = current;
    draw(old, kDrawNormal);
    // The plane is the object's own, recomputed now.
    m.UpdateObjectGeometry(current);
    m.ShowStatus(nullptr, " Cutting plane assigned.");
    h_.cursor->CommitSelection(0);
    return 1;
  }
  if (m.selectedCount > 0 || !m.IsValidObject(m.cuttingPlane)) {
    m.ShowMessage(CatalogueText("assign", 9), MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  m.ShowStatus(nullptr, " Cutting plane cleared.");
  const int old = m.cuttingPlane;
  m.objects[old].state = kBeingDeselected;
  draw(old, kDrawErase);
  m.objects[old].state = kNotSelected;
  m.cuttingPlane = -1;
  draw(old, kDrawNormal);
  if (h_.redraw) h_.redraw();
  return 1;
}

void SelectionCommands::SnapsChanged() {
  EditCursorClass& c = *h_.cursor;
  c.canvas.snapToGrid = c.snapFlags & kSnapGrid;
  if (h_.snapsChanged) h_.snapsChanged(c.snapFlags);
}

int SelectionCommands::ToggleSnap(int bits) {
  if (!h_.cursor) return 0;
  h_.cursor->snapFlags ^= bits;
  SnapsChanged();
  return 1;
}

int SelectionCommands::SnapsOffOrOn() {
  if (!h_.cursor) return 0;
  EditCursorClass& c = *h_.cursor;
  if (c.savedSnapFlags != 0) {
    c.snapFlags = c.savedSnapFlags;
    c.savedSnapFlags = 0;
  } else {
    c.savedSnapFlags = c.snapFlags;
    c.snapFlags = 0;
  }
  SnapsChanged();
  return 1;
}

int SelectionCommands::SnapSettings() {
  if (!h_.cursor) return 0;
  EditCursorClass& c = *h_.cursor;
  if (c.savedSnapFlags >= 1) {
    c.snapFlags = c.savedSnapFlags;
    c.savedSnapFlags = 0;
  }
  const int result = h_.showPreferences ? h_.showPreferences(kSnapSettingsPage) : 0;
  SnapsChanged();
  return result;
}

int SelectionCommands::SelectNext() { return h_.cursor ? h_.cursor->SelectNextObject(1) : 0; }

void BindSelectionCommands(CommandSet& set, SelectionCommands& c) {
  Model3DClass* model = c.Model();
  set.Bind(cmd::kNodeMode, [&c](int) { return Direct(c.ToggleNodeMode()); });
  set.Bind(cmd::kMeasure, [&c](int) { return Recorded(c.StartMeasure()); });
  set.Bind(cmd::kPolarCoordinates, [&c](int) { return Recorded(c.ToggleCoordinateDisplay()); });
  set.Bind(cmd::kSelectByRule, [&c](int a) { return Direct(c.SelectByRule(a)); });
  set.Bind(cmd::kSelectAdjacent, [&c](int) { return Direct(c.SelectNext()); });
  set.Bind(cmd::kSelectRelated, [&c](int a) { return Direct(c.Update(a, 0)); });
  set.Bind(cmd::kSelectPrevious, [&c](int a) { return Direct(c.Update(a ? a : -12, 0)); });
  set.Bind(cmd::kSelectZone,
           [&c, model](int zone) { return Recorded(model && model->IsValidZone(zone) ? c.Update(-6, zone) : 0); });
  set.Bind(cmd::kSelectByZone, [&c](int) { return Recorded(c.SelectByPick(0)); });
  set.Bind(cmd::kSelectByIndex, [&c](int) { return Recorded(c.SelectByIndex()); });
  set.Bind(cmd::kSelectByMaterial, [&c](int) { return Recorded(c.SelectByPick(1)); });
  set.Bind(cmd::kSelectByType, [&c](int a) { return Direct(c.SelectByType(a)); });
  set.Bind(cmd::kSelectBySchedule, [&c](int) { return Recorded(c.SelectByPick(2)); });
  set.Bind(cmd::kSelectByOrientation, [&c](int a) { return Recorded(c.Update(-15, a)); });
  set.Bind(cmd::kCuttingPlane, [&c](int) { return Direct(c.AssignCuttingPlane()); });
  set.Bind(cmd::kSnapFlags, [&c](int bits) { return Direct(c.ToggleSnap(bits)); });
  set.Bind(cmd::kSnapsOff, [&c](int) { return Recorded(c.SnapsOffOrOn()); });
  set.Bind(cmd::kSnapSettings, [&c](int) { return Recorded(c.SnapSettings()); });
}

}  // namespace olx::app
