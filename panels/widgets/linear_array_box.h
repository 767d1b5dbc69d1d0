#pragma once
// The " Linear Array " group of the Object Transformation page: offsets and
// counts along X, Y and Z, "Group array" and "Create Array", which copies
// the selection on the lattice as one undo step (Esc leaves the model as it
// was).
#include <QGroupBox>
#include <functional>

#include "model/linear_array.h"

class Model3DClass;
class QCheckBox;
class QLineEdit;
class QPushButton;

class LinearArrayBox : public QGroupBox {
  Q_OBJECT
 public:
  // `done` follows every run that changed the model (redraw, notification).
  LinearArrayBox(Model3DClass& model, std::function<void(const LinearArrayResult&)> done,
                 QWidget* parent = nullptr);

  // Reads the six edits and the box and runs the array.
  LinearArrayResult CreateArray();
  // The request the edits give: offsets read as lengths in the display
  // units, counts through the evaluator.
  LinearArrayRequest ReadRequest() const;

  QLineEdit* OffsetEdit(int axis) const { return offsets_[axis]; }
  QLineEdit* CountEdit(int axis) const { return counts_[axis]; }
  QCheckBox* GroupCheck() const { return group_; }
  QPushButton* ArrayButton() const { return button_; }

 private:
  Model3DClass& model_;
  std::function<void(const LinearArrayResult&)> done_;
  QLineEdit* offsets_[3] = {};
  QLineEdit* counts_[3] = {};
  QCheckBox* group_ = nullptr;
  QPushButton* button_ = nullptr;
};
