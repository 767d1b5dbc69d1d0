#pragma once
// The run window: the queue of runs, the running step ("step k of n" and
// its command), rpict's own percentage when it reports one, the programs'
// output, and Cancel, which ends the running program and all it started.
#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace lumora {

class RunControl;

class RunPanel : public QWidget {
  Q_OBJECT

 public:
  explicit RunPanel(RunControl& control, QWidget* parent = nullptr);

  QString StepText() const;
  QString OutputText() const;
  int ProgressValue() const;
  // The bar's text: "step k of n", with the program's own percentage when it reports one.
  QString ProgressText() const;
  QPushButton* CancelButton() const { return cancel_; }
  QListWidget* QueueList() const { return queue_; }

 private:
  void Refresh();
  void SetStep(const QString& text);

  RunControl& control_;
  QListWidget* queue_ = nullptr;
  QLabel* step_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QString runningName_;
};

}  // namespace lumora
