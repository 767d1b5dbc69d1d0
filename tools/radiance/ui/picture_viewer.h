#pragma once
// The program's own viewer of Radiance pictures: the picture tone-mapped for
// the screen with an exposure in stops (automatic at first), and the value
// under the pointer in cd/m² (or lux for an illuminance picture, as the
// picture's header says and the units box may change).
#include <QImage>
#include <QWidget>

#include <string>

#include "tools/radiance/radiance_picture.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QScrollArea;

namespace lumora {

class PictureCanvas;

class PictureViewer : public QWidget {
  Q_OBJECT

 public:
  explicit PictureViewer(QWidget* parent = nullptr);

  // Reads and shows a picture: false (error says why) when it cannot be
  // read; the viewer then keeps what it showed.
  bool Open(const std::string& path, std::string* error);
  void Show(RadiancePicture picture, const QString& title);

  void SetStops(double stops);
  double Stops() const;
  // 0 cd/m² (luminance), 1 lux (illuminance).
  void SetUnits(int units);
  int Units() const;
  // The text the status line shows for a pixel of the picture.
  QString ValueText(int x, int y) const;
  // The picture as drawn on the screen.
  const QImage& Shown() const { return shown_; }
  const RadiancePicture& Picture() const { return picture_; }
  QString StatusText() const;
  // The pixel of the picture under a point of the canvas (-1 when outside).
  QPoint PixelAt(const QPoint& canvasPoint) const;
  PictureCanvas* Canvas() const { return canvas_; }
  // The canvas as a widget (for pointer events).
  QWidget* CanvasWidget() const;

 private:
  void Redraw();
  void Pointed(const QPoint& canvasPoint);

  RadiancePicture picture_;
  QImage shown_;
  PictureCanvas* canvas_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QDoubleSpinBox* stops_ = nullptr;
  QComboBox* units_ = nullptr;
  QLabel* status_ = nullptr;
  friend class PictureCanvas;
};

}  // namespace lumora
