/*
 * Keeps a two-column table in step with the rows of a ValueGrid, which holds the texts, kinds and
 * pending changes. An edit, whether typed, picked, chosen in a dialog or dragged, goes into the
 * grid first; ShowRow then copies the row back into the table and AfterEdit queues an apply if
 * automatic apply is on. Apply has the panels write the changes and tells the host. ShowRows has
 * to follow whenever a panel wrote new rows, since it also makes editors opened earlier stale. The
 * flags filling_, dragging_ and applyQueued_ hold off selection handling, applies during a drag
 * and double queuing.
 */
#include "panels/widgets/selection_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/colour_blend.h"
#include "common/numeric_edit.h"

namespace {

QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// The lowest byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor FromColourRef(long value) {
  // Stored colours are 0x00BBGGRR.
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The in-place editors: a line for typed kinds, a drop-down list for the
// list kinds; the dialog kinds are changed through the row button only.
class RowEditor : public QStyledItemDelegate {
 public:
  // The page is both the parent, which deletes the delegate, and the way to the grid; the table's
  // setItemDelegate takes no ownership.
  explicit RowEditor(SelectionPage* page) : QStyledItemDelegate(page), page_(page) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    ValueGrid& grid = page_->Grid();
    const int row = index.row();
    // A null return means the cell does not open. Only the value column is edited, and not while
    // the grid is busy.
    if (index.column() != 1 || grid.busy || !grid.IsEditableRow(row)) return nullptr;
    const int kind = grid.GetRowKind(row);
    if (value_kind::IsDialog(kind) || kind > value_kind::kAxis) return nullptr;
    if (value_kind::IsList(kind)) {
      auto* list = new QComboBox(parent);
      list->setObjectName("ComboBoxSelection");
      // Stays -1 unless ChoiceItems reports the row's current item; the list then opens with no
      // entry selected.
      int selected = -1;
      for (const ChoiceItem& item : grid.ChoiceItems(row, &selected)) list->addItem(Latin1(item.text), item.number);
      list->setCurrentIndex(selected);
      // A chosen item is stored (and applied) at once, without waiting for
      // the list to lose focus; the list opens dropped down.
      auto* self = const_cast<RowEditor*>(this);
      // activated comes only from a choice by the user, also when the same item is picked again,
      // so the setCurrentIndex above commits nothing. commitData leads to setModelData and on to
      // ItemChosen; only then is the list closed.
      connect(list, &QComboBox::activated, self, [self, list] {
        Q_EMIT self->commitData(list);
        Q_EMIT self->closeEditor(list);
      });
      // The popup waits for the event loop because the view places and shows the editor only after
      // createEditor has returned. With the list as context object, the call is dropped if the
      // list is deleted first.
      QTimer::singleShot(0, list, [list] {
        if (list->isVisible()) list->showPopup();
      });
      // Stamps the editor with the count of the rows it belongs to. Opened at count 7, it commits
      // nothing once ShowRows has raised the count to 8.
      list->setProperty("rows", page_->RowsShown());
      return list;
    }
    auto* line = new QLineEdit(parent);
    line->setObjectName("EditSelection");
    line->setProperty("rows", page_->RowsShown());
    return line;
  }
  // Only the line is filled here; a drop-down list got its items and its selection in
  // createEditor. The line takes GetRowText, whereas the table cell displays GetShownText.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(Latin1(page_->Grid().GetRowText(index.row())));
      line->selectAll();
    }
  }
  // The editor's text or choice goes into its row at once, while the rows
  // are still the ones it was opened on: an editor that loses the focus to
  // the model view commits before the click there selects other objects and
  // the rows are written anew. An editor left open over rows written anew
  // (the rows of other objects or of a zone) commits nothing.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (editor->property("rows").toInt() != page_->RowsShown()) return;
    const int row = index.row();
    // The table's model is not written here: the page stores the value in the grid, and ShowRow
    // brings the cell up to date from there.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) page_->RowTyped(row, line->text());
    else if (auto* list = qobject_cast<QComboBox*>(editor)) page_->ItemChosen(row, list->currentIndex());
  }

 private:
  SelectionPage* page_;
};

}  // namespace

