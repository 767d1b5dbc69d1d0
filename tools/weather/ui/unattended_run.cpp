/*
 * On a 50 ms timer, looks up the active modal window and answers it, at most one window per tick.
 */
#include "tools/weather/ui/unattended_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

UnattendedRun::UnattendedRun(QObject* parent) : QObject(parent) {
  // Polled, because a modal window runs its own event loop: the answer must
  // come from inside it.
  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, [] { AnswerActiveModal(); });
  timer_.start();
}

bool UnattendedRun::AnswerActiveModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  // QMessageBox is itself a QDialog, so it must be tested first; the dialog branch would accept it
  // without clicking any button.
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
    std::fflush(stderr);
    // Yes comes before the default, so a question whose default is No still gets Yes.
    QAbstractButton* button = box->button(QMessageBox::Yes);
    if (!button) button = box->defaultButton();
    if (!button) button = box->escapeButton();
    if (button)
      button->click();
    else
      box->done(0);
  } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->accept();
  } else {
    modal->close();
  }
  return true;
}
