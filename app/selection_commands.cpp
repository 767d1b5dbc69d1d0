#include "app/selection_commands.h"

#include <cctype>
#include <cstdlib>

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
  return Update(argument, 4023);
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

void SelectionCommands::Bind(CommandSet& d) {
  d.Bind(4000, [this](int) { return Direct(ToggleNodeMode()); });
  d.Bind(4001, [this](int) { return Recorded(StartMeasure()); });
  d.Bind(4002, [this](int) { return Recorded(ToggleCoordinateDisplay()); });
  d.Bind(4010, [this](int a) { return Direct(SelectByRule(a)); });
  d.Bind(4011, [this](int) { return Direct(h_.cursor ? h_.cursor->SelectNextObject(1) : 0); });
  d.Bind(4012, [this](int a) { return Direct(Update(a, 0)); });
  d.Bind(4013, [this](int a) { return Direct(Update(a ? a : -12, 0)); });
  d.Bind(4019, [this](int zone) { return Recorded(h_.model->IsValidZone(zone) ? Update(-6, zone) : 0); });
  d.Bind(4020, [this](int) { return Recorded(SelectByPick(0)); });
  d.Bind(4021, [this](int) { return Recorded(SelectByIndex()); });
  d.Bind(4022, [this](int) { return Recorded(SelectByPick(1)); });
  d.Bind(4023, [this](int a) { return Direct(SelectByType(a)); });
  d.Bind(4024, [this](int) { return Recorded(SelectByPick(2)); });
  d.Bind(4025, [this](int a) { return Recorded(Update(-15, a)); });
  d.Bind(4030, [this](int) { return Direct(AssignCuttingPlane()); });
  d.Bind(4060, [this](int bits) { return Direct(ToggleSnap(bits)); });
  d.Bind(4061, [this](int) { return Recorded(SnapsOffOrOn()); });
  d.Bind(4062, [this](int) { return Recorded(SnapSettings()); });
}

}  // namespace olx::app
