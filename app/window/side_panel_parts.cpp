/*
 * Builds the tabbed side panel docked at the right of the main window and keeps its pages in step
 * with the model, the edit cursor and the settings. The pages are given callbacks, which turn what
 * the user does in them into dispatcher commands, model notifications and view redraws. Refresh is
 * the central path: it loads the current facts, picks zone or selection rows for the shared value
 * grid, then passes the selection's common values on to the pages. While refreshing_ is set
 * Refresh returns at once, so code that must change tabs quietly raises it for a moment. Some
 * paths fill the grid directly instead, because a Refresh would replace the rows they have just
 * put up.
 */
#include "app/window/side_panel_parts.h"

#include "analysis/lighting/ui/lighting_parts.h"

#include "app/selection_stepping.h"
#include "app/window/side_panel_tabs.h"

#include <algorithm>
#include <cmath>

#include <QColorDialog>
#include <QDockWidget>
#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "app/interface_callbacks.h"
#include "app/program.h"
#include "canvas/edit_cursor.h"
#include "common/length_units.h"
#include "common/angles.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/model_names.h"
#include "panels/selection_panels.h"
#include "panels/widgets/drag_scroller.h"
#include "thermal/widgets/zone_commands.h"
#include "panels/widgets/materials_page.h"
#include "panels/widgets/selection_page.h"
#include "panels/widgets/transform_page.h"
#include "panels/widgets/zone_page.h"
#include "panels/zone_manager.h"
#include "canvas/selection_editing.h"
#include "model/undo_store.h"

