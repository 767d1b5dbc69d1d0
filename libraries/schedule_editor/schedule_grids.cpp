// The working area of the schedule editor: the 53-week calendar and its
// header selection, assigning day types, the day-type grid and moving its
// rows, the hourly value grid and its keys, and the profile graph's mouse.
#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <cstdlib>
#include <string>

#include "common/calendar.h"
#include "common/evaluator.h"
#include "common/graph2d.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/schedule_editor/schedule_access.h"
#include "libraries/schedule_editor/schedule_editor.h"

#include <QFontMetrics>
#include <QScrollBar>

namespace {

// Row 53 begins at day 52 * 7 + 1 = 365, so the last row reaches past the year's end; the code
// tests each cell's day number against kDaysPerYear.
constexpr int kWeekRows = 53;

// A TColor holds red in its lowest byte, then green, then blue: 0x0000FF is pure red.
QColor QtColour(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The leading number of a text ("12.5 %" gives 12.5; no number gives 0).
double LeadingNumber(const QString& text) {
  // strtod stops at the first character that does not fit a number, so units and spaces after the
  // value do no harm.
  const std::string s = text.toLatin1().toStdString();
  return std::strtod(s.c_str(), nullptr);
}

// Turns a fraction into the percentage text of the profile row: 0.125 gives "12.50".
QString Percent(float value) { return QString::asprintf("%0.2f", double(value) * 100.0); }

// Paints the calendar's cells through the window.
class DayCellDelegate : public QStyledItemDelegate {
 public:
  explicit DayCellDelegate(TFormSchedule* form) : QStyledItemDelegate(form), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Column and row go through unshifted, because the calendar keeps its headers as row 0 and
    // column 0 inside the grid. The base class's paint is not called, so the window draws the
    // whole cell itself.
    form_->DayGridDrawCell(*painter, index.column(), index.row(), option.rect,
                           option.state & QStyle::State_Selected, option.state & QStyle::State_HasFocus);
  }

 private:
  TFormSchedule* form_;
};

// Fills the colour column of the day-type grid; the names are drawn as usual.
class TypeCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // Here the model row, counted from 0, is the day type itself; the window's TypesGrid handlers
    // take rows counted from 1.
    painter->fillRect(option.rect, QtColour(GetDayTypeColour(index.row())));
    if (option.state & QStyle::State_Selected) {
      painter->setPen(Qt::black);
      painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }
  }
};

}  // namespace

// ---------------------------------------------------------------- grid

ScheduleGrid::ScheduleGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
  // Each cell gets an item at once, so that the code that follows can use item(r, c) without
  // testing for null.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) setItem(r, c, new QTableWidgetItem);
}

void ScheduleGrid::SetCornerText(const QString& text) {
  // The table's corner button draws a bare header section: its painting is
  // taken over to write the title in it as a header writes its labels.
  QAbstractButton* corner = findChild<QAbstractButton*>();
  if (!corner) return;
  // The filter goes in while the stored text is still null, so later changes of the title don't
  // install it again.
  if (cornerText_.isNull()) corner->installEventFilter(this);
  cornerText_ = text;
  corner->update();
}

// Returning true for the corner's paint event keeps the button from drawing over the title; other
// events go on to the base class.
bool ScheduleGrid::eventFilter(QObject* watched, QEvent* e) {
  auto* corner = qobject_cast<QAbstractButton*>(watched);
  if (!corner || e->type() != QEvent::Paint || cornerText_.isEmpty()) return QTableWidget::eventFilter(watched, e);
  QStyleOptionHeader option;
  option.initFrom(corner);
  option.rect = corner->rect();
  option.position = QStyleOptionHeader::OnlyOneSection;
  option.textAlignment = Qt::AlignCenter;
  option.text = cornerText_;
  option.fontMetrics = QFontMetrics(horizontalHeader()->font());
  QStylePainter painter(corner);
  painter.setFont(horizontalHeader()->font());
  painter.drawControl(QStyle::CE_Header, option);
  return true;
}

// commitData passes the text to the model, which raises itemChanged and so runs the owner's edit
// handler; it has to come before closeEditor, which ends the editor. With NoHint the
// onEnterCommitted callback stays silent, so the text is stored but not evaluated as an
// expression.
void ScheduleGrid::CommitEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Qt's delegate passes SubmitModelCache when Enter ends an edit, after it has committed the text;
// Tab, Escape and loss of focus bring other hints. The base class runs first, so the callback
// finds the editor closed and the item holding the new text.
void ScheduleGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableWidget::closeEditor(editor, hint);
  if (hint == QAbstractItemDelegate::SubmitModelCache && onEnterCommitted) onEnterCommitted();
}

