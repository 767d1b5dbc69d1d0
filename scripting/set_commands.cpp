// set.: values of the project, the model's zones, objects and nodes, the
// library's elements, the selected objects and the attribute display.
// Indices are checked before anything changes; texts are cut to their
// fields; numbers that cannot be read keep the values they replace.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "canvas/edit_cursor.h"
#include "commands/interface_events.h"
#include "commands/program_interface.h"
#include "common/undo_step_codes.h"
#include "common/colour_blend.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/selection_count.h"
#include "model/object_transforms.h"
#include "model/project_info.h"
#include "model/selection.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/small_operations.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace {

using olx::scripting::words::kElementTypes;

// The building types the project information offers (0..4).
constexpr int kBuildingTypes = 5;
// The project texts' fields in the model file (characters, without the NUL).
constexpr std::size_t kJobNameLength = 63, kReferenceLength = 31, kDescriptionLength = 127, kClientLength = 31;
// The zone's values and design values.
constexpr std::size_t kZoneValueSlots = 24, kZoneDesignSlots = 12;

std::string Cut(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, std::min(text.size(), length)));
}

// The key after a subject: the text after the subject's letters.
std::string_view KeyAfter(std::string_view verb, const CommandWord& subject) {
  return verb.substr(std::min<std::size_t>(verb.size(), std::size_t(subject.significant)));
}

// An element type word or number of the type range; -1 when it is neither.
int ElementType(std::string_view text) {
  const int type = LookupKeyword(text, kElementTypes);
  return IsValidElementType(type) ? type : -1;
}

}  // namespace

int ScriptInterpreter::FindMaterial(std::string_view text) const {
  const std::string_view word = FirstWord(text);
  if (word.empty()) return -1;
  const LibraryClass& library = program_.Library();
  const int found = library.FindElement(word);
  if (found >= 0) return found;
  if (word[0] < '0' || word[0] > '9') return -1;
  int index = -1;
  ReadInts(word, &index, 1);
  return library.IsValidIndex(index) ? index : -1;
}

int ScriptInterpreter::Set(const Command& c) {
  const CommandWord* subject = FindCommandWord(words::SetSubjects(), c.verb);
  if (!subject) return 0;
  const std::string_view key = KeyAfter(c.verb, *subject);
  switch (SetSubject(subject->id)) {
    case SetSubject::kProject: return SetProject(c, key);
    case SetSubject::kModel: return SetModel(c, key);
    case SetSubject::kZone: return SetZone(c, key);
    case SetSubject::kObject: return SetObject(c, key);
    case SetSubject::kNode: return SetNode(c, key);
    case SetSubject::kMaterial: return SetMaterial(c, key);
    case SetSubject::kSelection: return SetSelected(c, key);
    case SetSubject::kAttribute: return SetAttribute(c, key);
    case SetSubject::kGrid: return SetGrid(c, key);
    case SetSubject::kGrid3D: return SetGrid3D(c, key);
    case SetSubject::kGraph: return SetWindowSize(c, key, false);
    case SetSubject::kSunPath: return SetWindowSize(c, key, true);
    case SetSubject::kShading: return SetShading(c, key);
    case SetSubject::kWeather: return SetWeather(c, key);
    // The settings of the grid, the windows, the views, rays, shadows, the
    // site's clock and the model script come with their own words.
    default: return SetViewsAndSite(c, subject->id, key);
  }
}

int ScriptInterpreter::SetProject(const Command& c, std::string_view key) {
  const CommandWord* w = FindCommandWord(words::ProjectKeys(), key);
  ProjectInfo* info = program_.ProjectInformation();
  if (!w) return 0;
  const std::string_view text = c.args;
  Model3DClass& m = program_.Model();
  switch (ProjectKey(w->id)) {
    case ProjectKey::kType: {
      int type = -1;
      if (ReadInts(text, &type, 1) != 1 || type < 0 || type >= kBuildingTypes) return 0;
      if (!testMode) m.buildingType = type;
      break;
    }
    case ProjectKey::kPartL: {
      std::int32_t* options = program_.PartLOptions();
      const int bit = LookupKeyword(text, words::kPartLOptions);
      if (!options || bit <= 0) return 0;
      if (testMode) return 1;
      if (ParseFlag(NextWord(text), 1))
        *options |= bit;
      else
        *options &= ~bit;
      return 1;
    }
    default: {
      if (!info) return 0;
      if (testMode) return 1;
      switch (ProjectKey(w->id)) {
        case ProjectKey::kTitle: info->jobName = Cut(text, kJobNameLength); break;
        case ProjectKey::kReference: info->reference = Cut(text, kReferenceLength); break;
        case ProjectKey::kDescription: info->description = Cut(text, kDescriptionLength); break;
        case ProjectKey::kClient: info->client = Cut(text, kClientLength); break;
        case ProjectKey::kNotes: info->notes = std::string(text); break;
        case ProjectKey::kNote:
          if (!info->notes.empty() && info->notes.back() != '\n') info->notes += "\r\n";
          info->notes += std::string(text);
          break;
        default: break;
      }
    }
  }
  if (!testMode) m.modified = 1;
  return 1;
}

