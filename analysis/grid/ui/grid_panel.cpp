/*
 * Builds the analysis-grid page and turns its clicks, menu choices and key presses into changes on
 * the grid and legend it was given by reference. A handler typically writes the grid or legend,
 * marks the legend for a new set-up where its key is affected, and ends in a redraw; work that
 * belongs to the program goes out through command numbers or callbacks. In the other direction,
 * the controls are refilled from the grid under a busy count, so that filling them is not taken
 * for user input. The plane has one common path: combo choice, typed offset, spin step and jump to
 * an extent all end in the same axis handler.
 */
#include "analysis/grid/ui/grid_panel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QSet>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "common/draw3d.h"
#include "common/length_units.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/spin_box.h"

namespace {

// Pairs a check box's text, where "&" marks the mnemonic letter, with the display bit it switches.
struct FlagBox {
  const char* caption;
  uint32_t flag;
};
// The order here is the order of the boxes on the page. The array takes its size from the header's
// count, so an entry added here needs kFlagCount raised too; a count raised alone would leave an
// entry with a null caption and flag 0.
constexpr FlagBox kFlags[GridPanel::kFlagCount] = {
    {"Shade Grid S&quares", kGridShowShading}, {"Show &Contour Lines", kGridShowContours},
    {"&Peaks and Troughs", kGridShowPeaks},     {"Show Grid Ax&is", kGridShowAxis},
    {"Show Node &Values", kGridShowValues},     {"C&lip To Minumum", kGridClipToMinimum},
    {"Show &Average Value", kGridShowAverage},  {"Show Grid&lines", kGridShowLines},
    {"Show Values in 3&D", kGridShow3D},
};

}  // namespace

