#pragma once
// A path or file name shown on screen: held as the file system names it (its
// 8-bit text, UTF-8 here) and decoded so, as the file manager shows it.
#include <QString>

#include <string_view>

// The text decoded as UTF-8; a text that is no UTF-8 (a list an older
// program left in Latin-1) is shown byte by byte.
QString PathText(std::string_view text);