int ScriptInterpreter::SetModel(const Command& c, std::string_view key) {
  // set.model.dir: the folder relative paths of later commands resolve
  // against (the process's working folder is left alone).
  if (!MatchesWord(key, "dir", 3)) return 0;
  const std::string_view folder = TrimBlanks(c.args);
  if (folder.size() <= 1) return 0;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(std::string(folder), ec);
  if (ec || !std::filesystem::is_directory(path, ec)) return 0;
  baseFolder_ = path.string();
  return 1;
}

int ScriptInterpreter::SetZone(const Command& c, std::string_view key) {
  Model3DClass& m = program_.Model();
  int zone = -1;
  ReadInts(c.args, &zone, 1);
  if (!m.IsValidZone(zone)) return 0;
  const std::string_view rest = NextWord(c.args);
  const CommandWord* w = FindCommandWord(words::ZoneKeys(), key);
  ZoneData& z = m.zones[zone];
  auto flag = [&](int32_t bit, int result) {
    if (testMode) return result;
    const int32_t before = z.flags;
    if (ParseFlag(rest, 1))
      m.SetZoneFlag(zone, bit);
    else
      m.ClearZoneFlag(zone, bit);
    // A zone turned thermal or off has adjacencies of the other state: they
    // are worked out again at the next thermal calculation, as when the
    // zone panel changes the same flags.
    if ((bit == kZoneThermal || bit == kZoneOff) && z.flags != before) m.ClearZoneFlag(zone, kZoneCalcDone);
    m.UpdateInterface(olx::app::kEvZoneState);
    return result;
  };
  if (!w) {
    // Any other key: a zone property or zone value by its word.
    const int code = LookupKeyword(key, words::kZoneProperties);
    float value = 0.0f;
    if (code < 0 || ReadFloats(rest, &value, 1) != 1) return 0;
    if (code < 100 && std::size_t(code) >= kZoneValueSlots) return 0;
    if (code >= 100 && std::size_t(code - 100) >= kZoneDesignSlots) return 0;
    if (testMode) return 1;
    if (code < 100)
      m.SetZoneProperty(zone, code, value);
    else
      m.SetZoneDesignValue(zone, code - 100, value);
    m.modified = 1;
    return 1;
  }
  if (ZoneKey(w->id) == ZoneKey::kSelect) {
    if (!window_.cursor) return 0;
    window_.cursor->UpdateSelection(ParseFlag(rest, 1) ? -6 : 6, zone);
    return 2;
  }
  switch (ZoneKey(w->id)) {
    case ZoneKey::kHidden: return flag(kZoneHidden, 2);
    case ZoneKey::kLocked: return flag(kZoneLocked, 2);
    case ZoneKey::kThermal: return flag(kZoneThermal, 1);
    case ZoneKey::kOff: return flag(kZoneOff, 2);
    default: break;
  }
  if (testMode) return w->result[0] == '2' ? 2 : 1;
  switch (ZoneKey(w->id)) {
    case ZoneKey::kCurrent:
      m.currentZone = zone;
      m.UpdateInterface(olx::app::kEvZoneState);
      return 1;
    case ZoneKey::kName: {
      std::string name(rest);
      m.SetZoneName(zone, name);
      m.UpdateInterface(olx::app::kEvZones);
      return 1;
    }
    case ZoneKey::kColour: {
      std::int32_t colours[3] = {z.color, z.shadowColor, z.reflectColor};
      ReadHex(rest, colours, 3);
      z.color = colours[0] & 0xFFFFFF;
      z.shadowColor = colours[1] & 0xFFFFFF;
      z.reflectColor = colours[2] & 0xFFFFFF;
      m.modified = 1;
      m.UpdateInterface(olx::app::kEvZones);
      return 2;
    }
    case ZoneKey::kRandomColour:
      m.SetZoneColour(zone, std::int32_t(RandomPaleColour(55)));
      m.UpdateInterface(olx::app::kEvZones);
      return 2;
    case ZoneKey::kActivity: {
      const int activity = LookupKeyword(rest, words::kZoneActivities);
      if (activity < 0 || activity > 3) return 0;
      z.occupantActivity = activity;
      m.modified = 1;
      return 1;
    }
    case ZoneKey::kSystem: {
      const int system = LookupKeyword(rest, words::kZoneSystems);
      if (system < 0 || system > 5) return 0;
      z.systemType = system;
      m.modified = 1;
      return 1;
    }
    case ZoneKey::kOccupancy: {
      int v[3] = {z.occupants, z.percentageFull, z.seatingType};
      ReadInts(rest, v, 3);
      for (int& x : v) x = std::clamp(x, 0, 65535);
      z.occupants = std::uint16_t(v[0]);
      z.percentageFull = std::uint16_t(v[1]);
      z.seatingType = std::uint16_t(v[2]);
      m.modified = 1;
      return 1;
    }
    case ZoneKey::kSchedules: {
      std::int32_t* fields[3] = {&z.occupantSchedule, &z.ventilationSchedule, &z.sensibleSchedule};
      int v[3] = {*fields[0], *fields[1], *fields[2]};
      const int read = ReadInts(rest, v, 3);
      const int count = program_.Schedules().GetCount();
      // A schedule the library does not hold is refused (-1: none).
      for (int i = 0; i < read; ++i)
        if (v[i] < -1 || v[i] >= count) return 0;
      for (int i = 0; i < 3; ++i) *fields[i] = v[i];
      m.modified = 1;
      return 1;
    }
    case ZoneKey::kOperation: {
      // Four hours of the day, as get.zone.oper answers them and the
      // thermal calculation reads them: weekday start, weekday stop, weekend
      // start, weekend stop (the record holds stops first). Hours not given
      // keep theirs; a text without a number changes nothing.
      std::int8_t* fields[4] = {&z.systemWeekdayStart, &z.systemWeekdayStop, &z.systemWeekendStart,
                               &z.systemWeekendStop};
      int v[4] = {};
      const int read = ReadInts(rest, v, 4);
      if (read == 0) return 0;
      for (int i = 0; i < read; ++i) *fields[i] = std::int8_t(std::clamp(v[i], 0, 24));
      m.modified = 1;
      return 1;
    }
    default: return 0;
  }
}