namespace olx::app {

namespace {
constexpr int kSmallestPanelWidth = 140;  // pixels
}  // namespace

// The host is moved into host_, so the body must read host_ and not the emptied parameter. The
// pages and callbacks exist before the closing Refresh fills them.
SidePanelParts::SidePanelParts(OrieluxProgram& program, SidePanelHost host)
    : program_(program), host_(std::move(host)) {
  // The order matters: the grid takes a reference to the names, and the panels take one to the
  // grid.
  names_ = std::make_unique<ModelNames>(&program_.Model(), &program_.Library(), &program_.Schedules());
  grid_ = std::make_unique<ValueGrid>(GlobalLengthUnits, *names_);
  panels_ = std::make_unique<SelectionPanels>(program_.Model(), *grid_);

  dock_ = new QDockWidget("Selection Information", host_.window);
  dock_->setObjectName("DockSidePanel");
  pages_ = new QTabWidget(dock_);
  pages_->setObjectName("PageControlPanels");
  SelectionPageHost h;
  // The design sky and the typed node are dealt with before Applied, because Applied ends in
  // Refresh, which reloads facts.designSky from the analysis settings and rebuilds the rows. Run
  // later, these steps would no longer find what was typed.
  h.applied = [this](const ApplyOutcome& out) {
    // The outside zone's design sky is the lighting analysis's; the daylight
    // levels shown follow it.
    if (out.designSky) ApplyDesignSky(program_, float(std::lround(panels_->facts.designSky)));
    if (out.addNode) AddTypedNode();
    Applied(out.redraw, out.changed, out.zoneRenamed);
  };
  h.choose = [this](int kind, int& value) { return Choose(kind, value); };
  h.step = [this](int type, int direction) { Step(type, direction); };
  h.typeChosen = [this](int type) { TypeChosen(type); };
  // The list number indexes rules directly, so it has to be 0, 1 or 2; list 1, for example,
  // selects by rule -7 with the given material.
  h.selectMatching = [this](int list, int value) {
    if (!host_.cursor) return;
    static const int rules[] = {-6, -7, -14};  // zone, primary material, schedule
    host_.cursor->UpdateSelection(rules[list], value);
    if (host_.redraw) host_.redraw();
  };
  h.properties = [this](int tag, int& value) { return RowProperties(tag, value); };
  selection_ = new SelectionPage(*panels_, *grid_, std::move(h), pages_);
  pages_->addTab(selection_, "Selection");
  pages_->setTabToolTip(0, "Selection Information");
  BuildObjectsMenu();

  ZonePageHost z;
  // The three flags only add notifications and a redraw; the refresh at the end runs whatever they
  // are. Zones are announced before the object counts that depend on them.
  z.changed = [this](bool view, bool zones, bool sunPath) {
    Model3DClass& m = program_.Model();
    if (zones) {
      m.UpdateInterface(kEvZones);
      m.UpdateInterface(kEvObjectCounts);  // deleted zones took their objects with them
    }
    if (view && host_.redraw) host_.redraw();
    if (sunPath) m.UpdateInterface(kEvSunPath);
    Refresh();
  };
  z.chooseColour = [this](int32_t& colour) { return ChooseColour(colour); };
  z.zoneProperties = [this] {
    program_.Dispatcher().DoCommand(cmd::kZoneManagement, olx::thermal::kZoneDialogFromList);
  };
  // Gives 0 when there is nothing to undo, so the slot before the current one is read only when it
  // holds a step.
  z.lastUndoKind = [this] {
    UndoClass& u = program_.Undo();
    return u.canUndo ? u.levels[u.PreviousSlot()].kind : 0;
  };
  z.moveSelectionTo = [this](int zone) {
    if (!host_.cursor) return;
    MoveSelectionToZone(*host_.cursor, zone, 1);
    program_.Model().UpdateInterface(kEvObjects);
  };
  z.selectObjectsOn = [this](const std::vector<int>& chosen) {
    Model3DClass& m = program_.Model();
    if (!host_.cursor) {
      SelectObjectsOnZones(m, chosen);
      return;
    }
    // The chosen zones are marked for the selection by zone flag, which
    // the marks are cleared after.
    for (int zone = 0; zone < m.zones.Count(); ++zone) {
      // Only the one flag bit is touched, and it is cleared on zones not chosen, so a mark left
      // from earlier cannot widen the selection.
      const bool on = std::find(chosen.begin(), chosen.end(), zone) != chosen.end();
      m.zones[zone].flags = on ? (m.zones[zone].flags | kZoneDialogSelected) : (m.zones[zone].flags & ~kZoneDialogSelected);
    }
    host_.cursor->UpdateSelection(-18, 1);
    for (int zone = 0; zone < m.zones.Count(); ++zone) m.zones[zone].flags &= ~kZoneDialogSelected;
  };
  z.selectionChanged = [this] {
    if (host_.redraw) host_.redraw();
    program_.Model().UpdateInterface(kEvObjectCounts);
    Refresh();
  };
  zones_ = new ZonePage(program_.Model(), std::move(z), pages_);
  pages_->addTab(zones_, "Zones");
  pages_->setTabToolTip(1, "Zone Management");

  materials_ = new MaterialsPage(program_.Model(), program_.Library(), [this] {
    if (host_.redraw) host_.redraw();
    program_.Model().UpdateInterface(kEvObjects);
  }, pages_);
  pages_->addTab(materials_, "Materials");
  pages_->setTabToolTip(2, "Material Assignments");

  // The transform page takes the cursor by reference, so without a cursor the tab is not made.
  // Code that uses transform_ later has to test it first.
  if (host_.cursor) {
    TransformPageHost t;
    t.changed = [this](bool) {
      if (host_.redraw) host_.redraw();
      program_.Model().UpdateInterface(kEvObjects);
    };
    t.message = [this](const std::string& text) {
      program_.Model().ShowMessage(text, MessageSink::kButtonsOk, MessageSink::kIconWarning);
    };
    t.alignWith = [this](int axis) { program_.Dispatcher().DoCommand(cmd::kAlignWithSun, axis); };
    t.alignToNormal = [this] { program_.Dispatcher().DoCommand(cmd::kAlignToNormal, 0); };
    // The kind indexes the table and must be 0 to 3. Kind 3 is the odd one out: it sends the
    // command numbered one below kTransformTool with argument -1, where the others send 0.
    t.origin = [this](int kind) {
      static const int commands[] = {cmd::kOriginGlobal, cmd::kOriginSelectionCentre, cmd::kOriginObjectCentre,
                                     cmd::kTransformTool - 1};
      program_.Dispatcher().DoCommand(commands[kind], kind == 3 ? -1 : 0);
    };
    t.redraw = [this] {
      if (host_.redraw) host_.redraw();
    };
    t.focusEntry = host_.focusEntry;
    t.repeatCode = [this](int command) { program_.Dispatcher().SetLastCommand(command, 0); };
    // Returning true tells the page that the press was spent on help, so its ordinary action
    // should not follow; false leaves the action to the page.
    t.helpInstead = [this](int number) {
      if (!program_.Dispatcher().ContextHelpMode()) return false;
      program_.Dispatcher().DoCommand(number, 0);  // the dispatcher gives the number's help
      return true;
    };
    transform_ = new TransformPage(*host_.cursor, std::move(t), pages_);
    pages_->addTab(transform_, "Transform");
    pages_->setTabToolTip(pages_->count() - 1, "Object Transformation");
  }
  pageMenu_ = new QMenu(pages_);
  pageMenu_->setObjectName("MenuPanel");
  // White bold captions on dark bands, 111 x 21 pixels each.
  pageMenu_->setStyleSheet(
      "QMenu#MenuPanel { background: palette(dark); }"
      "QMenu#MenuPanel::item { color: white; font-weight: bold; min-width: 111px; min-height: 21px;"
      " padding: 0px 8px; }"
      "QMenu#MenuPanel::item:selected { background: palette(highlight); }");
  // The entries are rebuilt at each opening, so pages installed after construction appear without
  // further work.
  QObject::connect(pageMenu_, &QMenu::aboutToShow, pageMenu_, [this] { PreparePageMenu(); });
  pages_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(pages_->tabBar(), &QWidget::customContextMenuRequested, pageMenu_,
                   [this](const QPoint& at) { pageMenu_->popup(pages_->tabBar()->mapToGlobal(at)); });
  // Connected only after the built-in tabs are in: adding the first tab to an empty tab widget
  // makes it current and emits this signal, which would run Refresh before the other pages exist.
  // The title and the drag scrolling are still updated when refreshing_ suppresses the Refresh
  // itself.
  QObject::connect(pages_, &QTabWidget::currentChanged, pages_, [this](int) {
    // A page that scrolls is dragged by its background.
    if (auto* area = qobject_cast<QScrollArea*>(pages_->currentWidget())) EnableDragScroll(area);
    dock_->setWindowTitle(pages_->tabToolTip(pages_->currentIndex()));
    Refresh();
  });
  KeepWheelForFocusedFields(pages_);
  // In a small window the model view keeps most of the width: the pages
  // give way (they scroll or squeeze) rather than the view.
  pages_->setMinimumWidth(kSmallestPanelWidth);
  dock_->setWidget(pages_);
  host_.window->addDockWidget(Qt::RightDockWidgetArea, dock_);
  KeepPanelTabsWhole(host_.window, dock_, pages_);
  // A closed side panel comes back from the View menu (the dock's own
  // action would take the caption of the page shown).
  if (auto* view = host_.window->findChild<QMenu*>("MenuView")) {
    QAction* shown = view->addAction("Selection &Information");
    shown->setObjectName("MenuViewSidePanel");
    shown->setCheckable(true);
    shown->setChecked(true);
    // The triggered signal comes from the user's choice and not from setChecked, so the check mark
    // can follow the dock below without showing or hiding it in turn.
    QObject::connect(shown, &QAction::triggered, dock_, [this](bool on) {
      dock_->setVisible(on);
      if (on) dock_->raise();
    });
    // The signal's own argument is ignored because it also turns false when the dock is merely
    // tabbed behind another one. isVisibleTo asks whether the dock would show with its window, so
    // the mark stays on in that case.
    QObject::connect(dock_, &QDockWidget::visibilityChanged, shown,
                     [this, shown](bool) { shown->setChecked(dock_->isVisibleTo(host_.window)); });
  }
  Refresh();
}

// Defined here because the unique_ptr members need the complete types of the names, grid and
// panels in order to delete them.
SidePanelParts::~SidePanelParts() = default;

// Tabs stay ordered by page number. With pages 0, 1, 2 and 7 present, page 4 goes in at index 3,
// before page 7; a page with a number already in use lands after its equal. Tabs without a number
// count as 99, so numbered pages below that go before them. A null widget is ignored.
void SidePanelParts::InstallPage(int page, QWidget* widget, const QString& tab, const QString& title) {
  if (!widget) return;
  widget->setProperty("panelPage", page);
  // Before the first page with a higher number.
  int at = pages_->count();
  for (int i = 0; i < pages_->count(); ++i)
    if (PageNumber(pages_->widget(i)) > page) {
      at = i;
      break;
    }
  // The earlier value is put back rather than plain false, so a call made in the middle of a
  // refresh does not lift that refresh's guard.
  const bool refreshing = refreshing_;
  refreshing_ = true;  // inserting can change the current page
  pages_->insertTab(at, widget, tab);
  pages_->setTabToolTip(at, title);
  refreshing_ = refreshing;
  // The call in the constructor came before this page was added, so it is repeated to take in the
  // new fields.
  KeepWheelForFocusedFields(pages_);
}

int SidePanelParts::CurrentPageNumber() const { return PageNumber(pages_->currentWidget()); }

// The built-in pages have the fixed numbers 0, 1, 2 and 7; others carry theirs in the panelPage
// property set by InstallPage. The result is 99 for a null widget or an unnumbered page, which
// sorts last and lies beyond the numbers the page menu handles.
int SidePanelParts::PageNumber(QWidget* w) const {
  if (!w) return 99;
  // A tab may hold its page inside a scroll area.
  auto holds = [w](const QWidget* page) { return page && (w == page || w->isAncestorOf(page)); };
  if (holds(selection_)) return 0;
  if (holds(zones_)) return 1;
  if (holds(materials_)) return 2;
  if (holds(transform_)) return 7;
  QVariant v = w->property("panelPage");
  // The property may sit on a widget inside the tab's scroll area, so the descendants are searched
  // and the first one tagged decides.
  if (!v.isValid())
    for (const QWidget* inner : w->findChildren<QWidget*>())
      if ((v = inner->property("panelPage")).isValid()) break;
  return v.isValid() ? v.toInt() : 99;
}

// Returns 1 when the page was found and 0 when no tab has that number, in which case a hidden dock
// stays hidden. If the page is already current no change signal is sent, so no Refresh follows
// from this call.
int SidePanelParts::ShowPanelPage(int page) {
  QWidget* w = nullptr;
  for (int i = 0; i < pages_->count() && !w; ++i)
    if (PageNumber(pages_->widget(i)) == page) w = pages_->widget(i);
  if (!w) return 0;
  // A page may sit inside a scroll area of its tab.
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->widget(i) == w || pages_->widget(i)->isAncestorOf(w)) pages_->setCurrentIndex(i);
  dock_->show();
  return 1;
}