// Creates the controls and wires them up; parent widgets and layouts take ownership, so nothing is
// deleted by hand. The callbacks and command numbers are still empty here and are looked up at the
// moment of use, which lets the owner fill them in after construction.
GridPanel::GridPanel(BaseGridClass& grid, LegendClass& legend, QWidget* parent)
    : QWidget(parent), grid_(grid), legend_(legend) {
  auto* layout = new QVBoxLayout(this);
  showButton = new QPushButton(QStringLiteral("Display Analysis &Grid"), this);
  showButton->setCheckable(true);
  settingsButton = new QPushButton(QStringLiteral("Grid &Management..."), this);
  layout->addWidget(showButton);
  layout->addWidget(settingsButton);
  connect(showButton, &QPushButton::clicked, this, [this] {
    Run(commands.showGrid, 0);
  });
  connect(settingsButton, &QPushButton::clicked, this, [this] {
    Run(commands.gridSettings, 0);
  });

  auto* display = new QGroupBox(QStringLiteral("Display"), this);
  auto* dl = new QVBoxLayout(display);
  for (int i = 0; i < kFlagCount; ++i) {
    flagBox[i] = new QCheckBox(QString::fromLatin1(kFlags[i].caption), display);
    // The bit travels with the box, so UpdateFromGrid and FlagClicked need no index into the
    // table.
    flagBox[i]->setProperty("flag", uint(kFlags[i].flag));
    // The clicked signal comes from the user only, not from setChecked, so refilling the boxes
    // does not come back here.
    connect(flagBox[i], &QCheckBox::clicked, this, [this, i] { FlagClicked(flagBox[i]); });
    dl->addWidget(flagBox[i]);
  }
  layout->addWidget(display);

  auto* data = new QGroupBox(QStringLiteral("Data"), this);
  auto* gl = new QGridLayout(data);
  dataCombo = new QComboBox(data);
  dataCombo->setToolTip(QStringLiteral("Select data to display"));
  dataCombo->addItem(QStringLiteral("[No Data Available]"));
  gl->addWidget(dataCombo, 0, 0, 1, 3);
  editMin = new QLineEdit(data);
  editMin->setToolTip(QStringLiteral("Minimum grid value"));
  editMax = new QLineEdit(data);
  editMax->setToolTip(QStringLiteral("Maximum grid value"));
  editInc = new QLineEdit(data);
  editInc->setToolTip(QStringLiteral("Contour increment value"));
  gl->addWidget(new QLabel(QStringLiteral("Min:")), 1, 0);
  gl->addWidget(editMin, 1, 1);
  gl->addWidget(new QLabel(QStringLiteral("Max:")), 2, 0);
  gl->addWidget(editMax, 2, 1);
  gl->addWidget(new QLabel(QStringLiteral("Step:")), 3, 0);
  gl->addWidget(editInc, 3, 1);
  scaleButton = new QPushButton(QStringLiteral("Scale"), data);
  gl->addWidget(scaleButton, 1, 2);
  layout->addWidget(data);
  for (QLineEdit* e : {editMin, editMax, editInc}) e->installEventFilter(this);
  // Unlike clicked, this signal also fires when code changes the combo, which is why DataChanged
  // tests busy. It is connected after the placeholder item is added, since that first item already
  // changes the index.
  connect(dataCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &GridPanel::DataChanged);

  scaleMenu = new QMenu(this);
  QAction* lock = scaleMenu->addAction(QStringLiteral("&Lock Scale"), this, &GridPanel::ToggleScaleLock);
  lock->setCheckable(true);
  scaleMenu->addAction(QStringLiteral("&Fit Displayed Values"), this, &GridPanel::FitScale);
  scaleMenu->addAction(QStringLiteral("&Custom Colours..."), this, &GridPanel::CustomColours);
  scaleMenu->addAction(QStringLiteral("&Properties..."), this, [this] {
    Run(commands.gridProperties, 0);
  });
  // The lock can change outside this menu, for instance when a model is loaded, so the tick is
  // read from the legend at each opening.
  connect(scaleMenu, &QMenu::aboutToShow, this, [this, lock] { lock->setChecked(legend_.scaleLocked != 0); });
  connect(scaleButton, &QPushButton::clicked, this,
          [this] { scaleMenu->popup(scaleButton->mapToGlobal(QPoint(scaleButton->width(), 0))); });

  auto* position = new QGroupBox(QStringLiteral("Position"), this);
  auto* pl = new QGridLayout(position);
  axisCombo = new QComboBox(position);
  axisCombo->addItems({QStringLiteral("XY Axis"), QStringLiteral("YZ Axis"), QStringLiteral("XZ Axis")});
  editBase = new QLineEdit(QStringLiteral("600.0"), position);
  editBase->setObjectName(QStringLiteral("EditGridBase"));
  editBase->setToolTip(QStringLiteral("Offset in selected axis"));
  editBase->installEventFilter(this);
  animateButton = new QPushButton(QStringLiteral("Animate"), position);
  fitButton = new QPushButton(QStringLiteral("  &Fit to Selected Objects "), position);
  extentsButton = new QPushButton(QStringLiteral("Adjust Grid E&xtents"), position);
  extentsButton->setToolTip(QStringLiteral("Use CTRL for grid spacing."));
  extentsButton->setCheckable(true);
  nodesButton = new QPushButton(QStringLiteral("Select Grid &Nodes"), position);
  nodesButton->setCheckable(true);
  hideButton = new QPushButton(QStringLiteral("&Hide"), position);
  hideButton->setToolTip(QStringLiteral("Hide selected grid nodes"));
  showNodesButton = new QPushButton(QStringLiteral("&Show"), position);
  showNodesButton->setToolTip(QStringLiteral("Redisplay selected grid nodes"));
  // Both stay off until nodes can be picked; the owner of the panel enables them while the grid's
  // edit mode is 1.
  hideButton->setEnabled(false);
  showNodesButton->setEnabled(false);
  spinBase = new SpinBox(position);
  spinBase->setObjectName(QStringLiteral("PaintBoxGridBase"));
  // The size of the window's other spin boxes: in the row beside its edit
  // the layout would otherwise squeeze it to a line nobody can click.
  spinBase->setFixedSize(15, 20);
  // The callback passes only the object that stepped; the direction has to be read from the shared
  // handler.
  spinBase->onStep = [this](QObject*) { SpinBase(SharedSpinBoxHandler().direction); };
  auto* base = new QHBoxLayout;
  base->setSpacing(0);
  base->addWidget(editBase);
  base->addWidget(spinBase);
  pl->addWidget(axisCombo, 0, 0);
  pl->addLayout(base, 0, 1);
  pl->addWidget(animateButton, 0, 2);
  pl->addWidget(fitButton, 1, 0, 1, 3);
  pl->addWidget(extentsButton, 2, 0, 1, 3);
  pl->addWidget(nodesButton, 3, 0);
  pl->addWidget(hideButton, 3, 1);
  pl->addWidget(showNodesButton, 3, 2);
  layout->addWidget(position);
  connect(nodesButton, &QPushButton::clicked, this, [this] { Run(commands.selectNodes, 0); });
  connect(hideButton, &QPushButton::clicked, this, [this] { Run(commands.hideNodes, 0); });
  connect(showNodesButton, &QPushButton::clicked, this, [this] { Run(commands.showNodes, 0); });
  // The activated signal reports user choices only, but also when the item already shown is chosen
  // again; AxisChanged therefore compares the axis before it resizes.
  connect(axisCombo, qOverload<int>(&QComboBox::activated), this, [this] { AxisChanged(true); });
  connect(extentsButton, &QPushButton::clicked, this, [this] {
    Run(commands.adjustExtents, 0);
  });
  animateMenu = new QMenu(this);
  QAction* animate = animateMenu->addAction(QStringLiteral("&Animate Section"), this, [this] { Animate(false); });
  QAction* frames = animateMenu->addAction(QStringLiteral("&Save Animation Frames..."), this, [this] { Animate(true); });
  animateMenu->addAction(QStringLiteral("Goto Ma&ximum Extent"), this, [this] { GotoExtent(true); });
  animateMenu->addAction(QStringLiteral("Goto Mi&nimum Extent"), this, [this] { GotoExtent(false); });
  QAction* resetFit = animateMenu->addAction(QStringLiteral("Reset Form-Fit"), this, [this] {
    grid_.FreeOffsets();
    Redraw();
  });
  // Whether a volume is there to animate, or a form fit to reset, is decided at each opening, so
  // nobody has to update these items when the grid changes.
  connect(animateMenu, &QMenu::aboutToShow, this, [this, animate, frames, resetFit] {
    const bool can = grid_.header.shownInViews && grid_.volumeMode != 0;
    animate->setEnabled(can);
    frames->setEnabled(can);
    resetFit->setEnabled(grid_.offsetsOn != 0);
  });
  connect(animateButton, &QPushButton::clicked, this,
          [this] { animateMenu->popup(animateButton->mapToGlobal(QPoint(animateButton->width(), 0))); });
  fitMenu = new QMenu(this);
  fitMenu->addAction(QStringLiteral("Fit Grid in &Current Axis (2D)"), this, [this] {
    Run(commands.fitGrid, 0);
  });
  fitMenu->addAction(QStringLiteral("Fit Grid Extents in All Axis (3D)"), this, [this] {
    Run(commands.fitGrid, -1);
  });
  fitMenu->addAction(QStringLiteral("&Form Fit in Current Axis (2D)"), this, [this] {
    Run(commands.fitGrid, 1);
  });
  connect(fitButton, &QPushButton::clicked, this,
          [this] { fitMenu->popup(fitButton->mapToGlobal(QPoint(fitButton->width(), fitButton->height()))); });

  auto* calc = new QGroupBox(QStringLiteral("Calculate"), this);
  auto* cl = new QVBoxLayout(calc);
  // The position matters: 0 to 3 index commands.calculations, and 4 is the file load that
  // Calculate and ShowCalculateButton test for by number.
  const char* kinds[5] = {"L&ighting Levels", "&Insolation Levels", "&Spatial Comfort", "&CFD Cell Blockages",
                          "&Load CDF Data"};
  for (int k = 0; k < 5; ++k) {
    calcKind[k] = new QRadioButton(QString::fromLatin1(kinds[k]), calc);
    cl->addWidget(calcKind[k]);
  }
  // Checked before the toggled signals are connected, because their handler writes to calcButton,
  // which does not exist yet.
  calcKind[0]->setChecked(true);
  calcButton = new QPushButton(QStringLiteral("Pe&rform Calculation..."), calc);
  cl->addWidget(calcButton);
  connect(calcButton, &QPushButton::clicked, this, &GridPanel::Calculate);
  for (QRadioButton* kind : calcKind) connect(kind, &QRadioButton::toggled, this, [this] { ShowCalculateButton(); });
  layout->addWidget(calc);
  layout->addStretch();
  // Has to come last, as it writes to controls from all the groups above. It also replaces the
  // placeholder channel and the initial offset text.
  UpdateFromGrid();
}

