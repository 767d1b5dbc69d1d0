#pragma once
// Switches LC_NUMERIC to a locale that writes "1,5". Uses an installed one
// when there is one, otherwise compiles de_DE into the test folder with
// localedef. Returns false (and leaves the C locale) when neither works.
namespace olx::testing {
bool SetDecimalCommaLocale();
}