void SidePanelParts::PreparePageMenu() {
  pageMenu_->clear();
  for (int i = 0; i < pages_->count(); ++i) {
    const int page = PageNumber(pages_->widget(i));
    QAction* a = pageMenu_->addAction(pages_->tabToolTip(i));
    a->setData(page);
    a->setCheckable(true);
    a->setChecked(i == pages_->currentIndex());
    // The tab index can be captured by value because the menu is emptied and filled again before
    // each showing, so an index from an older tab order is not kept.
    QObject::connect(a, &QAction::triggered, pageMenu_, [this, page, i] {
      if (page <= 8) PageMenuChosen(page);
      else pages_->setCurrentIndex(i);  // a page without a number
    });
  }
}

// Page 6 also starts its command when picked from the menu. Calling ShowPanelPage(6) directly only
// brings the page up.
void SidePanelParts::PageMenuChosen(int page) {
  ShowPanelPage(page);
  if (page == 6) program_.Dispatcher().DoCommand(cmd::kPitchedRoof, 0);
}

void SidePanelParts::StepPage(bool backward) {
  const int n = pages_->count();
  if (n <= 0) return;
  // Stepping wraps at both ends. Going back adds n - 1 instead of subtracting 1, which keeps the
  // left side of the remainder from going negative: with 4 tabs, back from tab 0 gives (0 + 3) % 4
  // = 3.
  pages_->setCurrentIndex((pages_->currentIndex() + (backward ? n - 1 : 1)) % n);
  dock_->show();
}

