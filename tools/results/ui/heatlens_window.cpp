/*
 * Builds the Heatlens main window and turns its controls, menus and command line into calls on the
 * results, the graph painter and the model file helpers. OpenFileByType sends a path by its
 * extension either to a result reader, whose buffer is adopted and graphed, or to the text view,
 * which doubles as an editor. The display handlers change the shared results_ state and then run
 * Recalculate or SetUpGraph; updating_ is raised while code moves a control, so that its signal
 * does not re-enter the handler. The labels of the HTB2 tab are storage as well as display: the
 * model buttons and program starts read their paths back from them. Widgets must be built before
 * the settings are loaded, and the settings before the graph gets its margins.
 */
#include "tools/results/ui/heatlens_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QEvent>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/atomic_file.h"
#include "common/c_number_text.h"
#include "common/calendar.h"
#include "common/drawing_output.h"
#include "common/evaluator.h"
#include "common/file_helpers.h"
#include "common/heatlens_settings_keys.h"
#include "common/locate_file.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/widgets/drawing_panel.h"
#include "common/widgets/recent_files_menu.h"
#include "common/widgets/window_place_widget.h"
#include "tools/results/block_file.h"
#include "tools/results/command_line.h"
#include "tools/results/energyplus_table.h"
#include "common/widgets/name_typed_file_dialogs.h"

namespace heatlens {

namespace {

// Reads and writes UTF-8, as paths and captions need. Bytes from a model file go through FromFile
// instead, since a lone byte above 127 is not valid UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// Texts of the result and model files are 8-bit; they show as Latin-1.
QString FromFile(const std::string& s) { return QString::fromLatin1(s.data(), int(s.size())); }

// A number through a printf format, in the C locale.
QString Printf(const char* format, double v) { return QString::fromLatin1(FormatNumber(format, v).c_str()); }

// Counts days from 1, while selectedDay and the slider count from 0, so callers add 1: slider
// value 0 is passed as day 1.
QString DateText(int dayOfYear, int withWeekday) {
  char text[64];
  FormatDateText(text, sizeof text, dayOfYear, 0, 0, withWeekday);
  return QString::fromLatin1(text);
}

// The order is fixed by GraphCode: an item's index plus 1 is its code, so "Monthly Heating/
// Cooling" at index 3 is kMonthlyLoads, 4. SetGraphType and Recalculate depend on this.
const char* const kTypes[] = {"Hourly Temperature Profile", "Hourly Heat Gains/Losses", "Monthly Discomfort Times",
                              "Monthly Heating/ Cooling", "Temperature Distribution", "Fabric Gains - sQc + sQs",
                              "Solar Gains - sQg", "Ventilation Gains - sQv", "Internal Gains - sQi", "HVAC Loads"};
// In the order of ComfortMode; the list index is stored in comfortMode as it is.
const char* const kComfortModels[] = {"No Comfort", "Thermal Neutrality", "Adaptive: Free Run",
                                      "Adaptive: Conditioned", "Adaptive: Average"};
// In the order of DaySearch: BuildDisplayTab hands an entry's index to SearchDay, which passes it
// to FindDay.
const char* const kSearches[] = {"&Hottest Day (Peak)",  "Hottest Day (Average)", "Coldest Day (Peak)",
                                 "Coldest Day (Average)", "Brightest Sunny Day",  "Most Overcast Day",
                                 "Strongest Wind Gust",   "Most Windy Day",       "&Least Windy Day"};
const char* const kHtb2ProgramTip =
    "As on the HTB2 Manager tab: works with the HTB2 programs and the HTB2 model files. EnergyPlus itself is "
    "not run from Heatlens: load its result table (.CSV) with LOAD RESULTS DATA FILE... on the Display Results tab.";

// Must match the order of the addTab calls in the constructor, since the values are used as tab
// indices.
enum TabIndex { kDisplayTab = 0, kHtb2Tab = 1, kEnergyPlusTab = 2 };
// The graph's height in a window opened at its default size, and the
// margins of the window's layout and splitter around the panels.
constexpr int kDefaultGraphHeight = 300;
constexpr int kWindowMargin = 4;

// A scroll area that asks for its contents' whole size (a plain one asks for
// at most 36 x 24 text heights), so the default window can show them whole;
// it scrolls only in a window made smaller.
class WholeContentsScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  // Adds the frame on both sides to the contents' own hint. Until setWidget has been called there
  // are no contents to ask, so the plain hint is used.
  QSize sizeHint() const override {
    const int f = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
  }

 protected:
  // Contents that grow (a longer date text, a control shown) ask the
  // window's layout for the room again instead of scrolling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The scroll area already filters its widget's events. updateGeometry makes the layout around
    // it read sizeHint again; without it the old size would be kept and scroll bars would appear.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
};

// A group box whose title answers a click (the " Highlight Space " title
// opens the building file, as the BLD button does).
class ClickableTitleBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;
  // May stay empty: the release handler tests it before the call and then treats the title like
  // the rest of the box.
  std::function<void()> titleClicked;

 protected:
  // Asks the style where the title is drawn, so the hit area follows the theme and the text. Only
  // a left release inside it counts; other releases go on to QGroupBox.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect title = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    if (event->button() == Qt::LeftButton && title.contains(event->position().toPoint()) && titleClicked) {
      titleClicked();
      return;
    }
    QGroupBox::mouseReleaseEvent(event);
  }
};

// Used as the fallback when no HTB2 folder is stored. With HOME unset the path simply starts at
// "/.wine".
std::string DefaultHtb2Home() {
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.wine/drive_c/Program Files/HTB210/bin";
}

}  // namespace

// Sets the callables first, because building and later handlers warn, ask and start programs
// through them. Then come the widgets, the settings that size them, and the graph. The tab handler
// is connected last and called once by hand, because setting a tab that is already current sends
// no signal.
HeatlensWindow::HeatlensWindow(Qt::KeyboardModifiers startModifiers, QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(kProgramTitle);
  // Asks the system for the keys held at the moment of the call, not those of the last event the
  // program handled.
  modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
  box = [this](QMessageBox::Icon icon, const QString& caption, const QString& text,
               QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox b(icon, caption, text, buttons, this);
    b.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(b.exec());
  };
  // An empty optional means the dialog was cancelled, which differs from an empty text accepted
  // with OK.
  input = [this](const QString& caption, const QString& prompt, const QString& text) -> std::optional<QString> {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return answer;
  };
  // The order of arguments changes here: callers give title, filter, start, while the dialog
  // function takes title, start, filter.
  chooseOpen = [this](const QString& title, const QString& filter, const QString& start) {
    return GetOpenFileName(this, title, start, filter);
  };
  chooseSave = [this](const QString& title, const QString& filter, const QString& start) {
    return GetSaveFileName(this, title, start, filter);
  };
  // The program runs detached: the result tells only whether it started, and nothing waits for it
  // or learns how it ended.
  startProgram = [](const ProgramStart& s) {
    QStringList arguments;
    for (const std::string& a : s.arguments) arguments << Q(a);
    return QProcess::startDetached(Q(s.program), arguments, Q(s.workingFolder));
  };
  openInEditor = [](const std::string& path) { return OpenDocument(path) != 0; };

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  splitter_ = new QSplitter(Qt::Vertical, central);
  // Has to come before BuildMenus, which hangs the File menu on the button made here.
  splitter_->addWidget(BuildGraphPanel());
  tabs_ = new QTabWidget(splitter_);
  tabs_->addTab(BuildDisplayTab(), " &Display Results ");
  tabs_->addTab(BuildManagerTab(false), " &HTB2 Manager ");
  tabs_->addTab(BuildManagerTab(true), " &ENERGYPLUS Manager ");
  splitter_->addWidget(tabs_);
  // Extra height goes to the graph when the window grows; the tabs keep theirs.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setChildrenCollapsible(false);
  layout->addWidget(splitter_);
  setCentralWidget(central);
  BuildMenus();
  ShowDrawingOutputMessagesIn(this);

  // The graph: margins, extents and grid of the empty temperature graph,
  // then the plan view that every graph uses.
  graph_.painter = [this](Graph3DClass&, int) {
    // Copied from the list at each paint, so the painter follows the current choice without being
    // told of every change.
    painter_.typeIndex = type_->currentIndex();
    painter_.typeTitle = type_->currentText();
    painter_.Paint();
  };
  // Needs the finished tabs, since the default window size is worked out from their size hints,
  // and must precede SetMargins below, which uses the legend size read here.
  LoadSettings(startModifiers);
  AttachGraph();
  graph_.SetMargins(4.0f, 3.0f, 1.5f, painter_.legendSize);
  graph_.SetMinExtents(0, 0, 0);
  graph_.SetMaxExtents(24, 60, 50);
  graph_.SetGridSteps(1, 10, 1);
  graph_.ViewKey(0, 0, KeyModifiers{});

  tabs_->setCurrentIndex(kDisplayTab);
  fileLabel_->clear();
  type_->setCurrentIndex(0);
  comfort_->setCurrentIndex(0);
  space_->setCurrentIndex(0);
  TabChanged();
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
}

