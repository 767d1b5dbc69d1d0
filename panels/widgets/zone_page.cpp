/*
 * Runs the zone manager page: a button row, the zone list and a menu acting on the chosen zones.
 * Buttons, menu entries, the Delete and Insert keys and zones dropped on a button end in
 * RunAction, which changes the model, refills the list where needed and tells the host. Icon
 * clicks and double-clicks have paths of their own. A zone's number is also its index in rows_ and
 * its row in the list, so both are refilled together when zones are added, removed or moved.
 * During a refill rebuilding_ keeps the list's signals from passing for user edits.
 */
#include "panels/widgets/zone_page.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "model/model3d.h"

namespace {

// The item data under this role is the zone number; selection, painting and clicks find the zone
// through it.
constexpr int kZoneRole = Qt::UserRole + 1;

// Red sits in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
QColor FromColourRef(int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// A row dragged out of the zone list carries, beside the item view's own
// data, the list's mark (this program and this list), by which the tool
// buttons know a drag of the zone list from any other.
constexpr char kZoneDragFormat[] = "application/x-orielux-zone-list";

// The process number tells two running copies of the program apart, and the list's address tells
// two lists in one process apart.
QByteArray ZoneListMark(const QListWidget* list) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ' ' + QByteArray::number(quintptr(list), 16);
}

class ZoneListWidget : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  // The base class returns null when there is nothing to carry, hence the test. The caller takes
  // ownership of the result.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    QMimeData* data = QListWidget::mimeData(items);
    if (data) data->setData(kZoneDragFormat, ZoneListMark(this));
    return data;
  }
};

// Draws a row: the name (bold for the current zone), the swatch (crossed
// when locked) and the four state icons.
class ZoneRowPainter : public QStyledItemDelegate {
 public:
  // Keeps a reference, not a copy: refilling the page's vector changes what the next paint shows,
  // without a new delegate. The vector must stay in place as long as rows are painted.
  ZoneRowPainter(const std::vector<ZoneListItem>& rows, QObject* parent) : QStyledItemDelegate(parent), rows_(rows) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int zone = index.data(kZoneRole).toInt();
    // A row whose zone has no entry in rows_ is left unpainted rather than read out of range.
    if (zone < 0 || zone >= int(rows_.size())) return;
    const ZoneListItem& r = rows_[size_t(zone)];
    const QRect rect = option.rect;
    const int w = rect.width() - kZoneIconColumnWidth;
    const QPalette& pal = option.palette;
    // The view uses one painter for its rows, so font, pen and brush are put back at the end;
    // otherwise the bold of the current zone could carry over to the next row.
    p->save();
    p->fillRect(rect, pal.color(QPalette::Base));
    const bool selected = option.state & QStyle::State_Selected;
    const QRect name(rect.left(), rect.top(), w, rect.height());
    if (selected) p->fillRect(name, pal.color(QPalette::Highlight));
    QFont f = option.font;
    f.setBold(r.current);
    p->setFont(f);
    p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    p->drawText(name.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(r.name.c_str()));
    const int x = rect.left() + w, y = rect.top();
    p->setPen(Qt::black);
    p->setBrush(FromColourRef(r.colour));
    p->drawRect(x + 1, y + 2, 10, 10);
    if (r.locked) {
      p->drawLine(x + 1, y + 2, x + 10, y + 11);
      p->drawLine(x + 1, y + 11, x + 10, y + 2);
    }
    // Shown/hidden, on/off, thermal/non-thermal, locked/unlocked.
    const int ix[4] = {x + 13, x + 26, x + 39, x + 52};
    p->setBrush(r.hidden ? QBrush(Qt::NoBrush) : QBrush(QColor(40, 120, 220)));
    p->drawEllipse(ix[0] + 1, y + 3, 9, 9);
    p->setBrush(r.off ? QBrush(QColor(160, 160, 160)) : QBrush(QColor(40, 170, 60)));
    p->drawRect(ix[1] + 1, y + 3, 9, 9);
    p->setBrush(r.thermal ? QBrush(QColor(220, 60, 40)) : QBrush(Qt::NoBrush));
    const QPoint tri[3] = {{ix[2] + 5, y + 2}, {ix[2] + 10, y + 12}, {ix[2], y + 12}};
    p->drawPolygon(tri, 3);
    p->setBrush(r.locked ? QBrush(QColor(90, 90, 90)) : QBrush(Qt::NoBrush));
    p->drawRect(ix[3] + 1, y + 6, 9, 6);
    p->drawArc(ix[3] + 2, y + 1, 7, 9, 0, 180 * 16);
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // The icons reach down to y + 12, so a small font must not make the row lower than they need.
    s.setHeight(std::max(s.height(), 16));
    return s;
  }

 private:
  const std::vector<ZoneListItem>& rows_;
};