// The panels and the grid are held by reference and must outlive the page. The host's functions
// may be left empty; they are tested before each call.
SelectionPage::SelectionPage(SelectionPanels& panels, ValueGrid& grid, SelectionPageHost host, QWidget* parent)
    : QWidget(parent), panels_(panels), grid_(grid), host_(std::move(host)) {
  setObjectName("TabSheetSelection");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  type_ = new QComboBox(this);
  type_->setObjectName("ComboBoxSelectionType");
  type_->setToolTip("Select selection type");
  // The order is fixed: the index is the type number given to typeChosen and step, and ShowRows
  // sets it from the grid's PanelCode.
  type_->addItems({"Zones", "Objects", "Nodes"});
  auto* prev = new QToolButton(this);
  prev->setObjectName("SpeedButtonSelectPrev");
  prev->setArrowType(Qt::LeftArrow);
  prev->setToolTip("Select previous");
  auto* next = new QToolButton(this);
  next->setObjectName("SpeedButtonSelectNext");
  next->setArrowType(Qt::RightArrow);
  next->setToolTip("Select next");
  menuButton_ = new QToolButton(this);
  menuButton_->setObjectName("SpeedButtonSelectMenu");
  menuButton_->setArrowType(Qt::DownArrow);
  menuButton_->setToolTip("Selection options");
  top->addWidget(type_, 1);
  top->addWidget(prev);
  top->addWidget(next);
  top->addWidget(menuButton_);
  layout->addLayout(top);

  table_ = new QTableWidget(this);
  table_->setObjectName("StringGridSelection");
  table_->setColumnCount(2);
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->setDefaultSectionSize(18);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  table_->setItemDelegate(new RowEditor(this));
  layout->addWidget(table_, 1);

  // Both in-row buttons are children of the viewport, so the cell rectangles from visualItemRect
  // can be used as their positions without conversion.
  rowButton_ = new QToolButton(table_->viewport());
  rowButton_->setObjectName("SpeedButtonSelection");
  rowButton_->setText("...");
  rowButton_->hide();
  increment_ = new QToolButton(table_->viewport());
  increment_->setObjectName("SpeedButtonIncrement");
  increment_->setText("\u2195");
  increment_->setToolTip("Drag up or down to change the value");
  increment_->hide();
  increment_->setFocusPolicy(Qt::NoFocus);  // a drag leaves the focus where it is
  increment_->installEventFilter(this);
  // The table is watched for its keys and for losing the focus, the increment button for the mouse
  // and for being hidden.
  table_->installEventFilter(this);

  auto* bottom = new QHBoxLayout;
  autoApply_ = new QCheckBox("Automatically Apply Changes", this);
  autoApply_->setObjectName("CheckBoxSelectionApply");
  autoApply_->setChecked(grid_.autoApply != 0);
  apply_ = new QPushButton("&Apply Changes", this);
  apply_->setObjectName("ButtonSelectionApply");
  bottom->addWidget(autoApply_, 1);
  bottom->addWidget(apply_);
  layout->addLayout(bottom);

  // activated is not sent when ShowRows sets the index, so showing another panel does not come
  // back to the host as a choice of type.
  connect(type_, &QComboBox::activated, this, [this](int index) {
    if (host_.typeChosen) host_.typeChosen(index);
  });
  connect(prev, &QToolButton::clicked, this, [this] {
    if (host_.step) host_.step(type_->currentIndex(), -1);
  });
  connect(next, &QToolButton::clicked, this, [this] {
    if (host_.step) host_.step(type_->currentIndex(), 1);
  });
  connect(autoApply_, &QCheckBox::toggled, this, [this](bool on) { grid_.autoApply = on ? 1 : 0; });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(rowButton_, &QToolButton::clicked, this, [this] { RowButtonClicked(); });
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    // Moves made by the page itself and moves between the two columns of one row do not concern
    // the grid.
    if (filling_ || row < 0 || row == previous) return;
    const int taken = grid_.SelectRow(row);
    // SelectRow may settle on another row than the one clicked. The table follows it there, with
    // filling_ set so that this second move does not call SelectRow again.
    if (taken != row && taken >= 0 && taken < table_->rowCount()) {
      filling_ = true;
      table_->setCurrentCell(taken, 1);
      filling_ = false;
    }
    PlaceRowButtons();
  });
  // The buttons do not scroll with the cells, so their place is worked out again from the current
  // row.
  connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRowButtons(); });

  // The objects menu: right-aligned under the menu button, and the list's
  // context menu.
  connect(menuButton_, &QToolButton::clicked, this, [this] {
    if (!objectsMenu_) return;
    // Measured from the button's top right corner: with that corner at x 500 and a menu 180 wide,
    // the menu opens at x 320.
    const QPoint corner = menuButton_->mapToGlobal(QPoint(menuButton_->width(), 0));
    objectsMenu_->popup(corner - QPoint(objectsMenu_->sizeHint().width(), 0));
  });
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (objectsMenu_) objectsMenu_->popup(table_->viewport()->mapToGlobal(at));
  });

  // The in-row button's menu; the row's kind sets its tags and caption.
  selectionMenu_ = new QMenu(this);
  selectionMenu_->setObjectName("PopupMenuSelection");
  selectType_ = selectionMenu_->addAction("&Select XXX...");
  selectType_->setObjectName("MenuSelectionType");
  // A tag that SelectionMenuChosen ignores, like the -2 of the properties item. RowButtonClicked
  // puts the real tags in before it opens the menu.
  selectType_->setProperty("tag", -3);
  selectLike_ = selectionMenu_->addAction("Select &Matching Objects");
  selectLike_->setObjectName("MenuSelectionLike");
  selectLike_->setProperty("tag", -1);
  selectProps_ = selectionMenu_->addAction("&Properties...");
  selectProps_->setObjectName("MenuSelectionProperties");
  selectProps_->setProperty("tag", -2);
  // The tag is read when the item is triggered, not when it is connected, because RowButtonClicked
  // changes it from row to row.
  for (QAction* a : {selectType_, selectLike_, selectProps_})
    connect(a, &QAction::triggered, this, [this, a] { SelectionMenuChosen(a->property("tag").toInt()); });
}

