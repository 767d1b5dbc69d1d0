/*
 * Carries out the commands that select, tag, link and group objects, set the snaps and choose the
 * cutting plane, working on the model through the edit cursor and the callbacks in h_. The
 * callbacks are tested before each call, so a host may leave them unset. Tagging, linking,
 * unlinking, grouping and ungrouping store an undo step before the selection-editing functions
 * change anything. The binding function at the end ties command ids to the methods and settles
 * whether a result goes back as Recorded or Direct.
 */
#include "app/selection_commands.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/selection_editing.h"
#include "model/model3d.h"

namespace olx::app {

namespace {
// A typed index list longer than this is cut (every index fits many times).
constexpr size_t kMaxIndexText = 65536;
// Page numbers for the showPreferences callback. The snap page's result is only handed back to the
// caller, while the links page's result decides whether the fixing goes on.
constexpr int kSnapSettingsPage = 2;
constexpr int kFixingLinksPage = 3;
constexpr int32_t kShowShadedShadows = 8192;
constexpr int32_t kDontAskFixLinks = 1;
constexpr int32_t kLinkChild = 384;

// The undo step of a tag change: tags change objects outside the selection
// too, so each keeps every object record.
int TagUndoStep(int32_t bits) {
  if (bits == kTagShaded) return cmd::kShadedSurface;
  if (bits == kTagSolarReflector) return cmd::kSolarReflector;
  // Tag lets only the three single tag bits through, so the one left here is the acoustic
  // reflector.
  return cmd::kAcousticReflector;
}
}  // namespace

// The shared way into the cursor's object selection: mode picks the rule and value is its
// argument, so Update(-9, 12) is what typing the index 12 leads to.
int SelectionCommands::Update(int mode, int value) {
  if (!h_.cursor) return 0;
  return h_.cursor->UpdateSelection(mode, value);
}

// Node editing can be left whatever the tool, but entering it is passed over while the transform
// tool is active. The view is redrawn and 1 returned in each case.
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
  const int started = h_.cursor->StartTool(kToolMeasure, 0, 0);
  // Measuring again brings the selected objects' rows back in place of the
  // last measurement; Ctrl keeps that measurement in view.
  const bool keep = h_.ctrlHeld && h_.ctrlHeld();
  if (!keep && h_.measurementShown && h_.measurementShown() && h_.showSelectionProperties)
    h_.showSelectionProperties();
  // The start result is passed along, so the host also hears of a start that returned 0.
  if (h_.toolStarted) h_.toolStarted(cmd::kMeasure, started);
  return started;
}

int SelectionCommands::ToggleCoordinateDisplay() {
  if (!h_.cursor) return 0;
  h_.cursor->coordinateDisplay = h_.cursor->coordinateDisplay ? 0 : 1;
  if (h_.coordinatesChanged) h_.coordinatesChanged(h_.cursor->coordinateDisplay);
  return 1;
}

// One rule number serves three kinds of selection, tried in this order: the analysis grid's nodes,
// the model's nodes while node editing is on, and otherwise objects.
int SelectionCommands::SelectByRule(int value) {
  if (!h_.cursor) return 0;
  // With the analysis grid's node tool active the grid selects its nodes.
  if (h_.cursor->GetToolMode() == kToolGridNodes) {
    // The grid tool takes the command even when no callback is set, so the rule never falls
    // through to the model's nodes or objects.
    if (h_.selectGridNodes) h_.selectGridNodes(value);
    return 1;
  }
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
  // Indexed by kind, which must therefore be 0, 1 or 2; the bindings pass these for zone, material
  // and schedule. A negative pick has already returned, so the selection is untouched when nothing
  // is chosen.
  static const int kModes[3] = {-6, -7, -14};
  return Update(kModes[kind], chosen);
}

int SelectionCommands::SelectByIndex() {
  if (!h_.cursor || !h_.inputText) return 0;
  std::string text;
  if (!h_.inputText("Select Object", "Enter object index(s):", text)) return 0;
  if (text.size() > kMaxIndexText) text.resize(kMaxIndexText);
  // The whole list is handed over in the cursor's text, and only its first number goes along as
  // the value: "12, 15 20" ends in Update(-9, 12). Text such as "abc" or "-3" returns 0 without a
  // selection update, though the cursor's text has been replaced by then.
  h_.cursor->text = text;
  const char* s = text.c_str();
  while (*s && std::isspace(static_cast<unsigned char>(*s))) ++s;
  char* end = nullptr;
  const long first = std::strtol(s, &end, 10);
  if (end == s || first < 0) return 0;  // no leading index
  return Update(-9, int(first));
}