struct ActionSpec {
  const char* caption;
  int code;
  int need;  // 0 always, 1 exactly one chosen, 2 at least one
};

// An entry without a caption becomes a separator. The last number is the need that UpdateMenu
// tests against the number of chosen zones.
const ActionSpec kMenu[] = {
    {"Make &Current", kZoneMakeCurrent, 1},       {"&Move Objects To", kZoneMoveObjectsTo, 1},
    {"Select &Objects On", kZoneSelectObjects, 2}, {"&Isolate Selected", kZoneIsolate, 2},
    {"Sho&w All", kZoneShowAll, 0},               {nullptr, 0, 0},
    {"Create &New...", kZoneCreate, 0},           {"&Delete...", kZoneDelete, 2},
    {nullptr, 0, 0},                              {"&Hide", kZoneHide, 2},
    {"&Show", kZoneShow, 2},                      {"&Lock", kZoneLock, 2},
    {"&Unlock", kZoneUnlock, 2},                  {"Turn O&ff", kZoneTurnOff, 2},
    {"T&urn On", kZoneTurnOn, 2},                 {"Make &Non-Thermal", kZoneMakeNonThermal, 2},
    {"Make &Thermal", kZoneMakeThermal, 2},       {nullptr, 0, 0},
    {"Select &All", kZoneSelectAll, 0},           {"Select &None", kZoneSelectNone, 2},
    {nullptr, 0, 0},                              {"Set &Colour...", kZoneSetColour, 1},
    {"&Rename...", kZoneRename, 1},
};

// The hints and object names below are matched to these entries by index, so the three arrays must
// keep the same order and length.
const ActionSpec kButtons[] = {
    {"New", kZoneCreate, 0},     {"Move", kZoneMoveObjectsTo, 1}, {"Select", kZoneSelectObjects, 2},
    {"Isolate", kZoneIsolate, 2}, {"All", kZoneShowAll, 0},        {"Delete", kZoneDelete, 2},
};
const char* const kButtonHints[] = {"Create new zone", "Move objects to zone", "Select objects on zone(s)",
                                    "Isolate selected zone(s)", "Show all zones", "Delete selected zone(s)"};
const char* const kButtonNames[] = {"ToolButtonNewZone",  "ToolButtonMoveObj",  "ToolButtonSelectObj",
                                    "ToolButtonIsolate",  "ToolButtonShowAll",  "ToolButtonDelete"};

// A zone dragged out of the list and dropped on one of these buttons runs
// the button's action, as a click on it does.
bool TakesZoneDrops(int action) {
  return action == kZoneCreate || action == kZoneSelectObjects || action == kZoneIsolate || action == kZoneDelete;
}

}  // namespace

