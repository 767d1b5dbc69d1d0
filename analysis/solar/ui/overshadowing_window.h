#pragma once
// The non-modal window "ORIELUX: Overshadowing": the sun-path diagram of the
// site for the selected (or locked) surface, with its kinds, highlights and
// overlays, the sun dragged with the mouse (Shift: the date only, Alt: the
// time only), zoom and pan, the shading calculation of the surface, loading
// the shading tables, exporting the shading data, and copying, printing and
// saving the picture (PNG, bitmap, JPEG, SVG, PDF).
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "analysis/solar/overshadowing.h"
#include "analysis/solar/sun_path_drawing.h"
#include "common/draw2d.h"

class AnalysisClass;
class DrawingImage;
class Model3DClass;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPrinter;
class QToolButton;
class ShadingTableSet;
class SimpleLegendClass;
class SunPositionClass;
struct SunPathDiagram;

// What the window needs of the program. Every member is optional except
// model, sun, diagram, legend and tables.
struct OvershadowingHost {
  Model3DClass* model = nullptr;
  AnalysisClass* analysis = nullptr;  // the shading calculation
  SunPositionClass* sun = nullptr;
  SunPathDiagram* diagram = nullptr;
  SimpleLegendClass* legend = nullptr;
  ShadingTableSet* tables = nullptr;
  SunPathColours colours;
  int skyModel = 0;
  // The sky model and the shadow display flags as they are now (the
  // lighting dialog and the Shadow Options menu change them while the
  // window is open); without them, skyModel above and no flags.
  std::function<int()> currentSkyModel;
  std::function<std::int32_t()> shadowFlags;
  std::function<std::string()> modelPath;
  // The sun was moved here: the program's date and time controls follow.
  std::function<void()> sunChanged;
  std::function<void(const std::string&)> status;
  // Runs a numbered command of the program (the adjacency run).
  std::function<int(int command)> runCommand;
  // The program's time and date step commands (a quarter hour and a week
  // each way), which the diagram's keys run as the main window's spinners do.
  std::function<void(int direction)> stepTime;
  std::function<void(int direction)> stepDate;
  // A file name from the user ("" cancelled); filter index out (0 based).
  std::function<std::string(const std::string& title, const std::string& filter, int* filterIndex)> saveFileName;
  // A yes/no question; true for yes.
  std::function<bool(const std::string& text)> ask;
  std::function<void(const std::string& text)> message;
  // Opens a written text file for the user.
  std::function<void(const std::string& path)> openFile;
  // The window is closing (the program keeps its place).
  std::function<void()> closing;
  // A printer chosen by the user, or null when cancelled.
  std::function<QPrinter*()> choosePrinter;
  // The program's colour-scale choice with a value range (the custom-scale
  // command): the chosen kind, or negative when cancelled; the range is
  // edited in place.
  std::function<int(int kind, float* maximum, float* minimum)> customScale;
  // Opens a topic of the program's help.
  std::function<void(const std::string& topic)> showHelp;
  // The year's solar stress on the diagram's grid after the shading of the
  // object (stress modes 1..3); 0 when it could not run.
  std::function<int(SunPathDiagram& diagram, int object)> solarStress;
  // "Display &Annual Sun Path" was switched (the model view's annual
  // figure follows the same flag).
  std::function<void()> annualChanged;
  // The user's setting of the sky-subdivision points (flag 512 follows it
  // at every redraw, so a change in the preferences shows at once).
  std::function<bool()> exactPoints;
  // The user's colours as they are now (a change in the preferences shows
  // at the next redraw); without it `colours` stays.
  std::function<SunPathColours()> currentColours;
};

// The print titles of the File menu's "&Print Graph..." and the copy menu's
// "Send to &Printer...".
inline constexpr const char* kPrintGraphTitle = "Sun Path Diagram";
inline constexpr const char* kSendToPrinterTitle = "Sun-Path Diagram";

// The help topic of the window.
inline constexpr const char* kSunPathHelpTopic = "technical/dialog-boxes/sun-path-diag.htm";

class OvershadowingWindow : public QWidget {
  Q_OBJECT
 public:
  explicit OvershadowingWindow(OvershadowingHost host, QWidget* parent = nullptr);
  ~OvershadowingWindow() override;

  // The full redraw: background, overshadowing pass, body; the lock button
  // follows.
  void RedrawDiagram();
  // The sun moved elsewhere (date or time edits): the marker follows.
  void SunMoved();
  void SetKind(int kind);
  void SetHighlight(int highlight);
  void ToggleFlag(int flag);
  void ToggleLock();
  void ZoomIn();
  void ZoomOut();
  void ZoomToFit();
  // The surface shading dialog, then the sky grid of the shown surface.
  // With `ask` false the dialog is skipped (tests, scripts).
  int CalculateShading(bool ask = true);
  int LoadTables();
  // "" asks for the name and the kind. Kinds: 0 the HTB2 shading mask of
  // the shown surface, 1 the surface shading data (only with calculated
  // shading), -1 the latter when calculated, else the former. 1 written.
  // `openAfter` false for a script's export: the file is only written.
  int ExportShadingData(const std::string& path = "", int kind = -1, bool openAfter = true);
  // The legend's colour scale and range through the host's custom-scale
  // command; 1 changed, 0 cancelled.
  int CustomiseScale();
  void ShowHelp();
  // Kinds of SaveImageKind; 1 or 2 on success.
  int CopyPicture(int kind);
  // By extension: .svg, .bmp, .jpg, .png, .pdf. 1 on success.
  int SavePicture(const std::string& path);
  // The print job is named by the title (the program's name before it).
  int PrintDiagram(QPrinter* printer, const char* title = kSendToPrinterTitle);
  // Prints on the host's printer, or on the one chosen in the print dialog
  // (which starts from Printer(), kept for the run).
  void PrintOnChosenPrinter(const char* title);
  QPrinter& Printer();

  // The sun drag and the view drag as the mouse handler drives them.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
  void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int x, int y);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);

  Draw2DClass& Drawing() { return drawing_; }
  DrawingImage* Image() const { return image_; }
  QMenu* DisplayMenu() const { return displayMenu_; }
  QMenu* FileMenu() const { return fileMenu_; }
  OvershadowingPass& Pass() { return *pass_; }
  SunPathPainter& Painter() { return *painter_; }
  const std::string& LastStatus() const { return lastStatus_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetupDrawing();
  void Status(const std::string& text);
  void UpdateMenus();
  void DrawBody(int full);
  // The analysis settings' sky model as it is now.
  int SkyModel() const;

  OvershadowingHost host_;
  Draw2DClass drawing_;
  std::unique_ptr<SunPathPainter> painter_;
  std::unique_ptr<OvershadowingPass> pass_;
  DrawingImage* image_ = nullptr;
  QMenu* displayMenu_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* copyMenu_ = nullptr;
  QToolButton* lock_ = nullptr;
  QActionGroup* kinds_ = nullptr;
  QActionGroup* highlights_ = nullptr;
  bool draggingSun_ = false;
  bool draggingView_ = false;
  bool viewMoved_ = false;
  int lastX_ = -1, lastY_ = -1;
  std::string lastStatus_;
  QLabel* status_ = nullptr;  // the diagram's status line (its warning)
  std::unique_ptr<QPrinter> printer_;
};
