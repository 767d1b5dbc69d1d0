#include "common/widgets/window_place_widget.h"

#include "common/settings_keys.h"
#include "common/window_place.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
QPointer<QWidget>& MainWindow() {
  static QPointer<QWidget> window;
  return window;
}
// Where the frame of a window not yet framed by the window manager is to
// stand. Until a window is framed, the X server takes its place as the
// client's: the frame then stands above it (a top of 1 put the title bar off
// the screen). So the place is applied again once the frame is known.
constexpr const char* kFramePlace = "olxFramePlace";
constexpr int kFrameWaitMs = 60000, kFramePollMs = 25;
// How long a frame found where it was meant is still watched: the frame can be
// known (its margins) before the window manager has put it, which then stands
// it where the client was asked to be, a title bar higher.
constexpr int kFrameSettleMs = 5000;

// The frame as the window system knows it. The widget's own copy of the frame's
// margins is brought up to date only by some events: under load it stayed
// unknown for many seconds after the window manager had framed the window.
QRect FrameOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameGeometry() : window->frameGeometry();
}

// Framed once the title bar is known.
bool Framed(const QWidget* window) { return FrameOf(window).top() < window->geometry().top(); }

void WatchForFrame(QWidget* window);

// Polls until the window manager has framed the shown window (or gives up:
// without one there is no frame to place), then puts the frame where it was meant to be.
void AwaitFrame(QWidget* window, int waited, int settled = 0) {
  QTimer::singleShot(kFramePollMs, window, [window, waited, settled] {
    const QVariant wanted = window->property(kFramePlace);
    if (!wanted.isValid() || !window->isVisible()) return;
    if (!Framed(window)) {
      if (waited + kFramePollMs < kFrameWaitMs) AwaitFrame(window, waited + kFramePollMs);
      return;
    }
    // Left alone where the frame stands as meant (platforms that place frames
    // themselves), once it has stood there a while.
    if (FrameOf(window).topLeft() == wanted.toPoint()) {
      if (settled + kFramePollMs < kFrameSettleMs)
        AwaitFrame(window, waited, settled + kFramePollMs);
      else
        window->setProperty(kFramePlace, QVariant());
      return;
    }
    window->setProperty(kFramePlace, QVariant());
    // Moved elsewhere while it settled (by the user): left where it was put.
    // Before that the client can stand elsewhere for a while (at 0, 0) before
    // the window manager puts it.
    if (settled > 0 && window->geometry().topLeft() != wanted.toPoint()) return;
    if (!(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
      ApplyWindowPlace(window, QRect(wanted.toPoint(), window->size()));
  });
}

// Starts the wait at the window's first show (or at once when it shows already).
class FrameWatch : public QObject {
 public:
  explicit FrameWatch(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kName);
    window->installEventFilter(this);
  }
  static constexpr const char* kName = "olxFrameWatch";
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) AwaitFrame(window_, 0);
    return false;
  }

 private:
  QWidget* window_;
};

void WatchForFrame(QWidget* window) {
  // Found by name: a class without its own meta-object matches any child in findChild.
  if (!window->findChild<QObject*>(FrameWatch::kName, Qt::FindDirectChildrenOnly)) new FrameWatch(window);
  if (window->isVisible()) AwaitFrame(window, 0);
}

}  // namespace

void SetPlacementMainWindow(QWidget* mainWindow) { MainWindow() = mainWindow; }

QRect StoredPlaceOf(const QWidget* window) { return window ? QRect(FrameOf(window).topLeft(), window->size()) : QRect(); }

int SaveWindowPlacement(const char* valueName, QWidget* window) {
  if (!window) return 0;
  const bool normal = !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  return WriteWindowPlacement(valueName, StoredPlaceOf(window), normal);
}

int RestoreWindowPlacement(const char* valueName, QWidget* window, const char* defaultText,
                           Qt::KeyboardModifiers modifiers) {
  if (!window) return 1;
  WindowPlaceContext ctx;
  ctx.currentSize = window->size();
  ctx.currentGeometry = QRect(window->pos(), window->size());
  QWidget* main = MainWindow();
  ctx.hasMainWindow = main && main != window;
  if (ctx.hasMainWindow) ctx.mainWindow = FrameOf(main);
  if (QScreen* screen = QGuiApplication::primaryScreen()) ctx.screen = screen->virtualGeometry();
  ctx.screens = AvailableScreenAreas();
  ApplyWindowPlace(window, ReadWindowPlacement(valueName, defaultText, ctx, modifiers));
  return 1;
}

