/*
 * Shows the state of a RunControl: the running and waiting runs, the current step, a progress bar
 * and the programs' output. It is driven by the control's signals, and the one command it sends
 * back is Cancel. The name arrives only with runStarted, so it is kept in runningName_ for the
 * step, finish and list texts that follow. The panel holds the control by reference and asks it
 * again at every Refresh.
 */
#include "tools/radiance/ui/run_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "tools/radiance/run_control.h"

namespace lumora {

RunPanel::RunPanel(RunControl& control, QWidget* parent) : QWidget(parent), control_(control) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Runs:"));
  queue_ = new QListWidget;
  queue_->setMaximumWidth(200);
  left->addWidget(queue_, 1);
  cancel_ = new QPushButton("&Cancel Run");
  cancel_->setEnabled(false);
  left->addWidget(cancel_);
  layout->addLayout(left);
  auto* right = new QVBoxLayout;
  step_ = new QLabel("Idle");
  step_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long command or message is cut at the panel's edge instead of making
  // the window wider (the whole text is in the output below and the tip).
  step_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  right->addWidget(step_);
  progress_ = new QProgressBar;
  // Thousandths of the whole run, so the bar can move by a tenth of a percent.
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  right->addWidget(progress_);
  output_ = new QPlainTextEdit;
  output_->setReadOnly(true);
  // Beyond 5000 lines the oldest are dropped, which bounds the memory a talkative run takes.
  output_->setMaximumBlockCount(5000);
  output_->setFont(QFont("Monospace", 9));
  right->addWidget(output_, 1);
  layout->addLayout(right, 1);

  connect(cancel_, &QPushButton::clicked, &control_, &RunControl::Cancel);
  connect(&control_, &RunControl::queueChanged, this, &RunPanel::Refresh);
  connect(&control_, &RunControl::runStarted, this, [this](int, const QString& name, int) {
    // Set before Refresh, which writes this name into the list.
    runningName_ = name;
    progress_->setValue(0);
    Refresh();
  });
  connect(&control_, &RunControl::stepStarted, this, [this](int, int k, int n, const QString& caption) {
    SetStep(QString("%1: step %2 of %3: %4").arg(runningName_).arg(k).arg(n).arg(caption.left(200)));
  });
  connect(&control_, &RunControl::progress, this, [this](int, int k, int n, double percent) {
    // Each step is a share of the bar; a program's own percentage fills its share.
    const double done = n > 0 ? (k - 1 + (percent >= 0 ? percent / 100.0 : 0.0)) / n : 0.0;
    // Step 2 of 4 at 50 percent gives (1 + 0.5) / 4 = 0.375, so 375. A negative percent means none
    // is known: the bar then stands at the step's start, here 250. With no steps it stays at 0.
    progress_->setValue(int(done * 1000.0));
    if (percent >= 0) progress_->setFormat(QString("%1 % (step %2 of %3)").arg(percent, 0, 'f', 1).arg(k).arg(n));
    else progress_->setFormat(QString("step %1 of %2").arg(k).arg(n));
  });
  connect(&control_, &RunControl::output, this, [this](int, const QString& text) {
    // Insertion happens at the cursor, which a click in the text may have moved. insertPlainText
    // adds no line break of its own, so output that arrives in pieces joins up correctly.
    output_->moveCursor(QTextCursor::End);
    output_->insertPlainText(text);
    output_->moveCursor(QTextCursor::End);
  });
  connect(&control_, &RunControl::runFinished, this, [this](int, int outcome, const QString& message) {
    SetStep(runningName_ + ": " + message);
    // Only a completed run fills the bar; a cancelled or failed one leaves it where it stopped.
    if (outcome == int(RunOutcome::kDone)) progress_->setValue(1000);
    progress_->setFormat(outcome == int(RunOutcome::kDone)        ? "done"
                         : outcome == int(RunOutcome::kCancelled) ? "cancelled"
                                                                  : "failed");
    Refresh();
  });
}

void RunPanel::SetStep(const QString& text) {
  // One line: a failure's several lines would make the window taller.
  step_->setText(text.section('\n', 0, 0));
  // The tip keeps all the lines of a message of which the label shows just the first.
  step_->setToolTip(text);
}

// Rebuilds the list from the control, so repeated calls do no harm. The running run comes first
// with its marker, then the waiting ones. When nothing runs, runningName_ may still hold the last
// name, so Busy decides whether it is listed and whether Cancel can be pressed.
void RunPanel::Refresh() {
  queue_->clear();
  if (control_.Busy()) queue_->addItem("\xe2\x96\xb6 " + runningName_);
  for (const auto& [id, name] : control_.Waiting()) queue_->addItem("   " + QString::fromStdString(name));
  cancel_->setEnabled(control_.Busy());
}

QString RunPanel::StepText() const { return step_->text(); }
QString RunPanel::OutputText() const { return output_->toPlainText(); }
// On the bar's scale of 0 to 1000, not a percentage.
int RunPanel::ProgressValue() const { return progress_->value(); }
QString RunPanel::ProgressText() const { return progress_->format(); }

}  // namespace lumora
