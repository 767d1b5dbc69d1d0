#include "app/window/snap_letters_panel.h"

#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr char kLetters[] = "ACGILMOP";
constexpr int kFirstLetterX = 38;
constexpr int kLetterStep = 10;
}  // namespace

SnapLettersPanel::SnapLettersPanel(std::function<int32_t()> flags, std::function<void(int32_t bit)> toggle,
                                   QWidget* parent)
    : QLabel(parent), flags_(std::move(flags)), toggle_(std::move(toggle)) {
  setMinimumWidth(kWidth);
  setToolTip("Cursor snaps: click a letter to switch it");
}

int32_t SnapLettersPanel::BitAt(int x) {
  if (x <= 0 || x >= kWidth) return 0;
  // Letter i covers 10 pixels from x = 40 + 10 i, and the half step before
  // the first letter counts as the first (the division truncates to zero).
  const int i = (x - (kFirstLetterX + 2)) / kLetterStep;
  return i >= 0 && i < 8 ? kLetterBits[i] : 0;
}

QFont SnapLettersPanel::FittingFont() const {
  // The letters keep their places (a click is taken by them), so the text
  // shrinks until "Snaps:" ends before the first letter and each letter
  // fits its step.
  QFont f = font();
  for (;;) {
    const QFontMetrics m(f);
    const bool fits = 2 + m.horizontalAdvance("Snaps:") < kFirstLetterX - 1 && m.horizontalAdvance('M') < kLetterStep;
    if (fits || f.pointSizeF() <= 5.0) return f;
    f.setPointSizeF(f.pointSizeF() - 0.5);
  }
}

void SnapLettersPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  const int32_t flags = flags_ ? flags_() : 0;
  const QColor on = palette().color(QPalette::WindowText);
  const QColor off = palette().color(QPalette::Base);
  p.setFont(FittingFont());
  const QFontMetrics metrics = p.fontMetrics();
  const int baseline = 1 + metrics.ascent() + (height() - metrics.height()) / 2;
  p.setPen(on);
  p.drawText(2, baseline, "Snaps:");
  for (int i = 0; i < 8; ++i) {
    p.setPen((flags & kLetterBits[i]) ? on : off);
    p.drawText(kFirstLetterX + kLetterStep * i, baseline, QString(QChar(kLetters[i])));
  }
}

void SnapLettersPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int32_t bit = BitAt(int(event->position().x()));
  if (bit && toggle_) toggle_(bit);
}
