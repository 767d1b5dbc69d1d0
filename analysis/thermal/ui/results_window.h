#pragma once
// "ORIELUX: Graphical Results": one graph and, below it, six pages
// (Thermal Analysis, Solar Exposure, Material Costs, Resource Consumption,
// Reverberation Times, Acoustic Response), each with its controls and a
// memo. The window is the frame: the graph panel with mouse navigation, the
// side buttons (zoom, copy, store for comparison, save results, legend,
// scale menu), the date search menu, help, placement and closing. The
// pages plug in by index (ResultsPage) and their painters by graph code
// (ResultsGraph::SetPainter); a page not plugged in shows an empty graph.
#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "analysis/thermal/results_graph.h"

class DrawingImage;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QSplitter;
class QTabWidget;
class QToolButton;
class TTEVPanel;

namespace olx::app {

// A page of the window: what it does when shown, and its help topic.
class ResultsPage {
 public:
  virtual ~ResultsPage() = default;
  // The page became the active one: refill its controls from the engine
  // and the model, set its graph code and apply the extents.
  virtual void PageShown() = 0;
  // The page is left for another (its results are kept by the window).
  virtual void PageLeft() {}
  // Whether the results kept for the page still show after a calculation
  // on another page replaced the engine's: the cost and resource pages
  // show only what the engine holds, so theirs are dropped.
  virtual bool KeepsResultsOverOtherRuns() const { return true; }
  // The results of every page were dropped (another model): the page lets
  // go of any results it keeps itself.
  virtual void ResultsForgotten() {}
  // The help topic of the page, a path in the help set.
  virtual std::string HelpTopic() const = 0;
  // The window was shown (the thermal page restores its comfort choices).
  virtual void WindowShown() {}
  // The date track bar of the page moved to the graph day (the date search).
  virtual void DateChanged() {}
};

// What the window asks of the program; every member may be empty.
struct ResultsWindowHost {
  std::function<int(int command, int argument)> doCommand;
  std::function<void(const std::string& topic)> showHelp;
  // A text prompt (title, prompt, text in and out): false when cancelled.
  std::function<bool(const std::string& title, const std::string& prompt, std::string& text)> inputText;
  // The status bar's detail text.
  std::function<void(const std::string& detail)> status;
  // A message box with OK.
  std::function<void(const std::string& text)> message;
  // The weather file dialog ("Weather Data File..."); 1 when loaded.
  std::function<int()> loadClimate;
  // Brings the main window to the front (Ctrl+Tab).
  std::function<void()> raiseMainWindow;
  // The colour-scale dialog with the range: the kind chosen, -1 cancelled;
  // the range in and out.
  std::function<int(int kind, float& minimum, float& maximum)> customScale;
  // The save dialog of "&Save to Disk...": the path and the chosen filter
  // (1 SVG, 2 bitmap, 3 JPEG, 4 all), false when cancelled.
  std::function<bool(std::string& path, int& filter)> chooseImageFile;
  // The print dialog: true to print on the printer it set up.
  std::function<bool(QPrinter& printer)> choosePrinter;
};

class TFormGraph : public QWidget {
 public:
  TFormGraph(ResultsGraph& graph, ResultsWindowHost host, QWidget* parent = nullptr);
  ~TFormGraph() override;

  ResultsGraph& Graph() { return graph_; }
  ResultsWindowHost& Host() { return host_; }

  // Puts a page's controls and memo in place of the empty page `index`;
  // the window owns the widget, not the logic.
  void SetPage(int index, QWidget* widget, ResultsPage* page);
  ResultsPage* Page(int index) const { return pages_[std::size_t(index)]; }
  // A page's memo (each page keeps one).
  QPlainTextEdit* Memo(int index) const { return memos_[std::size_t(index)]; }
  void SetMemo(int index, QPlainTextEdit* memo) { memos_[std::size_t(index)] = memo; }

