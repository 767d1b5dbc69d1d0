#include "analysis/solar/ui/options_dialog_run.h"

#include <QDialog>

#include "commands/message_catalogue.h"

namespace olx::app {

bool ConfirmOptions(QDialog& dialog, MessageService& messages, const std::string& title) {
  if (messages.MayAsk()) return dialog.exec() == QDialog::Accepted;
  messages.NotAsked(title, "the current settings were taken");
  // The dialog's own OK: it stores what it shows (a question it would ask
  // takes its default answer through the message service).
  dialog.accept();
  return dialog.result() == QDialog::Accepted;
}

}  // namespace olx::app
