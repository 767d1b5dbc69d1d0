#pragma once
// The Analysis page's animation of what the view shows: the one slider
// (tag 1 moves the grid plane through its volume, 2 the acoustic
// particles), the animation menus of the two groups (forwards, backwards,
// back and forth, saving frames, the slider, the volume and legend
// options), the view menu's CFD highlighting and the section plane's
// clip-axis menu. The animation loops belong to the grid and the ray
// store; this part starts, stops and mirrors them.
#include <QObject>

#include <functional>
#include <string>

class DrawGLClass;
class BaseGridClass;
class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;

// What the animations ask of the window and the program.
struct GLAnimationHost {
  std::function<void(int kind, const char* text)> status;
  std::function<void()> redraw;
  std::function<bool()> ctrlHeld;
  std::function<bool()> altHeld;
  // The model's command state (a running script or animation is above 0).
  std::function<int()> commandState;
  // The analysis grid when one exists (it has nodes).
  std::function<BaseGridClass*()> grid;
  // The grid animation (start, saving frames, direction tag); default: the
  // grid's own loop drawing through the view.
  std::function<int(float start, bool save, int direction)> animateGrid;
  // The main window's grid base edit: read and written as a length.
  std::function<float()> gridBase;
  std::function<void(float)> showGridBase;
  // The question before changing a grid that holds results: true for OK.
  std::function<bool()> confirmGridChange;
  // The model view draws the grid again (the slider moved its plane or
  // changed its values).
  std::function<void()> redrawModelView;
  // The acoustic rays: whether a run is going (and stopping it), a run
  // (saving, direction), the particles at a fraction of the longest path,
  // the animation distance and longest path, the main window's ray time
  // label and its ray track bar's maximum and tick frequency.
  std::function<bool()> raysRunning;
  std::function<void()> stopRays;
  std::function<int(bool save, int direction)> animateRays;
  std::function<int()> rayDisplayMode;
  std::function<void(float fraction)> setRayPosition;
  std::function<float()> rayDistance;
  std::function<float()> longestPath;
  std::function<void(const std::string&)> showRayTime;
  std::function<void(int& maximum, int& frequency)> rayTrackBar;
  // The keys go back to the view (its hidden focus).
  std::function<void()> focusView;
};

class GLAnalysisAnimation : public QObject {
 public:
  static constexpr int kGrid = 1, kRays = 2;
  static constexpr int kSaveFrames = -99;

  // The slider and menus join the two animate buttons' groups; the clip
  // button joins the section plane's row.
  GLAnalysisAnimation(DrawGLClass& gl, GLAnimationHost host, QPushButton* gridButton, QPushButton* raysButton,
                      QCheckBox* sectionBox, QSlider* sectionBar, QWidget* clipButtonParent);
  ~GLAnalysisAnimation() override;

  // --- The animation menu of a group (tag 1 grid, 2 rays).
  void OpenAnimateMenu(int tag);
  void PrepareAnimateMenu();
  void PrepareVolumeMenu();
  // Forwards 0, backwards 1, back and forth -1, saving frames -99.
  void Animate(int itemTag);
  // "&Use Interactive Slider": shows the slider in the menu's group or hides it.
  void ToggleSlider();
  // The slider's position from the data it moves.
  void SyncAnimationSlider();
  // The slider moved by the user.
  void SliderChanged();
  // The main window moves the slider while an animation runs: 1 when it moved.
  int SetSliderPosition(float fraction, int tag);
  // A wheel turn while the slider is shown: true when the slider takes it
  // (the camera then stays). A turn away from the user (positive delta)
  // moves towards the start. Grid: Shift half a page, Ctrl one, else a
  // line; rays: Shift a line, Ctrl the particles a tenth of a step without
  // the slider, else one. Nothing while the window moves the slider or the
  // data are not shown.
  bool Wheel(int delta, bool shift, bool ctrl);

  // --- CFD cells (the view menu's sub-menu).
  void CfdItem(int tag);
  void PrepareCfdMenu();
  int HighlightMask() const { return highlightMask_; }
  int CfdDisplayFlags() const { return cfdFlags_; }
  bool ModelGeometryHidden() const { return hideGeometry_; }
  // The remembered clip axis (the section box's tag) and a clip-axis item.
  int RememberedAxis() const;
  void ClipAxis(int tag);
  void PrepareClipMenu();

  QSlider* Slider() const { return slider_; }
  QMenu* AnimateMenu() const { return animateMenu_; }
  QMenu* CfdMenu() const { return cfdMenu_; }
  QMenu* ClipMenu() const { return clipMenu_; }
  QToolButton* ClipButton() const { return clipButton_; }
  int MenuTag() const { return menuTag_; }
  void SetMenuTag(int tag) { menuTag_ = tag; }
  bool Animating() const { return animating_ != 0; }

 private:
  QPushButton* GroupButton(int tag) const { return tag == kGrid ? gridButton_ : raysButton_; }
  void RestoreButton(QPushButton* button);
  void MoveSectionBar(int value);

  DrawGLClass& gl_;
  GLAnimationHost host_;
  QPushButton* gridButton_;
  QPushButton* raysButton_;
  QCheckBox* sectionBox_;
  QSlider* sectionBar_;
  QSlider* slider_ = nullptr;
  QMenu* animateMenu_ = nullptr;
  QMenu* volumeMenu_ = nullptr;
  QAction* sliderItem_ = nullptr;
  QAction* volumeItem_ = nullptr;
  QAction* volumeSeparator_ = nullptr;
  QAction* cubesItem_ = nullptr;
  QAction* slicesItem_ = nullptr;
  QAction* clipItem_ = nullptr;
  QAction* legendItem_ = nullptr;
  QAction* fontItem_ = nullptr;
  QMenu* cfdMenu_ = nullptr;
  QAction* geometryItem_ = nullptr;
  QMenu* clipMenu_ = nullptr;
  QToolButton* clipButton_ = nullptr;
  int menuTag_ = kGrid;
  int sliderTag_ = 0;  // 1 grid, 2 rays, -1 while the window moves it
  int animating_ = 0;  // -1 while a question about the grid is open
  int highlightMask_ = 0;
  int cfdFlags_ = 0;
  bool hideGeometry_ = false;
};
