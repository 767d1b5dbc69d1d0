#include "analysis/thermal/ui/results_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <utility>

#include "analysis/thermal/thermal_engine.h"
#include "commands/command_ids.h"
#include "common/drawing_output.h"
#include "common/evaluator.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/widgets/dialog_owner.h"
#include "common/widgets/drawing_panel.h"
#include "common/widgets/window_place_widget.h"
#include "common/window_place.h"
#include "model/model3d.h"

namespace olx::app {

namespace {

const char* const kPageCaptions[kResultsPageCount] = {" &Thermal Analysis ",    " &Solar Exposure ",
                                                      " &Material Costs ",      " Resource &Consumption",
                                                      " Re&verberation Times ", "&Acoustic Response"};
// The help of a page that is not built yet (its page names its own topic).
const char* const kResultsHelpIndex = "technical/dialog-boxes/index.htm";

// The extreme-day searches of the date search menu, by tag (a separator
// after every second item).
const char* const kSearchItems[9] = {"&Hottest Day (Peak)",  "Hottest Day (Average)", "Coldest Day (Peak)",
                                     "Coldest Day (Average)", "Brightest Sunny Day",   "Most Overcast Day",
                                     "Strongest Wind Gust",   "Most Windy Day",        "&Least Windy Day"};

// A memo of a page: fixed font, no wrapping, both scroll bars.
QPlainTextEdit* NewMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo->setObjectName("Memo");
  return memo;
}

// The least height of the graph: below it the curves and their keys are
// a strip that cannot be read.
constexpr int kLeastGraphHeight = 240;
// The window's size when none is stored, within the screen.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 680;

// For the scope of a box or dialog the window opens: the box stands over
// the window (not over the main window), and the window, when it was the
// active one, is in front and active again once the box is gone (a window
// manager may hand the focus to the main window instead).
class BoxOverWindow {
 public:
  explicit BoxOverWindow(QWidget* window) : owner_(window), window_(window), active_(window->isActiveWindow()) {}
  ~BoxOverWindow() {
    if (!active_ || !window_->isVisible()) return;
    window_->raise();
    window_->activateWindow();
  }
  BoxOverWindow(const BoxOverWindow&) = delete;
  BoxOverWindow& operator=(const BoxOverWindow&) = delete;

 private:
  ScopedDialogOwner owner_;
  QWidget* window_;
  bool active_;
};

// The page height when none was stored: by the screen's density.
int DefaultPageHeight() {
  const QScreen* s = QGuiApplication::primaryScreen();
  const double dpi = s ? s->logicalDotsPerInch() : 96.0;
  return dpi > 110.0 ? 225 : dpi > 100.0 ? 200 : 167;
}

}  // namespace

