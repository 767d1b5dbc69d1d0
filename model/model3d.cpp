/*
 * Holds the zone, object and node records of a building model and lets callers read and change
 * them by index. Accessors check the index first and answer an invalid one with a fixed value, so
 * callers can pass an unchecked number. Setters that alter a record mostly raise the shared
 * `modified` word, which FreeModel reads to decide whether to ask about saving; NewModel goes
 * through FreeModel before it builds the empty tables. Questions, progress, undo and Esc go out
 * through hook pointers that may be null, each with a fallback answer, so the model also runs with
 * no interface connected.
 */
#include "model/model3d.h"

#include <cstdio>
#include <cstring>

#include "common/escape.h"

namespace {

// Records each of the three tables has room for in a new model; they grow from there.
constexpr int kInitialCapacity = 16;
// Longest zone name kept, in bytes and without the terminating zero. Both SetZoneName overloads
// cut to it.
constexpr int kZoneNameLength = 39;

// The flag words of zones and objects: `word` is null when the index named
// no record.
int HasBits(const int32_t* word, int32_t mask) { return word && (*word & mask) != 0 ? 1 : 0; }
// Sets or clears `bits` and marks the model modified; 1, or 0 without a
// record.
int ChangeBits(int32_t* word, int32_t bits, bool set, int32_t& modified) {
  if (!word) return 0;
  *word = set ? (*word | bits) : (*word & ~bits);
  // Set even when the bits already had the wanted value: the word records that a change was asked
  // for, not that one was found.
  modified = 1;
  return 1;
}

}  // namespace

// Wraps a message in the fixed text of its kind; a kind without a case gives the text back
// unchanged. The text is put in by string replacement, not by printf, so percent signs in it come
// out as they are.
std::string FormatErrorMessage(const std::string& text, int kind) {
  const char* format = nullptr;
  switch (kind) {
    case 0: format = "%s\n\nPlease check disk space and access privileges before trying again."; break;
    case 1: format = "ERROR: Out of memory!\n\n%s"; break;
    case 2: format = "%s\n\nThis file is most likely invalid or corrupt."; break;
    case 5: format = "An error occured while writing to undo cache.\n\nCannot undo %s."; break;
    case 7:
      format =
          "ERROR: Invalid file header. This does not appear to be a recognised ORIELUX model "
          "file.\n\n%s";
      break;
    case 8: format = "ERROR: Load failed! Could not open specified file.\n\n%s"; break;
    default: return text;
  }
  std::string out(format);
  // Replaces the two characters of the first "%s". Each format above must contain one, because
  // find would otherwise return npos and replace would throw.
  out.replace(out.find("%s"), 2, text);
  return out;
}

// The leading :: picks the global function. Without it the name would resolve to this method,
// which would call itself without end.
bool ViewHooks::CheckForEscape() { return ::CheckForEscape() != 0; }

// Ties the feedback object to this model. The lambdas hold `this` and look up the hooks at each
// call, so hooks connected or replaced after construction take effect, and the class being
// non-copyable keeps the captured pointer right.
Model3DClass::Model3DClass() {
  for (ObjectGroup& g : groups) g.flags = 0;
  // With no view connected, Esc is polled through the program's global function instead.
  feedback_.escape = [this] { return view_ ? view_->CheckForEscape() : ::CheckForEscape() != 0; };
  feedback_.step = [this](int step) { StepProgress(step); };
  feedback_.progress = [this](float fraction) { SetProgress(fraction); };
  feedback_.status = [this](const char* message, const char* detail) { ShowStatus(message, detail); };
}

Model3DClass::~Model3DClass() = default;

// ---------------------------------------------------------------------------
// Interface callbacks and hooks.

int Model3DClass::QuerySave() { return ui_ ? ui_->QuerySave() : 1; }
// Like the other callbacks that return a value, this answers 1 when no interface is connected, so
// a caller sees the same result as from an interface that returned 1.
int Model3DClass::UpdateInterface(int code) { return ui_ ? ui_->UpdateInterface(code) : 1; }
int Model3DClass::ShowStatus(const char* message, const char* detail) {
  return ui_ ? ui_->ShowStatus(message, detail) : 1;
}
// The bar shows a long run however it was started: from a menu, a script or
// another program's command (a remote command only keeps its questions off
// the screen).
void Model3DClass::StepProgress(int step) {
  if (ui_) ui_->StepProgress(step);
}
int Model3DClass::SetProgress(float fraction) {
  if (ui_) return ui_->SetProgress(fraction);
  return 1;
}

