#include "libraries/editors/edit_grid.h"

#include <QDropEvent>
#include <QHeaderView>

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
  for (QWidget* editor : viewport()->findChildren<QWidget*>()) {
    if (editor->parentWidget() != viewport() || !editor->isVisible()) continue;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return;
  }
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
