/*
 * Fills Qt dialogs from plain structs and strings and reads the controls back into such values. A
 * caller runs Load, shows the dialog and, after OK, collects the result with Store, Options,
 * Settings or Definition. The view editor differs in checking its fields before it accepts. The
 * batch dialog holds its rows in the grid itself: adding or deleting a row reads the grid into a
 * table, changes that and fills the grid again. File choices, messages and runs leave through
 * function members, which are looked up when a button is pressed, so an owner can set them after
 * construction.
 */
#include "tools/radiance/ui/lumora_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/render_runs.h"
#include "common/widgets/name_typed_file_dialogs.h"

namespace lumora {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Only Cancel is connected here. Each dialog connects accepted itself, because the view editor has
// to check its fields before it may close. The box has no parent until the caller adds it to the
// dialog's layout, which then owns it.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText("&OK");
  buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// ---------------------------------------------------------------- settings

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("LUMORA: System Settings");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  form->addWidget(new QLabel("Radiance folder (with bin/ and lib/):"), 0, 0, 1, 2);
  folder_ = new QLineEdit;
  form->addWidget(folder_, 1, 0);
  auto* locateFolder = new QPushButton("Locate...");
  form->addWidget(locateFolder, 1, 1);
  report_ = new QLabel;
  report_->setWordWrap(true);
  form->addWidget(report_, 2, 0, 1, 2);
  form->addWidget(new QLabel("Image viewer for BMP, TGA, TIF and GIF pictures (empty: the desktop's):"), 3, 0, 1, 2);
  viewer_ = new QLineEdit;
  form->addWidget(viewer_, 4, 0);
  auto* locateViewer = new QPushButton("Locate...");
  form->addWidget(locateViewer, 4, 1);
  layout->addLayout(form);
  quiet_ = new QCheckBox("Quiet batch file execution.");
  cleanUp_ = new QCheckBox("Clean up batch files after execution.");
  pause_ = new QCheckBox("Pause on completion.");
  layout->addWidget(quiet_);
  layout->addWidget(cleanUp_);
  layout->addWidget(pause_);
  auto* buttons = OkCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // These are the default choosers. An empty answer means the user cancelled, which the handlers
  // below rely on.
  chooseFolder = [this](const QString& start) {
    return GetExistingDirectory(this, "Locate Main Radiance Directory", start);
  };
  chooseProgram = [this](const QString& start) {
    return GetOpenFileName(this, "Locate Image Viewer", start, "All Files (*)");
  };
  connect(locateFolder, &QPushButton::clicked, this, [this] {
    const QString chosen = chooseFolder(folder_->text());
    if (chosen.isEmpty()) return;
    // setText fires textChanged, so the report is already up to date when FolderLocated goes out.
    folder_->setText(chosen);
    Q_EMIT FolderLocated(chosen);
  });
  connect(locateViewer, &QPushButton::clicked, this, [this] {
    const QString chosen = chooseProgram(viewer_->text());
    if (chosen.isEmpty()) return;
    viewer_->setText(chosen);
    Q_EMIT ViewerLocated(chosen);
  });
  // textChanged also fires for setText, so the report follows "Locate..." and Load as well as
  // typing.
  connect(folder_, &QLineEdit::textChanged, this, &SettingsDialog::ShowFolderReport);
  resize(520, 300);
}

// A switch counts as on only when it is exactly 1. Any other number shows as unchecked, and Store
// then writes it back as 0.
void SettingsDialog::Load(const ToolState& state) {
  folder_->setText(Q(state.radianceFolder));
  viewer_->setText(Q(state.imageViewer));
  quiet_->setChecked(state.quietBatch == 1);
  cleanUp_->setChecked(state.cleanUpBatch == 1);
  pause_->setChecked(state.pauseOnCompletion == 1);
  // Setting an edit to the text it already holds fires no textChanged. An empty folder loaded into
  // a new dialog would leave the report blank without this call.
  ShowFolderReport();
}

// Closing slashes go one at a time while more than one character is left: "/opt/rad//" becomes
// "/opt/rad", and the root "/" stays "/".
std::string SettingsDialog::FolderSetting(const QString& text) {
  QString folder = text.trimmed();
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder.toStdString();
}

// Overwrites these five settings whatever the dialog's outcome was, so the caller must test for OK
// first. The viewer is trimmed but, unlike the folder, keeps a closing slash.
void SettingsDialog::Store(ToolState& state) const {
  state.radianceFolder = FolderSetting(folder_->text());
  state.imageViewer = viewer_->text().trimmed().toStdString();
  state.quietBatch = quiet_->isChecked() ? 1 : 0;
  state.cleanUpBatch = cleanUp_->isChecked() ? 1 : 0;
  state.pauseOnCompletion = pause_->isChecked() ? 1 : 0;
}

