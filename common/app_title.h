#pragma once
// The application title and the texts titled with it.
#include <string>

// The application title, whose first word prefixes titled texts.
void SetApplicationTitle(const char* title);
const char* GetApplicationTitle();

// "%s: %s" of the title's first blank-delimited word and the message
// ("Orielux: Calculation aborted!"), used as titles and status texts.
std::string GetTitledText(const char* message);