// Command number 0 means not assigned, so the button does nothing; the same holds while no
// runCommand has been set.
void GridPanel::Run(int command, int argument) {
  if (command != 0 && runCommand) runCommand(command, argument);
}

// A hidden grid changes nothing in the view, so the redraw is skipped for it.
void GridPanel::Redraw() {
  if (grid_.header.shownInViews && redraw) redraw();
}

void GridPanel::WriteRange() {
  SetControlNumber(editMax, "%0.2f", grid_.header.displayMax);
  SetControlNumber(editMin, "%0.2f", grid_.header.displayMin);
  SetControlNumber(editInc, "%0.2f", grid_.header.contourStep);
}

// The busy count is raised around the whole refill: clearing and filling dataCombo emits index
// changes, and without it DataChanged would overwrite the grid's shown channel. It is a counter
// rather than a flag, so a nested refill does not end the outer one's protection.
void GridPanel::UpdateFromGrid() {
  ++busy;
  for (QCheckBox* box : flagBox) box->setChecked(grid_.IsDisplayFlagSet(box->property("flag").toUInt()));
  dataCombo->clear();
  for (int c = 0; c < 5; ++c) {
    const std::string name = grid_.ChannelName(c);
    // Stopping at the first unnamed channel keeps the combo index equal to the channel number,
    // which DataChanged relies on. With names "A", "B", "", "D" just 0 and 1 are listed. Channel 0
    // is listed even without a name, so the combo is not left empty.
    if (c > 0 && name.empty()) break;
    dataCombo->addItem(QString::fromLatin1(name.c_str()));
  }
  // A shown channel beyond the list selects the last entry: channel 4 with three entries gives
  // index 2. The grid's own channel number stays as it was.
  dataCombo->setCurrentIndex(std::min<int>(grid_.header.shownChannel, dataCombo->count() - 1));
  axisCombo->setCurrentIndex(grid_.header.planeAxis >= 0 && grid_.header.planeAxis <= 2 ? grid_.header.planeAxis : 0);
  SetControlLength(GlobalLengthUnits, editBase, grid_.planePosition);
  showButton->setChecked(grid_.header.shownInViews != 0);
  WriteRange();
  ShowCalculateButton();
  --busy;
}