QString SettingsDialog::FolderReport() const { return report_->text(); }

// Only a missing rad makes the folder count as wrong. Missing rvu or ra_tiff merely changes the
// wording, since each costs one feature: interactive renders or TIF pictures.
void SettingsDialog::ShowFolderReport() {
  const std::string folder = folder_->text().trimmed().toStdString();
  if (!HasRadianceProgram(folder, "rad")) {
    report_->setText("No Radiance programs in '" + Q(folder) + "/bin' (rad is missing).");
    return;
  }
  QString text = "Radiance found: rad, ";
  text += HasRadianceProgram(folder, "rvu") ? "rvu (interactive renders), " : "no rvu (no interactive renders), ";
  text += HasRadianceProgram(folder, "ra_tiff") ? "ra_tiff." : "no ra_tiff (no TIF pictures).";
  report_->setText(text);
}

// ---------------------------------------------------------------- advanced

AdvancedDialog::AdvancedDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Advanced Render Settings");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Leave list blank to accept default values."));
  memo_ = new QPlainTextEdit;
  layout->addWidget(memo_, 1);
  auto* row = new QHBoxLayout;
  auto* clear = new QPushButton("C&lear");
  auto* defaults = new QPushButton("&View Current Default Values...");
  row->addWidget(clear);
  row->addWidget(defaults);
  row->addStretch(1);
  layout->addLayout(row);
  auto* buttons = OkCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
  // The dialog stays open while the defaults are shown, and without a handler the button does
  // nothing.
  connect(defaults, &QPushButton::clicked, this, [this] {
    if (showDefaults) showDefaults();
  });
  resize(360, 320);
}

// OptionsMemoText and OptionsFromMemo are a pair: the first spreads the stored option string for
// editing, the second makes such a string again from the edited text.
void AdvancedDialog::Load(const std::string& options) {
  memo_->setPlainText(Q(OptionsMemoText(options)));
  memo_->setFocus();
}

std::string AdvancedDialog::Options() const { return OptionsFromMemo(memo_->toPlainText().toStdString()); }

// ---------------------------------------------------------------- panorama

PanoramaDialog::PanoramaDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Generate Panorama");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  type_ = new QComboBox;
  // The box's index is stored as PanoramaSettings::type, so Internal must stay first (0) and
  // External second (1).
  type_->addItems({"Internal", "External"});
  form->addRow("Panorama type:", type_);
  // The same order (x, y, z, radius, tilt) is repeated in the pointer arrays of Load and Settings.
  // A field moved here must move there too.
  const char* labels[5] = {"Centre X:", "Centre Y:", "Centre Z:", "Radius:", "Vertical Tilt Angle:"};
  for (int i = 0; i < 5; ++i) {
    edits_[i] = new QLineEdit;
    form->addRow(labels[i], edits_[i]);
  }
  layout->addLayout(form);
  auto* buttons = OkCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// Any type other than 0 is shown as External, and Settings then gives it back as 1.
void PanoramaDialog::Load(const PanoramaSettings& s) {
  type_->setCurrentIndex(s.type ? 1 : 0);
  const std::string* texts[5] = {&s.x, &s.y, &s.z, &s.radius, &s.tilt};
  for (int i = 0; i < 5; ++i) edits_[i]->setText(Q(*texts[i]));
}

// The texts come back just as typed; whether they are numbers is not checked here.
PanoramaSettings PanoramaDialog::Settings() const {
  PanoramaSettings s;
  s.type = type_->currentIndex();
  std::string* texts[5] = {&s.x, &s.y, &s.z, &s.radius, &s.tilt};
  for (int i = 0; i < 5; ++i) *texts[i] = edits_[i]->text().toStdString();
  return s;
}

// ---------------------------------------------------------------- views

