#pragma once
// The window of the OpenGL view: the drawing panel with the camera tabs
// under it, the settings pages and buttons on the right, the view tool bar,
// the status line, the view's menus and the redraw timer. It takes what it
// shows from a narrow host (the model, the sun, the model canvas's camera,
// messages, dropped files, the main window) and draws with the program's
// one renderer, which outlives it.
#include <QFont>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/work_feedback.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_camera_views.h"
#include "opengl/gl_scene.h"
#include "opengl/gl_scene_source.h"
#include "opengl/gl_settings.h"

class GLAnalysisAnimation;
class GLDateTimeControls;
class GLPanel;
class GLSettingsPanel;
class LibraryClass;
class GLStencilShadows;
class GLSunPaths;
class MessageSink;
class Model3DClass;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTabWidget;
class QToolButton;
class SunPositionClass;

// What the window needs from the program.
struct GLViewHost {
  Model3DClass* model = nullptr;  // required
  SunPositionClass* sun = nullptr;  // the site's sun (a pick on a sun path sets its date or time)
  // The model canvas's camera and grid colour, taken at the first show.
  std::function<GLStartCamera()> startCamera;
  // Questions and errors (without one they go to the log).
  MessageSink* messages = nullptr;
  // Files dropped on the window: the main window opens or imports them.
  std::function<void(const std::vector<std::string>&)> dropFiles;
  // Ctrl+Tab: the main window to the front.
  std::function<void()> raiseMainWindow;
  // The model canvas's drawing colour (reloaded by reason 8005).
  std::function<int32_t()> canvasDrawingColour;
  // The value display flags of the model view (2 cones here, 4 colours).
  std::function<int()> valueDisplayFlags;
  // The analysis grid's box when a grid exists; whether rays exist.
  std::function<bool(Vector3D&, Vector3D&)> gridBox;
  std::function<bool()> raysExist;
  // The sun-path diagram shows data that the view can show over the model.
  std::function<bool()> sunPathDataAvailable;
  // The user's choice of sky points scattered afresh on every drawing.
  std::function<bool()> randomSkyPoints;
  // The element library that camera views are stored in (none: no camera tabs
  // beyond the model's own view).
  LibraryClass* library = nullptr;
  // The model changed by a camera made or moved here (the program's
  // interface event 285 for a new zone, and the model view redrawn).
  std::function<void(int event)> modelChanged;
  // Esc during long passes; none: the program's own.
  WorkFeedback* feedback = nullptr;
  QWidget* mainWindow = nullptr;
  // The site dialog (the program's command 9010) and the main window's
  // latitude and longitude texts, which the Analysis page mirrors.
  std::function<void()> siteDialog;
  std::function<void(std::string& latitude, std::string& longitude)> siteLabels;
  // The element dialog on an element (the program's command 7010 with -1);
  // after it the window's RefreshEditedCamera runs.
  std::function<void(int element)> editElement;
  // Selects one object alone and makes it current; deletes the selection
  // (through the model's undo-recording operations).
  std::function<void(int object)> selectObject;
  std::function<void()> deleteSelection;
  // The main window's grid base edit (a length) and its ray controls: the
  // track bar's maximum and tick frequency and the time label.
  std::function<float()> gridBase;
  std::function<void(float)> showGridBase;
  std::function<void(int& maximum, int& frequency)> rayTrackBar;
  std::function<void(const std::string&)> showRayTime;
  // The ray track bar put at a fraction of its range without acting on it,
  // while the view moves the particles (its slider or its animation).
  std::function<void(float fraction)> showRayPosition;
  // Rays generated (the acoustics' generation): 1 when done.
  std::function<int()> generateRays;
  // The base name of animation frames (false: cancelled).
  std::function<bool(std::string& base)> chooseFramesName;
  // Opens a help topic (F1: the help of the settings page shown).
  std::function<void(const std::string& topic)> showHelp;
};

