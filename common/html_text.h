#pragma once
// Text written into HTML pages (the help set, reports).
#include <string>
#include <string_view>

// The text with &, <, > and " written as entities.
std::string HtmlEscaped(std::string_view text);