int ScriptInterpreter::SetObject(const Command& c, std::string_view key) {
  Model3DClass& m = program_.Model();
  const CommandWord* w = FindCommandWord(words::ObjectKeys(), key);
  auto finishDrawing = [&] {
    EditCursorClass* cursor = window_.cursor;
    if (cursor && cursor->GetToolMode() == kToolAddObject && m.IsValidObject(m.currentObject)) m.FinishObject(0, 0);
  };
  if (w && ObjectKey(w->id) == ObjectKey::kDone) {
    finishDrawing();
    return 1;
  }
  int object = -1;
  ReadInts(c.args, &object, 1);
  if (!m.IsValidObject(object)) return 0;
  const std::string_view rest = NextWord(c.args);
  if (!w) {
    const int code = LookupKeyword(key, words::kObjectValues);
    float value = 0.0f;
    if (code < 0 || code > 7 || ReadFloats(rest, &value, 1) != 1) return 0;
    if (!testMode) m.SetObjectValue(object, code, value);
    return 1;
  }
  switch (ObjectKey(w->id)) {
    case ObjectKey::kSelect: {
      ObjectData& o = m.objects[object];
      const bool select = ParseFlag(rest, 1) != 0;
      if (!window_.cursor) {
        m.SetObjectSelection(object, select ? kSelected : kNotSelected);
        RecountSelection(m);  // without the window's cursor the counts follow here
        if (select) m.currentObject = object;
        return 1;
      }
      if (select && o.state != kSelected) {
        o.state = kBeingSelected;
        m.currentObject = object;
      } else if (!select && o.state == kSelected) {
        o.state = kBeingDeselected;
      }
      window_.cursor->CommitSelection(1);
      // The commit draws nothing for another program or a script, nor
      // tells anyone: the count, the side panel and the buttons that follow
      // the selection (the grid's fit button) are told here, as after a
      // selection by the mouse.
      m.UpdateInterface(olx::app::kEvSelection);
      if (window_.redrawView) window_.redrawView();
      return 1;
    }
    case ObjectKey::kFlag:
    case ObjectKey::kTag: {
      int bits = 0;
      ReadInts(rest, &bits, 1);
      if (bits <= 0) return 0;
      if (testMode) return 1;
      const bool set = ParseFlag(NextWord(rest), 1) != 0;
      if (ObjectKey(w->id) == ObjectKey::kFlag)
        set ? m.SetObjectFlag(object, bits) : m.ClearObjectFlag(object, bits);
      else
        set ? m.SetObjectState(object, bits) : m.ClearObjectState(object, bits);
      m.modified = 1;
      return 1;
    }
    case ObjectKey::kNodePosition: {
      // The node number is checked against the object's own nodes.
      int k = -1;
      if (ReadInts(rest, &k, 1) != 1 || k < 0 || k >= m.GetObjectNodeCount(object)) return 0;
      const int node = m.GetObjectNode(object, k);
      if (!m.IsValidNode(node)) return 0;
      Vector3D& p = m.nodes[node].position;
      float v[3] = {p.x, p.y, p.z};
      ReadFloats(NextWord(rest), v, 3);
      if (testMode) return 2;
      p = {v[0], v[1], v[2]};
      m.UpdateObjectGeometry(object);
      m.modified = 1;
      return 2;
    }
    default: break;
  }
  if (testMode) {
    if (ObjectKey(w->id) == ObjectKey::kGeometry) finishDrawing();
    return w->result[0] == '2' ? 2 : 1;
  }
  switch (ObjectKey(w->id)) {
    case ObjectKey::kCurrent:
      m.currentObject = object;
      return 1;
    case ObjectKey::kType: {
      const int type = ElementType(rest);
      if (type < 0) return 0;
      m.SetObjectType(object, type, ParseFlag(NextWord(rest), 1));
      return 1;
    }
    case ObjectKey::kMaterial: {
      const int element = FindMaterial(rest);
      if (element < 0) return 0;
      m.SetObjectMaterial(object, element, ParseFlag(NextWord(rest), 0));
      // The open OpenGL view draws a closed surface by its mark: the new
      // material decides whether it goes to the transparent pass.
      OpenGLCommandTarget* gl = window_.openGL;
      if (gl && gl->WindowExists() && gl->WindowShown()) {
        ObjectData& o = m.objects[object];
        if ((o.flags & (kObjSurface | kObjClosed)) == (kObjSurface | kObjClosed) && m.IsObjectTransparent(object))
          o.flags |= kObjOpenGL;
        else
          o.flags &= ~kObjOpenGL;
      }
      return 1;
    }
    case ObjectKey::kAlternate: {
      const int element = FindMaterial(rest);
      if (element < 0) return 0;
      m.SetObjectAltMaterial(object, element);
      return 1;
    }
    case ObjectKey::kVector: {
      float v[3] = {0.0f, 0.0f, 0.0f};
      ReadFloats(rest, v, 3);
      const std::int32_t all = kObjExtrusionParent | kObjExtrudeDefault | kObjHasChildren;
      if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > 0.1f || (m.objects[object].flags & all) == all) {
        ExtrudeObject(m, object, v[0], v[1], v[2]);
        // A new vector of an extrusion moves its sides through their node
        // constraints, as the Selection page's vector cells do.
        m.UpdateLinks(1);
      }
      // The extrusion selects its base and marks what it made as being
      // selected (the sides it kept as not selected): settled here as a
      // click settles them, so that nothing is left half selected, and
      // the counts follow.
      for (int i = 0; i < m.GetObjectCount(); ++i) {
        ObjectData& o = m.objects[i];
        if (o.state == kBeingSelected) o.state = kSelected;
        else if (o.state == kBeingDeselected) o.state = kNotSelected;
      }
      RecountSelection(m);
      m.UpdateInterface(olx::app::kEvSelection);
      return 2;
    }
    case ObjectKey::kGeometry:
      finishDrawing();
      m.UpdateObjectGeometry(object);
      return 1;
    default: return 0;
  }
}

