#include "app/window/error_log_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace olx::app {

ErrorLogWindow::ErrorLogWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("FormErrors");
  setWindowTitle("ORIELUX: Error Messages");
  auto* layout = new QVBoxLayout(this);
  memo_ = new QPlainTextEdit;
  memo_->setReadOnly(true);
  layout->addWidget(memo_);
  auto* clear = new QPushButton("&Clear");
  connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
  layout->addWidget(clear, 0, Qt::AlignRight);
  resize(480, 260);
}

void ErrorLogWindow::AddMessage(const std::string& text) {
  memo_->appendPlainText(QString::fromUtf8(text.c_str()));
  if (!isVisible()) show();
}

QString ErrorLogWindow::Text() const { return memo_->toPlainText(); }

}  // namespace olx::app
