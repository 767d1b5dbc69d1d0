/*
 * Shows a modal, frameless about box with a still picture beside credits that scroll. The credits
 * are drawn once into a tall picture; after that only offset_ changes, and painting shows the part
 * of the picture it selects. The timer and the mouse both move offset_, and both call Wrap before
 * they ask for a repaint. The timer runs only while the box is shown.
 */
#include "common/widgets/scrolling_about_box.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

#include "common/widgets/window_place_widget.h"

namespace {

constexpr int kCreditsWidth = 260;  // the credits picture's width
constexpr int kAboutMargin = 12;

// The credits as a tall picture: one line of text a row.
QImage MakeCreditsPicture(const QStringList& lines) {
  QFont text("DejaVu Sans", 9);
  QFont heading = text;
  heading.setBold(true);
  heading.setPointSize(11);
  const int rowText = QFontMetrics(text).height() + 2;
  const int rowHeading = QFontMetrics(heading).height() + 8;
  int height = 0;
  // The height is summed with the same row heights the drawing loop uses; if the two differed, the
  // last lines would be cut off. A leading '#' marks a heading and is not drawn.
  for (const QString& line : lines) height += line.startsWith('#') ? rowHeading : rowText;
  // Without credits the height would be 0, giving a null image that cannot be painted on.
  QImage out(kCreditsWidth, std::max(height, 1), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.setPen(QColor(0x10, 0x2A, 0x60));
  int y = 0;
  for (const QString& line : lines) {
    const bool isHeading = line.startsWith('#');
    const int row = isHeading ? rowHeading : rowText;
    p.setFont(isHeading ? heading : text);
    p.drawText(QRect(0, y, kCreditsWidth, row), Qt::AlignHCenter | Qt::AlignBottom, isHeading ? line.mid(1) : line);
    y += row;
  }
  return out;
}

}  // namespace

ScrollingAboutBox::ScrollingAboutBox(const QString& title, const QImage& side, const QStringList& credits,
                                     const QString& closeText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("AboutBox");
  setWindowTitle(title);
  setModal(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  // scaled() ignores the proportions by default, so a picture that is not square is stretched. The
  // substitute for a missing picture starts with undefined pixels and needs the fill.
  side_ = side.isNull() ? QImage(kSide, kSide, QImage::Format_RGB32) : side.scaled(kSide, kSide);
  if (side.isNull()) side_.fill(Qt::white);
  credits_ = MakeCreditsPicture(credits);
  // With margins of 12 and credits of 260 this is kSide + 296 pixels.
  const int width = kAboutMargin + kSide + kAboutMargin + kCreditsWidth + kAboutMargin;
  close_ = new QPushButton(closeText, this);
  close_->setObjectName("CloseButton");
  close_->setDefault(true);
  const int buttonWidth = std::max(80, close_->sizeHint().width());
  const int buttonTop = kAboutMargin + kViewHeight + kAboutMargin;
  close_->setGeometry(width - kAboutMargin - buttonWidth, buttonTop, buttonWidth, 26);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(width, buttonTop + 26 + kAboutMargin);
  timer_.setInterval(kScrollMs);
  connect(&timer_, &QTimer::timeout, this, &ScrollingAboutBox::Step);
}

int ScrollingAboutBox::ShowCentredOver(QWidget* over) {
  // Starts with the picture just below the view, so the credits rise into an empty area.
  offset_ = -kViewHeight;
  if (over) CentreControlOn(over, this);
  return exec();
}

QRect ScrollingAboutBox::CreditsArea() const {
  return QRect(kAboutMargin + kSide + kAboutMargin, kAboutMargin, kCreditsWidth, kViewHeight);
}

void ScrollingAboutBox::Wrap() {
  // Once the picture has left the top it comes up from the bottom again.
  if (offset_ >= credits_.height()) offset_ = -kViewHeight;
  // Reached by dragging down: past the lower end the view jumps to the picture's last row. Any
  // excess is dropped, not carried over.
  if (offset_ < -kViewHeight) offset_ = credits_.height() - 1;
}

void ScrollingAboutBox::Step() {
  // The timer keeps running during a drag, but its ticks do not move the picture.
  if (dragging_) return;
  ++offset_;
  Wrap();
  update(CreditsArea());
}

void ScrollingAboutBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(kAboutMargin, kAboutMargin, side_);
  const QRect area = CreditsArea();
  // The picture can be taller than the view; the clip keeps it off the margins and the button.
  // With offset_ at 30, row 30 lies at the top edge.
  p.setClipRect(area);
  p.drawImage(area.left(), area.top() - offset_, credits_);
  p.setClipping(false);
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  // An outline drawn with a one-pixel pen extends one pixel past its rectangle, so without the
  // adjustment the right and bottom edges would fall outside the box.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ScrollingAboutBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && CreditsArea().contains(event->position().toPoint())) {
    dragging_ = true;
    dragY_ = event->position().toPoint().y();
    return;
  }
  QDialog::mousePressEvent(event);
}

void ScrollingAboutBox::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QDialog::mouseMoveEvent(event);
  const int y = event->position().toPoint().y();
  // Moving the pointer from y 100 to 90 adds 10 to offset_, which lifts the picture by 10 pixels.
  offset_ -= y - dragY_;  // the picture follows the pointer
  dragY_ = y;
  Wrap();
  update(CreditsArea());
}

void ScrollingAboutBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

void ScrollingAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  timer_.start();
}

void ScrollingAboutBox::hideEvent(QHideEvent* event) {
  timer_.stop();
  QDialog::hideEvent(event);
}