ViewEditor::ViewEditor(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Edit Camera View");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  type_ = new QComboBox;
  // Items go in by type number, so the box's index is the value of ViewFields::type.
  for (int t = 0; t < 5; ++t) type_->addItem(ViewTypeName(t));
  top->addRow("View type:", type_);
  layout->addLayout(top);
  auto* vectors = new QGroupBox(" View Vectors ");
  auto* grid = new QGridLayout(vectors);
  const char* rows[3] = {"Point:", "Direction:", "Up:"};
  const char* columns[3] = {"X", "Y", "Z"};
  // Row 0 and column 0 of the grid hold the captions, hence the offsets of one for the edits
  // below.
  for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(columns[c]), 0, c + 1, Qt::AlignCenter);
  for (int r = 0; r < 3; ++r) {
    grid->addWidget(new QLabel(rows[r]), r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      // Fields are numbered row by row: point 0 to 2, direction 3 to 5, up 6 to 8. Direction Z has
      // r = 1 and c = 2, which gives 5.
      edits_[r * 3 + c] = new QLineEdit;
      grid->addWidget(edits_[r * 3 + c], r + 1, c + 1);
    }
  }
  layout->addWidget(vectors);
  angles_ = new QGroupBox(" View Angles ");
  auto* form = new QFormLayout(angles_);
  const char* labels[4] = {"Horizontal:", "Vertical:", "Fore clipping:", "Aft clipping:"};
  for (int i = 0; i < 4; ++i) {
    // The four single fields follow the nine vector fields, as indexes 9 to 12.
    edits_[9 + i] = new QLineEdit;
    form->addRow(labels[i], edits_[9 + i]);
  }
  layout->addWidget(angles_);
  // Fields a view's definition does not name keep these: Radiance's own
  // defaults, so that OK on a view without -vu, -vh or -vv writes the view
  // Radiance was rendering instead of refusing empty fields.
  const char* defaults[11] = {"0.000", "0.000", "0.000", "0.000", "1.000", "0.000",
                              "0.000", "0.000", "1.000", "45.000", "45.000"};
  // Only fields 0 to 10 get a default. Fore and aft clipping, 11 and 12, start empty.
  for (int i = 0; i < 11; ++i) edits_[i]->setText(defaults[i]);
  auto* buttons = OkCancel(this);
  // When Take refuses, accept is not called, so the dialog stays open with the typed fields
  // intact.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Take()) accept();
  });
  layout->addWidget(buttons);
  // The signal also fires when SetFields changes the type, so a loaded view gets the right title
  // too.
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int t) {
    angles_->setTitle(t == 1 ? " View Size " : " View Angles ");
  });
}

// The present fields go in as the starting point, and ReadViewFields overwrites those the
// definition names. That is how fields it leaves out keep their values.
void ViewEditor::Load(const std::string& definition) {
  ViewFields f = Fields();
  name_ = ReadViewFields(definition, f);
  // Drops the result of an earlier OK, so that Definition stays empty unless this view is
  // accepted.
  definition_.clear();
  SetFields(f);
  setWindowTitle(name_.empty() ? QString("Lumora: Edit View - [Unknown]") : "Edit Camera View - " + Q(name_));
}

ViewFields ViewEditor::Fields() const {
  ViewFields f;
  f.type = type_->currentIndex();
  for (int i = 0; i < 3; ++i) {
    f.point[i] = edits_[i]->text().toStdString();
    f.direction[i] = edits_[3 + i]->text().toStdString();
    f.up[i] = edits_[6 + i]->text().toStdString();
  }
  f.horizontal = edits_[9]->text().toStdString();
  f.vertical = edits_[10]->text().toStdString();
  f.fore = edits_[11]->text().toStdString();
  f.aft = edits_[12]->text().toStdString();
  return f;
}

// The index mapping must mirror Fields, or a view would change merely by being opened and
// accepted.
void ViewEditor::SetFields(const ViewFields& f) {
  type_->setCurrentIndex(f.type);
  for (int i = 0; i < 3; ++i) {
    edits_[i]->setText(Q(f.point[i]));
    edits_[3 + i]->setText(Q(f.direction[i]));
    edits_[6 + i]->setText(Q(f.up[i]));
  }
  edits_[9]->setText(Q(f.horizontal));
  edits_[10]->setText(Q(f.vertical));
  edits_[11]->setText(Q(f.fore));
  edits_[12]->setText(Q(f.aft));
}