int ScriptInterpreter::SetNode(const Command& c, std::string_view key) {
  Model3DClass& m = program_.Model();
  int node = -1;
  ReadInts(c.args, &node, 1);
  if (!m.IsValidNode(node)) return 0;
  const CommandWord* w = FindCommandWord(words::NodeKeys(), key);
  if (!w) return 0;
  const std::string_view rest = NextWord(c.args);
  NodeData& n = m.nodes[node];
  switch (NodeKey(w->id)) {
    case NodeKey::kSelect:
      m.SetNodeSelection(node, ParseFlag(rest, 1) ? kSelected : kNotSelected);
      // The count follows, so that commands on the selected nodes see it.
      RecountSelection(m);
      return 2;
    case NodeKey::kType: {
      const int type = LookupKeyword(rest, words::kNodeTypes);
      if (type < 0 || type > 8) return 0;
      int link = n.link;
      if (type >= 1 && type <= 4) {
        if (ReadInts(NextWord(rest), &link, 1) != 1) return 0;
        // A link names the parent object of a constrained node and another
        // node otherwise: one that is not there is refused.
        const bool valid = type == kNodeConstrained ? m.IsValidObject(link) != 0
                                                    : link == -1 || (m.IsValidNode(link) && link != node);
        if (!valid) return 0;
      }
      if (testMode) return 1;
      n.type = type;
      m.modified = 1;
      if (type >= 1 && type <= 4) SetNodeLink(m, node, link);
      return 1;
    }
    case NodeKey::kPosition: {
      float v[3] = {n.position.x, n.position.y, n.position.z};
      ReadFloats(rest, v, 3);
      if (testMode) return 2;
      n.position = {v[0], v[1], v[2]};
      m.modified = 1;
      return 2;
    }
  }
  return 0;
}