// The paint callback captures this. Dropping it first keeps a redraw during the teardown from
// reaching members that are already gone.
HeatlensWindow::~HeatlensWindow() { graph_.painter = nullptr; }

// ------------------------------------------------------------------ building

QWidget* HeatlensWindow::BuildGraphPanel() {
  // Stacks the file bar above a row holding the drawing, the text view and the side buttons.
  // Drawing and text view share the row because TabChanged shows only one of them at a time.
  graphPanel_ = new QWidget(this);
  auto* outer = new QVBoxLayout(graphPanel_);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(2);
  fileBar_ = new QWidget(graphPanel_);
  auto* bar = new QHBoxLayout(fileBar_);
  bar->setContentsMargins(0, 0, 0, 0);
  fileButton_ = new QToolButton(fileBar_);
  fileButton_->setText("&File");
  fileButton_->setPopupMode(QToolButton::InstantPopup);
  fileLabel_ = new QLabel(fileBar_);
  fileLabel_->setObjectName("LabelFile");
  bar->addWidget(fileButton_);
  bar->addWidget(fileLabel_, 1);
  outer->addWidget(fileBar_);

  auto* row = new QHBoxLayout();
  row->setSpacing(2);
  image_ = new DrawingImage(graphPanel_);
  image_->setMinimumSize(200, 120);
  // A new size needs the canvas attached again before the view is fitted. The code -99 is the one
  // the Zoom to Fit button sends, so a resize gives up a zoom chosen earlier.
  image_->onResize = [this](DrawingImage*) {
    AttachGraph();
    graph_.ViewKey(-99, 0, KeyModifiers{});
    Redraw();
  };
  // Only the right button drags the view. Bit 2 of mouseState_ marks the drag, and DragView is
  // called with phase 0 to note the start point and with phase 1 for the moves.
  image_->onMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button == Qt::RightButton) {
      mouseState_ |= 2;
      graph_.DragView(x, y, 0, KeyModifiers{});
    }
  };
  // Repaints only when DragView reports a change, and does nothing for moves without the right
  // button's drag.
  image_->onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
    if ((mouseState_ & 2) && graph_.DragView(x, y, 1, KeyModifiers{})) Redraw();
  };
  // Releasing whichever button ends the drag, as the whole state is cleared.
  image_->onMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    mouseState_ = 0;
    Redraw();
  };
  memo_ = new QPlainTextEdit(graphPanel_);
  QFont courier("Courier");
  courier.setStyleHint(QFont::Monospace);
  courier.setPixelSize(13);
  memo_->setFont(courier);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The document's own modified flag drives the italic file name, so typing, undoing back to the
  // saved text and setModified all reach the label this way.
  connect(memo_->document(), &QTextDocument::modificationChanged, this,
          [this](bool modified) { SetFileLabelModified(modified); });
  row->addWidget(image_, 1);
  row->addWidget(memo_, 1);

  sideBar_ = new QWidget(graphPanel_);
  auto* side = new QVBoxLayout(sideBar_);
  side->setContentsMargins(0, 0, 0, 0);
  side->setSpacing(1);
  // Makes a side button and adds it to the column in call order. It returns the button so that the
  // copy button can be given a menu below.
  const auto button = [&](const char* name, const char* text, const char* hint, auto action) {
    auto* b = new QToolButton(sideBar_);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedWidth(28);
    connect(b, &QToolButton::clicked, this, action);
    side->addWidget(b);
    return b;
  };
  button("SpeedButtonZoomIn", "+", "Zoom In.", [this] { ZoomGraph(10); });
  button("SpeedButtonZoomFit", "[ ]", "Zoom to Fit.", [this] { ZoomGraph(-99); });
  button("SpeedButtonZoomOut", "-", "Zoom Out.", [this] { ZoomGraph(11); });
  // Its click action is empty because InstantPopup opens the menu on the press.
  QToolButton* copy = button("SpeedButtonCopy", "C", "Copy to Clipboard.", [] {});
  button("SpeedButtonStore", "St", "Store current graph for comparison", [this] { StoreGraph(); });
  button("SpeedButtonSave", "Sv", "Save full results to disk", [this] { SaveResultsWithDialog(); });
  button("SpeedButtonLegend", "L", "Show legend", [this] { ToggleLegend(); });
  button("SpeedButtonGraph", "E", "Set graph extents", [this] { AskGraphExtent(); });
  side->addStretch(1);
  copyMenu_ = new QMenu(this);
  copyMenu_->addAction("As &Metafile", this, [this] { CopyGraph(true); });
  copyMenu_->addAction("As &Bitmap", this, [this] { CopyGraph(false); });
  copy->setMenu(copyMenu_);
  copy->setPopupMode(QToolButton::InstantPopup);
  row->addWidget(sideBar_);
  outer->addLayout(row, 1);
  return graphPanel_;
}