void GridPanel::ShowCalculateButton() {
  // The calculations work on the shown grid; a CFD result file brings its own.
  const bool cfd = calcKind[4]->isChecked();
  calcButton->setText(cfd ? QStringLiteral("Load OU&TPUT File...") : QStringLiteral("Pe&rform Calculation..."));
  calcButton->setEnabled(grid_.header.shownInViews != 0 || cfd);
  // Setting a button's text makes Qt derive its shortcut from the mnemonic again, so a key given
  // up earlier has to be given up once more.
  YieldMenuMnemonics();
}

void GridPanel::YieldMenuMnemonics() {
  const QMainWindow* frame = nullptr;
  // Climbs the parent chain to the nearest main window. A panel that stands alone finds none and
  // keeps its keys.
  for (QWidget* w = parentWidget(); w && !frame; w = w->parentWidget()) frame = qobject_cast<QMainWindow*>(w);
  if (!frame || !frame->menuBar()) return;
  QSet<QKeySequence> menus;
  for (const QAction* a : frame->menuBar()->actions()) {
    const QKeySequence key = QKeySequence::mnemonic(a->text());
    if (!key.isEmpty()) menus.insert(key);
  }
  // The letter stays underlined; only the key goes to the menu.
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (menus.contains(QKeySequence::mnemonic(b->text()))) b->setShortcut(QKeySequence());
}

void GridPanel::showEvent(QShowEvent* event) {
  // The panel may be built without a parent, when no menu bar can be found. Once it is shown it
  // normally sits in its window, so the clashes are settled here.
  YieldMenuMnemonics();
  QWidget::showEvent(event);
}

void GridPanel::FlagClicked(QCheckBox* box) {
  if (busy) return;
  const uint32_t flag = box->property("flag").toUInt();
  if (box->isChecked()) grid_.SetDisplayFlag(flag);
  else grid_.ClearDisplayFlag(flag);
  Redraw();
}

void GridPanel::DataChanged(int index) {
  // The combo reports -1 when it is emptied; the upper bound keeps the index within the five
  // channels that UpdateFromGrid lists.
  if (busy || index < 0 || index > 4) return;
  // The range in the header still belongs to the old channel, so it is stored before the channel
  // number changes; afterwards it would go under the new one.
  grid_.StoreChannelRange();
  grid_.header.shownChannel = uint16_t(index);
  grid_.AutoRange(1.0f);
  legend_.Invalidate();
  if (infoDisplay) infoDisplay();
  else UpdateFromGrid();
  Redraw();
}

