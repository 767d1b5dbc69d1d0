/*
 * Edits the drawing grid, view, background bitmap, analysis grid and site in one modal dialog of
 * five tabs. ShowAt picks the tabs, LoadControls copies the live objects into the controls, and
 * the texts in those controls are then the working state until OK. On OK, Texts() gathers them,
 * ReadModelSettings checks and converts them, and ApplyAll writes them back once the check is
 * accepted. Lock buttons, bitmap loading and deleting, the view buttons and the analysis grid's
 * buttons act on the live objects at once, and Cancel has no step that takes them back. The host
 * supplies view, model, site, grid and messages, which are used without a test, while its
 * callbacks are tested before use.
 */
#include "app/window/model_settings_dialog.h"
#include "common/angles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis/grid/base_grid.h"
#include "commands/command_dispatcher.h"
#include "commands/message_catalogue.h"
#include "app/window_settings.h"
#include "canvas/model_sketch.h"
#include "common/calendar.h"
#include "common/draw3d.h"
#include "common/length_units.h"
#include "common/numeric_edit.h"
#include "common/settings.h"
#include "common/orielux_settings_keys.h"
#include "common/sun_position.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/window_place_widget.h"
#include "model/model3d.h"

namespace olx::app {
namespace {

// The row in the month box is the month number itself, counted from 0 as in the site's month, so
// the order here must stay the calendar's.
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
// ShowHelp indexes this with the current tab, so the order must follow that of the tabs: grid,
// view, bitmap, analysis, location.
const char* const kHelpTopics[5] = {
    "technical/dialog-boxes/ms-grid-tab.htm", "technical/dialog-boxes/ms-view-tab.htm",
    "technical/dialog-boxes/ms-bitmap-tab.htm", "technical/dialog-boxes/calcset-analysis-grid-tab.htm",
    "technical/dialog-boxes/ms-location-tab.htm"};

std::string Text(const QLineEdit* e) { return ControlText(e); }

// Page Up and Page Down step the edits of the pages, with the modifiers held
// at the key (Alt too: the date and time go to the year's ends and to sunrise
// or sunset).
class SpinKeyFilter : public QObject {
 public:
  // The step callback gets the edit, a direction of 1 or -1 and the modifiers. The parent owns the
  // filter, so nothing has to delete it.
  SpinKeyFilter(QObject* parent, std::function<void(QLineEdit*, int, SpinKeys)> step)
      : QObject(parent), step_(std::move(step)) {}
  // Returning true swallows the key, so the edit itself does not see Page Up or Page Down.
  // Everything else goes on to the edit unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown) return false;
    // The cast holds because the dialog installs this filter on QLineEdit objects only. On another
    // kind of widget it would be undefined behaviour.
    step_(static_cast<QLineEdit*>(watched), key == Qt::Key_PageUp ? 1 : -1, SpinKeysOf(press->modifiers()));
    return true;
  }

 private:
  std::function<void(QLineEdit*, int, SpinKeys)> step_;
};

}  // namespace