// Fills the lists and sets ranges and start values before connecting their signals, so building
// the page starts no calculation. The handlers of the lists, the slider and the day count test
// updating_, since the Set... methods move these controls themselves.
QWidget* HeatlensWindow::BuildDisplayTab() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(4, 4, 4, 4);
  auto* controls = new QWidget(page);
  auto* grid = new QGridLayout(controls);
  grid->setContentsMargins(0, 0, 0, 0);

  auto* typeGroup = new QGroupBox(" Thermal Calculation ", controls);
  auto* tg = new QVBoxLayout(typeGroup);
  type_ = new QComboBox(typeGroup);
  for (const char* t : kTypes) type_->addItem(t);
  tg->addWidget(type_);
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!updating_) SetGraphType(i);
  });

  auto* spaceGroup = new ClickableTitleBox(" Highlight Space ", controls);
  spaceGroup->setObjectName("GroupHighlightSpace");
  spaceGroup->titleClicked = [this] { PressModelButton("BLD"); };
  auto* sg = new QHBoxLayout(spaceGroup);
  space_ = new QComboBox(spaceGroup);
  space_->addItem("All Spaces");
  space_->setMinimumContentsLength(14);
  hideSpace_ = new QPushButton("&Hide Space", spaceGroup);
  // Starts disabled because "All Spaces" is selected; SetSpace enables it for a single space.
  hideSpace_->setEnabled(false);
  auto* unused = new QPushButton("...", spaceGroup);
  unused->setEnabled(false);
  sg->addWidget(space_, 1);
  sg->addWidget(hideSpace_);
  sg->addWidget(unused);
  connect(space_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!updating_) SetSpace(i);
  });
  connect(hideSpace_, &QPushButton::clicked, this, [this] { ToggleSpaceShown(); });

  auto* dateGroup = new QGroupBox(" Select Date ", controls);
  auto* dg = new QGridLayout(dateGroup);
  dateLabel_ = new QLabel("1st January", dateGroup);
  date_ = new QSlider(Qt::Horizontal, dateGroup);
  // A day index from 0, so 364 is the last day of the 365-day year held in the buffer.
  date_->setRange(0, 364);
  date_->setPageStep(7);
  date_->setTickInterval(30);
  date_->setTickPosition(QSlider::TicksBelow);
  daysLabel_ = new QLabel("Display Days:", dateGroup);
  days_ = new QSpinBox(dateGroup);
  days_->setRange(1, 365);
  days_->setValue(1);
  search_ = new QPushButton("Search Data For", dateGroup);
  comfort_ = new QComboBox(dateGroup);
  for (const char* c : kComfortModels) comfort_->addItem(c);
  comfort_->setVisible(false);
  degreeHours_ = new QCheckBox("Show degree hours", dateGroup);
  degreeHours_->setVisible(false);
  // Their room is kept while hidden: the controls' width (which the window
  // was sized to) holds them when a graph type shows them.
  for (QWidget* w : {static_cast<QWidget*>(comfort_), static_cast<QWidget*>(degreeHours_)}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  dg->addWidget(dateLabel_, 0, 0, 1, 2);
  dg->addWidget(date_, 1, 0, 1, 3);
  dg->addWidget(daysLabel_, 2, 0);
  dg->addWidget(days_, 2, 1);
  dg->addWidget(search_, 2, 2);
  dg->addWidget(comfort_, 3, 0, 1, 2);
  dg->addWidget(degreeHours_, 3, 2);
  connect(date_, &QSlider::valueChanged, this, [this](int v) {
    if (!updating_) SetDay(v);
  });
  connect(days_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!updating_) SetDisplayDays(v);
  });
  connect(comfort_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!updating_) SetComfortMode(i);
  });
  // Only stores the choice. The graph changes at the next Recalculate, which reads the check box
  // again.
  connect(degreeHours_, &QCheckBox::toggled, this, [this](bool on) { results_.degreeHours = on ? 1 : 0; });
  searchMenu_ = new QMenu(this);
  // The count must equal the entries of kSearches. k is captured by value, since the action runs
  // long after the loop has ended.
  for (int k = 0; k < 9; ++k) searchMenu_->addAction(kSearches[k], this, [this, k] { SearchDay(k); });
  connect(search_, &QPushButton::clicked, this, [this] {
    // Opens just right of the button: one pixel past its width and one above its top edge. popup
    // returns at once and the chosen action runs later.
    searchMenu_->popup(search_->mapToGlobal(QPoint(search_->width() + 1, -1)));
  });

  load_ = new QPushButton("LOAD RESULTS DATA FILE...", controls);
  calculate_ = new QPushButton("&RECALCULATE", controls);
  auto* help = new QPushButton("?", controls);
  help->setFixedWidth(28);
  connect(load_, &QPushButton::clicked, this, [this] { LoadResultsWithDialog(); });
  connect(calculate_, &QPushButton::clicked, this, [this] { Recalculate(true); });
  connect(help, &QPushButton::clicked, this, [this] { HelpButton(); });
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(load_, 1);
  buttons->addWidget(calculate_);
  buttons->addWidget(help);

  grid->setVerticalSpacing(2);
  // The casts give the braced list one element type, as spaceGroup is a pointer to the derived
  // box.
  for (QGroupBox* g : {typeGroup, static_cast<QGroupBox*>(spaceGroup), dateGroup}) {
    g->layout()->setContentsMargins(4, 2, 4, 2);
    g->layout()->setSpacing(2);
  }
  grid->addWidget(typeGroup, 0, 0);
  grid->addWidget(spaceGroup, 1, 0);
  grid->addWidget(dateGroup, 0, 1, 2, 1);
  grid->addLayout(buttons, 2, 0, 1, 2);

  summary_ = new QPlainTextEdit(page);
  summary_->setReadOnly(true);
  summary_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  summary_->setFont(mono);
  // Tab stops eight characters apart, which RefreshSummary counts on: its columns are seven or
  // eight characters wide and separated by tabs.
  summary_->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(' ') * 8);

  auto* scroll = new WholeContentsScrollArea(page);
  scroll->setWidget(controls);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The controls take their own width and the summary the rest, so that a
  // wide window shows them whole instead of widening the summary alone.
  row->addWidget(scroll, 0);
  row->addWidget(summary_, 1);
  return page;
}

// Runs once for each manager tab. The "EP" prefix keeps the object names apart, so Label() with a
// plain name finds the HTB2 tab's label. loadModel_, run_ and htb2Bin_ are set only in the HTB2
// run and therefore point to that tab's widgets.
QWidget* HeatlensWindow::BuildManagerTab(bool energyPlus) {
  auto* page = new WholeContentsScrollArea;
  page->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  const QString prefix = energyPlus ? "EP" : "";

  auto* program = new QGroupBox(" Program Settings ", inner);
  auto* pg = new QVBoxLayout(program);
  auto* loadModel = new QPushButton(energyPlus ? "&Load IDF File..." : "&Load Model File...", program);
  auto* run = new QPushButton("RUN &PROCESSOR", program);
  auto* scheme = new QPushButton(energyPlus ? "Run &IDF Editor..." : "Run &Scheme Editor...", program);
  auto* locate = new QPushButton(energyPlus ? "Locate EnergyPlus &Directory..." : "Locate HTB2 &Directory...", program);
  for (QPushButton* b : {loadModel, run, scheme, locate}) pg->addWidget(b);
  run->setObjectName(prefix + "ButtonRun");
  scheme->setObjectName(prefix + "ButtonScheme");
  locate->setObjectName(prefix + "ButtonSettings");
  loadModel->setObjectName(prefix + "ButtonLoadModel");
  // The EnergyPlus tab's buttons act as their HTB2 counterparts, on the HTB2
  // tab's labels; only its load button reads its own kind of file.
  if (energyPlus) {
    // The file goes through OpenFileByType, so its extension and not this button decides how it is
    // read. A .BLK picked under "All Files" loads as results.
    connect(loadModel, &QPushButton::clicked, this, [this] {
      const QString path = chooseOpen("Heatlens: Load File...", "EnergyPlus Input File (*.IDF *.idf);;All Files (*)", "");
      if (!path.isEmpty()) OpenFileByType(path);
    });
    for (QPushButton* b : {run, scheme, locate}) b->setToolTip(kHtb2ProgramTip);
  } else {
    // Bold marks the next step: here loading a model. LoadTopFile moves the bold to the run
    // button.
    loadModel_ = loadModel;
    run_ = run;
    QFont bold = loadModel->font();
    bold.setBold(true);
    loadModel->setFont(bold);
    connect(loadModel, &QPushButton::clicked, this, [this] { LoadModelWithDialog(); });
  }
  connect(run, &QPushButton::clicked, this, [this] { RunProcessor(); });
  connect(scheme, &QPushButton::clicked, this, [this] { RunSchemeEditor(); });
  connect(locate, &QPushButton::clicked, this, [this] { LocateHtb2Folder(); });
  pg->addStretch(1);

  auto* files = new QGroupBox(" Model Files ", inner);
  auto* fg = new QGridLayout(files);
  const char* const labels[][2] = {{"TOP:", "LabelTopFile"}, {"BLD:", "LabelBldFile"}, {"SRV:", "LabelSrvFile"},
                                   {"HTB2:", "LabelHTB2Bin"}};
  for (int i = 0; i < 4; ++i) {
    fg->addWidget(new QLabel(labels[i][0], files), i, 0);
    auto* l = new QLabel(i < 3 ? kNoFileSelected : "", files);
    l->setObjectName(prefix + labels[i][1]);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path is cut at the group's edge rather than widening the page
    // past the window (it can still be selected and copied whole).
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(120);
    fg->addWidget(l, i, 1, 1, 7);
    // This label is the only place the HTB2 folder is kept while the program runs: HTB2Home reads
    // it and SaveSettings stores it.
    if (i == 3 && !energyPlus) htb2Bin_ = l;
  }
  const std::vector<ModelFileButton>& table = ModelFileButtons();
  for (std::size_t i = 0; i < table.size(); ++i) {
    auto* b = new QPushButton(table[i].caption, files);
    b->setObjectName(prefix + "Button" + table[i].caption);
    b->setToolTip(table[i].hint);
    b->setMaximumWidth(48);
    // Seven buttons to a row, below the four label rows and right of the caption column. Button 9
    // lands in row 4 + 1 = 5, column 2 + 1 = 3.
    fg->addWidget(b, 4 + int(i / 7), int(i % 7) + 1);
    // Copied into a QString that the handler owns and uses as the key for PressModelButton.
    const QString caption = table[i].caption;
    connect(b, &QPushButton::clicked, this, [this, caption] { PressModelButton(caption); });
  }

  auto* data = new QGroupBox(" Model Data ", inner);
  auto* mg = new QGridLayout(data);
  const char* const items[][3] = {{"Run:", "LabelRunID", "[No Run ID]"},
                                  {"Building:", "LabelBuildingID", "[No Building ID]"},
                                  {"Services:", "LabelServicesID", "[No Services ID]"},
                                  {"# Elements:", "LabelElements", "0"},
                                  {"# Heating Systems:", "LabelHeaters", "0"},
                                  {"# Spaces:", "LabelSpaces", "0"},
                                  {"# Fabric Classes:", "LabelFabrics", "0"},
                                  {"Status:", "LabelStatus", "Idle"}};
  for (int i = 0; i < 8; ++i) {
    // The first three items take a row each; the rest go in pairs. Item 4 is in row (4 - 3) / 2 +
    // 3 = 3, caption column 2, value column 3; item 7 begins row 5 alone.
    mg->addWidget(new QLabel(items[i][0], data), i < 3 ? i : (i - 3) / 2 + 3, i < 3 ? 0 : ((i - 3) % 2) * 2);
    auto* l = new QLabel(items[i][2], data);
    // Label() finds the widget by this name, and its callers use the result without testing for
    // null, so a renamed label must be renamed there too.
    l->setObjectName(prefix + items[i][1]);
    // The model's own names are as long as its files make them, and the status
    // grows with a load ("8760 lines counted."): both span the row and are cut
    // at the group's edge rather than widening the page past the window.
    const bool wide = i < 3 || i == 7;
    if (wide) {
      l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      l->setMinimumWidth(100);
    }
    mg->addWidget(l, i < 3 ? i : (i - 3) / 2 + 3, i < 3 ? 1 : ((i - 3) % 2) * 2 + 1, 1, wide ? 3 : 1);
  }
  row->addWidget(program);
  row->addWidget(files, 2);
  row->addWidget(data, 2);
  page->setWidget(inner);
  return page;
}

