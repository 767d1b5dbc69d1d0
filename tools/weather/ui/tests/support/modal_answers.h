#pragma once
// Answers the modal windows a weather dialog opens, as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace weather_test {

// Answers the next modal windows: each gets `answer` (a dialog accepted or
// rejected, a message box by its button), and their titles are kept.
class ModalAnswers {
 public:
  explicit ModalAnswers(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == last_) return;
      last_ = modal;
      titles.push_back(modal->windowTitle());
      answer_(modal);
    });
    timer_.start();
  }
  std::vector<QString> titles;

 private:
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  QPointer<QWidget> last_;
};

inline void Accept(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal))
    box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)->click();
  else if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->accept();
}

}  // namespace weather_test
