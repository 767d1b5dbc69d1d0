/*
 * Paints the wizard's tab captions and the picture beside its pages. The tab bar draws every
 * visible tab from the palette alone, without asking the desktop style. The side panel keeps no
 * image: each paint event has the picture built again at the panel's current size. The picture is
 * laid down from back to front, sky, ground, sun and building, so the order of the drawing steps
 * decides what covers what.
 */
#include "analysis/lighting/ui/wizard_tabs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

void WizardTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  for (int i = 0; i < count(); ++i) {
    // Hidden pages still count in count() but have no place on the bar.
    if (!isTabVisible(i)) continue;
    // A one-pixel outline falls one pixel beyond the rectangle's width and height, so it is shrunk
    // to stay inside the tab.
    const QRect r = tabRect(i).adjusted(0, 0, -1, -1);
    const bool chosen = i == currentIndex();
    p.setPen(pal.color(QPalette::Shadow));
    p.setBrush(pal.color(chosen ? QPalette::Dark : QPalette::Button));
    p.drawRect(r);
    p.setPen(pal.color(chosen ? QPalette::Window : QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, tabText(i));
  }
}

void WizardSidePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, WizardSidePicture(width(), height()));
}

QPixmap WizardSidePicture(int width, int height) {
  QPixmap picture(width, height);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Sky above a horizon at two thirds of the height.
  const double horizon = height * 0.66;
  QLinearGradient sky(0, 0, 0, horizon);
  sky.setColorAt(0.0, QColor(40, 90, 170));
  sky.setColorAt(1.0, QColor(170, 205, 240));
  p.fillRect(QRectF(0, 0, width, horizon), sky);
  // The ground as a grid of values, warm in the open and cool in the lee of
  // the building.
  const int columns = 6, rows = 8;
  const double cellW = double(width) / columns, cellH = (height - horizon) / rows;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Distance from a point near column 3.6 in the upper rows, scaled to 0..1. Column 4, row 1
      // gives 0.5 / 5 = 0.1, a blue hue of 0.594; column 0, row 7 gives 1.15, clamped to 1, which
      // is red. Without the clamp the hue would go negative.
      const double shade = std::clamp(std::hypot(c - 3.6, r * 0.7 - 0.4) / 5.0, 0.0, 1.0);
      // The extra pixel overlaps the next cell, so fractional cell sizes leave no seams.
      p.fillRect(QRectF(c * cellW, horizon + r * cellH, cellW + 1, cellH + 1),
                 QColor::fromHsvF(0.66 * (1.0 - shade), 0.75, 0.95));
    }
  // The sun's arc and the sun on it.
  p.setPen(QPen(QColor(255, 230, 120), 1.5, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  const QRectF arc(width * 0.08, horizon * 0.18, width * 0.84, horizon * 1.5);
  // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this is the
  // upper half of the ellipse.
  p.drawArc(arc, 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 215, 60));
  // The centre is set by hand to lie on the arc: at 0.28 of the width the ellipse is at about 0.29
  // of the horizon height. Changing the arc means moving the sun too.
  p.drawEllipse(QPointF(width * 0.28, horizon * 0.3), width * 0.08, width * 0.08);
  // The building: a box with a pitched roof standing on the ground.
  const double bx = width * 0.45, bw = width * 0.35, bh = height * 0.16, base = horizon + cellH * 1.5;
  p.setBrush(QColor(235, 225, 205));
  p.setPen(QPen(QColor(60, 50, 40), 1.0));
  p.drawRect(QRectF(bx, base - bh, bw, bh));
  QPainterPath roof;
  // The eaves reach 3 pixels past the walls on each side, whatever the picture's size.
  roof.moveTo(bx - 3, base - bh);
  roof.lineTo(bx + bw / 2, base - bh - height * 0.07);
  roof.lineTo(bx + bw + 3, base - bh);
  roof.closeSubpath();
  p.setBrush(QColor(150, 70, 50));
  p.drawPath(roof);
  p.setBrush(QColor(120, 170, 210));
  p.drawRect(QRectF(bx + bw * 0.2, base - bh * 0.7, bw * 0.22, bh * 0.3));
  p.drawRect(QRectF(bx + bw * 0.58, base - bh * 0.7, bw * 0.22, bh * 0.3));
  return picture;
}
