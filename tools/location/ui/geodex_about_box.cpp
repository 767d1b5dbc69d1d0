#include "tools/location/ui/geodex_about_box.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

#include "common/widgets/window_place_widget.h"

namespace {

constexpr int kSide = 132;          // the side picture, square
constexpr int kCreditsWidth = 260;  // the credits picture's width
constexpr int kMargin = 12;

// The program's picture: the world map seen as a globe.
QImage MakeSidePicture(const QImage& map) {
  QImage out(kSide, kSide, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF disc(6, 6, kSide - 12, kSide - 12);
  QPainterPath clip;
  clip.addEllipse(disc);
  p.setClipPath(clip);
  p.fillRect(disc, QColor(0x1E, 0x4A, 0x8C));
  if (!map.isNull()) {
    // The middle half of the map's longitudes across the disc.
    const QRect source(map.width() / 4, 0, map.width() / 2, map.height());
    p.drawImage(disc, map, source);
  }
  p.setClipping(false);
  p.setPen(QPen(QColor(0x1E, 0x4A, 0x8C), 2));
  p.drawEllipse(disc);
  return out;
}

// The credits as a tall picture: one line of text a row.
QImage MakeCreditsPicture(const QStringList& lines) {
  QFont text("DejaVu Sans", 9);
  QFont heading = text;
  heading.setBold(true);
  heading.setPointSize(11);
  const int rowText = QFontMetrics(text).height() + 2;
  const int rowHeading = QFontMetrics(heading).height() + 8;
  int height = 0;
  for (const QString& line : lines) height += line.startsWith('#') ? rowHeading : rowText;
  QImage out(kCreditsWidth, std::max(height, 1), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.setPen(QColor(0x10, 0x2A, 0x60));
  int y = 0;
  for (const QString& line : lines) {
    const bool isHeading = line.startsWith('#');
    const int row = isHeading ? rowHeading : rowText;
    p.setFont(isHeading ? heading : text);
    p.drawText(QRect(0, y, kCreditsWidth, row), Qt::AlignHCenter | Qt::AlignBottom,
               isHeading ? line.mid(1) : line);
    y += row;
  }
  return out;
}

}  // namespace

GeodexAboutBox::GeodexAboutBox(const QStringList& credits, const QImage& mapPicture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("AboutBox");
  setWindowTitle("About Geodex");
  setModal(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  side_ = MakeSidePicture(mapPicture);
  credits_ = MakeCreditsPicture(credits);
  const int width = kMargin + kSide + kMargin + kCreditsWidth + kMargin;
  close_ = new QPushButton("OK", this);
  close_->setObjectName("OKButton");
  close_->setDefault(true);
  const int buttonTop = kMargin + kViewHeight + kMargin;
  close_->setGeometry(width - kMargin - 80, buttonTop, 80, 26);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(width, buttonTop + 26 + kMargin);
  timer_.setInterval(kScrollMs);
  connect(&timer_, &QTimer::timeout, this, &GeodexAboutBox::Step);
}

int GeodexAboutBox::ShowCentredOver(QWidget* over) {
  offset_ = -kViewHeight;
  if (over) CentreControlOn(over, this);
  return exec();
}

QRect GeodexAboutBox::CreditsArea() const { return QRect(kMargin + kSide + kMargin, kMargin, kCreditsWidth, kViewHeight); }

void GeodexAboutBox::Wrap() {
  // Once the picture has left the top it comes up from the bottom again.
  if (offset_ >= credits_.height()) offset_ = -kViewHeight;
  if (offset_ < -kViewHeight) offset_ = credits_.height() - 1;
}

void GeodexAboutBox::Step() {
  if (dragging_) return;
  ++offset_;
  Wrap();
  update(CreditsArea());
}

void GeodexAboutBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(kMargin, kMargin, side_);
  const QRect area = CreditsArea();
  p.setClipRect(area);
  p.drawImage(area.left(), area.top() - offset_, credits_);
  p.setClipping(false);
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void GeodexAboutBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && CreditsArea().contains(event->position().toPoint())) {
    dragging_ = true;
    dragY_ = event->position().toPoint().y();
    return;
  }
  QDialog::mousePressEvent(event);
}

void GeodexAboutBox::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QDialog::mouseMoveEvent(event);
  const int y = event->position().toPoint().y();
  offset_ -= y - dragY_;  // the picture follows the pointer
  dragY_ = y;
  Wrap();
  update(CreditsArea());
}

void GeodexAboutBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

void GeodexAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  timer_.start();
}

void GeodexAboutBox::hideEvent(QHideEvent* event) {
  timer_.stop();
  QDialog::hideEvent(event);
}
