#include "app/window/snap_letters_panel.h"

#include <QMouseEvent>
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

void SnapLettersPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  const int32_t flags = flags_ ? flags_() : 0;
  const QColor on = palette().color(QPalette::WindowText);
  const QColor off = palette().color(QPalette::Base);
  const int baseline = 1 + fontMetrics().ascent() + (height() - fontMetrics().height()) / 2;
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
