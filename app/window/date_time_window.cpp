// The main window's date/time panel, snap boxes and spin repeat timer.
#include <algorithm>
#include <cstring>
#include <string>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTimer>
#include <QToolBar>

#include "analysis/solar/climate.h"
#include "app/program.h"
#include "commands/command_ids.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/date_time_panel.h"
#include "app/window/main_window.h"
#include "app/window/snap_bar.h"
#include "app/window/toolbars_menu.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/canvas_edit_bridge.h"
#include "model/model3d.h"
#include "common/sun_position.h"
#include "common/widgets/spin_box.h"

namespace olx::app {

void MainWindow::BuildDateTimeAndSnaps() {
  // One repeat timer for every spin box of the program.
  spinTimer_ = new QTimer(this);
  spinTimer_->setObjectName("SpinTimer");
  spinTimer_->setInterval(kSpinFirstRepeatMs);
  SharedSpinBoxHandler().SetRepeatTimer(spinTimer_);

  DateTimeHost d;
  d.sun = &SunPosition;
  d.dispatch = [this](int command, int argument) { return program_.Dispatcher().DoCommand(command, argument); };
  d.notify = [this](int event) { program_.Model().UpdateInterface(event); };
  d.climatePath = [] { return TheCurrentClimate().path; };
  d.climateName = [] {
    const LocationData& data = TheCurrentClimate().data;
    return std::string(data.name, strnlen(data.name, sizeof data.name));
  };
  dateTime_ = new DateTimePanel(std::move(d));
  // The location menu of the panel's location button: the site dialog, the
  // weather file and the date and time presets.
  auto* location = new QMenu(dateTime_);
  location->setObjectName("MenuLocation");
  menus_["MenuLocation"] = location;
  location->addAction(MakeAction(cmd::kDateTimeLocation, 0, "", false, location));
  location->addAction(MakeAction(cmd::kSelectWeatherFile, 0, "", false, location));
  location->addSeparator();
  for (int preset : {0, 1, 2, 3}) location->addAction(MakeAction(cmd::kDatePreset, preset, "", false, location));
  location->addSeparator();
  for (int preset : {4, 5}) location->addAction(MakeAction(cmd::kDatePreset, preset, "", false, location));
  location->addSeparator();
  for (int preset : {10, 11, 12}) location->addAction(MakeAction(cmd::kDatePreset, preset, "", false, location));
  connect(location, &QMenu::aboutToShow, this, [this, location] { UpdateMenu(location); });
  connect(dateTime_->location, &QToolButton::clicked, this, [this, location] {
    QToolButton* button = dateTime_->location;
    location->popup(button->mapToGlobal(QPoint(button->width(), button->height())));
    button->setDown(false);
  });
  if (QToolBar* zone = bars_[2]) {
    // The date/time panel and the Cursor Input panel share one place.
    // first in the bar, so that a narrow window folds the buttons behind
    // them into the bar's extension menu rather than the panels.
    for (QAction* a : zone->actions())
      if (zone->widgetForAction(a) == cursorPanel_) cursorPanelItem_ = a;
    QAction* first = zone->actions().isEmpty() ? nullptr : zone->actions().first();
    dateTimeItem_ = zone->insertWidget(first, dateTime_);
    if (cursorPanelItem_ && first != cursorPanelItem_) zone->insertAction(first, cursorPanelItem_);
  }

  SnapBarHost s;
  s.units = [this] {
    LengthUnits units;
    units.SetUnitMode(program_.Settings().units);
    return units;
  };
  s.gridSnap = [this] {
    const float step = canvas_->canvas.view.snapStep;
    return step > 0.0f ? step : program_.Settings().snapGrid;
  };
  s.setGridSnap = [this](float mm) {
    canvas_->canvas.view.snapStep = mm;
    program_.Settings().snapGrid = mm;
  };
  s.angleSnap = [this] { return Editing().angleSnap; };
  s.setAngleSnap = [this](float radians) {
    Editing().angleSnap = radians;
    program_.Settings().snapAngle = radians;
  };
  s.entered = [this] { FocusCommandEntry(); };
  snapBar_ = new SnapBar(std::move(s));
  // The boxes sit before the origin button, which a narrow window moves
  // into the bar's overflow first.
  if (QToolBar* snaps = bars_[3]) {
    QAction* origin = findChild<QAction*>("ButtonOrigin");
    QAction* zoneName = nullptr;
    if (origin && snaps->actions().contains(origin)) {
      snaps->insertWidget(origin, snapBar_);
      zoneName = snaps->insertWidget(origin, snapBar_->currentZone);
    } else {
      snaps->addWidget(snapBar_);
      zoneName = snaps->addWidget(snapBar_->currentZone);
    }
    // A tool bar shows a widget by its action: the label was hidden until
    // it had a place, and showing the label itself would not undo that.
    zoneName->setVisible(true);
  }

  // The date/time panel and the Cursor Input panel take turns in one place:
  // of one height, the bar (and the model view under it) keeps still when a
  // tool swaps them.
  if (cursorPanel_) {
    const int height = std::max(dateTime_->sizeHint().height(), cursorPanel_->sizeHint().height());
    dateTime_->setFixedHeight(height);
    cursorPanel_->setFixedHeight(height);
  }

  // The bars in their standard rows, so that the panels have room.
  if (toolbarsMenu_) toolbarsMenu_->Reset();
  editing_->selectButton = [this] { ShowDateTimePanel(true); };
  ShowDateTimePanel(Editing().GetToolMode() <= 0);
  ShowDateTimeAndSnaps();
}

void MainWindow::ShowDateTimeAndSnaps() {
  ShowDate();
  ShowTime();
  if (snapBar_) snapBar_->ShowSnaps();
  ShowCurrentZone();
}

void MainWindow::ShowCurrentZone() {
  const Model3DClass& m = program_.Model();
  if (snapBar_) snapBar_->ShowCurrentZone(QString::fromLatin1(m.GetZoneName(m.currentZone, 0)));
}

void MainWindow::ShowDateTimePanel(bool dateTime) {
  if (dateTimeItem_) dateTimeItem_->setVisible(dateTime);
  if (cursorPanelItem_) cursorPanelItem_->setVisible(!dateTime);
}

void MainWindow::ShowTime() {
  if (dateTime_) dateTime_->ShowTime();
}

void MainWindow::ShowDate() {
  if (!dateTime_) return;
  dateTime_->ShowDate();
  dateTime_->ShowSite();
}

}  // namespace olx::app
