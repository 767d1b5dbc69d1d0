/*
 * Shows the zone groups as rows of a name and a strip of five icons, and turns mouse presses into
 * changes of the group records in the model. A press sets the current row first, and the strip,
 * the menu and the double-click then act on that row. The host's callbacks supply the zone list's
 * contents and choice, and hear what changed. Names and icons are painted straight from the model,
 * so a changed group needs a repaint and no copy has to be brought up to date.
 */
#include "panels/widgets/zone_group_list.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cstring>

#include "model/model3d.h"
#include "panels/zone_groups.h"

ZoneGroupList::ZoneGroupList(Model3DClass& model, ZoneGroupListHost host, QWidget* parent)
    : QWidget(parent), model_(model), host_(std::move(host)) {
  setObjectName("ListBoxZoneGroups");
  setMouseTracking(true);
  setToolTip("Dbl-click to select zones");
  setMinimumHeight(4 * kGroupRowHeight);
  setMaximumHeight(int(15.5 * kGroupRowHeight));
  menu_ = new QMenu(this);
  menu_->setObjectName("PopupMenuZoneGroup");
  assign_ = menu_->addAction("&Assign Selected Zone(s)", this, [this] { AssignChosenZones(); });
  menu_->addAction("&Rename Group...", this, [this] {
    // The row is tested before the array is read, since -1 stands for no current row. The question
    // starts from the present name, and a cancel leaves the group as it was.
    std::string name = row_ >= 0 ? model_.groups[row_].name : "";
    if (row_ < 0 || !host_.askName || !host_.askName(name)) return;
    if (RenameZoneGroup(model_, row_, name)) {
      if (host_.groupsChanged) host_.groupsChanged();
      update();
    }
  });
  menu_->addSeparator();
  menu_->addAction("&What's This?", this, [this] {
    if (host_.help) host_.help("technical/panels/zone.htm");
  });
  // Worked out as the menu opens, because the chosen zones belong to another list whose changes
  // are not reported here.
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    assign_->setEnabled(row_ >= 0 && host_.chosenZones && !host_.chosenZones().empty());
  });
}

QSize ZoneGroupList::sizeHint() const { return QSize(200, 84); }

void ZoneGroupList::SetCurrentRow(int row) {
  row_ = row >= 0 && row < kZoneGroupCount ? row : -1;
  update();
}

int ZoneGroupList::RowAt(int y) const {
  // Division rounds towards zero, so y = -3 would give row 0; the test of y itself keeps points
  // above the widget from hitting the first row.
  const int row = y / kGroupRowHeight;
  return y >= 0 && row < kZoneGroupCount ? row : -1;
}

void ZoneGroupList::AssignChosenZones() {
  if (row_ < 0 || !host_.listZones || !host_.chosenZones) return;
  AssignZonesToGroup(model_, row_, host_.listZones(), host_.chosenZones());
  if (host_.showDetail) host_.showDetail("Selected zones added to group.");
}

void ZoneGroupList::SelectGroupZones() {
  if (row_ < 0 || !host_.listZones || !host_.chooseZones || host_.listZones().empty()) return;
  host_.chooseZones(ZoneGroupMembers(model_, row_));
}

void ZoneGroupList::PressStrip(int x) {
  if (row_ < 0 || x <= width() - kGroupStripWidth) return;
  const int column = ZoneGroupColumn(x, width());
  const ZoneGroupSwitch s =
      SwitchZoneGroup(model_, row_, column, host_.shadowRedraw ? host_.shadowRedraw() : false);
  if (s.selectOnly) {
    SelectGroupZones();
    return;
  }
  // Painted at once rather than queued, so the switched icon shows before the host's callbacks
  // run.
  repaint();
  if (s.state >= 0 && host_.groupsChanged) host_.groupsChanged();
  if ((s.redraw || s.zonesChanged) && host_.changed) host_.changed(s.redraw, s.zonesChanged);
}

