#pragma once
// The program's question for a typed text: a caption, a prompt and the
// text offered, OK and Cancel. The suite's texts are 8-bit: they cross into
// the dialog and back as Latin-1.
#include <string>

class QWidget;

// The dialog's object name, by which tests and peers find the open prompt.
inline constexpr const char* kTextPromptName = "TextPrompt";

// Asks modally over `parent`; on OK the typed text replaces `text` and true
// is returned, on Cancel `text` stays and false is returned.
bool AskText(QWidget* parent, const std::string& title, const std::string& prompt, std::string& text);
