#pragma once
// The model view for now: the model's objects drawn as a wire frame through
// the 3-D drawing class, on an image that the widget only blits. The
// interactive canvas replaces it; keep it small.
#include <QWidget>

#include "common/draw3d.h"
#include "common/drawing.h"

class Model3DClass;

namespace olx::app {

class ModelViewWidget;

class WireframeView : public Draw3DClass {
 public:
  explicit WireframeView(ModelViewWidget& owner) : owner_(owner) {}
  void Redraw(int full) override;

 private:
  ModelViewWidget& owner_;
};

class ModelViewWidget : public QWidget, public ImageControl {
  Q_OBJECT
 public:
  ModelViewWidget(Model3DClass& model, QWidget* parent = nullptr);

  // View kinds 0 plan, 1 side, 2 front, 3 perspective, 4 axonometric.
  void SetViewKind(int kind);
  int ViewKind() const { return viewKind_; }
  // Fits the view to the model's objects (or a default site when empty).
  void ZoomToObjects();
  // Draws the model again on the image and shows it.
  void RedrawModel();
  bool HasPainted() const { return painted_; }
  const QImage& Image() const { return *canvas_.Image(); }

  // ImageControl.
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  int CursorShape() const override { return cursorShape_; }
  void SetCursorShape(int cursor) override { cursorShape_ = cursor; }
  void Repaint() override { repaint(); }

 signals:
  void firstPainted();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void Fit();
  Model3DClass& model_;
  DrawCanvas canvas_{16, 16};
  WireframeView view_{*this};
  int viewKind_ = 3;
  int cursorShape_ = 0;
  bool painted_ = false;
};

}  // namespace olx::app
