#include "common/escape.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if defined(ORIELUX_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <vector>

std::atomic<int> AbortRequested{0};
int ClickThroughAllowed = 0;

namespace {

int g_guardDepth = 0;
int g_watchDepth = 0;
// The modal window that was up when the outermost watch began.
QPointer<QWindow> g_watchModal;
std::atomic<unsigned> g_escapePresses{0};
std::vector<QPointer<QObject>> g_allowed;

// The top modal window; none in a program without a GUI.
QWindow* CurrentModalWindow() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::modalWindow();
}

bool IsAllowed(QObject* target) {
  if (g_allowed.empty()) return false;
  for (QObject* o = target; o; o = o->parent())
    for (const auto& allowed : g_allowed)
      if (allowed == o) return true;
  return false;
}

// Watches the application's events during a calculation. In holding mode it
// keeps input away from widgets; in watching mode it only catches Esc.
class EscapeFilter : public QObject {
 public:
  bool holding = true;
  // The modal window that was up when the calculation started (a dialog
  // that started it). A newer modal window is a question the calculation
  // itself asks: Qt keeps input from other windows then, and the filter
  // lets everything through so that the user can answer it.
  QPointer<QWindow> modalAtStart;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    const QEvent::Type type = event->type();
    switch (type) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::Gesture:
      case QEvent::NativeGesture:
      case QEvent::InputMethod:
      case QEvent::Close:
        break;
      default:
        return false;  // timers, sockets, paints, posted and other events run as usual
    }
    // Widget windows hand their input on to the widget under it: judge it there.
    if (target->isWindowType() && target->inherits("QWidgetWindow")) return false;
    if (QWindow* modal = CurrentModalWindow(); modal && modal != modalAtStart) return false;

    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && !IsAllowed(target)) {
        if (type == QEvent::KeyPress) {
          AbortRequested = 1;
          g_escapePresses.fetch_add(1, std::memory_order_relaxed);
        }
        else key->accept();  // no Esc shortcut fires; the key press follows
        return true;
      }
    }
    if (!holding || IsAllowed(target)) return false;

    switch (type) {
      case QEvent::ShortcutOverride:
        event->accept();  // keeps the shortcut map from triggering actions
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::RightButton || button == Qt::MiddleButton) return false;
        if (button == Qt::LeftButton && ClickThroughAllowed) return false;
        return true;
      }
      case QEvent::MouseMove:
        return !ClickThroughAllowed;
      case QEvent::Wheel:
        return false;
      case QEvent::Close:
        // The user closing a window mid-calculation is refused; the
        // program's own close requests go through.
        if (event->spontaneous()) {
          event->ignore();
          return true;
        }
        return false;
      default:
        return true;
    }
  }
};

EscapeFilter* Filter() {
  static EscapeFilter* filter = nullptr;
  if (!filter) filter = new EscapeFilter;  // lives for the whole run
  return filter;
}

const QElapsedTimer& Clock() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return clock;
}

std::atomic<qint64> g_lastPump{-1000000};

bool OnApplicationThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// The filter is installed while a guard or a watch lives.
bool FilterInstalled() { return g_guardDepth > 0 || g_watchDepth > 0; }

// The filter once the last guard ended: watching for the watches, else gone.
void AfterLastGuard() {
  EscapeFilter* filter = Filter();
  if (g_watchDepth > 0) {
    filter->holding = false;
    filter->modalAtStart = g_watchModal;
  } else if (QCoreApplication* app = QCoreApplication::instance()) {
    app->removeEventFilter(filter);
  }
}

// Processes pending events with the filter in place (it is already
// installed while a guard or a watch lives).
void ProcessWithFilter(bool holding) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  EscapeFilter* filter = Filter();
  const bool installed = FilterInstalled();
  const bool wasHolding = filter->holding;
  filter->holding = holding || g_guardDepth > 0;
  if (!installed) {
    filter->modalAtStart = CurrentModalWindow();
    app->installEventFilter(filter);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (!installed && !FilterInstalled()) app->removeEventFilter(filter);
  filter->holding = wasHolding;
}

}  // namespace