// Nested calls are dropped, not queued. The facts are loaded before the rows are built from them,
// and the rows before the pages read the grid and the common values, so the order of these blocks
// has to be kept.
void SidePanelParts::Refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  grid_->SetSnapGrid(program_.Settings().snapGrid);
  panels_->facts.toolMode = host_.cursor ? host_.cursor->GetToolMode() : 0;
  panels_->facts.addingNode = host_.cursor && host_.cursor->GetToolMode() == kToolAddObject &&
                              host_.cursor->GetDragState() == kDragNode &&
                              program_.Model().IsValidNode(program_.Model().currentNode);
  // The site and the lighting analysis's design sky, as the zone rows show them.
  panels_->facts.latitude = float(SunPosition.latitude * kDegreesPerRadian);
  panels_->facts.northAngle = float(SunPosition.northAngle);
  panels_->facts.designSky = float(program_.Analysis().settings.designSky);
  panels_->facts.selectionPageShown = pages_->currentWidget() == selection_;
  // Zone rows stay only if they are already in the grid: with nothing selected, or with keepZone_
  // raised by Applied even over a selection. Node editing rules them out in both cases. Otherwise
  // ShowSelection decides what the grid holds.
  const bool zoneRows = grid_->PanelCode() == ValueGrid::kZones &&
                        (program_.Model().selectedCount == 0 || keepZone_) && !program_.Model().nodeEditing;
  if (zoneRows)
    panels_->ShowZoneProperties();
  else
    panels_->ShowSelection();
  // The zone rows gather no objects: with nothing selected the other pages
  // must not keep the count of the last selection gathered.
  const int selected = zoneRows && program_.Model().selectedCount == 0 ? 0 : panels_->SelectedCount();
  selection_->ShowRows();
  // While an object is being drawn the button adds the node typed in the
  // rows.
  if (panels_->facts.selectionPageShown) {
    // The caption is left alone while another page is up; switching back to the selection page
    // runs Refresh, which sets it then.
    const bool adding = panels_->facts.toolMode == kToolAddObject;
    selection_->ApplyButton()->setText(adding ? "Add New Node" : "&Apply Changes");
  }
  if (zones_) zones_->Rebuild();
  // The selection's materials are shown whatever page is up.
  if (materials_)
    materials_->ShowSelection(selected, panels_->CommonType(), panels_->CommonPrimary(),
                              panels_->CommonAlternate(), panels_->PrimaryVaries(), panels_->AlternateVaries());
  if (transform_) transform_->ShowOptions();
  if (transform_)
    transform_->SelectionChanged(selected, panels_->AzimuthCommon(), panels_->Azimuth(),
                                 panels_->AltitudeCommon(), panels_->Altitude());
  refreshing_ = false;
  // The guard is already down here, so a Refresh requested by the callback runs in full. The
  // callback must therefore not request one unconditionally, or the two would call each other
  // without end.
  if (afterRefresh_) afterRefresh_(int(program_.Model().selectedCount));
}