ZonePage::ZonePage(Model3DClass& model, ZonePageHost host, QWidget* parent)
    : QWidget(parent), model_(model), host_(std::move(host)) {
  setObjectName("TabSheetZone");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QHBoxLayout;
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    auto* b = new QToolButton(this);
    b->setText(kButtons[i].caption);
    b->setObjectName(kButtonNames[i]);
    b->setToolTip(kButtonHints[i]);
    // Both properties are read back later: "action" when a zone is dropped on the button, "need"
    // when UpdateMenu enables it.
    b->setProperty("action", kButtons[i].code);
    b->setProperty("need", kButtons[i].need);
    const int code = kButtons[i].code;
    connect(b, &QToolButton::clicked, this, [this, code] { RunAction(code); });
    if (TakesZoneDrops(code)) {
      // Accepting drops is also the mark by which eventFilter recognises these buttons, so the two
      // calls belong together.
      b->setAcceptDrops(true);
      b->installEventFilter(this);
    }
    bar->addWidget(b);
    buttons_.push_back(b);
  }
  bar->addStretch(1);
  layout->addLayout(bar);

  list_ = new ZoneListWidget(this);
  list_->setObjectName("ListViewZoneManager");
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setDragDropMode(QAbstractItemView::InternalMove);
  // The view never opens the name editor by itself; it opens through editItem, from Rename, Create
  // or a double click on the current zone.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setItemDelegate(new ZoneRowPainter(rows_, list_));
  list_->setMouseTracking(true);
  // Mouse and tooltip events arrive at the viewport but keys at the list itself, so both are
  // watched.
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(list_, 1);

  menu_ = new QMenu(this);
  menu_->setObjectName("PopupMenuZones");
  for (const ActionSpec& a : kMenu) {
    if (!a.caption) {
      menu_->addSeparator();
      continue;
    }
    QAction* act = menu_->addAction(a.caption);
    act->setData(a.code);
    act->setProperty("need", a.need);
    const int code = a.code;
    connect(act, &QAction::triggered, this, [this, code] { RunAction(code); });
  }
  // Under the list: the zone dialog and the zone menu's button (which
  // pops the menu up below itself); kept off the button row above, so the
  // page is no wider.
  auto* lower = new QHBoxLayout;
  auto* properties = new QPushButton("&Zone Properties Dialog...", this);
  properties->setObjectName("ButtonZoneProperties");
  connect(properties, &QPushButton::clicked, this, [this] {
    if (host_.zoneProperties) host_.zoneProperties();
  });
  auto* menuButton = new QToolButton(this);
  menuButton->setObjectName("ToolButtonZoneMenu");
  menuButton->setText("Menu");
  menuButton->setToolTip("Display zone menu");
  connect(menuButton, &QToolButton::clicked, this, [this, menuButton] {
    UpdateMenu();
    // Right-aligned from the button's top-right corner, into the panel.
    const QPoint corner = menuButton->mapToGlobal(menuButton->rect().topRight());
    menu_->popup(corner - QPoint(menu_->sizeHint().width(), 0));
  });
  lower->addWidget(properties, 1);
  lower->addWidget(menuButton);
  layout->addLayout(lower);
  // For a scrolling view the position comes in viewport coordinates, so it is mapped from the
  // viewport and not from the list.
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateMenu();
    menu_->popup(list_->viewport()->mapToGlobal(at));
  });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    // The move handler below deals with a single zone, so dragging is possible only while exactly
    // one is chosen.
    list_->setDragEnabled(list_->selectedItems().size() == 1);
    UpdateMenu();
  });
  // Comes when the name editor closes with a new text, but also when an item's data is set by
  // code. Zone 0 and unchanged names are passed over, so the model is marked modified only for a
  // real rename.
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (rebuilding_) return;
    const int zone = item->data(kZoneRole).toInt();
    if (zone <= 0 || !model_.IsValidZone(zone)) return;
    std::string text = item->text().toLatin1().toStdString();
    if (text == model_.GetZoneName(zone, 0)) return;
    model_.SetZoneName(zone, text);
    model_.modified = 1;
    if (host_.changed) host_.changed(false, true, false);
  });
  // A dropped row: the zone moves before the row it was dropped on, or to
  // the end below the last row.
  connect(list_->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
            if (rebuilding_) return;
            const int zone = start;
            const int target = row;
            const int last = host_.lastUndoKind ? host_.lastUndoKind() : 0;
            const int count = model_.GetZoneCount();
            const bool moved = MoveZoneInList(model_, zone, target, last) != 0;
            // Where the zone now is: before the row it was dropped on.
            const int now = !moved ? zone : target < zone ? target : std::min(target, count) - 1;
            // Queued because the list is still inside its own move, and Rebuild clears it. It runs
            // for a refused move too, since the view has already shifted the row and must be set
            // back to the model's order.
            QMetaObject::invokeMethod(this, [this, moved, now] {
              Rebuild();
              // The rows' zone numbers changed under the chosen row: the
              // dragged zone stays the chosen one, not the zone now at its
              // old place.
              if (now >= 0 && now < list_->count()) {
                SelectZones({now});
                list_->setCurrentItem(list_->item(now), QItemSelectionModel::NoUpdate);
                UpdateMenu();
              }
              if (moved && host_.changed) host_.changed(true, true, false);
            }, Qt::QueuedConnection);
          });
  // Comes last, as it ends in UpdateMenu, which needs the list, the menu and the buttons to exist.
  Rebuild();
}

