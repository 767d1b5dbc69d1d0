#pragma once
// The About window of the suite's companion programs: borderless, always on
// top and white, with a picture of the program at its side and, beside it, a
// tall picture of the credits that scrolls upward one pixel every 75 ms and
// starts again from the bottom once it has left the top. The left button
// drags the credits up and down (scrolling pauses while it is held); the
// button closes the window.
#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>

class QPushButton;

class ScrollingAboutBox : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kScrollMs = 75;
  static constexpr int kViewHeight = 220;
  static constexpr int kSide = 132;  // the side picture, square

  // `credits`: the lines of the scrolling picture (a line starting with '#'
  // is a heading); `side`: the program's picture (drawn kSide square);
  // `closeText`: the caption of the closing button.
  ScrollingAboutBox(const QString& title, const QImage& side, const QStringList& credits, const QString& closeText,
                    QWidget* parent = nullptr);

  // Centres the window over `over` and shows it modally.
  int ShowCentredOver(QWidget* over);

  // Where the credits picture stands: the pixel row of it at the top of the
  // view (negative while it is still coming up from the bottom).
  int Offset() const { return offset_; }
  // One scrolling step (what the timer does); nothing while dragged.
  void Step();
  bool Dragging() const { return dragging_; }
  const QImage& Credits() const { return credits_; }
  const QImage& SidePicture() const { return side_; }
  QTimer& ScrollTimer() { return timer_; }
  QPushButton* CloseButton() const { return close_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QRect CreditsArea() const;
  void Wrap();

  QImage side_;
  QImage credits_;
  QTimer timer_;
  QPushButton* close_ = nullptr;
  int offset_ = -kViewHeight;
  bool dragging_ = false;
  int dragY_ = 0;
};