// Hooks of the parts that other work adds to the window (the settings
// pages, camera tabs, sun paths, sliders); each is optional.
struct GLWindowHooks {
  std::function<void()> updateSettingsControls;  // after the settings pages were filled
  std::function<void()> rebuildCameraTabs;
  std::function<void()> syncAnimationSlider;
  // A press on the daily sun path (near and far pick points, mode): true
  // when the path was hit.
  std::function<bool(const Vector3D&, const Vector3D&, int)> pickSunPath;
  // The wheel over a shown animation slider: true when the slider took it.
  std::function<bool(int delta, Qt::KeyboardModifiers mods)> wheelOnSlider;
  std::function<bool()> sunPathDataShown;
  // The animation slider's position (fraction, tag): 1 when it moved.
  std::function<int(float, int)> setSliderPosition;
  // The camera of the tab shown stored into it, and put back from it.
  std::function<void()> storeCamera;
  std::function<void()> restoreCamera;
  // The rays' own legend in the overlay (the acoustics' ray manager).
  std::function<void(DrawGLClass&)> rayLegend;
  // The rays and particles in the scene (1 drawn, 0 Esc); the ray manager plugs in here.
  std::function<int(DrawGLClass&, int reason)> drawRays;
  // Seconds the camera transitions follow; unset, a steady clock.
  std::function<double()> transitionClock;
};

class OpenGLWindow : public QMainWindow, public GLSceneHost {
  Q_OBJECT
 public:
  static constexpr int kDeferredRedrawMs = 250;
  static constexpr int kDragStepMs = 5;
  static constexpr int kManyObjects = 3000;
  static constexpr const char* kDisplayHelpTopic = "technical/panels/ogl_display.htm";
  static constexpr const char* kAnalysisHelpTopic = "technical/panels/ogl_analysis.htm";

  OpenGLWindow(DrawGLClass& renderer, GLViewHost host, QWidget* parent = nullptr);
  ~OpenGLWindow() override;

  // --- The pass and the redraw requests.
  int RenderScene(int reason);
  // A paint: now, or 250 ms later with shadows shown.
  void PanelPaint();
  // At once with fewer than 3,000 shown objects or Shift held, else 250 ms later.
  void RedrawSoon();
  QTimer& RedrawTimer() { return redrawTimer_; }

  // --- Life cycle.
  void FirstShow();
  // Reads the model into the view (objects, rays, grid) without moving the camera.
  void Activate();
  // The next activation repeats the first show (a model was loaded while hidden).
  void MarkForFullShow() { needsFullShow_ = -1; }
  bool Ready() const { return ready_; }
  void ResetOpenGL();
  // Asks, then stores the display settings and font as the start-up values.
  void StoreDefaultSettings();
  void ApplyGLFont();
  // F1: the help topic of the settings page shown.
  void ShowPageHelp();

  // --- Status line.
  void ShowStatus(int kind, const char* text) override;
  std::string StatusState() const;
  std::string StatusText() const;
  // The status line's text, in the window's own font.
  QLabel* StatusLabel() const { return statusText_; }
  // The font that measures the overlay's text: the view's face, its height + 1.
  const QFont& MeasureFont() const { return measureFont_; }

  // --- Navigation.
  void ViewKey(int code);
  void Fit(bool fromSunViewButton = false);
  void Straighten();
  void LookAtCentre();
  // "&Reset To Model View" on the model's tab: the camera from the model
  // canvas again, reached through the view transition.
  void ResetToModelView();
  // The view menu's reset item: the model view on tab 0, else the tab's camera.
  void ResetCamera();

  // --- The Analysis page's date, time and place, and its animations.
  // The sun moved (295 time, 296 date): the controls follow and a view
  // that depends on the sun is redrawn.
  void SunMoved(int event);
  bool IsSunDependent() const;
  GLDateTimeControls& DateTime() { return *dateTime_; }
  GLAnalysisAnimation& AnalysisAnimation() { return *animation_; }
  // The view's own run of the acoustic particles (save frames, direction).
  int AnimateRays(bool saveFrames, int direction);
  // GLSceneHost.
  bool ModelGeometryHidden() const override;
  bool GridHoldsCfdCells() const override;

