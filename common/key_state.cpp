/*
 * Translates between Qt modifier flags and numeric key codes; two functions judge only the state
 * passed in, and the third reads the live keyboard.
 */
#include "common/key_state.h"

#include <QGuiApplication>

int GetModifierKey(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::AltModifier) return kKeyAlt;
  if (modifiers & Qt::ControlModifier) return kKeyControl;
  if (modifiers & Qt::ShiftModifier) return kKeyShift;
  return 0;
}

int IsKeyDown(int keyCode, Qt::KeyboardModifiers modifiers) {
  switch (keyCode) {
    case kKeyShift: return (modifiers & Qt::ShiftModifier) ? 1 : 0;
    case kKeyControl: return (modifiers & Qt::ControlModifier) ? 1 : 0;
    case kKeyAlt: return (modifiers & Qt::AltModifier) ? 1 : 0;
    default: return 0;
  }
}

Qt::KeyboardModifiers CurrentModifiers() {
  // The cast also yields null when no application object exists or it is a console one.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Qt::NoModifier;
  return QGuiApplication::queryKeyboardModifiers();
}