// Judged by the rows now in the grid and not by the active tool, so it can still be true after the
// measuring drag has ended.
bool SidePanelParts::ShowsMeasurement() const { return grid_->PanelCode() == ValueGrid::kMeasurement; }

void SidePanelParts::ShowMeasurement() {
  if (!host_.cursor) return;
  EditCursorClass& c = *host_.cursor;
  // The page comes up first, without the refresh that would write the
  // selection's rows over the measurement.
  const bool refreshing = refreshing_;
  refreshing_ = true;
  ShowPanelPage(0);
  refreshing_ = refreshing;
  // Refresh normally works this fact out from the current tab; it was held back above, so the fact
  // is set by hand before the rows are built.
  panels_->facts.selectionPageShown = true;
  // True only while the drag is under way. The last two points are passed on either way.
  const bool measuring = c.GetToolMode() == kToolMeasure && c.dragState == kDragMeasure;
  panels_->ShowMeasurementData(c.startPoint, c.cursorPoint, c.measureSpare, measuring);
  selection_->ShowRows();
}

// The redraw level is cumulative: 0 does nothing, 1 redraws the view, and 2 or more also announces
// the sun path. Refresh runs at every level.
void SidePanelParts::Applied(int redraw, bool changed, bool renamed) {
  Model3DClass& m = program_.Model();
  // A zone edit leaves the zone's rows up, even with objects selected (the
  // zone was chosen in the type list over them).
  keepZone_ = grid_->PanelCode() == ValueGrid::kZones;
  if (renamed) m.UpdateInterface(kEvZones);
  if (changed) m.UpdateInterface(kEvObjects);
  if (redraw >= 1 && host_.redraw) host_.redraw();
  if (redraw >= 2) m.UpdateInterface(kEvSunPath);
  Refresh();
  // Lowered again at once, so that the next ordinary refresh with objects selected goes back to
  // the selection's rows.
  keepZone_ = false;
}