// The order matters: the pages are built first, then joined to the dialog by addTab, and only then
// does findChildren look for edits to give the Page Up and Page Down filter. An edit created after
// that would not step.
ModelSettingsDialog::ModelSettingsDialog(ModelSettingsHost host, QWidget* parent)
    : QDialog(parent), h_(std::move(host)) {
  setObjectName("FormModel");
  setWindowTitle("ORIELUX: Model Settings");
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControlModel");
  // Each page is stored under its page constant and added below by plain index, so a tab's index
  // is its page constant. The rest of the class uses the two as one number, and the captions must
  // keep the same order.
  pageWidgets_[kPageGrid] = BuildGridPage();
  pageWidgets_[kPageView] = BuildViewPage();
  pageWidgets_[kPageBitmap] = BuildBitmapPage();
  pageWidgets_[kPageAnalysis] = BuildAnalysisPage();
  pageWidgets_[kPageLocation] = BuildLocationPage();
  static const char* const kTitles[5] = {" &Grid", " &View", "&Bitmap", "&Analysis", "&Location"};
  for (int i = 0; i < 5; ++i) pages_->addTab(pageWidgets_[i], kTitles[i]);

  auto* ok = new QPushButton("OK");
  ok->setObjectName("ButtonOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("ButtonCancel");
  auto* help = new QPushButton("&Help");
  defaultButton_ = new QPushButton("&Set as Default");
  defaultButton_->setObjectName("ButtonDefault");
  connect(ok, &QPushButton::clicked, this, &ModelSettingsDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, &ModelSettingsDialog::ShowHelp);
  connect(defaultButton_, &QPushButton::clicked, this, &ModelSettingsDialog::SetAsDefault);
  // Connected after defaultButton_ exists, since the handler uses that button. Adding the tabs
  // earlier can already change the current tab, which this connection must not see.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { UpdateDefaultButton(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaultButton_);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  pages_->setCurrentIndex(kPageGrid);

  // Page Up and Page Down in the edits.
  auto* keys = new SpinKeyFilter(this, [this](QLineEdit* e, int d, SpinKeys k) {
    // The edit decides the step: one degree for angles, a tenth for zoom, fit and point size, one
    // for offsets and cell counts. Time and date have their own stepping, and an edit not named
    // here is taken as a length, so a new edit that holds no length needs its own branch.
    if (e == azimuth_ || e == altitude_ || e == latitude_ || e == longitude_ || e == north2_)
      SpinEditValue(e, float(d), "%0.1f\xB0", 0.0f, 0.0f, k);
    else if (e == zoom_ || e == fit_ || e == pointSize_)
      SpinEditValue(e, 0.1f * float(d), "%0.2f", 0.1f, 0.0f, k);
    else if (e == originX_ || e == originY_ || e == counts_[0] || e == counts_[1] || e == counts_[2])
      SpinEditValue(e, float(d), "%0.0f", 1.0f, 0.0f, k);
    else if (e == time_) {
      std::string text = Text(time_);
      // Stepping works on a copy of the site, so the sun and the model keep their time until OK.
      SunPositionClass work = *h_.site;
      SpinTimeEdit(text, work, d, k);
      SetControlText(time_, text);
    } else if (e == date_) {
      SunPositionClass work = *h_.site;
      // The copy is first moved to the day and month shown in the controls, not left at the site's
      // own date. Repeated key presses therefore go on from what the user sees, even when it has
      // not been applied.
      int day = int(LeadingInteger(Text(date_))), month = month_->currentIndex();
      work.SetDay(DateToDayOfYear(&day, &month));
      std::string text;
      SpinDateEdit(text, work, d, k);
      SetControlText(date_, text);
      // The month has its own box, so a step that leaves the copy in another month has to move the
      // box as well. Otherwise the new day would be read together with the old month.
      if (month_->currentIndex() != work.month) month_->setCurrentIndex(work.month);
    } else {
      SpinLengthEdit(Units(), e, float(d), -1e9f, k);
    }
  });
  // The search goes through all levels of children, so it reaches the edits inside the tab pages.
  // They all share one filter object.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(keys);
}

// The host is asked anew on each call, so a change of units counts from the next read or display.
// Without a callback the program-wide units serve.
const LengthUnits& ModelSettingsDialog::Units() const {
  return h_.units ? h_.units() : GlobalLengthUnits;
}

// The object name is more than a label: when a check fails, ApplyAll finds the edit by the name in
// the check's field and gives it the focus. Renaming an edit here must be matched where the checks
// name it.
QLineEdit* ModelSettingsDialog::Edit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QWidget* ModelSettingsDialog::BuildGridPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetGrid");
  auto* grid = new QGridLayout(page);
  gridX_ = Edit("EditGridX", page);
  gridY_ = Edit("EditGridY", page);
  gridLock_ = new QToolButton(page);
  gridLock_->setObjectName("ImageUnlock");
  connect(gridLock_, &QToolButton::clicked, this, &ModelSettingsDialog::ToggleGridLock);
  // While the axes are locked, Y follows X at every change. textChanged also fires for text set by
  // code, so LoadControls and Page Up pass through here too.
  connect(gridX_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!gridUnlocked_) gridY_->setText(t);
  });
  grid->addWidget(new QLabel("Grid X:"), 0, 0);
  grid->addWidget(gridX_, 0, 1);
  grid->addWidget(new QLabel("Grid Y:"), 1, 0);
  grid->addWidget(gridY_, 1, 1);
  grid->addWidget(gridLock_, 0, 2, 2, 1);
  static const char* const kMin[3] = {"EditMinX", "EditMinY", "EditMinZ"};
  static const char* const kMax[3] = {"EditMaxX", "EditMaxY", "EditMaxZ"};
  static const char* const kAxis[3] = {"X", "Y", "Z"};
  grid->addWidget(new QLabel("Minimum"), 2, 1);
  grid->addWidget(new QLabel("Maximum"), 2, 2);
  for (int i = 0; i < 3; ++i) {
    min_[i] = Edit(kMin[i], page);
    max_[i] = Edit(kMax[i], page);
    grid->addWidget(new QLabel(QString(kAxis[i]) + ":"), 3 + i, 0);
    grid->addWidget(min_[i], 3 + i, 1);
    grid->addWidget(max_[i], 3 + i, 2);
  }
  north_ = new QCheckBox("&North Point", page);
  north_->setObjectName("CheckBoxNorth");
  axis_ = new QCheckBox("&Axial Markings", page);
  axis_->setObjectName("CheckBoxAxis");
  text_ = new QCheckBox("Canvas &Text", page);
  text_->setObjectName("CheckBoxText");
  modelGrid_ = new QCheckBox("Model &Grid", page);
  modelGrid_->setObjectName("CheckBoxGrid");
  grid->addWidget(north_, 6, 0);
  grid->addWidget(axis_, 6, 1);
  grid->addWidget(text_, 7, 0);
  grid->addWidget(modelGrid_, 7, 1);
  return page;
}

QWidget* ModelSettingsDialog::BuildViewPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetView");
  auto* form = new QFormLayout(page);
  zoom_ = Edit("EditViewZoom", page);
  fit_ = Edit("EditViewFit", page);
  pointSize_ = Edit("EditViewPtSize", page);
  pointLock_ = new QToolButton(page);
  pointLock_->setObjectName("ImageLockPtSize");
  // The lock is stored in the view as soon as it is clicked, while the size beside it waits for
  // Apply Settings or OK.
  connect(pointLock_, &QToolButton::clicked, this, &ModelSettingsDialog::TogglePointSizeLock);
  azimuth_ = Edit("EditViewAzi", page);
  altitude_ = Edit("EditViewAlt", page);
  lens_ = new QComboBox(page);
  lens_->setObjectName("ComboBoxFOV");
  // The row number is the lens's identity: Texts() passes on the row, and LensItemForFactor gives
  // a row back for the view's eye distance. The rows must therefore stay in the order of
  // kLensNames.
  for (const char* l : kLensNames) lens_->addItem(l);
  originX_ = Edit("EditViewX", page);
  originY_ = Edit("EditViewY", page);
  form->addRow("Zoom:", zoom_);
  form->addRow("Fit:", fit_);
  auto* point = new QHBoxLayout;
  point->addWidget(pointSize_);
  point->addWidget(pointLock_);
  form->addRow("Point size:", point);
  form->addRow("Azimuth:", azimuth_);
  form->addRow("Altitude:", altitude_);
  form->addRow("Lens:", lens_);
  form->addRow("Offset X:", originX_);
  form->addRow("Offset Y:", originY_);
  auto* apply = new QPushButton("&Apply Settings", page);
  apply->setObjectName("ButtonApplyView");
  auto* fitButton = new QPushButton("&Fit to Window", page);
  fitButton->setObjectName("ButtonViewFit");
  // This changes the live view while the dialog stays open. Pressing Cancel afterwards only closes
  // the dialog and does not restore the earlier view.
  connect(apply, &QPushButton::clicked, this, [this] { ApplyView(true); });
  connect(fitButton, &QPushButton::clicked, this, &ModelSettingsDialog::FitView);
  auto* row = new QHBoxLayout;
  row->addWidget(apply);
  row->addWidget(fitButton);
  form->addRow(row);
  return page;
}