void ScheduleGrid::keyPressEvent(QKeyEvent* e) {
  // The owner comes first because the table would otherwise move the current cell on an arrow key
  // or open an editor on a typed character.
  if (onKey && onKey(e)) {
    e->accept();
    return;
  }
  QTableWidget::keyPressEvent(e);
}

void ScheduleGrid::mousePressEvent(QMouseEvent* e) {
  if (onPress && onPress(e)) return;
  QTableWidget::mousePressEvent(e);
}

void ScheduleGrid::mouseMoveEvent(QMouseEvent* e) {
  if (onMove && onMove(e)) return;
  QTableWidget::mouseMoveEvent(e);
}

void ScheduleGrid::mouseReleaseEvent(QMouseEvent* e) {
  if (onRelease && onRelease(e)) return;
  QTableWidget::mouseReleaseEvent(e);
}

void ScheduleGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  // The grid handles the event before the owner does, the reverse of the other mouse handlers.
  QTableWidget::mouseDoubleClickEvent(e);
  if (onDoubleClick) onDoubleClick(e);
}

void ScheduleGrid::resizeEvent(QResizeEvent* e) {
  QTableWidget::resizeEvent(e);
  if (onResize) onResize();
}

// ---------------------------------------------------------------- set-up

void TFormSchedule::SetupGrids() {
  // Calendar: row 0 and column 0 are fixed headers inside the grid.
  DayGrid->horizontalHeader()->hide();
  DayGrid->verticalHeader()->hide();
  DayGrid->verticalHeader()->setMinimumSectionSize(10);
  DayGrid->verticalHeader()->setDefaultSectionSize(16);
  DayGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DayGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  DayGrid->setItemDelegate(new DayCellDelegate(this));
  DayGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int r = 0; r <= kWeekRows; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool fixed = r == 0 || c == 0;
      // Cells after the last day are enabled but not selectable, like the headers.
      const bool past = !fixed && (r - 1) * 7 + c > kDaysPerYear;
      DayGrid->item(r, c)->setFlags(fixed || past ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
  }
  // A left press on a header is used up here, since the grid's own handling would replace the
  // selection that DayGridMouseDown has just made. A press on a day cell still passes through
  // DayGridMouseDown, which records the anchor, and then goes on to the grid.
  DayGrid->onPress = [this](QMouseEvent* e) {
    const QModelIndex index = DayGrid->indexAt(e->position().toPoint());
    if (!index.isValid()) return false;
    const int c = index.column(), r = index.row();
    if (e->button() != Qt::LeftButton) return r == 0 || c == 0;
    DayGridMouseDown(c, r, e->modifiers());
    return r == 0 || c == 0;  // day cells are selected by the grid itself
  };
  DayGrid->onMove = [this](QMouseEvent* e) {
    if (!selecting) return false;
    const QModelIndex index = DayGrid->indexAt(e->position().toPoint());
    if (index.isValid()) DayGridMouseMove(index.column(), index.row());
    // During a header drag the move is used up even outside the cells, so the grid never starts a
    // drag selection of its own.
    return true;
  };
  DayGrid->onRelease = [this](QMouseEvent*) {
    // DayGridMouseUp clears selecting, so it is read first; the release is then kept from the grid
    // just when a header selection was under way.
    const bool was = selecting;
    DayGridMouseUp();
    return was;
  };
  DayGrid->onDoubleClick = [this](QMouseEvent*) { DayGridDblClick(); };
  DayGrid->onResize = [this] { PanelGridResize(); };

  // Day types: colour and name; rows can be dragged by their numbers.
  TypesGrid->setHorizontalHeaderLabels({"Colour", "Hourly Profile"});
  TypesGrid->horizontalHeader()->setStretchLastSection(true);
  TypesGrid->setColumnWidth(0, 50);
  TypesGrid->verticalHeader()->setDefaultSectionSize(18);
  TypesGrid->verticalHeader()->setSectionsMovable(true);
  TypesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  TypesGrid->setItemDelegate(new TypeCellDelegate(TypesGrid));
  TypesGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  for (int t = 0; t < kDayTypeCount; ++t) TypesGrid->item(t, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // currentCellChanged also comes when only the column changes, hence the row test. filling_ is
  // true while the window itself moves the current cell, which must not load a day type.
  connect(TypesGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
    if (!filling_ && row >= 0 && row != previousRow) TypesGridClick(row + 1);
  });
  connect(TypesGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_ && item->column() == 1) TypesGridSetEditText(item->row() + 1);
  });
  connect(TypesGrid->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    // The grid's rows stay in place; the day types move in the record.
    QHeaderView* header = TypesGrid->verticalHeader();
    // The move back would raise sectionMoved again and run this handler a second time, so the
    // header is silenced for it. After it, visual and model rows agree again, which lets from and
    // to serve as day-type numbers on the next drag.
    const bool blocked = header->blockSignals(true);
    header->moveSection(to, from);
    header->blockSignals(blocked);
    TypesGridRowMoved(from + 1, to + 1);
  });
  // The right press is used up before the grid sees it, so opening the menu leaves the current
  // row, and with it the current day type, as it is.
  TypesGrid->onPress = [this](QMouseEvent* e) {
    if (e->button() != Qt::RightButton) return false;
    PopupMenuProfilePopup();
    Popup(PopupMenuProfile, TypesGrid->viewport()->mapToGlobal(e->position().toPoint()));
    return true;
  };

  // Hourly values.
  GridProfile->verticalHeader()->setDefaultSectionSize(20);
  QFont small = GridProfile->font();
  small.setPointSize(7);
  GridProfile->setFont(small);
  GridProfile->setTextElideMode(Qt::ElideNone);  // a clipped "100.00" beats "10..."
  GridProfile->horizontalHeader()->setFont(small);
  // Every hour's column holds its widest value ("100.00") and header: on a
  // window too narrow for all 24 the row scrolls instead of cutting them.
  const QFontMetrics metrics(small);
  const int cell = std::max(metrics.horizontalAdvance("100.00"), metrics.horizontalAdvance("00:00")) + 10;
  GridProfile->horizontalHeader()->setMinimumSectionSize(cell);
  GridProfile->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  GridProfile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridProfile->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  GridProfile->setSelectionMode(QAbstractItemView::SingleSelection);
  GridProfile->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  connect(GridProfile, &QTableWidget::currentCellChanged, this, [this](int, int column, int, int) {
    if (!filling_ && column >= 0) GridProfileSelectCell(column);
  });
  // Without the filling_ test, texts written by RefreshProfileRow would come back as edits and
  // round the stored values: 0.12346 is shown as "12.35" and would return as 0.1235.
  connect(GridProfile, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_) GridProfileSetEditText(item->column());
  });
  GridProfile->onKey = [this](QKeyEvent* e) { return GridProfileKeyDown(e->key(), e->modifiers()); };
  // Enter in an open cell editor: the text is evaluated as Enter on the cell.
  GridProfile->onEnterCommitted = [this] { GridProfileKeyDown(Qt::Key_Return, Qt::NoModifier); };
  // The height adds up the header, one row of 20 pixels, the frame and a scroll bar. The bar's
  // room is reserved even while it is hidden, so it doesn't cover the values when it appears.
  GridProfile->setFixedHeight(GridProfile->horizontalHeader()->sizeHint().height() + 20 + 2 * GridProfile->frameWidth() +
                              GridProfile->horizontalScrollBar()->sizeHint().height());

  // Graph.
  GraphCanvas->onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
    GraphCanvasMouseDown(b, m, x, y);
  };
  GraphCanvas->onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers m, int x, int y) {
    GraphCanvasMouseMove(m, x, y);
  };
  GraphCanvas->onMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
    GraphCanvasMouseUp(b, m, x, y);
  };
  GraphCanvas->onResize = [this](DrawingImage*) { GraphPanelResize(); };
}