void SidePanelParts::AddTypedNode() {
  if (!host_.cursor) return;
  EditCursorClass& c = *host_.cursor;
  Model3DClass& m = program_.Model();
  if (c.GetToolMode() != kToolAddObject) return;
  const SelectionPropertySet& set = panels_->Set();
  // The pending node is put down at the typed place, as a click there does
  // (with its undo step); the drawing then goes on from it.
  c.startPoint = c.cursorPoint = set.nodePosition;
  c.dragState = kDragNode;
  c.CompleteAction(0);
  // The type and modifier are written after the action is completed, to whichever node is current
  // by then; if there is none they are skipped.
  if (NodeData* n = m.GetNode(m.currentNode)) {
    n->type = set.nodeType;
    n->modifier = set.nodeModifier;
  }
  // The tool and the current object are tested afresh, since completing the action may have
  // changed either. Only an object that has nodes gets a new rubber band to continue the drawing
  // from.
  if (c.GetToolMode() != kToolAddObject || !m.IsValidObject(m.currentObject)) return;
  const ObjectData& o = m.objects[m.currentObject];
  if (o.NodeCount() <= 0) return;
  c.host.StartNodeEdit(m.currentObject, o.lastNode - 1, -1);
  c.host.DrawNodeRubberBand(0);
  c.dragState = kDragNode;
  if (host_.clearCoordinateBoxes) host_.clearCoordinateBoxes();
}

// Type 0 shows a zone's rows, 1 the objects and 2 the nodes. The rows are filled here directly: a
// full Refresh would replace zone rows by the selection's whenever objects are selected, and the
// choice would be lost.
void SidePanelParts::TypeChosen(int type) {
  Model3DClass& m = program_.Model();
  if (type == 0) {
    const int zone = m.GetSelectionZone(1);
    if (m.IsValidZone(zone)) m.displayedZone = zone;
    panels_->facts.selectionPageShown = true;
    panels_->ShowZoneProperties();
    selection_->ShowRows();
    return;
  }
  // With nothing selected the current object is taken, so that the object or node rows have
  // something to describe.
  if (m.selectedCount == 0 && m.IsValidObject(m.currentObject)) {
    m.SelectObject(m.currentObject, 0);
    if (host_.cursor) host_.cursor->CommitSelection(0);
  }
  // The node display is switched only when it differs from the type chosen, so choosing the same
  // type again does not step on to another node.
  if (type == 1 && m.nodeEditing) m.SetNodeDisplay(0);
  if (type == 2 && !m.nodeEditing) {
    m.SetNodeDisplay(1);
    if (host_.cursor) StepNodeSelection(m, *host_.cursor, 1);
  }
  if (host_.redraw) host_.redraw();
  panels_->ShowSelection();
  selection_->ShowRows();
}

void SidePanelParts::Step(int type, int direction) {
  Model3DClass& m = program_.Model();
  if (type == 0) {
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    // Alt shows every hidden zone by the command itself (so Repeat repeats it).
    const bool alt = !ctrl && (mods & Qt::AltModifier) && program_.Dispatcher().IsBound(cmd::kShowAllZones);
    if (alt) program_.Dispatcher().DoCommand(cmd::kShowAllZones, -1);
    ZoneChange change;
    // Alt is withheld when the command has already shown the zones, so it is not acted on twice. A
    // negative result ends the step with the rows and view left as they were.
    if (StepZone(m, direction, ctrl, mods & Qt::ShiftModifier, (mods & Qt::AltModifier) && !alt, change) < 0) return;
    if (change.redrawView && host_.redraw) host_.redraw();
    if (change.repaintList) m.UpdateInterface(kEvZoneState);
    // The zone rows are put up directly, since Refresh would bring back the selection's rows if
    // objects are selected.
    panels_->facts.selectionPageShown = true;
    panels_->ShowZoneProperties();
    selection_->ShowRows();
    return;
  }
  if (!host_.cursor) return;
  // Objects step through the editable zones' objects (Shift adds to the
  // selection); nodes through the selected objects' nodes.
  const bool add = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
  const int stepped = type == 2 ? StepNodeSelection(m, *host_.cursor, direction)
                                : StepObjectSelection(m, *host_.cursor, direction, add);
  // A negative result skips the redraw, but the rows are still refreshed.
  if (stepped >= 0 && host_.redraw) host_.redraw();
  Refresh();
}

