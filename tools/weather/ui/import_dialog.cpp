/*
 * Lets the user say which columns of a fixed-width text hold which weather component, and edits
 * the caller's ImportFormatTable in place. The upper grid shows the text one character to a cell,
 * the lower grid one table component to a row. Handlers write the user's change into table_, and
 * Refresh then rebuilds the component rows from it and has ShowColumns mark the current
 * component's columns in the preview. While Refresh writes, refreshing_ is set so that signals
 * from its own writes are not taken for user edits. The edits stay in the table however the dialog
 * is closed.
 */
#include "tools/weather/ui/import_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

#include "tools/weather/ui/units_menu.h"
#include "common/widgets/name_typed_file_dialogs.h"

namespace {
// Columns past this width can still be typed into the component grid, but they have no cell to
// mark in the preview.
constexpr int kPreviewColumns = 145;
// One ruler row and 25 lines of text.
constexpr int kPreviewRows = 26;
}  // namespace

// The table is kept by reference and must outlive the dialog; the preview is read only during
// construction.
ImportDialog::ImportDialog(ImportFormatTable& table, const DetectionPreview& preview, QWidget* parent)
    : QDialog(parent), table_(table) {
  setWindowTitle("Skyvane: Read Fixed Format Hourly Data...");
  fileGrid_ = new QTableWidget(kPreviewRows, kPreviewColumns, this);
  fileGrid_->setObjectName("GridFile");
  fileGrid_->horizontalHeader()->hide();
  fileGrid_->horizontalHeader()->setDefaultSectionSize(12);
  fileGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < kPreviewColumns; ++c) {
    // The top row is a ruler of last digits, so column 27 shows 7. Columns count from zero, and
    // startColumn uses the same count: grid columns go into it and come back unchanged.
    fileGrid_->setItem(0, c, new QTableWidgetItem(QString::number(c % 10)));
    for (int r = 1; r < kPreviewRows; ++r) {
      const std::size_t line = std::size_t(r - 1);
      const std::string& text = line < preview.lines.size() ? preview.lines[line] : std::string();
      // Lines are cut into single bytes read as Latin-1, so one cell is one byte of the text. Past
      // the end of a short line, or past the last line, the cell gets an empty item, so that
      // ShowColumns finds an item to scroll to.
      fileGrid_->setItem(r, c, new QTableWidgetItem(std::size_t(c) < text.size() ? QString(QLatin1Char(text[std::size_t(c)])) : QString()));
    }
  }
  dataGrid_ = new QTableWidget(kImportComponentCount, 4, this);
  dataGrid_->setObjectName("GridData");
  dataGrid_->setHorizontalHeaderLabels({"Hourly Data Component", "Units", "Column", "Span"});
  dataGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  formatCombo_ = new QComboBox(this);
  for (int place = 0; place < kPresetCount; ++place) formatCombo_->addItem(PresetName(place));
  humidityCombo_ = new QComboBox(this);
  humidityCombo_->addItems({"Relative Humidity (%)", "Absolute Humidity (g/kg)", "Dew Point Temperature (°C)",
                            "Wet Bulb Temperature (°C)"});
  summaryBox_ = new QCheckBox("Generate &Monthly Summary", this);
  columnLabel_ = new QLabel(this);
  auto* assign = new QPushButton("<<   &Assign ", this);
  auto* load = new QPushButton("&Load Format...", this);
  auto* save = new QPushButton("&Save Format...", this);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("&Import File", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);

  auto* top = new QHBoxLayout;
  top->addWidget(formatCombo_);
  top->addWidget(humidityCombo_);
  top->addWidget(summaryBox_);
  auto* middle = new QHBoxLayout;
  middle->addWidget(assign);
  middle->addWidget(columnLabel_);
  middle->addStretch();
  middle->addWidget(load);
  middle->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileGrid_, 2);
  layout->addLayout(top);
  layout->addWidget(dataGrid_, 2);
  layout->addLayout(middle);
  layout->addWidget(buttons);
  resize(820, 620);

  // The activated signal comes only from the user's choice, not from setCurrentIndex, so the code
  // can move both combos without applying a preset or changing the humidity kind.
  connect(formatCombo_, &QComboBox::activated, this, [this](int place) { ApplyPreset(place); });
  connect(humidityCombo_, &QComboBox::activated, this, [this](int kind) {
    table_.humidityKind = kind;
    // The component names and unit labels are asked from the table again, now with the new
    // humidity kind set.
    Refresh();
  });
  // Unlike activated, toggled also fires when Refresh sets the box, hence the test of refreshing_.
  connect(summaryBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) table_.summarySwitch = on ? 1 : 0;
  });
  // Refresh sets this signal off too, since it replaces the cells; DataCellChanged tests
  // refreshing_ for that reason.
  connect(dataGrid_, &QTableWidget::cellChanged, this, &ImportDialog::DataCellChanged);
  connect(dataGrid_, &QTableWidget::cellDoubleClicked, this, &ImportDialog::DataCellDoubleClicked);
  // The lambda takes only the first of the signal's four arguments, the new current row.
  connect(dataGrid_, &QTableWidget::currentCellChanged, this, [this](int row) { ShowColumns(row); });
  connect(assign, &QPushButton::clicked, this, &ImportDialog::AssignSelection);
  connect(load, &QPushButton::clicked, this, &ImportDialog::LoadFormat);
  connect(save, &QPushButton::clicked, this, &ImportDialog::SaveFormat);
  // Both outcomes only close the dialog with a result. Nothing is copied or restored here, because
  // table_ already holds the edits.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The component grid's menu: ignore the component (the hours keep what
  // they held), zero it, or read it from its columns.
  dataGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (auto [text, state] : {std::pair{"&Ignore Selected Component", kStateIgnore},
                             std::pair{"&Zero Selected Component", kStateZero},
                             std::pair{"R&ead Selected Component", kStateRead}}) {
    auto* action = new QAction(text, dataGrid_);
    action->setData(state);
    // The state is copied into the handler, as the loop variable is gone by the time the action is
    // triggered.
    connect(action, &QAction::triggered, this, [this, s = state] {
      const int component = CurrentComponent();
      table_.components[component].state = s;
      Refresh();
      SelectComponent(component);
    });
    dataGrid_->addAction(action);
  }
  // Only shows the detected preset, without applying it to the table; zero or a negative value
  // shows the first entry.
  formatCombo_->setCurrentIndex(table_.detectedFormat > 0 ? table_.detectedFormat : 0);
  Refresh();
  SelectComponent(kComponentTemperature);
}