// ---------------------------------------------------------------- calendar

QString TFormSchedule::DayCellText(int c, int r) const {
  static const char* const weekdays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  if (c == 0 && r == 0) return "Wk";
  if (c == 0) return QString::asprintf("%02d", r);
  if (r == 0) return c >= 1 && c <= 7 ? weekdays[c - 1] : "";
  // Days count from 1 and the first always falls under Monday, whatever the year. Week 6, column 1
  // gives 5 * 7 + 1 = 36, shown as "036" in day-of-year mode and otherwise as three letters of the
  // month and a two-digit day.
  const int n = (r - 1) * 7 + c;
  if (n > kDaysPerYear) return {};
  if (dayDisplayMode == 1) return QString::asprintf("%03d", n);
  int day = 0, month = 0;
  DayOfYearToDate(n, &day, &month);
  const char* name = GetMonthName(month);
  return QString::asprintf("%c%c%c%02d", name[0], name[1], name[2], day);
}

void TFormSchedule::DayGridDrawCell(QPainter& painter, int c, int r, const QRect& rect, bool selected,
                                    bool focused) {
  if (r == 0 || c == 0) {
    painter.fillRect(rect, palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.setPen(Qt::black);
    painter.drawText(rect.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop, DayCellText(c, r));
    return;
  }
  const int n = (r - 1) * 7 + c;
  if (n > kDaysPerYear) {
    painter.fillRect(rect, palette().base());
    return;
  }
  // The record numbers days from 0, while n counts from 1. The type is read from the working copy
  // at each paint; the grid's items hold no day types.
  const int type = GetDayType(WorkingSchedule, n - 1);
  painter.fillRect(rect, QtColour(selected ? GetSelectedDayTypeColour(type) : GetDayTypeColour(type)));
  QFont font = painter.font();
  font.setPointSize(7);
  painter.setFont(font);
  painter.setPen(focused ? Qt::white : Qt::black);
  painter.drawText(rect.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop, DayCellText(c, r));
  painter.setPen(Qt::black);
}

// A change of the day map alters no item of the grid, so Qt has no cause to repaint by itself;
// code that changes the map has to call this.
void TFormSchedule::RepaintDayGrid() { DayGrid->viewport()->update(); }

// The corners may come in either order, so a header drag can run to the left of or above its
// anchor.
void TFormSchedule::SelectDayCells(int c1, int r1, int c2, int r2) {
  DayGrid->clearSelection();
  DayGrid->setRangeSelected(
      QTableWidgetSelectionRange(std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)), true);
}