// Takes the three boxes as typed, corrects them, and writes the corrected values back so that the
// boxes show what the grid uses. The range is stored for the channel at the end, after the
// corrections.
void GridPanel::RangeEntered() {
  float step = ReadControlNumber(editInc), max = ReadControlNumber(editMax);
  const float min = ReadControlNumber(editMin);
  // Written as a negation so that NaN fails it as well as zero and negative steps; a step of 0
  // becomes 100.
  if (!(step > 1e-6f)) step = 100.0f;
  // Keeps room for at least one step and also mends a reversed range: min 200, max 150 and step 25
  // give a max of 225.
  if (max - min < step) max = min + step;
  grid_.header.contourStep = step;
  grid_.header.displayMax = max;
  grid_.header.displayMin = min;
  legend_.Invalidate();
  // Keyed by the typed range now: with the scale locked it stays on the key
  // whichever of the grid and the object values draws first.
  if (legend_.scaleLocked) grid_.SetUpLegend();
  WriteRange();
  Redraw();
  grid_.StoreChannelRange();
}

// Moves the plane to the axis in the combo or the offset in the box. The values are cleared on the
// way; for a volume they are then taken anew from its slice, while a plain plane is left without
// values. That loss is why a plain plane with results asks first.
void GridPanel::AxisChanged(bool fromCombo) {
  if (grid_.resultsPresent && grid_.volumeMode == 0 && ConfirmGridChange(grid_, 293) != GridHooks::kAnswerOk) {
    // Refused: the controls are refilled from the grid, which takes back the axis chosen or the
    // offset typed.
    UpdateFromGrid();
    return;
  }
  if (fromCombo && axisCombo->currentIndex() != grid_.header.planeAxis) {
    grid_.header.planeAxis = axisCombo->currentIndex();
    grid_.Resize(grid_.nx, grid_.ny, grid_.nz);
  }
  grid_.ClearValues();
  if (grid_.volumeMode != kVolumeSlice) grid_.SetPlanePosition(ReadControlLength(GlobalLengthUnits, editBase));
  // Written back because the plane's position is the grid's to decide; in slice mode the box was
  // not read at all.
  SetControlLength(GlobalLengthUnits, editBase, grid_.planePosition);
  if (grid_.volumeMode != 0) {
    grid_.Update3DSlice(fromCombo ? 1 : 0, 1);
    WriteRange();
  }
  Redraw();
}

// Previews a move: only the box and an outline change, and the plane stays where it is until
// Return runs AxisChanged. At 600 with a snap step of 100, Page Up gives 700, or the grid's limit
// if that is nearer.
void GridPanel::StepOffset(int direction) {
  const float old = ReadControlLength(GlobalLengthUnits, editBase);
  grid_.DrawOutline(old);
  const float stepped = grid_.ClampToExtents(old + float(direction) * (grid_.hooks ? grid_.hooks->SnapStep() : 100.0f));
  SetControlLength(GlobalLengthUnits, editBase, stepped);
  grid_.DrawOutline(stepped);
  // The outline is drawn on the view's picture: the view shows it now, not
  // at its next full redraw (which takes it away again).
  if (grid_.canvas) grid_.canvas->UpdateControl();
  editBase->selectAll();
}

void GridPanel::SpinBase(int direction) {
  if (direction == 0) return;
  if (grid_.volumeMode != kVolumeSlice) {
    // The lowest float as the limit lets the offset go below zero.
    SpinLengthEdit(GlobalLengthUnits, editBase, float(direction), -std::numeric_limits<float>::max());
    AxisChanged(false);
    return;
  }
  // A volume stored slice by slice: the next line's slice, wrapping as the
  // shown slice does, drawn at that line where its values were calculated,
  // as the animation draws it. The offset box then shows that line (the
  // plane change writes the plane position back), so that an animation
  // started next goes on from the slice shown.
  const int count = grid_.LineCount(grid_.NormalAxis());
  // With 10 lines, a step up from slice 9 gives 10 and wraps to 0; a step down from 0 gives -1 and
  // wraps to 9.
  int slice = grid_.currentSlice + direction;
  if (slice < 0) slice = count - 1;
  if (slice >= count) slice = 0;
  grid_.currentSlice = slice;
  // The plane has to be on the line before AxisChanged runs, since in slice mode that leaves the
  // position alone and only copies it to the box.
  grid_.SetPlaneToGridLine(slice);
  AxisChanged(false);
}

// The lock is lifted just for the AutoRange call and then put back, so an explicit fit is made
// without it and the user's lock setting survives.
void GridPanel::FitScale() {
  const int locked = legend_.scaleLocked;
  legend_.scaleLocked = 0;
  grid_.AutoRange(1.0f);
  legend_.scaleLocked = locked;
  WriteRange();
  Redraw();
}

