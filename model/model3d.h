#pragma once
// The building model: three growable tables of zones, nodes and objects, the
// model settings that travel with a model file and the 15 object groups.
// Every part of the program reads and changes the records directly through
// the accessors; the model reaches the user interface only through its five
// callbacks (ModelInterface) and the message, undo and view hooks.
#include <cstdint>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "common/vector3d.h"
#include "common/work_feedback.h"
#include "model/child_lists.h"
#include "model/model_interface.h"
#include "model/model_records.h"
#include "common/record_table.h"

class SunPositionClass;
struct SelectionPropertySet;

// Set in `remoteCommand` while a DDE or script command runs: no questions,
// messages go to the error log (the progress bar still shows a long run).
constexpr int kRemoteCommand = 1762;

// Model options, first word.
enum ModelOption : int32_t {
  kOptGroupExtruded = 8,
  kOptLinksOff = 64,
  kOptNoCursorShapes = 128,
  kOptMoveAlongNormal = 256,
  kOptNoPlaneFromNodes = 512,
  kOptNoRecentre = 1024,
  kOptSaveWindows = 4096,
  kOptRecentFiles = 8192,
  kOptFixAlternates = 0x8000,
};

class Model3DClass {
 public:
  Model3DClass();
  virtual ~Model3DClass();
  Model3DClass(const Model3DClass&) = delete;
  Model3DClass& operator=(const Model3DClass&) = delete;

  // --- The five interface callbacks (slot order). They forward to the
  // connected ModelInterface; without one they do nothing (QuerySave: 1).
  virtual int QuerySave();
  virtual int UpdateInterface(int code);
  virtual int ShowStatus(const char* message, const char* detail);
  virtual void StepProgress(int step);
  virtual int SetProgress(float fraction);

  // --- Hooks to the program around the model (not owned; may be null).
  void SetInterface(ModelInterface* ui) { ui_ = ui; }
  void SetMessageSink(MessageSink* sink) { messages_ = sink; }
  void SetUndoSink(UndoSink* undo) { undo_ = undo; }
  void SetViewHooks(ViewHooks* view) { view_ = view; }
  void SetElementCatalog(ElementCatalog* catalog) { elements_ = catalog; }
  ModelInterface* Interface() const { return ui_; }
  MessageSink* Messages() const { return messages_; }
  UndoSink* Undo() const { return undo_; }
  ViewHooks* View() const { return view_; }
  ElementCatalog* Elements() const { return elements_; }
  // The feedback of the model's long work (links, imports): Esc through the
  // view hooks (the program's poll without a view), progress and status
  // through the callbacks above, and the program's abort flag.
  WorkFeedback& Feedback() { return feedback_; }

  // The message routine under the remote-mode rule: while a remote command
  // runs nothing is shown, the text goes to the error log and `remoteAnswer`
  // is returned (1 unless the caller says otherwise).
  int ShowMessage(const std::string& text, int buttons, int icon, int remoteAnswer = MessageSink::kResultOk);
  // The same rule for a box under the caller's own caption.
  int ShowCaptionedMessage(const std::string& caption, const std::string& text, int buttons, int icon,
                           int remoteAnswer = MessageSink::kResultOk);
  int ShowErrorMessage(const std::string& text, int kind);
  bool IsRemote() const { return remoteCommand == kRemoteCommand; }
  int StoreUndo(int step, int argument);

  // --- Empty model and release.
  int NewModel();
  int FreeModel();

