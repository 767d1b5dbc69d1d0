#include "libraries/editors/edit_grid.h"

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