int SelectionCommands::SelectByType(int argument) {
  // An argument of 0 or more is the value for mode -13. A negative one is itself the mode, with
  // the command's own id as its value.
  if (argument >= 0) return Update(-13, argument);
  return Update(argument, cmd::kSelectByType);
}

// The outcome follows the selection: a single object becomes the cutting plane if its shape fits,
// several are refused with a message, and with none selected the present plane is cleared.
int SelectionCommands::AssignCuttingPlane() {
  Model3DClass& m = *h_.model;
  // The selected object (the current one when it is selected).
  int current = m.IsValidObject(m.currentObject) && m.objects[m.currentObject].state == kSelected ? m.currentObject : -1;
  // When the current object is not itself selected, the first selected one in index order stands
  // in. The loop ends as soon as current is set.
  for (int i = 0; current < 0 && i < m.objects.Count(); ++i)
    if (m.objects[i].state == kSelected) current = i;
  if (m.selectedCount > 1) {
    m.ShowMessage("Cutting plane not assigned.\nSelect only one object (a plane or a single-segment line) to assign "
                  "it as the cutting plane.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  if (m.selectedCount == 1 && current >= 0 && current == m.cuttingPlane) {
    m.ShowStatus(nullptr, " Cutting plane assigned.");  // it already is
    return 1;
  }
  if (m.selectedCount == 1 && current >= 0) {
    const ObjectData& o = m.objects[current];
    // Both flags are needed to count as a plane. Anything else passes only with fewer than three
    // nodes, so a two-node line is accepted and an open line of three nodes is refused.
    const bool plane = (o.flags & (kObjClosed | kObjSurface)) == (kObjClosed | kObjSurface);
    if (!plane && o.NodeCount() >= 3) {
      m.ShowMessage("Cutting plane not assigned.\nOnly planes and single-segment lines can be assigned as a cutting plane.",
                    MessageSink::kButtonsOk, MessageSink::kIconWarning);
      return 1;
    }
    ChangeCuttingPlane(*h_.cursor, current);
    // The plane is the object's own, recomputed now.
    m.UpdateObjectGeometry(current);
    m.ShowStatus(nullptr, " Cutting plane assigned.");
    h_.cursor->CommitSelection(0);
    return 1;
  }
  // A count still above zero here means the scan found no object in the selected state. That case,
  // like having no valid plane to clear, ends with the message and leaves the cutting plane as it
  // was.
  if (m.selectedCount > 0 || !m.IsValidObject(m.cuttingPlane)) {
    m.ShowMessage(CatalogueText("assign", 9), MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  ChangeCuttingPlane(*h_.cursor, -1);
  if (h_.redraw) h_.redraw();
  m.ShowStatus(nullptr, " Cutting plane cleared.");  // after the redraw, which clears the status
  return 1;
}

// Must follow every change of snapFlags made here, because the canvas keeps its own copy of the
// grid bit, which would otherwise go stale. The cursor is not tested, so callers check it first.
void SelectionCommands::SnapsChanged() {
  EditCursorClass& c = *h_.cursor;
  c.canvas.snapToGrid = c.snapFlags & kSnapGrid;
  if (h_.snapsChanged) h_.snapsChanged(c.snapFlags);
}

int SelectionCommands::ToggleSnap(int bits) {
  if (!h_.cursor) return 0;
  // Each given bit flips on its own: flags 5 with bits 4 become 1, and the same call again brings
  // back 5.
  h_.cursor->snapFlags ^= bits;
  SnapsChanged();
  return 1;
}

int SelectionCommands::SnapsOffOrOn() {
  if (!h_.cursor) return 0;
  EditCursorClass& c = *h_.cursor;
  // A non-zero saved value marks the snaps as switched off for now. With flags 5, the first use
  // saves 5 and sets 0, and the next restores 5 and clears the saved value. Snaps toggled in
  // between are replaced by the saved set. If no snap was on, 0 is saved, so the next use saves
  // again instead of restoring.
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
  // Snaps switched off for now come back before the page opens, so that it starts from the saved
  // set and not from none.
  if (c.savedSnapFlags >= 1) {
    c.snapFlags = c.savedSnapFlags;
    c.savedSnapFlags = 0;
  }
  const int result = h_.showPreferences ? h_.showPreferences(kSnapSettingsPage) : 0;
  // Run whatever the page returned, since the restore above may already have changed the flags.
  SnapsChanged();
  return result;
}

int SelectionCommands::SelectRelated(int rule) {
  Model3DClass& m = *h_.model;
  // Rule -4 goes from parents to children and -5 from children to parents. Any other rule passes
  // straight to the cursor and shows no status text.
  const bool children = rule == -4;
  if (!children && rule != -5) return Update(rule, 0);
  // Only a parent has children and only a child a parent: the others are
  // passed over, so a selection of neither stays as it is.
  const int32_t kind = children ? kObjHasChildren : kObjLinkedChild;
  // Both counts are taken before the update, because they describe the old selection and the
  // update may replace it.
  const int selected = m.selectedCount;
  int related = 0;
  for (int i = 0; i < m.objects.Count(); ++i)
    if (m.objects[i].state == kSelected && (m.objects[i].flags & kind)) ++related;
  const int result = Update(rule, 0);
  std::string detail;
  if (selected <= 0) {
    detail = children ? " Nothing selected: select the objects whose windows, doors, panels or voids you want."
                      : " Nothing selected: select the windows, doors, panels or voids whose parents you want.";
  } else if (related == 0) {
    detail = children ? " None of the selected objects holds windows, doors, panels or voids: the selection is unchanged."
                      : " None of the selected objects is a window, door, panel or void in a surface: the selection "
                        "is unchanged.";
  } else {
    // selectedCount is read afresh and now gives the new selection's size: 3 after rule -4 reads "
    // 3 child objects selected."
    detail = " " + std::to_string(m.selectedCount) + (children ? " child" : " parent") +
             (m.selectedCount == 1 ? " object" : " objects") + " selected.";
  }
  m.ShowStatus(nullptr, detail.c_str());
  return result;
}

int SelectionCommands::SelectNext() { return h_.cursor ? h_.cursor->SelectNextObject(1) : 0; }

bool SelectionCommands::HasSelection(const char* verb) {
  if (h_.model->selectedCount > 0) return true;
  // The verb is also the catalogue key, so a new caller needs an entry 9 under its own verb.
  h_.model->ShowMessage(CatalogueText(verb, 9), MessageSink::kButtonsOk, kKindAborting);
  return false;
}

int SelectionCommands::Tag(int mode, int32_t bits, int32_t filter) {
  if (!h_.cursor) return 0;
  // Exactly one tag is accepted. A combination of bits returns 0 here, before an undo step is
  // stored.
  if (bits != kTagShaded && bits != kTagSolarReflector && bits != kTagAcousticReflector) return 0;
  Model3DClass& m = *h_.model;
  m.StoreUndo(TagUndoStep(bits), -1);
  const int result = TagSelection(*h_.cursor, filter, bits, mode);
  if (bits == kTagShaded && h_.shadowFlags && (h_.shadowFlags() & kShowShadedShadows)) Update(-1, -1);
  // The tags show in the shadow display (the acoustic display for
  // reflectors): redrawn when the view shows it, never switched to it.
  if (m.displayMode == (bits == kTagAcousticReflector ? 7 : 1) && h_.redraw) h_.redraw();
  // Counts over the whole model, not just the objects changed now: tagging 2 more where 3 already
  // carry the tag reports 5.
  int tagged = 0;
  for (int i = 0; i < m.objects.Count(); ++i) tagged += (m.objects[i].tags & bits) != 0;
  const char* kind = bits == kTagShaded ? "shaded surface" : bits == kTagSolarReflector ? "solar reflector" : "acoustic reflector";
  const std::string detail = " " + std::to_string(tagged) + (tagged == 1 ? " object is" : " objects are") +
                             " now tagged as " + kind + (tagged == 1 ? "." : "s.");
  m.ShowStatus(nullptr, detail.c_str());
  return result;
}

int SelectionCommands::SetRaySource() {
  const Model3DClass& m = *h_.model;
  // Running the command with nothing selected drops an earlier source: -1 is stored and passed to
  // the callback.
  raySource_ = m.selectedCount > 0 && m.IsValidObject(m.currentObject) ? m.currentObject : -1;
  if (h_.raySourceChanged) h_.raySourceChanged(raySource_);
  const std::string detail =
      raySource_ >= 0 ? " The acoustic rays now start from object " + std::to_string(raySource_) + "."
                      : " Nothing selected: the acoustic rays start from the model's first sound source.";
  h_.model->ShowStatus(nullptr, detail.c_str());
  return 1;
}

int SelectionCommands::Link() {
  if (!h_.cursor) return 0;
  h_.model->StoreUndo(cmd::kLinkObjects, -1);
  return LinkSelection(*h_.cursor, kLinkChild);
}

int SelectionCommands::Unlink() {
  // The selection is checked before StoreUndo, so a refused command leaves no undo step behind.
  // Group and Ungroup keep the same order.
  if (!h_.cursor || !HasSelection("unlink")) return 0;
  h_.model->StoreUndo(cmd::kUnlinkObjects, -1);
  return UnlinkSelection(*h_.cursor);
}

int SelectionCommands::FixSelectionLinks() {
  if (!h_.cursor) return 0;
  const int32_t dontAsk = h_.dontAsk ? h_.dontAsk() : 0;
  if (!(dontAsk & kDontAskFixLinks)) {
    // Only a page result of 1 goes on to the fixing. Without a callback to show the page the links
    // stay untouched too, unless the don't-ask bit is set.
    if (!h_.showPreferences || h_.showPreferences(kFixingLinksPage) != 1) return -1;
  }
  const int result = FixLinks(*h_.cursor);
  h_.model->UpdateInterface(kEvEditSelection);
  return result;
}

int SelectionCommands::Group() {
  if (!h_.cursor || !HasSelection("group")) return 0;
  h_.model->StoreUndo(cmd::kGroupObjects, -1);
  const int result = GroupSelection(*h_.cursor, 0);
  h_.model->UpdateInterface(kEvEditSelection);
  return result;
}

int SelectionCommands::Ungroup() {
  if (!h_.cursor || !HasSelection("ungroup")) return 0;
  h_.model->StoreUndo(cmd::kUngroup, -1);
  const int result = UngroupSelection(*h_.cursor);
  h_.model->UpdateInterface(kEvEditSelection);
  return result;
}

// The handlers hold c by reference, so it must outlive the bindings in the set.
void BindSelectionCommands(CommandSet& set, SelectionCommands& c) {
  // Taken once, at binding: the zone handler keeps this pointer and would not follow a later
  // change of model.
  Model3DClass* model = c.Model();
  set.Bind(cmd::kNodeMode, [&c](int) { return Direct(c.ToggleNodeMode()); });
  set.Bind(cmd::kMeasure, [&c](int) { return Recorded(c.StartMeasure()); });
  set.Bind(cmd::kPolarCoordinates, [&c](int) { return Recorded(c.ToggleCoordinateDisplay()); });
  set.Bind(cmd::kSelectByRule, [&c](int a) { return Direct(c.SelectByRule(a)); });
  set.Bind(cmd::kSelectAdjacent, [&c](int) { return Direct(c.SelectNext()); });
  set.Bind(cmd::kSelectRelated, [&c](int a) { return Direct(c.SelectRelated(a)); });
  // A zero argument stands for mode -12; any other value is used as the mode itself.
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
  set.Bind(cmd::kShadedSurface, [&c](int) { return Direct(c.Tag(0, kTagShaded, kObjSurface)); });
  set.Bind(cmd::kSolarReflector, [&c](int) { return Direct(c.Tag(0, kTagSolarReflector, 0)); });
  set.Bind(cmd::kAcousticReflector, [&c](int) { return Direct(c.Tag(0, kTagAcousticReflector, kObjSurface)); });
  set.Bind(cmd::kSoundSource, [&c](int) { return Direct(c.SetRaySource()); });
  // The sun's reflectors may be any object from their own command; the tag
  // menu's commands tag surfaces (any object loses a tag it removes).
  set.Bind(cmd::kTagSelected, [&c](int bits) { return Recorded(c.Tag(0, bits, kObjSurface)); });
  set.Bind(cmd::kAddTag, [&c](int bits) { return Recorded(c.Tag(16, bits, kObjSurface)); });
  set.Bind(cmd::kRemoveTag, [&c](int bits) { return Recorded(c.Tag(17, bits, 0)); });
  set.Bind(cmd::kSelectTagged, [&c](int bits) { return Recorded(c.Update(-16, bits)); });
  set.Bind(cmd::kClearTag, [&c](int bits) { return Recorded(c.Tag(-1, bits, kObjSurface)); });
  set.Bind(cmd::kLinkObjects, [&c](int) { return Recorded(c.Link()); });
  // Without a selection (or cancelled) these end directly with 0.
  auto guarded = [](int result) { return result ? Recorded(result) : Direct(0); };
  set.Bind(cmd::kUnlinkObjects, [&c, guarded](int) { return guarded(c.Unlink()); });
  set.Bind(cmd::kFixLinks, [&c](int) {
    // Not passed through guarded, because a 0 from the fixing is still recorded here; only the -1
    // of a cancelled page ends directly.
    const int result = c.FixSelectionLinks();
    return result < 0 ? Direct(0) : Recorded(result);
  });
  set.Bind(cmd::kUngroup, [&c, guarded](int) { return guarded(c.Ungroup()); });
  set.Bind(cmd::kGroupObjects, [&c, guarded](int) { return guarded(c.Group()); });
  set.Bind(cmd::kSnapFlags, [&c](int bits) { return Direct(c.ToggleSnap(bits)); });
  set.Bind(cmd::kSnapsOff, [&c](int) { return Recorded(c.SnapsOffOrOn()); });
  set.Bind(cmd::kSnapSettings, [&c](int) { return Recorded(c.SnapSettings()); });
}

}  // namespace olx::app