// The grid's ranges are plain rectangles that may take in headers or cells past the year's end, so
// each cell is tested before it is returned.
std::vector<std::pair<int, int>> TFormSchedule::SelectedDayCells() const {
  std::vector<std::pair<int, int>> cells;
  for (const QTableWidgetSelectionRange& range : DayGrid->selectedRanges())
    for (int r = range.topRow(); r <= range.bottomRow(); ++r)
      for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
        if (r >= 1 && c >= 1 && (r - 1) * 7 + c <= kDaysPerYear) cells.emplace_back(c, r);
  return cells;
}

void TFormSchedule::DayGridMouseDown(int c, int r, Qt::KeyboardModifiers mods) {
  if (c == 0 && r == 0) return;
  const bool shift = mods & Qt::ShiftModifier;
  if (r == 0) {
    // Shift extends from the anchor only if that was a weekday header too, which anchorRow == 0
    // tells. A click on Monday and then Shift on Thursday selects columns 1 to 4; after a click on
    // a week number or a day, Shift on Thursday selects column 4 alone.
    const int from = shift && anchorRow == 0 ? anchorColumn : c;
    SelectDayCells(from, 1, c, kWeekRows);
    selecting = 1;
  } else if (c == 0) {
    const int from = shift && anchorColumn == 0 ? anchorRow : r;
    SelectDayCells(1, from, 7, r);
    selecting = 1;
  }
  // A Shift click leaves the anchor in place, so the next one extends from the same start. Day
  // cells set the anchor too, but leave selecting at 0.
  if (!shift) {
    anchorColumn = c;
    anchorRow = r;
  }
}

// A drag counts only while the mouse stays in the header strip it started in; over day cells or
// the other strip the last selection stands.
void TFormSchedule::DayGridMouseMove(int c, int r) {
  if (!selecting) return;
  if (r == 0 && anchorRow == 0 && c >= 1) SelectDayCells(anchorColumn, 1, c, kWeekRows);
  else if (c == 0 && anchorColumn == 0 && r >= 1) SelectDayCells(1, anchorRow, 7, r);
}

void TFormSchedule::DayGridMouseUp() { selecting = 0; }

