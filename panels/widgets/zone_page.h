#pragma once
// The Zone Management page: the zones of the model in an owner-drawn list
// (name, colour swatch and four state icons that toggle over the selected
// zones), renaming in place, reordering by drag, the tool buttons (New,
// Select, Isolate and Delete also act on a zone dragged onto them from the
// list) and the pop-up menu of the numbered zone actions.
#include <QWidget>
#include <functional>
#include <vector>

#include "panels/zone_manager.h"

class Model3DClass;
class QDropEvent;
class QListWidget;
class QMenu;
class QToolButton;

struct ZonePageHost {
  // After zones changed: view = redraw the model view, zones = the zone
  // table changed (names, order, count), sunPath = the sun-path diagram.
  std::function<void(bool view, bool zones, bool sunPath)> changed;
  // A colour for a zone (0x00BBGGRR in and out); false when cancelled.
  std::function<bool(int32_t& colour)> chooseColour;
  // The undo store's last step kind (a run of moves is one step).
  std::function<int()> lastUndoKind;
  // Moves the selected objects to the zone (with its report).
  std::function<void(int zone)> moveSelectionTo;
  // The object selection changed here (commit it and redraw).
  std::function<void()> selectionChanged;
  // Selects the objects of the zones as the editing cursor's selections do
  // (the current object, the remembered selection, the modifier keys);
  // without it the page sets the selection bytes itself.
  std::function<void(const std::vector<int>& zones)> selectObjectsOn;
  // The zone management dialog ("&Zone Properties Dialog...").
  std::function<void()> zoneProperties;
};

class ZonePage : public QWidget {
  Q_OBJECT
 public:
  ZonePage(Model3DClass& model, ZonePageHost host, QWidget* parent = nullptr);

  // Rebuilds the list from the zone table, keeping the chosen zones.
  void Rebuild();
  // Runs a zone action (ZoneAction codes); false when it did nothing.
  bool RunAction(int action);
  // The zones chosen in the list.
  std::vector<int> SelectedZones() const;
  void SelectZones(const std::vector<int>& zones);
  // An icon click on a zone's row (column 0-4), as a press there does.
  void ClickIcon(int zone, int column);
  void DoubleClickZone(int zone);

  QListWidget* List() const { return list_; }
  QMenu* Menu() const { return menu_; }
  // Enables the menu items and tool buttons by the number of chosen zones.
  void UpdateMenu();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Report(const ZoneChange& change, bool zonesChanged);
  // Whether a drag comes from this page's zone list.
  bool FromZoneList(const QDropEvent& event) const;
  // A drag over or a drop on a tool button that takes zones: true when
  // the event was answered.
  bool ZoneDropEvent(QToolButton* button, QEvent* event);

  Model3DClass& model_;
  ZonePageHost host_;
  QListWidget* list_ = nullptr;
  QMenu* menu_ = nullptr;
  std::vector<ZoneListItem> rows_;
  std::vector<QToolButton*> buttons_;
  bool rebuilding_ = false;
  int lastHint_ = -1;
};