// Builds the definition from the fields and reports whether the dialog may close. A view without a
// name passes with an empty definition, which the window's EditView treats as nothing to store.
bool ViewEditor::Take() {
  if (name_.empty()) return true;
  std::string error;
  if (!BuildViewDefinition(name_, Fields(), definition_, &error)) {
    if (complain) complain(Q(error));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- batch

BatchDialog::BatchDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Run Batch Job");
  auto* layout = new QVBoxLayout(this);
  // Column 0 holds the row numbers, so cell c of a table row sits in grid column c + 1 throughout
  // this class.
  grid_ = new QTableWidget(0, kBatchCells + 1);
  QStringList headers{""};
  for (int c = 0; c < kBatchCells; ++c) headers << BatchColumnHeader(c);
  grid_->setHorizontalHeaderLabels(headers);
  grid_->verticalHeader()->hide();
  layout->addWidget(grid_, 1);
  auto* row = new QHBoxLayout;
  auto* add = new QPushButton("&Add");
  delete_ = new QPushButton("&Delete");
  auto* save = new QPushButton("&Save...");
  auto* load = new QPushButton("&Load...");
  auto* run = new QPushButton("&RUN");
  auto* close = new QPushButton("&Close");
  for (QPushButton* b : {add, delete_, save, load, run, close}) row->addWidget(b);
  layout->addLayout(row);
  connect(add, &QPushButton::clicked, this, &BatchDialog::AddRow);
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteRow(grid_->currentRow()); });
  connect(save, &QPushButton::clicked, this, [this] {
    // "this->" is needed because the constructor's local button pointers have the same names as
    // the function members.
    if (this->save) this->save(Table());
  });
  connect(load, &QPushButton::clicked, this, [this] {
    // The handler works on a copy. The grid is refilled only when it returns true, so a cancelled
    // or failed load leaves the rows as they were.
    BatchTable t = Table();
    if (this->load && this->load(t)) Fill(t);
  });
  connect(run, &QPushButton::clicked, this, [this] {
    if (this->run) this->run(Table());
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // A click in the sky column opens the menu of skies at that cell. The cell's rectangle is in
  // viewport coordinates, so the viewport does the mapping to the screen.
  connect(grid_, &QTableWidget::cellClicked, this, [this](int r, int c) {
    if (c != kSky + 1) return;
    QMenu menu(this);
    for (int i = 0; i < 6; ++i) menu.addAction(SkyCaption(i), this, [this, r, i] { SetSky(r, i); });
    menu.exec(grid_->viewport()->mapToGlobal(grid_->visualRect(grid_->model()->index(r, c)).topLeft()));
  });
  resize(720, 320);
}

// The run name is kept because AddRow needs it later for the new row.
void BatchDialog::Load(const BatchTable& table, const std::string& runName) {
  runName_ = runName;
  Fill(table);
}

// Rebuilds every item. setItem deletes the item it replaces, so the grid stays the sole owner.
void BatchDialog::Fill(const BatchTable& table) {
  grid_->setRowCount(int(table.rows.size()));
  for (int r = 0; r < int(table.rows.size()); ++r) {
    auto* number = new QTableWidgetItem(QString("%1.").arg(r + 1));
    // Enabled but neither selectable nor editable: the number comes from the row's position and is
    // written anew by each Fill.
    number->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(r, 0, number);
    for (int c = 0; c < kBatchCells; ++c)
      grid_->setItem(r, c + 1, new QTableWidgetItem(Q(table.rows[std::size_t(r)].cells[std::size_t(c)])));
  }
  grid_->setColumnWidth(0, 24);
  for (int c = 2; c <= 5; ++c) grid_->setColumnWidth(c, 48);
  for (int c = 6; c <= 9; ++c) grid_->setColumnWidth(c, 64);
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // With a single row left the button is off, so it cannot empty the table.
  delete_->setEnabled(table.rows.size() >= 2);
}

// Reads what the grid shows, edits included. There is at least one row: an empty grid gives one
// row of empty cells.
BatchTable BatchDialog::Table() const {
  BatchTable t;
  t.rows.resize(std::size_t(std::max(1, grid_->rowCount())));
  for (int r = 0; r < grid_->rowCount(); ++r)
    for (int c = 0; c < kBatchCells; ++c) {
      // A cell that never got an item gives a null pointer and counts as empty.
      const QTableWidgetItem* item = grid_->item(r, c + 1);
      t.rows[std::size_t(r)].cells[std::size_t(c)] = item ? item->text().trimmed().toStdString() : std::string();
    }
  return t;
}

// Going through Table first keeps what the user typed into the other rows.
void BatchDialog::AddRow() {
  BatchTable t = Table();
  AddBatchRow(t, runName_);
  Fill(t);
}

void BatchDialog::DeleteRow(int row) {
  BatchTable t = Table();
  DeleteBatchRow(t, row);
  Fill(t);
}

// Replaces only the sky cell and leaves the rest of the row alone. A row outside the grid is
// ignored.
void BatchDialog::SetSky(int row, int skyIndex) {
  if (row < 0 || row >= grid_->rowCount()) return;
  grid_->setItem(row, kSky + 1, new QTableWidgetItem(SkyOption(skyIndex)));
}

}  // namespace lumora
