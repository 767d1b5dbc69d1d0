#pragma once
// A run with nobody at the screen (a start-up timing or screenshot run):
// while it lives, every modal window that would wait for the user is
// answered at once as it stands. A dialog is accepted (an import dialog
// reads with the columns or format it shows), a question gets Yes, any other
// box its default button; the text of each box goes to stderr so the run's
// log says what happened.
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class UnattendedRun : public QObject {
 public:
  explicit UnattendedRun(QObject* parent = nullptr);
  // Answers one modal window (the one Qt has active): true when there was one.
  static bool AnswerActiveModal();

 private:
  QTimer timer_;
};