void TFormSchedule::ButtonAssignClick() {
  if (!DayGrid->isEnabled()) return;  // EnergyPlus mode: the day map follows the weekdays
  for (const QTableWidgetSelectionRange& range : DayGrid->selectedRanges())
    for (int r = std::max(1, range.topRow()); r <= range.bottomRow(); ++r)
      for (int c = std::max(1, range.leftColumn()); c <= range.rightColumn(); ++c) {
        // The record's day index counts from 0: row 2, column 3 gives 7 + 2 = 9, the tenth day.
        // Starting both loops at 1 or later leaves out the headers.
        const int day = (r - 1) * 7 + (c - 1);
        if (day < kDaysPerYear) SetDayType(WorkingSchedule, day, currentDayType);
      }
  RepaintDayGrid();
  SetChanged();
}

void TFormSchedule::DayGridDblClick() {
  const auto cells = SelectedDayCells();
  if (cells.size() != 1) return;
  const int type = GetDayType(WorkingSchedule, (cells[0].second - 1) * 7 + cells[0].first - 1);
  if (type < 0 || type >= kDayTypeCount) return;
  // The row is set silently and TypesGridClick then called directly, so the profile is loaded
  // once, even if that row was already current.
  SetDayTypeRow(type);
  TypesGridClick(type + 1);
}

void TFormSchedule::PanelGridResize() {
  const int cw = DayGrid->viewport()->width();
  const int w = std::max(1, (cw - 26) / 7);
  DayGrid->setColumnWidth(0, 22);
  for (int c = 1; c <= 6; ++c) DayGrid->setColumnWidth(c, w);
  // The last column takes up the rounding of w, so the widths add up to cw - 9. For cw = 240, w is
  // 214 / 7 = 30 and the last column 240 - 180 - 31 = 29. The lower limit of 1 keeps the widths
  // positive in a very narrow window.
  DayGrid->setColumnWidth(7, std::max(1, cw - 6 * w - 31));
}

// ---------------------------------------------------------------- day types

void TFormSchedule::SetDayTypeRow(int dayType) {
  // The old value is put back rather than false, so a caller that has already set filling_ keeps
  // its guard.
  const bool was = filling_;
  filling_ = true;
  TypesGrid->setCurrentCell(dayType, 1);
  filling_ = was;
}

void TFormSchedule::TypesGridClick(int row) {
  if (row < 1 || row > kDayTypeCount) return;
  // This must run while currentDayType still names the old type: ShowDayType then overwrites the
  // graph's series with the new type's values, and edits held there would be lost.
  CommitDayType();
  currentDayType = row - 1;
  ShowDayType();
}

// Only marks the names as edited; the text itself stays in the grid and is not written to the
// record here. The graph is redrawn because its title shows the current day type's name.
void TFormSchedule::TypesGridSetEditText(int row) {
  (void)row;
  WorkingSchedule.flags |= kScheduleDayTypeEdited;
  SetChanged();
  RedrawGraph(1);
}

void TFormSchedule::TypesGridRowMoved(int fromRow, int toRow) {
  if (toRow <= 0) return;
  // Profile edits are settled before the types change places, since currentDayType may mean
  // another type afterwards.
  CommitDayType();
  if (!MoveDayType(WorkingSchedule, fromRow - 1, toRow - 1)) return;
  WorkingSchedule.flags |= kScheduleChanged;  // the day map changed: closing must not drop it
  ShowDayTypeNames();
  // The moved type becomes the current one. Dragging row 3 to row 1 calls MoveDayType with 2 and 0
  // and leaves currentDayType at 0.
  currentDayType = toRow - 1;
  SetDayTypeRow(currentDayType);
  ShowDayType();
  RepaintDayGrid();
  SetChanged();
}

// ---------------------------------------------------------------- profile

void TFormSchedule::ShowDayType() {
  float values[kHoursPerDay];
  GetDayTypeValues(WorkingSchedule, currentDayType, values);
  // The graph's series holds the current profile while it is edited, and the row of numbers is
  // written from it; so the series must be filled before RefreshProfileRow.
  graph_.SetSeries(kGraphHourly, values);
  RefreshProfileRow();
  RedrawGraph(1);
}

void TFormSchedule::RefreshProfileRow() {
  const bool was = filling_;
  filling_ = true;
  for (int h = 0; h < kHoursPerDay; ++h) GridProfile->item(0, h)->setText(Percent(graph_.series.GetPointValue(h)));
  filling_ = was;
  GridProfile->viewport()->update();
}