  // 1 Solar Exposure, 2 Material Costs, 3 Resource Consumption,
  // 4 Reverberation Times, 5 Acoustic Response, any other Thermal Analysis.
  void ShowPage(int page);
  int ActivePage() const;
  // Refreshes the active page (the model changed, a page was shown).
  void PageControlGraphChange();
  // Another model was started or opened: every page's results, tables and
  // comparison belong to the model before and are dropped; the page shown
  // (when the window is) shows its empty graph again.
  void ForgetResults();
  void SetGraphExtents() { graph_.SetGraphExtents(); }
  void Redraw() { graph_.Redraw(); }

  // The side buttons and menus.
  void ZoomIn();
  void ZoomOut();
  void ZoomFit();
  void StoreForComparison();
  void ToggleLegend();
  void SaveResults();
  // "Copy as &Metafile" (kind 1) / "Copy as &Bitmap" (kind 2); 1 when copied.
  int CopyGraph(int kind);
  // "&Save to Disk..." and "Send to &Printer..."; 1 when done.
  int SaveGraphImage();
  int PrintGraph(QPrinter* printer = nullptr);
  // Lays the window out and draws its graph at the window's size without
  // putting it on screen, when it has never been shown: until then the
  // graph is its least size and blank, so a picture saved of it would be.
  void LayOutUnshown();
  // The scale menu: "&Set Graph Scale..." (asks), "&Lock Scale" and
  // "Custo&mise Scale...". Which items the menu shows for the graph code.
  void SetGraphScale();
  void ToggleScaleLock();
  void CustomiseScale();
  void UpdateScaleMenu();
  // The date search: the extreme day of the kind becomes the graph day.
  void SearchDate(int kind);
  // The help topic of the active page.
  void ShowHelp();

  // Fields of the form.
  bool solarWarningMarker = false;
  bool centreOnOpen = true;

  // Controls.
  TTEVPanel* PanelGraph = nullptr;
  DrawingImage* ImageGraph = nullptr;
  QSplitter* SplitterGraph = nullptr;
  QTabWidget* PageControlGraph = nullptr;
  QToolButton* SpeedButtonZoomIn = nullptr;
  QToolButton* SpeedButtonZoomFit = nullptr;
  QToolButton* SpeedButtonZoomOut = nullptr;
  QToolButton* SpeedButtonCopy = nullptr;
  QToolButton* SpeedButtonStore = nullptr;
  QToolButton* SpeedButtonSave = nullptr;
  QToolButton* SpeedButtonLegend = nullptr;
  QToolButton* SpeedButtonGraph = nullptr;
  QMenu* PopupMenuCopyClip = nullptr;
  QMenu* PopupMenuScale = nullptr;
  QMenu* MenuSearch = nullptr;
  QAction* MenuScaleCustomise = nullptr;
  QAction* MenuLineColor = nullptr;
  QAction* MenuScaleSet = nullptr;
  QAction* MenuScaleLock = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool everShown_ = false;
  bool leftForModal_ = false;  // the last loss of the keyboard was to a modal box or dialog
  QElapsedTimer inactiveSince_;
  // Longer than the window manager's bounce takes on a busy machine, shorter
  // than a look at the model.
  static constexpr int kBriefAbsenceMs = 1000;
  void BuildSideButtons(QWidget* side);
  // The page whole and the graph at least its least height above it: the
  // window grows within its screen when the two need more than it has.
  void FitGraphAndPage();
  void GraphResized();
  void MouseDown(Qt::MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp();
  void TabChanged(int index);

  ResultsGraph& graph_;
  ResultsWindowHost host_;
  std::array<ResultsPage*, kResultsPageCount> pages_{};
  std::array<QPlainTextEdit*, kResultsPageCount> memos_{};
  // Each page's results, kept while another page is shown.
  std::array<PageResults, kResultsPageCount> kept_;
  // The engine's results as the shown page found them, to tell whether a
  // calculation ran while it was shown.
  PageResults entry_;
  int shownPage_ = -1;
  bool changingPage_ = false;
  int dragBits_ = 0;
  int pageHeight_ = 0;  // the page's height as the user left it
  bool fitted_ = false;  // the page and the graph were fitted once
};

// "File > Save Results": the file of the results the engine holds.
inline constexpr const char* kSaveResultsTitle = "Save Results";

}  // namespace olx::app
