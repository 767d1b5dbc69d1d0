#pragma once
// A grid of text cells (the editor's value grids): reports typed cells,
// lets the owner see keys first, and can end an open cell editor so that
// nothing typed is lost when the window applies or closes.
#include <QKeyEvent>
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
  // Keys first to the owner; true when used.
  std::function<bool(QKeyEvent*)> onKey;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
