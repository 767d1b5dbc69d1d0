#pragma once
// The world map of the place search: the map picture stretched over the
// widget, a red cross at every listed place and a yellow mark (drawn by
// exclusive-or, so drawing it twice removes it) at the highlighted one. The
// mouse reads positions, picks the nearest listed place and clicks.
#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

#include "tools/location/place_search.h"

class WorldMapView : public QWidget {
  Q_OBJECT

 public:
  explicit WorldMapView(QWidget* parent = nullptr);

  void SetMapPicture(const QImage& map);
  const QImage& MapPicture() const { return map_; }
  // The places to cross, and the highlighted one (-1 for none).
  void SetRows(const std::vector<PlaceRow>* rows);
  void SetHighlight(int row);
  int Highlight() const { return highlight_; }
  // The pick tolerance: the search radius, which the squared distance in
  // degrees must stay below.
  void SetPickRadius(double degrees) { pickRadius_ = degrees; }

  // A point of the world and the pixel of the widget it falls on.
  QPointF PointAt(const QPointF& pixel) const;  // (longitude, latitude)
  QPointF PixelOf(double latitude, double longitude) const;

  const QImage& Image();  // the drawing as shown

 signals:
  // The pointer is over `row` (-1: none) at the point.
  void hovered(int row, double latitude, double longitude, bool buttonHeld);
  void clicked(int row, double latitude, double longitude);
  void doubleClicked();
  void firstPainted();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

 private:
  void Redraw();
  void DrawMark(QImage& image, int row) const;

  QImage map_;
  QImage image_;
  const std::vector<PlaceRow>* rows_ = nullptr;
  int highlight_ = -1;
  double pickRadius_ = PlaceSearch::kDefaultRadius;
  bool held_ = false;
  bool painted_ = false;
};