void ZoneGroupList::mousePressEvent(QMouseEvent* e) {
  const int x = int(e->position().x());
  const int row = RowAt(int(e->position().y()));
  const int x0 = width() - kGroupStripWidth;
  if (e->button() == Qt::RightButton) {
    if (x <= x0 && row >= 0) SetCurrentRow(row);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  if (row >= 0) SetCurrentRow(row);
  if (x > x0) {
    PressStrip(x);
    return;
  }
  // A click on the name: Ctrl assigns the chosen zones.
  if (row_ >= 0 && (e->modifiers() & Qt::ControlModifier)) AssignChosenZones();
}

// Qt sends the second press of a quick pair as a double-click instead of a press, so the strip has
// to pass it on by hand.
void ZoneGroupList::mouseDoubleClickEvent(QMouseEvent* e) {
  if (int(e->position().x()) > width() - kGroupStripWidth) {
    mousePressEvent(e);  // a quick second click on the strip toggles again
    return;
  }
  SelectGroupZones();
}

void ZoneGroupList::mouseMoveEvent(QMouseEvent* e) {
  const int column = ZoneGroupColumn(int(e->position().x()), width());
  if (column < 0) {
    QToolTip::hideText();
    lastColumn_ = column;
    return;
  }
  // Shown once per column entered, not on each move; the widget's own tooltip is set too, so a
  // resting mouse brings up the same text.
  if (column != lastColumn_) {
    const QString hint = QString::fromStdString(ZoneGroupHint(column));
    setToolTip(hint);
    QToolTip::showText(e->globalPosition().toPoint(), hint, this);
  }
  lastColumn_ = column;
}

void ZoneGroupList::leaveEvent(QEvent*) {
  // Forgetting the column lets the hint appear again when the mouse comes back to the same icon.
  lastColumn_ = -1;
  setToolTip("Dbl-click to select zones");
}

void ZoneGroupList::contextMenuEvent(QContextMenuEvent* e) {
  // A menu opened from the keyboard keeps the current row; a mouse click takes the row under the
  // pointer.
  if (e->reason() == QContextMenuEvent::Mouse && e->pos().x() <= width() - kGroupStripWidth) {
    const int row = RowAt(e->pos().y());
    if (row >= 0) SetCurrentRow(row);
  }
  menu_->popup(e->globalPos());
}

// The second state of a pair has the first one's number plus four, such as 1 and 5, so one case
// draws both and picks colour or shape by the number.
void ZoneGroupList::DrawIcon(QPainter& p, int icon, int x, int y) const {
  // Small pictograms of the image list: 23 select; show (1) / hidden (5);
  // on (0) / off (4); thermal (3) / not (7); unlocked (2) / locked (6).
  const QRect r(x, y, 11, 11);
  p.setPen(QColor(64, 64, 64));
  switch (icon) {
    case 23:
      p.setBrush(QColor(255, 255, 255));
      p.drawPolygon(QPolygon({QPoint(x + 2, y), QPoint(x + 2, y + 10), QPoint(x + 5, y + 7), QPoint(x + 9, y + 7)}));
      break;
    case 1:
    case 5:
      p.setBrush(icon == 1 ? QColor(255, 255, 255) : QColor(160, 160, 160));
      p.drawEllipse(QRect(x, y + 2, 10, 6));
      p.setBrush(QColor(0, 0, 0));
      if (icon == 1) p.drawEllipse(QRect(x + 3, y + 3, 4, 4));
      if (icon == 5) p.drawLine(x, y + 10, x + 10, y);
      break;
    case 0:
    case 4:
      p.setBrush(icon == 0 ? QColor(255, 230, 0) : QColor(128, 128, 128));
      p.drawEllipse(QRect(x + 1, y, 8, 8));
      p.drawRect(QRect(x + 3, y + 8, 4, 2));
      break;
    case 3:
    case 7:
      p.setBrush(icon == 3 ? QColor(220, 40, 30) : QColor(230, 230, 230));
      p.drawRect(QRect(x + 4, y, 3, 8));
      p.drawEllipse(QRect(x + 2, y + 6, 7, 5));
      break;
    case 2:
    case 6:
      p.setBrush(Qt::NoBrush);
      // Angles count in sixteenths of a degree, so 180 * 16 is a half circle; the unlocked shackle
      // sits two pixels higher.
      p.drawArc(QRect(x + 2, icon == 6 ? y : y - 2, 7, 8), 0, 180 * 16);
      p.setBrush(icon == 6 ? QColor(200, 160, 0) : QColor(230, 230, 230));
      p.drawRect(QRect(x + 1, y + 4, 9, 6));
      break;
    default:
      p.drawRect(r);
  }
}

void ZoneGroupList::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Base));
  const int x0 = width() - kGroupStripWidth;
  for (int row = 0; row < kZoneGroupCount; ++row) {
    const int top = row * kGroupRowHeight;
    if (top > height()) break;
    const QRect text(0, top, x0, kGroupRowHeight);
    const bool chosen = row == row_;
    if (chosen) p.fillRect(text, pal.color(QPalette::Highlight));
    p.setPen(pal.color(chosen ? QPalette::HighlightedText : QPalette::Text));
    const ObjectGroup& g = model_.groups[row];
    // strnlen bounds the read to the field, so a name that fills it without a closing zero is not
    // read past its end.
    p.drawText(text.adjusted(3, -1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(g.name, int(strnlen(g.name, sizeof(g.name)))));
    for (int k = 0; k < 5; ++k) DrawIcon(p, ZoneGroupIcon(g.flags, k), x0 + kGroupIconStep * k, top + 1);
  }
}