int RestoreMainWindowPlace(const SettingKey& place, const SettingKey& maximised, QWidget* window,
                           const char* defaultText, Qt::KeyboardModifiers modifiers, double share) {
  if (!window) return 1;
  int values[4] = {};
  const bool stored = !(modifiers & Qt::ControlModifier) && HasSetting(place) &&
                      ParseWindowPlace(ReadSetting(place).c_str(), values) == 4;
  if (stored) {
    RestoreWindowPlacement(place.name, window, defaultText, modifiers);
  } else {
    int designed[4] = {0, 0, 0, 0};
    ParseWindowPlace(defaultText, designed);
    const QSize size(designed[2] > 1 ? designed[2] : window->width(), designed[3] > 1 ? designed[3] : window->height());
    QScreen* screen = QGuiApplication::primaryScreen();
    ApplyWindowPlace(window, screen ? FirstStartPlace(size, screen->availableGeometry(), share) : QRect(QPoint(10, 10), size));
  }
  if (!(modifiers & Qt::ControlModifier) && ReadSettingFloat(maximised) != 0.0f)
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
  return 1;
}

bool LeftMaximised(const QWidget* window) {
  if (!window) return false;
  // A minimised window keeps the maximised flag of the state it came from.
  return (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

int SaveMainWindowPlace(const SettingKey& place, const SettingKey& maximised, QWidget* window) {
  if (!window) return 0;
  WriteSettingFloat(maximised, LeftMaximised(window) ? 1.0f : 0.0f);
  return SaveWindowPlacement(place.name, window);
}

std::vector<QRect> AvailableScreenAreas() {
  std::vector<QRect> areas;
  if (QScreen* primary = QGuiApplication::primaryScreen()) areas.push_back(primary->availableGeometry());
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) areas.push_back(screen->availableGeometry());
  return areas;
}

void ApplyWindowPlace(QWidget* window, const QRect& place) {
  if (!window) return;
  // The frame (title bar, borders) must fit too: the place is the client
  // size at the frame's position.
  const QRect frame = FrameOf(window), inner = window->geometry();
  const int extraWidth = std::clamp(frame.width() - inner.width(), 0, kWindowPlaceLimit);
  const int extraHeight = std::clamp(frame.height() - inner.height(), 0, kWindowPlaceLimit);
  // Held first, so that nothing added below overflows.
  const int left = ClampPlaceNumber(place.x()), top = ClampPlaceNumber(place.y());
  const int width = std::clamp(place.width(), 1, kWindowPlaceLimit);
  const int height = std::clamp(place.height(), 1, kWindowPlaceLimit);
  QRect outer(left, top, width + extraWidth, height + extraHeight);
  outer = FitPlaceOnScreens(outer, AvailableScreenAreas());
  const QSize client(std::max(1, outer.width() - extraWidth), std::max(1, outer.height() - extraHeight));
  if (window->isWindow() && window->isVisible() && Framed(window)) {
    // The client put below the known frame's top left: move() adds the
    // widget's own copy of the margins, which can still be none.
    window->setGeometry(QRect(outer.topLeft() + (inner.topLeft() - frame.topLeft()), client));
  } else {
    window->resize(client);
    window->move(outer.topLeft());
  }
  if (!window->isWindow()) return;
  if (window->isVisible() && Framed(window)) {
    window->setProperty(kFramePlace, QVariant());
  } else {
    window->setProperty(kFramePlace, outer.topLeft());
    WatchForFrame(window);
  }
}

bool WindowPlacePending(const QWidget* window) { return window && window->property(kFramePlace).isValid(); }

void MoveWindowOnScreen(QWidget* window, int left, int top) {
  if (!window) return;
  // A place asked for ("-pos"): a window restored maximised opens normal there.
  if (window->windowState() & Qt::WindowMaximized) window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
  // A place from a command line may be anything: held before the window's
  // size is added to it.
  ApplyWindowPlace(window, QRect(QPoint(ClampPlaceNumber(left), ClampPlaceNumber(top)), window->size()));
}

void CentreControlOn(QWidget* reference, QWidget* control) {
  if (!reference || !control) return;
  // A window not shown yet has no size of its own before its layout is
  // worked out: it takes the size it would be shown at, so that it is
  // centred by its real bounds the first time too.
  if (control->isWindow() && !control->isVisible() && !control->testAttribute(Qt::WA_Resized)) control->adjustSize();
  const QRect place = CentreControlOn(reference->geometry(), control->geometry());
  control->move(place.topLeft());
  // Centred by its bounds: a stored place waiting for the frame no longer applies.
  control->setProperty(kFramePlace, QVariant());
}