  // --- Table accessors.
  int IsValidZone(int zone) const { return zones.IsValid(zone) ? 1 : 0; }
  int IsValidNode(int node) const { return nodes.IsValid(node) ? 1 : 0; }
  int IsValidObject(int object) const { return objects.IsValid(object) ? 1 : 0; }
  int GetZoneCount() const { return zones.Count(); }
  int GetNodeCount() const { return nodes.Count(); }
  int GetObjectCount() const { return objects.Count(); }
  int GetZoneCapacity() const { return zones.Capacity(); }
  int GetNodeCapacity() const { return nodes.Capacity(); }
  int GetObjectCapacity() const { return objects.Capacity(); }
  ZoneData* GetZone(int zone) { return IsValidZone(zone) ? &zones[zone] : nullptr; }
  NodeData* GetNode(int node) { return IsValidNode(node) ? &nodes[node] : nullptr; }
  ObjectData* GetObject(int object) { return IsValidObject(object) ? &objects[object] : nullptr; }
  const ZoneData* GetZone(int zone) const { return IsValidZone(zone) ? &zones[zone] : nullptr; }
  const NodeData* GetNode(int node) const { return IsValidNode(node) ? &nodes[node] : nullptr; }
  const ObjectData* GetObject(int object) const {
    return IsValidObject(object) ? &objects[object] : nullptr;
  }

  // Zones.
  const char* GetZoneName(int zone, int allFlag) const;
  int SetZoneName(int zone, char* text);
  int SetZoneName(int zone, std::string& text);
  int32_t GetZoneColour(int zone, int greyLocked) const;
  int SetZoneColour(int zone, int32_t colour);
  int IsZoneFlagSet(int zone, int32_t mask) const;
  int SetZoneFlag(int zone, int32_t mask);
  int ClearZoneFlag(int zone, int32_t mask);
  int IsZoneShown(int zone) const;
  int IsActiveThermalZone(int zone) const;
  int IsZoneEditable(int zone) const;
  float GetZoneValue(int zone, int index) const;
  // Stores one of the 24 zone values (0 volume, 1 surface area, 2 floor
  // area, ...); 0 for an invalid zone or index.
  int SetZoneProperty(int zone, int index, float value);
  // Stores the zone's volume, sets zone flag 1 and the given bits; false
  // for an invalid zone.
  bool SetZoneVolume(int zone, float volume, int32_t flagBits);
  float GetZoneDesignValue(int zone, int index) const;
  float SetZoneDesignValue(int zone, int index, float value);
  float GetZoneHeatingLoad(int zone, int month) const;
  float GetZoneCoolingLoad(int zone, int month) const;
  int GetZoneSystemType(int zone) const;

  // Objects.
  int GetObjectType(int object) const;
  int GetObjectZone(int object);
  int GetObjectMaterial(int object) const;
  int GetObjectAltMaterial(int object) const;
  int GetObjectShadingMask(int object) const;
  int GetObjectGroup(int object) const;
  int SetObjectMaterial(int object, int element, int both);
  int SetObjectAltMaterial(int object, int element);
  int SetObjectGroup(int object, int key);
  int GetObjectFirstNode(int object) const;
  int GetObjectNodeEnd(int object) const;
  int GetObjectNodeCount(int object) const;
  // The k-th node of the object (k < 0: its last node); -1 for an invalid
  // object or a k outside its range.
  int GetObjectNode(int object, int k) const;
  int NextObjectNode(int object, int node) const;
  int PreviousObjectNode(int object, int node) const;
  int GetObjectPlane(int object, PlaneEquation& out) const;
  int GetTargetZone(int object);
  int GetObjectSelection(int object) const;
  int IsObjectFlagSet(int object, int32_t mask) const;
  int SetObjectFlag(int object, int32_t bits);
  int ClearObjectFlag(int object, int32_t bits);
  int TestObjectFlagsBoth(int object, int32_t maskA, int32_t maskB) const;
  int IsObjectStateSet(int object, int32_t mask) const;
  int SetObjectState(int object, int32_t mask);
  int ClearObjectState(int object, int32_t mask);
  int InvalidateObjectZone(int object);
  int IsChildOf(int object, int parent) const;
  int IsChildOpening(int object, int parent) const;
  float GetObjectValue(int object, int index) const;
  int SetObjectValue(int object, int index, float value);
  float GetObjectArea(int object) const;
  float GetObjectExposedArea(int object) const;

  // Nodes.
  Vector3D GetNodePosition(int node) const;
  int TestNodeFlag(int node, int32_t bits) const;
  int SetNodeFlag(int node, int32_t bits);
  int ClearNodeFlag(int node, int32_t bits);