// Copies one grid row into the table, creating missing items on the way. Everything that depends
// on the row's kind is set again, because the same table row may have shown another kind before.
void SelectionPage::ShowRow(int row) {
  if (row < 0 || row >= table_->rowCount()) return;
  auto item = [this, row](int column) {
    QTableWidgetItem* i = table_->item(row, column);
    if (!i) {
      i = new QTableWidgetItem;
      table_->setItem(row, column, i);
    }
    return i;
  };
  QTableWidgetItem* caption = item(0);
  QTableWidgetItem* value = item(1);
  const int code = grid_.GetRowCode(row);
  const int kind = grid_.GetRowKind(row);
  caption->setText(Latin1(grid_.GetRowCaption(row)));
  caption->setFlags(Qt::ItemIsEnabled);
  // Code -2 marks a heading, which is bold and left-aligned; lower codes are shown in italics.
  const bool heading = code == -2;
  QFont font = table_->font();
  font.setBold(heading);
  font.setItalic(code < -2);
  caption->setFont(font);
  caption->setTextAlignment(heading ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter));
  // Captions: light text on the button-shadow colour, titles and headings
  // bold on the darkest shadow; values dark on the window colour, greyed
  // where they cannot be edited.
  const QPalette& pal = table_->palette();
  caption->setBackground(heading ? pal.color(QPalette::Shadow) : pal.color(QPalette::Dark));
  caption->setForeground(pal.color(QPalette::Base));
  value->setText(Latin1(grid_.GetShownText(row)));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Dialog kinds stay selectable but not editable, so a double click or typing opens no editor on
  // them; their value comes through the row button.
  if (grid_.IsEditableRow(row) && !value_kind::IsDialog(kind)) flags |= Qt::ItemIsEditable;
  value->setFlags(flags);
  value->setForeground(grid_.IsEditableRow(row) ? pal.color(QPalette::Text) : pal.color(QPalette::Dark));
  value->setBackground(QBrush());
  // A colour row that holds a number is painted in that colour, with a contrasting text colour:
  // 255 gives a red cell. A text that is no number keeps the normal colours.
  if (kind == value_kind::kColour && heading) {
    value->setBackground(pal.color(QPalette::Dark));
  } else if (kind == value_kind::kColour && grid_.IsNumericRow(row)) {
    const QColor c = FromColourRef(long(LeadingNumber(grid_.GetRowText(row))));
    value->setBackground(c);
    const ColourValue text = GetContrastColour(MakeColour(c.red(), c.green(), c.blue()), 0);
    value->setForeground(QColor(ColourRed(text), ColourGreen(text), ColourBlue(text)));
  }
  // A heading without a value runs across both columns. The other branch takes the span away again
  // when the row has become something else.
  if (heading && grid_.GetRowText(row).empty()) {
    if (table_->columnSpan(row, 0) != 2) table_->setSpan(row, 0, 1, 2);
    caption->setBackground(pal.color(QPalette::Shadow));
  } else if (table_->columnSpan(row, 0) != 1) {
    table_->setSpan(row, 0, 1, 1);
  }
}

