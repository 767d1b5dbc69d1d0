#pragma once
// The list of the fifteen zone groups under the zone manager list: each row
// shows the group's name and a strip of five icons (select, show/hide,
// on/off, thermal, lock) that switch the group's zones; Ctrl+click or the
// pop-up menu puts the zones chosen in the zone list into the group, a
// double-click chooses the group's zones there.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class Model3DClass;
class QMenu;
class QAction;

struct ZoneGroupListHost {
  // The zones of the zone manager list in list order, and the chosen ones.
  std::function<std::vector<int>()> listZones;
  std::function<std::vector<int>()> chosenZones;
  // Chooses exactly these zones in the zone manager list.
  std::function<void(const std::vector<int>&)> chooseZones;
  // After a switch: redraw = model view and sun-path window; zones = the
  // zone list repaints.
  std::function<void(bool redraw, bool zones)> changed;
  // Whether hiding must redraw whatever changed (shadows shown with their
  // option bit 256).
  std::function<bool()> shadowRedraw;
  // The status bar's detail text.
  std::function<void(const char*)> showDetail;
  // The group records changed (names or switches): kept for the next run.
  std::function<void()> groupsChanged;
  // Opens a help topic; a name for a group (false when cancelled).
  std::function<void(const std::string&)> help;
  std::function<bool(std::string&)> askName;
};

class ZoneGroupList : public QWidget {
  Q_OBJECT
 public:
  ZoneGroupList(Model3DClass& model, ZoneGroupListHost host, QWidget* parent = nullptr);

  int CurrentRow() const { return row_; }
  void SetCurrentRow(int row);
  // Puts the chosen zones of the zone list into the current row's group.
  void AssignChosenZones();
  // A left press at x on the current row's strip, as the mouse does.
  void PressStrip(int x);
  void SelectGroupZones();
  QMenu* Menu() const { return menu_; }
  QAction* AssignAction() const { return assign_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void leaveEvent(QEvent*) override;

 private:
  int RowAt(int y) const;
  void DrawIcon(class QPainter& p, int icon, int x, int y) const;

  Model3DClass& model_;
  ZoneGroupListHost host_;
  QMenu* menu_ = nullptr;
  QAction* assign_ = nullptr;
  int row_ = -1;
  int lastColumn_ = -1;
};