// Each call makes new items, and setItem deletes the ones they replace, so no item pointer taken
// from the component grid may be kept across a call.
void ImportDialog::Refresh() {
  refreshing_ = true;
  summaryBox_->setChecked(table_.summarySwitch != 0);
  humidityCombo_->setCurrentIndex(table_.humidityKind);
  for (int i = 0; i < kImportComponentCount; ++i) {
    const ImportComponent& c = table_.components[i];
    auto* name = new QTableWidgetItem(QString::fromUtf8(table_.ComponentName(i).c_str()));
    // Without the editable flag the name cannot be typed over, but its check box still works.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    name->setCheckState(c.state == kStateRead ? Qt::Checked : Qt::Unchecked);
    dataGrid_->setItem(i, 0, name);
    const bool read = c.state == kStateRead;
    auto* units = new QTableWidgetItem(read ? "<- " + QString::fromUtf8(table_.UnitsLabel(i).c_str())
                                            : QString(c.state == kStateIgnore ? "Ignore" : "Zero"));
    // Not editable, which leaves the double click on this cell to the units menu.
    units->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    dataGrid_->setItem(i, 1, units);
    // This item and the next keep the default flags and can be edited. The dashes do not parse as
    // a number, so DataCellChanged ignores them if they are entered as they stand.
    dataGrid_->setItem(i, 2, new QTableWidgetItem(read ? QString::number(c.startColumn) : "--"));
    dataGrid_->setItem(i, 3, new QTableWidgetItem(read ? QString::number(c.span) : "--"));
  }
  refreshing_ = false;
  ShowColumns(CurrentComponent());
}

// The table gets the place as passed; only the combo's index is held to the list, with entry 0 for
// a place outside it.
void ImportDialog::ApplyPreset(int place) {
  table_.ApplyPreset(place);
  formatCombo_->setCurrentIndex(place >= 0 && place < kPresetCount ? place : 0);
  Refresh();
}

// With no current row (-1) this answers 0, so callers can index table_.components without a test
// of their own.
int ImportDialog::CurrentComponent() const {
  const int row = dataGrid_->currentRow();
  return row >= 0 && row < kImportComponentCount ? row : 0;
}

// Moving the current cell to another row sets off currentCellChanged, and through it ShowColumns.
void ImportDialog::SelectComponent(int component) { dataGrid_->setCurrentCell(component, 0); }

// Also called with row -1 when the grid loses its current cell, which the range test turns away.
void ImportDialog::ShowColumns(int component) {
  if (component < 0 || component >= kImportComponentCount) return;
  const ImportComponent& c = table_.components[component];
  fileGrid_->clearSelection();
  // A component that is ignored, zeroed or has no width has no columns to show, so both the
  // marking and the label are cleared.
  if (c.state != kStateRead || c.span <= 0) {
    columnLabel_->clear();
    return;
  }
  // The marking ends at the preview's last column: start 140 with span 10 would end at 149 and is
  // cut to 144. The label below still gives the full span.
  const int last = std::min(c.startColumn + c.span - 1, kPreviewColumns - 1);
  if (c.startColumn < kPreviewColumns) {
    // Starts at row 1 to leave the ruler unmarked.
    fileGrid_->setRangeSelected(QTableWidgetSelectionRange(1, c.startColumn, kPreviewRows - 1, last), true);
    fileGrid_->scrollToItem(fileGrid_->item(1, c.startColumn));
  }
  columnLabel_->setText(QString("Column %1, span %2").arg(c.startColumn).arg(c.span));
}