int ScriptInterpreter::SetMaterial(const Command& c, std::string_view key) {
  LibraryClass& library = program_.Library();
  int element = -1;
  ReadInts(c.args, &element, 1);
  if (!library.IsValidIndex(element)) return 0;
  const std::string_view rest = NextWord(c.args);
  ElementRecord& e = *library.GetElement(element);
  const CommandWord* w = FindCommandWord(words::MaterialKeys(), key);
  if (!w) {
    const int code = LookupKeyword(key, words::kMaterialValues);
    float value = 0.0f;
    if (code < 0 || ReadFloats(rest, &value, 1) != 1) return 0;
    if (!testMode) library.SetElementProperty(element, code, value);
    return 1;
  }
  switch (MaterialKey(w->id)) {
    case MaterialKey::kType: {
      const int type = ElementType(rest);
      if (type < 0) return 0;
      if (!testMode) e.type = type;
      return 1;
    }
    case MaterialKey::kName:
      if (!testMode) SetElementName(library, element, rest);
      return 1;
    case MaterialKey::kDescription:
      if (!testMode) CopyToField(e.description, sizeof e.description, rest);
      return 1;
    case MaterialKey::kDefault:
      if (!testMode) library.SetDefaultElement(element);
      return 1;
    case MaterialKey::kCostUnit: {
      const int unit = LookupKeyword(rest, words::kCostUnits);
      if (unit < 0 || unit > 2) return 0;
      if (!testMode) e.costMeasure = unit;
      return 1;
    }
    case MaterialKey::kReflectance: {
      float v[2] = {ColourLuminance(e.internalColour), ColourLuminance(e.externalColour)};
      ReadFloats(rest, v, 2);
      if (testMode) return 1;
      if (v[0] >= 0.0f && v[0] <= 1.0f) e.internalColour = ScaleColourToLuminance(e.internalColour, v[0]);
      if (v[1] >= 0.0f && v[1] <= 1.0f) e.externalColour = ScaleColourToLuminance(e.externalColour, v[1]);
      return 1;
    }
    case MaterialKey::kColour: {
      std::int32_t v[2] = {e.internalColour, e.externalColour};
      ReadHex(rest, v, 2);
      if (testMode) return 1;
      e.internalColour = v[0] & 0xFFFFFF;
      e.externalColour = v[1] & 0xFFFFFF;
      return 1;
    }
    case MaterialKey::kData: {
      int index = -1;
      float value = 0.0f;
      ReadInts(rest, &index, 1);
      // An index outside the 38 data values changes nothing.
      if (ReadFloats(NextWord(rest), &value, 1) == 1 && !testMode) SetElementData(library, element, index, value);
      return 1;
    }
  }
  return 0;
}