TFormGraph::TFormGraph(ResultsGraph& graph, ResultsWindowHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), graph_(graph), host_(std::move(host)) {
  setObjectName("FormGraph");
  setWindowTitle("ORIELUX: Graphical Results");
  {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(kDefaultWidth, kDefaultHeight);
    resize(std::min(kDefaultWidth, room.width()), std::min(kDefaultHeight, room.height()));
  }
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  SplitterGraph = new QSplitter(Qt::Vertical, this);
  outer->addWidget(SplitterGraph, 1);
  PanelGraph = new TTEVPanel(SplitterGraph);
  PanelGraph->setObjectName("PanelGraph");
  PanelGraph->setFocusPolicy(Qt::StrongFocus);
  auto* panelLayout = new QVBoxLayout(PanelGraph);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  ImageGraph = new DrawingImage(PanelGraph);
  ImageGraph->setObjectName("ImageGraph");
  ImageGraph->setMinimumSize(120, 80);
  panelLayout->addWidget(ImageGraph);
  PageControlGraph = new QTabWidget(SplitterGraph);
  PageControlGraph->setObjectName("PageControlGraph");
  SplitterGraph->addWidget(PanelGraph);
  SplitterGraph->addWidget(PageControlGraph);
  SplitterGraph->setStretchFactor(0, 1);
  SplitterGraph->setStretchFactor(1, 0);
  for (int i = 0; i < kResultsPageCount; ++i) {
    auto* page = new QWidget(PageControlGraph);
    auto* layout = new QHBoxLayout(page);
    memos_[std::size_t(i)] = NewMemo(page);
    layout->addWidget(memos_[std::size_t(i)]);
    PageControlGraph->addTab(page, kPageCaptions[i]);
  }
  auto* side = new QWidget(this);
  BuildSideButtons(side);
  outer->addWidget(side);

  // The stored place, page height and legend margin.
  const std::string place = ReadSetting(orielux_settings::kGraphWindow);
  int v[4] = {};
  if (place.size() > 3 && ParseWindowPlace(place.c_str(), v) == 4 && v[2] > 1 && v[3] > 1) {
    ApplyWindowPlace(this, QRect(v[0], v[1], v[2], v[3]));
    centreOnOpen = false;
  }
  int height = 0;
  if (std::sscanf(ReadSetting(orielux_settings::kGraphHeight).c_str(), "%d", &height) != 1 || height < 167)
    height = DefaultPageHeight();
  SplitterGraph->setSizes({std::max(200, this->height() - height), height});
  pageHeight_ = height;
  float legend = 3.0f;
  if (std::sscanf(ReadSetting(orielux_settings::kGraphLegend).c_str(), "%f", &legend) == 1 && std::isfinite(legend))
    graph_.form.legendMargin = legend;

  // The drawing.
  DrawCanvas& canvas = ImageGraph->Canvas();
  canvas.font.pointSize = 7;
  graph_.drawing.AttachImage(&canvas, ImageGraph);
  graph_.Setup();
  ImageGraph->onResize = [this](DrawingImage*) { GraphResized(); };
  ImageGraph->onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) { MouseDown(b, x, y); };
  ImageGraph->onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { MouseMove(x, y); };
  ImageGraph->onMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { MouseUp(); };
  ImageGraph->installEventFilter(this);
  PanelGraph->installEventFilter(this);
  connect(PageControlGraph, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
  auto* fit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
  connect(fit, &QShortcut::activated, this, [this] { ZoomFit(); });
  auto* main = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  main->setContext(Qt::WindowShortcut);
  connect(main, &QShortcut::activated, this, [this] {
    if (host_.raiseMainWindow) host_.raiseMainWindow();
  });
}

TFormGraph::~TFormGraph() {
  graph_.drawing.AttachImage(nullptr, nullptr);
}