void SelectionPage::ShowRows() {
  ++rowsShown_;  // before anything below closes an editor that is still open
  // Changing the row count and the current cell sends currentCellChanged; the flag keeps this from
  // reaching the grid's SelectRow.
  filling_ = true;
  const int top = table_->verticalScrollBar()->value();
  // Has to be read before the property is overwritten below. An unset property reads as 0, which
  // is also the zones code, so an empty table is told apart by its row count.
  const bool samePanel = table_->property("panel").toInt() == grid_.PanelCode() && table_->rowCount() > 0;
  table_->clearSpans();
  table_->setRowCount(grid_.RowCount());
  for (int r = 0; r < grid_.RowCount(); ++r) ShowRow(r);
  table_->setProperty("panel", grid_.PanelCode());
  // The same kind of panel keeps its scroll position; a new one starts at the top.
  table_->verticalScrollBar()->setValue(samePanel ? top : 0);
  // Codes 0 to 2 match the list's entries; with any other panel the list shows none.
  type_->setCurrentIndex(grid_.PanelCode() >= 0 && grid_.PanelCode() <= 2 ? grid_.PanelCode() : -1);
  // With no current cell, PlaceRowButtons below leaves both buttons hidden until a row is
  // selected.
  table_->setCurrentCell(-1, -1);
  filling_ = false;
  PlaceRowButtons();
}

void SelectionPage::PlaceRowButtons() {
  const int row = table_->currentRow();
  rowButton_->hide();
  // Hiding the button during a drag sends it a Hide event, on which eventFilter ends the drag;
  // scrolling the list therefore cuts a drag short.
  increment_->hide();
  // Row 0 never gets a button, nor does a row that cannot be edited.
  if (row < 1 || row >= table_->rowCount() || !grid_.IsEditableRow(row)) return;
  const int kind = grid_.GetRowKind(row);
  const QRect cell = table_->visualItemRect(table_->item(row, 1));
  if (!cell.isValid() || cell.bottom() < 0) return;
  QToolButton* button = nullptr;
  if (kind >= 1 && kind <= 99 && value_kind::IsNumeric(kind)) button = increment_;
  else if (value_kind::IsDialog(kind)) button = rowButton_;
  if (!button) return;
  const int h = cell.height();
  // A square at the right end of the cell: with the right edge at 199 and a height of 18 it starts
  // at 182 and covers 182 to 199.
  button->setGeometry(cell.right() - h + 1, cell.top(), h, h);
  button->setProperty("kind", kind);
  button->show();
  button->raise();
}

