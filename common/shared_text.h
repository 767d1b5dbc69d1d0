#pragma once
// The one shared text buffer that a few formatting helpers return. Each call
// of such a helper overwrites it: callers copy the text before the next call.
extern char SharedTextBuffer[256];

// The application title, whose first word prefixes titled texts.
void SetApplicationTitle(const char* title);
const char* GetApplicationTitle();

// "%s: %s" of the title's first blank-delimited word and the message, in
// SharedTextBuffer ("Orielux: Calculation aborted!").
const char* GetTitledText(const char* message);