QWidget* ModelSettingsDialog::BuildBitmapPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetBitmap");
  auto* form = new QFormLayout(page);
  posX_ = Edit("EditPosX", page);
  posY_ = Edit("EditPosY", page);
  sizeX_ = Edit("EditSizeX", page);
  sizeY_ = Edit("EditSizeY", page);
  mode_ = new QComboBox(page);
  mode_->setObjectName("ComboBoxMode");
  for (const char* m : kBitmapModeNames) mode_->addItem(m);
  show_ = new QCheckBox("Show in Canvas", page);
  show_->setObjectName("CheckBoxHide");
  aspect_ = new QCheckBox("Mai&ntain Aspect", page);
  aspect_->setObjectName("CheckBoxAspect");
  measured_ = Edit("EditMeasured", page);
  real_ = Edit("EditReal", page);
  form->addRow("Position X:", posX_);
  form->addRow("Position Y:", posY_);
  form->addRow("Size X:", sizeX_);
  form->addRow("Size Y:", sizeY_);
  form->addRow("Display:", mode_);
  form->addRow(show_, aspect_);
  form->addRow("Measured distance:", measured_);
  form->addRow("Real distance:", real_);
  auto* scale = new QPushButton("&Apply", page);
  scale->setObjectName("ButtonScale");
  auto* load = new QPushButton("  &Load Bitmap...", page);
  load->setObjectName("ButtonLoad");
  auto* remove = new QPushButton("&Delete Bitmap ", page);
  remove->setObjectName("ButtonDelete");
  connect(scale, &QPushButton::clicked, this, &ModelSettingsDialog::ScaleBitmap);
  connect(remove, &QPushButton::clicked, this, &ModelSettingsDialog::DeleteBitmap);
  connect(load, &QPushButton::clicked, this, [this] {
    // Without a file chooser the button does nothing. An empty path means that no file was chosen,
    // and the present bitmap stays.
    if (!h_.chooseFile) return;
    const std::string filter = GetFileFilter(32) + GetFileFilter(37) + GetFileFilter(99);
    const std::string path = h_.chooseFile("Load Bitmap Image", filter);
    if (!path.empty()) LoadBitmap(path);
  });
  // textEdited fires for typing only, not for text set by code. With textChanged, the height
  // written by KeepAspect would call it again for the width and rewrite the field the user is
  // still typing in.
  connect(sizeX_, &QLineEdit::textEdited, this, [this] { KeepAspect(true); });
  connect(sizeY_, &QLineEdit::textEdited, this, [this] { KeepAspect(false); });
  // Ticking the box takes the width as given and recomputes the height from it. Clearing it leaves
  // both sizes as they are.
  connect(aspect_, &QCheckBox::clicked, this, [this](bool on) {
    if (on) KeepAspect(true);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(scale);
  row->addWidget(load);
  row->addWidget(remove);
  form->addRow(row);
  return page;
}

QWidget* ModelSettingsDialog::BuildAnalysisPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetAnalysis");
  auto* grid = new QGridLayout(page);
  static const char* const kStart[3] = {"EditAnalysisMinX", "EditAnalysisMinY", "EditAnalysisMinZ"};
  static const char* const kSize[3] = {"EditAnalysisMaxX", "EditAnalysisMaxY", "EditAnalysisMaxZ"};
  static const char* const kCount[3] = {"EditAnalysisX", "EditAnalysisY", "EditAnalysisZ"};
  static const char* const kAxis[3] = {"X", "Y", "Z"};
  grid->addWidget(new QLabel("Start"), 0, 1);
  grid->addWidget(new QLabel("Size"), 0, 2);
  grid->addWidget(new QLabel("Cells"), 0, 3);
  for (int i = 0; i < 3; ++i) {
    start_[i] = Edit(kStart[i], page);
    size_[i] = Edit(kSize[i], page);
    counts_[i] = Edit(kCount[i], page);
    grid->addWidget(new QLabel(QString(kAxis[i]) + ":"), 1 + i, 0);
    grid->addWidget(start_[i], 1 + i, 1);
    grid->addWidget(size_[i], 1 + i, 2);
    grid->addWidget(counts_[i], 1 + i, 3);
  }
  auto* reset = new QPushButton("Reset to &Zero", page);
  auto* freeMemory = new QPushButton("&Free Memory", page);
  export_ = new QPushButton("E&xport Data...", page);
  auto* allocate = new QPushButton("Allocate 3D", page);
  auto* free3D = new QPushButton("Free 3D", page);
  // The reset goes through the command dispatcher instead of touching the grid here. ApplyAll
  // sends the same command after it has changed the grid's extents.
  connect(reset, &QPushButton::clicked, this, [this] {
    if (h_.dispatch) h_.dispatch(9061, 0);
  });
  connect(freeMemory, &QPushButton::clicked, this, [this] {
    // Export is switched after the grid is freed, because HasNodes must answer for what is left.
    // Only the X and Y counts are blanked; the Z count keeps its text.
    h_.grid->Free(1);
    counts_[0]->clear();
    counts_[1]->clear();
    export_->setEnabled(h_.grid->HasNodes());
    if (h_.gridChanged) h_.gridChanged();
  });
  connect(export_, &QPushButton::clicked, this, [this] {
    if (h_.dispatch) h_.dispatch(1102, -1);
  });
  connect(allocate, &QPushButton::clicked, this, [this] {
    // The counts come from the grid, not from the edits, so numbers typed under Cells but not yet
    // confirmed with OK have no part in this allocation.
    h_.grid->Init3DData(h_.grid->nx, h_.grid->ny, h_.grid->nz);
    if (h_.gridChanged) h_.gridChanged();
  });
  connect(free3D, &QPushButton::clicked, this, [this] {
    h_.grid->Free3DData();
    if (h_.gridChanged) h_.gridChanged();
  });
  auto* import = new QPushButton("&Import", page);
  import->setObjectName("ButtonImport");
  importMenu_ = new QMenu(import);
  importMenu_->setObjectName("MenuImport");
  // One row for each way of combining a loaded file with the grid. The mode is handed unchanged to
  // the import command, and kLoadIntoSlice makes ImportGrid ask for a frame first.
  static const struct {
    const char* caption;
    const char* name;
    int mode;
  } kImports[] = {{"&Overwrite...", "MenuItemImportOverwrite", kLoadReplace},
                  {"&Subtract Values...", "MenuItemImportSubtract", kLoadSubtract},
                  {"&Add Values...", "MenuItemImportAdd", kLoadAdd},
                  {"&Divide Values...", "MenuItemImportDivide", kLoadDivide},
                  {"&Pecentage Values...", "MenuItemImportPercentage", kLoadPercentage},
                  {"&Load as a Frame...", "MenuItemImportFrame", kLoadIntoSlice}};
  for (const auto& item : kImports) {
    QAction* a = importMenu_->addAction(item.caption);
    a->setObjectName(item.name);
    a->setData(item.mode);
    // The handler holds its own copy of the mode, so it does not depend on the data set on the
    // action.
    connect(a, &QAction::triggered, this, [this, mode = item.mode] { ImportGrid(mode); });
  }
  // The menu opens at the button's lower left corner. popup() returns at once, and the choice
  // arrives later through the triggered signal.
  connect(import, &QPushButton::clicked, this,
          [this, import] { importMenu_->popup(import->mapToGlobal(QPoint(0, import->height()))); });
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {reset, freeMemory, export_, import, allocate, free3D}) row->addWidget(b);
  grid->addLayout(row, 4, 0, 1, 4);
  return page;
}

