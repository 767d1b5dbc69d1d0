/*
 * Draws the model's objects as lines into an off-screen image and copies that image to the widget
 * when Qt asks for a paint. Fit measures the objects, hands their box to the drawing class and
 * ends in RedrawModel, so a resize or a change of view kind both refits and redraws. RedrawModel
 * alone keeps the current view. Painting reads only the finished image, never the model.
 */
#include "app/window/model_view_widget.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "model/model3d.h"

namespace olx::app {

void WireframeView::Redraw(int) { owner_.RedrawModel(); }

ModelViewWidget::ModelViewWidget(Model3DClass& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName("GraphCanvas");
  setMinimumSize(200, 150);
  // Qt then skips erasing the background, which works because paintEvent covers the widget with an
  // image RedrawModel keeps at the widget's size.
  setAttribute(Qt::WA_OpaquePaintEvent);
  view_.AttachImage(&canvas_, this);
  view_.SetUniformScale(1);
}

void ModelViewWidget::SetViewKind(int kind) {
  viewKind_ = kind;
  Fit();
}

void ModelViewWidget::ZoomToObjects() { Fit(); }

void ModelViewWidget::Fit() {
  // This default box stays in force when the model has no objects or no nodes.
  float lo[3] = {0.0f, 0.0f, 0.0f}, hi[3] = {10000.0f, 8000.0f, 3000.0f};
  if (model_.GetObjectCount() > 0 && model_.GetNodeCount() > 0) {
    bool first = true;
    for (int i = 0; i < model_.GetObjectCount(); ++i) {
      const ObjectData* o = model_.GetObject(i);
      // lastNode is exclusive: firstNode 4 and lastNode 8 cover nodes 4 to 7.
      for (int n = o->firstNode; n < o->lastNode; ++n) {
        const NodeData* node = model_.GetNode(n);
        if (!node) continue;
        const float p[3] = {node->position.x, node->position.y, node->position.z};
        for (int k = 0; k < 3; ++k) {
          lo[k] = first ? p[k] : std::min(lo[k], p[k]);
          hi[k] = first ? p[k] : std::max(hi[k], p[k]);
        }
        first = false;
      }
    }
    // A flat model still needs depth on each axis: a floor with all z at 0 gets 0 to 1000.
    for (int k = 0; k < 3; ++k)
      if (hi[k] - lo[k] < 1.0f) hi[k] = lo[k] + 1000.0f;
  }
  view_.width = std::max(1, width());
  view_.height = std::max(1, height());
  view_.SetMinExtents(lo[0], lo[1], lo[2]);
  view_.SetMaxExtents(hi[0], hi[1], hi[2]);
  view_.SnapExtentsToGrid();
  view_.ViewKey(viewKind_, 0, KeyModifiers{});
  RedrawModel();
}

void ModelViewWidget::RedrawModel() {
  if (canvas_.Width() != width() || canvas_.Height() != height()) canvas_.Resize(std::max(1, width()), std::max(1, height()));
  view_.width = std::max(1, width());
  view_.height = std::max(1, height());
  QImage* image = canvas_.Image();
  image->fill(QColor(ToQRgb(model_.backgroundColour)));
  view_.SetPen(model_.gridColour, psSolid, 1);
  view_.DrawGridDots();
  for (int i = 0; i < model_.GetObjectCount(); ++i) {
    const ObjectData* o = model_.GetObject(i);
    if (!o || o->NodeCount() < 1 || !model_.IsZoneShown(o->zone)) continue;
    TColor colour = o->state ? model_.highlightColour : model_.GetZoneColour(o->zone, 1);
    view_.SetPen(colour, psSolid, o->state ? 2 : 1);
    const NodeData* first = model_.GetNode(o->firstNode);
    view_.MoveTo3D(first->position.x, first->position.y, first->position.z);
    for (int n = o->firstNode + 1; n < o->lastNode; ++n) {
      const NodeData* node = model_.GetNode(n);
      view_.LineTo3D(node->position.x, node->position.y, node->position.z);
    }
    // Three or more nodes are closed back to the first; a two-node line stays open.
    if (o->NodeCount() > 2) view_.LineTo3D(first->position.x, first->position.y, first->position.z);
  }
  canvas_.Flush();
  update();
}

void ModelViewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, *canvas_.Image());
  if (!painted_) {
    painted_ = true;
    emit firstPainted();
  }
}

void ModelViewWidget::resizeEvent(QResizeEvent*) { Fit(); }

}  // namespace olx::app