// The legend holds the lock; the callback lets the owner keep a copy with the model.
void GridPanel::ToggleScaleLock() {
  legend_.scaleLocked = legend_.scaleLocked ? 0 : 1;
  if (scaleLockChanged) scaleLockChanged();
}

void GridPanel::CustomColours() {
  if (!chooseColourScale) return;
  const int kind = chooseColourScale(SimpleLegendClass::GetColourScale());
  // Any negative answer is a cancel; 0 is a valid kind.
  if (kind < 0) return;
  SimpleLegendClass::SetColourScale(kind);
  legend_.Invalidate();
  Redraw();
}

// Uses the offset box as the way in: the extent is written there and AxisChanged reads it back as
// if it had been typed.
void GridPanel::GotoExtent(bool maximum) {
  const int a = grid_.NormalAxis();
  SetControlLength(GlobalLengthUnits, editBase, maximum ? grid_.header.maxExtent[a] : grid_.header.minExtent[a]);
  // A volume stored slice by slice does not take its plane from the box:
  // the box keeps the extent asked for rather than the shown slice's.
  const QString extent = editBase->text();
  AxisChanged(false);
  if (grid_.volumeMode == kVolumeSlice) editBase->setText(extent);
}

void GridPanel::Animate(bool saveFrames) {
  // The animation's help is that of the grid display.
  if (helpInstead && helpInstead(commands.showGrid)) return;
  // Tested again although the menu disables the item, because the main window's own menu action
  // calls this directly.
  if (!grid_.header.shownInViews || grid_.volumeMode == 0) return;
  GridHooks* h = grid_.hooks;
  if (h) h->Status("Animating 3D Grid", saveFrames ? "Saving frames - press ESC to cancel..." : "Press ESC to cancel...");
  // The flag must cover the whole run: the redraw hook asks Animating() at each step and then
  // calls ShowPlanePosition to keep the box in time with the plane.
  animating_ = true;
  grid_.AnimateSlices(ReadControlLength(GlobalLengthUnits, editBase), saveFrames ? 1 : 0, 1, 0);
  animating_ = false;
  if (h) h->ClearStatus();
  // Where the frames went, once the series is done.
  if (h && saveFrames && grid_.framesSaved > 0) h->Detail(grid_.FramesSavedText());
  SetControlLength(GlobalLengthUnits, editBase, grid_.planePosition);
}

void GridPanel::ShowPlanePosition() { SetControlLength(GlobalLengthUnits, editBase, grid_.planePosition); }

// Runs the chosen kind. With Ctrl held on a volume of CFD cells, the blockages kind applies the
// cells' objects again and returns before any command is run.
void GridPanel::Calculate() {
  if (calcKind[3]->isChecked() && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) &&
      grid_.volumeMode == kVolumeCells && reapplyCfdCells) {
    reapplyCfdCells();
    UpdateFromGrid();
    Redraw();
    return;
  }
  for (int k = 0; k < 4; ++k)
    if (calcKind[k]->isChecked()) Run(commands.calculations[k], 0);
  if (calcKind[4]->isChecked() && chooseCfdFile) {
    const std::string path = chooseCfdFile();
    // An empty path means the dialog was cancelled, and the loader is then not called.
    const bool loaded = !path.empty() && grid_.LoadCFDResults(path);
    // Called before the controls are refilled, so they also show whatever the owner changes in the
    // grid here.
    if (loaded && cfdLoaded) cfdLoaded();
    UpdateFromGrid();
    // A file the grid could not be made from leaves the grid as it was and
    // the status line saying why: a redraw would put the idle text over it.
    if (loaded) Redraw();
  }
}

// Return commits a box and the page keys step it. Other ways of leaving a box commit nothing, so
// text left uncommitted is lost at the next UpdateFromGrid. Returning true keeps the key from the
// edit and from the widgets above it.
bool GridPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == editBase) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      AxisChanged(false);
      return true;
    }
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
      StepOffset(key->key() == Qt::Key_PageUp ? 1 : -1);
      return true;
    }
    return false;
  }
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && (edit == editMin || edit == editMax || edit == editInc)) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      RangeEntered();
      return true;
    }
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
      // Changes the text only, never below 0; the grid takes the new number when Return is
      // pressed.
      SpinEditValue(edit, key->key() == Qt::Key_PageUp ? 1.0f : -1.0f, "%0.2f", 0.0f, 3.4e38f);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