void TFormGraph::BuildSideButtons(QWidget* side) {
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto button = [&](const char* name, const char* text, const char* hint) {
    auto* b = new QToolButton(side);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(28, 26);
    layout->addWidget(b);
    return b;
  };
  SpeedButtonZoomIn = button("SpeedButtonZoomIn", "+", "Zoom In.");
  SpeedButtonZoomFit = button("SpeedButtonZoomFit", "[ ]", "Zoom to Fit.");
  SpeedButtonZoomOut = button("SpeedButtonZoomOut", "-", "Zoom Out.");
  SpeedButtonCopy = button("SpeedButtonCopy", "Cp", "Copy to Clipboard.");
  layout->addSpacing(8);
  SpeedButtonStore = button("SpeedButtonStore", "St", "Store current graph for comparison");
  SpeedButtonSave = button("SpeedButtonSave", "Sv", "Save full results to disk");
  SpeedButtonLegend = button("SpeedButtonLegend", "Lg", "Show legend");
  SpeedButtonGraph = button("SpeedButtonGraph", "Sc", "Configure graph scale");
  layout->addStretch(1);
  connect(SpeedButtonZoomIn, &QToolButton::clicked, this, [this] { ZoomIn(); });
  connect(SpeedButtonZoomFit, &QToolButton::clicked, this, [this] { ZoomFit(); });
  connect(SpeedButtonZoomOut, &QToolButton::clicked, this, [this] { ZoomOut(); });
  connect(SpeedButtonStore, &QToolButton::clicked, this, [this] { StoreForComparison(); });
  connect(SpeedButtonSave, &QToolButton::clicked, this, [this] { SaveResults(); });
  connect(SpeedButtonLegend, &QToolButton::clicked, this, [this] { ToggleLegend(); });

  PopupMenuCopyClip = new QMenu(this);
  connect(PopupMenuCopyClip->addAction("Copy as &Metafile"), &QAction::triggered, this, [this] { CopyGraph(1); });
  connect(PopupMenuCopyClip->addAction("Copy as &Bitmap"), &QAction::triggered, this, [this] { CopyGraph(2); });
  PopupMenuCopyClip->addSeparator();
  connect(PopupMenuCopyClip->addAction("Send to &Printer..."), &QAction::triggered, this, [this] { PrintGraph(); });
  connect(PopupMenuCopyClip->addAction("&Save to Disk..."), &QAction::triggered, this, [this] { SaveGraphImage(); });
  connect(SpeedButtonCopy, &QToolButton::clicked, this, [this] {
    PopupMenuCopyClip->popup(SpeedButtonCopy->mapToGlobal(SpeedButtonCopy->rect().topRight()));
  });

  PopupMenuScale = new QMenu(this);
  MenuScaleCustomise = PopupMenuScale->addAction("Custo&mise Scale...");
  MenuLineColor = PopupMenuScale->addSeparator();
  MenuScaleSet = PopupMenuScale->addAction("&Set Graph Scale...");
  MenuScaleLock = PopupMenuScale->addAction("&Lock Scale");
  MenuScaleLock->setCheckable(true);
  connect(MenuScaleCustomise, &QAction::triggered, this, [this] { CustomiseScale(); });
  connect(MenuScaleSet, &QAction::triggered, this, [this] { SetGraphScale(); });
  connect(MenuScaleLock, &QAction::triggered, this, [this] { ToggleScaleLock(); });
  connect(PopupMenuScale, &QMenu::aboutToShow, this, [this] { UpdateScaleMenu(); });
  connect(SpeedButtonGraph, &QToolButton::clicked, this, [this] {
    PopupMenuScale->popup(SpeedButtonGraph->mapToGlobal(SpeedButtonGraph->rect().topRight()));
  });

  MenuSearch = new QMenu(this);
  for (int tag = 0; tag < 9; ++tag) {
    if (tag == 2 || tag == 4 || tag == 6 || tag == 8) MenuSearch->addSeparator();
    connect(MenuSearch->addAction(kSearchItems[tag]), &QAction::triggered, this, [this, tag] { SearchDate(tag); });
  }
}

void TFormGraph::SetPage(int index, QWidget* widget, ResultsPage* page) {
  if (index < 0 || index >= kResultsPageCount) return;
  QWidget* old = PageControlGraph->widget(index);
  const bool current = PageControlGraph->currentIndex() == index;
  changingPage_ = true;
  PageControlGraph->removeTab(index);
  // A page taller than the room left under the graph scrolls rather than
  // pushing the graph into a strip.
  auto* scroll = new QScrollArea(PageControlGraph);
  scroll->setObjectName(widget->objectName() + "Scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(widget);
  PageControlGraph->insertTab(index, scroll, kPageCaptions[index]);
  if (current) PageControlGraph->setCurrentIndex(index);
  changingPage_ = false;
  delete old;
  pages_[std::size_t(index)] = page;
  if (QPlainTextEdit* memo = widget->findChild<QPlainTextEdit*>()) memos_[std::size_t(index)] = memo;
}

int TFormGraph::ActivePage() const { return std::max(0, PageControlGraph->currentIndex()); }

void TFormGraph::ShowPage(int page) {
  const int index = page >= 1 && page <= 5 ? page : 0;
  changingPage_ = true;
  PageControlGraph->setCurrentIndex(index);
  changingPage_ = false;
  FitGraphAndPage();
  PageControlGraphChange();
}

void TFormGraph::FitGraphAndPage() {
  auto* scroll = qobject_cast<QScrollArea*>(PageControlGraph->currentWidget());
  QWidget* content = scroll && scroll->widget() ? scroll->widget() : PageControlGraph->currentWidget();
  if (!content) return;
  if (layout()) layout()->activate();
  // The page's controls whole: their least height, the tabs and the frame.
  const int frame = PageControlGraph->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, PageControlGraph);
  const int wanted = content->minimumSizeHint().height() + PageControlGraph->tabBar()->sizeHint().height() + 2 * frame + 2;
  const int handle = SplitterGraph->handleWidth();
  int total = SplitterGraph->height();
  const QList<int> sizes = SplitterGraph->sizes();
  int page = fitted_ && sizes.size() > 1 ? sizes[1] : std::max(pageHeight_, wanted);
  if (fitted_ && page >= wanted && total - handle - page >= kLeastGraphHeight) return;  // both fit as they are
  fitted_ = true;
  if (total - handle - wanted < kLeastGraphHeight) {
    // Taller, as far as the screen allows.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int room = s ? s->availableGeometry().height() - std::max(0, frameGeometry().height() - height()) : height();
    const int grown = std::min(room, height() + kLeastGraphHeight + wanted + handle - total);
    if (grown > height()) {
      total += grown - height();
      resize(width(), grown);
    }
  }
  // The page whole; the graph the rest, never below its least height (on a
  // screen too small for both the page scrolls).
  page = std::max(page, wanted);
  if (total - handle - page < kLeastGraphHeight) page = std::max(wanted / 3, total - handle - kLeastGraphHeight);
  SplitterGraph->setSizes({std::max(0, total - handle - page), page});
}