// The grid takes the text first and the cell is then filled from the grid, so the table shows what
// the grid made of it.
void SelectionPage::RowTyped(int row, const QString& text) {
  if (row < 0 || row >= grid_.RowCount()) return;
  const QByteArray bytes = text.toLatin1();
  grid_.TypeIntoRow(row, std::string(bytes.constData(), size_t(bytes.size())));
  ShowRow(row);
  AfterEdit();
}

void SelectionPage::ItemChosen(int row, int item) {
  if (row < 0 || row >= grid_.RowCount() || item < 0) return;
  // The list is asked for anew, so the index is right only while ChoiceItems gives the same order
  // as when the editor was filled. An index of -1, no choice, was turned away above.
  const std::vector<ChoiceItem> items = grid_.ChoiceItems(row, nullptr);
  if (item >= int(items.size())) return;
  grid_.ChooseItem(row, items[size_t(item)]);
  ShowRow(row);
  AfterEdit();
}

void SelectionPage::RowButtonClicked() {
  const int row = table_->currentRow();
  if (row < 1 || !grid_.IsEditableRow(row)) return;
  const int kind = grid_.GetRowKind(row);
  if (kind == value_kind::kColour) {
    // The dialog starts from -1 when the row holds no number.
    int value = grid_.IsNumericRow(row) ? int(grid_.GetRowValue(row)) : -1;
    if (host_.choose && host_.choose(kind, value)) StoreChoice(row, value);  // cancelled: the row stays
    return;
  }
  if (kind != value_kind::kMaterial && kind != value_kind::kZone && kind != value_kind::kSchedule) return;
  const bool material = kind == value_kind::kMaterial, zone = kind == value_kind::kZone;
  // The two tags differ by 100 for the same list: a material row gets 1 and 101, a zone row 0 and
  // 100, a schedule row 2 and 102.
  selectType_->setProperty("tag", material ? 1 : zone ? 0 : 2);
  selectProps_->setProperty("tag", material ? 101 : zone ? 100 : 102);
  selectType_->setText(material ? "&Select Material..." : zone ? "&Select Zone..." : "&Select Schedule...");
  // At the bottom right of the value cell.
  const QRect cell = table_->visualItemRect(table_->item(row, 1));
  selectionMenu_->popup(table_->viewport()->mapToGlobal(cell.bottomRight()));
}

void SelectionPage::SelectionMenuChosen(int tag) {
  const int row = table_->currentRow();
  if (row < 1 || row >= grid_.RowCount()) return;
  const int value = grid_.IsNumericRow(row) ? int(grid_.GetRowValue(row)) : -1;
  if (tag >= 0 && tag <= 2) {
    // Indexed by the tag, so the order must stay zone, material, schedule.
    static const int kinds[] = {value_kind::kZone, value_kind::kMaterial, value_kind::kSchedule};
    int chosen = value;
    if (grid_.IsEditableRow(row) && host_.choose && host_.choose(kinds[tag], chosen)) StoreChoice(row, chosen);
  } else if (tag == -1) {
    // The matching item always carries -1, so the list is taken from its neighbour's tag: on a
    // material row holding 7 the host gets list 1 and value 7.
    const int list = selectType_->property("tag").toInt();
    if (list >= 0 && list <= 2 && host_.selectMatching) host_.selectMatching(list, value);
  } else if (tag >= 100 && tag <= 102) {
    int chosen = value;
    // The properties open for a row that cannot be edited too, but the value chosen there is then
    // not stored. The pick above asks for an editable row before it opens anything.
    if (host_.properties && host_.properties(tag, chosen) && grid_.IsEditableRow(row)) StoreChoice(row, chosen);
  }
}

void SelectionPage::StoreChoice(int row, int value) {
  // The cast to float loses nothing for colours: the largest, 0xFFFFFF or 16777215, is below
  // 16777216, up to which a float holds whole numbers exactly.
  grid_.SetRowValue(row, float(value), false);
  ShowRow(row);
  AfterEdit();
}