  // Settings.
  void SetWriteError(int flag) { writeError = flag; }
  void SetModified(int flag) { modified = flag; }
  int SetOption(int32_t mask, int on);
  int SetOption2(int32_t mask, int on);
  int IsOptionSet(int32_t mask) const { return (options & mask) != 0 ? 1 : 0; }
  int IsOption2Set(int32_t mask) const { return (options2 & mask) != 0 ? 1 : 0; }
  float GetSnapRadius() const { return snapRadius; }
  int SetNodeDisplay(int on);
  const char* GetValueChannelName(int channel) const;
  static const char* GetHvacTypeName(int type);

  // --- Editing of zones (model_editing.cpp).
  int AddZone(char* name);
  int AddZone(std::string& name);
  int DeleteZone(int zone, int notify);
  int CopyZoneRecord(int from, int to);
  int MoveZone(int from, int to);
  int FindZone(const char* name) const;
  int FindZoneByText(char* text, int start) const;
  int IsolateZone(int code);
  int DeselectZoneObjects(int zone);
  int ResetZoneCalculation(int zone);
  int SetSelectedZonesFlag(int flag);
  int GetSelectionZone(int firstOnMixed) const;
  int CopyDisplayedZone(ZoneData& out) const;

  // --- Editing of objects and nodes.
  int AddObject(int type, int32_t flags);
  // Grows the object and node tables at once to the capacities that adding
  // `objects` objects and `nodes` nodes one at a time would give them (a
  // table moves whole at every step); false, with nothing changed, when the
  // memory cannot be had (the additions then grow them as they go).
  bool ReserveForAdding(int objects, int nodes);
  int InsertObject(int position, int type, int32_t flags, int nodeCount);
  int DeleteObject(int object);
  // Object numbers kept outside the model (a diagram locked to an object,
  // say) follow insertions and deletions as the model's own links do; the
  // number of a deleted object becomes -1. The holder must outlive its
  // entry or stop following first.
  void FollowObjectIndex(int32_t* index);
  void StopFollowingObjectIndex(int32_t* index);
  // Renumbers the followed numbers through `map` (old number -> new, -1
  // for an object gone) after the tables were rebuilt in one pass.
  void RemapFollowedObjects(const std::vector<int32_t>& map);
  int CopyObjectRecord(int from, int to, int whole);
  int SetObjectType(int object, int type, int withMaterials);
  int AddObjectNode(int object, int k, float x, float y, float z);
  int InsertNode(int object, int k);
  int DeleteObjectNode(int object, int node);
  // Before a corner of an extruded outline goes: the side on the edge before
  // it is stretched to the next corner, the side on the edge after it goes.
  void FollowSidesOfRemovedNode(int& object, int& node);
  int FinishObject(int prompt, int undo);
  int DeleteMaterial(int element);
  int CountObjects(int32_t flagBits, int32_t tagBits, int zone) const;
  int CountMaterialUsers(int element) const;
  int FindObject(int after, int zone, int type, int32_t flagBits, int32_t tagBits) const;
  int GetZoneExtents(int zone, float min[3], float max[3]);
  void UpdateExtents();
  int ResetOrigin(float x, float y, float z);
  void CalcValueRange(int channel);
  // The legend colour of a value within the current value range.
  int32_t GetValueColour(float value) const;

  // --- Links between objects (object_links.cpp).
  int LinkObjects(int parent, int child, int32_t flags);
  int UnlinkObject(int child);
  int ReleaseChildren(int parent);
  int RemoveObjectConstraint(int child, int bits);
  int ResetNodeConstraint(int node);
  int UpdateLinks(int showProgress);
  int UpdateObjectLinks(int object);
  int FitOpeningToParent(int child);
  int FlattenObject(int object);
  int IsPointOnObjectPlane(int object, float x, float y, float z, float tolerance) const;
  int ConstrainNodePosition(int node, int object, Vector3D* point);
  int SetNodePosition(int node, int object, float x, float y, float z);
  int TryTransformObject(int object, const TransformData& t);

