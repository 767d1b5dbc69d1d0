/*
 * Edits a column list in place: components are picked from a source list, and the chosen tokens
 * stand in a grid whose row numbers are the list's indexes. Adding, deleting, moving and changing
 * units alter the list first and then rebuild the grid from it, while separators and formats are
 * written straight through as they are typed. Cancel puts nothing back, so a caller that wants the
 * old list must keep its own copy. The import and export dialogs at the end only add a title and,
 * for import, the file preview.
 */
#include "tools/weather/ui/token_list_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/widgets/path_text.h"
#include "tools/weather/ui/units_menu.h"
#include "tools/weather/units_catalogue.h"
#include "common/widgets/name_typed_file_dialogs.h"

TokenListDialog::TokenListDialog(SeparatedClass& list, bool exportForm, QWidget* parent)
    : QDialog(parent), list_(list), exportForm_(exportForm) {
  source_ = new QListWidget(this);
  source_->setObjectName("ListBoxSource");
  // CodeOfSourceItem decodes items by position, so the order here must match it: code 0 first,
  // then the separator in the export form, then the components in the order of
  // SeparatedComponentCodes().
  source_->addItem(SeparatedComponentName(0, exportForm));
  if (exportForm) source_->addItem("<Seperator Character>");
  for (int code : SeparatedComponentCodes()) source_->addItem(QString::fromUtf8(SeparatedComponentName(code)));
  source_->setCurrentRow(0);
  grid_ = new QTableWidget(0, exportForm ? 4 : 3, this);
  grid_->setObjectName("StringGridList");
  QStringList headings = {"No.", " Column Values", " Units"};
  if (exportForm) headings << " Format";
  grid_->setHorizontalHeaderLabels(headings);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The text is set before textChanged is connected, so opening the dialog does not write the
  // separators back to the list.
  separators_ = new QLineEdit(QString::fromLatin1(list.Separators().c_str()), this);
  separators_->setObjectName("EditSeparators");
  separators_->setMaxLength(31);
  auto* add = new QPushButton("&Add >>", this);
  auto* remove = new QPushButton("&Delete <<", this);
  auto* up = new QPushButton("Up", this);
  auto* down = new QPushButton("Down", this);
  auto* load = new QPushButton("&Load...", this);
  auto* save = new QPushButton("&Save...", this);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(exportForm ? "&Export File" : "&Import File", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);

  auto* middle = new QVBoxLayout;
  middle->addStretch();
  for (QPushButton* b : {add, remove, up, down}) middle->addWidget(b);
  middle->addStretch();
  auto* lists = new QHBoxLayout;
  lists->addWidget(source_, 1);
  lists->addLayout(middle);
  lists->addWidget(grid_, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("Separators:", this));
  bottom->addWidget(separators_);
  bottom->addWidget(load);
  bottom->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  // Only the import form has the preview; in the export form memo_ stays null. SeparatedDialog
  // fills it after this constructor has run.
  if (!exportForm) {
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("MemoFile");
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memo_, 1);
  }
  layout->addLayout(lists, 2);
  layout->addLayout(bottom);
  layout->addWidget(buttons);
  resize(760, exportForm ? 460 : 620);

  connect(add, &QPushButton::clicked, this, &TokenListDialog::AddSelected);
  connect(source_, &QListWidget::itemDoubleClicked, this, &TokenListDialog::AddSelected);
  connect(remove, &QPushButton::clicked, this, &TokenListDialog::DeleteSelected);
  connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(load, &QPushButton::clicked, this, &TokenListDialog::LoadDefinition);
  connect(save, &QPushButton::clicked, this, &TokenListDialog::SaveDefinition);
  connect(separators_, &QLineEdit::textChanged, this,
          [this](const QString& text) { list_.SetSeparators(text.toLatin1().toStdString()); });
  connect(grid_, &QTableWidget::cellChanged, this, &TokenListDialog::CellChanged);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &TokenListDialog::CellDoubleClicked);
  // Both buttons only close the dialog; reading or writing the data file is left to the caller.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Refresh();
}

int TokenListDialog::CodeOfSourceItem(int item) const {
  // No selection (-1) counts as item 0. In the import form item 1 is codes[0]; in the export form
  // item 1 is the separator and item 2 becomes 1, so it is codes[0] there. An item past the end
  // gives 0.
  if (item <= 0) return 0;
  if (exportForm_) {
    if (item == 1) return kTokenSeparator;
    item -= 1;
  }
  const auto& codes = SeparatedComponentCodes();
  return item - 1 < int(codes.size()) ? codes[std::size_t(item - 1)] : 0;
}

void TokenListDialog::Refresh() {
  // Filling cells fires cellChanged just as typing does; the flag keeps CellChanged from writing
  // formats back to the list meanwhile.
  refreshing_ = true;
  grid_->setRowCount(list_.Count());
  for (int i = 0; i < list_.Count(); ++i) {
    const int code = list_.GetComponent(i);
    auto item = [](const QString& text, bool editable) {
      auto* it = new QTableWidgetItem(text);
      // The flags are settled before the item enters the grid. Only the format cells can be typed
      // in; units change by double click.
      it->setFlags(editable ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable);
      return it;
    };
    grid_->setItem(i, 0, item(QString::number(i + 1), false));
    grid_->setItem(i, 1, item(QString::fromUtf8(SeparatedComponentName(code, exportForm_)), false));
    std::string label;
    // Called for the label alone: the value 0.0 is a dummy and the result is not used.
    list_.ConvertUnits(i, kUnitsLabel, 0.0, &label);
    const QString arrow = exportForm_ ? "-> " : "<- ";
    grid_->setItem(i, 2, item(code > 0 ? arrow + QString::fromUtf8(label.c_str()) : QString(), false));
    if (exportForm_) grid_->setItem(i, 3, item(QString::fromLatin1(list_.GetFormat(i).c_str()), true));
  }
  // Done here so that the set follows each edit that changes which components are listed.
  list_.RebuildComponentSet();
  refreshing_ = false;
}