QWidget* ModelSettingsDialog::BuildLocationPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetLocation");
  auto* form = new QFormLayout(page);
  month_ = new QComboBox(page);
  month_->setObjectName("ComboBoxMonth");
  for (const char* m : kMonths) month_->addItem(m);
  date_ = Edit("EditDate", page);
  time_ = Edit("EditTime", page);
  saving_ = new QCheckBox("Daylight &Savings", page);
  saving_->setObjectName("CheckBoxDaylightSaving");
  latitude_ = Edit("LatitudeEdit", page);
  longitude_ = Edit("LongitudeEdit", page);
  timeZone_ = new QComboBox(page);
  timeZone_->setObjectName("TimeZoneCombo");
  // The row is the index into the time zone table, which is what GetTimeZoneIndex is used to find
  // when the site is shown. Sorting or filtering the box would break that match. The names are
  // read as Latin-1, one byte to a character.
  for (int i = 0; i < kTimeZoneCount; ++i) timeZone_->addItem(QString::fromLatin1(GetTimeZone(i).name));
  timeZone_->setCurrentIndex(kDefaultTimeZoneRow);
  north2_ = Edit("EditNorth", page);
  terrain_ = new QComboBox(page);
  terrain_->setObjectName("ComboBoxTerrain");
  for (const char* t : kTerrainNames) terrain_->addItem(t);
  auto* date = new QHBoxLayout;
  date->addWidget(date_);
  date->addWidget(month_);
  form->addRow("Date:", date);
  form->addRow("Time:", time_);
  form->addRow(saving_);
  form->addRow("Latitude:", latitude_);
  form->addRow("Longitude:", longitude_);
  form->addRow("Time zone:", timeZone_);
  form->addRow("North offset:", north2_);
  form->addRow("Terrain:", terrain_);
  auto* find = new QPushButton(" &Find...", page);
  find->setObjectName("ButtonFind");
  auto* climate = new QPushButton("Load &Climate Data...", page);
  climate->setObjectName("ButtonClimate");
  auto* map = new QPushButton("&Map...", page);
  map->setObjectName("ButtonMap");
  connect(find, &QPushButton::clicked, this, &ModelSettingsDialog::FindPlace);
  connect(map, &QPushButton::clicked, this, &ModelSettingsDialog::ShowMap);
  connect(climate, &QPushButton::clicked, this, &ModelSettingsDialog::LoadClimate);
  auto* row = new QHBoxLayout;
  row->addWidget(find);
  row->addWidget(map);
  row->addWidget(climate);
  form->addRow(row);
  return page;
}

// The controls are loaded afresh at each showing, so entries left from a cancelled one disappear.
// Escape and closing the window also end in 2, since anything but Accepted does.
int ModelSettingsDialog::ShowAt(int page) {
  ShowPages(page);
  LoadControls();
  if (parentWidget()) CentreControlOn(parentWidget(), this);
  return exec() == QDialog::Accepted ? 1 : 2;
}

void ModelSettingsDialog::ShowPages(int page) {
  // The analysis page stands alone; the other four go together.
  for (int i = 0; i < 5; ++i) pages_->setTabVisible(i, page == kPageAnalysis ? i == kPageAnalysis : i != kPageAnalysis);
  // A number outside 0 to 4 asks for no particular page: the tab last shown stays if it is still
  // visible, and the grid page is taken if it is not.
  if (page >= 0 && page < 5) pages_->setCurrentIndex(page);
  else if (!pages_->isTabVisible(pages_->currentIndex()))
    pages_->setCurrentIndex(kPageGrid);
  UpdateDefaultButton();
}

// Hidden on the other pages because SetAsDefault has something to store for these two only.
void ModelSettingsDialog::UpdateDefaultButton() {
  const int p = pages_->currentIndex();
  defaultButton_->setVisible(p == kPageGrid || p == kPageLocation);
}

