/*
 * Shows a Radiance picture in a scrolling canvas, with its exposure and the value under the
 * pointer. Open reads a file and hands it to Show, which stores the picture, sizes the canvas and
 * sets the exposure box. A change of that box runs Redraw, which tone-maps picture_ into shown_
 * for the canvas to paint. Pointer moves go from the canvas to Pointed, which takes the value from
 * picture_ and not from shown_, so the exposure never alters the number in the status line.
 */
#include "tools/radiance/ui/picture_viewer.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace lumora {

// Blits the tone-mapped picture and follows the pointer.
class PictureCanvas : public QWidget {
 public:
  // Without tracking, Qt sends move events only while a button is held, and the status line would
  // not follow a free pointer.
  explicit PictureCanvas(PictureViewer* viewer) : QWidget(viewer), viewer_(viewer) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // shown_ is null until the first Redraw. It is drawn unscaled at the origin, so a canvas point
    // is also a picture pixel, which PixelAt relies on.
    if (!viewer_->shown_.isNull()) p.drawImage(0, 0, viewer_->shown_);
  }
  void mouseMoveEvent(QMouseEvent* e) override { viewer_->Pointed(e->position().toPoint()); }

 private:
  PictureViewer* viewer_;
};

PictureViewer::PictureViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Lumora: Picture");
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel("Exposure (stops):"));
  stops_ = new QDoubleSpinBox;
  stops_->setRange(-30.0, 30.0);
  stops_->setSingleStep(0.5);
  stops_->setDecimals(1);
  bar->addWidget(stops_);
  auto* automatic = new QPushButton("&Auto");
  bar->addWidget(automatic);
  bar->addWidget(new QLabel("Values in:"));
  units_ = new QComboBox;
  units_->addItems({"cd/m\xc2\xb2 (luminance)", "lux (illuminance)"});
  bar->addWidget(units_);
  bar->addStretch(1);
  layout->addLayout(bar);
  canvas_ = new PictureCanvas(this);
  scroll_ = new QScrollArea;
  scroll_->setWidget(canvas_);
  scroll_->setBackgroundRole(QPalette::Dark);
  layout->addWidget(scroll_, 1);
  status_ = new QLabel(" ");
  layout->addWidget(status_);
  connect(stops_, &QDoubleSpinBox::valueChanged, this, [this] { Redraw(); });
  // Rounded to the one decimal the box holds: 2.347 becomes 23.47, then 23, then 2.3.
  connect(automatic, &QPushButton::clicked, this, [this] { SetStops(std::round(AutomaticStops(picture_) * 10) / 10); });
  resize(720, 560);
}

bool PictureViewer::Open(const std::string& path, std::string* error) {
  // Read into a local, so that a failed read leaves picture_ and the screen untouched.
  RadiancePicture picture;
  std::string why;
  if (!ReadRadiancePictureFile(path, picture, &why)) {
    if (error) *error = "Cannot show '" + path + "': " + why + ".";
    return false;
  }
  Show(std::move(picture), QString::fromStdString(path));
  return true;
}

void PictureViewer::Show(RadiancePicture picture, const QString& title) {
  picture_ = std::move(picture);
  setWindowTitle("Lumora: " + title);
  units_->setCurrentIndex(picture_.illuminance ? 1 : 0);
  canvas_->setFixedSize(std::max(1, picture_.width), std::max(1, picture_.height));
  // A false-colour or contour picture shows at exposure 0, where its colours
  // match its legend; any other at the exposure that suits its brightness.
  const double start = IsFalseColourPicture(picture_) ? 0.0 : std::round(AutomaticStops(picture_) * 10) / 10;
  // The box emits valueChanged only when its value changes. With two false-colour pictures in a
  // row it stays at 0, so setValue alone would leave the old image on the canvas.
  if (stops_->value() == start) Redraw();
  stops_->setValue(start);
}

void PictureViewer::SetStops(double stops) { stops_->setValue(stops); }
double PictureViewer::Stops() const { return stops_->value(); }
void PictureViewer::SetUnits(int units) { units_->setCurrentIndex(units ? 1 : 0); }
int PictureViewer::Units() const { return units_->currentIndex(); }

void PictureViewer::Redraw() {
  shown_ = ToneMapped(picture_, stops_->value());
  canvas_->update();
}

QPoint PictureViewer::PixelAt(const QPoint& p) const {
  // An empty picture still has a 1 by 1 canvas, so even point (0, 0) can lie outside; ValueText
  // turns the -1 pair into a blank.
  if (p.x() < 0 || p.y() < 0 || p.x() >= picture_.width || p.y() >= picture_.height) return {-1, -1};
  return p;
}

QString PictureViewer::ValueText(int x, int y) const {
  if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return " ";
  const double value = PhotometricValue(picture_, x, y);
  // Two decimals below 10, none from there on: 3.456 shows as 3.46 and 250.4 as 250. The units box
  // picks only the suffix; the number is not converted.
  return QString("x %1  y %2:  %3 %4")
      .arg(x)
      .arg(y)
      .arg(value, 0, 'f', value < 10 ? 2 : 0)
      .arg(Units() == 1 ? "lux" : "cd/m\xc2\xb2");
}

QWidget* PictureViewer::CanvasWidget() const { return canvas_; }

QString PictureViewer::StatusText() const { return status_->text(); }

void PictureViewer::Pointed(const QPoint& canvasPoint) {
  const QPoint pixel = PixelAt(canvasPoint);
  status_->setText(ValueText(pixel.x(), pixel.y()));
}

}  // namespace lumora