// Needs fileButton_ to exist. The recent files submenu is brought up to date both here and each
// time it is about to open.
void HeatlensWindow::BuildMenus() {
  fileMenu_ = new QMenu(this);
  QAction* n = fileMenu_->addAction("&New", this, [this] { NewFile(); });
  n->setShortcut(QKeySequence("Ctrl+N"));
  QAction* o = fileMenu_->addAction("&Open File...", this, [this] { OpenWithDialog(); });
  o->setShortcut(QKeySequence("Ctrl+O"));
  QAction* s = fileMenu_->addAction("&Save File", this, [this] { SaveFile(); });
  s->setShortcut(QKeySequence("Ctrl+S"));
  fileMenu_->addAction("Save &As...", this, [this] { SaveFileAs(); });
  fileMenu_->addSeparator();
  recentMenu_ = fileMenu_->addMenu("&Recent Files");
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { UpdateRecentMenu(); });
  fileMenu_->addSeparator();
  fileMenu_->addAction("E&xit", this, [this] { close(); });
  // The actions are also added to the window, so their shortcuts work on the Display Results tab,
  // where the file bar with the menu button is hidden.
  for (QAction* a : {n, o, s}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  fileButton_->setMenu(fileMenu_);
  UpdateRecentMenu();
}

// ------------------------------------------------------------------ settings

void HeatlensWindow::LoadSettings(Qt::KeyboardModifiers startModifiers) {
  // The key is named before settings are touched, here and in SaveSettings. The window place is
  // restored before the splitter is set, because the graph's share is taken from the restored
  // height.
  SetSettingsKey(settings_keys::kHeatlens);
  SetPlacementMainWindow(this);
  // Without a stored place or panel height the window opens large enough to
  // show every tab's controls whole, without scroll bars.
  const QSize tabsNeed = tabs_->sizeHint();
  // The tabs' hint is the tallest page's need; 170 is the floor should the hint be smaller.
  const int defaultPanel = std::max(170, tabsNeed.height());
  int left = 10, top = 10, width = 640, height0 = 480;
  // The values set above remain for numbers the text does not supply. The size is then raised to
  // what the tabs need: with a tab hint 300 high and a file bar of 24, at least 300 + 300 + 24 +
  // 16 = 640.
  std::sscanf(heatlens_settings::kWindow.defaultText, "%d %d %d %d", &left, &top, &width, &height0);
  width = std::max(width, tabsNeed.width() + 2 * kWindowMargin);
  height0 = std::max(height0, kDefaultGraphHeight + defaultPanel + fileBar_->sizeHint().height() + 4 * kWindowMargin);
  const std::string defaultPlace = std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) +
                                   " " + std::to_string(height0);
  RestoreMainWindowPlace(heatlens_settings::kWindow, heatlens_settings::kWindowMaximised, this, defaultPlace.c_str(),
                         startModifiers);
  int panel = defaultPanel;
  const std::string height = ReadSetting(heatlens_settings::kPanelHeight);
  // An empty setting and one that does not begin with a number both give the default panel height.
  // sscanf returns 1 only when it stored a value.
  if (height.empty() || std::sscanf(height.c_str(), "%d", &panel) != 1) panel = defaultPanel;
  // The lower bound is the same 167 that PanelHeight applies when the value is saved.
  panel = std::clamp(panel, 167, 2000);
  // With a stored panel height the graph gets what is left of the window, at least 120: a window
  // 600 high with a panel of 250 leaves 350. Without one it gets the default height.
  splitter_->setSizes({std::max(height.empty() ? kDefaultGraphHeight : this->height() - panel, 120), panel});
  // Remembered for PanelHeight, which cannot measure the tabs while they are not visible.
  tabs_->setProperty("panelHeight", panel);
  float legend = ReadSettingFloat(heatlens_settings::kGraphLegend);
  // A value that is not finite or lies outside the range above 0 up to 10 becomes 3, the width
  // ToggleLegend uses for the large legend.
  if (!std::isfinite(legend) || legend <= 0.0f || legend > 10.0f) legend = 3.0f;
  painter_.legendSize = legend;
  std::string home = ReadSetting(heatlens_settings::kHTB2Home, DefaultHtb2Home());
  NormaliseStoredPath(home);
  htb2Bin_->setText(Q(home.substr(0, 256)));
  launcher_ = ReadSetting(heatlens_settings::kHTB2Launcher);
  // Holding Ctrl at the start skips the stored list. recentLoaded_ is then not set, and
  // SaveSettings looks at it before writing.
  if (!(startModifiers & Qt::ControlModifier)) {
    LoadRecentFiles(recent_, startModifiers);
    recentLoaded_ = true;
  }
}

// Called by closeEvent once the close is certain. The values come from the live widgets and the
// painter, so what the user last set is what the next start finds.
void HeatlensWindow::SaveSettings() {
  SetSettingsKey(settings_keys::kHeatlens);
  SaveMainWindowPlace(heatlens_settings::kWindow, heatlens_settings::kWindowMaximised, this);
  WriteSetting(heatlens_settings::kPanelHeight, std::to_string(PanelHeight()));
  // One decimal is enough for both widths ToggleLegend sets, 1.5 and 3.0.
  WriteSetting(heatlens_settings::kGraphLegend, S(Printf("%0.1f", double(painter_.legendSize))));
  WriteSetting(heatlens_settings::kHTB2Home, S(htb2Bin_->text()));
  WriteSetting(heatlens_settings::kHTB2Launcher, launcher_);
  // A list not read at start (Ctrl held) is not written over the stored one.
  if (recentLoaded_) SaveRecentFiles(recent_);
}