// Copies the live state into the controls without changing the view, the model or the site. The
// two distances for scaling a bitmap and the aspect box are not touched, so they keep what they
// held at the last showing.
void ModelSettingsDialog::LoadControls() {
  const LengthUnits& u = Units();
  const ViewRecord& v = h_.view->view;
  // X must be set before Y. While the lock flag still says locked, setting X also overwrites Y,
  // and the next line then puts in the true Y step.
  SetControlLength(u, gridX_, v.gridStep.x);
  SetControlLength(u, gridY_, v.gridStep.y);
  const float mins[3] = {v.modelMin.x, v.modelMin.y, v.modelMin.z};
  const float maxs[3] = {v.modelMax.x, v.modelMax.y, v.modelMax.z};
  for (int i = 0; i < 3; ++i) {
    SetControlLength(u, min_[i], mins[i]);
    SetControlLength(u, max_[i], maxs[i]);
  }
  // Read after the two steps are shown, because ShowGridLock copies X into Y for a locked grid. A
  // view with steps of 500 and 250 that is locked therefore shows 500 twice.
  gridUnlocked_ = (h_.view->optionBits & kViewGridUnlocked) ? 1 : 0;
  ShowGridLock();
  const Model3DClass& m = *h_.model;
  axis_->setChecked(m.IsOption2Set(kOption2AxisShown));
  // The axis option marks something shown, while the other three mark something hidden and are
  // turned round here. With no option set, the north point, model grid and canvas text are ticked
  // and the axial markings are not.
  north_->setChecked(!m.IsOption2Set(kOption2NorthHidden));
  modelGrid_->setChecked(!m.IsOption2Set(kOption2GridHidden));
  text_->setChecked(!m.IsOption2Set(kOption2CanvasTextHidden));

  ShowLocationValues();
  ShowViewValues();
  pointSizeLocked_ = (h_.view->optionBits & kViewPointSizeLocked) ? 1 : 0;
  ShowPointSizeLock();
  // Zoom is not read from the view as the other fields are: it starts at 1.000 at each showing,
  // and again after FitView.
  zoom_->setText("1.000");

  SetControlLength(u, posX_, m.backgroundPosition[0]);
  SetControlLength(u, posY_, m.backgroundPosition[1]);
  SetControlLength(u, sizeX_, m.backgroundSize[0]);
  SetControlLength(u, sizeY_, m.backgroundSize[1]);
  // A stored mode outside the list selects the first row, so the box always has a choice for
  // Texts() to read.
  mode_->setCurrentIndex((m.backgroundMode >= 0 && m.backgroundMode < kBitmapModeCount) ? m.backgroundMode : 0);
  show_->setChecked(m.backgroundShown != 0);

  ShowAnalysisValues();
  UpdateDefaultButton();
}

// Shared by LoadControls and LoadClimate. It overwrites whatever was typed on the location page
// with the site's values.
void ModelSettingsDialog::ShowLocationValues() {
  SunPositionClass& s = *h_.site;
  SetControlText(time_, s.GetTimeText(s.hour, 0));
  SetControlText(date_, s.GetDateText(s.dayOfYear, -1, 0, 0));
  month_->setCurrentIndex((s.month >= 0 && s.month < 12) ? s.month : 0);
  saving_->setChecked(s.daylightSaving != 0);
  // The site holds radians and the page shows degrees with one decimal: 0.9 radians is 51.566
  // degrees and appears as 51.6. Texts() later reads that rounded text, not the full value.
  SetControlNumberText(latitude_, "%0.1f\xB0", float(s.latitude * kDegreesPerRadian));
  SetControlNumberText(longitude_, "%0.1f\xB0", float(s.longitude * kDegreesPerRadian));
  SetControlNumberText(north2_, "%0.1f\xB0", float(s.northAngle * kDegreesPerRadian));
  // The zone is found from the site's meridian, which is also turned into degrees first: a
  // meridian of 0.2618 radians is looked up as 15.
  timeZone_->setCurrentIndex(GetTimeZoneIndex(float(s.meridian * kDegreesPerRadian)));
  const int terrain = h_.model->terrainClass;
  terrain_->setCurrentIndex((terrain >= 0 && terrain < kTerrainCount) ? terrain : 0);
}

// Called when the site's time changes elsewhere. A hidden dialog is skipped, since LoadControls
// fills it at the next showing. In an open one, a time being typed is replaced.
void ModelSettingsDialog::FollowSiteTime() {
  if (!isVisible()) return;
  SunPositionClass& s = *h_.site;
  SetControlText(time_, s.GetTimeText(s.hour, 0));
}

// The counterpart for the date. Day and month are set together because they are two controls for
// one date.
void ModelSettingsDialog::FollowSiteDate() {
  if (!isVisible()) return;
  SunPositionClass& s = *h_.site;
  SetControlText(date_, s.GetDateText(s.dayOfYear, -1, 0, 0));
  month_->setCurrentIndex((s.month >= 0 && s.month < 12) ? s.month : 0);
}

void ModelSettingsDialog::ShowViewValues() {
  const ViewRecord& v = h_.view->view;
  // The view keeps azimuth and tilt with the opposite sign from the one shown: a stored azimuth of
  // -0.5236 radians appears as 30.0 degrees.
  SetControlNumberText(azimuth_, "%0.1f\xB0", float(-v.azimuth * kDegreesPerRadian));
  SetControlNumberText(altitude_, "%0.1f\xB0", float(-v.tilt * kDegreesPerRadian));
  lens_->setCurrentIndex(LensItemForFactor(v.eyeDistance));
  SetControlNumberText(originX_, "%0.1f", v.origin.x);
  SetControlNumberText(originY_, "%0.1f", v.origin.y);
  SetControlNumberText(fit_, "%0.3f", v.fillFactor);
  SetControlLength(Units(), pointSize_, v.markerSize);
}

