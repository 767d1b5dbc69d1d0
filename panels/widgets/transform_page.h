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
class QLabel;
class QLineEdit;
class QPushButton;

struct TransformPageHost {
  // After the model changed (copies: objects were added).
  std::function<void(bool copies)> changed;
  // A message for a refused entry.
  std::function<void(const std::string& text)> message;
  float northAngle = 0.0f;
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
};
