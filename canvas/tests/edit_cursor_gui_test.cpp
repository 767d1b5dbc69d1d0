// The editing cursor's tools and drag states: the transition table as cases,
// each run on a fresh small model (two squares side by side and a third
// stacked over the first), plus the tool entry rules and status captions.
#include <functional>

#include "support/edit_fixture.h"

namespace {

// Model (1500, 1000): the middle of the bottom edge of A (and of C above it).
constexpr int kEdgeX = 150, kEdgeY = 200;
// A node shared in plan by A and C: model (1000, 1000).
constexpr int kNodeX = 100, kNodeY = 200;
// Ten model units to a pixel puts x = 50 at model 500, left of A and C, which start at 1000. The
// cases move at most 30 pixels right of it, to x = 80, so those presses still touch no object.
constexpr int kEmptyX = 50, kEmptyY = 280;

// A and C have the same outline in plan, so a press on their shared edge has two candidates to
// cycle through, while B has no rival. The cases depend on both situations.
struct Scene : EditBench {
  Scene() {
    a = Square(1000, 1000, 2000, 2000);
    b = Square(2500, 1000, 3500, 2000);
    c = Square(1000, 1000, 2000, 2000, 3000.0f);
  }
  // Modifier 0 replaces the selection, and the commit lets the cursor take the change over. Doing
  // this without a mouse press matters: a press on an object would leave the cursor in kDragCycle
  // before the case has begun.
  void Select(int object) {
    model.SelectObject(object, 0);
    cursor.CommitSelection(0);
  }
  // Sets the node state by hand instead of by a click. The mode flag, the node's state and the
  // count have to agree, so change them together. The cases reach this node by pressing at kNodeX,
  // kNodeY.
  void SelectFirstNode(int object) {
    Select(object);
    model.nodeEditing = 1;
    model.nodes[model.objects[object].firstNode].state = kSelected;
    model.selectedNodeCount = 1;
  }
  int a = -1, b = -1, c = -1;
};

// One row: run drives the scene, then tool and drag are the modes the cursor must be in
// afterwards. The lambdas capture nothing and get the scene as an argument, so the rows hold no
// state between runs.
struct Transition {
  const char* name;
  std::function<void(Scene&)> run;
  int tool;
  int drag;
  // Optional. A row that stops after drag leaves this empty, and the runner tests it first because
  // calling an empty std::function throws.
  std::function<void(Scene&)> check = {};
};

// The table is built on the first call and shared from then on. Rows may stand in any order, since
// none relies on what another did.
const std::vector<Transition>& Transitions() {
  static const std::vector<Transition> table = {
      {"select: a press on empty canvas starts a rubber band", [](Scene& s) { s.Press(kEmptyX, kEmptyY); },
       kToolSelect, kDragRubberBand},
      {"select: the release ends the rubber band",
       [](Scene& s) { s.Drag(kEmptyX, kEmptyY, kEmptyX + 20, kEmptyY + 10); }, kToolSelect, kDragNone},
      {"select: a press on an object selects it and starts cycling", [](Scene& s) { s.Press(kEdgeX, kEdgeY); },
       kToolSelect, kDragCycle,
       [](Scene& s) {
         // C lies under the same point, yet A alone is selected and current. The cycling cases
         // below start from this result.
         EXPECT_EQ(s.Selected(), std::vector<int>{s.a});
         EXPECT_EQ(s.model.currentObject, s.a);
       }},
      {"select: a plain press on a selected object cycles at once",
       [](Scene& s) {
         s.Select(s.b);
         // Calls MouseDown directly to check its result: it is 0 although the press does start a
         // drag state. B is the sole candidate here, so cycling leaves it selected.
         EXPECT_EQ(s.cursor.MouseDown(s.PX(3000), s.PY(1000)), 0);
       },
       kToolSelect, kDragCycle, [](Scene& s) { EXPECT_EQ(s.Selected(), std::vector<int>{s.b}); }},
      {"select: dragging down 21 pixels selects the next object under the press",
       [](Scene& s) {
         s.Press(kEdgeX, kEdgeY);
         // 21 pixels is the first distance past the limit of 20, so the selection steps once, from
         // A to C.
         s.cursor.MouseMove(kEdgeX, kEdgeY + 21);
       },
       kToolSelect, kDragCycle, [](Scene& s) { EXPECT_EQ(s.Selected(), std::vector<int>{s.c}); }},
      {"select: dragging up 21 pixels selects the previous one (wrapping)",
       [](Scene& s) {
         s.Press(kEdgeX, kEdgeY);
         // With two candidates, one step back from A wraps round to C, the same object that one
         // step forward gives.
         s.cursor.MouseMove(kEdgeX, kEdgeY - 21);
       },
       kToolSelect, kDragCycle, [](Scene& s) { EXPECT_EQ(s.Selected(), std::vector<int>{s.c}); }},
      {"select: 20 pixels do not cycle yet",
       [](Scene& s) {
         s.Press(kEdgeX, kEdgeY);
         // The limit itself does not count: at exactly 20 pixels A stays selected, and one pixel
         // more would step to C.
         s.cursor.MouseMove(kEdgeX, kEdgeY + 20);
       },
       kToolSelect, kDragCycle, [](Scene& s) { EXPECT_EQ(s.Selected(), std::vector<int>{s.a}); }},
      {"select: the release ends cycling",
       [](Scene& s) {
         s.Press(kEdgeX, kEdgeY);
         s.cursor.MouseUp();
       },
       kToolSelect, kDragNone},
      {"node mode: a plain press on a selected node starts moving it",
       [](Scene& s) {
         s.SelectFirstNode(s.a);
         s.Press(kNodeX, kNodeY);
       },
       kToolSelect, kDragNode},
      {"node mode: the next press applies the node move and ends",
       [](Scene& s) {
         s.SelectFirstNode(s.a);
         s.Press(kNodeX, kNodeY);
         // The move is finished by a second press, which may be far from the node and over
         // nothing. It is used up by applying the move, so no rubber band starts at this empty
         // spot.
         EXPECT_EQ(s.cursor.MouseDown(kEmptyX, kEmptyY), 0);
       },
       kToolSelect, kDragNone,
       [](Scene& s) {
         // One move for the two presses: the first merely picks the node up.
         EXPECT_EQ(s.host.nodeMoves, 1);
         EXPECT_EQ(s.ui.undo.back().first, kUndoTransformNodes);
       }},
      {"transform: a press on the origin marker drags the origin",
       [](Scene& s) {
         s.Select(s.a);
         s.cursor.SetOriginMarker(500, 2500, 0);
         s.cursor.StartTool(kToolTransform, 0, 0);
         // Three pixels right and two up of the marker still grabs it, so the hit test has some
         // tolerance. The marker stands clear of A, at model (500, 2500).
         s.Press(s.PX(500) + 3, s.PY(2500) - 2);
       },
       kToolTransform, kDragOrigin},
      {"transform: a press elsewhere starts the transform drag",
       [](Scene& s) {
         s.Select(s.a);
         s.cursor.StartTool(kToolTransform, 0, 0);
         s.Press(kEdgeX, kEdgeY);
       },
       kToolTransform, kDragTransform},
      {"transform: the next press applies it and arms again",
       [](Scene& s) {
         s.Select(s.a);
         s.cursor.StartTool(kToolTransform, 0, 0);
         s.Press(kEdgeX, kEdgeY);
         // 30 pixels are 300 model units, so there is a real displacement to apply. Afterwards the
         // tool is armed, not ended, and a further press would start another transform.
         s.cursor.MouseMove(kEdgeX + 30, kEdgeY);
         EXPECT_EQ(s.cursor.MouseDown(kEdgeX + 30, kEdgeY), 0);
       },
       kToolTransform, kDragArmed,
       [](Scene& s) {
         ASSERT_EQ(s.host.transforms.size(), 1u);
         EXPECT_EQ(s.ui.undo.back(), std::make_pair(5010, 0));
       }},
      {"transform: to a copy records an add-objects step",
       [](Scene& s) {
         s.Select(s.a);
         // Must be set before the transform is applied. With this flag the host gets 1 as the
         // second value, and the undo step is for added objects instead of a transform.
         s.cursor.transform.flags = 4;
         s.cursor.StartTool(kToolTransform, 0, 0);
         s.Press(kEdgeX, kEdgeY);
         s.Press(kEdgeX + 30, kEdgeY);
       },
       kToolTransform, kDragArmed,
       [](Scene& s) {
         // The next line reads element 0, so a wrong size has to stop here. ASSERT returns from
         // this lambda alone; the runner then goes on with the next row.
         ASSERT_EQ(s.host.transforms.size(), 1u);
         EXPECT_EQ(s.host.transforms[0].second, 1);
         EXPECT_EQ(s.ui.undo.back().first, kUndoAddObjects);
       }},
      {"transform in node mode: the press starts a node transform",
       [](Scene& s) {
         s.SelectFirstNode(s.a);
         s.cursor.StartTool(kToolTransform, 0, 0);
         // The same tool and the same press as for objects, but the selected node turns the drag
         // into kDragNode. The press need not be on the node.
         s.Press(kEdgeX, kEdgeY);
       },
       kToolTransform, kDragNode},
      {"transform in node mode: the next press applies it and ends",
       [](Scene& s) {
         s.SelectFirstNode(s.a);
         s.cursor.StartTool(kToolTransform, 0, 0);
         s.Press(kEdgeX, kEdgeY);
         // Unlike an object transform, which arms again, a node transform drops back to kDragNone
         // while the tool stays on.
         s.Press(kEdgeX + 30, kEdgeY);
       },
       kToolTransform, kDragNone, [](Scene& s) { EXPECT_EQ(s.host.nodeMoves, 1); }},
      {"transform: a press ends the origin drag and arms again",
       [](Scene& s) {
         s.Select(s.a);
         s.cursor.SetOriginMarker(500, 2500, 0);
         s.cursor.StartTool(kToolTransform, 1, 0);
         s.Press(s.PX(500), s.PY(2500));
         // Moves the origin 200 model units to the right, which is 20 pixels. The press that
         // follows fixes it there and does not start a transform.
         s.cursor.MouseMove(s.PX(700), s.PY(2500));
         EXPECT_EQ(s.cursor.MouseDown(s.PX(700), s.PY(2500)), 0);
       },
       kToolTransform, kDragArmed,
       [](Scene& s) {
         // A tolerance of one unit is enough although a pixel spans ten: 700 falls on a whole
         // pixel. The origin move also gets an undo step of its own, different from the 5010 of an
         // applied transform.
         EXPECT_NEAR(s.cursor.transform.origin.x, 700.0f, 1.0f);
         EXPECT_EQ(s.ui.undo.back().first, 5009);
       }},
      {"move origin: the tool starts dragging and a press ends the tool",
       [](Scene& s) {
         // Kind -1 works with nothing selected and drags at once, with no press to begin it. Kind
         // 3 without a selection is refused, as a test below shows.
         s.cursor.StartTool(kToolTransform, -1, 0);
         EXPECT_EQ(s.cursor.GetDragState(), kDragOrigin);
         s.cursor.MouseMove(s.PX(1200), s.PY(800));
         s.Press(s.PX(1200), s.PY(800));
       },
       kToolSelect, kDragNone, [](Scene& s) { EXPECT_NEAR(s.cursor.transform.origin.y, 800.0f, 1.0f); }},
      {"add object: the first press adds the first node and drags on",
       [](Scene& s) {
         s.cursor.StartTool(kToolAddObject, 0, 0);
         // Starting the tool adds nothing yet; it waits in kDragArmed for the first press.
         EXPECT_EQ(s.cursor.GetDragState(), kDragArmed);
         s.Press(kEmptyX, kEmptyY);
       },
       kToolAddObject, kDragNode,
       [](Scene& s) {
         EXPECT_EQ(s.host.nodesAdded, 1);
         EXPECT_EQ(s.ui.undo.back().first, kUndoAppendNode);
       }},
      {"add object: each later press appends a node",
       [](Scene& s) {
         s.cursor.StartTool(kToolAddObject, 0, 0);
         s.Press(kEmptyX, kEmptyY);
         // Two presses give two nodes, so the drag between them adds none by itself.
         s.Press(kEmptyX + 20, kEmptyY);
       },
       kToolAddObject, kDragNode, [](Scene& s) { EXPECT_EQ(s.host.nodesAdded, 2); }},
      {"add object: a single-node object ends the tool",
       [](Scene& s) {
         s.cursor.StartTool(kToolAddObject, 1, 0);
         // One node completes this kind of object, so the tool returns to select instead of
         // dragging on to a second node.
         s.Press(kEmptyX, kEmptyY);
       },
       kToolSelect, kDragNone},
      {"add node: a press on an edge of a selected object inserts there",
       [](Scene& s) {
         s.Select(s.a);
         s.cursor.StartTool(kToolAddNode, 0, 0);
         s.Press(kEdgeX, kEdgeY);
       },
       kToolAddNode, kDragNode,
       [](Scene& s) { EXPECT_EQ(s.model.currentObject, s.a); }},
      {"add node: the next press inserts the node and ends the drag",
       [](Scene& s) {
         s.Select(s.a);
         s.cursor.StartTool(kToolAddNode, 0, 0);
         s.Press(kEdgeX, kEdgeY);
         s.Press(kEdgeX + 10, kEdgeY);
       },
       kToolAddNode, kDragNone,
       [](Scene& s) {
         // Two presses, one node: here the first press picks the edge and the second inserts. The
         // add object tool differs, as its first press already adds a node.
         EXPECT_EQ(s.host.nodesAdded, 1);
         EXPECT_EQ(s.ui.undo.back().first, kUndoAddNode);
       }},
      {"add node: a press on empty space leaves the tool with a selection step",
       [](Scene& s) {
         s.Select(s.a);
         s.cursor.StartTool(kToolAddNode, 0, 0);
         // The int() makes this a pair of two ints, like the literal pair checked above, whatever
         // type the constant has.
         s.Press(kEmptyX, kEmptyY);
       },
       kToolSelect, kDragNone, [](Scene& s) { EXPECT_EQ(s.ui.undo.back(), std::make_pair(int(kUndoSelection), -1)); }},
      {"measure: the first press fixes the first point",
       [](Scene& s) {
         s.cursor.StartTool(kToolMeasure, 0, 0);
         EXPECT_EQ(s.cursor.GetDragState(), kDragMeasureFirst);
         s.Press(kEmptyX, kEmptyY);
       },
       kToolMeasure, kDragMeasure},
      {"measure: later presses measure again from the new point",
       [](Scene& s) {
         s.cursor.StartTool(kToolMeasure, 0, 0);
         s.cursor.MouseMove(s.PX(1000), s.PY(500));
         s.Press(s.PX(1000), s.PY(500));
         s.cursor.MouseMove(s.PX(4000), s.PY(4500));
         // 3000 across and 4000 up give 5000; the margin of 15 is about a pixel and a half. It is
         // checked before the next press, which begins a new measurement from that point.
         EXPECT_NEAR(s.cursor.measuredDistance, 5000.0f, 15.0f);
         s.Press(s.PX(4000), s.PY(4500));
       },
       kToolMeasure, kDragMeasure, [](Scene& s) { EXPECT_TRUE(s.ui.Sent(kEvMeasured)); }},
      {"rectangle: a press on a handle drags it",
       [](Scene& s) {
         // The host answers the hit test, so the pixel pressed does not matter: with a handle set
         // here, even the empty spot counts as being on the rectangle.
         s.host.handle = 3;
         s.cursor.StartTool(kToolRectangle, 0, 0);
         s.Press(kEmptyX, kEmptyY);
       },
       kToolRectangle, kDragRectangle, [](Scene& s) { EXPECT_EQ(s.cursor.rectangleHandle, 3); }},
      {"rectangle: the next press hands the rectangle to its owner",
       [](Scene& s) {
         s.host.handle = 3;
         s.cursor.StartTool(kToolRectangle, 0, 0);
         s.Press(kEmptyX, kEmptyY);
         s.cursor.MouseMove(kEmptyX + 10, kEmptyY - 10);
         // The second press ends the drag and reports the rectangle, but the tool stays on. A
         // press that hits no handle ends the tool, as the next case shows.
         s.Press(kEmptyX + 10, kEmptyY - 10);
       },
       kToolRectangle, kDragNone, [](Scene& s) { EXPECT_TRUE(s.ui.Sent(kEvRectangleDone)); }},
      {"rectangle: a press off the rectangle ends the tool",
       [](Scene& s) {
         s.cursor.StartTool(kToolRectangle, 0, 0);
         s.Press(kEmptyX, kEmptyY);
       },
       kToolSelect, kDragNone},
      {"rectangle: a new roof starts dragging", [](Scene& s) { s.cursor.StartTool(kToolRectangle, 0, 302); },
       kToolRectangle, kDragRectangle},
      {"grid nodes: a press on empty canvas starts a rubber band",
       [](Scene& s) {
         s.cursor.StartTool(kToolGridNodes, 0, 0);
         s.Press(kEmptyX, kEmptyY);
       },
       kToolGridNodes, kDragRubberBand},
      {"grid nodes: the rubber band goes to the grid on release",
       [](Scene& s) {
         s.cursor.StartTool(kToolGridNodes, 0, 0);
         // The band belongs to the grid here, so its release calls the host's grid and the tool
         // remains active.
         s.Drag(kEmptyX, kEmptyY, kEmptyX + 30, kEmptyY + 10);
       },
       kToolGridNodes, kDragNone, [](Scene& s) { EXPECT_EQ(s.host.gridCalls.back(), -11); }},
      {"grid nodes: a press on a node drags it",
       [](Scene& s) {
         s.host.gridHit = 2;
         s.cursor.StartTool(kToolGridNodes, 0, 0);
         s.Press(kEmptyX, kEmptyY);
       },
       kToolGridNodes, kDragGrid},
      {"grid nodes: the release ends the node drag",
       [](Scene& s) {
         s.host.gridHit = 2;
         s.cursor.StartTool(kToolGridNodes, 0, 0);
         // A grid node is held only while the button is down, unlike an object's node, which
         // follows until the next press.
         s.Click(kEmptyX, kEmptyY);
       },
       kToolGridNodes, kDragNone},
      {"sun: a press on the shown sun drags it",
       [](Scene& s) {
         // Both the display mode and the host's hit are set up. The press then switches from
         // select to the sun tool by itself, without a StartTool call, and the release switches
         // back.
         s.model.displayMode = 1;
         s.host.sunUnderMouse = 1;
         s.Press(kEmptyX, kEmptyY);
       },
       kToolSun, kDragSun},
      {"sun: the release ends the drag and the tool",
       [](Scene& s) {
         s.model.displayMode = 1;
         s.host.sunUnderMouse = 1;
         s.Click(kEmptyX, kEmptyY);
       },
       kToolSelect, kDragNone, [](Scene& s) { EXPECT_TRUE(s.ui.Sent(kEvSunPathRefresh)); }},
      {"Esc cancels a transform drag without applying it",
       [](Scene& s) {
         s.Select(s.a);
         s.cursor.StartTool(kToolTransform, 0, 0);
         s.Press(kEdgeX, kEdgeY);
         // The argument 1 cancels: nothing reaches the host. The tool stays armed, so the
         // transform can be started again by another press.
         s.cursor.CompleteAction(1);
       },
       kToolTransform, kDragArmed, [](Scene& s) { EXPECT_TRUE(s.host.transforms.empty()); }},
      {"a double click makes the next press do nothing",
       [](Scene& s) {
         s.cursor.DoubleClicked();
         EXPECT_EQ(s.cursor.MouseDown(kEmptyX, kEmptyY), 0);
       },
       kToolSelect, kDragNone},
      {"after the skipped press the next one counts",
       [](Scene& s) {
         s.cursor.DoubleClicked();
         s.Press(kEmptyX, kEmptyY);
         // The first press is swallowed and this one starts the rubber band, so the skip covers a
         // single press and then clears itself.
         s.Press(kEmptyX, kEmptyY);
       },
       kToolSelect, kDragRubberBand},
      {"another tool abandons a node move and leaves the model alone",
       [](Scene& s) {
         s.SelectFirstNode(s.a);
         s.Press(kNodeX, kNodeY);
         s.cursor.StartTool(kToolMeasure, 0, 0);
       },
       kToolMeasure, kDragMeasureFirst,
       [](Scene& s) {
         EXPECT_EQ(s.host.nodeMoves, 0);
         // An empty undo list also shows that the setup's own selection leaves no step, so
         // anything found here would come from the abandoned move.
         EXPECT_TRUE(s.ui.undo.empty());
       }},
  };
  return table;
}

// A new scene for each row keeps the rows independent. The trace puts the row's name into a
// failure message, and the EXPECT checks let the remaining rows run after a failure.
TEST(EditCursorTransitions, FollowTheTable) {
  for (const Transition& t : Transitions()) {
    SCOPED_TRACE(t.name);
    Scene s;
    t.run(s);
    EXPECT_EQ(s.cursor.GetToolMode(), t.tool);
    EXPECT_EQ(s.cursor.GetDragState(), t.drag);
    if (t.check) t.check(s);
  }
}

// A refusal returns 0, keeps the select tool and tells the user once. The message count is
// asserted because the text is then read by index.
TEST(EditCursorTools, TransformWithoutSelectionIsRefused) {
  Scene s;
  EXPECT_EQ(s.cursor.StartTool(kToolTransform, 3, 0), 0);
  EXPECT_EQ(s.cursor.GetToolMode(), kToolSelect);
  EXPECT_EQ(s.cursor.GetDragState(), kDragNone);
  EXPECT_EQ(s.host.selectButton, 1);
  ASSERT_EQ(s.ui.messages.size(), 1u);
  EXPECT_EQ(s.ui.messages[0],
            "No objects/nodes selected.\nPlease select the element(s) you wish to transform and try again.");
}

TEST(EditCursorTools, AddObjectOnAHiddenZoneAsksUnlessItMakesANewZone) {
  {
    Scene s;
    s.model.zones[s.zone].flags |= kZoneHidden;
    // 0x1000 asks for a new zone, so the hidden state of the current one does not matter and no
    // question appears.
    EXPECT_EQ(s.cursor.StartTool(kToolAddObject, 0x1000, 0), 1);
    EXPECT_TRUE(s.ui.messages.empty());
    EXPECT_EQ(s.cursor.GetToolMode(), kToolAddObject);
  }
  {
    Scene s;
    s.model.zones[s.zone].flags |= kZoneLocked;
    // Has to be set before StartTool, which asks its question during the call. Cancelling returns
    // 0 and leaves the zone locked.
    s.ui.answer = MessageSink::kResultCancel;
    EXPECT_EQ(s.cursor.StartTool(kToolAddObject, 0, 0), 0);
    EXPECT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.cursor.GetToolMode(), kToolSelect);
    EXPECT_TRUE(s.model.zones[s.zone].flags & kZoneLocked);
  }
  {
    Scene s;
    s.model.zones[s.zone].flags |= kZoneLocked | kZoneHidden;
    EXPECT_EQ(s.cursor.StartTool(kToolAddObject, 0, 0), 1);
    // Without a cancel, the tool starts and the zone is opened up: both flags set above are gone.
    // The mask covers kZoneOff too, so that must not be left set either.
    EXPECT_EQ(s.model.zones[s.zone].flags & (kZoneLocked | kZoneHidden | kZoneOff), 0);
  }
}

