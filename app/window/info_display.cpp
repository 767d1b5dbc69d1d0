// The information display: after a model is loaded, the preferences change
// or a calculation ends, every side-panel page, the snap boxes and the date,
// time and site show the model and its settings anew; and the buttons of
// other pages that follow the selection.
#include "app/program.h"
#include "app/window/date_time_panel.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "model/model3d.h"

namespace olx::app {

void MainWindow::UpdateInfoDisplay() {
  // Each page keeps its change handlers still while it is filled.
  if (sidePanel_) sidePanel_->Refresh();
  for (const auto& part : installed_) part->RefreshPages();
  if (dateTime_) dateTime_->ForgetClimateName();  // the weather file by its file's name
  ShowDateTimeAndSnaps();
  FollowSelection(program_.Model().selectedCount);
}

void MainWindow::FollowSelection(int selected) {
  for (const auto& part : installed_) part->FollowSelection(selected);
}

}  // namespace olx::app