void TokenListDialog::AddSelected() {
  list_.Add({CodeOfSourceItem(source_->currentRow()), -2, 1.0, ""});
  Refresh();
  // The new token is the last row; selecting it lets Up or Delete act on it at once.
  grid_->selectRow(list_.Count() - 1);
}

void TokenListDialog::DeleteSelected() {
  const int row = grid_->currentRow();
  if (list_.Delete(row)) {
    Refresh();
    // The selection stays at the same index or falls back to the new last row: deleting row 4 of
    // 0..4 selects 3. After the only token goes this is -1, which selects nothing.
    grid_->selectRow(std::min(row, list_.Count() - 1));
  }
}

void TokenListDialog::MoveSelected(int direction) {
  const int row = grid_->currentRow();
  // The target may lie outside the list, as Up on row 0 asks for 0 and -1; the grid changes only
  // if Swap reports success. The selection then follows the token, so repeated clicks carry it on.
  if (list_.Swap(row, row + direction)) {
    Refresh();
    grid_->selectRow(row + direction);
  }
}

void TokenListDialog::SetUnits(int index, int units, double multiplier) {
  list_.SetUnits(index, units);
  // The multiplier counts only with units -1; with other units the argument is ignored.
  if (units == -1) list_.SetMultiplier(index, multiplier);
  Refresh();
}

void TokenListDialog::CellChanged(int row, int column) {
  if (refreshing_ || !exportForm_ || column != 3) return;
  // No Refresh is needed, as the cell already shows the typed text.
  list_.SetFormat(row, grid_->item(row, 3)->text().toLatin1().toStdString());
}

void TokenListDialog::CellDoubleClicked(int row, int column) {
  // Only components, whose codes are above 0, have units to choose; the ignore, blank and
  // separator rows do nothing here.
  if (column != 2 || list_.GetComponent(row) <= 0) return;
  const QRect cell = grid_->visualItemRect(grid_->item(row, column));
  // The family comes from the component's default units, not from those now chosen, so it stays
  // the same after a change of units.
  const int family = UnitsFamily(SeparatedDefaultUnits(list_.GetComponent(row)));
  const UnitsChoice choice =
      ChooseUnits(this, grid_->viewport()->mapToGlobal(cell.bottomLeft()), family, list_.GetMultiplier(row), exportForm_);
  if (choice.chosen) SetUnits(row, choice.units, choice.multiplier);
}

void TokenListDialog::LoadDefinition() {
  const QString path = GetOpenFileName(this, "Load Column Format", QString(),
                                       "Custom Column Format (*.CCF *.ccf)");
  if (path.isEmpty()) return;
  std::string error;
  if (!list_.ReadDefinition(path.toStdString(), error)) {
    QMessageBox::warning(this, "Skyvane: File Error.", QString::fromStdString(error));
    return;
  }
  // A changed text also runs the textChanged handler, which passes the separators to the list
  // again.
  separators_->setText(QString::fromLatin1(list_.Separators().c_str()));
  Refresh();
}

void TokenListDialog::SaveDefinition() {
  QString path = GetSaveFileName(this, "Save Column Format", QString(),
                                 "Custom Column Format (*.CCF *.ccf)");
  if (path.isEmpty()) return;
  if (!path.contains('.')) path += ".ccf";
  std::string error;
  if (!list_.WriteDefinition(path.toStdString(), error))
    QMessageBox::warning(this, "Skyvane: File Error.", QString::fromStdString(error));
}

SeparatedDialog::SeparatedDialog(SeparatedClass& list, const std::string& fileText, QWidget* parent)
    : TokenListDialog(list, false, parent) {
  setWindowTitle("Skyvane: Read Column Separated Hourly Data...");
  // The first 48 lines, leading blanks skipped.
  QStringList lines;
  std::size_t at = 0;
  while (at < fileText.size() && lines.size() < 48) {
    std::size_t end = fileText.find('\n', at);
    if (end == std::string::npos) end = fileText.size();
    // A long line is cut to 1023 bytes, but the next one still starts after its newline, so the
    // rest is skipped and not shown as a line of its own.
    std::string line = fileText.substr(at, std::min<std::size_t>(end - at, 1023));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A blank line is kept as an empty one and counts towards the 48, so the preview's lines stay
    // in step with the file's.
    const std::size_t first = line.find_first_not_of(" \t");
    // A line in UTF-8 (as Skyvane's own export writes its heading) shows its
    // characters; any other line, such as a Latin-1 file, byte by byte.
    lines << (first == std::string::npos ? QString() : PathText(std::string_view(line).substr(first)));
    // For a last line without a newline, end is the text's size, so this steps past it and ends
    // the loop.
    at = end + 1;
  }
  memo_->setPlainText(lines.join('\n'));
}

ExportDialog::ExportDialog(SeparatedClass& list, QWidget* parent) : TokenListDialog(list, true, parent) {
  setWindowTitle("Skyvane: Export Hourly Data...");
}
