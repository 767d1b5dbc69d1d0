/*
 * Adds pages and groups to an existing side panel and ties them to the program through callbacks.
 * The constructor does nearly all the work: it registers the zone groups' model chunks, adds the
 * export page, places the group list beside the zone list, puts the array box on the transform
 * page and attaches the help menu. Later calls only refresh, show a page, open help or report a
 * height. The widgets have Qt parents but are held by guarded pointers, so the destructor can
 * delete them early.
 */
#include "app/window/panel_pages.h"

#include <QAction>
#include <QDesktopServices>
#include <QDockWidget>
#include <QLineEdit>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMainWindow>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSplitter>
#include <QBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include "app/help_service.h"
#include "common/widgets/web_address.h"
#include "app/interface_callbacks.h"
#include "app/program.h"
#include "app/window/export_manager_page.h"
#include "app/window/side_panel_parts.h"
#include "analysis/solar/shadow_projection.h"
#include "canvas/edit_cursor.h"
#include "common/widgets/text_prompt.h"
#include "model/model3d.h"
#include "panels/widgets/linear_array_box.h"
#include "panels/widgets/materials_page.h"
#include "panels/widgets/selection_page.h"
#include "panels/widgets/transform_page.h"
#include "panels/widgets/zone_group_list.h"
#include "panels/widgets/zone_page.h"
#include "panels/zone_group_chunks.h"
#include "panels/zone_groups.h"