TEST(EditCursorTools, StatusCaptions) {
  struct Case {
    int kind;
    const char* caption;
  };
  // Kinds 2 and 6 show the same caption as kind 0, so the caption alone does not tell the kinds
  // apart.
  for (Case c : {Case{0, "Move Selection"}, Case{1, "Rotate Selection"}, Case{2, "Move Selection"},
                 Case{3, "Scale Selection"}, Case{4, "Mirror Selection"}, Case{5, "Extrude Selection"},
                 Case{6, "Move Selection"}, Case{7, "Revolve Selection"}}) {
    Scene s;
    // Needed for the caption: without a selection the transform tool would be refused.
    s.Select(s.a);
    s.cursor.StartTool(kToolTransform, c.kind, 0);
    EXPECT_EQ(s.host.caption, c.caption) << c.kind;
  }
  Scene s;
  s.cursor.StartTool(kToolMeasure, 0, 0);
  EXPECT_EQ(s.host.caption, "Measure Tool");
  EXPECT_EQ(s.host.detail, " Click to measure distance and angles...");
  // A given text replaces the detail and leaves the tool's caption alone. The zoom started next
  // takes over the caption even though the measure tool is on.
  s.cursor.ShowModeStatus(kDragArmed, "only this");
  EXPECT_EQ(s.host.caption, "Measure Tool");
  EXPECT_EQ(s.host.detail, "only this");
  s.cursor.StartZoomRectangle();
  EXPECT_EQ(s.host.caption, "Zooming");
  EXPECT_EQ(s.host.mouseCursor, kCursorZoom);
}