// The apply waits for the event loop, so the editor or mouse handler that made the edit has
// returned by then, and several edits in a row share one apply. Pending changes are tested again
// because Enter may have applied them meanwhile.
void SelectionPage::AfterEdit() {
  if (!grid_.autoApply || !grid_.ChangesPending() || applyQueued_) return;
  applyQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    applyQueued_ = false;
    if (grid_.ChangesPending()) Apply();
  });
}

int SelectionPage::Apply() {
  // Half-dragged values are not written. The changes stay pending, and the button's release clears
  // the flag before it queues an apply.
  if (dragging_) return 0;
  const ApplyOutcome out = panels_.ApplyEdits();
  for (int r = 0; r < grid_.RowCount() && r < table_->rowCount(); ++r) ShowRow(r);
  // Nothing written: the rows stay as they are, a text that is no number
  // still as typed and marked changed (writing them anew would drop it).
  if (out.changed && host_.applied) host_.applied(out);
  return out.changed ? 1 : 0;
}

bool SelectionPage::KeyDown(int key) {
  const int row = table_->currentRow();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter applies at once rather than through the queue. It counts as taken even when no row is
    // current.
    if (row > 0) grid_.CommitRow(row);
    if (grid_.autoApply && grid_.ChangesPending()) Apply();
    return true;
  }
  // Returning false leaves the key to the table, which moves its current cell as usual.
  if (key != Qt::Key_Right || row < 1 || grid_.GetRowCode(row) <= 0) return false;
  const int kind = grid_.GetRowKind(row);
  if (kind == value_kind::kTrueFalse) {
    table_->setCurrentCell(row, 1);
    table_->editItem(table_->item(row, 1));  // the True/False list
    return true;
  }
  if (value_kind::IsDialog(kind)) {
    RowButtonClicked();
    return true;
  }
  return false;
}

void SelectionPage::CutDragShort() {
  // Cleared before the row is tested, so the drag ends even if no row is current any more.
  dragging_ = false;
  const int row = table_->currentRow();
  if (row < 1 || row >= grid_.RowCount()) return;
  grid_.SetRowText(row, grid_.EntryText(), true);
  ShowRow(row);
}

bool SelectionPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {  // an open editor takes its own keys
    const auto* k = static_cast<QKeyEvent*>(event);
    // The keypad's Enter arrives with the keypad modifier set; keys with Ctrl, Shift or Alt go on
    // to the table.
    if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier)
      if (KeyDown(k->key())) return true;
  }
  // A drag cut short (the list lost the focus to a dialog or another
  // control, or the button was hidden under the mouse): the value shown
  // goes back and the drag ends, so that it holds up no later apply.
  if (dragging_ && ((watched == table_ && event->type() == QEvent::FocusOut) ||
                    (watched == increment_ && event->type() == QEvent::Hide)))
    CutDragShort();
  if (watched != increment_) return QWidget::eventFilter(watched, event);
  const int row = table_->currentRow();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(event);
      grid_.BeginDrag(row);
      // Screen coordinates keep the measure independent of where the button itself lies.
      lastY_ = int(m->globalPosition().y());
      dragging_ = true;
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) break;
      auto* m = static_cast<QMouseEvent*>(event);
      const int y = int(m->globalPosition().y());
      const Qt::KeyboardModifiers mods = m->modifiers();
      // Upwards counts as positive, since y grows downwards: from 300 to 292 passes 8. Each move
      // passes only the distance since the last one, which is why lastY_ is updated after it.
      grid_.DragRowValue(row, lastY_ - y,
                         {bool(mods & Qt::ControlModifier), bool(mods & Qt::ShiftModifier), bool(mods & Qt::AltModifier)});
      lastY_ = y;
      ShowRow(row);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!dragging_) break;
      // Must come before AfterEdit, as Apply refuses to work while the flag is set.
      dragging_ = false;
      if (grid_.EndDrag(row)) AfterEdit();
      ShowRow(row);
      return true;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}
