#pragma once
// The Selection page of the side panel: the selection-type list, the
// previous and next buttons, the property list (a table that mirrors the
// rows of the ValueGrid and edits them in place: typed texts, drop-down
// lists, an in-row button for the dialog kinds and an increment button that
// is dragged up or down), and the apply controls.
#include <QWidget>
#include <functional>

#include "panels/selection_panels.h"

class QAction;
class QCheckBox;
class QMenu;
class QComboBox;
class QPushButton;
class QTableWidget;
class QToolButton;

struct SelectionPageHost {
  // After rows were written into the model (redraws, interface events).
  std::function<void(const ApplyOutcome&)> applied;
  // The dialog of a dialog kind (100 colour, 101 material, 102 zone,
  // 103 schedule) over the current value: true with the chosen value.
  std::function<bool(int kind, int& value)> choose;
  // Previous (-1) or next (1) zone, object or node (type 0, 1, 2).
  std::function<void(int type, int direction)> step;
  // The selection type was chosen in the list (0 zones, 1 objects, 2 nodes).
  std::function<void(int type)> typeChosen;
  // "Select &Matching Objects" of a dialog row: the objects of zone v
  // (list 0), with primary material v (1) or with schedule v (2).
  std::function<void(int list, int value)> selectMatching;
  // "&Properties..." of a dialog row (100 zone, 101 material, 102 schedule)
  // over the row's value: true when a value was chosen that the row takes.
  std::function<bool(int tag, int& value)> properties;
};

class SelectionPage : public QWidget {
  Q_OBJECT
 public:
  SelectionPage(SelectionPanels& panels, ValueGrid& grid, SelectionPageHost host, QWidget* parent = nullptr);

  // Mirrors the grid's rows into the table (after a panel wrote them).
  void ShowRows();
  // Writes the changed rows into the model; 1 when anything changed.
  int Apply();

  QTableWidget* Table() const { return table_; }
  QComboBox* TypeList() const { return type_; }
  QCheckBox* AutoApply() const { return autoApply_; }
  QPushButton* ApplyButton() const { return apply_; }
  QToolButton* RowButton() const { return rowButton_; }
  QToolButton* IncrementButton() const { return increment_; }
  QToolButton* MenuButton() const { return menuButton_; }
  // The in-row button's menu of the material, zone and schedule rows.
  QMenu* SelectionMenu() const { return selectionMenu_; }
  // The objects menu of the list and of the menu button (built by the
  // window, which runs its commands); not owned.
  void SetObjectsMenu(QMenu* menu) { objectsMenu_ = menu; }
  QMenu* ObjectsMenu() const { return objectsMenu_; }
  // What the selection menu's items do, by their tags: 0, 1, 2 pick a zone,
  // material or schedule; -1 selects the matching objects; 100, 101, 102
  // the properties of the row's zone, material or schedule.
  void SelectionMenuChosen(int tag);
  // The list's keys: Enter commits the row and applies (with automatic
  // apply); Right arrow on an unchanged row opens a True/False list or the
  // dialog menu of a material, zone, schedule or colour row. True when the
  // key was taken.
  bool KeyDown(int key);

  // The in-place editors' results (the table's delegate calls them).
  void RowTyped(int row, const QString& text);
  void ItemChosen(int row, int item);
  ValueGrid& Grid() { return grid_; }
  // Counts the times the rows were shown anew; an in-place editor opened
  // before the count changed belongs to rows that are gone.
  int RowsShown() const { return rowsShown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowRow(int row);
  void PlaceRowButtons();
  void RowButtonClicked();
  void StoreChoice(int row, int value);
  void AfterEdit();
  void CutDragShort();

  SelectionPanels& panels_;
  ValueGrid& grid_;
  SelectionPageHost host_;
  QComboBox* type_ = nullptr;
  QTableWidget* table_ = nullptr;
  QToolButton* rowButton_ = nullptr;
  QToolButton* increment_ = nullptr;
  QToolButton* menuButton_ = nullptr;
  QMenu* selectionMenu_ = nullptr;
  QAction* selectType_ = nullptr;   // "&Select XXX...": Tag = the pick-list kind
  QAction* selectLike_ = nullptr;   // "Select &Matching Objects"
  QAction* selectProps_ = nullptr;  // "&Properties...": Tag = 100, 101, 102
  QMenu* objectsMenu_ = nullptr;
  QCheckBox* autoApply_ = nullptr;
  QPushButton* apply_ = nullptr;
  int lastY_ = 0;
  int rowsShown_ = 0;
  bool dragging_ = false;
  bool filling_ = false;
  bool applyQueued_ = false;
};
