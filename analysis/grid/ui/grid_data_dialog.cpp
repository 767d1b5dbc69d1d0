#include "analysis/grid/ui/grid_data_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/grid/base_grid.h"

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
  connect(exportButton, &QPushButton::clicked, this, [this] {
    if (exportCommand) exportCommand();
  });
  chooseImportFile = [this]() {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Import Grid Data"), QString(),
                                        QStringLiteral("Formated ASCII Data (*.txt *.TXT);;Radiance Pt Data (*.dat *.DAT);;All Files (*)"))
        .toStdString();
  };
  ShowChannel();
}

void GridDataDialog::ShowChannel() {
  editDescription->setText(QString::fromLatin1(grid_.ChannelName(-1).c_str()));
  editUnits->setText(QString::fromLatin1(grid_.ChannelUnits(-1).c_str()));
}

void GridDataDialog::ResetToZero() {
  // Not undone by Cancel.
  for (int r = 0; r < grid_.header.rows; ++r)
    for (int c = 0; c < grid_.header.cols; ++c) grid_.SetValue(c, r, 0.0f, -1);
  if (grid_.HasNodes() && redraw) redraw();
}

void GridDataDialog::Import() {
  if (!chooseImportFile) return;
  const std::string path = chooseImportFile();
  if (path.empty()) return;
  grid_.ImportText(path, currentName.c_str(), -1);
  if (grid_.HasNodes() && redraw) redraw();
  ShowChannel();
}

void GridDataDialog::accept() {
  const std::string units = editUnits->text().left(63).toLatin1().toStdString();
  const std::string name = editDescription->text().left(63).toLatin1().toStdString();
  grid_.SetChannelName(grid_.header.shownChannel, name, units, 0);
  QDialog::accept();
}