// Remote mode is tested before anything else, so no dialog can hold up a remote command. The text
// is logged if there is a sink, and the caller's prepared answer comes back in either case.
int Model3DClass::ShowMessage(const std::string& text, int buttons, int icon, int remoteAnswer) {
  if (IsRemote()) {
    if (messages_) messages_->LogMessage(text);
    return remoteAnswer;
  }
  // With nobody to ask, the answer is the agreeing button of the set: OK for the OK and OK/Cancel
  // boxes, Yes for the others. Callers must expect a question to be answered this way.
  if (!messages_) return buttons == MessageSink::kButtonsOk || buttons == MessageSink::kButtonsOkCancel ? MessageSink::kResultOk : MessageSink::kResultYes;
  return messages_->ShowMessageDialog(text, buttons, icon);
}

int Model3DClass::ShowCaptionedMessage(const std::string& caption, const std::string& text, int buttons, int icon,
                                       int remoteAnswer) {
  // The caption is dropped on this path, because ShowMessage already has the rules for remote mode
  // and for a missing sink.
  if (IsRemote() || !messages_) return ShowMessage(text, buttons, icon, remoteAnswer);
  return messages_->ShowCaptionedMessage(caption, text, buttons, icon);
}

// Passes no remote answer, so in remote mode the formatted text is logged and the default OK is
// returned.
int Model3DClass::ShowErrorMessage(const std::string& text, int kind) {
  return ShowMessage(FormatErrorMessage(text, kind), MessageSink::kButtonsOk, MessageSink::kIconStop);
}

int Model3DClass::StoreUndo(int step, int argument) {
  // Without an undo sink nothing is recorded and the result is 1.
  return undo_ ? undo_->StoreUndo(step, argument) : 1;
}

// ---------------------------------------------------------------------------
// Empty model and release.

int Model3DClass::NewModel() {
  // A refused save question ends here with the current model untouched. Once FreeModel has
  // succeeded the old records are gone, so a failure further down leaves an empty model, not the
  // previous one.
  if (!FreeModel()) return 0;
  RecordTable<ZoneData> z;
  RecordTable<ObjectData> o;
  RecordTable<NodeData> n;
  // The tables are allocated as locals and moved into the model after all three have succeeded, so
  // a failure halfway leaves no mix of new and empty tables.
  if (!z.Allocate(kInitialCapacity) || !o.Allocate(kInitialCapacity) ||
      !n.Allocate(kInitialCapacity)) {
    ShowMessage("Insufficient memory - close another application and retry.", MessageSink::kButtonsOk,
                MessageSink::kIconStop);
    if (messages_) messages_->PostQuit();
    return 0;
  }
  zones = std::move(z);
  objects = std::move(o);
  nodes = std::move(n);
  for (int i = 0; i < 15; ++i) {
    groups[i].flags = 0;
    // Numbers the groups from 1 with two digits: index 0 becomes "Group 01" and index 14 "Group
    // 15".
    std::snprintf(groups[i].name, sizeof(groups[i].name), "Group %02d", i + 1);
  }
  // Zone 0 is the fixed "Outside" zone that other code relies on: SetZoneName keeps its name and
  // GetObjectZone falls back to it. Its record is filled by direct index while the table is still
  // empty, and SetCount(1) then makes it a counted record.
  zones[0].Reset(baseColour);
  std::strcpy(zones[0].name, "Outside");
  zones.SetCount(1);
  currentZone = 0;
  displayedZone = 0;
  valueChannel = 0;
  valueChannelCodes[0] = valueChannelCodes[1] = valueChannelCodes[2] = 0;
  adjacencyStamp = -1;
  currentObject = -1;
  cuttingPlane = -1;
  selectedCount = 0;
  selectedNodeCount = 0;
  // Cleared last, so a new model that nobody has edited can be freed without a save question.
  modified = 0;
  return 1;
}