void TFormGraph::TabChanged(int) {
  if (changingPage_) return;
  // A page chosen by its tab gets its controls whole, as one opened by a
  // command does: a taller page than the one before would otherwise hide
  // its lowest buttons below the fold.
  if (isVisible()) FitGraphAndPage();
  PageControlGraphChange();
}

void TFormGraph::PageControlGraphChange() {
  const int page = ActivePage();
  ThermalAnalysisClass& e = graph_.engine;
  if (page != shownPage_) {
    // The page left keeps its results; the page shown gets its own back,
    // so showing one page never wipes another's graph or comparison.
    if (shownPage_ >= 0) {
      // A calculation on the page left replaced the engine's results: the
      // pages that show only what the engine holds have none left.
      if (ResultsReplaced(entry_, e))
        for (int p = 0; p < kResultsPageCount; ++p)
          if (p != shownPage_ && pages_[std::size_t(p)] && !pages_[std::size_t(p)]->KeepsResultsOverOtherRuns())
            kept_[std::size_t(p)] = PageResults{};
      KeepPageResults(e, graph_.form, kept_[std::size_t(shownPage_)]);
      if (ResultsPage* left = pages_[std::size_t(shownPage_)]) left->PageLeft();
    }
    // A page with none of its own yet starts empty: it never shows the
    // results of the page before under its own title.
    if (!RestorePageResults(e, graph_.form, kept_[std::size_t(page)])) ClearPageResults(e, graph_.form);
    KeepPageResults(e, graph_.form, entry_);
    shownPage_ = page;
  }
  if (ResultsPage* p = pages_[std::size_t(page)]) {
    p->PageShown();
    return;
  }
  // A page that is not built: its graph with the axes only.
  e.graphCode = page == kPageReverberation ? kGraphReverberation : 46;
  e.resultState = 0;
  graph_.SetGraphExtents();
}

void TFormGraph::ForgetResults() {
  for (int p = 0; p < kResultsPageCount; ++p) {
    kept_[std::size_t(p)] = PageResults{};
    if (QPlainTextEdit* memo = memos_[std::size_t(p)]) memo->clear();
    if (ResultsPage* page = pages_[std::size_t(p)]) page->ResultsForgotten();
  }
  ClearPageResults(graph_.engine, graph_.form);
  KeepPageResults(graph_.engine, graph_.form, entry_);
  if (isVisible()) PageControlGraphChange();
}

void TFormGraph::GraphResized() {
  graph_.clientWidth = ImageGraph->width();
  graph_.clientHeight = ImageGraph->height();
  ImageGraph->Canvas().Resize(std::max(1, ImageGraph->width()), std::max(1, ImageGraph->height()));
  graph_.drawing.AttachImage(&ImageGraph->Canvas(), ImageGraph);
  if (graph_.engine.graphCode == kGraphCosts) graph_.SetGraphExtents();
  else {
    graph_.FitView();
    graph_.Redraw();
  }
}