// Colours are packed with red in the lowest byte, then green, then blue: red 255, green 128, blue
// 0 is 255 + 128 * 256 = 33023. Bits above the blue byte are not kept in a new colour. Cancelling
// returns false and leaves the value unchanged.
bool SidePanelParts::ChooseColour(int32_t& value) {
  const QColor start(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
  const QColor c = QColorDialog::getColor(start, host_.window, "Colour");
  if (!c.isValid()) return false;
  value = c.red() | (c.green() << 8) | (c.blue() << 16);
  return true;
}

// Returns true only when a new value was stored. A colour has its own dialog; the other kinds use
// the host's pick list, numbered 0 for zones, 1 for materials and 2 for anything else, and fail if
// the host supplies none.
bool SidePanelParts::Choose(int kind, int& value) {
  if (kind == value_kind::kColour) {
    int32_t colour = value;
    if (!ChooseColour(colour)) return false;
    value = colour;
    return true;
  }
  if (!host_.pickList) return false;
  const int list = kind == value_kind::kZone ? 0 : kind == value_kind::kMaterial ? 1 : 2;
  int start = value;
  // Materials are offered of the element type the objects share.
  if (list == 1)
    start = grid_->PanelCode() == ValueGrid::kObjects && grid_->GetRowKind(1) == value_kind::kElementType &&
                    grid_->IsNumericRow(1)
                ? int(grid_->GetRowValue(1))
                : -1;
  int chosen = host_.pickList(list, start);
  // The -999 result has this meaning for list 2 alone; from the zone or material list it falls to
  // the next test and counts as cancelled.
  if (list == 2 && chosen == -999) chosen = -1;  // cleared: no schedule
  else if (chosen < 0) return false;             // cancelled or nothing chosen
  value = chosen;
  return true;
}

// True means that value was replaced and the row should take it. Opening an editor on an existing
// item returns false, since the row's own value does not change.
bool SidePanelParts::RowProperties(int tag, int& value) {
  CommandDispatcher& d = program_.Dispatcher();
  switch (tag) {
    case 100:
      d.DoCommand(cmd::kZoneManagement, -1);
      return false;
    case 101:
      if (value < 0) return false;
      // The index is set before the library opens, so that the library starts from the row's
      // material.
      program_.Library().SetCurrentIndex(value);
      d.DoCommand(cmd::kMaterialLibrary, -1);
      return false;
    case 102: {
      ScheduleClass& schedules = program_.Schedules();
      if (value >= 0) {
        schedules.SetCurrentSchedule(value);
        d.DoCommand(cmd::kScheduleEditor, -1);
        return false;
      }
      if (schedules.GetCount() > 0) return false;
      // No schedule yet: the schedule editor makes one, which the row takes.
      d.DoCommand(cmd::kScheduleChoice, 0);
      const int current = schedules.GetCurrentSchedule();
      if (schedules.GetCount() <= 0 || current < 0 || current >= schedules.GetCount()) return false;
      value = current;
      return true;
    }
    default:
      return false;
  }
}

// The command and its argument are stored as properties on each action, so one handler serves the
// whole menu and PrepareObjectsMenu can recognise entries without comparing captions.
void SidePanelParts::BuildObjectsMenu() {
  objectsMenu_ = new QMenu(selection_);
  objectsMenu_->setObjectName("PopupMenuObjects");
  struct Item {
    const char* caption;
    int command, argument;
    const char* name;
  };
  // Three entries share kSelectedZonesFlag and differ only in their argument, so one test on the
  // command enables or disables them together.
  static const Item items[] = {
      {"Move Object(s) to &Zone...", cmd::kMoveToZone, 0, "MenuObjectsMoveToZone"},
      {"&Move Object(s) to &Current Zone", cmd::kMoveToCurrentZone, 0, "MenuObjectsMoveToCurrent"},
      {"Make Selected Zone &Current", cmd::kMakeSelectedZoneCurrent, 0, "MenuObjectsMakeCurrent"},
      {"Select &Selected Zone", cmd::kSelectZone, 0, "MenuObjectsSelectZone"},
      {"&Isolate Current Zone", cmd::kIsolateCurrentZone, -1, "MenuObjectsIsolateCurrent"},
      {"Is&olate Selected Zone(s)", cmd::kIsolateSelectedZones, 0, "MenuObjectsIsolateSelected"},
      {"&Show All Hidden Zones", cmd::kShowAllZones, 0, "MenuObjectsShowAll"},
      {"&Hide Selected Zone(s)", cmd::kSelectedZonesFlag, 128, "MenuObjectsHide"},
      {"&Turn Off Selected Zone(s)", cmd::kSelectedZonesFlag, 16, "MenuObjectsTurnOff"},
      {"&Lock Selected Zone(s)", cmd::kSelectedZonesFlag, 32, "MenuObjectsLock"},
  };
  for (const Item& item : items) {
    QAction* a = objectsMenu_->addAction(QString::fromLatin1(item.caption));
    a->setObjectName(item.name);
    a->setProperty("command", item.command);
    a->setProperty("argument", item.argument);
    // The argument is read when the item runs: "Select Selected Zone" takes
    // the zone found when the menu opened.
    QObject::connect(a, &QAction::triggered, objectsMenu_, [this, a] {
      program_.Dispatcher().DoCommand(a->property("command").toInt(), a->property("argument").toInt());
    });
  }
  QObject::connect(objectsMenu_, &QMenu::aboutToShow, objectsMenu_, [this] { PrepareObjectsMenu(); });
  selection_->SetObjectsMenu(objectsMenu_);
}

void SidePanelParts::PrepareObjectsMenu() {
  Model3DClass& m = program_.Model();
  const int zone = m.GetSelectionZone(0);
  // In context-help mode the entries are enabled whatever the selection is, since a disabled
  // action could not be clicked to get its help.
  const bool help = program_.Dispatcher().ContextHelpMode() != 0;
  const bool shared = zone >= 0 || help;
  const bool any = m.selectedCount > 0 || help;
  for (QAction* a : objectsMenu_->actions()) {
    const int command = a->property("command").toInt();
    if (command == cmd::kSelectZone) a->setProperty("argument", zone);
    // These commands need a valid zone from the selection, the next group only some selected
    // object. The entries for isolating the current zone and showing hidden zones match neither
    // test and keep their enabled state.
    if (command == cmd::kSelectZone || command == cmd::kMakeSelectedZoneCurrent || command == cmd::kMoveToCurrentZone)
      a->setEnabled(shared);
    else if (command == cmd::kIsolateSelectedZones || command == cmd::kMoveToZone ||
             command == cmd::kSelectedZonesFlag)
      a->setEnabled(any);
  }
}

// The handlers hold the program by reference, so it must outlive the command set, while the shown
// callback is copied into them and may be empty. The command argument is ignored, because each
// call reads the option's present state and flips it.
void BindTransformOptionCommands(CommandSet& set, OrieluxProgram& program, std::function<void()> shown) {
  // Each switch takes the opposite of the option as it is now; in
  // context-help mode the dispatcher gives their help instead.
  auto toggle = [&program, shown](int32_t option) {
    Model3DClass& m = program.Model();
    m.SetOption(option, !m.IsOptionSet(option));
    if (shown) shown();
    return Direct(1);
  };
  set.Bind(cmd::kTransformVectors, [toggle](int) { return toggle(kOptTransformVectors); });
  set.Bind(cmd::kCapExtrusions, [toggle](int) { return toggle(kOptCapExtrusions); });
}

}  // namespace olx::app
