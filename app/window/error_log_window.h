#pragma once
// The error-log window: messages that could not be shown (a remote or script
// command was running) and errors of scripts, in order; opened when a line
// arrives.
#include <QDialog>

#include "app/message_catalogue.h"

class QPlainTextEdit;

namespace olx::app {

class ErrorLogWindow : public QDialog, public ErrorLog {
  Q_OBJECT
 public:
  explicit ErrorLogWindow(QWidget* parent = nullptr);
  void AddMessage(const std::string& text) override;
  QString Text() const;

 private:
  QPlainTextEdit* memo_;
};

}  // namespace olx::app