// Only the columns of the selection count, not its rows. Several ranges are joined into one field
// with the gaps included: columns 10 to 12 and 20 to 21 give start 10 and, before the cap, span 21
// - 10 + 1 = 12.
void ImportDialog::AssignSelection() {
  const QList<QTableWidgetSelectionRange> ranges = fileGrid_->selectedRanges();
  if (ranges.isEmpty()) return;
  // Both start beyond the opposite end of the grid, so the first range replaces them.
  int first = kPreviewColumns, last = -1;
  for (const QTableWidgetSelectionRange& r : ranges) {
    first = std::min(first, r.leftColumn());
    last = std::max(last, r.rightColumn());
  }
  ImportComponent& c = table_.components[CurrentComponent()];
  c.startColumn = first;
  c.span = std::min(last - first + 1, kMaxFieldSpan);
  c.state = kStateRead;
  const int component = CurrentComponent();
  // Hand-picked columns make the format a custom one. This changes only what the combo shows and
  // applies no preset.
  formatCombo_->setCurrentIndex(kPresetCustom);
  Refresh();
  SelectComponent(component);
}

// A component out of range is passed over silently. The multiplier is narrowed to float for the
// table.
void ImportDialog::SetUnits(int component, int units, double multiplier) {
  if (component < 0 || component >= kImportComponentCount) return;
  table_.components[component].units = units;
  table_.components[component].multiplier = float(multiplier);
  Refresh();
  SelectComponent(component);
}

// Handles the user's edits in the check box, start column and span cells; the units cell is
// changed through DataCellDoubleClicked instead.
void ImportDialog::DataCellChanged(int row, int column) {
  if (refreshing_ || row < 0 || row >= kImportComponentCount) return;
  ImportComponent& c = table_.components[row];
  if (column == 0) {
    // The check box: read the component or set it to zero.
    const bool checked = dataGrid_->item(row, 0)->checkState() == Qt::Checked;
    // Clearing the box gives zero, not ignore; ignoring is chosen from the context menu.
    c.state = checked ? kStateRead : kStateZero;
  } else if (column == 2 || column == 3) {
    bool ok = false;
    const int value = dataGrid_->item(row, column)->text().trimmed().toInt(&ok);
    // Text that is no number, or a number outside 0 to 99999, leaves the table as it was, and the
    // queued Refresh then puts the old value back into the cell.
    if (ok && value >= 0 && value < 100000) {
      if (column == 2)
        c.startColumn = value;
      else
        c.span = std::min(value, kMaxFieldSpan);
    }
  }
  // Refresh deletes the very item whose change is being reported, so it must wait until the grid
  // has finished with the signal. With this as the context object, the call is dropped if the
  // dialog is destroyed first.
  QMetaObject::invokeMethod(this, [this, row] {
    Refresh();
    SelectComponent(row);
  }, Qt::QueuedConnection);
}

void ImportDialog::DataCellDoubleClicked(int row, int column) {
  if (column != 1 || row < 0 || row >= kImportComponentCount) return;
  // The menu opens at the cell's lower left corner, which is in viewport coordinates and has to be
  // mapped to the screen.
  const QRect cell = dataGrid_->visualItemRect(dataGrid_->item(row, column));
  const UnitsChoice choice = ChooseUnits(this, dataGrid_->viewport()->mapToGlobal(cell.bottomLeft()),
                                         table_.BaseUnits(row), table_.components[row].multiplier, false);
  if (choice.chosen) SetUnits(row, choice.units, choice.multiplier);
}

void ImportDialog::LoadFormat() {
  const QString path = GetOpenFileName(this, "Load Custom Format", QString(),
                                       "Custom Weather Format (*.CWF *.cwf)");
  if (path.isEmpty()) return;
  std::string error;
  if (!table_.ReadCustomFormat(path.toStdString(), error)) {
    QMessageBox::warning(this, "Skyvane: File Error.", QString::fromStdString(error));
    // Leaves before the combo is moved to the custom entry, so a failed load does not change the
    // format shown.
    return;
  }
  formatCombo_->setCurrentIndex(kPresetCustom);
  Refresh();
}

// Nothing has to be gathered from the widgets first, since the handlers have already put the edits
// into table_.
void ImportDialog::SaveFormat() {
  QString path = GetSaveFileName(this, "Save Custom Format", QString(),
                                 "Custom Weather Format (*.CWF *.cwf)");
  if (path.isEmpty()) return;
  if (!path.contains('.')) path += ".cwf";
  std::string error;
  if (!table_.WriteCustomFormat(path.toStdString(), error))
    QMessageBox::warning(this, "Skyvane: File Error.", QString::fromStdString(error));
}