int CheckForEscape() {
  if (AbortRequested) {
    if (OnApplicationThread()) AbortRequested = 0;
    return 1;
  }
  const qint64 now = Clock().elapsed();
  if (now - g_lastPump.load(std::memory_order_relaxed) < kEscapePollIntervalMs) return 0;
  if (!OnApplicationThread()) return 0;
  g_lastPump.store(now, std::memory_order_relaxed);
  ProcessWithFilter(true);
  if (AbortRequested) {
    AbortRequested = 0;
    return 1;
  }
  return 0;
}

int PumpMessagesCheckEscape() {
  if (AbortRequested) return 1;
  ProcessWithFilter(false);
  return AbortRequested ? 1 : 0;
}

#if defined(ORIELUX_HAVE_XCB) && QT_CONFIG(xcb)
namespace {
// The key codes the keyboard's mapping gives Escape (keysym 0xff1b).
std::vector<uint8_t> EscapeKeyCodes(xcb_connection_t* c) {
  std::vector<uint8_t> codes;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, uint8_t(first), uint8_t(count)), nullptr);
  if (!map) return codes;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int per = map->keysyms_per_keycode;
  for (int k = 0; k < count && per > 0; ++k)
    for (int j = 0; j < per; ++j)
      if (syms[k * per + j] == 0xff1b) {
        codes.push_back(uint8_t(first + k));
        break;
      }
  free(map);
  return codes;
}
}  // namespace
#endif

int EscapeKeyState() {
#if defined(ORIELUX_HAVE_XCB) && QT_CONFIG(xcb)
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || !OnApplicationThread()) return -1;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return -1;
  static xcb_connection_t* mappedFor = nullptr;
  static std::vector<uint8_t> codes;
  if (mappedFor != c) codes = EscapeKeyCodes(c), mappedFor = c;
  if (codes.empty()) return -1;
  // A round trip of its own: the replies of this request alone are read, and
  // the events that arrive meanwhile wait in the queue for the event loop.
  xcb_query_keymap_reply_t* keys = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
  if (!keys) return -1;
  int down = 0;
  for (uint8_t code : codes) down |= (keys->keys[code / 8] >> (code % 8)) & 1;
  free(keys);
  return down;
#else
  return -1;
#endif
}

// The window system is first asked at the first poll.
EscapeKeyPoll::EscapeKeyPoll() = default;

int EscapeKeyPoll::Pressed() {
  if (pressed_) return 1;
  const qint64 now = Clock().elapsed();
  if (now - lastAsked_ < kEscapePollIntervalMs) return 0;
  lastAsked_ = now;
  const int state = EscapeKeyState();
  if (state == 0) armed_ = true;
  else if (state == 1 && armed_) pressed_ = true;
  return pressed_ ? 1 : 0;
}

int NudgeCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QCursor::setPos(QCursor::pos());
  return 1;
}

CalculationGuard::CalculationGuard() {
  if (g_guardDepth++ == 0) {
    AbortRequested = 0;
    EscapeFilter* filter = Filter();
    filter->holding = true;
    filter->modalAtStart = CurrentModalWindow();
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter);
  }
}

CalculationGuard::~CalculationGuard() {
  if (--g_guardDepth == 0) {
    AfterLastGuard();
    AbortRequested = 0;
  }
}

EscapeWatch::EscapeWatch() {
  if (g_watchDepth++ > 0) return;
  g_watchModal = CurrentModalWindow();
  if (g_guardDepth > 0) return;  // the guard's filter watches already
  EscapeFilter* filter = Filter();
  filter->holding = false;
  filter->modalAtStart = g_watchModal;
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter);
}

EscapeWatch::~EscapeWatch() {
  if (--g_watchDepth > 0 || g_guardDepth > 0) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(Filter());
}

unsigned EscapePresses() { return g_escapePresses.load(std::memory_order_relaxed); }

int IsCalculationRunning() { return g_guardDepth > 0 ? 1 : 0; }

void AllowInputDuringCalculation(QObject* object) {
  if (!object) return;
  g_allowed.erase(std::remove_if(g_allowed.begin(), g_allowed.end(),
                                 [](const QPointer<QObject>& p) { return p.isNull(); }),
                  g_allowed.end());
  for (const auto& p : g_allowed)
    if (p == object) return;
  g_allowed.emplace_back(object);
}

void DisallowInputDuringCalculation(QObject* object) {
  g_allowed.erase(std::remove_if(g_allowed.begin(), g_allowed.end(),
                                 [object](const QPointer<QObject>& p) { return p.isNull() || p == object; }),
                  g_allowed.end());
}