void ModelSettingsDialog::ShowAnalysisValues() {
  BaseGridClass& g = *h_.grid;
  const LengthUnits& u = Units();
  const int counts[3] = {g.nx, g.ny, g.nz};
  for (int i = 0; i < 3; ++i) {
    SetControlNumberText(counts_[i], "%0.0f", float(counts[i]));
    SetControlLength(u, start_[i], g.header.minExtent[i]);
    // The page shows a start and a size, while the grid stores two corners. Corners at 1000 and
    // 5000 give a start of 1000 and a size of 4000.
    SetControlLength(u, size_[i], g.header.maxExtent[i] - g.header.minExtent[i]);
  }
  export_->setEnabled(g.HasNodes());
}

void ModelSettingsDialog::ShowGridLock() {
  gridLock_->setText(gridUnlocked_ ? "Unlocked" : "Locked");
  gridY_->setEnabled(gridUnlocked_ != 0);
  // A Y step typed before locking is lost here: it becomes the X step and does not return on
  // unlocking.
  if (!gridUnlocked_) gridY_->setText(gridX_->text());
}

void ModelSettingsDialog::ToggleGridLock() {
  gridUnlocked_ = gridUnlocked_ ? 0 : 1;
  ShowGridLock();
  // The lock is written to the view immediately, not on OK, so it outlasts a Cancel. LoadControls
  // reads the same bit at the next showing.
  h_.view->optionBits = gridUnlocked_ ? (h_.view->optionBits | kViewGridUnlocked)
                                      : (h_.view->optionBits & ~kViewGridUnlocked);
}

void ModelSettingsDialog::ShowPointSizeLock() {
  pointLock_->setText(pointSizeLocked_ ? "Locked" : "Unlocked");
  pointSize_->setEnabled(!pointSizeLocked_);
}

// As with the grid lock, the view's option bit changes at the click and not on OK.
void ModelSettingsDialog::TogglePointSizeLock() {
  pointSizeLocked_ = pointSizeLocked_ ? 0 : 1;
  ShowPointSizeLock();
  h_.view->optionBits = pointSizeLocked_ ? (h_.view->optionBits | kViewPointSizeLocked)
                                         : (h_.view->optionBits & ~kViewPointSizeLocked);
}

// Takes a snapshot of the controls as plain text and row numbers, without reading any number from
// them. Parsing and range checks are left to ReadModelSettings and ReadViewSettings, which
// therefore need no widgets. Hidden pages are included.
ModelSettingsTexts ModelSettingsDialog::Texts() const {
  ModelSettingsTexts t;
  t.gridX = Text(gridX_);
  t.gridY = Text(gridY_);
  for (int i = 0; i < 3; ++i) {
    t.minimum[i] = Text(min_[i]);
    t.maximum[i] = Text(max_[i]);
    t.gridStart[i] = Text(start_[i]);
    t.gridSize[i] = Text(size_[i]);
    t.gridCounts[i] = Text(counts_[i]);
  }
  t.gridUnlocked = gridUnlocked_ != 0;
  t.northPoint = north_->isChecked();
  t.axialMarkings = axis_->isChecked();
  t.canvasText = text_->isChecked();
  t.modelGrid = modelGrid_->isChecked();
  // This asks whether the tab is offered, not whether it is in front. It is false when the dialog
  // was opened for the analysis grid alone, and ApplyAll then does not store the view.
  t.viewPageShown = pages_->isTabVisible(kPageView);
  t.azimuth = Text(azimuth_);
  t.altitude = Text(altitude_);
  t.originX = Text(originX_);
  t.originY = Text(originY_);
  t.fit = Text(fit_);
  t.pointSize = Text(pointSize_);
  t.zoom = Text(zoom_);
  t.lens = lens_->currentIndex();
  t.pointSizeLocked = pointSizeLocked_ != 0;
  t.bitmapX = Text(posX_);
  t.bitmapY = Text(posY_);
  t.bitmapWidth = Text(sizeX_);
  t.bitmapHeight = Text(sizeY_);
  t.bitmapMode = mode_->currentIndex();
  t.bitmapShown = show_->isChecked();
  t.month = month_->currentIndex();
  t.date = Text(date_);
  t.time = Text(time_);
  t.daylightSaving = saving_->isChecked();
  t.latitude = Text(latitude_);
  t.longitude = Text(longitude_);
  t.north = Text(north2_);
  t.timeZone = timeZone_->currentIndex();
  t.terrain = terrain_->currentIndex();
  return t;
}

// Returns false and changes nothing in the view, model, site or grid when the check fails. When it
// passes, the settings go in first, then the analysis grid, and the redraw comes last so that it
// shows both.
bool ModelSettingsDialog::ApplyAll() {
  ModelSettingsValues values;
  ModelSettingsCheck check = ReadModelSettings(Texts(), Units(), values);
  // Handled before the general refusal because it offers a remedy: OK puts the expected zone into
  // the box, while Cancel keeps the user's choice. Both leave the dialog open.
  if (check.kind == ModelSettingsCheck::kTimeZoneMismatch) {
    // Nothing is applied; the zone may be corrected and OK pressed again.
    pages_->setCurrentIndex(kPageLocation);
    if (h_.messages->Show(check.message, kSetOkCancel, kKindWarning) == kResultOk)
      timeZone_->setCurrentIndex(check.expectedZone);
    return false;
  }
  if (!check.Accepted()) {
    // The page is brought to the front before its edit gets the focus, as an edit on a covered
    // page could not show it. A page whose tab is hidden is not selected.
    if (check.page >= 0 && pages_->isTabVisible(check.page)) pages_->setCurrentIndex(check.page);
    h_.messages->Show(check.message, kSetOk, kKindWarning);
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(check.field.c_str()))) w->setFocus();
    return false;
  }
  // Must come before ApplyModelSettings, so that the host stores the view as it was before the new
  // values go in.
  if (values.viewPageShown && h_.storeView) h_.storeView();
  ModelSettingsTargets targets{h_.view, h_.model, h_.site, h_.scriptEvent};
  ApplyModelSettings(values, targets);

  // The analysis grid.
  BaseGridClass& g = *h_.grid;
  const int counts[3] = {g.nx, g.ny, g.nz};
  // The plan compares the entered values with the grid's present corners and counts, so both are
  // read before anything in the grid changes.
  AnalysisGridPlan plan = PlanAnalysisGrid(values, g.header.minExtent, g.header.maxExtent, counts);
  if (plan.resize) {
    if (g.cells.empty()) g.Resize(plan.counts[0], plan.counts[1], plan.counts[2]);
    else g.Init3DData(plan.counts[0], plan.counts[1], plan.counts[2]);
  }
  if (plan.changed) {
    // The new extents must be in place before the reset command and gridChanged, which both work
    // with the grid as it then is. Since this is the command of the Reset to Zero button, changing
    // the grid's extents here costs its stored values.
    g.SetExtents(plan.minimum[0], plan.minimum[1], plan.minimum[2], plan.maximum[0], plan.maximum[1], plan.maximum[2]);
    if (h_.dispatch) h_.dispatch(9061, 0);
    if (h_.gridChanged) h_.gridChanged();
  }
  // Remembered after a successful OK only. A refused or cancelled dialog leaves the earlier page
  // noted.
  pageToShow_ = pages_->currentIndex();
  if (h_.redraw) h_.redraw();
  return true;
}

