#pragma once
// The window that the program's shared dialogs (message boxes, text prompts,
// open and save dialogs) belong to. They belong to the main window, but a
// window of its own that asks something (the OpenGL view's save dialog and
// questions) names itself owner while it asks: a window manager keeps a
// dialog's owner just under it, and the main window would otherwise come
// over the window the user works in for as long as the dialog is open.
#include <QPointer>
#include <QWidget>

// The owner named by the innermost ScopedDialogOwner still shown, else `fallback`.
QWidget* DialogOwner(QWidget* fallback);

class ScopedDialogOwner {
 public:
  explicit ScopedDialogOwner(QWidget* owner);
  ~ScopedDialogOwner();
  ScopedDialogOwner(const ScopedDialogOwner&) = delete;
  ScopedDialogOwner& operator=(const ScopedDialogOwner&) = delete;

 private:
  QPointer<QWidget> previous_;
};
