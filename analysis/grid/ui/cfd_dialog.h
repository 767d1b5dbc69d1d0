#pragma once
// "ORIELUX: CFD Grid Analysis": the choice of how cells are blocked
// (Boundaries, Inside, Outside, Covered in Z) and, in the full form, the
// monitoring cell, temperatures, air, contaminant, wind (with its compass),
// flow options and the solver controls. OK stores them in the settings.
#include <QDialog>
#include <QWidget>

#include "analysis/grid/cfd_settings.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

// The wind compass: 0 up, clockwise; a click or drag sets the direction.
class CfdCompass : public QWidget {
 public:
  explicit CfdCompass(QWidget* parent = nullptr);
  // The direction of a point of the box (degrees, rounded to `step`).
  static float DirectionAt(int x, int y, int width, int height, float step);
  std::function<float()> direction;
  std::function<void(float)> setDirection;
  std::function<float()> step;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

 private:
  void Set(QMouseEvent* e);
  bool dragging_ = false;
};

class CfdDialog : public QDialog {
 public:
  // `full`: the whole form; otherwise only the blocking choice.
  CfdDialog(CFDSettings& settings, bool full, QWidget* parent = nullptr);
  void LoadControls();
  // OK: the controls into the settings; `ctrl` held sets the toggling fill.
  void StoreControls(bool ctrl);
  QToolButton* Fill(int index) const;  // 0 Boundaries, 1 Inside, 2 Outside, 3 Covered in Z
  QLineEdit* Edit(const char* name) const;
  QCheckBox* Box(const char* name) const;
  CfdCompass* Compass() const { return compass_; }
  bool IsFull() const { return full_; }

 private:
  CFDSettings& settings_;
  bool full_;
  CfdCompass* compass_ = nullptr;
};
