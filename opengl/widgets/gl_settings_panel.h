#pragma once
// The Display and Analysis pages of the OpenGL window: every control edits
// a value of the renderer's current view record, its display flags or the
// renderer's options. A change applies at once while "&Automatically Apply
// Changes" is ticked, else on "&Apply Changes"; it redraws only when the
// picture changes (outline settings only while outlines are shown, fog,
// contrast and section only while they are on; the six interactive options
// never). The pages only mirror the renderer: UpdateSettingsControls fills
// them again after a camera switch, a fit or a preset.
#include <QObject>

#include <cstdint>
#include <functional>

#include "opengl/draw_gl.h"

class LengthUnits;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class QWidget;

// What the pages ask of their window.
struct GLSettingsHost {
  // The window's busy guard (nonzero: the handlers do nothing).
  std::function<int()> busyGuard;
  std::function<void(int)> setBusyGuard;
  // A full frame now; a frame now or 250 ms later (many objects, no Shift).
  std::function<void()> redraw;
  std::function<void()> redrawSoon;
  // Fits the view (from the sun when the sender is "View From Sun Pos").
  std::function<void(bool fromSunView)> fit;
  // Marks the shown camera tab's camera changed.
  std::function<void()> cameraModified;
  // Ctrl and Shift held now.
  std::function<bool()> ctrlHeld;
  // The window's animation speed (1..12) and daily sun path mode.
  std::function<int()> animationSpeed;
  std::function<void(int)> setAnimationSpeed;
  std::function<void(int)> setSunPathMode;
  // Whether an analysis grid exists and rays exist.
  std::function<bool()> gridExists;
  std::function<bool()> raysExist;
  // Whether the sun-path diagram has data to show over the model.
  std::function<bool()> sunPathDataAvailable;
  // The colour dialog: true with the chosen colour (0x00BBGGRR).
  std::function<bool(int32_t&)> chooseColour;
  // "Store as Global Default..." and "&Reset OpenGL Canvas" of the presets' menu.
  std::function<void()> storeDefaults;
  // "&Hourly" and "&Annual": the sun animations (a second click stops them).
  std::function<void()> animateHourly;
  std::function<void()> animateAnnual;
  std::function<void()> resetCanvas;
  // The " Camera Views " group's buttons: a new camera from the view, the
  // view stored into the shown camera, the clipping distances worked out.
  std::function<void()> newCamera;
  std::function<void()> updateCamera;
  std::function<void()> optimiseDepth;
  // After every fill (the sliders of the animations follow).
  std::function<void()> filled;
  const LengthUnits* units = nullptr;  // default: the program's
};

class GLSettingsPanel : public QObject {
 public:
  GLSettingsPanel(DrawGLClass& renderer, GLSettingsHost host, QWidget* displayPage, QWidget* analysisPage,
                  QCheckBox* autoApply, QPushButton* apply);
  ~GLSettingsPanel() override;

  // The panel from the renderer's settings (the busy guard held meanwhile).
  void UpdateSettingsControls();
  // A control's change (sender: the control, or the apply button).
  void ApplyChanges(QObject* sender);
  // The display presets by tag: 1-5 and 101-103.
  void ApplyPreset(int tag);
  // A spin box's step on the edit beside it (+1 up, -1 down).
  void StepEdit(QLineEdit* edit, int direction);
  // What the window's activation brings in line with the model: the
  // analysis boxes' enabling and ticks (grid, rays, sun-path data) and the
  // windows' shadow box, which shadows on the view switch off.
  void ShowAnalysisAvailability();
  // The six " Interactive Display " boxes from the options (after the
  // view menu's option items changed them).
  void ShowInteractiveOptions();
  // The "Near Clip" and "Far Clip" boxes from the view (after a new depth range).
  void ShowDepthRange();

  QWidget* DisplayPage() const { return displayPage_; }
  QWidget* AnalysisPage() const { return analysisPage_; }
  QMenu* PresetMenu() const { return presetMenu_; }
  // The controls by their names ("CheckBoxJitter", "EditLineWidth", ...).
  QWidget* Control(const char* name) const;
  // The parts the window's animations and section menu join.
  QPushButton* AnimateGridButton() const { return animateGrid_; }
  QPushButton* AnimateRaysButton() const { return animateRays_; }
  QCheckBox* SectionBox() const { return section_; }
  QSlider* SectionBar() const { return sectionBar_; }
  // "Sa&ve Changes": enabled exactly while the shown camera was changed.
  QPushButton* UpdateCameraButton() const { return updateCamera_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Interactive {
    QCheckBox* box;
    int32_t option;
    bool inverted;
  };
  void BuildDisplayPage();
  void BuildAnalysisPage();
  QLineEdit* LengthEdit(QWidget* parent, const char* name, const char* spinName, const char* label,
                        const char* hint, class QGridLayout* grid, int row);
  QToolButton* Toggle(QWidget* parent, const char* name, const char* caption);
  void ChooseColour(bool foreground);
  void ShowColour(QPushButton* panel, int32_t colour);
  float Length(const QLineEdit* edit) const;
  void SetLength(QLineEdit* edit, float millimetres);
  float LimitToDiagonal(QLineEdit* edit, float value);
  void TrackBarChanged(QSlider* bar);
  bool AutoApply() const;
  const LengthUnits& Units() const;

  DrawGLClass& gl_;
  GLSettingsHost host_;
  QWidget* displayPage_;
  QWidget* analysisPage_;
  QCheckBox* autoApply_;
  QPushButton* apply_;
  QMenu* presetMenu_ = nullptr;

  QPushButton* foreground_ = nullptr;
  QPushButton* background_ = nullptr;
  QCheckBox* surface_ = nullptr;
  QRadioButton* surfaceModes_[4] = {};
  QCheckBox* outline_ = nullptr;
  QRadioButton* outlineModes_[4] = {};
  QLineEdit* lineWidth_ = nullptr;
  QCheckBox* aliasing_ = nullptr;
  QCheckBox* zoomScale_ = nullptr;
  QCheckBox* jitterBox_ = nullptr;
  QLineEdit* lines_ = nullptr;
  QLineEdit* jitter_ = nullptr;
  QCheckBox* segmentsBox_ = nullptr;
  QLineEdit* segment_ = nullptr;
  QCheckBox* extendBox_ = nullptr;
  QLineEdit* extension_ = nullptr;
  QCheckBox* fog_ = nullptr;
  QSlider* fogBar_ = nullptr;
  QCheckBox* section_ = nullptr;
  QSlider* sectionBar_ = nullptr;
  QLineEdit* pointSize_ = nullptr;
  QLineEdit* nearClip_ = nullptr;
  QLineEdit* farClip_ = nullptr;
  QPushButton* updateCamera_ = nullptr;
  std::vector<Interactive> interactive_;

  QCheckBox* sunPath_ = nullptr;
  QCheckBox* annualPath_ = nullptr;
  QCheckBox* sunPathData_ = nullptr;
  QToolButton* sunLight_ = nullptr;
  QSlider* contrastBar_ = nullptr;
  QCheckBox* shadeLines_ = nullptr;
  QToolButton* shadows_ = nullptr;
  QToolButton* sunView_ = nullptr;
  QCheckBox* silhouette_ = nullptr;
  QCheckBox* shadowSame_ = nullptr;
  QCheckBox* shadowFull_ = nullptr;
  QSlider* animationBar_ = nullptr;
  QCheckBox* grid_ = nullptr;
  QCheckBox* particles_ = nullptr;
  QPushButton* animateGrid_ = nullptr;
  QPushButton* animateRays_ = nullptr;
};
