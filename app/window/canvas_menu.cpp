/*
 * Builds the model view's context menu once and adjusts it at each opening. The constructor
 * creates the actions, stores a command and argument on those that run one, and then connects them
 * in a single pass to the dispatcher. When the menu is about to show, Facts gathers the state of
 * window, model and grid, CanvasMenuFor turns it into item states, and Prepare applies these to
 * the actions kept in items_. Actions left out of items_ are not touched by Prepare. The cutting
 * plane and node deletion handlers work through a cursor that is set separately and do nothing
 * until then.
 */
#include "app/window/canvas_menu.h"

#include <QAction>
#include <QMenu>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/command_table.h"
#include "analysis/grid/base_grid.h"
#include "app/export_manager.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_sketch.h"
#include "canvas/selection_editing.h"
#include "model/model3d.h"
#include "model/selection.h"

namespace olx::app {

namespace {

// Looks for the entry of the exact command and argument first, then for one of the command alone,
// so a pair without its own entry still gets a caption. With neither, the caption is "?".
QString CaptionOf(int command, int argument) {
  const CommandEntry* e = FindCommand(command, argument);
  if (!e) e = FindCommand(command);
  return QString::fromLatin1(e ? e->caption : "?");
}

}  // namespace

CanvasMenu::CanvasMenu(CommandDispatcher& dispatcher, Model3DClass& model, QWidget* parent,
                       std::function<MenuContext()> context, std::function<void()> escape)
    : QObject(parent), dispatcher_(dispatcher), model_(model), context_(std::move(context)), escape_(std::move(escape)) {
  menu_ = new QMenu(parent);
  menu_->setObjectName("PopupMenuObject");
  // Command 0 makes Add store no command property, so the wiring pass below skips this item; that
  // is why it gets its own connection to the window's Esc step.
  QAction* esc = Add(menu_, kMenuEscape, 0, 0, "Es&cape");
  esc->setToolTip("Cancel out of current command/mode");
  connect(esc, &QAction::triggered, this, [this] {
    if (escape_) escape_();
  });
  Add(menu_, kMenuRepeat, 2001, 0);
  Add(menu_, kMenuRenderPolyline, 2052, 0);
  // Separators are kept under ids of their own, so the rules can hide a dividing line together
  // with the group it belongs to.
  items_[kMenuUndoLine] = menu_->addSeparator();
  Add(menu_, kMenuUndo, 2000, 0);
  items_[kMenuAddLine] = menu_->addSeparator();
  Add(menu_, kMenuCorner, 2050, 0, "C&orner");
  Add(menu_, kMenuFillet, 2050, 5, "&Fillet");
  Add(menu_, kMenuArc, 2050, 6, "&Arc");
  Add(menu_, kMenuBezier, 2050, 7, "&Bezier");
  Add(menu_, kMenuSpline, 2050, 8, "&Spline");
  items_[kMenuAddLine1] = menu_->addSeparator();
  Add(menu_, kMenuSmooth, 2051, 0, "S&mooth");
  items_[kMenuNodeLine] = menu_->addSeparator();
  Add(menu_, kMenuPolar, 4002, 0, "Polar Coordinates");
  QMenu* snaps = menu_->addMenu("&Snap To");
  items_[kMenuSnapTo] = snaps->menuAction();
  Add(snaps, kMenuSnapsOff, 4061, 0, "S&naps Off");
  const char* snapNames[8] = {"&Align", "&Centre", "&Grid", "&Intersections", "&Lines", "&Mid Points",
                              "&Orthogonal", "&Points"};
  // The ids are formed by counting up from kMenuSnapAlign, so the eight snap ids must be
  // consecutive and in the same order as snapNames and kMenuSnapBits.
  for (int k = 0; k < 8; ++k) Add(snaps, kMenuSnapAlign + k, 4060, kMenuSnapBits[k], snapNames[k]);
  items_[kMenuEditLine] = menu_->addSeparator();
  QMenu* edit = menu_->addMenu("&Edit");
  items_[kMenuEdit] = edit->menuAction();
  Add(edit, kMenuEditNodes, 4000, 0, "&Nodes");
  edit->addSeparator();
  // These actions are not entered in items_, so the rules neither hide nor disable them. They
  // carry no argument property either; an invalid QVariant converts to 0, so they run with
  // argument 0.
  for (int c : {2010, 2011, 2012, 2013, 2021}) edit->addAction(CaptionOf(c, 0))->setProperty("command", c);
  edit->addSeparator();
  Add(edit, kMenuLinkObjects, 4040, 0, "Lin&k Objects");
  for (int c : {4041, 4042, 4051, 4050}) edit->addAction(CaptionOf(c, 0))->setProperty("command", c);
  QMenu* select = menu_->addMenu("&Select");
  items_[kMenuSelect] = select->menuAction();
  // The argument picks the caption as well as the action, so these three entries of one command
  // can read differently.
  for (int a : {-2, -1, -3}) {
    QAction* all = select->addAction(CaptionOf(4010, a));
    all->setProperty("command", 4010);
    all->setProperty("argument", a);
  }
  for (int c : {4019, 4011}) select->addAction(CaptionOf(c, 0))->setProperty("command", c);
  QMenu* assign = menu_->addMenu("&Assign As");
  items_[kMenuAssignAs] = assign->menuAction();
  for (int c : {5030, 5049, 5050}) assign->addAction(CaptionOf(c, 0))->setProperty("command", c);
  QMenu* transform = menu_->addMenu("&Transform");
  items_[kMenuTransform] = transform->menuAction();
  for (int c : {2019, 2021, 5056}) transform->addAction(CaptionOf(c, 0))->setProperty("command", c);
  QMenu* insert = menu_->addMenu("&Insert");
  items_[kMenuInsert] = insert->menuAction();
  insert->addAction(CaptionOf(5047, 0))->setProperty("command", 5047);
  items_[kMenuInsertLine] = menu_->addSeparator();
  items_[kMenuBottomLine] = menu_->addSeparator();
  QMenu* cutting = menu_->addMenu("&Cutting Plane");
  items_[kMenuCuttingPlane] = cutting->menuAction();
  Add(cutting, kMenuCuttingAssign, 4030, 0, "&Assign Object");
  items_[kMenuCuttingLine1] = cutting->addSeparator();
  Add(cutting, kMenuCuttingExtend, 5041, 0, "&Extend Selection");
  Add(cutting, kMenuCuttingTrim, 5040, 0, "&Trim Selection...");
  items_[kMenuCuttingLine] = menu_->addSeparator();
  zone_ = menu_->addMenu("&Zone");
  items_[kMenuZone] = zone_->menuAction();
  // Kept in a variable because the handler below has to tell this action from the others, its rule
  // for being enabled being a different one.
  QAction* current = zone_->addAction("Make Selected Zone &Current");
  current->setProperty("command", 5051);
  const std::pair<const char*, std::pair<int, int>> zoneItems[] = {
      {"&Isolate Selected Zone(s)", {5052, 0}}, {"&Show all Hidden Zones", {8032, 0}},
      {"&Move Selection to Current Zone", {5050, 0}}, {"Move Selection to &Zone...", {5049, 0}},
      {"&Hide Selected Zone(s)", {5053, 128}}, {"&Turn Off Selected Zone(s)", {5053, 16}},
      {"&Lock Selected Zone(s)", {5053, 32}}};
  for (const auto& z : zoneItems) {
    QAction* a = zone_->addAction(z.first);
    a->setProperty("command", z.second.first);
    a->setProperty("argument", z.second.second);
  }
  // The zone items need a selection ("Make Selected Zone Current" one that
  // lies in one zone); showing hidden zones needs none; context help all.
  connect(zone_, &QMenu::aboutToShow, this, [this, current] {
    const bool help = dispatcher_.ContextHelpMode() != 0;
    for (QAction* a : zone_->actions())
      if (a->property("command").toInt() != cmd::kShowAllZones)
        a->setEnabled(ModelZoneItemEnabled(a == current, model_.selectedCount, model_.GetSelectionZone(0), help));
  });
  Add(menu_, kMenuSelectPrevious, 4013, -12, "Select &Previous");
  // Command 0 again: neither item is connected to the dispatcher here, but both are in items_,
  // where the rules and Item() reach them.
  Add(menu_, kMenuInsertGridNodes, 0, 0, "Insert Grid Node(s)...");
  Add(menu_, kMenuDeleteGridNodes, 0, 0, "Delete Grid Node(s)...");
  Add(menu_, kMenuElastic, 2045, -1, "&Elastic Mouse Drag")->setCheckable(true);
  Add(menu_, kMenuEvenly, 2045, 0, "&Evenly Space Node(s)");
  Add(menu_, kMenuSmoothly, 2045, 2, "&Smoothly Space Node(s)");
  Add(menu_, kMenuSetSpacing, 2045, 1, "&Set Node Spacing...");
  Add(menu_, kMenuSelectAll, 4010, -2, "Select &All");
  // Prepare sets a check mark only on checkable actions. Qt flips the mark of such an action when
  // it is clicked, and the next opening sets it back to what the facts say.
  for (int k : {kMenuCorner, kMenuFillet, kMenuArc, kMenuBezier, kMenuSpline, kMenuSmooth, kMenuPolar})
    items_[k]->setCheckable(true);
  for (int k = 0; k < 8; ++k) items_[kMenuSnapAlign + k]->setCheckable(true);
  // The sub-menus keep their own captions when no rule gives another.
  for (const auto& [item, action] : items_)
    if (!action->property("baseText").isValid()) action->setProperty("baseText", action->text());
  // Every item that names a command runs it.
  std::function<void(QMenu*)> wire = [&](QMenu* m) {
    for (QAction* a : m->actions()) {
      // The action that stands for a sub-menu runs nothing itself; its menu is walked instead. The
      // recursion works because wire is a std::function that captures itself by reference, which
      // is fine as it is used only within the constructor.
      if (a->menu()) {
        wire(a->menu());
        continue;
      }
      if (!a->property("command").isValid()) continue;
      // The properties are read when the item is triggered, not now, so a command or argument
      // changed later on the action takes effect.
      connect(a, &QAction::triggered, this, [this, a] {
        dispatcher_.DoCommand(a->property("command").toInt(), a->property("argument").toInt());
      });
    }
  };
  // Has to come after the last item is added: an action added later would show but run nothing.
  wire(menu_);
  connect(menu_, &QMenu::aboutToShow, this, [this] { Prepare(); });
}

// Creates an action and enters it in items_ under the item id. The text it starts with is saved as
// baseText, which Prepare returns to when the rules give no caption. Using the same id twice would
// leave only the later action reachable.
QAction* CanvasMenu::Add(QMenu* menu, int item, int command, int argument, const char* caption) {
  QAction* a = menu->addAction(caption ? QString::fromLatin1(caption) : CaptionOf(command, argument));
  if (command) {
    a->setProperty("command", command);
    a->setProperty("argument", argument);
  }
  a->setProperty("baseText", a->text());
  items_[item] = a;
  return a;
}

// Uses find rather than the index operator, so asking for an unknown id gives null and adds no
// empty entry that Prepare would then dereference.
QAction* CanvasMenu::Item(int item) const {
  auto it = items_.find(item);
  return it == items_.end() ? nullptr : it->second;
}

// Combines the window's context with what is read straight from the model and the grid. Without a
// context function the window's part has its default values.
CanvasMenuFacts CanvasMenu::Facts() const {
  const MenuContext c = context_ ? context_() : MenuContext{};
  CanvasMenuFacts f;
  f.selectedObjects = c.selectedObjects;
  f.selectedNodes = c.selectedNodes;
  f.nodeMode = c.nodeEditing;
  f.toolMode = c.toolMode;
  f.toolNodeType = model_.drawNodeType;
  f.cuttingPlane = c.cuttingPlaneValid;
  f.snapFlags = c.snapFlags;
  f.savedSnapFlags = c.savedSnapFlags;
  f.polar = c.polarEntry;
  f.canUndo = c.undoSteps > 0;
  f.undoName = c.undoStepName;
  f.canRepeat = c.lastCommand != 0;
  f.repeatName = c.lastCommandName;
  f.gridShown = c.gridShown;
  f.gridSelectionState = TheGrid.editMode;
  f.gridElastic = TheGrid.IsDisplayFlagSet(kGridElasticDrag) != 0;
  f.contextHelp = c.contextHelp;
  // The objects of the selection before the last change carry its mark.
  for (int i = 0; i < model_.objects.Count() && !f.previousSelection; ++i)
    f.previousSelection = (model_.objects[i].tags & kTagWasSelected) != 0;
  // Flags are gathered only while something is selected, and node values only in node mode as
  // well; otherwise these facts keep their defaults. The same set is passed to both calls.
  if (f.selectedObjects > 0) {
    SelectionPropertySet set{};
    model_.GatherObjectProperties(set, -1);
    f.objectFlags = set.object.flags;
    if (f.nodeMode) {
      model_.GatherNodeProperties(set);
      f.nodeType = set.nodeType;
      f.nodeFlags = set.nodeFlags;
    }
  }
  return f;
}

void CanvasMenu::Prepare() {
  const CanvasMenuState s = CanvasMenuFor(Facts());
  for (const auto& [item, action] : items_) {
    const CanvasMenuItemState& st = s[item];
    action->setVisible(st.visible);
    // A separator has only its visibility set; text, check mark and enabling concern real items.
    if (!action->isSeparator()) {
      action->setEnabled(st.enabled);
      if (action->isCheckable()) action->setChecked(st.checked);
      // An empty caption brings back the base text, so a caption given at one opening, such as one
      // naming the step to undo, does not linger at the next.
      action->setText(st.caption.empty() ? action->property("baseText").toString()
                                         : QString::fromLatin1(st.caption.c_str()));
    }
  }
}

int CanvasMenu::TagCuttingPlane() {
  if (!cursor_) return 0;
  Model3DClass& m = model_;
  const int current = m.currentObject;
  // If the one selected object already is the plane, this test fails, and so does the clearing
  // test below because the count is 1 and not 0; the result is 0 and nothing changes.
  if (m.selectedCount == 1 && m.IsValidObject(current) && current != m.cuttingPlane) {
    ChangeCuttingPlane(*cursor_, current);
    m.UpdateObjectGeometry(current);
    m.GetObjectPlane(current, cursor_->transform.plane);
    m.ShowStatus(nullptr, " Cutting plane assigned.");
    cursor_->CommitSelection(0);
    return 1;
  }
  // Clearing needs both an empty selection and a valid plane, so a second call after clearing
  // returns 0.
  if (m.selectedCount != 0 || !m.IsValidObject(m.cuttingPlane)) return 0;
  m.ShowStatus(nullptr, " Cutting plane cleared.");
  ChangeCuttingPlane(*cursor_, -1);
  return 1;
}

// Outside node mode it returns before DeleteSelection is reached, so a selection of whole objects
// is left alone.
int CanvasMenu::DeleteSelectedNodes() {
  if (!cursor_ || !model_.nodeEditing) return 0;
  return DeleteSelection(*cursor_);
}

}  // namespace olx::app
