#include "libraries/editors/edit_grid.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <algorithm>

EditGrid::EditGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(true);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) setItem(r, c, new QTableWidgetItem);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (onEdited) onEdited(item->row(), item->column());
  });
}

void EditGrid::SetCell(int row, int column, const QString& text) {
  const bool was = blockSignals(true);
  QTableWidgetItem* it = item(row, column);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, column, it);
  }
  it->setText(text);
  blockSignals(was);
  viewport()->update();
}

QString EditGrid::Cell(int row, int column) const {
  const QTableWidgetItem* it = item(row, column);
  return it ? it->text() : QString();
}

void EditGrid::CommitEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  // The open cell's own editor: an owner's widget laid over a cell (a list
  // in the viewport) is no editor of this view.
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool EditGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // The mouse opens no editor in a menu column, nor on a right press (the
  // editor's own Cut/Copy menu would stand in for the owner's).
  const bool byMouse = trigger == CurrentChanged || trigger == SelectedClicked || trigger == DoubleClicked;
  if (byMouse && (rightPress_ || pressedRow_ >= 0 || (clickOpensMenu && clickOpensMenu(index.row(), index.column())))) return false;
  if (!QTableWidget::edit(index, trigger, event)) return false;
  // An editor is told once (edit() also runs for an editor already open).
  auto* line = qobject_cast<QLineEdit*>(indexWidget(index));
  if (line && !line->property("typingReported").toBool()) {
    line->setProperty("typingReported", true);
    const int row = index.row(), column = index.column();
    connect(line, &QLineEdit::textEdited, this, [this, row, column] {
      if (onTyping) onTyping(row, column);
    });
  }
  return true;
}

void EditGrid::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const int row = rowAt(at.y()), column = columnAt(at.x());
  if (e->button() == Qt::RightButton) {
    // The pressed cell becomes current without an editor; the context menu
    // that follows is the owner's.
    CommitEdit();
    if (row >= 0 && column >= 1) {
      rightPress_ = true;
      setCurrentCell(row, column);
      rightPress_ = false;
    }
    return;
  }
  if (e->button() == Qt::LeftButton && onRowMoved && column == 0 && row >= movableFrom) {
    CommitEdit();
    pressedRow_ = row;
    pressedAt_ = at;
    draggingRow_ = false;
    return;
  }
  QTableWidget::mousePressEvent(e);
}

void EditGrid::mouseMoveEvent(QMouseEvent* e) {
  if (pressedRow_ < 0) return QTableWidget::mouseMoveEvent(e);
  const QPoint at = e->position().toPoint();
  if (!draggingRow_ && (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
    draggingRow_ = true;
    viewport()->setCursor(Qt::ClosedHandCursor);
  }
}

void EditGrid::mouseReleaseEvent(QMouseEvent* e) {
  if (pressedRow_ < 0) return QTableWidget::mouseReleaseEvent(e);
  const int from = pressedRow_;
  const bool dragged = draggingRow_;
  pressedRow_ = -1;
  draggingRow_ = false;
  viewport()->unsetCursor();
  int to = rowAt(e->position().toPoint().y());
  if (to < 0) to = e->position().y() < 0 ? movableFrom : rowCount() - 1;  // above or below the rows
  to = std::max(to, movableFrom);
  if (dragged && to != from) onRowMoved(from, to);
  else setCurrentCell(from, 1);  // a click on the number chooses the row
}

void EditGrid::keyPressEvent(QKeyEvent* e) {
  if (onKey && onKey(e)) return;
  QTableWidget::keyPressEvent(e);
}

void EditGrid::dragEnterEvent(QDragEnterEvent* e) {
  if (acceptDrop && e->source() != this && acceptDrop(e->source())) e->acceptProposedAction();
  else QTableWidget::dragEnterEvent(e);
}

void EditGrid::dragMoveEvent(QDragMoveEvent* e) {
  if (acceptDrop && e->source() != this && acceptDrop(e->source())) e->acceptProposedAction();
  else QTableWidget::dragMoveEvent(e);
}

void EditGrid::dropEvent(QDropEvent* e) {
  if (!(acceptDrop && e->source() != this && acceptDrop(e->source()))) {
    QTableWidget::dropEvent(e);
    return;
  }
  e->acceptProposedAction();
  if (onDrop) onDrop(rowAt(e->position().toPoint().y()), e->modifiers());
}
