#include "common/widgets/window_place_widget.h"

#include "common/window_place.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
QPointer<QWidget>& MainWindow() {
  static QPointer<QWidget> window;
  return window;
}
}  // namespace

void SetPlacementMainWindow(QWidget* mainWindow) { MainWindow() = mainWindow; }

int SaveWindowPlacement(const char* valueName, QWidget* window) {
  if (!window) return 0;
  const bool normal = !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  // The frame's position with the client size: what move() and resize() take back.
  return WriteWindowPlacement(valueName, QRect(window->pos(), window->size()), normal);
}

int RestoreWindowPlacement(const char* valueName, QWidget* window, const char* defaultText,
                           Qt::KeyboardModifiers modifiers) {
  if (!window) return 1;
  WindowPlaceContext ctx;
  ctx.currentSize = window->size();
  ctx.currentGeometry = QRect(window->pos(), window->size());
  QWidget* main = MainWindow();
  ctx.hasMainWindow = main && main != window;
  if (ctx.hasMainWindow) ctx.mainWindow = QRect(main->pos(), main->frameGeometry().size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) ctx.screen = screen->virtualGeometry();
  const QRect place = ReadWindowPlacement(valueName, defaultText, ctx, modifiers);
  window->resize(place.size());
  window->move(place.topLeft());
  return 1;
}

void CentreControlOn(QWidget* reference, QWidget* control) {
  if (!reference || !control) return;
  const QRect place = CentreControlOn(reference->geometry(), control->geometry());
  control->move(place.topLeft());
}