  // --- Linked children (child_lists.h). Calls visit(child) for every
  // linked child of `parent`, in object order: from the lists while a
  // ChildListScope keeps them fresh, else by a walk over every object. The
  // visit may change the records and take links away, but adds neither
  // links nor objects.
  template <class Visit>
  void ForEachLinkedChild(int parent, Visit visit) const {
    if (const ChildLists* lists = FreshChildLists()) {
      for (int c : lists->Of(parent))
        if (c != parent && IsChildOf(c, parent)) visit(c);
      return;
    }
    for (int c = 0; c < objects.Count(); ++c)
      if (c != parent && IsChildOf(c, parent)) visit(c);
  }
  // The lists while a scope keeps them fresh; null otherwise.
  const ChildLists* FreshChildLists() const {
    return childListDepth_ > 0 && !childListsStale_ && childLists_.ObjectCount() == objects.Count() ? &childLists_
                                                                                                     : nullptr;
  }
  // A link was made or objects were added, moved or removed: the lists are
  // stale until the next scope lists the children again.
  void ChildLinksChanged() const { childListsStale_ = true; }
  // False: scopes list nothing and every child walk goes over all objects
  // (the reference the tests compare the lists with).
  bool useChildLists = true;

  // --- Selection (selection.cpp).
  int SetObjectSelection(int object, int state);
  int SetNodeSelection(int node, int state);
  // The node's type byte; 0 for an invalid node.
  int SetNodeType(int node, int type);
  // The axis code of the object's stored plane: -1 before a plane was
  // worked out, and for an invalid object.
  int GetObjectPlaneAxis(int object) const;
  int SetNodeMode(int on, int repaint);
  int SelectObject(int object, int code);
  int SetGroupSelection(int key, int state);
  int PickNode(int node, int code);
  int SelectCoincidentNodes(int node);
  int GatherObjectProperties(SelectionPropertySet& set, int start);
  int ApplyObjectProperties(SelectionPropertySet& set);
  int GatherNodeProperties(SelectionPropertySet& set);
  int ApplyNodeProperties(SelectionPropertySet& set);
  int GatherSelectionOrientation(int same[2], float& azimuth, float& altitude);

  // --- Per-object geometry. The bodies live with the geometry code; the
  // editing and link code above calls them.
  int UpdateObjectGeometry(int object);
  // Every object's geometry in object order, parents finding their openings
  // through the child lists (one pass over the model).
  void UpdateAllObjectGeometry();
  void CalcObjectCentre(int object);
  float CalcObjectArea(int object);
  int UpdateObjectNormal(int object);
  int GetObjectNormalPoint(int object, Vector3D& out, float distance);
  int CalcBoundingSpheres();
  Vector3D GetObjectCentre(int object) const;
  int GetObjectExtents(int object, float min[3], float max[3], int extend) const;
  int GetObjectNodePoint(int object, int k, Vector3D& out) const;
  int GetObjectParentLink(int object) const;
  int IsPointInObject(int object, const Vector3D& p, int checkOpenings) const;
  int IsPointNearObjectEdge(int object, const Vector3D& p, float tolerance) const;
  int AreObjectsCoplanar(int objectA, int objectB, float tolerance) const;
  int SameSideOfObjectPlane(int object, const Vector3D& p1, const Vector3D& p2, float tolerance) const {
    return IsValidObject(object) ? ArePointsOnSameSide(objects[object].plane, p1, p2, tolerance) : 1;
  }
  Vector3D IntersectObjectPlane(int object, const Vector3D& p1, const Vector3D& p2) const;
  Vector3D ReflectVector(int object, const Vector3D& point) const;
  int IsObjectTransparent(int object) const;
  float GetObjectOrientation(int object, int kind);
  float GetObjectSunAngle(int object, const SunPositionClass& sun, int kind);
  float GetIncidenceAngle(int object, const Vector3D& target, const Vector3D& origin) const;