  // --- Camera views (tabs under the view).
  void RebuildCameraTabs();
  // Refreshes the tabs keeping the shown camera's tab (tab 0 when it went).
  void RefreshCameraTabs();
  int CameraTabObject(int tab) const;
  // The camera's view (colours only: colours, field of view and clipping).
  void ApplyCameraObject(int object, bool coloursOnly);
  // Stores the view into a camera (-1: a new one, named by the user);
  // settings only keeps the camera's nodes where they are.
  void StoreCameraView(int object, bool settingsOnly);
  // "Sa&ve Changes": the view into the shown camera tab's camera.
  void UpdateCamera();
  // The tabs' menu (right click): the context tab is the camera tab under
  // the mouse, else the shown camera tab, else 0.
  void PrepareTabMenu(int tabUnderMouse);
  QMenu* TabMenu() const { return tabMenu_; }
  void SetContextTab(int tab) { contextTab_ = tab; }
  // "&Edit...": the camera's element in the element dialog (asking first
  // to save a changed view); after it RefreshEditedCamera.
  void EditCamera();
  void RefreshEditedCamera();
  // "&Delete...": the camera object after a question.
  void DeleteCamera();
  // "&Select Camera In Model".
  void SelectCamera();
  const GLViewRecord& StoredModelView() const { return storedModelView_; }

  // --- Sun animations: a pass through the hours of the day or the days of
  // the year (a second call stops a running one).
  void AnimateSun(bool annual);
  bool SunAnimating() const { return sunAnimating_; }
  // A view projection of the menu (F5 to F8) or of the tool bar.
  void SetViewProjection(int code, bool fromToolButton);
  void ToggleOrthoPerspective();
  void OptimiseDepth();
  void SetMouseMode(int mode);
  int SetCameraModified(int flag);
  bool CameraModified() const { return cameraModified_; }
  // The view's context menu as it opens.
  void PrepareViewMenu();
  // The Display and Analysis pages from the renderer's settings.
  void UpdateSettingsControls();
  GLSettingsPanel& Settings() { return *settings_; }
  QCheckBox* AutoApplyBox() const { return autoApply_; }
  QPushButton* ApplyButton() const { return apply_; }

  // --- Pictures.
  // Saves or copies (kinds 4, 5, 2): 1 done, 0 failed (reported).
  int SaveImage(const std::string& file, int kind);
  void CopyAsBitmap();
  void SaveToDisk();

  // --- Parts for the program, the hooks and the tests.
  DrawGLClass& Renderer() { return gl_; }
  GLScene& Scene() { return *scene_; }
  GLStencilShadows& Shadows() { return *shadows_; }
  GLSunPaths& SunPaths() { return *sunPaths_; }
  int SunPathMode() const { return sunPathMode_; }
  GLPanel* Panel() const { return panel_; }
  QTabBar* CameraTabs() const { return tabs_; }
  QTabWidget* Pages() const { return pages_; }
  QMenu* ViewMenu() const { return viewMenu_; }
  QMenu* EscapeMenu() const { return escapeMenu_; }
  QMenu* CopyMenu() const { return copyMenu_; }
  QAction* ToggleAction() const { return toggle_; }
  GLWindowHooks& Hooks() { return hooks_; }
  int ShownObjectCount() const { return shownObjects_; }
  int AnimationSpeed() const { return animationSpeed_; }
  void SetAnimationSpeed(int speed) { animationSpeed_ = std::clamp(speed, 1, 12); }
  int ContextTab() const { return contextTab_; }
  void SetBusyGuard(int value) { busyGuard_ = value; }
  bool ViewHasFocus() const;
  void FocusView();
  // The view's context could not be made (shown once).
  bool ContextFailed() const;