int Model3DClass::FreeModel() {
  // Asks before anything is released, so an answer of 0 leaves the model whole. An unmodified
  // model skips the question, and without an interface QuerySave gives 1 and the changes are
  // dropped.
  if (modified && QuerySave() == 0) return 0;
  // The child lists hold object numbers, so they are marked stale before the objects go.
  ChildLinksChanged();
  zones.Release();
  objects.Release();
  nodes.Release();
  backgroundLoaded = 0;
  backgroundPath[0] = '\0';
  backgroundShown = 0;
  currentZone = 0;
  displayedZone = 0;
  adjacencyStamp = -1;
  currentObject = -1;
  // The cutting plane and the selection name records that are gone.
  cuttingPlane = -1;
  selectedCount = 0;
  selectedNodeCount = 0;
  modified = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Zones.

const char* Model3DClass::GetZoneName(int zone, int allFlag) const {
  // An invalid zone gets the same text that GetHvacTypeName gives for an unknown type.
  if (!IsValidZone(zone)) return "<<Varies>>";
  // With allFlag set, zone 0 stands for the whole visible model in place of its stored name.
  if (zone == 0 && allFlag) return "All Visible Zones";
  return zones[zone].name;
}

// Zone 0 keeps the name "Outside" whatever is passed, and a null text gives any other zone an
// empty name. The text must be writable, since an overlong one is cut in the caller's own buffer.
int Model3DClass::SetZoneName(int zone, char* text) {
  if (!IsValidZone(zone)) return 0;
  char* field = zones[zone].name;
  const char* name = zone == 0 ? "Outside" : text ? text : "";
  if (zone > 0 && text && std::strlen(text) > kZoneNameLength) text[kZoneNameLength] = '\0';
  // The record goes to other programs whole: a shorter name leaves nothing
  // of the one it replaces after its end.
  const std::size_t n = std::strlen(name);
  // memmove and not memcpy, because the text may be the zone's own name field and then source and
  // destination overlap.
  std::memmove(field, name, n);
  std::memset(field + n, 0, sizeof zones[zone].name - n);
  modified = 1;
  return 1;
}

int Model3DClass::SetZoneName(int zone, std::string& text) {
  if (!IsValidZone(zone)) return 0;
  if (text.size() > kZoneNameLength) text.resize(kZoneNameLength);
  // The caller's string has been cut above, so it shows the length that is kept. The copy gives
  // the other overload a writable, zero-ended buffer and keeps it from writing into the caller's
  // string.
  std::string copy = text;
  return SetZoneName(zone, copy.data());
}

int32_t Model3DClass::GetZoneColour(int zone, int greyLocked) const {
  if (!IsValidZone(zone)) return errorColour;
  // A locked zone is drawn in the grid colour when the caller asks for that; its own colour stays
  // in the record.
  if (greyLocked && (zones[zone].flags & kZoneLocked)) return gridColour;
  return zones[zone].color;
}

int Model3DClass::SetZoneColour(int zone, int32_t colour) {
  if (!IsValidZone(zone)) return 0;
  zones[zone].color = colour;
  modified = 1;
  return 1;
}

int Model3DClass::IsZoneFlagSet(int zone, int32_t mask) const {
  // An invalid zone becomes a null pointer, which HasBits answers with 0. One shared bit is
  // enough: flags 4 tested with mask 5 gives 1.
  return HasBits(IsValidZone(zone) ? &zones[zone].flags : nullptr, mask);
}
int Model3DClass::SetZoneFlag(int zone, int32_t mask) {
  return ChangeBits(IsValidZone(zone) ? &zones[zone].flags : nullptr, mask, true, modified);
}
int Model3DClass::ClearZoneFlag(int zone, int32_t mask) {
  return ChangeBits(IsValidZone(zone) ? &zones[zone].flags : nullptr, mask, false, modified);
}
int Model3DClass::IsZoneShown(int zone) const {
  return IsValidZone(zone) && (zones[zone].flags & (kZoneOff | kZoneHidden)) == 0 ? 1 : 0;
}
// Looks at the off bit but not at the hidden one, so a thermal zone that is merely hidden still
// counts as active, although IsZoneShown answers 0 for it.
int Model3DClass::IsActiveThermalZone(int zone) const {
  return IsValidZone(zone) && (zones[zone].flags & kZoneThermal) &&
                 !(zones[zone].flags & kZoneOff)
             ? 1
             : 0;
}
int Model3DClass::IsZoneEditable(int zone) const {
  return IsZoneShown(zone) && !(zones[zone].flags & kZoneLocked) ? 1 : 0;
}
float Model3DClass::GetZoneValue(int zone, int index) const {
  if (!IsValidZone(zone) || index < 0 || index > 23) return 0.0f;
  return zones[zone].values[index];
}
int Model3DClass::SetZoneProperty(int zone, int index, float value) {
  if (!IsValidZone(zone) || index < 0 || index > 23) return 0;
  zones[zone].values[index] = value;
  modified = 1;
  return 1;
}
bool Model3DClass::SetZoneVolume(int zone, float volume, int32_t flagBits) {
  if (!IsValidZone(zone)) return false;
  zones[zone].values[0] = volume;
  zones[zone].flags |= kZoneVolumeDone | flagBits;
  modified = 1;
  return true;
}
float Model3DClass::GetZoneDesignValue(int zone, int index) const {
  if (!IsValidZone(zone) || index < 0 || index > 11) return 0.0f;
  return zones[zone].designValues[index];
}
float Model3DClass::SetZoneDesignValue(int zone, int index, float value) {
  if (!IsValidZone(zone) || index < 0 || index > 11) return 0.0f;
  zones[zone].designValues[index] = value;
  return value;
}
float Model3DClass::GetZoneHeatingLoad(int zone, int month) const {
  if (!IsValidZone(zone) || month < 0 || month > 11) return 0.0f;
  return zones[zone].heating[month];
}
float Model3DClass::GetZoneCoolingLoad(int zone, int month) const {
  if (!IsValidZone(zone) || month < 0 || month > 11) return 0.0f;
  return zones[zone].cooling[month];
}
int Model3DClass::GetZoneSystemType(int zone) const {
  // Zone 0 reports type 0, which GetHvacTypeName calls "None", whatever its record holds.
  if (zone == 0 || !IsValidZone(zone)) return 0;
  return zones[zone].systemType;
}

// ---------------------------------------------------------------------------
// Objects.

int Model3DClass::GetObjectType(int object) const {
  return IsValidObject(object) ? objects[object].type : -1;
}
int Model3DClass::GetObjectZone(int object) {
  if (!IsValidObject(object)) return 0;
  // A negative zone is corrected to 0 in the record itself, which is why this getter is not const.
  // The result can therefore be used as a zone number without a test for negatives.
  if (objects[object].zone < 0) objects[object].zone = 0;
  return objects[object].zone;
}
int Model3DClass::GetObjectMaterial(int object) const {
  return IsValidObject(object) ? objects[object].material : -1;
}
int Model3DClass::GetObjectAltMaterial(int object) const {
  return IsValidObject(object) ? objects[object].alternate : -1;
}
int Model3DClass::GetObjectShadingMask(int object) const {
  return IsValidObject(object) ? objects[object].shadingMask : -1;
}
int Model3DClass::GetObjectGroup(int object) const {
  return IsValidObject(object) ? objects[object].group : -1;
}
int Model3DClass::SetObjectMaterial(int object, int element, int both) {
  if (!IsValidObject(object)) return 0;
  objects[object].material = element;
  if (both) objects[object].alternate = element;
  modified = 1;
  return 1;
}
int Model3DClass::SetObjectAltMaterial(int object, int element) {
  if (!IsValidObject(object)) return 0;
  objects[object].alternate = element;
  modified = 1;
  return 1;
}
int Model3DClass::SetObjectGroup(int object, int key) {
  if (!IsValidObject(object)) return -1;
  objects[object].group = key;
  modified = 1;
  // Returns the key and not 1 on success, so a key of 0 is no failure; -1 is the answer for an
  // invalid object.
  return key;
}
int Model3DClass::GetObjectFirstNode(int object) const {
  return IsValidObject(object) ? objects[object].firstNode : 0;
}
int Model3DClass::GetObjectNodeEnd(int object) const {
  // The node range is half open: lastNode is one past the object's last node. With firstNode 12
  // and lastNode 16 the object has 4 nodes, 12 to 15.
  return IsValidObject(object) ? objects[object].lastNode : 0;
}
int Model3DClass::GetObjectNodeCount(int object) const {
  return IsValidObject(object) ? objects[object].lastNode - objects[object].firstNode : 0;
}

int Model3DClass::GetObjectNode(int object, int k) const {
  if (!IsValidObject(object)) return -1;
  const ObjectData& o = objects[object];
  const int count = o.lastNode - o.firstNode;
  // k counts from the object's first node; an offset outside the object's
  // range names another object's node or none, so it is refused.
  if (count <= 0) return -1;
  // For nodes 12 to 15, k = -1 becomes 3 and gives node 15, k = 0 gives 12, and k = 4 is refused
  // with -1.
  if (k < 0) k = count - 1;
  if (k >= count) return -1;
  return o.firstNode + k;
}

int Model3DClass::NextObjectNode(int object, int node) const {
  if (!IsValidObject(object)) return -1;
  const ObjectData& o = objects[object];
  if (o.lastNode <= o.firstNode) return -1;
  const int next = node + 1;
  if (next >= o.firstNode && next < o.lastNode) return next;
  // Past the end a closed outline wraps to its first node and an open one stops. With nodes 12 to
  // 15, the node after 15 is 12 when closed and -1 when open.
  if (next >= o.lastNode) return (o.flags & kObjClosed) ? o.firstNode : -1;
  return -1;
}

int Model3DClass::PreviousObjectNode(int object, int node) const {
  if (!IsValidObject(object)) return -1;
  const ObjectData& o = objects[object];
  if (o.lastNode <= o.firstNode) return -1;
  const int prev = node - 1;
  if (prev >= o.firstNode && prev < o.lastNode) return prev;
  // The mirror of NextObjectNode: before node 12 of a closed 12 to 15 outline comes node 15, and
  // an open outline gives -1.
  if (prev < o.firstNode) return (o.flags & kObjClosed) ? o.lastNode - 1 : -1;
  return -1;
}

// Returns 0 for an invalid object and leaves `out` as the caller had it, so test the result before
// using the plane.
int Model3DClass::GetObjectPlane(int object, PlaneEquation& out) const {
  if (!IsValidObject(object)) return 0;
  out = objects[object].plane;
  return 1;
}

int Model3DClass::GetTargetZone(int object) {
  if (!IsValidObject(object)) return 0;
  const int target = objects[object].target;
  // A target of -1 is passed on as -1, which keeps it apart from zone 0. Lower values give 0, as
  // does a target that names no object, through GetObjectZone.
  if (target == -1) return -1;
  if (target < -1) return 0;
  return GetObjectZone(target);
}

int Model3DClass::GetObjectSelection(int object) const {
  // Reads the low byte as a signed number, so a byte of 255 comes back as -1, the same answer as
  // for an invalid object.
  return IsValidObject(object) ? int(int8_t(objects[object].state)) : -1;
}
int Model3DClass::IsObjectFlagSet(int object, int32_t mask) const {
  return HasBits(IsValidObject(object) ? &objects[object].flags : nullptr, mask);
}
int Model3DClass::SetObjectFlag(int object, int32_t bits) {
  return ChangeBits(IsValidObject(object) ? &objects[object].flags : nullptr, bits, true, modified);
}
int Model3DClass::ClearObjectFlag(int object, int32_t bits) {
  return ChangeBits(IsValidObject(object) ? &objects[object].flags : nullptr, bits, false, modified);
}
int Model3DClass::TestObjectFlagsBoth(int object, int32_t maskA, int32_t maskB) const {
  if (!IsValidObject(object)) return 0;
  const int32_t f = objects[object].flags;
  // Each mask needs a bit of its own in the flags, unlike one test with the masks joined: flags 1
  // with masks 1 and 2 gives 0, while IsObjectFlagSet with mask 3 gives 1.
  return (f & maskA) && (f & maskB) ? 1 : 0;
}
int Model3DClass::IsObjectStateSet(int object, int32_t mask) const {
  // The three state functions work on the `tags` word, not on the `state` field that
  // GetObjectSelection reads.
  return HasBits(IsValidObject(object) ? &objects[object].tags : nullptr, mask);
}
int Model3DClass::SetObjectState(int object, int32_t mask) {
  return ChangeBits(IsValidObject(object) ? &objects[object].tags : nullptr, mask, true, modified);
}
int Model3DClass::ClearObjectState(int object, int32_t mask) {
  return ChangeBits(IsValidObject(object) ? &objects[object].tags : nullptr, mask, false, modified);
}
int Model3DClass::InvalidateObjectZone(int object) {
  if (!IsValidObject(object)) return 0;
  const ObjectData& o = objects[object];
  if (!IsValidZone(o.zone)) return 0;
  // Object types 0 to 4 cancel the zone's finished volume, the flag SetZoneVolume sets; other
  // types cancel its calculation flag instead. The flag not chosen stays as it was.
  zones[o.zone].flags &= (o.type >= 0 && o.type <= 4) ? ~kZoneVolumeDone : ~kZoneCalcDone;
  return 1;
}
int Model3DClass::IsChildOf(int object, int parent) const {
  if (!IsValidObject(object)) return 0;
  const ObjectData& o = objects[object];
  if (!(o.flags & kObjLinkedChild)) return 0;
  // A negative parent asks whether the object is linked to anything at all. `link` counts only
  // with the linked-child flag set, so a leftover number in it does no harm.
  return parent < 0 || o.link == parent ? 1 : 0;
}
int Model3DClass::IsChildOpening(int object, int parent) const {
  if (!IsChildOf(object, parent)) return 0;
  const int32_t f = objects[object].flags;
  // Besides being a child, an opening must be held in the parent's plane or inside it, and must
  // also be a surface.
  return (f & (kObjHeldInPlane | kObjHeldInside)) && (f & kObjSurface) ? 1 : 0;
}
float Model3DClass::GetObjectValue(int object, int index) const {
  if (!IsValidObject(object) || index < 0 || index > 7) return 0.0f;
  return objects[object].Value(index);
}
int Model3DClass::SetObjectValue(int object, int index, float value) {
  if (!IsValidObject(object) || index < 0 || index > 7) return 0;
  objects[object].Value(index) = value;
  // Marks the object as having had a value stored, even when the new value equals the old one.
  objects[object].tags |= kTagValueSet;
  modified = 1;
  return 1;
}
float Model3DClass::GetObjectArea(int object) const {
  return IsValidObject(object) ? objects[object].area : 0.0f;
}
float Model3DClass::GetObjectExposedArea(int object) const {
  return IsValidObject(object) ? objects[object].exposed : 0.0f;
}

// ---------------------------------------------------------------------------
// Nodes.

Vector3D Model3DClass::GetNodePosition(int node) const {
  // An invalid node gives a default-built vector, so a caller that must tell it from a real
  // position has to check the index itself.
  return IsValidNode(node) ? nodes[node].position : Vector3D();
}
int Model3DClass::TestNodeFlag(int node, int32_t bits) const {
  return IsValidNode(node) && (nodes[node].flags & bits) != 0 ? 1 : 0;
}
int Model3DClass::SetNodeFlag(int node, int32_t bits) {
  if (!IsValidNode(node)) return 0;
  nodes[node].flags |= bits;
  modified = 1;
  return 1;
}
int Model3DClass::ClearNodeFlag(int node, int32_t bits) {
  if (!IsValidNode(node)) return 0;
  nodes[node].flags &= ~bits;
  modified = 1;
  return 1;
}

// ---------------------------------------------------------------------------
// Settings.

int Model3DClass::SetOption(int32_t mask, int on) {
  if (on) options |= mask; else options &= ~mask;
  // Reports the state after the change. When the mask has several bits, 1 means that at least one
  // of them is set.
  return (options & mask) != 0 ? 1 : 0;
}
int Model3DClass::SetOption2(int32_t mask, int on) {
  if (on) options2 |= mask; else options2 &= ~mask;
  return (options2 & mask) != 0 ? 1 : 0;
}

int Model3DClass::SetNodeDisplay(int on) {
  // Compares on and off as truth values, so asking for 2 while the mode is 1 does not run the
  // switch and its repaint again. The return value is the mode that SetNodeMode left.
  if ((on != 0) != (nodeEditing != 0)) SetNodeMode(on, 1);
  return nodeEditing;
}

const char* Model3DClass::GetValueChannelName(int channel) const {
  if (channel < 0 || channel > 2) return "[No Data]";
  // Translates the code stored for the channel, not the channel number. NewModel sets all three
  // codes to 0, which has no case, so a new model shows "[No Data]" for each channel.
  switch (valueChannelCodes[channel]) {
    case 1: return "Number Rays Hit";
    // \xB2 is the superscript two as a single byte of the Western Windows code page, not UTF-8, so
    // the text must be shown through that code page.
    case 10: return "Avg Daily Total (Wh/m\xB2)";
    case 11: return "Avg Daily Direct (Wh/m\xB2)";
    case 12: return "Avg Daily Diffuse (Wh/m\xB2)";
    case 20: return "Daylight Factor (%)";
    case 21: return "Daylight Level (Lux)";
    case 22: return "Daylight Autonomy (%)";
    case 23: return "Electric Light (Lux)";
    case 24: return "Sky Component (%)";
    case 30: return "Percentage Rays Hit (%)";
    case 31: return "Weighted Level";
    case 40: return "Temperature";
    case 41: return "Heat Gains";
    case 42: return "Flow Rate";
    default: return "[No Data]";
  }
}

const char* Model3DClass::GetHvacTypeName(int type) {
  switch (type) {
    case 0: return "None";
    case 1: return "Natural Vent.";
    case 2: return "Mixed Mode";
    case 3: return "Air Conditioning";
    case 4: return "Heating Only";
    case 5: return "Cooling Only";
    default: return "<<Varies>>";
  }
}