// Measures the tabs only while they are on screen. Otherwise the height noted by LoadSettings is
// returned, so saving then does not replace it with an unlaid size.
int HeatlensWindow::PanelHeight() const {
  if (tabs_->isVisible()) return std::max(tabs_->height(), 167);
  return tabs_->property("panelHeight").toInt();
}

QString HeatlensWindow::HTB2Home() const { return htb2Bin_->text(); }

void HeatlensWindow::UpdateRecentMenu() {
  ::UpdateRecentFilesMenu(recent_, recentMenu_);
  // Drops this window's old connection before adding the new one. An action that outlives the
  // menu's refresh would otherwise open its file once for every refresh.
  for (QAction* a : recentMenu_->actions()) {
    a->disconnect(this);
    connect(a, &QAction::triggered, this, [this, a] {
      // The action carries the index of its entry, and the path is looked up at the click. The
      // range test keeps a number outside the list from indexing the array.
      const int index = a->data().toInt();
      if (index >= 0 && index < kRecentFileCount) OpenFileByType(Q(recent_.entries[std::size_t(index)]));
    });
  }
}

// OpenFileByType calls this whether or not the file could be read, so a failed file enters the
// list as well.
void HeatlensWindow::Remember(const QString& path) {
  PushRecentFile(recent_, S(path));
  UpdateRecentMenu();
}

void HeatlensWindow::closeEvent(QCloseEvent* event) {
  // Closing asks about edited model text however the window is closed.
  if (!QuerySaveFile()) {
    // The question was cancelled, or the save it asked for did not succeed: the window stays open
    // and nothing is stored.
    event->ignore();
    return;
  }
  // Runs while the window is still visible, so PanelHeight can measure the tabs.
  SaveSettings();
  event->accept();
}

// Sends firstPainted once in the window's life, after its first paint event has been handled.
void HeatlensWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (!painted_) {
    painted_ = true;
    Q_EMIT firstPainted();
  }
}

// ------------------------------------------------------------------ command line and files

void HeatlensWindow::RunCommandLine(const std::string& text) {
  // The parser gets the existence test as a function and returns steps, which run in its order. A
  // step that does not place the window opens a file just as a menu choice would.
  const auto exists = [](const std::string& p) { return FileExists(p) != 0; };
  for (const CommandLineStep& step : ParseCommandLine(text, exists)) {
    if (step.kind == CommandLineStep::kPlace) MoveWindowOnScreen(this, step.left, step.top);
    else OpenFileByType(Q(step.path));
  }
}

// Chooses the reader and the tab by extension, compared in upper case so that ".top" and ".TOP"
// are alike. Other extensions open as text on the HTB2 tab. The return value tells whether the
// file was opened; the tab change and the recent list do not depend on it.
bool HeatlensWindow::OpenFileByType(const QString& path) {
  const std::string extension = QString::fromStdString(GetFileExtension(S(path))).toUpper().toStdString();
  bool ok = false;
  int tab = kHtb2Tab;
  if (extension == ".TOP") {
    if (FileExists(S(path))) LoadTopFile(path);  // a missing one is reported once, by the text view
    ok = OpenModelFile(path);
  } else if (extension == ".BLK") {
    ok = ReadBlockFile(path);
    tab = kDisplayTab;
  } else if (extension == ".CSV") {
    ok = ReadEnergyPlusCsv(path);
    tab = kDisplayTab;
  } else if (extension == ".IDF") {
    ok = OpenModelFile(path);
    tab = kEnergyPlusTab;
  } else {
    ok = OpenModelFile(path);
  }
  // A successful result load has already brought up its tab in AfterLoad; this covers text files
  // and reads that failed.
  if (tabs_->currentIndex() != tab) ShowTab(tab);
  Remember(path);
  return ok;
}

// The load button's caption shows the progress, so it is kept and put back on failure. The results
// change only at Adopt, after the reader has reported success, so a refused file leaves the shown
// ones in place.
bool HeatlensWindow::ReadBlockFile(const QString& path) {
  const QString before = load_->text();
  // The qualified name is needed: inside the class the member of the same name would hide the free
  // function.
  BlockFileLoad load = heatlens::ReadBlockFile(S(path), [this](double percent) {
    load_->setText(Printf("Loading: %0.1f%%", percent));
  });
  if (!load.ok) {
    load_->setText(before);
    Warn(Q(load.caption), FromFile(load.message));
    return false;
  }
  // load.buffer is moved from here, so the names are read back from the results' own buffer. The
  // header and the block count are separate fields and can still be used.
  results_.Adopt(std::move(load.buffer));
  FillSpaceList(results_.Buffer().names);
  const BlockFileHeader& h = load.header;
  Label("LabelRunID")->setText(FromFile(h.RunId()));
  Label("LabelBuildingID")->setText(FromFile(h.BuildingId()));
  Label("LabelServicesID")->setText(FromFile(h.ServicesId()));
  Label("LabelSpaces")->setText(Printf("%0.0f", double(h.ns)));
  Label("LabelElements")->setText(Printf("%0.0f", double(h.ne)));
  Label("LabelFabrics")->setText(Printf("%0.0f", double(h.nf)));
  Label("LabelHeaters")->setText(Printf("%0.0f", double(h.nh)));
  AfterLoad("Load HTB2 Output Block File...", load.blocks);
  return true;
}

// Follows ReadBlockFile: the same progress caption, failure handling and order, with lines counted
// instead of blocks and no model labels to fill.
bool HeatlensWindow::ReadEnergyPlusCsv(const QString& path) {
  const QString before = load_->text();
  TableLoad load = heatlens::ReadEnergyPlusCsv(S(path), [this](double percent) {
    load_->setText(Printf("Loading: %0.1f%%", percent));
  });
  if (!load.ok) {
    load_->setText(before);
    Warn(Q(load.caption), FromFile(load.message));
    return false;
  }
  results_.Adopt(std::move(load.buffer));
  FillSpaceList(results_.Buffer().names);
  AfterLoad("Load Results Data File...", load.lines);
  return true;
}

// Names start at 1 because entry 0 is the outside. "All Spaces" takes item 0 in its place, so a
// list index equals the buffer column, and SetSpace can store it unchanged.
void HeatlensWindow::FillSpaceList(const std::vector<std::string>& names) {
  // Clearing and refilling the list changes its current index, which would otherwise call SetSpace
  // with a half-filled list.
  updating_ = true;
  space_->clear();
  space_->addItem("All Spaces");
  for (std::size_t i = 1; i < names.size(); ++i)
    space_->addItem(FromFile(names[i]) + (results_.IsSpaceShown(int(i)) ? "" : " - Hidden"));
  space_->setCurrentIndex(0);
  updating_ = false;
  // Set by hand because the list's signal was held back above.
  results_.selectedSpace = 0;
  QFont f = load_->font();
  f.setBold(false);
  load_->setFont(f);
}

// Finishes a load: marks the results ready, returns to the first day and shows the graph.
// FillSpaceList must have run, since the recalculation reads the space list.
void HeatlensWindow::AfterLoad(const QString& loadCaption, int lines) {
  results_.resultsReady = 1;
  results_.graphCode = kHourlyTemperatures;
  QFont bold = calculate_->font();
  bold.setBold(true);
  calculate_->setFont(bold);
  load_->setText(loadCaption);
  Label("LabelStatus")->setText(QString("%1 lines counted.").arg(lines));
  // A slider already at 0 would send no signal, and one elsewhere would start a second
  // calculation. So it is moved silently and SetDay is called directly.
  updating_ = true;
  date_->setValue(0);
  updating_ = false;
  SetDay(0);
  // SetDay recalculates only on the Display Results tab. On another tab this call prepares the
  // graph, and ShowTab below then draws it.
  SetUpGraph();
  if (tabs_->currentIndex() != kDisplayTab) ShowTab(kDisplayTab);
}

