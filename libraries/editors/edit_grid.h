#pragma once
// A grid of text cells (the editor's value grids): reports typed cells,
// lets the owner see keys first, and can end an open cell editor so that
// nothing typed is lost when the window applies or closes.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <functional>

class EditGrid : public QTableWidget {
 public:
  EditGrid(int rows, int columns, QWidget* parent = nullptr);
  // Writes a cell without reporting it as typed.
  void SetCell(int row, int column, const QString& text);
  QString Cell(int row, int column) const;
  // Ends an open cell editor, keeping its text.
  void CommitEdit();
  // Typed text of a cell (after the editor closes).
  std::function<void(int row, int column)> onEdited;
  // Each key that changes the text of an open cell editor (the cell itself
  // takes the text when the editor closes).
  std::function<void(int row, int column)> onTyping;
  // Keys first to the owner; true when used.
  std::function<bool(QKeyEvent*)> onKey;
  // Drops from another widget: accepted when the owner says so; the row
  // under the drop point (-1 below the rows) and the modifiers are given.
  std::function<bool(QObject* source)> acceptDrop;
  std::function<void(int row, Qt::KeyboardModifiers mods)> onDrop;
  // Cells that open the owner's menu or dialog on a click or double click:
  // the mouse never starts a cell editor there (typing still does).
  std::function<bool(int row, int column)> clickOpensMenu;
  // Rows from `movableFrom` on are dragged by their first (number) cell to
  // a new place; the owner moves its data. Set to allow it.
  std::function<void(int from, int to)> onRowMoved;
  int movableFrom = 1;

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  bool rightPress_ = false;   // a right press only chooses the cell
  int pressedRow_ = -1;       // the row whose number cell was pressed
  bool draggingRow_ = false;  // ... and is being dragged
  QPoint pressedAt_;
};