void TFormGraph::ZoomIn() {
  graph_.drawing.ViewKey(10, 0);
  graph_.Redraw();
}
void TFormGraph::ZoomOut() {
  graph_.drawing.ViewKey(11, 0);
  graph_.Redraw();
}
void TFormGraph::ZoomFit() {
  graph_.FitView();
  graph_.Redraw();
}

void TFormGraph::StoreForComparison() {
  if (graph_.StoreForComparison()) graph_.Redraw();
}

void TFormGraph::ToggleLegend() {
  graph_.form.legendMargin = graph_.form.legendMargin > 2.0f ? 1.5f : 3.0f;
  graph_.SetGraphExtents();
}

void TFormGraph::SaveResults() {
  const BoxOverWindow box(this);  // the save dialog and the boxes that may follow
  if (host_.doCommand) host_.doCommand(cmd::kSaveResults, -1);
}

int TFormGraph::CopyGraph(int kind) {
  const BoxOverWindow box(this);  // a failure's box
  return SaveImage(graph_.drawing, windowTitle(), kind == 1 ? kCopyVector : kCopyPicture) ? 1 : 0;
}

int TFormGraph::SaveGraphImage() {
  const BoxOverWindow box(this);  // the file dialog and any failure's box
  std::string path;
  int filter = 0;
  if (!host_.chooseImageFile || !host_.chooseImageFile(path, filter) || path.empty()) return 0;
  const int kind = filter == 1 ? kVectorFile : filter == 3 ? kJpegFile : kPictureFile;
  if (!SaveImage(graph_.drawing, QString::fromStdString(path), kind)) return 0;
  if (host_.status)
    host_.status(filter == 1 ? "Graph saved as metafile." : filter == 3 ? "Graph saved as JPEG." : "Graph saved as bitmap.");
  return 1;
}

int TFormGraph::PrintGraph(QPrinter* printer) {
  QPrinter own;
  QPrinter* p = printer ? printer : &own;
  const BoxOverWindow box(this);
  if (!printer && host_.choosePrinter && !host_.choosePrinter(own)) return 0;
  return Print(graph_.drawing, "ORIELUX: Graphical Results", p);
}

void TFormGraph::UpdateScaleMenu() {
  const int code = graph_.engine.graphCode;
  MenuScaleLock->setChecked(graph_.engine.scaleLock != 0);
  bool set = false;
  for (int c : {2, 3, 4, 20, 30, 40, 45, 46, 47, 50}) set = set || c == code;
  MenuScaleSet->setVisible(set);
  MenuScaleCustomise->setVisible(!set);
  MenuLineColor->setVisible(!set);
}

void TFormGraph::ToggleScaleLock() { graph_.engine.scaleLock = 1 - (graph_.engine.scaleLock ? 1 : 0); }

void TFormGraph::SetGraphScale() {
  if (!host_.inputText) return;
  const BoxOverWindow box(this);
  ThermalAnalysisClass& e = graph_.engine;
  const bool acoustic = ActivePage() == kPageAcoustic;
  char text[64];
  std::snprintf(text, sizeof text, "%0.2f", double(acoustic ? e.graphMinimum : e.graphMaximum));
  std::string answer = text;
  if (!host_.inputText("Graph", acoustic ? "Enter minimum graph level:" : "Enter extents of graph:", answer)) return;
  ExpressionEvaluator evaluator;
  const double value = evaluator.EvaluateText(answer);
  if (evaluator.GetError()) return;
  if (acoustic) graph_.SetScaleMinimum(value);
  else graph_.SetScaleMaximum(value);
}

void TFormGraph::CustomiseScale() {
  if (!host_.customScale) return;
  const BoxOverWindow box(this);
  ThermalAnalysisClass& e = graph_.engine;
  float minimum = e.graphMinimum, maximum = e.graphMaximum;
  const int kind = host_.customScale(SimpleLegendClass::GetColourScale(), minimum, maximum);
  if (kind < 0) return;
  SimpleLegendClass::SetColourScale(kind);
  e.graphMinimum = minimum;
  e.graphMaximum = maximum;
  e.scaleLock = 1;
  graph_.SetGraphExtents();
}