// Fills rows_ and the list anew from the model. The chosen zones and the focused one are noted by
// number before clear() removes the items, then put back by number; -1 stands for no focused row.
void ZonePage::Rebuild() {
  rebuilding_ = true;
  const std::vector<int> chosen = SelectedZones();
  const int focused = list_->currentItem() ? list_->currentItem()->data(kZoneRole).toInt() : -1;
  FillZoneList(model_, rows_);
  list_->clear();
  for (const ZoneListItem& r : rows_) {
    auto* item = new QListWidgetItem(QString::fromLatin1(r.name.c_str()));
    item->setData(kZoneRole, r.zone);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Zone 0 can be chosen but neither renamed nor dragged.
    if (r.zone > 0) f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    item->setFlags(f);
    list_->addItem(item);
  }
  SelectZones(chosen);
  // The keyboard stays on the zone it was on.
  if (focused >= 0 && focused < list_->count())
    list_->setCurrentItem(list_->item(focused), QItemSelectionModel::NoUpdate);
  rebuilding_ = false;
  UpdateMenu();
}

std::vector<int> ZonePage::SelectedZones() const {
  std::vector<int> zones;
  for (QListWidgetItem* item : list_->selectedItems()) zones.push_back(item->data(kZoneRole).toInt());
  // The list gives its selected items in no promised order; sorting makes the first entry the
  // lowest zone.
  std::sort(zones.begin(), zones.end());
  return zones;
}

// Makes the selection exactly these zones: others are deselected, and numbers without a row are
// ignored.
void ZonePage::SelectZones(const std::vector<int>& zones) {
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    const int zone = item->data(kZoneRole).toInt();
    item->setSelected(std::find(zones.begin(), zones.end(), zone) != zones.end());
  }
}

// With two zones chosen, Delete (need 2) is enabled and Rename (need 1) is not; with none chosen
// only the entries of need 0 remain.
void ZonePage::UpdateMenu() {
  const int n = int(list_->selectedItems().size());
  auto allowed = [n](int need) { return need == 0 || (need == 1 && n == 1) || (need == 2 && n >= 1); };
  for (QAction* a : menu_->actions())
    if (!a->isSeparator()) a->setEnabled(allowed(a->property("need").toInt()));
  for (QToolButton* b : buttons_) b->setEnabled(allowed(b->property("need").toInt()));
}

// Repaints the list and passes the change on. A change that only asks for the list to be repainted
// still reaches the host, with its three arguments false; an empty one does not.
void ZonePage::Report(const ZoneChange& change, bool zonesChanged) {
  list_->viewport()->update();
  if (host_.changed && (change.redrawView || zonesChanged || change.redrawSunPath || change.repaintList))
    host_.changed(change.redrawView, zonesChanged, change.redrawSunPath);
}