// Overriding accept covers the OK button and the Enter key alike. The base call, which ends
// exec(), is made only when everything was applied, so a refused entry keeps the dialog open with
// its texts.
void ModelSettingsDialog::accept() {
  if (ApplyAll()) QDialog::accept();
}

// Stores what the controls show, not what the model holds, and applies none of it to the open
// model. The texts of all pages go into the check, but only the current page's settings are
// written.
void ModelSettingsDialog::SetAsDefault() {
  ModelSettingsValues values;
  ModelSettingsCheck check = ReadModelSettings(Texts(), Units(), values, false);
  if (!check.Accepted()) {
    h_.messages->Show(check.message, kSetOk, kKindWarning);
    return;
  }
  if (pages_->currentIndex() == kPageGrid) {
    WriteSetting(orielux_settings::kGridSettings, FormatGridDefaults(values));
  } else if (pages_->currentIndex() == kPageLocation) {
    // Without a chosen zone the site's meridian is written.
    WriteSetting(orielux_settings::kLocation, FormatLocationDefaults(values, h_.site->meridian));
    WriteSetting(orielux_settings::kDateTime, FormatDateTimeDefaults(values));
  }
}

// The redraw is left to the caller when the flag is false, so FitView can change the view twice
// and draw it once. A refused entry leaves the view as it was.
void ModelSettingsDialog::ApplyView(bool redraw) {
  ModelSettingsValues values;
  ModelSettingsCheck check = ReadViewSettings(Texts(), Units(), values);
  if (!check.Accepted()) {
    h_.messages->Show(check.message, kSetOk, kKindWarning);
    return;
  }
  ApplyViewSettings(values, *h_.view);
  if (redraw && h_.redraw) h_.redraw();
}

void ModelSettingsDialog::FitView() {
  // The typed values go into the view first, so the fit is made for the angles and lens on the
  // page and not for the earlier ones.
  ApplyView(false);
  h_.view->ViewKey(-99, 0);
  if (h_.redraw) h_.redraw();
  // The fit has changed the view, so its values are read back. Unlike ShowViewValues, this shows
  // the offsets as whole numbers and leaves the lens box alone.
  const ViewRecord& v = h_.view->view;
  SetControlNumberText(azimuth_, "%0.1f\xB0", float(-v.azimuth * kDegreesPerRadian));
  SetControlNumberText(altitude_, "%0.1f\xB0", float(-v.tilt * kDegreesPerRadian));
  SetControlNumberText(originX_, "%0.0f", v.origin.x);
  SetControlNumberText(originY_, "%0.0f", v.origin.y);
  SetControlNumberText(fit_, "%0.3f", v.fillFactor);
  SetControlLength(Units(), pointSize_, v.markerSize);
  zoom_->setText("1.000");
}

bool ModelSettingsDialog::LoadBitmap(const std::string& path) {
  // A failed load returns before the size, the display mode or the controls are touched.
  if (!h_.background || !h_.background->Load(*h_.model, path)) return false;
  Model3DClass& m = *h_.model;
  m.SetModified(1);
  const QImage& p = h_.background->picture;
  // A height of 1 or less counts as ratio 0, which avoids a division by zero. A model without a
  // bitmap size thus has 0, an image of 800 by 600 has 1.333, and the question below is asked. If
  // the ratios differ by no more than 0.01, it is not.
  const float current = m.backgroundSize[1] > 1.0f ? m.backgroundSize[0] / m.backgroundSize[1] : 0.0f;
  const float image = p.height() > 1 ? float(p.width()) / float(p.height()) : 0.0f;
  if (std::fabs(current - image) > 0.01f &&
      h_.messages->Show("Aspect ratio of bitmap differs from current settings.\n\nReset to fit new bitmap?", kSetYesNo,
                        kKindQuestion) == kResultYes) {
    // Each pixel becomes 100 model units: an image of 800 by 600 pixels is laid out at 80000 by
    // 60000.
    m.backgroundSize[0] = float(p.width()) * 100.0f;
    m.backgroundSize[1] = float(p.height()) * 100.0f;
    SetControlLength(Units(), sizeX_, m.backgroundSize[0]);
    SetControlLength(Units(), sizeY_, m.backgroundSize[1]);
  }
  // Both the boxes and the model are set. OK reads the boxes again, so leaving them at their old
  // state would carry that state into the new values.
  show_->setChecked(true);
  mode_->setCurrentIndex(0);
  m.backgroundShown = 1;
  m.backgroundMode = 0;
  return true;
}

