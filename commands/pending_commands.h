#pragma once
// Commands whose work is not built in this version: each says so when it
// is chosen instead of doing nothing. A part binds a single command of its
// family this way; the Calculate rows nobody bound are bound together once
// every part is installed.
#include <string>
#include <vector>

namespace olx::app {

class CommandSet;
class MessageService;

// The first and last numbers of the Calculate rows.
inline constexpr int kFirstCalculateCommand = 9000;
inline constexpr int kLastCalculateCommand = 9600;

// "<what> is not available in this version of ORIELUX."
std::string NotAvailableText(const std::string& what);
// Binds the command to that message (shown as a warning; result 0).
void BindNotAvailable(CommandSet& set, int command, std::string what, MessageService* messages);

// The message of a Calculate row whose analysis is not built yet.
std::string NotAvailableYetText(int command, int argument);

// Binds every row 9000-9600 of the command table that nothing has bound to
// the not-available-yet message. Call it once, after every part has bound
// its commands. The numbers it bound, in order.
std::vector<int> BindPendingCalculateCommands(CommandSet& set, MessageService* messages);

}  // namespace olx::app