// Returns false when the action is refused: the selection does not fit, a needed callback is
// absent, the user cancels or nothing was done. The selection is tested here as well as in
// UpdateMenu, because keys and drops do not pass through an enabled menu entry.
bool ZonePage::RunAction(int action) {
  const std::vector<int> chosen = SelectedZones();
  const int one = chosen.size() == 1 ? chosen[0] : -1;
  switch (action) {
    case kZoneMakeCurrent:
      if (one < 0) return false;
      model_.currentZone = one;
      Rebuild();
      Report({}, true);
      return true;
    case kZoneMoveObjectsTo:
      if (one < 0 || !host_.moveSelectionTo) return false;
      host_.moveSelectionTo(one);
      return true;
    case kZoneSelectObjects:
      if (chosen.empty()) return false;
      // The host's own way of selecting comes first; the model is changed directly only when none
      // was given.
      if (host_.selectObjectsOn)
        host_.selectObjectsOn(chosen);
      else
        SelectObjectsOnZones(model_, chosen);
      if (host_.selectionChanged) host_.selectionChanged();
      return true;
    case kZoneSetColour: {
      if (one < 0 || !host_.chooseColour) return false;
      // The chooser starts from the zone's present colour and overwrites it; a cancel returns
      // before the zone is touched. Column 0 is the swatch.
      int32_t colour = model_.zones[one].color;
      if (!host_.chooseColour(colour)) return false;
      Report(ToggleZoneIcon(model_, {one}, one, 0, colour), false);
      Rebuild();
      return true;
    }
    case kZoneRename:
      if (one <= 0) return false;
      // Only opens the editor. The model gets the new name in the itemChanged handler, once the
      // editor closes.
      list_->editItem(list_->item(one));
      return true;
    // The zone is added before its name is asked for, so cancelling the editor leaves it in place
    // under the name it was given. Rebuild has to come before editItem, as the new zone has no row
    // until then.
    case kZoneCreate: {
      std::string name = "New Zone";
      const int zone = model_.AddZone(name);
      if (zone < 0) return false;
      model_.currentZone = zone;
      model_.modified = 1;
      Rebuild();
      Report({}, true);
      if (zone < list_->count()) {
        list_->setCurrentRow(zone);
        list_->editItem(list_->item(zone));
      }
      return true;
    }
    case kZoneDelete: {
      if (chosen.empty()) return false;
      const int deleted = DeleteZones(model_, chosen);
      Rebuild();
      // The host hears of it only when something was deleted, while the list is refilled either
      // way.
      if (deleted > 0) {
        ZoneChange change;
        change.redrawView = change.repaintList = true;
        Report(change, true);
      }
      return deleted > 0;
    }
    case kZoneSelectAll:
      list_->selectAll();
      return true;
    case kZoneSelectNone:
      list_->clearSelection();
      return true;
    default: {
      // Codes from kZoneShowAll to kZoneMakeThermal without a case above go to ApplyZoneFlags, so
      // a new action numbered within that range needs its own case. An empty selection is let
      // through, as Show All needs none.
      if (action < kZoneShowAll || action > kZoneMakeThermal) return false;
      const ZoneChange change = ApplyZoneFlags(model_, action, chosen);
      Rebuild();
      Report(change, false);
      return true;
    }
  }
}

void ZonePage::ClickIcon(int zone, int column) {
  if (!model_.IsValidZone(zone) || column < 0 || column > 4) return;
  int32_t colour = model_.GetZoneColour(zone, 0);
  // Only the swatch asks for a colour; for columns 1 to 4 the test stops at the column number and
  // the colour goes along unchanged.
  if (column == 0 && (!host_.chooseColour || !host_.chooseColour(colour))) return;
  std::vector<int> chosen = SelectedZones();
  const ZoneChange change = ToggleZoneIcon(model_, chosen, zone, column, colour);
  // Refills only the painter's data and keeps the items, which is enough because an icon changes
  // neither the number nor the order of zones. It must come before Report, which repaints the
  // list.
  FillZoneList(model_, rows_);
  Report(change, false);
}

// The first double click makes the zone current; one on the zone that is already current edits its
// name instead, except for zone 0.
void ZonePage::DoubleClickZone(int zone) {
  if (!model_.IsValidZone(zone)) return;
  if (zone == model_.currentZone) {
    if (zone > 0) list_->editItem(list_->item(zone));
    return;
  }
  ZoneChange change;
  ActivateZone(model_, zone, change);
  Rebuild();
  Report(change, true);
}

// The format alone is not enough, since another running copy uses the same one; the mark must
// match this very list.
bool ZonePage::FromZoneList(const QDropEvent& event) const {
  const QMimeData* data = event.mimeData();
  return data && data->hasFormat(kZoneDragFormat) && data->data(kZoneDragFormat) == ZoneListMark(list_);
}

// Returns true for the drag events it decides, refused ones included, so the button does not
// handle them again; everything else goes on to the button.
bool ZonePage::ZoneDropEvent(QToolButton* button, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // A drag-enter event is a kind of drag-move event, so one cast serves both.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (FromZoneList(*drag)) drag->acceptProposedAction();
      else drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!FromZoneList(*drop)) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      // Run once the drag has ended: the action may ask a question.
      const int code = button->property("action").toInt();
      QMetaObject::invokeMethod(this, [this, code] { RunAction(code); }, Qt::QueuedConnection);
      return true;
    }
    default: return false;
  }
}