// Uses the proportions of the loaded picture, not those of the sizes now in the fields. Without a
// picture, or with a width or height of zero, both fields are left alone.
void ModelSettingsDialog::KeepAspect(bool fromWidth) {
  if (!aspect_->isChecked() || !h_.background || !h_.background->IsLoaded()) return;
  const QImage& p = h_.background->picture;
  if (p.width() <= 0 || p.height() <= 0) return;
  float value = 0.0f;
  // The edited side leads. For a picture of 800 by 600, a width of 4000 gives 600 * 4000 / 800 =
  // 3000 for the height. Text that cannot be read as a length, as happens halfway through typing,
  // leaves the other side as it is.
  if (fromWidth) {
    if (ReadEnteredLength(Units(), Text(sizeX_), value))
      SetControlLength(Units(), sizeY_, float(p.height()) * value / float(p.width()));
  } else if (ReadEnteredLength(Units(), Text(sizeY_), value)) {
    SetControlLength(Units(), sizeX_, float(p.width()) * value / float(p.height()));
  }
}

void ModelSettingsDialog::ScaleBitmap() {
  float measured = 0.0f, real = 0.0f;
  // Both distances must be readable and above zero, because measured is a divisor below and a real
  // distance of zero would shrink the bitmap to nothing.
  const bool ok = ReadEnteredLength(Units(), Text(measured_), measured) && ReadEnteredLength(Units(), Text(real_), real);
  if (!ok || measured <= 0.0f || real <= 0.0f) {
    h_.messages->Show("ERROR: Distances for scaling cannot be zero or negative.", kSetOk, kKindWarning);
    measured_->setFocus();
    return;
  }
  // Scales the size stored in the model, not the one in the fields. With 80000 stored, 2000
  // measured and 5000 real, the field shows 200000. A second press gives the same result instead
  // of scaling again, since the model's size is not changed here.
  const Model3DClass& m = *h_.model;
  SetControlLength(Units(), sizeX_, m.backgroundSize[0] * real / measured);
  SetControlLength(Units(), sizeY_, m.backgroundSize[1] * real / measured);
  SetControlLength(Units(), measured_, measured);
  SetControlLength(Units(), real_, real);
}

// Removes the picture from the model at once, before any OK, and marks the model as changed. The
// controls are emptied to match, because a later OK reads them.
void ModelSettingsDialog::DeleteBitmap() {
  if (!h_.background || !h_.background->IsLoaded()) return;
  Model3DClass& m = *h_.model;
  h_.background->picture = QImage();
  m.backgroundLoaded = 0;
  m.backgroundMode = 0;
  m.backgroundShown = 0;
  m.SetModified(1);
  m.backgroundSize[0] = m.backgroundSize[1] = 0.0f;
  for (QLineEdit* e : {sizeX_, sizeY_, posX_, posY_}) e->clear();
  show_->setChecked(false);
  mode_->setCurrentIndex(0);
}

void ModelSettingsDialog::FindPlace() {
  // The place search answers the service named here, never one it is told.
  if (h_.runHelper) h_.runHelper("Geodex", std::string("-dde ") + kServiceName);
}

// A missing callback counts as no program set up, and a missing starter is reported like a failed
// start, so the user gets a message in each case where nothing opens.
void ModelSettingsDialog::ShowMap() {
  // The map program is optional: it starts only when the user set one up.
  const std::string program = h_.mapProgram ? h_.mapProgram() : std::string();
  if (program.empty()) {
    h_.messages->Show("No map program is set up. Use \"Find...\" to look up a place by its name.", kSetOk,
                      kKindMessage);
    return;
  }
  if (!h_.startProgram || !h_.startProgram(program, std::string("-dde ") + kServiceName))
    h_.messages->Show("The map program could not be started:\n" + program, kSetOk, kKindWarning);
}

void ModelSettingsDialog::ImportGrid(int mode) {
  BaseGridClass& g = *h_.grid;
  if (mode == kLoadIntoSlice) {
    const int axis = g.header.planeAxis;
    // Frames are counted along the axis the grid's plane faces: 1 takes the X count, 2 the Y count
    // and anything else the Z count.
    const int count = axis == 1 ? g.nx : axis == 2 ? g.ny : g.nz;
    // Suggests the frame after the current one, counted from 0. With 10 frames and frame 9
    // current, the suggestion is 10, which the clamp below brings back to 9. A grid without frames
    // keeps its current slice.
    std::string answer = std::to_string(g.currentSlice + 1);
    const std::string prompt = "Enter frame index to add (0-" + std::to_string(count - 1) + "):";
    bool ok = false;
    if (h_.askText) {
      ok = h_.askText("Offset", prompt, answer);
    } else {
      const QString text = QInputDialog::getText(this, "Offset", QString::fromLatin1(prompt.c_str()),
                                                 QLineEdit::Normal, QString::fromLatin1(answer.c_str()), &ok);
      answer = text.toLatin1().toStdString();
    }
    // A frame outside the grid's lines would be stored nowhere: it is kept
    // within them.
    if (ok && count > 0) g.currentSlice = std::clamp(int(EvaluateNumber(answer)), 0, count - 1);
  }
  if (h_.dispatch) h_.dispatch(1110, mode);
  // The counts are read again after the command, since an import can leave the grid with other
  // dimensions or with its first data, which also decides whether it can be exported.
  const int counts[3] = {g.nx, g.ny, g.nz};
  for (int i = 0; i < 3; ++i) SetControlNumberText(counts_[i], "%0.0f", float(counts[i]));
  export_->setEnabled(g.HasNodes());
}

// The page is refreshed only when the host reports success, because loading can change the site.
// Otherwise entries that have not been applied stay in the fields.
void ModelSettingsDialog::LoadClimate() {
  if (h_.loadClimate && h_.loadClimate()) ShowLocationValues();
}

// The range test covers a tab index of -1, which Qt gives when no tab is current, and keeps the
// index within the five topics.
void ModelSettingsDialog::ShowHelp() {
  const int p = pages_->currentIndex();
  if (h_.help && p >= 0 && p < 5) h_.help->ShowHelpTopic(kHelpTopics[p]);
}

}  // namespace olx::app