bool HeatlensWindow::SaveResults(const QString& path) {
  std::string error;
  if (!WriteCsv(S(path), results_, error)) {
    Warn("Heatlens: Save Data", "ERROR: Specified file could not be created.\n" + path + "\n" + Q(error));
    return false;
  }
  return true;
}

void HeatlensWindow::SaveResultsWithDialog() {
  const QString path =
      chooseSave("Heatlens: Save Data...", "Comma Seperated Value FIle (*.CSV *.csv);;All Files (*)", "");
  if (!path.isEmpty()) SaveResults(path);
}

void HeatlensWindow::LoadResultsWithDialog() {
  const QString path = chooseOpen("Heatlens: Load Results Data File...",
                                  "HTB2 Block Data (*.BLK *.blk);;EnergyPlus Output (*.CSV *.csv);;All Files (*)", "");
  if (!path.isEmpty()) OpenFileByType(path);
}

void HeatlensWindow::OpenWithDialog() {
  const QString path = chooseOpen("Heatlens: Load File...",
                                  "HTB2 Model File (*.TOP *.top);;HTB2 Output FIle (*.BLK *.blk);;All Files (*)", "");
  if (!path.isEmpty()) OpenFileByType(path);
}

// ------------------------------------------------------------------ tabs and graph

void HeatlensWindow::ShowTab(int index) {
  tabs_->setCurrentIndex(index);  // the change handler runs
}

void HeatlensWindow::TabChanged() {
  const bool display = tabs_->currentIndex() == kDisplayTab;
  // Must be read before the visibility is changed below, or the return to the graph could not be
  // told from a call made while it was already showing.
  const bool wasHidden = image_->isHidden();
  memo_->setVisible(!display);
  fileBar_->setVisible(!display);
  image_->setVisible(display);
  sideBar_->setEnabled(display);
  // The drawing may have been laid out differently since it was hidden, so the canvas is attached
  // again and the view fitted before it is drawn.
  if (display && wasHidden) {
    AttachGraph();
    graph_.ViewKey(-99, 0, KeyModifiers{});
    Redraw();
  }
}

void HeatlensWindow::AttachGraph() {
  // The text size belongs to the canvas, so it is set after each attach, and only if the graph has
  // a canvas.
  graph_.AttachImage(&image_->Canvas(), image_);
  if (graph_.Canvas()) {
    graph_.Canvas()->font.pointSize = 7;
  }
}

void HeatlensWindow::SetUpGraph() { painter_.SetGraphExtents(); }

void HeatlensWindow::Redraw() { graph_.Redraw(1); }

// Takes the view codes of the side buttons: 10 zooms in, 11 zooms out and -99 fits the whole
// graph.
void HeatlensWindow::ZoomGraph(int code) {
  graph_.ViewKey(code, 0, KeyModifiers{});
  Redraw();
}

void HeatlensWindow::CopyGraph(bool vector) { SaveImage(graph_, windowTitle(), vector ? kCopyVector : kCopyPicture); }

// A nonzero answer covers storing a snapshot as well as dropping one, and both change the picture.
void HeatlensWindow::StoreGraph() {
  if (results_.StoreSnapshot()) Redraw();
}

void HeatlensWindow::ToggleLegend() {
  // Switches between two widths, with 2 as the dividing line: a stored width of 2.5 counts as
  // large and becomes 1.5, and the next press gives 3.
  painter_.legendSize = painter_.legendSize > 2.0f ? 1.5f : 3.0f;
  SetUpGraph();
}

void HeatlensWindow::AskGraphExtent() {
  const std::optional<QString> answer =
      input("Graph", "Enter extents of graph:", Printf("%0.2f", double(results_.graphExtent)));
  if (!answer) return;
  // The answer is evaluated as an expression. Errors, non-finite results, zero, negative numbers
  // and those above 1e30 leave the extent as it was, without a message; the upper bound also keeps
  // the conversion to float within its range.
  const double v = GlobalEvaluator.EvaluateText(S(*answer));
  if (GlobalEvaluator.GetError() || !std::isfinite(v) || v <= 0.0 || v > 1e30) return;
  results_.graphExtent = float(v);
  // Holds the typed extent until Recalculate meets a graph type whose code differs from graphCode.
  results_.extentFixed = 1;
  SetUpGraph();
}

// ------------------------------------------------------------------ display controls

void HeatlensWindow::ShowDateLabel() {
  // Only the first two graph types show single days; the others cover the year whatever the slider
  // says.
  dateLabel_->setText(type_->currentIndex() < 2 ? DateText(date_->value() + 1, 0) : QString("Entire Year"));
}

// Serves both the list's signal and calls from code. It shows the controls the type uses: date,
// search and day count for the two hourly graphs, the comfort list for the rest and degree hours
// for the discomfort graph alone.
void HeatlensWindow::SetGraphType(int i) {
  if (type_->currentIndex() != i) {
    updating_ = true;
    type_->setCurrentIndex(i);
    updating_ = false;
  }
  ShowDateLabel();
  degreeHours_->setVisible(i == 2);
  date_->setVisible(i < 2);
  search_->setVisible(i < 2);
  comfort_->setVisible(i > 1);
  // isVisibleTo(this) gives the state the search button would have with the window shown, so the
  // day count and its label follow it even before the window is on screen.
  days_->setVisible(search_->isVisibleTo(this));
  daysLabel_->setVisible(search_->isVisibleTo(this));
  if (i > 1) return;  // the new graph is made by RECALCULATE
  results_.resultsReady = 1;
  results_.graphCode = i + 1;
  Recalculate();
  SetUpGraph();
}

// Rebuilds the data for the type in the list, then the summary, then the graph. fromButton is true
// only for the RECALCULATE button.
void HeatlensWindow::Recalculate(bool fromButton) {
  const int i = type_->currentIndex();
  // Compared before the switch, which overwrites graphCode. With graphCode 1 and item 3 chosen, 4
  // differs from 1 and the extent becomes automatic again; recalculating the same type keeps an
  // extent the user typed.
  if (i + 1 != results_.graphCode) results_.extentFixed = 0;
  results_.degreeHours = degreeHours_->isChecked() ? 1 : 0;
  switch (i) {
    case 0: results_.graphCode = kHourlyTemperatures; break;
    case 1: results_.CalcHourlyGains(); break;
    case 2: results_.CalcDiscomfort(); break;
    case 3: results_.CalcMonthlyLoads(); break;
    case 4: results_.CalcTemperatureDistribution(); break;
    // Items 5 to 9 give codes 6 to 10. The list index is also the buffer column, with 0 for all
    // spaces.
    default: results_.CalcMonthlyHourlyGains(i + 1, space_->currentIndex()); break;
  }
  // A negative index means no new choice: the selection is read from the list and the hide button
  // and summary are refreshed, but the drawing is left to SetUpGraph.
  SetSpace(-1);
  SetUpGraph();
  // After a press of the button the slider takes the focus, so the arrow keys step through the
  // days. Recalculations from other controls leave the focus alone.
  if (fromButton && date_->isVisible()) date_->setFocus();
}

// The common path for the slider, the searches and a fresh load. Days are held to 0..364, so 400
// becomes 364, and the slider is moved silently when it differs.
void HeatlensWindow::SetDay(int day) {
  results_.selectedDay = std::clamp(day, 0, kDays - 1);
  if (date_->value() != results_.selectedDay) {
    updating_ = true;
    date_->setValue(results_.selectedDay);
    updating_ = false;
  }
  dateLabel_->setText(DateText(results_.selectedDay + 1, 0));
  // On the manager tabs only the day and its label change; no graph is visible to recalculate.
  if (tabs_->currentIndex() == kDisplayTab) Recalculate();
}

void HeatlensWindow::SearchDay(int kind) { SetDay(results_.FindDay(kind)); }

void HeatlensWindow::SetComfortMode(int mode) {
  results_.comfortMode = std::clamp(mode, 0, 4);
  if (comfort_->currentIndex() != results_.comfortMode) {
    updating_ = true;
    comfort_->setCurrentIndex(results_.comfortMode);
    updating_ = false;
  }
  // These two graphs follow the comfort model at once. The others keep their picture until
  // RECALCULATE.
  if (results_.graphCode == kHourlyTemperatures || results_.graphCode == kTemperatureDistribution) Recalculate();
}