void TFormGraph::SearchDate(int kind) {
  ThermalAnalysisClass& e = graph_.engine;
  e.SetGraphDay(e.FindExtremeDay(kind));
  for (ResultsPage* p : pages_)
    if (p) p->DateChanged();
  e.resultState = 0;
  graph_.Redraw();
}

void TFormGraph::ShowHelp() {
  const int page = ActivePage();
  const std::string topic = pages_[std::size_t(page)] ? pages_[std::size_t(page)]->HelpTopic() : kResultsHelpIndex;
  if (host_.showHelp) host_.showHelp(topic);
}

void TFormGraph::MouseDown(Qt::MouseButton button, int x, int y) {
  PanelGraph->setFocus();
  if (button == Qt::LeftButton) {
    dragBits_ |= 1;
  } else {
    dragBits_ |= 2;
    graph_.form.viewDragging = true;
    graph_.drawing.DragView(x, y, 0);
  }
}

void TFormGraph::MouseMove(int x, int y) {
  if ((dragBits_ & 2) && graph_.drawing.DragView(x, y, 1)) graph_.Redraw();
}

void TFormGraph::MouseUp() {
  const bool viewDrag = (dragBits_ & 2) != 0;
  dragBits_ = 0;
  graph_.form.viewDragging = false;
  const ThermalAnalysisClass& e = graph_.engine;
  if (viewDrag && ((e.graphCode == kGraphSolarYear && e.resultState == 3) || e.graphCode == kGraphAcousticResponse))
    graph_.Redraw();
}

bool TFormGraph::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && (watched == ImageGraph || watched == PanelGraph)) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFormGraph::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  event->accept();
  // Only while the graph has the keyboard, so a turn over the pages scrolls them.
  if (delta == 0 || !PanelGraph->hasFocus()) return;
  if (delta > 0) ZoomIn();
  else ZoomOut();
}

void TFormGraph::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }

void TFormGraph::LayOutUnshown() {
  if (everShown_ || isVisible()) return;
  // Shown off the screen and hidden again: Qt lays out (and so sizes the
  // graph of) a window only as it is shown.
  setAttribute(Qt::WA_DontShowOnScreen, true);
  show();
  hide();
  setAttribute(Qt::WA_DontShowOnScreen, false);
  everShown_ = false;  // the user has still not seen it: it opens as a first time
}

void TFormGraph::showEvent(QShowEvent* event) {
  everShown_ = true;
  QWidget::showEvent(event);
  FitGraphAndPage();
  for (ResultsPage* p : pages_)
    if (p) p->WindowShown();
}

void TFormGraph::changeEvent(QEvent* event) {
  // The solar warning is asked again once the user has been elsewhere; the
  // window's own boxes and dialogs (modal) hand the keyboard back without
  // the user having left, and so does the window manager's brief bounce to
  // the main window as those close.
  if (event->type() == QEvent::ActivationChange) {
    if (!isActiveWindow()) {
      leftForModal_ = QApplication::activeModalWidget() != nullptr;
      inactiveSince_.start();
    } else {
      const bool bounced = inactiveSince_.isValid() && inactiveSince_.elapsed() < kBriefAbsenceMs;
      if (!std::exchange(leftForModal_, false) && !bounced) solarWarningMarker = false;
    }
  }
  QWidget::changeEvent(event);
}

void TFormGraph::closeEvent(QCloseEvent* event) {
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    WriteSetting(orielux_settings::kGraphWindow, FormatWindowPlace(StoredPlaceOf(this)));
  const QList<int> sizes = SplitterGraph->sizes();
  if (sizes.size() > 1 && sizes[1] > 0) pageHeight_ = sizes[1];
  char text[32];
  std::snprintf(text, sizeof text, "%d", sizes.size() > 1 ? sizes[1] : 0);
  WriteSetting(orielux_settings::kGraphHeight, text);
  std::snprintf(text, sizeof text, "%0.1f", double(graph_.form.legendMargin));
  WriteSetting(orielux_settings::kGraphLegend, text);
  if (graph_.engine.resultState == 765) graph_.engine.resultState = 0;
  event->accept();
}

}  // namespace olx::app
