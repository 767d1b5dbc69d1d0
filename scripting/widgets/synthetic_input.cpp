/*
 * Turns mouse action codes, text and virtual-key codes into Qt events queued for widgets. Mouse
 * events go to the widget under the point, key events to the one holding the focus. Everything is
 * posted rather than sent, so the calls return before a widget has reacted, and a result of 1
 * means queued, not handled. The press and release sequences rely on Qt delivering events of equal
 * priority in the order they were posted.
 */
#include "scripting/widgets/synthetic_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace olx::scripting {

namespace {

QWidget* FocusedWidget(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  // Only the program's own widgets: the focus of another top-level window
  // of the program is fine, nothing else exists to receive it.
  return focus ? focus : window;
}

// `at` is in the target's own coordinates. `buttons` is the state after the event, so a press
// includes its button and a release does not. The event must be on the heap, because postEvent
// takes ownership of it.
void PostMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  const QPointF local(at);
  const QPointF global(target->mapToGlobal(at));
  QCoreApplication::postEvent(target, new QMouseEvent(type, local, global, button, buttons, Qt::NoModifier));
}

}  // namespace

int QtKeyForVirtualKey(int vk) {
  if (vk >= 0x30 && vk <= 0x39) return Qt::Key_0 + (vk - 0x30);
  if (vk >= 0x41 && vk <= 0x5A) return Qt::Key_A + (vk - 0x41);
  // The number pad's digits give the same keys as the top row: 0x65 - 0x60 = 5, so Key_5.
  if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);
  if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
  switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x10: return Qt::Key_Shift;
    case 0x11: return Qt::Key_Control;
    case 0x12: return Qt::Key_Alt;
    case 0x13: return Qt::Key_Pause;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    case 0xBA: return Qt::Key_Semicolon;
    case 0xBB: return Qt::Key_Equal;
    case 0xBC: return Qt::Key_Comma;
    case 0xBD: return Qt::Key_Minus;
    case 0xBE: return Qt::Key_Period;
    case 0xBF: return Qt::Key_Slash;
    default: return 0;
  }
}

int PostMouseAction(QWidget* window, int action, int x, int y) {
  if (!window) return 0;
  const QPoint point(x, y);
  QWidget* target = window->childAt(point);
  if (!target) target = window;
  // childAt took window coordinates, but the event needs the target's own.
  const QPoint at = target == window ? point : target->mapFrom(window, point);
  PostMouse(target, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  // Tested before the bits below, since these codes contain them: 515 is 512 + 2 + 1 and would
  // pass for a left press alone.
  if (action == kMouseLeftDoubleClick || action == kMouseRightDoubleClick) {
    const Qt::MouseButton b = action == kMouseLeftDoubleClick ? Qt::LeftButton : Qt::RightButton;
    PostMouse(target, QEvent::MouseButtonPress, at, b, b);
    PostMouse(target, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    PostMouse(target, QEvent::MouseButtonDblClick, at, b, b);
    PostMouse(target, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    return 1;
  }
  // Zero and negative codes stop here too; -1 has every bit set and would otherwise match each
  // step.
  if (action <= kMouseMove) return 1;
  // The other codes combine the button events in this order.
  struct Step {
    int bit;
    QEvent::Type type;
    Qt::MouseButton button;
  };
  // A press stands before its button's release, so 6 (2 + 4) makes a whole left click.
  static const Step kSteps[] = {{2, QEvent::MouseButtonPress, Qt::LeftButton},
                                {4, QEvent::MouseButtonRelease, Qt::LeftButton},
                                {8, QEvent::MouseButtonPress, Qt::RightButton},
                                {16, QEvent::MouseButtonRelease, Qt::RightButton},
                                {32, QEvent::MouseButtonPress, Qt::MiddleButton},
                                {64, QEvent::MouseButtonRelease, Qt::MiddleButton}};
  for (const Step& s : kSteps) {
    if (!(action & s.bit)) continue;
    const bool press = s.type == QEvent::MouseButtonPress;
    PostMouse(target, s.type, at, s.button, press ? Qt::MouseButtons(s.button) : Qt::MouseButtons(Qt::NoButton));
  }
  return 1;
}

void PostCharacters(QWidget* window, const std::string& text) {
  // Looked up once, so the whole text goes to one widget even if a character moves the focus when
  // it is delivered.
  QWidget* target = FocusedWidget(window);
  if (!target) return;
  for (char ch : text) {
    const QChar c = QChar::fromLatin1(ch);
    // Qt numbers letter keys by their capitals: 'a' is sent as key 65 (Key_A) while its text stays
    // "a".
    const int key = c.isLetter() ? QChar(c.toUpper()).unicode() : c.unicode();
    const QString s(c);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, s));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, s));
  }
}

int PostVirtualKey(QWidget* window, int virtualKey) {
  const int key = QtKeyForVirtualKey(virtualKey);
  QWidget* target = FocusedWidget(window);
  if (!key || !target) return 0;
  QString text;
  // Text widgets insert the event's text, not its key, so digits and letters need both. Letters
  // are typed in lower case: 0x41 gives "a".
  if (key >= Qt::Key_0 && key <= Qt::Key_9) text = QString(QChar('0' + (key - Qt::Key_0)));
  else if (key >= Qt::Key_A && key <= Qt::Key_Z) text = QString(QChar('a' + (key - Qt::Key_A)));
  else if (key == Qt::Key_Space) text = " ";
  else if (key == Qt::Key_Return) text = "\r";
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  return 1;
}

}  // namespace olx::scripting