// Changes only how many days the graph spans, so the extents are redone without a recalculation.
void HeatlensWindow::SetDisplayDays(int days) {
  results_.displayDays = std::clamp(days, 1, 730);
  SetUpGraph();
}

// An index of 0 or more is a choice, by the user or by code, and redraws the graph. Recalculate
// passes -1 and draws afterwards itself.
void HeatlensWindow::SetSpace(int index) {
  const bool sender = index >= 0;
  if (sender && space_->currentIndex() != index) {
    updating_ = true;
    space_->setCurrentIndex(index);
    updating_ = false;
  }
  // A list without a current item reports -1; the earlier selection is then kept, so a column
  // index is never negative.
  if (space_->currentIndex() >= 0) results_.selectedSpace = space_->currentIndex();
  if (sender) Redraw();
  hideSpace_->setEnabled(results_.selectedSpace > 0);
  hideSpace_->setText(results_.IsSpaceShown(results_.selectedSpace) ? "Hide &Space" : "Show &Space");
  RefreshSummary();
}

// Builds the text for the hourly temperatures only. For another graph, before a load, or without
// at least one space beside the outside, the lines stay empty and the old summary is cleared.
void HeatlensWindow::RefreshSummary() {
  QStringList lines;
  const ThermalResultsClass& r = results_;
  if (r.graphCode == kHourlyTemperatures && r.resultsReady && r.spaceCount > 1) {
    const int day = r.selectedDay;
    lines << QString("HOURLY TEMPERATURES - %1 (%2)").arg(DateText(day + 1, 1)).arg(day + 1) << "";
    lines << "Selected: " + space_->currentText();
    // The ground temperature lies in the outside column and is taken from hour 0 to stand for the
    // day.
    lines << QString::fromUtf8("Ground Temperature:\t %1\u00B0C")
                 .arg(Printf("%0.1f", double(r.GetValue(0, day, 0, kGroundTemperature))));
    if (r.comfortMode > kNoComfort) {
      // The band reaches 1.75 either side of the day's neutral temperature: 23.0 gives 21.25 to
      // 24.75 before rounding to one decimal.
      const double tn = r.GetDayNeutralTemperature(day);
      lines << QString::fromUtf8("Comfort Band:\t%1\u00B0C - %2\u00B0C")
                   .arg(Printf("%0.1f", tn - kComfortHalfBand), Printf("%0.1f", tn + kComfortHalfBand));
    }
    if (r.selectedSpace == 0) {
      lines << "" << "Select a zone to display internal temperatures.";
    } else {
      lines << "" << "HOUR   \t INSIDE\tOUTSIDE\t  [DIFF]" << "-------\t-------\t-------\t--------";
      for (int h = 0; h < kHours; ++h) {
        const double in = r.GetValue(r.selectedSpace, day, h, kAirTemperature);
        const double out = r.GetValue(0, day, h, kAirTemperature);
        char text[96];
        // The difference is inside minus outside, so a warmer space is positive: 21.5 and 8.0 give
        // [ 13.5]. snprintf cuts a line too long for the buffer instead of writing past it.
        std::snprintf(text, sizeof text, "%02d\t%6.1f\t%6.1f\t [%5.1f]", h, in, out, in - out);
        lines << QString::fromLatin1(text);
      }
    }
  }
  summary_->setPlainText(lines.join('\n'));
  // Puts the cursor at the top, so the heading stays in view when the table is longer than the
  // box.
  summary_->moveCursor(QTextCursor::Start);
}

void HeatlensWindow::ToggleSpaceShown() {
  const int s = results_.selectedSpace;
  // Item 0 is all spaces together, so there is no single space to hide.
  if (s <= 0) return;
  results_.SetSpaceShown(s, results_.IsSpaceShown(s) ? 0 : 1);
  hideSpace_->setText(results_.IsSpaceShown(s) ? "Hide &Space" : "Show &Space");
  updating_ = true;
  // Bounded by the columns as well as the list's items, as the two counts are kept separately. The
  // loop begins at 1 to leave "All Spaces" alone.
  for (int i = 1; i < results_.spaceCount && i < space_->count(); ++i)
    space_->setItemText(i, results_.IsSpaceShown(i) ? QString("Space #%1").arg(i) : QString("Space #%1 - Hidden").arg(i));
  space_->setCurrentIndex(s);
  updating_ = false;
  Redraw();
}

// ------------------------------------------------------------------ the model manager

QLabel* HeatlensWindow::Label(const QString& name) const { return findChild<QLabel*>(name); }

// Uses the object names given in BuildManagerTab: "BLD" is "ButtonBLD" on the HTB2 tab and
// "EPButtonBLD" on the other. An unknown caption gives null.
QPushButton* HeatlensWindow::ModelButton(const QString& caption, bool energyPlusTab) const {
  return findChild<QPushButton*>((energyPlusTab ? "EPButton" : "Button") + caption);
}