QString TFormSchedule::ProfileCellText(int hour) const {
  if (hour < 0 || hour >= kHoursPerDay) return {};
  return GridProfile->item(0, hour)->text();
}

void TFormSchedule::GridProfileSelectCell(int hour) {
  // The graph's selection follows the cell only while the user works in the row; a current cell
  // set from elsewhere leaves the selection alone.
  if (GridProfile->hasFocus()) graph_.series.SetSelection(hour, KeyModifiers{});
}

void TFormSchedule::GridProfileSetEditText(int hour) {
  if (hour < 0 || hour >= kHoursPerDay) return;
  // The cell's text is not rewritten here, so what was typed is still there for Enter to evaluate
  // as an expression.
  const double value = LeadingNumber(GridProfile->item(0, hour)->text()) / 100.0;
  graph_.series.SetPointValue(hour, float(value));
  SetChanged();
  RedrawGraph(1);  // the graph follows every typed value
}

bool TFormSchedule::GridProfileKeyDown(int key, Qt::KeyboardModifiers mods) {
  const int hour = GridProfile->currentColumn();
  if (hour < 0 || hour >= kHoursPerDay) return false;
  QTableWidgetItem* item = GridProfile->item(0, hour);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    std::string text = item->text().toLatin1().toStdString();
    ExpressionEvaluator evaluator;
    const double result = evaluator.Evaluate(text);
    // A text that is no expression keeps the hour's value.
    if (evaluator.GetError() == 0) graph_.series.SetPointValue(hour, float(result / 100.0));
    const bool was = filling_;
    filling_ = true;
    item->setText(Percent(graph_.series.GetPointValue(hour)));
    filling_ = was;
    SetChanged();
    GridProfile->viewport()->update();
    RedrawGraph(1);
    return true;
  }
  // Keys held with Ctrl go back to the grid; Enter has been dealt with above, with or without
  // Ctrl.
  if (mods & Qt::ControlModifier) return false;
  double step = 0.0;
  switch (key) {
    case Qt::Key_Down: step = (mods & Qt::ShiftModifier) ? -10.0 : -1.0; break;
    case Qt::Key_PageDown: step = -10.0; break;
    case Qt::Key_Up: step = (mods & Qt::ShiftModifier) ? 10.0 : 1.0; break;
    case Qt::Key_PageUp: step = 10.0; break;
    default: return false;
  }
  const double value = (LeadingNumber(item->text()) + step) / 100.0;
  // Steps are in percentage points and start from the shown text, and the result is held to 0..1:
  // "45.00" with Page Up gives 0.55, while "97.50" gives 1.075 and is cut to 1.
  graph_.series.SetPointValue(hour, float(std::clamp(value, 0.0, 1.0)));
  SetChanged();
  RefreshProfileRow();
  RedrawGraph(1);
  return true;
}

// ---------------------------------------------------------------- graph

void TFormSchedule::AttachGraph() {
  graph_.AttachImage(&GraphCanvas->Canvas(), GraphCanvas);
  GraphCanvas->Canvas().font.family = "Arial";
  GraphCanvas->Canvas().font.pointSize = 7;
  graph_.pointSize = GraphCanvas->height() <= 250 ? 2.0f : 3.0f;
  graph_.sectionFlag = 0;
  // The handler paints the whole graph for the day type current at that moment, so a change of
  // type needs only a redraw, not a new handler. The title is a local whose address is good just
  // for the DrawByKind call.
  graph_.redrawHandler = [this](int) {
    graph_.ClearBackground(graph_.backgroundColour);
    const QString title = DayTypeNameCell(currentDayType);
    graph_.DrawByKind(&title);
    graph_.UpdateControl();
  };
}

void TFormSchedule::RedrawGraph(int full) {
  // The graph object is held by reference, so its image is compared with this window's canvas;
  // nothing is drawn until AttachGraph has joined the two.
  if (graph_.image != GraphCanvas) return;  // not shown yet
  graph_.Redraw(full);
}

void TFormSchedule::GraphPanelResize() {
  if (graph_.image != GraphCanvas) return;
  // Attaching again also chooses the point size anew, which depends on the canvas height: 2 up to
  // 250 pixels, 3 above.
  AttachGraph();
  graph_.ViewKey(-99, 0);
  RedrawGraph(1);
}