  // GLSceneHost.
  int BusyGuard() const override { return busyGuard_; }
  bool Animating() const override { return animating_; }
  bool SunPathDataShown() const override { return hooks_.sunPathDataShown && hooks_.sunPathDataShown(); }
  int ValueDisplayFlags() const override { return host_.valueDisplayFlags ? host_.valueDisplayFlags() : 4; }
  int32_t CanvasDrawingColour() const override {
    return host_.canvasDrawingColour ? host_.canvasDrawingColour() : 0x808080;
  }
  void RepaintNow() override;
  void PassFinished() override { contextTab_ = 0; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void BuildPanel();
  void BuildRightPanel();
  void BuildSettingsPages();
  void DrawLegends(DrawGLClass& gl);
  void CameraTabChanged(int index);
  void BuildMenus();
  void BuildTabMenu();
  void BuildToolBar();
  void ContextInitialised();
  void PanelMousePress(QMouseEvent* e);
  void PanelMouseMove(QMouseEvent* e);
  void PanelMouseRelease(QMouseEvent* e);
  void PanelWheel(QWheelEvent* e);
  bool KeyDown(QKeyEvent* e);
  bool KeyUp(QKeyEvent* e);
  bool Shortcut(QKeyEvent* e);
  void TimerTick();
  void MoveToView(const GLViewRecord& goal);
  bool SunPathsShown() const;
  void ShowError(const std::string& text);
  KeyModifiers Modifiers() const;

  DrawGLClass& gl_;
  GLViewHost host_;
  GLWindowHooks hooks_;
  WorkFeedback ownFeedback_;
  // The feedback of the work inside a frame (over the program's or the own).
  std::unique_ptr<WorkFeedback> frameFeedback_;
  ModelSceneSource source_;
  std::unique_ptr<GLScene> scene_;
  std::unique_ptr<GLStencilShadows> shadows_;
  std::unique_ptr<GLSunPaths> sunPaths_;
  int lastSunPick_ = 0;  // 1 an hour, 2 a day
  std::vector<GLCameraTab> cameraTabs_;
  GLViewRecord storedModelView_;  // the model's own view while a camera is shown (view mode < 0: never kept)
  int shownTab_ = 0;
  bool sunAnimating_ = false;
  bool stopSunAnimation_ = false;
  int loopsRunning_ = 0;  // the sun, grid and ray animations under way
  GLPanel* panel_ = nullptr;
  QWidget* surround_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QCheckBox* autoApply_ = nullptr;
  QPushButton* apply_ = nullptr;
  QToolButton* fitButton_ = nullptr;
  QToolButton* clipboardButton_ = nullptr;
  QLabel* statusState_ = nullptr;
  QLabel* statusText_ = nullptr;
  QFont measureFont_;
  QMenu* viewMenu_ = nullptr;
  QMenu* escapeMenu_ = nullptr;
  QMenu* copyMenu_ = nullptr;
  QMenu* mouseModeMenu_ = nullptr;
  QAction* toggle_ = nullptr;
  std::vector<QAction*> optionItems_;
  QAction* resetCameraItem_ = nullptr;
  QAction* updateCameraItem_ = nullptr;
  // The program's message routine, passed through so that the view comes
  // back to the front after each box or prompt it asked (the boxes belong
  // to the main window, which a window manager raises with them).
  std::unique_ptr<MessageSink> frontMessages_;
  std::unique_ptr<GLSettingsPanel> settings_;
  std::unique_ptr<GLDateTimeControls> dateTime_;
  std::unique_ptr<GLAnalysisAnimation> animation_;
  QMenu* tabMenu_ = nullptr;
  QAction* tabUpdateItem_ = nullptr;
  QAction* tabEditItem_ = nullptr;
  QAction* tabDeleteItem_ = nullptr;
  QAction* tabSelectItem_ = nullptr;
  QAction* tabSeparator_ = nullptr;
  QAction* cfdItem_ = nullptr;
  QAction* viewEditItem_ = nullptr;
  QAction* viewDeleteItem_ = nullptr;
  QAction* viewSelectItem_ = nullptr;
  bool ownSunChange_ = false;
  int menuTab_ = 0;    // the camera tab the tabs' menu or the view menu acts on
  int editedTab_ = 0;  // the camera tab whose element is in the element dialog
  QTimer redrawTimer_;

  int busyGuard_ = 0;
  int animationSpeed_ = 4;
  bool cameraModified_ = false;
  int contextTab_ = 0;
  bool animating_ = false;
  int shownObjects_ = 0;
  int sunPathMode_ = 0;
  bool sunPathHit_ = false;
  int needsFullShow_ = -1;  // the first activation runs the first show
  bool ready_ = false;
  bool antiAliasMemo_ = false;
  bool contextReported_ = false;
  bool firstShown_ = false;
  bool perspectiveIcon_ = true;  // the toggle shows perspective (else orthographic)
};