void HeatlensWindow::Warn(const QString& caption, const QString& text) {
  box(QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void HeatlensWindow::LoadTopFile(const QString& path) {
  // The names in the model files are taken from the folder of the file that
  // names them, and the HTB2 programs start there: the program's own
  // current folder stays as it is.
  Label("LabelTopFile")->setText(path);
  // Each keyword is looked up by itself, so a missing building entry is reported and the services
  // entry is still read.
  for (const auto& [keyword, label] :
       {std::pair{kBuildingFileKeyword, "LabelBldFile"}, std::pair{kServicesFileKeyword, "LabelSrvFile"}}) {
    const ModelEntry e = FindModelFileEntry(S(path), keyword);
    if (e.found) Label(label)->setText(FromFile(ModelFilePath(S(path), e.name)));
    else Warn(Q(e.caption), FromFile(e.message));
  }
  // Moves the bold from the load button to the run button, which is the next step once a model is
  // loaded.
  QFont f = loadModel_->font();
  f.setBold(false);
  loadModel_->setFont(f);
  f.setBold(true);
  run_->setFont(f);
}

// Checks the name first, so an unusable one is refused before the user is asked about edited text.
// Each failure returns before the text view is touched, so the old text and file name stay
// together. True also means a successful hand-over to the external editor.
bool HeatlensWindow::OpenModelFile(const QString& path) {
  const std::string invalid = InvalidModelFileName(S(path));
  if (!invalid.empty()) {
    Warn("Heatlens: Load File", Q(invalid));
    return false;
  }
  // Ctrl is read as the button is pressed: the save question below may
  // come between, and the user lets go of Ctrl to answer it.
  const bool toEditor = modifiers() & Qt::ControlModifier;
  if (!QuerySaveFile()) return false;
  if (!FileExists(S(path))) {
    Warn("Heatlens: Load File", "ERROR: Specified file does not exist or could not be opened.\n" + path);
    return false;
  }
  if (toEditor) {
    if (!openInEditor(S(path))) {
      Warn("Heatlens: Load File", "ERROR: The text editor could not be started for:\n" + path);
      return false;
    }
    return true;
  }
  std::string text, why;
  // Reads at most the fixed limit for model files; when the reader gives a reason for refusing, it
  // is added to the warning.
  if (!ReadUserFile(S(path), kMaxModelFileBytes, text, &why)) {
    Warn("Heatlens: Load File", "ERROR: Specified file does not exist or could not be opened.\n" + path +
                                    (why.empty() ? QString() : "\nIt " + Q(why) + "."));
    return false;
  }
  memo_->setPlainText(FromFile(text));
  fileLabel_->setText(path);
  memo_->document()->setModified(false);
  // The document signals only a change of its modified flag, so the label is also set directly in
  // case the flag was already clear.
  SetFileLabelModified(false);
  return true;
}

// Finds the button's table row and opens the file it stands for. Two kinds return from within the
// switch: the topology file itself and the diary, which the user picks. The rest set source, the
// file in which the keyword is then looked up. An unknown caption does nothing.
void HeatlensWindow::PressModelButton(const QString& caption) {
  const std::vector<ModelFileButton>& table = ModelFileButtons();
  const auto it = std::find_if(table.begin(), table.end(), [&](const ModelFileButton& b) { return caption == b.caption; });
  if (it == table.end()) return;
  QString source;
  switch (it->source) {
    case ModelSource::kTopItself: OpenModelFile(Label("LabelTopFile")->text()); return;
    case ModelSource::kAsk: {
      // The diary lies beside the model: once a topology file is loaded the
      // dialog opens in its folder, where the model's names are read from.
      const QString top = Label("LabelTopFile")->text();
      // A text that begins with '[' is the label's notice that no file is selected, not a path.
      const QString start = top.startsWith('[') ? QString() : QFileInfo(top).absolutePath();
      const QString path = chooseOpen("Heatlens: Edit Diary File...", "HTB2 Diary File (*.dry *.DRY);;All Files (*)", start);
      if (!path.isEmpty()) OpenModelFile(path);
      return;
    }
    case ModelSource::kTopFile: source = Label("LabelTopFile")->text(); break;
    case ModelSource::kBuildingFile: source = Label("LabelBldFile")->text(); break;
    case ModelSource::kServicesFile: source = Label("LabelSrvFile")->text(); break;
  }
  const ModelEntry e = FindModelFileEntry(S(source), it->keyword);
  if (!e.found) {
    Warn(Q(e.caption), FromFile(e.message));
    return;
  }
  const QString path = FromFile(ModelFilePath(S(source), e.name));
  // Keeps the path labels current, because buttons whose entry lies in the building or services
  // file take their source from them.
  if (caption == "BLD") Label("LabelBldFile")->setText(path);
  if (caption == "SRV") Label("LabelSrvFile")->setText(path);
  OpenModelFile(path);
}

// ProcessorStart works out program, arguments and folder, or describes a problem, in which case
// nothing is started. True means the processor was started, not that it has finished.
bool HeatlensWindow::RunProcessor() {
  const ProgramStart start = ProcessorStart(S(HTB2Home()), launcher_, S(Label("LabelTopFile")->text()));
  if (!start.problem.empty()) {
    Warn("Heatlens: HTB2", FromFile(start.problem));
    return false;
  }
  if (!startProgram(start)) {
    Warn("Heatlens: HTB2", "ERROR: The HTB2 processor could not be started:\n" + Q(start.program));
    return false;
  }
  return true;
}

bool HeatlensWindow::RunSchemeEditor() {
  const QString top = Label("LabelTopFile")->text();
  // Without a usable topology file there is no building entry to look up, so the label's text is
  // checked first.
  if (!InvalidModelFileName(S(top)).empty()) {
    Warn("Heatlens: Load File", kInvalidModelFileMessage);
    return false;
  }
  const ModelEntry e = FindModelFileEntry(S(top), kBuildingFileKeyword);
  if (!e.found) {
    Warn(Q(e.caption), FromFile(e.message));
    return false;
  }
  // Passes the building file's name as the topology file writes it, not the resolved path the
  // labels show.
  const ProgramStart start = SchemeStart(S(HTB2Home()), launcher_, S(top), e.name);
  if (!start.problem.empty()) {
    Warn("Heatlens: HTB2", FromFile(start.problem));
    return false;
  }
  if (!startProgram(start)) {
    Warn("Heatlens: HTB2", "ERROR: The scheme editor could not be started:\n" + Q(start.program));
    return false;
  }
  return true;
}

void HeatlensWindow::LocateHtb2Folder() {
  const QString path = chooseOpen("Heatlens: Select HTB2 Main Executable...",
                                  "HTB2 Executable (*.EXE *.exe);;All Files (*)", HTB2Home() + "/" + kProcessorProgram);
  if (path.isEmpty()) return;
  // Only the folder of the chosen file is kept; the name of the executable picked does not matter.
  // SaveSettings stores the folder when the window closes.
  htb2Bin_->setText(QFileInfo(path).absolutePath());
}

void HeatlensWindow::LoadModelWithDialog() {
  const QString top = Label("LabelTopFile")->text();
  const QString path = chooseOpen("Heatlens: Load File...", "HTB2 Model File (*.TOP *.top);;All Files (*)",
                                  top.startsWith('[') ? QString() : top);
  if (!path.isEmpty()) OpenFileByType(path);
}

// ------------------------------------------------------------------ the text view as an editor

void HeatlensWindow::SetFileLabelModified(bool modified) {
  // Only the slant changes: italic means the text differs from what was last loaded or saved.
  QFont f = fileLabel_->font();
  f.setItalic(modified);
  fileLabel_->setFont(f);
}

// True means the caller may replace or drop the text. Cancel gives false, and Yes gives the result
// of SaveFile, so a dismissed file dialog or a failed write also stops the caller.
bool HeatlensWindow::QuerySaveFile() {
  if (!memo_->document()->isModified()) return true;
  const QMessageBox::StandardButton answer =
      box(QMessageBox::Question, "Heatlens: Load File", "The current file has been modified.\n\nSave changes?",
          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) return SaveFile();
  return answer == QMessageBox::No;
}

void HeatlensWindow::NewFile() {
  if (!QuerySaveFile()) return;
  memo_->clear();
  memo_->document()->setModified(false);
  // With an empty label the next SaveFile asks for a name.
  fileLabel_->clear();
  SetFileLabelModified(false);
}

bool HeatlensWindow::WriteMemo(const QString& path) {
  QString text = memo_->toPlainText();
  // Ends the last line with a newline when it has none: "abc" is written as "abc" and a newline,
  // while an empty text stays an empty file.
  if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
  // One byte for each character, mirroring the way FromFile turned the file's bytes into text.
  const QByteArray bytes = text.toLatin1();
  std::string error;
  if (!WriteFileAtomically(S(path), std::string_view(bytes.constData(), std::size_t(bytes.size())), &error)) {
    Warn("Heatlens: Save To File", "ERROR: The file could not be saved:\n" + path + "\n" + Q(error));
    return false;
  }
  return true;
}

// The file label holds the target path; an empty one makes this ask. The modified mark is cleared
// only after the write has succeeded, so a failed save still brings up the question later.
bool HeatlensWindow::SaveFile() {
  QString path = fileLabel_->text();
  if (path.isEmpty()) {
    path = chooseSave("Heatlens: Save To File...", "All Files (*)", "");
    if (path.isEmpty()) return false;
    fileLabel_->setText(path);
  }
  if (path.size() < 2) return false;
  if (!WriteMemo(path)) return false;
  // An edited topology file may name other building and services files, so the labels are read
  // again. An entry not found is passed over without a warning here, unlike in LoadTopFile.
  if (HasFileExtension(S(path), ".top")) {
    for (const auto& [keyword, label] :
         {std::pair{kBuildingFileKeyword, "LabelBldFile"}, std::pair{kServicesFileKeyword, "LabelSrvFile"}}) {
      const ModelEntry e = FindModelFileEntry(S(path), keyword);
      if (e.found) Label(label)->setText(FromFile(ModelFilePath(S(path), e.name)));
    }
  }
  memo_->document()->setModified(false);
  SetFileLabelModified(false);
  return true;
}

bool HeatlensWindow::SaveFileAs() {
  const QString path = chooseSave("Heatlens: Save To File...", "All Files (*)", fileLabel_->text());
  if (path.isEmpty()) return false;
  // SaveFile takes its path from the label, so the new name has to be there before the call.
  fileLabel_->setText(path);
  return SaveFile();
}

bool HeatlensWindow::HelpButton() {
  const QString page = Q(SharedDataFolder()) + "/help/tools/heatlens.htm";
  // The page is tested first and opened only if it is a file; either failure gives the same
  // warning, with the path that was tried.
  if (!QFileInfo(page).isFile() || !OpenDocument(S(page))) {
    Warn("Heatlens", "ERROR: Couldn't open the help page '" + page + "'.");
    return false;
  }
  return true;
}

}  // namespace heatlens