void TFormSchedule::GraphCanvasMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
  const KeyModifiers keys{bool(mods & Qt::ShiftModifier), bool(mods & Qt::ControlModifier)};
  // Takes the focus away from the profile row, which also ends an open cell editor there;
  // GraphCanvasMouseUp gives it back.
  ButtonAssign->setFocus();
  if (button == Qt::RightButton) {
    graph_.DragView(x, y, 0, keys);
    // mouseState collects what the drag is doing, for the move and release handlers: 2 drags the
    // view, 1 drags picked points, 64 stretches the rubber band.
    graph_.mouseState |= 2;
  } else if (button == Qt::LeftButton) {
    const int picked = graph_.series.PickPointAt(x, y, keys);
    if (picked == 1) {
      graph_.mouseState |= 1;
      if (graph_.series.ValidIndex(graph_.series.currentPoint)) {
        const bool was = filling_;
        // The row's current cell moves to the picked hour silently, so the selection the pick has
        // just made isn't set again from the row.
        filling_ = true;
        GridProfile->setCurrentCell(0, graph_.series.currentPoint);
        filling_ = was;
      }
    } else if (picked == -1) {
      graph_.mouseState |= 64;
      graph_.DrawRubberBand(graph_.gridColour);
    }
  }
}

void TFormSchedule::GraphCanvasMouseMove(Qt::KeyboardModifiers mods, int x, int y) {
  const KeyModifiers keys{bool(mods & Qt::ShiftModifier), bool(mods & Qt::ControlModifier)};
  int& state = graph_.mouseState;
  if (state & 2) {
    if (graph_.DragView(x, y, 1, keys)) {
      RedrawGraph(1);
      return;
    }
  }
  if (state & 64) {
    // The first call, with the old corner still set, takes the old band away and the second draws
    // the new one. The corner must therefore change between the two calls, and the release makes
    // one last call to remove the band.
    graph_.DrawRubberBand(graph_.gridColour);
    graph_.series.bandX2 = x;
    graph_.series.bandY2 = y;
    graph_.DrawRubberBand(graph_.gridColour);
    graph_.UpdateControl();  // the band shows as it is dragged
  }
  if (state & 1) {
    graph_.series.DragToMouse(x, y, keys);
    // Undo is enabled as soon as points are dragged; the full change of state waits for the
    // release, where IsEdited is asked.
    if (!ButtonUndo->isEnabled()) ButtonUndo->setEnabled(true);
    RefreshProfileRow();
  }
  int point = -1;
  // Points are looked up under the mouse only while no drag is on. Point 7 with the value 0.25
  // gives the hint "Time: 07:00" and "Data: 25.00".
  if (!state) {
    point = graph_.series.FindPointAt(x, y);
    GraphCanvas->setCursor(point >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  if (point < 0 || state) {
    GraphCanvas->setToolTip(QString());
    QToolTip::hideText();
  } else {
    const QString hint = QString::asprintf("Time: %02.0f:00", double(point)) +
                         QString::asprintf("\nData: %0.2f", double(graph_.series.GetPointValue(point)) * 100.0);
    GraphCanvas->setToolTip(hint);
    if (GraphCanvas->isVisible()) QToolTip::showText(GraphCanvas->mapToGlobal(QPoint(x, y)), hint, GraphCanvas);
  }
}

void TFormSchedule::GraphCanvasMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
  const KeyModifiers keys{bool(mods & Qt::ShiftModifier), bool(mods & Qt::ControlModifier)};
  int& state = graph_.mouseState;
  if (button == Qt::RightButton && (state & 2)) {
    // A right press that ends without having moved the view counts as a click and opens the
    // profile menu.
    if (graph_.dragged) RedrawGraph(1);
    else {
      PopupMenuProfilePopup();
      Popup(PopupMenuProfile, GraphCanvas->mapToGlobal(QPoint(x, y)));
    }
    state &= ~2;
  } else if (state & 64) {
    state &= ~64;
    graph_.DrawRubberBand(graph_.gridColour);
    graph_.series.SetSelection(-2, keys);
  } else if (button == Qt::LeftButton && (state & 1)) {
    state &= ~1;
    RefreshProfileRow();
  }
  // With the focus back in the row, the arrow and page keys step the hour just picked in the
  // graph.
  if (GridProfile->isEnabled()) GridProfile->setFocus();
  if (graph_.IsEdited()) SetChanged();
}
