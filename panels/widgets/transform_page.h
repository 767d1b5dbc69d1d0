#pragma once
// The Object Transformation page: the kind list with its three entries,
// the plane list and the vector and cap options, Apply Transform and
// Create Array; the orientation entries; the polar array.
#include <QWidget>
#include <functional>
#include <string>

class EditCursorClass;
class QCheckBox;
class QComboBox;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

struct TransformPageHost {
  // After the model changed (copies: objects were added).
  std::function<void(bool copies)> changed;
  // A message for a refused entry.
  std::function<void(const std::string& text)> message;
  // The orientation menu: align the selection with the sun (0) or the
  // x, y or z axis (1-3).
  std::function<void(int axis)> alignWith;
  // The extrusion menu's "Align to Surface Normal".
  std::function<void()> alignToNormal;
  // The origin menu: the global origin (0), the centre of the selection (1),
  // each object's centre (2), or set with the mouse (3).
  std::function<void(int kind)> origin;
  std::function<void()> redraw;  // the model view (the origin marker)
  // Gives the command entry box the keyboard when it can take it (after an
  // apply, an array, or an orientation from its button).
  std::function<void()> focusEntry;
  // An apply makes its transform command (5010 to 5017) the one that
  // Repeat Last runs next.
  std::function<void(int command)> repeatCode;
  // In context-help mode: shows the help of the number (the "Apply to
  // Copy" box 12005, the vector and cap options 12240 and 12241) and
  // answers true, and the click changes nothing.
  std::function<bool(int number)> helpInstead;
};

class TransformPage : public QWidget {
  Q_OBJECT
 public:
  TransformPage(EditCursorClass& cursor, TransformPageHost host, QWidget* parent = nullptr);

  // Lays the entries out for a kind (the kind list's item).
  void SetKind(int kind);
  // Apply Transform (copies false) or Create Array (copies true); the
  // number of objects done.
  int ApplyTransform(bool copies);
  bool ApplyOrientation();
  int ApplyPolarArray();
  // Enables the buttons by the selection; shows the common orientation.
  void SelectionChanged(int selected, bool azimuthCommon, float azimuth, bool altitudeCommon, float altitude);

  QComboBox* Kind() const { return kind_; }
  QLineEdit* Edit(int i) const { return edits_[i]; }
  QLabel* Label(int i) const { return labels_[i]; }
  QComboBox* Plane() const { return plane_; }
  QPushButton* ArrayButton() const { return array_; }
  QLineEdit* Copies() const { return copies_; }
  QLineEdit* Orientation(int i) const { return i == 0 ? azimuth_ : altitude_; }
  QLineEdit* PolarIncrement() const { return polarIncrement_; }
  QLineEdit* PolarCount() const { return polarCount_; }
  QCheckBox* PolarGroup() const { return polarGroup_; }
  QCheckBox* CopyBox() const { return copy_; }
  QCheckBox* CapBox() const { return cap_; }
  QCheckBox* VectorsBox() const { return vectors_; }
  QToolButton* ShowOriginButton() const { return showOrigin_; }
  // The small menus (their items are enabled when they open).
  QMenu* OrientationMenu() const { return orientationMenu_; }
  QMenu* ExtrusionMenu() const { return extrusionMenu_; }
  QMenu* OriginMenu() const { return originMenu_; }
  // Brings the options into line with the model and the cursor (the page
  // was shown or the model changed).
  void ShowOptions();

 private:
  EditCursorClass& cursor_;
  TransformPageHost host_;
  QComboBox* kind_ = nullptr;
  QLabel* labels_[3] = {};
  QLineEdit* edits_[3] = {};
  QComboBox* plane_ = nullptr;
  QCheckBox* vectors_ = nullptr;
  QCheckBox* cap_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* array_ = nullptr;
  QLineEdit* copies_ = nullptr;
  QLineEdit* azimuth_ = nullptr;
  QLineEdit* altitude_ = nullptr;
  QPushButton* orient_ = nullptr;
  QLineEdit* polarIncrement_ = nullptr;
  QLineEdit* polarCount_ = nullptr;
  QComboBox* polarAxis_ = nullptr;
  QCheckBox* polarGroup_ = nullptr;
  QPushButton* polar_ = nullptr;
  QCheckBox* copy_ = nullptr;
  QToolButton* orientationOptions_ = nullptr;
  QToolButton* extrusionOptions_ = nullptr;
  QToolButton* originButton_ = nullptr;
  QToolButton* showOrigin_ = nullptr;
  QMenu* orientationMenu_ = nullptr;
  QMenu* extrusionMenu_ = nullptr;
  QAction* endCaps_ = nullptr;
  QMenu* originMenu_ = nullptr;
  bool showing_ = false;  // the options are being set, not clicked
  // True (and the options shown as they still are) when the click was a
  // context-help question.
  bool HelpInstead(int number);
};