  // --- The tables. Records are addressed by index; growth moves them, so
  // pointers from the accessors are good until the next add.
  RecordTable<ZoneData> zones;
  RecordTable<NodeData> nodes;
  RecordTable<ObjectData> objects;

  // --- Model settings (defaults as at construction).
  int32_t spareOptions = 0;
  int32_t options = 0x8003;
  int32_t options2 = 2060;
  float snapRadius = 8.0f;
  int32_t baseColour = 0xFFFFFF;
  int32_t backgroundColour = 0;
  int32_t highlightColour = 0x00FFFF;
  int32_t sunPatchColour = 0xCCCCCC;
  int32_t shadowColour = 0x333333;
  int32_t errorColour = 0x0000FF;
  int32_t backgroundShown = 0;
  char backgroundPath[260] = {};
  float backgroundSize[2] = {10000.0f, 8000.0f};
  float backgroundPosition[2] = {0.0f, 0.0f};
  int32_t backgroundMode = 0;
  int32_t sketchMode = 1;
  float adjacencyTolerance = 1.0f;
  int32_t adjacencyStamp = -1;
  int32_t highlightWidth = 2;
  float sampleSpacing = 100.0f;
  float defaultExtrusion = 2400.0f;
  float offsetDistance = 100.0f;
  int32_t morphSteps = 10;
  int32_t terrainClass = 3;
  int32_t buildingType = -1;
  int32_t elementDetail = 1;
  int32_t displayMode = 0;
  int32_t nodeEditing = 0;
  int32_t currentNode = -1;
  int32_t drawType = 3;
  int32_t currentObject = -1;
  int32_t selectedCount = 0;
  int32_t selectedNodeCount = 0;
  int32_t cuttingPlane = -1;
  int32_t currentZone = 0;
  int32_t childLinking = 0;
  int32_t drawNodeType = 0;
  // The node InsertNode made last (operations that add through it mark it).
  int32_t lastInsertedNode = -1;
  float filletRadius = 100.0f;
  // The points per curve last asked for when a curve was rendered ("CurvePoints";
  // 0 until one was: the object's own count is offered then).
  float curvePoints = 0.0f;
  int32_t writeError = 0;
  int32_t remoteCommand = 0;
  int32_t animationState = 0;
  int32_t modified = 0;
  int32_t valueChannelCodes[3] = {0, 0, 0};
  int32_t calcOptions = 1;
  float valueRangeMax = 0.0f;
  float valueRangeMin = 0.0f;
  int32_t valueChannel = 0;
  ObjectGroup groups[15];
  // The model grid colour (a user setting): the colour of locked zones.
  int32_t gridColour = 0x808080;
  // The zone shown in the zone panel (set by IsolateZone).
  int32_t displayedZone = 0;
  // Whether a background image is loaded (the image itself belongs to the
  // view layer).
  int32_t backgroundLoaded = 0;

 private:
  // Grows the node table for one more node; false (after the message) when
  // it cannot.
  bool ReserveNode();
  // Re-points every index that names an object after object `a` was removed.
  void ReindexAfterObjectDelete(int a, int removedNodes, int firstNode, int lastNode);
  std::vector<int32_t*> followedObjects_;

  friend class ChildListScope;
  mutable ChildLists childLists_;
  mutable int childListDepth_ = 0;
  mutable bool childListsStale_ = true;

  ModelInterface* ui_ = nullptr;
  MessageSink* messages_ = nullptr;
  UndoSink* undo_ = nullptr;
  ViewHooks* view_ = nullptr;
  ElementCatalog* elements_ = nullptr;
  WorkFeedback feedback_;
};

// Growth step of the object table by the number of objects it holds, and
// the capacity those steps give a table of `capacity` records holding
// `count` objects after `added` more are added one at a time (the model
// file writes every allocated record, so a reader that sizes the table its
// own way sets it back to this).
int ObjectGrowthStep(int count);
int ObjectTableCapacityAfterAdding(int capacity, int count, int added);

// The distance from a point to an object: its plane for a closed surface,
// else its centre; 0 for an invalid object.
float DistanceToObject(Model3DClass& model, int object, float x, float y, float z);
