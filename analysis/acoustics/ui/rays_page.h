#pragma once
// The "Rays and Particles" page of the side panel: the spray, display and
// animation settings of the acoustic ray store, written into it as they
// change; the buttons run the ray commands through the dispatcher.
#include <QWidget>
#include <functional>

#include "analysis/acoustics/ray_manager_settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class TagMenu;

struct RaysPageHost {
  std::function<int(int command, int argument)> run;  // the dispatcher
  std::function<bool()> raysShown;                    // the view shows rays
  std::function<void()> redraw;
  std::function<int()> selectedCount;                 // objects selected
  std::function<void()> focusEntry;                   // the command entry box
  // The band, the level reference or the numbers shown changed: the stored
  // rays' levels and statistics are worked out again.
  std::function<void()> levelsChanged;
};

class RaysPage : public QWidget {
  Q_OBJECT
 public:
  RaysPage(RayManagerSettings& settings, RaysPageHost host, QWidget* parent = nullptr);

  // Fills the controls from the store.
  void ShowSettings();
  // Reads the bounces and the count, increment or precision edit into the
  // store (before the rays are generated).
  void ReadGenerationEdits();
  // The store's counts and memory; the file button reads "Export..." while
  // the store holds nodes.
  void ShowCounts(int rays, int nodes, int rayCapacity, int nodeCapacity);
  // While the particles run: the play button reads "||" (">" again at the
  // end), and each frame moves the track bar and the time label to the
  // store's animation distance.
  void ShowPlaying(bool playing);
  void ShowAnimationFrame();
  QPushButton* PlayButton() const { return play_; }
  QLabel* NumberLabel() const { return number_; }
  QLabel* MemoryLabel() const { return memory_; }
  QPushButton* FileButton() const { return fileButton_; }

  QComboBox* Generation() const { return generation_; }
  QLineEdit* AngleEdit() const { return angleEdit_; }
  QLineEdit* BouncesEdit() const { return bounces_; }
  QLineEdit* AnimationEdit() const { return animationEdit_; }
  QLineEdit* CutOffEdit() const { return cutOff_; }
  QSlider* AzimuthBar() const { return bar1_; }
  QSlider* AltitudeBar() const { return bar2_; }
  QSlider* AnimationBar() const { return animate_; }
  QLabel* DistanceLabel() const { return distance_; }
  QLabel* IncrementLabel() const { return incLabel_; }
  QCheckBox* FatCheck() const { return fat_; }
  QRadioButton* TypeButton(int type) const { return types_[type]; }
  QComboBox* RelativeList() const { return relative_; }
  QMenu* RaysMenu() const { return menu_; }
  TagMenu* ReflectorMenu() const { return tags_; }
  QToolButton* ReflectorButton() const { return reflector_; }

 private:
  void ModeChanged();
  void TypeChanged(bool fromUser);
  void NumericChanged();
  void AnimationStepChanged();
  void AnimationMoved(int position);
  void Rewind();
  void RedrawIfShown();
  QPushButton* CommandButton(const char* caption, const char* name, int command, const char* hint);

  RayManagerSettings& s_;
  RaysPageHost host_;
  bool filling_ = false;
  QComboBox* generation_ = nullptr;
  QLabel* incLabel_ = nullptr;
  QLineEdit* angleEdit_ = nullptr;
  QLabel* title1_ = nullptr;
  QLabel* title2_ = nullptr;
  QLabel* angle1_ = nullptr;
  QLabel* angle2_ = nullptr;
  QSlider* bar1_ = nullptr;
  QSlider* bar2_ = nullptr;
  QLineEdit* bounces_ = nullptr;
  QCheckBox* rotating_ = nullptr;
  QCheckBox* reflectors_ = nullptr;
  QRadioButton* types_[5] = {};
  QButtonGroup* typeGroup_ = nullptr;
  QCheckBox* fat_ = nullptr;
  QCheckBox* wheel_ = nullptr;
  QComboBox* numeric_ = nullptr;
  QComboBox* frequency_ = nullptr;
  QComboBox* relative_ = nullptr;
  QCheckBox* cutOffOn_ = nullptr;
  QLineEdit* cutOff_ = nullptr;
  QLineEdit* animationEdit_ = nullptr;
  QSlider* animate_ = nullptr;
  QLabel* distance_ = nullptr;
  QPushButton* rewind_ = nullptr;
  QPushButton* play_ = nullptr;
  QToolButton* menuButton_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* animateItem_ = nullptr;
  QAction* framesItem_ = nullptr;
  QToolButton* reflector_ = nullptr;
  QLabel* countTitle_ = nullptr;
  QLabel* number_ = nullptr;
  QLabel* memory_ = nullptr;
  QPushButton* fileButton_ = nullptr;
  TagMenu* tags_ = nullptr;
};
