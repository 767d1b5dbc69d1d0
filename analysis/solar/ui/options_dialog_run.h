#pragma once
// The options dialog in front of a run. While a command of another program or
// a script runs nobody may be asked: the dialog is then not shown but taken
// as confirmed with the settings it was filled with, and the error log names
// it, so a peer's "menu." word runs the analysis as the user last set it.
#include <string>

class QDialog;

namespace olx::app {

class MessageService;

// True when the options stand (OK pressed, or taken as they were); false when
// the user cancelled.
bool ConfirmOptions(QDialog& dialog, MessageService& messages, const std::string& title);

}  // namespace olx::app
