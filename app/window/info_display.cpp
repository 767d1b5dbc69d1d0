// The information display: after a model is loaded, the preferences change
// or a calculation ends, every side-panel page, the snap boxes and the date,
// time and site show the model and its settings anew; and the buttons of
// other pages that follow the selection.
#include <QPushButton>
#include <QToolButton>

#include "analysis/grid/ui/grid_panel.h"
#include "app/program.h"
#include "app/window/grid_commands.h"
#include "app/window/main_window.h"
#include "app/window/panel_pages.h"
#include "app/window/rays_page.h"
#include "app/window/shadow_view_parts.h"
#include "app/window/side_panel_parts.h"
#include "model/model3d.h"

namespace olx::app {

void MainWindow::UpdateInfoDisplay() {
  // Each page keeps its change handlers still while it is filled.
  if (sidePanel_) sidePanel_->Refresh();
  if (shadows_) shadows_->RefreshPage();
  if (panelPages_ && panelPages_->RaysPanel()) panelPages_->RaysPanel()->ShowSettings();
  if (grid_) grid_->Panel().UpdateFromGrid();
  ShowDateTimeAndSnaps();
  FollowSelection(program_.Model().selectedCount);
}

void MainWindow::FollowSelection(int selected) {
  if (grid_ && grid_->Panel().fitButton)
    grid_->Panel().fitButton->setText(selected > 0 ? QStringLiteral("  &Fit to Selected Objects ")
                                                   : QStringLiteral("     &Fit to Model Extents   "));
  // A sound source is one object.
  if (panelPages_ && panelPages_->RaysPanel())
    if (auto* source = panelPages_->RaysPanel()->findChild<QToolButton*>("SpeedButtonSource"))
      source->setEnabled(selected < 2);
}

}  // namespace olx::app