int ScriptInterpreter::SetSelected(const Command& c, std::string_view key) {
  Model3DClass& m = program_.Model();
  const CommandWord* w = FindCommandWord(words::SelectedKeys(), key);
  const std::string_view rest = c.args;
  if (!w) {
    const int code = LookupKeyword(key, words::kObjectValues);
    float value = 0.0f;
    if (code < 0 || code > 7 || ReadFloats(rest, &value, 1) != 1) return 0;
    if (testMode) return 1;
    SelectionPropertySet set;
    if (m.GatherObjectProperties(set, 0) == 0) return 1;
    set.object.Value(code) = value;
    set.fieldMask = 0;
    set.flagMask = set.tagMask = 0;
    static constexpr std::int32_t kChanged[8] = {0, 0, 0, 0, kFieldAttribute0, kFieldAttribute1, kFieldAttribute2,
                                                 kFieldLastAttribute};
    set.fieldMask = kChanged[code];
    m.ApplyObjectProperties(set);
    return 1;
  }
  int type = -1, element = -1, both = 1;
  switch (SelectedKey(w->id)) {
    case SelectedKey::kType:
      type = ElementType(rest);
      if (type < 0) return 0;
      both = ParseFlag(NextWord(rest), 1);
      break;
    case SelectedKey::kMaterial:
    case SelectedKey::kAlternate:
      element = FindMaterial(rest);
      if (element < 0) return 0;
      both = ParseFlag(NextWord(rest), 1);
      break;
  }
  if (testMode || m.selectedCount <= 0) return 1;
  m.StoreUndo(kUndoObjectRecords, 0);
  for (int i = m.GetObjectCount() - 1; i >= 0; --i) {
    if (m.objects[i].state != kSelected) continue;
    switch (SelectedKey(w->id)) {
      case SelectedKey::kType: m.SetObjectType(i, type, both); break;
      case SelectedKey::kMaterial: m.SetObjectMaterial(i, element, both); break;
      case SelectedKey::kAlternate: m.SetObjectAltMaterial(i, element); break;
    }
  }
  return 1;
}

int ScriptInterpreter::SetAttribute(const Command& c, std::string_view key) {
  const CommandWord* w = FindCommandWord(words::AttributeKeys(), key);
  if (!w) return 0;
  AttributeDisplay& a = attributes;
  switch (AttributeKey(w->id)) {
    case AttributeKey::kType:
    case AttributeKey::kScale: {
      // The model's value channels and range are what the canvas colours by
      // and the Display menu names, so a script changes those.
      Model3DClass& m = program_.Model();
      if (AttributeKey(w->id) == AttributeKey::kType) {
        int v[2] = {-1, 0};
        if (ReadInts(c.args, v, 2) < 1 || v[0] < 0 || v[0] > 2) return 0;
        m.valueChannelCodes[v[0]] = v[1];
      } else {
        float v[2] = {m.valueRangeMin, m.valueRangeMax};
        ReadFloats(c.args, v, 2);
        m.valueRangeMin = v[0];
        m.valueRangeMax = v[1];
      }
      a.legendShown = false;
      if (m.View()) m.View()->HideValueLegend();
      if (window_.redrawView) window_.redrawView();
      return 2;
    }
    case AttributeKey::kFlags:
    case AttributeKey::kFlag: {
      Model3DClass& m = program_.Model();
      const int32_t was = m.calcOptions;
      if (AttributeKey(w->id) == AttributeKey::kFlags) {
        m.calcOptions = ReadWhole(c.args, m.calcOptions);
      } else {
        const int bit = LookupKeyword(c.args, words::kAttributeFlags);
        if (bit >= 0) {
          if (ParseFlag(NextWord(c.args), 1))
            m.calcOptions |= bit;
          else
            m.calcOptions &= ~bit;
        }
      }
      // The values drawn on the canvas follow the word at once.
      if (m.calcOptions != was && window_.redrawView) window_.redrawView();
      return 2;
    }
  }
  return 0;
}

}  // namespace olx::scripting