bool ZonePage::eventFilter(QObject* watched, QEvent* event) {
  if (auto* button = qobject_cast<QToolButton*>(watched); button && button->acceptDrops())
    return ZoneDropEvent(button, event) || QWidget::eventFilter(watched, event);
  // Delete, Insert and Enter belong to the list while it has the focus, not to
  // the main window's menu items that show the same keys (Edit > Delete).
  if (watched == list_ && event->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->modifiers() == Qt::NoModifier && (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Insert || enter)) {
      // Accepting the override makes Qt deliver the key as an ordinary key press, handled below,
      // instead of firing the shortcut.
      event->accept();
      return true;
    }
    return false;
  }
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // The comma drops RunAction's answer: the key counts as used even when the action was refused.
    if (k->key() == Qt::Key_Delete) return RunAction(kZoneDelete), true;
    if (k->key() == Qt::Key_Insert) return RunAction(kZoneCreate), true;
    // While a name is edited the keys go to the editor, not here.
    // Enter acts as a double click on the selected zone (the item with the
    // keyboard focus when it is selected, else the first selected one).
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      QListWidgetItem* item = list_->currentItem();
      if (!item || !item->isSelected()) {
        const std::vector<int> chosen = SelectedZones();
        item = chosen.empty() ? nullptr : list_->item(chosen.front());
      }
      // With no zone chosen, Enter is left to the list.
      if (!item) return false;
      DoubleClickZone(item->data(kZoneRole).toInt());
      return true;
    }
    return false;
  }
  if (watched != list_->viewport()) return QWidget::eventFilter(watched, event);
  // Taken afresh for each event, since the width changes with the page. Columns below 0 lie on the
  // name, 0 is the swatch and 1 to 4 are the state icons.
  const int nameWidth = list_->viewport()->width() - kZoneIconColumnWidth;
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    auto* m = static_cast<QMouseEvent*>(event);
    QListWidgetItem* item = list_->itemAt(m->position().toPoint());
    // Other buttons and empty space are left to the view.
    if (!item || m->button() != Qt::LeftButton) return false;
    const int zone = item->data(kZoneRole).toInt();
    const int column = ZoneIconColumn(int(m->position().x()), nameWidth);
    if (event->type() == QEvent::MouseButtonDblClick) {
      if (column < 0) {
        DoubleClickZone(zone);
        return true;
      }
      return true;  // a double click on the icons is two clicks
    }
    if (column >= 0 && column <= 4) {
      ClickIcon(zone, column);
      // Keeping the press from the view leaves the selection as it was, so a click on an icon does
      // not reduce several chosen zones to one.
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::MouseMove) {
    auto* m = static_cast<QMouseEvent*>(event);
    int column = ZoneIconColumn(int(m->position().x()), nameWidth);
    if (!list_->itemAt(m->position().toPoint()) || column < 0) {
      // Forgetting the last column lets the same hint show again when the mouse returns to that
      // icon.
      lastHint_ = -1;
      QToolTip::hideText();
      return false;
    }
    // Everything to the right of the last icon shares one hint number.
    if (column > 4) column = 5;
    if (column != lastHint_) QToolTip::showText(m->globalPosition().toPoint(), ZoneIconHint(column), list_);
    lastHint_ = column;
  }
  // The view's own hint, due once the mouse rests, would hide the icon's
  // (its rows carry none): over the icons the icon's hint stays.
  if (event->type() == QEvent::ToolTip) {
    auto* h = static_cast<QHelpEvent*>(event);
    int column = ZoneIconColumn(h->pos().x(), nameWidth);
    if (!list_->itemAt(h->pos()) || column < 0) return false;
    if (column > 4) column = 5;
    QToolTip::showText(h->globalPos(), ZoneIconHint(column), list_);
    lastHint_ = column;
    // Answering true stops the view from handling the event and hiding the hint just shown.
    return true;
  }
  return false;
}
