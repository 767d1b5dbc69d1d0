#pragma once
// Opens a web address in the desktop's browser; when no browser takes it,
// the user is told so (with the address to copy) instead of nothing
// happening.
#include <functional>
#include <string>

class QString;

// The text shown when no browser opened the address.
std::string NoBrowserText(const std::string& address);

// True when a browser took the address; otherwise `report` gets
// NoBrowserText.
bool OpenWebAddress(const QString& address, const std::function<void(const std::string& text)>& report);
