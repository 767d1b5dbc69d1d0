/*
 * Edits the name and units of the grid's shown channel and offers reset, import and export of its
 * data. Reset and import change the grid at once through the reference held in grid_, whereas the
 * typed name and units reach it only in accept. The owner supplies redraw and exportCommand; each
 * is tested before use, so either may be left unset.
 */
#include "analysis/grid/ui/grid_data_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/grid/base_grid.h"
#include "commands/message_catalogue.h"
#include "common/file_dialog.h"

GridDataDialog::GridDataDialog(BaseGridClass& grid, QWidget* parent) : QDialog(parent), grid_(grid) {
  setWindowTitle(QStringLiteral("ORIELUX: Grid Data"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Edit displayed name and units."), this));
  auto* form = new QFormLayout;
  editDescription = new QLineEdit(this);
  editUnits = new QLineEdit(this);
  form->addRow(QStringLiteral("Description:"), editDescription);
  form->addRow(QStringLiteral("Units:"), editUnits);
  layout->addLayout(form);
  auto* actions = new QHBoxLayout;
  resetButton = new QPushButton(QStringLiteral("&Reset to Zero"), this);
  importButton = new QPushButton(QStringLiteral("&Import..."), this);
  exportButton = new QPushButton(QStringLiteral("&Export..."), this);
  actions->addWidget(resetButton);
  actions->addWidget(importButton);
  actions->addWidget(exportButton);
  layout->addLayout(actions);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &GridDataDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &GridDataDialog::reject);
  connect(resetButton, &QPushButton::clicked, this, &GridDataDialog::ResetToZero);
  connect(importButton, &QPushButton::clicked, this, &GridDataDialog::Import);
  // exportCommand is looked up at the click, so it can be assigned after the dialog is built.
  connect(exportButton, &QPushButton::clicked, this, [this] {
    if (exportCommand) exportCommand();
  });
  chooseImportFile = [](std::string& path) {
    path.clear();
    using olx::app::GetFileFilter;
    return ShowFileDialog(path, 0, GetFileFilter(60) + GetFileFilter(61) + GetFileFilter(99), 1, "Import Grid Data");
  };
  // Comes last because it writes into the edits created above.
  ShowChannel();
}

void GridDataDialog::ShowChannel() {
  editDescription->setText(QString::fromLatin1(grid_.ChannelName(-1).c_str()));
  editUnits->setText(QString::fromLatin1(grid_.ChannelUnits(-1).c_str()));
}

// Writes 0 to every node of the same channel, -1, whose name and units ShowChannel displays.
void GridDataDialog::ResetToZero() {
  // Not undone by Cancel.
  for (int r = 0; r < grid_.header.rows; ++r)
    for (int c = 0; c < grid_.header.cols; ++c) grid_.SetValue(c, r, 0.0f, -1);
  if (grid_.HasNodes() && redraw) redraw();
}

void GridDataDialog::Import() {
  if (!chooseImportFile) return;
  std::string path;
  // The result is the position of the chosen filter, counted from 1 in the order the filters are
  // joined: choosing the second gives 2 and so passes -1 to ImportText, any other passes 0. A
  // value below 1 or an empty path ends the import with the grid unchanged.
  const int filter = chooseImportFile(path);
  if (filter < 1 || path.empty()) return;
  // Radiance points replace the shown channel node by node; a text table
  // (or any other file) is read as a table, never as points.
  grid_.ImportText(path, currentName.c_str(), filter == 2 ? -1 : 0);
  if (grid_.HasNodes() && redraw) redraw();
  // The edits are refilled from the grid after the import, which replaces any name or units typed
  // but not yet confirmed.
  ShowChannel();
}

void GridDataDialog::accept() {
  // Latin-1 takes one byte per character, so cutting at 63 characters also limits the stored text
  // to 63 bytes; a 70-character entry loses its last 7.
  const std::string units = editUnits->text().left(63).toLatin1().toStdString();
  const std::string name = editDescription->text().left(63).toLatin1().toStdString();
  grid_.SetChannelName(grid_.header.shownChannel, name, units, 0);
  QDialog::accept();
}
