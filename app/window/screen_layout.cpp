/*
 * Looks up the status bar's parts and the selection grid by object name and gives them the sizes
 * of a screen layout, passing over any that are not found.
 */
#include "app/window/screen_layout.h"

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>

namespace olx::app {

void ApplyScreenLayout(QMainWindow& window, const ScreenLayout& layout) {
  if (!layout.changed) return;
  QStatusBar* bar = window.statusBar();
  for (int i = 0; i < 3; ++i)
    if (auto* panel = bar->findChild<QLabel*>(QString("StatusPanel%1").arg(i))) panel->setMinimumWidth(layout.panelWidths[i]);
  if (auto* progress = bar->findChild<QProgressBar*>("ProgressBar")) progress->setMaximumHeight(layout.progressHeight);
  bar->setFixedHeight(layout.statusHeight);
  // The selection grid's rows; its in-row buttons fill the value cell, so
  // they follow.
  if (auto* grid = window.findChild<QTableWidget*>("StringGridSelection")) {
    grid->verticalHeader()->setDefaultSectionSize(layout.gridRowHeight);
    // The default height serves rows added later; the rows already there are set one by one, so
    // that none keeps a height given to it before.
    for (int row = 0; row < grid->rowCount(); ++row) grid->setRowHeight(row, layout.gridRowHeight);
  }
}

void ApplyScreenLayout(QMainWindow& window) {
  const QScreen* screen = window.screen();
  // The fraction is cut off, so 143.9 dots per inch counts as 143. A window without a screen keeps
  // its sizes.
  if (screen) ApplyScreenLayout(window, LayoutForScreenDpi(int(screen->logicalDotsPerInch())));
}

}  // namespace olx::app