namespace olx::app {

namespace {
constexpr int kZoneListRole = Qt::UserRole + 1;  // the zone page's item data
}

PanelPages::PanelPages(OrieluxProgram& program, SidePanelParts& side, PanelPagesHost host)
    : program_(program), side_(side), host_(std::move(host)) {
  groupChunks_ = std::make_unique<ZoneGroupChunks>(program_.Model());
  // The program holds a bare pointer to the chunk object, so the destructor has to unregister it
  // before the unique_ptr frees it.
  program_.AddModelChunkOwner(groupChunks_.get());
  QTabWidget* pages = side_.Pages();
  auto run = [this](int command, int argument) { return program_.Dispatcher().DoCommand(command, argument); };

  exports_ = new ExportManagerPage(run,
                                   [this](const QString& address) {
                                     OpenWebAddress(address, [this](const std::string& text) {
                                       program_.Messages().Show(text, kSetOk, kKindWarning);
                                     });
                                   },
                                   pages);
  // ShowTabHelp reads this number back to choose the page's help topic.
  exports_->setProperty("panelPage", 8);
  pages->addTab(exports_, "Export");
  pages->setTabToolTip(pages->indexOf(exports_), "Export Manager");

  ZonePage& zones = side_.Zones();
  ZoneGroupListHost g;
  g.listZones = [&zones] {
    std::vector<int> all;
    for (int i = 0; i < zones.List()->count(); ++i) all.push_back(zones.List()->item(i)->data(kZoneListRole).toInt());
    return all;
  };
  g.chosenZones = [&zones] { return zones.SelectedZones(); };
  g.chooseZones = [&zones](const std::vector<int>& z) { zones.SelectZones(z); };
  // The zone event goes out before the redraw, and the side panel refreshes last, so it shows the
  // state after both.
  g.changed = [this](bool redraw, bool zonesChanged) {
    Model3DClass& m = program_.Model();
    if (zonesChanged) m.UpdateInterface(kEvZoneState);
    if (redraw) {
      if (host_.redraw) host_.redraw();
      m.UpdateInterface(kEvSunPath);
    }
    side_.Refresh();
  };
  // Hiding zones changes the shadows when hidden zones cast them.
  g.shadowRedraw = host_.shadowRedraw ? host_.shadowRedraw : [this] {
    // Used when the host gives no test of its own: display mode 1 and the hidden-cast flag must
    // both be set.
    return program_.Model().displayMode == 1 && (TheShadowSettings().displayFlags & kShadeHiddenCast) != 0;
  };
  g.showDetail = [this](const char* detail) { program_.Status().ShowStatus(nullptr, detail); };
  g.help = [this](const std::string& topic) {
    if (program_.Help()) program_.Help()->ShowHelpTopic(topic);
  };
  // The caller's name is written only on success; a cancelled prompt or a name of blanks returns
  // false and leaves it as it was. Blanks around the text are cut, so " North " becomes "North".
  g.askName = [this](std::string& name) {
    std::string text = name;
    if (!AskText(host_.window, "Zone Group", "Group name:", text)) return false;
    const QString trimmed = QString::fromLatin1(text.c_str()).trimmed();
    if (trimmed.isEmpty()) return false;
    name = trimmed.toLatin1().toStdString();
    return true;
  };
  // The groups sit under the zone list on a splitter; their list scrolls
  // and is at most as tall as its fifteen rows, frame included, so that the
  // height written at close stays below the 15.5 rows the next start takes.
  groupScroll_ = new QScrollArea(&zones);
  groupScroll_->setObjectName("ScrollBoxZoneGroups");
  groupScroll_->setWidgetResizable(true);
  // The frame takes room at the top and the bottom, hence twice its width.
  groupScroll_->setMaximumHeight(kZoneGroupCount * kGroupRowHeight + 2 * groupScroll_->frameWidth());
  groups_ = new ZoneGroupList(program_.Model(), std::move(g), groupScroll_);
  groups_->setFixedHeight(kZoneGroupCount * kGroupRowHeight);
  groupScroll_->setWidget(groups_);
  auto* column = qobject_cast<QBoxLayout*>(zones.layout());
  // The list's place is read before the list moves into the splitter, which then takes that same
  // place in the column. A zone page without a box layout, or whose list is not directly in it,
  // gives -1 and the groups are appended to the layout instead.
  const int at = column ? column->indexOf(zones.List()) : -1;
  if (at >= 0) {
    auto* split = new QSplitter(Qt::Vertical, &zones);
    split->setObjectName("SplitterZones");
    split->setChildrenCollapsible(false);
    column->insertWidget(at, split, 1);
    split->addWidget(zones.List());
    split->addWidget(groupScroll_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // A stored height counts only above 3 pixels and below 15.5 rows; otherwise 84 is used, so a
    // stored 0 or 3 gives 84.
    const int height = host_.zoneGroupHeight > 3 && host_.zoneGroupHeight < 15.5 * kGroupRowHeight
                           ? host_.zoneGroupHeight : 84;
    split->setSizes({400, height});
    // Recorded here because setSizes does not emit splitterMoved; the handler below covers only
    // later drags.
    groupHeight_ = height;
    QObject::connect(split, &QSplitter::splitterMoved, split, [this] {
      if (groupScroll_) groupHeight_ = groupScroll_->height();
    });
  } else if (zones.layout()) {
    zones.layout()->addWidget(groupScroll_);
  }

  if (side_.HasTransformPage()) {
    array_ = new LinearArrayBox(program_.Model(), [this](const LinearArrayResult& result) {
      // The editing cursor's transform becomes a move by the array's offset.
      if (host_.cursor && array_) {
        // The offset is read from the box when the array is reported, not when this callback is
        // made.
        const Vector3D d = array_->ReadRequest().offset;
        host_.cursor->transform.kind = 0;
        host_.cursor->transform.values[0] = d.x;
        host_.cursor->transform.values[1] = d.y;
        host_.cursor->transform.values[2] = d.z;
      }
      if (host_.redraw) host_.redraw();
      if (host_.focusEntry) host_.focusEntry();
      program_.Model().UpdateInterface(kEvSelection);
      program_.Model().UpdateInterface(kEvObjectCounts);
      // Said after the redraw, whose end clears the status bar's detail.
      if (result.cancelled) program_.Model().ShowStatus(kArrayStatus, kArrayCancelledDetail);
    }, &side_.Transform());
    if (side_.Transform().layout()) side_.Transform().layout()->addWidget(array_);
    // With the array the page is taller than a small screen: it scrolls.
    TransformPage& transform = side_.Transform();
    const int index = pages->indexOf(&transform);
    if (index >= 0) {
      const QString text = pages->tabText(index), tip = pages->tabToolTip(index);
      // Removing a tab can make Qt choose another current page, so the index is saved and set
      // again at the end. The page goes back at its old index with its text and tip, and the other
      // tabs keep their positions. From here on the tab's widget is the scroll area, not the
      // transform page.
      const int current = pages->currentIndex();
      auto* scroll = new QScrollArea(pages);
      scroll->setObjectName("ScrollBoxTransform");
      scroll->setWidgetResizable(true);
      scroll->setFrameShape(QFrame::NoFrame);
      pages->removeTab(index);
      scroll->setWidget(&transform);
      pages->insertTab(index, scroll, text);
      pages->setTabToolTip(index, tip);
      pages->setCurrentIndex(current);
    }
  }
  // Every page has the context menu whose "What's This?" opens that page's
  // help: a right-click on a page's background (controls with menus of their
  // own keep them) reaches the page stack. The tabs keep the menu of pages.
  tabMenu_ = new QMenu(pages);
  tabMenu_->setObjectName("PopupMenuContext");
  QAction* whatsThis = tabMenu_->addAction("&What's This?");
  whatsThis->setObjectName("MenuItemWhatsThis1");
  // menuTab_ is read when the action fires, so it gives the tab stored as the menu opened.
  QObject::connect(whatsThis, &QAction::triggered, tabMenu_.data(), [this] { ShowTabHelp(menuTab_); });
  // Only a direct child is taken, so a stacked widget nested inside one of the pages is not
  // mistaken for the tab widget's own.
  if (auto* stack = pages->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    stack->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(stack, &QWidget::customContextMenuRequested, tabMenu_.data(), [this, pages, stack](const QPoint& at) {
      menuTab_ = pages->currentIndex();
      if (menuTab_ >= 0) tabMenu_->popup(stack->mapToGlobal(at));
    });
  }
  ModelLoaded();
}

QMenu* PanelPages::TabMenu() const { return tabMenu_; }

void PanelPages::ShowTabHelp(int tab) {
  QTabWidget* pages = side_.Pages();
  if (!pages || tab < 0 || tab >= pages->count() || !program_.Help()) return;
  // The page's own help, else the side panels' index.
  QWidget* page = pages->widget(tab);
  // A page may sit inside a scroll area, as the transform page does, so an ancestor of the page
  // counts as a match too.
  auto holds = [page](QWidget* w) { return w == page || page->isAncestorOf(w); };
  int number = -1;
  if (holds(static_cast<QWidget*>(&side_.Selection()))) number = 0;
  else if (holds(static_cast<QWidget*>(&side_.Zones()))) number = 1;
  else if (holds(static_cast<QWidget*>(&side_.Materials()))) number = 2;
  else if (side_.HasTransformPage() && holds(static_cast<QWidget*>(&side_.Transform()))) number = 7;
  // Pages not matched above can carry their number as a property, as the export page does with 8.
  if (number < 0 && page->property("panelPage").isValid()) number = page->property("panelPage").toInt();
  const char* topic = PanelHelpTopic(number);
  program_.Help()->ShowHelpTopic(topic ? topic : "technical/panels/index.htm");
}

// The pages and groups go with the parts they call back into, before the
// side panel and the window take their parents down.
PanelPages::~PanelPages() {
  // Unregistering comes first, while the chunk object still exists. The guarded pointers are null
  // if Qt has already deleted a widget, which makes each delete harmless. Deleting the scroll area
  // takes the group list with it.
  program_.RemoveModelChunkOwner(groupChunks_.get());
  delete tabMenu_.data();
  delete array_.data();
  delete groupScroll_.data();
  delete exports_.data();
}

ExportManagerPage* PanelPages::Exports() const { return exports_; }
ZoneGroupList* PanelPages::ZoneGroups() const { return groups_; }
LinearArrayBox* PanelPages::LinearArray() const { return array_; }

int PanelPages::GroupListHeight() const {
  // The laid-out height is used only while the list is on screen; otherwise the last recorded
  // height is given, or the host's own value if the list is gone.
  if (groupScroll_ && groupScroll_->isVisible()) return groupScroll_->height();
  return groupScroll_ ? groupHeight_ : host_.zoneGroupHeight;
}

void PanelPages::ModelLoaded() { Refresh(); }

void PanelPages::Refresh() {
  if (groups_) groups_->update();
}

int PanelPages::ShowPanelPage(int page) {
  // Page 8 also returns 0 once the export page has been deleted. The page is made current before
  // the dock is shown, so the panel opens on it.
  QWidget* w = page == 8 ? static_cast<QWidget*>(exports_) : nullptr;
  if (!w) return 0;
  side_.Pages()->setCurrentWidget(w);
  side_.Dock()->show();
  return 1;
}

}  // namespace olx::app