TEST(EditCursorTools, ZoomRectangleZoomsOnlyWhenLargerThanFivePixels) {
  Scene s;
  // A copy, not a reference, so it keeps the old scale when the view changes.
  const ViewRecord before = s.canvas.view;
  s.cursor.StartZoomRectangle();
  s.Drag(100, 100, 103, 102);  // |dx| + |dy| = 5
  // Compared exactly: a band that is too small must leave the view untouched. Zooming still ends,
  // so it has to be started again for the second band, where 50 + 40 = 90 is well over 5.
  EXPECT_EQ(s.canvas.view.scale.x, before.scale.x);
  EXPECT_EQ(s.cursor.zooming, 0);
  s.cursor.StartZoomRectangle();
  s.Drag(100, 100, 150, 140);
  EXPECT_GT(s.canvas.view.scale.x, before.scale.x);
  EXPECT_EQ(s.host.mouseCursor, kCursorArrow);
}

TEST(EditCursorTools, HoverShapesFollowTheModifiers) {
  Scene s;
  s.cursor.MouseHover(kEdgeX, kEdgeY);
  EXPECT_EQ(s.host.mouseCursor, kCursorSelect);
  s.host.modifier = 16;
  s.cursor.MouseHover(kEdgeX, kEdgeY);
  EXPECT_EQ(s.host.mouseCursor, kCursorPlus);
  // The minus shape is checked over a selected object, since Ctrl (17) takes objects out of the
  // selection. Shift (16) showed the plus while A was still unselected.
  s.Select(s.a);
  s.host.modifier = 17;
  s.cursor.MouseHover(kEdgeX, kEdgeY);
  EXPECT_EQ(s.host.mouseCursor, kCursorMinus);
  s.host.modifier = 0;
  s.cursor.MouseHover(kEmptyX, kEmptyY);
  EXPECT_EQ(s.host.mouseCursor, kCursorArrow);
}

}  // namespace
